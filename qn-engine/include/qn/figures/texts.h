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

// Four significant digits: the figures' number display.
std::string sig4(double x);

std::size_t char_count(std::string_view text);
// Its first n - 3 characters (trailing white space removed) and "..." when longer than n.
std::string truncate_chars(std::string_view text, std::size_t n);
// ".." and its last n - 2 characters when longer than n.
std::string truncate_chars_left(std::string_view text, std::size_t n);

// The value read as a finite number: a JSON number whose text reads finitely.
std::optional<double> finite_number(const Json& value);

// An output whose value reads as a finite number, with that number.
struct NumericOutput {
    const ResultOutput* output;
    double x;
};
// The numeric outputs, in output order.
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
std::string capitalize_first(std::string_view text);
std::string lower_first(std::string_view text);
// "{name}: {value}" for each position from `first` to `last` (exclusive), "no answer" for an absent value.
std::vector<std::string> answer_lines(const std::vector<std::string>& names,
                                      const std::vector<std::optional<double>>& values, std::size_t first,
                                      std::size_t last);

// A unit that is empty or "1" is no unit.
inline bool has_unit(std::string_view unit) { return !unit.empty() && unit != "1"; }

}  // namespace qn::figures
