// Boolean material typed into a text input: a short list of truth values given to names
// (a = 1, b = false) or a formula (a and not b). Only the vocabulary is checked, never the
// structure: whatever evaluates the text later decides what it means.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qn::figures {

inline constexpr std::size_t kBoolTextMaxBytes = 400;
inline constexpr std::size_t kBoolMaxNames = 6;

struct Assignment {
    std::string name;                    // as written
    std::size_t value_start, value_end;  // byte span of the value as written
};

struct VariableToken {
    std::size_t start, end;
    std::string text;
};

struct BoolFormula {
    std::vector<std::string> variables;  // distinct, sorted by bytes
    std::vector<VariableToken> tokens;   // in order of appearance, repeats included
};

std::optional<std::vector<Assignment>> read_assignments(std::string_view text);
std::optional<BoolFormula> read_bool_formula(std::string_view text);
// "true", "t" and "1" (any ASCII case) are true; every other value false.
bool assignment_truth(std::string_view value);

}  // namespace qn::figures
