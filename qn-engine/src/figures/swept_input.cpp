/*
 * Writes a sweep position into the one input being swept, as text, and words the labels that name
 * that input and the outputs. with_swept_value has swept_text render the number in the form the
 * input takes, then passes it to with_text_input, which returns a changed copy and leaves the
 * caller's inputs alone. The output lookups take the first output of the given name, and nothing
 * is kept between calls.
 */
#include <cmath>
#include <deque>

#include "qn/base/join.h"
#include "qn/base/number_text.h"
#include "qn/base/saturating.h"
#include "qn/figures/sweep.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
std::string whole_text(double x) { return i64_text(saturating_cast<std::int64_t>(std::round(x))); }

// The order of the cases matters: a number inside a text wins over a list entry, and both win over
// the integer flag, so list entries are written by float_repr even when that flag is set.
std::string swept_text(const SweepInput& in, double x) {
    if (in.embedded) {
        const std::string& t = in.embedded->text;
        // start and end are byte offsets, end exclusive; an end beyond the text makes substr
        // throw.
        return t.substr(0, in.embedded->start) + whole_text(x) + t.substr(in.embedded->end);
    }
    if (in.element) {
        std::vector<double> entries = in.entries;
        // An index past the list changes nothing, so x is dropped and the list is written as it
        // was.
        if (*in.element < entries.size()) entries[*in.element] = x;
        std::string out;
        if (in.columns) {
            // Zero columns count as one, or the modulo below would divide by zero. Entries lie row
            // by row: a, b, c, d in two columns become "a b; c d".
            const std::size_t c = std::max<std::uint64_t>(*in.columns, 1);
            for (std::size_t i = 0; i < entries.size(); ++i)
                out += (i == 0 ? "" : i % c == 0 ? "; " : " ") + float_repr(entries[i]);
        } else {
            for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? ", " : "") + float_repr(entries[i]);
        }
        return out;
    }
    if (in.integer) return whole_text(x);
    return in.typed_unit.empty() ? float_repr(x) : float_repr(x) + " " + in.typed_unit;
}

}  // namespace

InputPairs with_text_input(const InputPairs& inputs, std::string_view name, std::string_view text) {
    InputPairs out;
    out.reserve(inputs.size());
    for (const auto& [n, v] : inputs) out.emplace_back(n, n == name ? InputValue::text(std::string(text)) : v);
    return out;
}

InputPairs with_swept_value(const InputPairs& inputs, const SweepInput& input, double x) {
    return with_text_input(inputs, input.name, swept_text(input, x));
}

// Breadth-first halving, so any prefix of the order is spread over the range: n = 6 gives 0, 5, 2,
// 1, 3, 4, each index once.
std::vector<std::size_t> bisection_order(std::size_t n) {
    if (n == 0) return {};
    // Without this case the two ends would be the same index, listed twice.
    if (n == 1) return {0};
    std::vector<std::size_t> order{0, n - 1};
    std::deque<std::pair<std::size_t, std::size_t>> queue{{0, n - 1}};
    while (!queue.empty()) {
        const auto [lo, hi] = queue.front();
        queue.pop_front();
        const std::size_t mid = (lo + hi) / 2;
        // Neighbours have no index between them; dropping such pairs is what ends the loop.
        if (mid == lo || mid == hi) continue;
        order.push_back(mid);
        queue.emplace_back(lo, mid);
        queue.emplace_back(mid, hi);
    }
    return order;
}

std::string swept_name(const SweepInput& in) {
    if (in.embedded) return "the number in " + in.name;
    if (in.element && in.columns) {
        // Element 6 in 3 columns is row 3, column 1.
        const std::uint64_t c = std::max<std::uint64_t>(*in.columns, 1);
        return "row " + std::to_string(*in.element / c + 1) + ", column " + std::to_string(*in.element % c + 1) + " of " +
               in.name;
    }
    // In words and from 1, as the page counts: "x[6]" would read as a 0-based index.
    if (in.element) return "entry " + std::to_string(*in.element + 1) + " of " + in.name;
    return in.name;
}

std::string sweep_axis_label(const SweepInput& in) {
    // Whole: the axis title is cut to its width by words, or takes two lines.
    return sentence_start(in.label) + (has_unit(in.unit) ? " (" + in.unit + ")" : "");
}

std::string output_label(const std::vector<ResultOutput>& outputs, std::string_view name) {
    for (const ResultOutput& o : outputs)
        if (o.name == name) return o.meaning.empty() ? o.name : o.meaning;
    return std::string(name);
}

std::string output_unit(const std::vector<ResultOutput>& outputs, std::string_view name) {
    for (const ResultOutput& o : outputs)
        if (o.name == name) return o.unit;
    return std::string();
}

// Empty also when the output is found but shade_text has no words for it, as for a plain number
// that is no class.
std::optional<std::string> shade_label(const std::vector<ResultOutput>& outputs, const std::optional<std::string>& shade) {
    if (!shade) return std::nullopt;
    for (const ResultOutput& o : outputs)
        if (o.name == *shade) return shade_text(o);
    return std::nullopt;
}

}  // namespace qn::figures
