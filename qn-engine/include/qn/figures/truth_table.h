// The truth-table figure: its two drawings (a table of every assignment, a Karnaugh map for
// five or six variables) and the texts it sends back to the capability, one per row.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qn/figures/bool_reader.h"

namespace qn::figures {

struct TruthCell {
    bool defined = false;
    double value = 0;
};

// One value column: one cell per row, row r being the assignment whose bits spell r.
struct TruthColumn {
    std::string name;
    std::vector<TruthCell> cells;
};

// The Gray code of i as `width` binary digits, most significant first.
std::string gray_label(std::size_t i, std::size_t width);

// Bodies of a figure draft; `ring` is the row index to frame.
std::string draw_truth_table(const std::vector<std::string>& variables, const std::vector<TruthColumn>& columns,
                             std::optional<std::size_t> ring, std::string_view marker_line);
std::string draw_karnaugh_map(const std::vector<std::string>& variables, const std::vector<TruthCell>& cells,
                              std::optional<std::size_t> ring, std::string_view marker_line);

// The n bits of a row index, the most significant first.
std::vector<bool> row_bits(std::size_t row, std::size_t n);
// The formula with every variable token replaced by the text of its bit (a token outside the
// variable list counts as 0).
std::string substitute_variables(std::string_view formula, const std::vector<VariableToken>& tokens,
                                 const std::vector<std::string>& variables, const std::vector<bool>& bits,
                                 std::string_view true_text, std::string_view false_text);
// A truth value written the way the user wrote `user_value`: digit, letter or word, and its case.
std::string styled_truth(std::string_view user_value, bool value);
// The assignment text with the values of row `row` (the first assignment most significant).
std::string rewrite_assignments(std::string_view text, const std::vector<Assignment>& list, std::size_t row);

}  // namespace qn::figures
