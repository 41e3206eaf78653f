// A table row's picture with the steps its call took: a procedure that does its exact work
// outside the runtime must still draw on the step budget as its operations one by one did.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "procedures/procedure_cases.h"
#include "qn/py/budget.h"

namespace dsml::test {

inline std::string text_and_steps(const std::function<qn::PyResult()>& run) {
    const std::uint64_t before = qn::step_count();
    const std::string text = result_text(run());
    return text + " in " + std::to_string(qn::step_count() - before) + " steps";
}

struct StepCase {
    const char* what;
    std::function<qn::PyResult()> run;
    std::string want;  // the picture, " in ", the steps, " steps"
};

inline void expect_step_cases(const std::vector<StepCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(text_and_steps(c.run), c.want) << c.what;
}

// A whole number beyond 64 bits.
inline PyValue Big(const char* digits) { return qn::int_value(mpz_class(digits)); }

}  // namespace dsml::test
