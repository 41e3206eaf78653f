// The points at which the random constructions of the oracle table are evaluated: the sampler
// (tools/sym_oracle) and the table's test must use the same ones.
#pragma once

#include <optional>
#include <string_view>

namespace qn::symtest {

inline std::optional<double> oracle_point(std::string_view name) {
    if (name == "x") return 0.625;
    if (name == "y") return 1.375;
    if (name == "z") return -0.875;
    if (name == "t") return 2.25;
    return std::nullopt;
}

}  // namespace qn::symtest
