/*
 * Checks a learning rate that is multiplied by gamma once per completed step_size epochs: decays =
 * floor(epoch / step_size) and lr = lr0 gamma^decays. Fixed cases pin the reply text, the limits
 * and the order of the checks, and a table compares the numbers with reference values.
 */
#include "procedures/optimizers.h"

#include <vector>

#include "procedures/procedure_cases.h"
#include "procedures/result_values.h"

namespace dsml {
namespace {

using namespace test;

// Epoch 65 with step size 30 has completed two periods, so lr = 0.1 * 0.1^2 = 0.001. Epoch 9 of 10
// has completed none, and epoch 10 is already the first decay.
TEST(StepLrSchedule, DecaysEveryStepSize) {
    // Shared by step size 0, epoch 1001 and epoch 5.0: a float is refused even when its value is
    // whole, while a bool passes as an integer.
    const std::string steps = value_error_text("step_size >= 1 and 0 <= epoch <= 1000 (whole numbers)");
    // With lr0 = -1 and epoch 5000 both checks would fail, and the expected text names only the
    // rates, so they are checked before the whole numbers.
    expect_cases({
        {"two decays", [] { return ml_step_lr_schedule(F(0.1), I(30), F(0.1), I(65)); }, "dict {'lr': 0.001, 'decays': 2}"},
        {"just before a decay", [] { return ml_step_lr_schedule(F(0.05), I(10), F(0.5), I(9)); }, "dict {'lr': 0.05, 'decays': 0}"},
        {"at a decay", [] { return ml_step_lr_schedule(F(0.05), I(10), F(0.5), I(10)); }, "dict {'lr': 0.025, 'decays': 1}"},
        {"gamma 1 keeps lr0", [] { return ml_step_lr_schedule(F(0.3), I(2), F(1), I(999)); }, "dict {'lr': 0.3, 'decays': 499}"},
        {"a bool step size acts as 1", [] { return ml_step_lr_schedule(F(0.1), B(true), F(0.5), I(2)); },
         "dict {'lr': 0.025, 'decays': 2}"},
        // The rate scales with lr0: 1e-401 has no float; 1e-220 keeps its digits although
        // gamma^2 alone would be subnormal.
        {"a rate below the floats", [] { return ml_step_lr_schedule(F(0.1), I(30), F(1e-200), I(65)); },
         "dict {'lr': 5e-324, 'decays': 2}"},
        {"a subnormal power on the way", [] { return ml_step_lr_schedule(F(1e100), I(1), F(1e-160), I(2)); },
         "dict {'lr': 1e-220, 'decays': 2}"},
        {"step size 0 is no division by zero", [] { return ml_step_lr_schedule(F(0.1), I(0), F(0.5), I(2)); }, steps},
        {"epoch 1001", [] { return ml_step_lr_schedule(F(0.1), I(3), F(0.5), I(1001)); }, steps},
        {"epoch 5.0", [] { return ml_step_lr_schedule(F(0.1), I(3), F(0.5), F(5.0)); }, steps},
        {"only the first failing check", [] { return ml_step_lr_schedule(F(-1), I(3), F(0.5), I(5000)); },
         value_error_text("need lr0 > 0 and 0 < gamma <= 1")},
        {"gamma above 1", [] { return ml_step_lr_schedule(F(0.1), I(3), F(1.5), I(5)); },
         value_error_text("need lr0 > 0 and 0 < gamma <= 1")},
        {"infinite lr0", [] { return ml_step_lr_schedule(F(1e308 * 10), I(3), F(0.5), I(5)); },
         value_error_text("lr0 must be a finite number")},
    });
}

// The closed form with Python's math.cos (reference_values.py).
TEST(StepLrSchedule, AgreesWithTheClosedForm) {
    struct StepRow { double lr0; int step_size; double gamma; int epoch; double lr; int decays; };
    // The fourth row does not divide evenly: 1000 / 7 is 142.86, so 142 decays.
    for (const StepRow& r : std::vector<StepRow>{{0.1, 30, 0.1, 65, 0.0010000000000000002, 2},
                                                  {0.05, 10, 0.5, 9, 0.05, 0},
                                                  {0.05, 10, 0.5, 10, 0.025, 1},
                                                  {0.3, 7, 0.9, 1000, 9.540202543551844e-08, 142},
                                                  {0.01, 1, 0.99, 500, 6.570483042414604e-05, 500}}) {
        const qn::PyResult got = ml_step_lr_schedule(F(r.lr0), I(r.step_size), F(r.gamma), I(r.epoch));
        // The references carry full double digits, such as 0.0010000000000000002, so lr gets a
        // tolerance. The count of decays is compared exactly.
        expect_near_all(output_numbers(got, "lr"), {r.lr}, 1e-10, "step schedule");
        EXPECT_EQ(output_numbers(got, "decays"), std::vector<double>{double(r.decays)});
    }
}

}  // namespace
}  // namespace dsml
