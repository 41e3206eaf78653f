// Which of the numbers the user entered move the answer, and how each is best swept: a few
// trial values per list, one list at a time, until the answer moves.
#include <algorithm>
#include <cmath>

#include "qn/figures/kinds.h"
#include "qn/figures/sweep.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

// With this many evaluations left or fewer, ranked_sweep_inputs skips probing and prepares just
// the first input.
constexpr std::uint64_t kShortPlanLeft = 9;
constexpr std::uint64_t kKeepForFigures = 3;  // probing stops before the budget falls below this
// Checked before a list starts, not inside it, so a list begun at 12 evaluations may end at 16.
// The wide list is exempt.
constexpr std::size_t kEvalsPerInput = 14;
constexpr std::size_t kWidePoints = 8;
constexpr std::size_t kTrackedLabels = 4;
// Smallest score that counts as a move; changes are relative, so it holds for large and small
// answers alike.
constexpr double kMoved = 1e-9;

// The style of the list that moved the answer becomes the signed_, positive_only or search_outward
// flag of the sweep.
enum class Style { Plain, Signed, PositiveOnly, WideInteger };

struct Probe {
    Style style = Style::Plain;
    std::optional<double> step;
    std::vector<double> values;
};

// The values run parallel to Probing::series and the labels to Probing::tracked, so one index must
// mean the same entry in both.
struct ProbePoint {
    std::vector<std::optional<double>> values;
    std::vector<std::optional<std::string>> labels;
};

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Builds the lists in order of preference: the caller stops at the first one that moves the answer
// and takes over its step and style.
std::vector<Probe> probe_lists(const SweepInput& in) {
    const double v = in.value;
    std::vector<Probe> lists;
    // A labelled input has only its listed classes as meaningful values, so the other classes form
    // the single list.
    if (in.labels && in.values) {
        Probe classes{Style::Plain, {}, {}};
        for (double x : *in.values)
            if (x != v) classes.values.push_back(x);
        return {std::move(classes)};
    }
    if (!in.integer) {
        if (v != 0) {
            // For v = 10 these are 6 and 14, then 9 and 11, then 9.9 and 10.1.
            for (auto [a, b] : {std::pair{0.6, 1.4}, {0.9, 1.1}, {0.99, 1.01}}) lists.push_back({Style::Plain, {}, {a * v, b * v}});
        } else {
            // Scaling would leave zero where it is, so fixed offsets are used instead.
            lists.push_back({Style::Plain, {}, {-0.5, 0.5}});
            lists.push_back({Style::Plain, {}, {-0.05, 0.05}});
        }
        // Only values on a half step, such as 2.5, qualify. They are tried at 2 and 3, then at 1.5
        // and 3.5, and the step that worked is kept for the sweep.
        if (std::fabs(v) <= 50 && 2 * v == std::trunc(2 * v) && !in.embedded && !in.element) {
            lists.push_back({Style::Plain, 0.5, {v - 0.5, v + 0.5}});
            lists.push_back({Style::Plain, 1.0, {v - 1, v + 1}});
        }
        // Twice the magnitude reaches across zero: v = 4 gives -4 and 12, while zero itself gives
        // -3 and 3.
        const double d = v == 0 ? 3 : 2 * std::fabs(v);
        lists.push_back({Style::Signed, {}, {v - d, v + d}});
        if (v > 0 && !in.embedded && !in.columns) lists.push_back({Style::PositiveOnly, {}, {v / 10, 10 * v, v / 3, 3 * v}});
    } else {
        // At least 1, since 0.4 of a small number would round to no offset at all; v = 20 gives 8,
        // so 12 and 28 are tried first.
        const double s = std::max(std::round(0.4 * std::fabs(v)), 1.0);
        for (double d : {s, 1.0, 2.0, 3.0, 4.0, 6.0}) lists.push_back({Style::Plain, {}, {v - d, v + d}});
        // Nearest values come first, in pairs up to 40 away, for answers that exist only at
        // scattered whole numbers. The caller stops long before the end if enough of them answer.
        if (std::fabs(v) >= 10 && !in.embedded && !in.element) {
            Probe wide{Style::WideInteger, {}, {}};
            for (int k = 1; k <= 40; ++k) {
                wide.values.push_back(v - k);
                wide.values.push_back(v + k);
            }
            lists.push_back(std::move(wide));
        }
    }
    return lists;
}

// What probing compares: the numbers, their base values, and the outputs read as words.
struct Probing {
    // base is filled from series and base_labels from tracked, in the same order; the methods
    // below rely on that pairing.
    EvalBudget& budget;
    const FigureContext& ctx;
    std::vector<SeriesRef> series;
    std::vector<std::optional<double>> base;
    std::vector<std::string> tracked;
    std::vector<std::optional<std::string>> base_labels;

    std::optional<std::string> label_of(const std::vector<ResultOutput>& outs, const std::string& name) const {
        for (const ResultOutput& o : outs)
            if (o.name == name) return shade_text(o);
        return std::nullopt;
    }

    ProbePoint point(const std::vector<ResultOutput>& outs) const {
        ProbePoint p;
        for (const SeriesRef& r : series) p.values.push_back(series_value_of(ctx.outputs, outs, r));
        for (const std::string& t : tracked) p.labels.push_back(label_of(outs, t));
        return p;
    }

    // The largest relative change of series j over the points.
    double change(const std::vector<ProbePoint>& points, std::size_t j) const {
        double best = 0;
        // Without a finite base value there is nothing to compare with, so the series counts as
        // unmoved.
        if (!base[j] || !std::isfinite(*base[j])) return 0;
        const double b = *base[j];
        for (const ProbePoint& p : points)
            if (p.values[j] && std::isfinite(*p.values[j])) {
                const double a = *p.values[j];
                // The result lies between 0 and 1: going from 10 to 30 gives 20 / 40 = 0.5. The
                // tiny addend keeps two zeros from dividing zero by zero.
                best = std::max(best, std::fabs(a - b) / (std::fabs(a) + std::fabs(b) + 1e-300));
            }
        return best;
    }

    // A label that appears or disappears counts as a change as well, because the optionals
    // themselves are compared. No points means no change.
    bool label_changed(const std::vector<ProbePoint>& points, std::size_t t) const {
        return std::any_of(points.begin(), points.end(), [&](const ProbePoint& p) { return p.labels[t] != base_labels[t]; });
    }
};

}  // namespace

std::vector<SweepInput> ranked_sweep_inputs(EvalBudget& budget, const FigureContext& ctx) {
    // Static so that user can refer to an empty list when the context has no inputs.
    static const InputPairs kNone;
    const InputPairs& user = ctx.inputs ? *ctx.inputs : kNone;
    std::vector<SweepInput> inputs = sweep_inputs(ctx.descriptors, user, evaluations_left(budget));
    if (inputs.empty()) return {};

    // Probing would use up a budget this small, so the first input is returned untested with the
    // context's own series.
    if (evaluations_left(budget) <= kShortPlanLeft) {
        SweepInput in = std::move(inputs.front());
        in.series = ctx.series;
        in.shade_output = ctx.label_output;
        const std::uint64_t left = evaluations_left(budget);
        const double v = in.value;
        if (!in.element && in.integer && v >= 16 && !in.embedded && left <= 2) {
            const double b = in.min.value_or(0);
            std::vector<double> values;
            // Fractions of v, rounded, without repeats and not below the minimum: v = 16 gives 8,
            // 4, 12, 2, 6, 1, 14, and the last fraction is dropped because it rounds to 1 again.
            for (double f : {0.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 0.875, 0.03125}) {
                const double r = std::round(f * v);
                if (b <= r && r < v && std::find(values.begin(), values.end(), r) == values.end()) values.push_back(r);
            }
            in.values = std::move(values);
            in.positive_only = true;
        } else if (!in.integer && v != 0 && left <= 5) {
            in.values = std::vector<double>{0.7 * v, 1.3 * v};
        }
        return {std::move(in)};
    }

    Probing pr{budget, ctx, {}, {}, {}, {}};
    // An indexed plotted series is compared by itself; otherwise all numeric outputs are, so an
    // input that moves only a secondary number is still found.
    if (!ctx.series.empty() && ctx.series.front().index) {
        pr.series = ctx.series;
    } else {
        for (const NumericOutput& n : numeric_outputs(ctx.outputs)) pr.series.push_back(SeriesRef::whole(n.output->name));
    }
    for (const SeriesRef& r : pr.series) pr.base.push_back(series_value(ctx.outputs, r));
    // Goes in first because the search for a changed label below takes the first match.
    if (ctx.label_output) pr.tracked.push_back(*ctx.label_output);
    for (const ResultOutput& o : ctx.outputs) {
        if (pr.tracked.size() >= kTrackedLabels) break;
        if (!shade_text(o) || ends_with(o.name, "_exact")) continue;
        if (std::find(pr.tracked.begin(), pr.tracked.end(), o.name) == pr.tracked.end()) pr.tracked.push_back(o.name);
    }
    for (const std::string& t : pr.tracked) pr.base_labels.push_back(pr.label_of(ctx.outputs, t));

    struct Candidate {
        double score;
        bool few_values;  // a whole number that answered at one other value at most, such as a 0/1 label
        SweepInput in;
    };
    std::vector<Candidate> candidates;
    for (SweepInput& in : inputs) {
        // Inputs not reached by now are left out of the result entirely, not added unranked.
        if (evaluations_left(budget) < kKeepForFigures) break;
        const auto [lo, hi] = sweep_range(in);
        std::size_t made = 0;
        for (const Probe& list : probe_lists(in)) {
            const bool wide = list.style == Style::WideInteger;
            if (evaluations_left(budget) < kKeepForFigures || (made >= kEvalsPerInput && !wide)) break;
            std::vector<ProbePoint> points;
            for (double x : list.values) {
                // Skipped values cost no evaluation. Labelled classes bypass the range test, but
                // the user's own value is never tried again.
                if (in.integer && !wide && ((!in.labels && (x < lo || x > hi)) || x == in.value)) continue;
                if (wide) {
                    // Counts answers, not attempts: whole numbers that give no result are passed
                    // over until eight have answered or the budget runs low.
                    if (points.size() >= kWidePoints || evaluations_left(budget) < kKeepForFigures) break;
                    if ((in.min && x < *in.min) || (in.max && x > *in.max)) continue;
                }
                std::optional<EngineResult> r = evaluate_within_budget(budget, with_swept_value(user, in, x));
                ++made;
                if (r) points.push_back(pr.point(result_outputs(*budget.model, budget.key, *r)));
            }
            double score = 0;
            for (std::size_t j = 0; j < pr.series.size(); ++j) score = std::max(score, pr.change(points, j));
            std::optional<std::size_t> changed_label;
            for (std::size_t t = 0; t < pr.tracked.size() && !changed_label; ++t)
                if (pr.label_changed(points, t)) changed_label = t;
            // A numeric change is at most 1, so a flipped label lifts the score to 1 or more. If
            // nothing moved, the next list is tried.
            if (changed_label) score += 1.0;
            if (!(score > kMoved)) continue;

            in.step = list.step;
            in.signed_ = list.style == Style::Signed;
            in.positive_only = list.style == Style::PositiveOnly;
            in.search_outward = wide;
            if (!ctx.series.empty() && ctx.series.front().index) {
                in.series = ctx.series;
            } else {
                // Keeps the plotted series if it moved; otherwise takes the series that moved
                // most, the later one on a tie. When only a label changed, the series list is left
                // empty.
                std::optional<std::size_t> best;
                double best_change = kMoved;
                bool first_moved = false;
                for (std::size_t j = 0; j < pr.series.size(); ++j) {
                    const double c = pr.change(points, j);
                    if (!ctx.series.empty() && display_label(pr.series[j]) == display_label(ctx.series.front()) && c > kMoved)
                        first_moved = true;
                    if (c > kMoved && c >= best_change) {
                        best = j;
                        best_change = c;
                    }
                }
                if (first_moved)
                    in.series = ctx.series;
                else if (best)
                    in.series = {pr.series[*best]};
                else
                    in.series.clear();
            }
            in.shade_output = changed_label ? std::optional(pr.tracked[*changed_label]) : ctx.label_output;
            // An input limited to 0 and 1 has one other value to try, so it yields a single point
            // and is marked here.
            const bool few_values = in.integer && !wide && points.size() < 2;
            // The input is moved away here, so the break after it is essential: another list would
            // read an emptied object.
            candidates.push_back({score, few_values, std::move(in)});
            break;
        }
    }
    // A flipped label moves the answer most but draws two points: curves of a quantity go first.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // A flag with score 1.3 therefore ranks behind a curve with score 0.2. Equal scores keep
        // the order of sweep_inputs, thanks to the stable sort.
        return a.few_values != b.few_values ? b.few_values : a.score > b.score;
    });
    std::vector<SweepInput> out;
    for (auto& c : candidates) out.push_back(std::move(c.in));
    return out;
}

}  // namespace qn::figures
