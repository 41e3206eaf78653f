#include "procedures/optimizers.h"

#include <vector>

#include "procedures/procedure_cases.h"
#include "procedures/result_values.h"

namespace dsml {
namespace {

using namespace test;

TEST(CosineLrSchedule, AnnealsToEtaMin) {
    const std::string steps = value_error_text("1 <= T_max <= 1000 and 0 <= epoch <= T_max (whole numbers)");
    expect_cases({
        {"half way", [] { return ml_cosine_lr_schedule(F(0.1), F(0), I(100), I(50)); }, "dict {'lr': 0.05}"},
        {"three quarters", [] { return ml_cosine_lr_schedule(F(0.01), F(0.0001), I(200), I(150)); },
         "dict {'lr': 0.00154982143313}"},
        // 1 + cos(0.999 pi) is 4.9e-6: from a cosine rounded near -1 it kept ten digits.
        {"one epoch before the end", [] { return ml_cosine_lr_schedule(F(0.1), F(0), I(1000), I(999)); },
         "dict {'lr': 2.46739907092e-07}"},
        // sin^2 is rational at a sixth and a half of pi: a rate exactly on a 12-digit midpoint
        // takes the even digit, where a refinement would never decide it.
        {"a quarter of lr_max on a midpoint", [] { return ml_cosine_lr_schedule(F(4938271560500.0), F(0), I(3), I(2)); },
         "dict {'lr': 1234567890120.0}"},
        {"lr_max at the start on a midpoint", [] { return ml_cosine_lr_schedule(F(1234567890125.0), F(0), I(7), I(0)); },
         "dict {'lr': 1234567890120.0}"},
        {"the end is eta_min itself", [] { return ml_cosine_lr_schedule(F(0.2), F(0.1), I(10), I(10)); }, "dict {'lr': 0.1}"},
        // The rate scales with lr_max: twice lr_max is no float, the rate is; 2.5e-6 lr_max, about
        // 7.4e-314 (mpmath), is below the normal floats and all the reply has: effectively zero.
        {"lr_max 1.7e308 at the start", [] { return ml_cosine_lr_schedule(F(1.7e308), F(0), I(10), I(0)); },
         "dict {'lr': 1.7e+308}"},
        {"lr_max 3e-308 one epoch before the end", [] { return ml_cosine_lr_schedule(F(3e-308), F(0), I(1000), I(999)); },
         value_error_text("with these inputs, lr comes out at about 1e-314, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"lr_max below the normal floats", [] { return ml_cosine_lr_schedule(F(1e-310), F(0), I(100), I(5)); },
         value_error_text("with these inputs, lr comes out at about 1e-311, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"eta_min equal to lr_max", [] { return ml_cosine_lr_schedule(F(0.1), F(0.1), I(10), I(1)); },
         value_error_text("need lr_max > 0 and 0 <= eta_min < lr_max")},
        {"epoch beyond T_max", [] { return ml_cosine_lr_schedule(F(0.1), F(0), I(100), I(150)); }, steps},
        {"T_max 1001", [] { return ml_cosine_lr_schedule(F(0.1), F(0), I(1001), I(1)); }, steps},
    });
}

// The closed form with Python's math.cos (reference_values.py).
TEST(CosineLrSchedule, AgreesWithTheClosedForm) {
    struct CosineRow { double lr_max, eta_min; int T_max, epoch; double lr; };
    for (const CosineRow& r : std::vector<CosineRow>{{0.1, 0.0, 100, 50, 0.05},
                                                      {0.01, 0.0001, 200, 150, 0.0015498214331265902},
                                                      {0.5, 0.01, 1000, 1, 0.49999879097445526},
                                                      {0.2, 0.05, 7, 3, 0.1416890700467236},
                                                      {0.1, 0.0, 100, 0, 0.1}}) {
        const qn::PyResult got = ml_cosine_lr_schedule(F(r.lr_max), F(r.eta_min), I(r.T_max), I(r.epoch));
        expect_near_all(output_numbers(got, "lr"), {r.lr}, 1e-10, "cosine schedule");
    }
}

}  // namespace
}  // namespace dsml
