// Word inputs cannot be swept like numbers, but the capability can be fed their prefixes: the
// answer letter by letter as a curve for one word input, as a grid over two.
#include <algorithm>
#include <cmath>

#include "qn/base/utf8.h"
#include "qn/figures/charts.h"
#include "qn/figures/heat_map.h"
#include "qn/figures/kinds.h"
#include "qn/figures/sweep.h"
#include "qn/figures/text_prefix.h"
#include "qn/figures/texts.h"
#include "qn/unicode/unicode.h"

namespace qn::figures {

namespace {

// Counted in characters, not bytes: a word of 3 to 400 characters, both ends included, passes
// text_prefix_inputs.
constexpr std::size_t kMinChars = 3, kMaxChars = 400;
constexpr std::size_t kPrefixInputs = 2;
constexpr std::uint64_t kMaxCurvePoints = 40;
// The side is the root of the evaluations left, so the lower bound needs at least 9 of them and
// the upper one stops the grid at 100 cells.
constexpr std::uint64_t kMinGridSide = 3, kMaxGridSide = 10;
constexpr std::size_t kMinCurvePoints = 3, kMinGridCells = 4;
constexpr std::size_t kLabelChars = 6, kTitleChars = 50;

// ASCII letters and the blank, and from U+00AA on whatever Unicode calls alphabetic: digits,
// punctuation, tabs and the like would make a prefix a different kind of input.
bool prefix_char(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == U' ') return true;
    return c >= 0xAA && unicode::is_alphabetic(c);
}

std::string prefix(std::string_view text, std::size_t chars) { return std::string(text.substr(0, utf8_offset(text, chars))); }

// Spends one evaluation. An empty result means either that no evaluation came back or that its
// outputs hold no value for p; callers treat both as a missing point.
std::optional<double> value_at(EvalBudget& budget, const InputPairs& inputs, const SeriesRef& p) {
    std::optional<EngineResult> r = evaluate_within_budget(budget, inputs);
    if (!r) return std::nullopt;
    return series_value(result_outputs(*budget.model, budget.key, *r), p);
}

// Holds p by reference, so the series it names must outlive it; prefix_figures passes an element
// of ctx.series.
struct Quantity {
    const SeriesRef& p;
    std::string label, bare;  // with its unit in parentheses, and without
};

// Evaluates each shorter prefix once and reads the full word from ctx.outputs. A word of 5
// characters with enough budget gives lengths 1 to 5 for four evaluations.
OptDraft prefix_curves_figure(EvalBudget& budget, const FigureContext& ctx, const Quantity& q, const PrefixInput& t) {
    const std::vector<std::size_t> lengths =
        prefix_lengths(t.chars, std::min(evaluations_left(budget), kMaxCurvePoints));
    LineSeries series;
    double vmin = INFINITY, vmax = -INFINITY;
    std::size_t present = 0;
    for (std::size_t len : lengths) {
        const std::optional<double> v = len < t.chars
                                            ? value_at(budget, with_text_input(*ctx.inputs, t.name, prefix(t.text, len)), q.p)
                                            : series_value(ctx.outputs, q.p);
        // A length without a value stays in the series as an empty point, so the gap is kept, but
        // it does not count towards kMinCurvePoints.
        if (!v) {
            series.points.push_back(std::nullopt);
            continue;
        }
        series.points.push_back(Point{static_cast<double>(len), *v});
        vmin = std::min(vmin, *v);
        vmax = std::max(vmax, *v);
        ++present;
    }
    // The spread is compared with the larger magnitude, so rounding noise on big values counts as
    // flat. A curve that is zero throughout is dropped too, because the test is "not above".
    if (present < kMinCurvePoints || vmax - vmin <= 1e-12 * std::max(std::fabs(vmax), std::fabs(vmin))) return std::nullopt;
    // The marker and the caption both quote the value at the full input, so there is no figure
    // without it, however many prefixes answered.
    const std::optional<double> u = series_value(ctx.outputs, q.p);
    if (!u) return std::nullopt;

    LineChart chart;
    chart.series.push_back(std::move(series));
    chart.x_label = "Length of the prefix of " + t.name;
    chart.y_label = q.label;
    chart.x_low = 1;
    chart.x_high = static_cast<double>(t.chars);
    chart.marker = Point{static_cast<double>(t.chars), *u};
    chart.marker_label = "your full input";
    chart.marker_line = ctx.marker_line;
    chart.discrete = true;
    chart.log_x_allowed = false;

    FigureDraft d;
    d.title = truncate_keeping_entry(q.bare, kTitleChars) + " for growing prefixes of " + t.name;
    d.body = line_chart(chart);
    d.caption = q.bare + " for the first 1, 2, \u2026 letters of " + t.name +
                "; the last point is your full input (" + display_label(q.p) + " = " + sig4(*u) + ").";
    return d;
}

// Picks a square side whose cells fit the budget: with 50 evaluations left the side is 7, and the
// 49 cells cost at most 48 evaluations because the full-input corner is already known.
OptDraft prefix_grid_figure(EvalBudget& budget, const FigureContext& ctx, const Quantity& q, const PrefixInput& a,
                            const PrefixInput& b) {
    const std::uint64_t left = evaluations_left(budget);
    // left is at most 400: the root of a whole number that small is exact.
    const auto s = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(left)));
    if (s < kMinGridSide) return std::nullopt;
    const std::size_t m = std::min(s, kMaxGridSide);
    // A word shorter than m gives fewer lengths than m, so the grid may be a rectangle: 4 rows for
    // a 4-letter word when m is 7.
    const std::vector<std::size_t> rows = prefix_lengths(a.chars, m), columns = prefix_lengths(b.chars, m);

    // Cells start as NAN and keep it when their evaluation gives no value; heat_cells receives
    // them that way.
    MatrixRows grid(rows.size(), std::vector<double>(columns.size(), NAN));
    std::size_t found = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < columns.size(); ++j) {
            std::optional<double> v;
            // Both words are complete only in the last row and column, since prefix_lengths ends
            // at the full length. That cell is the answer already in ctx.outputs and costs
            // nothing.
            if (rows[i] == a.chars && columns[j] == b.chars) {
                v = series_value(ctx.outputs, q.p);
            } else {
                const InputPairs inputs = with_text_input(with_text_input(*ctx.inputs, a.name, prefix(a.text, rows[i])),
                                                          b.name, prefix(b.text, columns[j]));
                v = value_at(budget, inputs, q.p);
            }
            if (!v) continue;
            grid[i][j] = *v;
            ++found;
        }
    if (found < kMinGridCells) return std::nullopt;

    FigureDraft d;
    d.title = truncate_keeping_entry(q.bare, kTitleChars) + " for the prefixes of " + a.name + " and " + b.name;
    d.body = heat_cells(grid, rows.size(), prefix_labels(rows, a.text), prefix_labels(columns, b.text), ctx.marker_line);
    d.caption = "Each cell: " + lower_first(q.bare) + " for the first letters of " + a.name +
                " (row, its last letters shown) and of " + b.name + " (column); the bottom-right cell is your full input.";
    return d;
}

}  // namespace

// Takes qualifying words in the order of the user's inputs until limit is reached, so the first
// one found becomes the curve's word or the grid's rows.
std::vector<PrefixInput> text_prefix_inputs(const FigureContext& ctx, std::size_t limit) {
    std::vector<PrefixInput> out;
    if (!ctx.inputs) return out;
    for (const auto& [name, value] : *ctx.inputs) {
        if (out.size() >= limit) break;
        const InputDescriptor* desc = descriptor_named(ctx.descriptors, name);
        if (!desc || desc->type != "text") continue;
        std::optional<std::string> text = scalar_text(value);
        if (!text) continue;
        std::size_t chars = 0;
        bool letters = true;
        // The loop has no increment of its own: str_next_char moves i past the character it reads.
        // Reading stops at the first refused character. An empty text leaves letters true and is
        // turned away by the length test below.
        for (std::size_t i = 0; i < text->size() && letters;) {
            letters = prefix_char(str_next_char(*text, i));
            ++chars;
        }
        if (letters && chars >= kMinChars && chars <= kMaxChars) out.push_back({name, std::move(*text), chars});
    }
    return out;
}

// Spreads lengths evenly from 1 to n with whole-number division. For n = 12 and wanted = 5 it
// gives 1, 3, 6, 9, 12. When wanted covers n, every length is listed.
std::vector<std::size_t> prefix_lengths(std::size_t n, std::size_t wanted) {
    std::vector<std::size_t> out;
    if (wanted >= n) {
        for (std::size_t len = 1; len <= n; ++len) out.push_back(len);
    } else if (wanted <= 1) {
        // One length or none wanted: only the full word remains. Taking this case apart also keeps
        // wanted - 1 from being zero in the division below.
        out.push_back(n);
    } else {
        for (std::size_t k = 0; k < wanted; ++k) {
            const std::size_t len = k * (n - 1) / (wanted - 1) + 1;
            if (out.empty() || out.back() != len) out.push_back(len);
        }
    }
    return out;
}

// Shortens from the left, because neighbouring prefixes share their beginning and differ at their
// end.
std::vector<std::string> prefix_labels(const std::vector<std::size_t>& lengths, std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t len : lengths) out.push_back(truncate_chars_left(prefix(text, len), kLabelChars));
    return out;
}

// Draws only for a leading series without an index. The single draft returned may be empty, and a
// grid that fails is not replaced by a curve over one of the words.
std::vector<OptDraft> prefix_figures(EvalBudget& budget, const FigureContext& ctx) {
    if (ctx.series.empty() || ctx.series.front().index) return {};
    const std::vector<PrefixInput> inputs = text_prefix_inputs(ctx, kPrefixInputs);
    if (inputs.empty()) return {};
    const std::string label = series_label(ctx.outputs, ctx.series.front());
    const Quantity q{ctx.series.front(), label, title_start(ctx.outputs, ctx.series.front(), title_symbols(ctx))};
    if (inputs.size() == 1) return {prefix_curves_figure(budget, ctx, q, inputs[0])};
    return {prefix_grid_figure(budget, ctx, q, inputs[0], inputs[1])};
}

}  // namespace qn::figures
