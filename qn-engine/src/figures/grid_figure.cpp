// Which category the answer takes over a grid of two inputs around the entered values: every
// cell one re-evaluation, a ring on the user's own combination.
#include <algorithm>
#include <cmath>

#include "qn/figures/axes.h"
#include "qn/figures/kinds.h"
#include "qn/figures/svg.h"
#include "qn/figures/sweep.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

constexpr std::uint64_t kGridFloor = 25;
constexpr std::uint64_t kMaxCells = 121;
constexpr std::uint64_t kMinSide = 5, kMaxSide = 11;
constexpr std::size_t kMaxCategories = 4;
constexpr std::size_t kMinCells = 8;

struct Cell {
    std::size_t i, j, category;
};

// The values must be non-empty and ascending, since the first and last set the range. A single
// value has no span, so it is widened by a tenth of its size, or by 1 at zero: 50 gives 45 to 55,
// and the 6% margin then makes it 44.4 to 55.6.
Axis grid_axis(const std::vector<double>& v, bool horizontal) {
    double lo = v.front(), hi = v.back();
    if (lo >= hi || !std::isfinite(hi - lo)) {
        const double p = lo == 0 ? 1 : 0.1 * std::fabs(lo);
        lo -= p;
        hi += p;
    }
    const double d = 0.06 * (hi - lo);
    return horizontal ? Axis::horizontal(lo - d, hi + d, false) : Axis::vertical(lo - d, hi + d, false);
}

// The edges of cell k: half way to its neighbours, half a spacing beyond the outer values.
std::pair<double, double> cell_edges(const std::vector<double>& v, std::size_t k) {
    const std::size_t n = v.size();
    // The outer formulas below need a second value to take a spacing from, so a lone value returns
    // early. For values 1, 2, 4 the cells run 0.5 to 1.5, 1.5 to 3 and 3 to 5, which leaves no
    // gaps between neighbours.
    if (n == 1) return {v[0], v[0]};
    const double lo = k > 0 ? (v[k - 1] + v[k]) / 2 : v[0] - (v[1] - v[0]) / 2;
    const double hi = k + 1 < n ? (v[k] + v[k + 1]) / 2 : v[k] + (v[k] - v[k - 1]) / 2;
    return {lo, hi};
}

}  // namespace

OptDraft grid_figure(EvalBudget& budget, const FigureContext& ctx, const SweepInput& a, const SweepInput& b) {
    // Only the first input's shade output is consulted, and the dereferences of the inputs and of
    // that output further down rely on this check.
    if (!ctx.inputs || !a.shade_output) return std::nullopt;
    const std::uint64_t left = evaluations_left(budget);
    // Takes a 0.6 share of what is left, but at least 25 evaluations when that many remain,
    // because 25 is the smallest grid of 5 by 5. With 30 left the floor applies and the side is 5;
    // with 20 left the root rounds down to 4 and there is no figure.
    const std::uint64_t u = std::max(std::min(left, kGridFloor), share_of_left(left, 0.6));
    const auto side = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(std::min(u, kMaxCells))));
    if (side < kMinSide) return std::nullopt;
    const std::size_t m = std::min(side, kMaxSide);
    const std::vector<double> xs = thin_values(sweep_samples(a, m - 1), m);
    const std::vector<double> ys = thin_values(sweep_samples(b, m - 1), m);
    if (xs.empty() || ys.empty()) return std::nullopt;

    std::vector<std::string> categories;
    std::vector<std::optional<std::size_t>> classes;  // each category's place among the result's classes
    std::vector<Cell> cells;
    for (std::size_t j = 0; j < ys.size(); ++j)
        for (std::size_t i = 0; i < xs.size(); ++i) {
            std::optional<EngineResult> r =
                evaluate_within_budget(budget, with_swept_value(with_swept_value(*ctx.inputs, a, xs[i]), b, ys[j]));
            // A combination without a result or a label is skipped, so it stays blank in the grid
            // and is not counted in the caption.
            if (!r) continue;
            const std::vector<ResultOutput> outs = result_outputs(*budget.model, budget.key, *r);
            const std::optional<std::string> label = shade_label(outs, a.shade_output);
            if (!label) continue;
            auto it = std::find(categories.begin(), categories.end(), *label);
            if (it == categories.end()) {
                // A fifth distinct label gives up the whole figure rather than merging or dropping
                // categories.
                if (categories.size() == kMaxCategories) return std::nullopt;
                categories.push_back(*label);
                // The place is looked up once, from the first result that shows the label, and
                // stays empty when the shaded output is not a label output.
                std::optional<std::size_t> place;
                for (const ResultOutput& o : outs)
                    if (o.name == *a.shade_output && o.labels) place = class_place(ctx, o.value);
                classes.push_back(place);
                // Appending may move the vector's storage and leave the iterator dangling, so it
                // is set again before the index is taken from it.
                it = categories.end() - 1;
            }
            cells.push_back({i, j, static_cast<std::size_t>(it - categories.begin())});
        }
    if (categories.size() < 2 || cells.size() < kMinCells) return std::nullopt;

    // A class keeps its colour in every figure of the answer; other categories take theirs in order.
    const bool by_class = std::all_of(classes.begin(), classes.end(), [](const auto& c) { return c.has_value(); });
    // Places are used for all categories or for none. Mixing them could give two categories one
    // colour: a class in place 1 would clash with an unplaced category that is second in order.
    auto colour = [&](std::size_t k) { return by_class ? *classes[k] : k; };
    const Axis ax = grid_axis(xs, true), ay = grid_axis(ys, false);
    std::string body;
    std::size_t areas = 0;
    // Patterns are needed up to the highest colour index, not just one per category: two classes
    // in places 0 and 3 need four.
    for (std::size_t k = 0; k < categories.size(); ++k) areas = std::max(areas, colour(k) + 1);
    body += area_patterns("qnp-b", areas);
    for (const Cell& c : cells) {
        const auto [left_x, right_x] = cell_edges(xs, c.i);
        const auto [lower_y, upper_y] = cell_edges(ys, c.j);
        const double x0 = std::max(axis_position(ax, left_x), kFrameLeft);
        const double x1 = std::min(axis_position(ax, right_x), kFrameRight);
        // SVG's y grows downwards, so the upper edge of the value range gives the top of the
        // rectangle. Edges are held inside the frame, and a cell with no width or height left is
        // not drawn.
        const double y0 = std::max(axis_position(ay, upper_y), kFrameTop);
        const double y1 = std::min(axis_position(ay, lower_y), kFrameBottom);
        if (x1 > x0 && y1 > y0)
            body += "<rect " + area_fill("qnp-b", colour(c.category)) + " x=\"" + f1(x0) + "\" y=\"" + f1(y0) +
                    "\" width=\"" + f1(x1 - x0) + "\" height=\"" + f1(y1 - y0) + "\"/>";
    }
    std::vector<LegendEntry> legend;
    for (std::size_t k = 0; k < categories.size(); ++k) legend.push_back(area_key(categories[k], "qnp-b", colour(k), shade_value_at(categories[k])));
    draw_axes(body, ax, ay, sweep_axis_label(a), sweep_axis_label(b), ctx.marker_line, legend);
    // SVG paints in document order, so the ring is added last to lie on top of the cells.
    const std::string cx = f1(axis_position(ax, a.value)), cy = f1(axis_position(ay, b.value));
    body += "<circle class=\"qnp-k\" cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"8\"/><circle class=\"qnp-m\" cx=\"" + cx +
            "\" cy=\"" + cy + "\" r=\"4\"/>";

    const std::string label = title_start(ctx.outputs, SeriesRef::whole(*a.shade_output), title_symbols(ctx));
    FigureDraft d;
    d.title = truncate_keeping_entry(label, 50) + " over " + swept_name(a) + " and " + swept_name(b);
    d.body = std::move(body);
    d.caption = label + " for " + std::to_string(cells.size()) + " " + std::to_string(xs.size()) + " x " +
                std::to_string(ys.size()) + " combinations of " + swept_name(a) + " and " + swept_name(b) +
                " around your inputs (the other inputs as entered); the ring marks your inputs, which give " +
                shade_label(ctx.outputs, a.shade_output).value_or("") + ". Blank cells admit no answer.";
    return d;
}

}  // namespace qn::figures
