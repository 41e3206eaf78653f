// Questions as people write them, values inline, read by the binder. A SOLVED row names the
// output it asks and the inputs as written: the answer is that output of the capability
// computed on those inputs, and the hand value where one is given. Each topic keeps its
// table in its own file beside its procedures' tests.
#pragma once

#include <cmath>
#include <span>

namespace dsml {

struct PhrasingCase {
    const char* question;
    const char* capability;
    const char* outcome;
    const char* output;  // SOLVED: the output asked
    const char* inputs;  // SOLVED: the inputs as written, as JSON
    double value;        // SOLVED: by hand; kList where the output is no number
};

inline const double kList = std::nan("");

void expect_phrasings(std::span<const PhrasingCase> cases);

}  // namespace dsml
