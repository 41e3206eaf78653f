// The short texts every figure writes: labels of values and outputs, cuts to a number of
// characters and first-letter case changes. Lengths count Unicode scalar values, not bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qn/engine/compute_types.h"
#include "qn/figures/budget.h"
#include "qn/json/json.h"

namespace qn::figures {

// Four significant digits: the figures' number display; a whole number in full, "101,800".
std::string sig4(double x);
// A whole number with its digits in groups of three: "-1,234,567".
std::string grouped_whole(double x);
// A finite whole number small enough to be written digit by digit.
bool is_whole(double x);

std::size_t char_count(std::string_view text);
// Its first n - 1 characters and "…" when longer than n; no blank or "." stands before the "…".
std::string truncate_chars(std::string_view text, std::size_t n);
// "…" and its last n - 1 characters when longer than n; no blank or "." stands after the "…".
std::string truncate_chars_left(std::string_view text, std::size_t n);

// The value read as a finite number: a JSON number whose text reads finitely.
std::optional<double> finite_number(const Json& value);

// An output whose value reads as a finite number, with that number.
struct NumericOutput {
    const ResultOutput* output;
    double x;
};
// The numeric outputs that are amounts (not labels), in output order.
std::vector<NumericOutput> numeric_outputs(const std::vector<ResultOutput>& outputs);

std::optional<std::string> value_label(const Json& value);
std::optional<std::string> input_label(const ResultOutput& output);
std::optional<std::string> scalar_text(const InputValue& value);
std::string complex_text(double re, double im);
std::optional<std::pair<double, double>> complex_parts(const Json& value);
std::optional<std::vector<double>> json_numbers(std::span<const Json> items);
std::string display_label(const SeriesRef& ref);
std::string series_label(const std::vector<ResultOutput>& outputs, const SeriesRef& ref);
std::string strip_paren_suffix(std::string_view text);
// "1st", "2nd", "3rd", "4th", …, "11th", "21st".
std::string ordinal(std::size_t n);
std::string capitalize_first(std::string_view text);
std::string lower_first(std::string_view text);
// The text as the start of a sentence: the first letter upper-cased only when the first word is a
// plain lower-case word; a symbol or formula (x, sigma(z), w.x, z_i, lr0, dL/dw) keeps its case.
std::string sentence_start(std::string_view text);
// ---- Titles ----
// The symbols a title keeps as written: declared symbols that read as symbols (with "_", a digit
// or a capital, or of one or two characters), not those that are plain words such as "loss".
std::vector<std::string> title_symbols(const std::vector<std::string>& declared);
// The meaning reads as a formula: it holds "=", "/", "^", "(" or "|", or one of the symbols as a word.
bool formula_meaning(std::string_view meaning, const std::vector<std::string>& symbols);
// How a title names a plotted number: its output's meaning, or its symbol when the meaning is
// empty or a formula; then the entry part (", entry 2"); no unit.
std::string title_label(const std::vector<ResultOutput>& outputs, const SeriesRef& ref,
                        const std::vector<std::string>& symbols);
// The same at the start of a title: a meaning's first letter as `title_first` has it, a symbol as declared.
std::string title_start(const std::vector<ResultOutput>& outputs, const SeriesRef& ref,
                        const std::vector<std::string>& symbols);
// `sentence_start`, and a text whose first word is one of the symbols stays as it is.
std::string title_first(std::string_view text, const std::vector<std::string>& symbols);
// The text cut to n characters, its parenthetical remarks dropped first, keeping whole the part
// that tells one entry from the others (", entry 2", ", row 1, column 2").
std::string truncate_keeping_entry(std::string_view text, std::size_t n);

// "{name}: {value}" for each position from `first` to `last` (exclusive), "no answer" for an absent value.
std::vector<std::string> answer_lines(const std::vector<std::string>& names,
                                      const std::vector<std::optional<double>>& values, std::size_t first,
                                      std::size_t last);

// A unit that is empty or "1" is no unit.
inline bool has_unit(std::string_view unit) { return !unit.empty() && unit != "1"; }

}  // namespace qn::figures
