/*
 * Checks a learning rate that rises in a straight line from start_factor lr_max to lr_max over the
 * warm-up, then follows half a cosine down to eta_min at the last step. Fixed cases pin the reply
 * text at the ends, at the join and at the limits, and a table compares both branches with the
 * closed form.
 */
#include "procedures/optimizers.h"

#include <vector>

#include "procedures/procedure_cases.h"
#include "procedures/result_values.h"

namespace dsml {
namespace {

using namespace test;

// Step 5 of 10 is half way up: 0.001 * (0.1 + 0.9 * 0.5) = 0.00055. Step 55 is (55 - 10) / (100 -
// 10) = half of the decay, where the cosine is 0 and the rate is 0.001 / 2 = 0.0005.
TEST(WarmupCosineLrSchedule, RisesThenAnneals) {
    // warmup must stay strictly below total because the decay is measured over total - warmup
    // steps, which would be 0 if they were equal.
    const std::string steps = value_error_text("need whole numbers 1 <= warmup < total <= 1000 and 0 <= step <= total");
    // Fixes everything but the step, so the cases that use it walk along one schedule. At step 10
    // both branches give 0.001, so the join has no jump.
    const auto at = [](std::int64_t step) { return ml_warmup_cosine_lr_schedule(F(0.001), F(0.1), I(10), I(100), F(0), I(step)); };
    expect_cases({
        {"step 0 is start_factor lr_max", [&] { return at(0); }, "dict {'lr': 0.0001}"},
        {"warming up", [&] { return at(5); }, "dict {'lr': 0.00055}"},
        {"the warm-up's end starts the decay", [&] { return at(10); }, "dict {'lr': 0.001}"},
        {"decaying", [&] { return at(55); }, "dict {'lr': 0.0005}"},
        {"the last step is eta_min itself", [&] { return at(100); }, "dict {'lr': 0.0}"},
        {"start_factor 1 holds lr_max", [] { return ml_warmup_cosine_lr_schedule(F(0.003), F(1), I(50), I(100), F(0), I(20)); },
         "dict {'lr': 0.003}"},
        // The rate scales with lr_max: below the normal floats it is all the reply has, and
        // refused as effectively zero, not shown as 1e-310 (sizes from exact fractions and mpmath:
        // 1e-300 1e-10 is just above 1e-310; 3e-308 sin^2(pi / 1998) is about 7.4e-314).
        {"start_factor lr_max near 1e-310", [] { return ml_warmup_cosine_lr_schedule(F(1e-300), F(1e-10), I(5), I(10), F(0), I(0)); },
         value_error_text("with these inputs, lr comes out at about 1e-310, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"lr_max 3e-308 one step before the end", [] { return ml_warmup_cosine_lr_schedule(F(3e-308), F(1), I(1), I(1000), F(0), I(999)); },
         value_error_text("with these inputs, lr comes out at about 1e-314, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"warmup equal to total", [] { return ml_warmup_cosine_lr_schedule(F(0.001), F(0.1), I(10), I(10), F(0), I(1)); }, steps},
        {"total 1001", [] { return ml_warmup_cosine_lr_schedule(F(0.001), F(0.1), I(10), I(1001), F(0), I(1)); }, steps},
        {"step beyond total", [] { return ml_warmup_cosine_lr_schedule(F(0.001), F(0.1), I(10), I(100), F(0), I(101)); }, steps},
        {"start_factor 0", [] { return ml_warmup_cosine_lr_schedule(F(0.001), F(0), I(10), I(100), F(0), I(1)); },
         value_error_text("need lr_max > 0, 0 < start_factor <= 1, 0 <= eta_min < lr_max")},
    });
}

// The closed form with Python's math.cos (reference_values.py).
TEST(WarmupCosineLrSchedule, AgreesWithTheClosedForm) {
    // The fields stand in the procedure's argument order with the expected rate last, so eta_min
    // comes after the two step counts.
    struct WarmupRow { double lr_max, start_factor; int warmup, total; double eta_min; int step; double lr; };
    // The row at step 777 has a nonzero eta_min and no round fraction: 727 / 950 of the decay is
    // done, and the rate is 1e-05 + 0.00299 * (1 + cos(727 pi / 950)) / 2, about 0.000398. The
    // last row has start_factor 1, so its warm-up is flat at lr_max.
    for (const WarmupRow& r : std::vector<WarmupRow>{{0.001, 0.1, 10, 100, 0.0, 5, 0.00055},
                                                      {0.001, 0.1, 10, 100, 0.0, 55, 0.0005},
                                                      {0.001, 0.1, 10, 100, 0.0, 0, 0.0001},
                                                      {0.001, 0.1, 10, 100, 0.0, 10, 0.001},
                                                      {0.003, 0.25, 50, 1000, 1e-05, 777, 0.0003984200685922562},
                                                      {0.003, 1.0, 50, 1000, 1e-05, 20, 0.003}}) {
        const qn::PyResult got = ml_warmup_cosine_lr_schedule(F(r.lr_max), F(r.start_factor), I(r.warmup), I(r.total),
                                                          F(r.eta_min), I(r.step));
        // A tolerance is needed because the reference at step 777 has more digits than a 12-digit
        // result keeps.
        expect_near_all(output_numbers(got, "lr"), {r.lr}, 1e-10, "warm-up cosine schedule");
    }
}

}  // namespace
}  // namespace dsml
