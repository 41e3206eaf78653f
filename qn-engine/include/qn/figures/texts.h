// The short texts every figure writes: labels of values and outputs, cuts to a number of
// characters and first-letter case changes. Lengths count Unicode scalar values, not bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qn/base/number_text.h"  // ordinal
#include "qn/engine/compute_types.h"
#include "qn/figures/budget.h"
#include "qn/json/json.h"

namespace qn::figures {

// Four significant digits: the figures' number display; a whole number in full, "101,800".
std::string sig4(double x);
// A number as an entry of a written list: a whole one without digit groups, whose commas would
// read as the list's own ("[100480, 1290]", never "[100,480, 1,290]").
std::string list_sig4(double x);
// A whole number with its digits in groups of three: "-1,234,567".
std::string grouped_whole(double x);
// A finite whole number small enough to be written digit by digit.
bool is_whole(double x);

std::size_t char_count(std::string_view text);
// A class label as the result writes it: a text as it is, a whole number without digit groups.
std::string class_text(const Json& label);
// The cuts of the labels, except where two different labels would read the same: each of those
// keeps, in as many characters, the part where it differs ("…_alpha", "…_beta"); with `fits`,
// in fewer characters where the part so cut would not fit.
std::vector<std::string> distinct_cuts(const std::vector<std::string>& originals, std::vector<std::string> cuts,
                                       const std::function<bool(std::string_view)>& fits = {});
// A category name among `names` as the heat map and the bar chart both cut it: whole when it
// fits, else its shortest end after a word boundary that fits and that no other name shows
// ("…_alpha"), else its longest end that fits; nothing when none fits.
std::optional<std::string> whole_or_word_cut(const std::string& name, const std::vector<std::string>& names,
                                             const std::function<bool(std::string_view)>& fits);
// Its first n - 1 characters and "…" when longer than n; no blank or "." stands before the "…".
std::string truncate_chars(std::string_view text, std::size_t n);
// "…" and its last n - 1 characters when longer than n; no blank or "." stands after the "…".
std::string truncate_chars_left(std::string_view text, std::size_t n);
// The cuts from the left that start at a word boundary ("_", "-" or a blank), longest first:
// "…_device_alpha", "…_alpha" of "measurement_device_alpha".
std::vector<std::string> word_cuts_left(std::string_view text);
bool word_boundary(char c);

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
// The text a band of a sweep shows for an output: its value label, or for one class "{name} = {class}".
std::optional<std::string> shade_text(const ResultOutput& output);
// Where the value or class begins in such a text: past "{name} = ", else at its start.
std::size_t shade_value_at(std::string_view text);
std::optional<std::string> input_label(const ResultOutput& output);
std::optional<std::string> scalar_text(const InputValue& value);
std::string complex_text(double re, double im);
std::optional<std::pair<double, double>> complex_parts(const Json& value);
std::optional<std::vector<double>> json_numbers(std::span<const Json> items);
std::string display_label(const SeriesRef& ref);
// The name of an entry of a list "of each class" beside the result's `classes` ("0"), or "of each
// category" beside its `categories` ("ACGT 12"), and that noun ("class", "category").
std::optional<std::string> entry_name(const std::vector<ResultOutput>& outputs, const SeriesRef& ref);
std::optional<std::string> entry_noun_of(const std::vector<ResultOutput>& outputs, const SeriesRef& ref);
// Such an entry named: "posterior of class 0", "count of category ACGT 12".
std::optional<std::string> class_entry_label(const std::vector<ResultOutput>& outputs, const SeriesRef& ref);
// Where the name begins in such a label (at "ACGT 12"); none for a label by place.
std::optional<std::size_t> entry_name_at(const std::vector<ResultOutput>& outputs, const SeriesRef& ref);
// The class's name for such an entry, else the display label.
std::string named_label(const std::vector<ResultOutput>& outputs, const SeriesRef& ref);
// Where the class stands in the result's `classes` list: its colour in every figure of the answer.
std::optional<std::size_t> class_position(const std::vector<ResultOutput>& outputs, const Json& label);
// A series read from a re-evaluated result: an entry named by class (in the user's result `base`)
// is read at that class's place in `outs`, and is absent where the class is; else by place.
std::optional<double> series_value_of(const std::vector<ResultOutput>& base, const std::vector<ResultOutput>& outs,
                                      const SeriesRef& ref);
std::string series_label(const std::vector<ResultOutput>& outputs, const SeriesRef& ref);
std::string strip_paren_suffix(std::string_view text);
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
// ---- Cuts ----
// A cut takes words of a meaning phrase, never a symbol, an element's position or a value.
// The phrase cut by whole words from its end until `fits` takes it with "…" after it; a cut that
// would end inside an open bracket ends before the bracket, and at least three words stay.
// The phrase whole when it fits; nothing when no cut does.
std::optional<std::string> cut_words(std::string_view phrase, const std::function<bool(std::string_view)>& fits);
// A word of a formula: an operator, a call such as exp(z_i), or a word holding = / ^ _ * + |.
bool formula_word(std::string_view word);
// Where the phrase's formula begins (its first formula word) and ends (after its last); npos, npos without one.
std::pair<std::size_t, std::size_t> formula_span(std::string_view phrase);
// The text opens a bracket that it does not close.
bool leaves_bracket_open(std::string_view head);
// Where the part of a label that no cut takes begins: the one that tells one entry from the
// others (", entry 2", ", row 1, column 2") or a unit in brackets at its end; the end when neither.
std::size_t protected_tail(std::string_view text);
// The text without its parenthetical remarks, first to last, until `fits` takes it.
std::string drop_remarks(std::string text, const std::function<bool(std::string_view)>& fits);
// The label cut to n characters: its remarks first, then words of its phrase, keeping the
// protected tail whole. A phrase that no cut fits stays whole (a title then takes two lines).
std::string truncate_keeping_entry(std::string_view text, std::size_t n);

// "{name}: {value}" for each position from `first` to `last` (exclusive), "no answer" for an absent value.
std::vector<std::string> answer_lines(const std::vector<std::string>& names,
                                      const std::vector<std::optional<double>>& values, std::size_t first,
                                      std::size_t last);

// A unit that is empty or "1" is no unit.
inline bool has_unit(std::string_view unit) { return !unit.empty() && unit != "1"; }

}  // namespace qn::figures
