// The answer plotted against one input while that input runs around the entered value,
// every other input as entered.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "qn/base/join.h"
#include "qn/figures/charts.h"
#include "qn/figures/kinds.h"
#include "qn/figures/sweep.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

constexpr std::size_t kSearchAnswered = 16;
constexpr std::size_t kSearchMinAttempts = 24;
constexpr std::int64_t kSearchReach = 400;
constexpr std::uint64_t kZoomLeft = 8;
constexpr std::size_t kMaxZoom = 25;
constexpr std::size_t kShadeMax = 4;
constexpr std::size_t kYLabelShort = 35;
// Fewer answers than these show a few dots, not how the answer moves.
constexpr std::size_t kMinContinuousAnswers = 8;
constexpr std::size_t kMinDiscreteAnswers = 3;
constexpr std::size_t kMinDiscreteComplete = 2;  // enough when they are every value the range admits
constexpr std::size_t kMaxBarValues = 3;
// A jump is located to within half a pixel of the frame's 408 (a rise drawn there is vertical).
constexpr double kJumpWidth = 1.0 / 816;
// A rise nearer than this (a share of the frame's width) to either side would run along it.
constexpr double kEdgeWidth = 1.5 / 408;
// Two answers this close (relative) are the same value: a flat run, not a slope.
constexpr double kSameValue = 1e-9;

// The number with the fewest significant digits strictly between a and b (a < b), as the engine
// reads it from its decimal text; a itself when there is none.
double shortest_decimal_between(double a, double b) {
    const double top = std::max(std::fabs(a), std::fabs(b));
    if (!(b > a) || !std::isfinite(top)) return a;
    for (int e = static_cast<int>(std::floor(std::log10(top > 0 ? top : 1))) + 1; e >= -300; --e) {
        // 10^e as a whole number or its reciprocal, so that 31 / 10 reads as 3.1 exactly.
        const double scale = std::pow(10.0, std::abs(e));
        const double k = e >= 0 ? std::floor(a / scale) + 1 : std::floor(a * scale) + 1;
        const double x = e >= 0 ? k * scale : k / scale;
        if (x > a && x < b) return x;
        if (!std::isfinite(scale)) break;
    }
    return a;
}

struct SweepPoint {
    std::vector<std::optional<double>> values;
    double x;
    std::optional<std::string> shade;
    std::optional<std::size_t> shade_class = {};  // the shaded class's place among the result's classes
    std::size_t entries = 0;  // how many entries the list has whose first ones are drawn

    bool answered() const {
        return shade || std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
    }
};

struct Sweep {
    EvalBudget& budget;
    const FigureContext& ctx;
    const SweepInput& in;
    std::vector<SweepPoint> points;
    std::vector<double> slow;
    bool cut = false;  // some value was refused by the budget or took too long
    // Where the answer jumps: between two neighbouring points of these x, drawn as a vertical
    // rise at `at`; or, with the budget spent before the jump was found, a gap left open.
    struct Jump {
        double left, right, at;
        bool found;
    };
    std::vector<Jump> jumps = {};
    // Where a probe between two neighbours found values between theirs (series by series): the
    // answer moves on between them, and a straight line joins them.
    struct Between {
        double left, right;
        std::vector<std::optional<double>> values;
    };
    std::vector<Between> between = {};


    SweepPoint read(const std::vector<ResultOutput>& outs, double x) const {
        SweepPoint p{{}, x, shade_label(outs, in.shade_output)};
        if (in.shade_output)
            for (const ResultOutput& o : outs)
                if (o.name == *in.shade_output && o.labels) {
                    p.shade_class = class_place(ctx, o.value);
                    break;
                }
        for (const SeriesRef& r : in.series) p.values.push_back(series_value_of(ctx.outputs, outs, r));
        if (const ResultOutput* list = drawn_list(outs)) p.entries = list->value.size();
        return p;
    }

    // The list output whose entries are the series, when they all are entries of one.
    const ResultOutput* drawn_list(const std::vector<ResultOutput>& outs) const {
        if (in.series.empty() || !std::all_of(in.series.begin(), in.series.end(), [&](const SeriesRef& r) {
                return r.index && r.name == in.series.front().name;
            }))
            return nullptr;
        for (const ResultOutput& o : outs)
            if (o.name == in.series.front().name && o.value.is_array()) return &o;
        return nullptr;
    }

    void evaluate(double x) {
        std::optional<EngineResult> r = evaluate_within_budget(budget, with_swept_value(*ctx.inputs, in, x));
        if (r) {
            points.push_back(read(result_outputs(*budget.model, budget.key, *r), x));
        } else if (budget.out_of_steps) {
            slow.push_back(x);
            cut = true;
        } else {
            points.push_back({std::vector<std::optional<double>>(in.series.size()), x, std::nullopt});
        }
    }

    std::size_t answered() const {
        return static_cast<std::size_t>(std::count_if(points.begin(), points.end(), [](const SweepPoint& p) { return p.answered(); }));
    }

    void sort() { std::stable_sort(points.begin(), points.end(), [](const SweepPoint& a, const SweepPoint& b) { return a.x < b.x; }); }

    void pass(const std::vector<double>& samples) {
        const double tol = std::max(std::fabs(in.value), 1e-300) * 1e-12;
        for (std::size_t i : bisection_order(samples.size())) {
            const double x = samples[i];
            if (std::any_of(points.begin(), points.end(), [&](const SweepPoint& p) { return p.x == x; }) ||
                std::find(slow.begin(), slow.end(), x) != slow.end())
                continue;
            if (std::fabs(x - in.value) <= tol)
                points.push_back(read(ctx.outputs, in.value));
            else if (budget_accepts(budget))
                evaluate(x);
            else
                cut = true;
        }
        sort();
    }

    void search(std::size_t count) {
        points.push_back(read(ctx.outputs, in.value));
        std::size_t attempts = 0;
        const std::size_t limit = std::max(count, kSearchMinAttempts) * 4;
        for (std::int64_t k = 1; k <= kSearchReach; ++k)
            for (double x : {in.value - static_cast<double>(k), in.value + static_cast<double>(k)}) {
                if (attempts == limit || answered() >= kSearchAnswered || !budget_accepts(budget)) {
                    cut = true;
                    sort();
                    return;
                }
                if ((in.min && x < *in.min) || (in.max && x > *in.max)) continue;
                evaluate(x);
                ++attempts;
            }
        sort();
    }

    const SweepPoint* at(double x) const {
        auto it = std::find_if(points.begin(), points.end(), [&](const SweepPoint& p) { return p.x == x; });
        return it == points.end() ? nullptr : &*it;
    }

    // Each present value of a equals b's (every series present in both).
    static bool same_values(const SweepPoint& a, const SweepPoint& b) {
        for (std::size_t j = 0; j < a.values.size(); ++j) {
            const std::optional<double>& u = a.values[j];
            const std::optional<double>& w = b.values[j];
            if (u.has_value() != w.has_value()) return false;
            if (u && std::fabs(*u - *w) > kSameValue * std::max(std::fabs(*u), std::fabs(*w))) return false;
        }
        return true;
    }

    // Every value of m is that of a or that of b, series by series (some of each when `mixed`).
    static bool takes_end_values(const SweepPoint& m, const SweepPoint& a, const SweepPoint& b) {
        for (std::size_t j = 0; j < m.values.size(); ++j) {
            if (!m.values[j] || !a.values[j] || !b.values[j]) return false;
            const double y = *m.values[j];
            auto same = [&](double e) { return std::fabs(y - e) <= kSameValue * std::max(std::fabs(y), std::fabs(e)); };
            if (!same(*a.values[j]) && !same(*b.values[j])) return false;
        }
        return true;
    }

    // Between two neighbouring answers that differ, the sweep samples inside the gap: where every
    // inner sample takes one of the two end values the answer jumps there, and bisection finds
    // where, within `limit` evaluations; an inner sample between them leaves a curve, joined.
    // Gaps beside a flat run (where steps are likely) are looked at first.
    void refine(double lo, double hi, bool log, std::size_t limit) {
        auto mid = [&](double a, double b) { return log ? std::sqrt(a * b) : (a + b) / 2; };
        auto neighbour = [&](const SweepPoint& p, int side) -> const SweepPoint* {
            const auto i = static_cast<std::ptrdiff_t>(&p - points.data()) + side;
            return i >= 0 && i < static_cast<std::ptrdiff_t>(points.size()) && points[static_cast<std::size_t>(i)].answered()
                       ? &points[static_cast<std::size_t>(i)]
                       : nullptr;
        };
        auto flat_before = [&](const SweepPoint& p) {
            const SweepPoint* q = neighbour(p, -1);
            return q && same_values(*q, p);
        };
        auto flat_after = [&](const SweepPoint& p) {
            const SweepPoint* q = neighbour(p, 1);
            return q && same_values(*q, p);
        };
        auto narrow = [&](double a, double b, double width = kJumpWidth) {
            return log ? std::log(b / a) <= std::log(hi / lo) * width : b - a <= (hi - lo) * width;
        };
        std::vector<std::pair<double, double>> gaps, later;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const SweepPoint& a = points[i];
            const SweepPoint& b = points[i + 1];
            if (!a.answered() || !b.answered() || same_values(a, b)) continue;
            if (std::all_of(a.values.begin(), a.values.end(), [](const auto& v) { return !v; })) continue;
            const bool flat_beside = (i > 0 && points[i - 1].answered() && same_values(points[i - 1], a)) ||
                                     (i + 2 < points.size() && points[i + 2].answered() && same_values(b, points[i + 2]));
            (flat_beside ? gaps : later).push_back({a.x, b.x});
        }
        // The other gaps only while the budget keeps as much again for the figures after this one.
        const std::size_t first_later = gaps.size();
        gaps.insert(gaps.end(), later.begin(), later.end());
        std::size_t made = 0;
        for (std::size_t g = 0; g < gaps.size(); ++g) {
            if (g >= first_later && g < first_later + later.size() && evaluations_left(budget) < 2 * limit) continue;
            auto [a, b] = gaps[g];
            bool jump = false;  // some inner sample took an end value
            while (true) {
                if (narrow(a, b)) {
                    if (jump) locate(a, b, lo, hi, mid, narrow);
                    break;
                }
                if (made >= limit || !budget_accepts(budget)) {
                    if (jump) jumps.push_back({a, b, mid(a, b), false});
                    cut = cut || !budget_accepts(budget);
                    break;
                }
                const double x = mid(a, b);
                if (x <= a || x >= b) break;
                ++made;
                evaluate(x);
                sort();
                const SweepPoint* pa = at(a);
                const SweepPoint* pb = at(b);
                const SweepPoint* pm = at(x);
                if (!pa || !pb || !pm || !pm->answered()) break;
                if (!takes_end_values(*pm, *pa, *pb)) {
                    // A value between the ends: a curve, joined; but between two flat runs the
                    // answer may have stepped twice (a tie between two jumps): both halves are looked at.
                    if (flat_before(*pa) && flat_after(*pb)) {
                        gaps.push_back({a, x});
                        gaps.push_back({x, b});
                    } else {
                        // A curve (or a kink) is joined as its samples have it: the probe is not drawn.
                        between.push_back({a, b, pm->values});
                        std::erase_if(points, [&](const SweepPoint& p) { return p.x == x; });
                    }
                    break;
                }
                jump = true;
                const bool left = same_values(*pm, *pa), right = same_values(*pm, *pb);
                if (left) a = x;
                else if (right) b = x;
                else {
                    // Some series jump on each side of x: both halves are looked at.
                    gaps.push_back({x, b});
                    b = x;
                }
            }
        }
    }

    // A jump located between a and b. The shortest decimal between them is where a tie or a
    // border lies when the inputs are round (k-NN with x = 3.1 ties at 3.5): it is evaluated too,
    // and a refusal there leaves the line open, the point counted among those with no answer.
    template <class Mid, class Narrow>
    void locate(double a, double b, double lo, double hi, const Mid& mid, const Narrow& narrow) {
        if (budget_accepts(budget)) {
            const double x = shortest_decimal_between(a, b);
            if (x > a && x < b) {
                evaluate(x);
                sort();
                const SweepPoint* pa = at(a);
                const SweepPoint* pb = at(b);
                const SweepPoint* px = at(x);
                if (px && !px->answered()) return;
                if (px && pa && pb) {
                    if (same_values(*px, *pa)) a = x;
                    else if (same_values(*px, *pb)) b = x;
                    else {
                        // A third value between the two: neither rise is located.
                        jumps.push_back({a, x, mid(a, x), false});
                        jumps.push_back({x, b, mid(x, b), false});
                        return;
                    }
                }
            }
        }
        // A rise within a pixel or so of the frame's side would run along it, unseen: the line
        // stops short of the end point instead.
        const double m = mid(a, b);
        jumps.push_back({a, b, m, !narrow(lo, m, kEdgeWidth) && !narrow(m, hi, kEdgeWidth)});
    }

    void zoom() {
        const std::size_t n = points.size();
        std::vector<std::size_t> idx;
        for (std::size_t i = 0; i < n; ++i)
            if (points[i].answered()) idx.push_back(i);
        if (idx.empty() || 2 * idx.size() >= n || evaluations_left(budget) < kZoomLeft) return;
        const std::size_t i0 = idx.front() == 0 ? 0 : idx.front() - 1;
        const std::size_t i1 = std::min(idx.back() + 1, n - 1);
        const double a = points[i0].x, b = points[i1].x;
        const std::uint64_t left = evaluations_left(budget);
        const std::size_t m = std::min<std::uint64_t>(std::max(std::min<std::uint64_t>(left, 8), left / 2), kMaxZoom);
        std::vector<double> samples;
        for (std::size_t i = 1; i < m; ++i) samples.push_back(a + static_cast<double>(i) * (b - a) / static_cast<double>(m));
        pass(samples);
    }
};

// The result writes the output as a whole number (a count, a size) or declares it a class: it
// takes no values between two answers.
bool whole_valued(const std::vector<ResultOutput>& outputs, const SeriesRef& ref) {
    for (const ResultOutput& o : outputs) {
        if (o.name != ref.name) continue;
        if (o.labels) return true;
        if (!ref.index) return o.value.as_int64().has_value();
        return o.value.is_array() && *ref.index < o.value.size() && o.value.items()[*ref.index].as_int64().has_value();
    }
    return false;
}

// Some plotted series is an output that names classes.
bool plots_classes(const std::vector<ResultOutput>& outputs, const SweepInput& in) {
    return std::any_of(in.series.begin(), in.series.end(), [&](const SeriesRef& r) {
        return std::any_of(outputs.begin(), outputs.end(), [&](const ResultOutput& o) { return o.name == r.name && o.labels; });
    });
}

// The output counts the members of "that class", the class the bands show.
bool counts_shaded_class(const std::vector<ResultOutput>& outputs, const SeriesRef& ref) {
    return std::any_of(outputs.begin(), outputs.end(), [&](const ResultOutput& o) {
        return o.name == ref.name && o.meaning.find("of that class") != std::string::npos;
    });
}

// Every whole number (or grid value) of the sweep's range is among the samples.
bool every_value_sampled(const SweepInput& in, const std::vector<double>& samples) {
    const auto [lo, hi] = sweep_range(in);
    const double step = in.integer ? 1 : *in.step, origin = in.integer ? 0 : in.value;
    const double tol = step * 1e-9;
    for (double m = std::ceil((lo - origin) / step - 1e-9); origin + m * step <= hi + tol; ++m)
        if (std::none_of(samples.begin(), samples.end(), [&](double x) { return std::fabs(x - (origin + m * step)) <= tol; }))
            return false;
    return true;
}

// What one entry of the list is, singular and plural, when its meaning says: "fold" and "folds"
// for the sizes "of each test fold".
std::optional<std::pair<std::string, std::string>> entry_noun(const std::vector<ResultOutput>& outputs, const std::string& list) {
    for (const ResultOutput& o : outputs) {
        if (o.name != list) continue;
        const std::size_t each = o.meaning.find("of each ");
        if (each == std::string::npos) return std::nullopt;
        std::string words = o.meaning.substr(each + 8);
        words = words.substr(0, words.find_first_of(",;("));
        while (!words.empty() && words.back() == ' ') words.pop_back();
        std::string noun = words.substr(words.find_last_of(' ') + 1);
        if (noun.empty() || !std::all_of(noun.begin(), noun.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return std::nullopt;
        const bool es = noun.ends_with('s') || noun.ends_with('x') || noun.ends_with("ch") || noun.ends_with("sh");
        // A "y" after a consonant takes "ies": categories.
        if (noun.size() >= 2 && noun.back() == 'y' && std::string_view("aeiou").find(noun[noun.size() - 2]) == std::string_view::npos)
            return std::pair{noun, noun.substr(0, noun.size() - 1) + "ies"};
        return std::pair{noun, noun + (es ? "es" : "s")};
    }
    return std::nullopt;
}

// Lines or bars of some of the result's classes (or categories) name them: "Classes 0, 1, 2 and 4
// of the 5 are drawn."; or, where other x hold more, "Categories A, B and C are drawn; at n = 0
// there are 4."; nothing when every one is drawn everywhere.
template <class XText>
std::string classes_drawn(const std::vector<ResultOutput>& outputs, const SweepInput& in, const SweepPoint* most,
                          const XText& x_text) {
    const std::vector<SeriesRef>& series = in.series;
    std::size_t total = 0;
    for (const ResultOutput& o : outputs)
        if (o.name == series.front().name && o.value.is_array()) total = o.value.size();
    const bool elsewhere = series.size() >= total && most && most->entries > series.size();
    if (series.size() >= total && !elsewhere) return {};
    std::vector<std::string> names;
    for (const SeriesRef& r : series) {
        const std::optional<std::string> name = entry_name(outputs, r);
        if (!name) return {};
        names.push_back(*name);
    }
    const std::string noun = *entry_noun_of(outputs, series.front());
    const std::string nouns = noun == "class" ? "classes" : noun.substr(0, noun.size() - 1) + "ies";
    const std::string last = names.back();
    names.pop_back();
    const std::string head = " " + capitalize_first(names.empty() ? noun : nouns) + " " +
                             (names.empty() ? "" : join_texts(names, ", ") + " and ") + last;
    const std::string verb = names.empty() ? " is" : " are";
    if (elsewhere)
        return head + verb + " drawn; at " + swept_name(in) + " = " + x_text(most->x) + " there are " + std::to_string(most->entries) + ".";
    return head + " of the " + std::to_string(total) + verb + " drawn.";
}

// The sentence a sweep of a list's first entries owes where the list holds more than are drawn
// at some x: "Folds 1 to 3 are drawn; at k = 7 there are 7.", or "Folds 1 to 4 of 5 are drawn."
// when every x holds as many; else nothing.
template <class XText>
std::string partial_draw(const std::vector<ResultOutput>& outputs, const SweepInput& in,
                         const std::vector<const SweepPoint*>& answered, const XText& x_text) {
    if (in.series.empty()) return {};
    const std::string& list = in.series.front().name;
    const SweepPoint* most = nullptr;
    for (const SweepPoint* p : answered)
        if (!most || p->entries > most->entries) most = p;
    if (class_entry_label(outputs, in.series.front())) return classes_drawn(outputs, in, most, x_text);
    std::size_t drawn = 0;
    for (const SeriesRef& r : in.series) {
        if (!r.index || r.name != list) return {};
        drawn = std::max(drawn, *r.index + 1);
    }
    if (!most || most->entries <= drawn) return {};
    // Every x holding as many says how many there are: "Folds 1 to 4 of 5 are drawn.", "Entries 1 to
    // 4 of the 5 posteriors are drawn."; else where the most are.
    const bool same = std::all_of(answered.begin(), answered.end(), [&](const SweepPoint* p) { return p->entries == most->entries; });
    const std::string count = std::to_string(most->entries);
    const std::string upto = drawn == 1 ? " 1" : " 1 to " + std::to_string(drawn);
    const std::string verb = drawn == 1 ? " is" : " are";
    // Lines named by class ("posterior of class 7") or by place ("entry 2 of w") keep that name.
    const std::optional<std::pair<std::string, std::string>> noun =
        class_entry_label(outputs, in.series.front()) ? std::nullopt : entry_noun(outputs, list);
    const std::string head = noun ? capitalize_first(drawn == 1 ? noun->first : noun->second) + upto
                                  : (drawn == 1 ? "Entry" : "Entries") + upto + " of " + (same ? "the " + count + " " : "") + list;
    if (same) return " " + head + (noun ? " of " + count : "") + verb + " drawn.";
    const std::string lead = head + verb;
    return " " + lead + " drawn; at " + swept_name(in) + " = " + x_text(most->x) + " there are " + std::to_string(most->entries) + ".";
}

// The answered values of a short discrete sweep as bars, one per value.
// A labels entry takes one bar per class present, each named as the result writes it.
std::string value_bars(const LineChart& chart, const SweepInput& in, const std::vector<const SweepPoint*>& answered,
                       const std::vector<ResultOutput>& outputs, std::string& unwritten, bool& highlighted) {
    std::vector<double> xs;
    if (in.labels && in.values) xs = *in.values;
    else
        for (const SweepPoint* p : answered) xs.push_back(p->x);
    std::vector<std::string> categories;
    std::vector<std::size_t> highlights;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        categories.push_back(in.labels ? list_sig4(xs[k]) : sig4(xs[k]));
        if (xs[k] == in.value) highlights.push_back(k);
    }
    auto at = [&](double x) {
        auto it = std::find_if(answered.begin(), answered.end(), [&](const SweepPoint* p) { return p->x == x; });
        return it == answered.end() ? nullptr : *it;
    };
    std::vector<BarSeries> series;
    for (std::size_t j = 0; j < in.series.size(); ++j) {
        BarSeries s{named_label(outputs, in.series[j]), {}};
        if (class_entry_label(outputs, in.series[j])) s.colour = in.series[j].index;
        s.name_at = entry_name_at(outputs, in.series[j]);
        for (double x : xs) {
            const SweepPoint* p = at(x);
            s.values.push_back(p ? p->values[j] : std::nullopt);
        }
        if (std::any_of(s.values.begin(), s.values.end(), [](const auto& v) { return v.has_value(); })) series.push_back(std::move(s));
    }
    BarPlaces places;
    std::string body = bar_chart(categories, series, highlights, chart.x_label, chart.y_label, chart.marker_line, &places);
    // Too many bars for value texts: the caption gives every value.
    if (categories.size() * series.size() > kMaxBarValueTexts)
        for (std::size_t k = 0; k < categories.size(); ++k)
            for (std::size_t j = 0; j < series.size(); ++j)
                if (series[j].values[k]) places.emplace_back(j, k);
    unwritten = unwritten_values(categories, series, places);
    // Only one series of bars sets the entered value apart.
    highlighted = series.size() == 1 && !highlights.empty();
    return body;
}

}  // namespace

OptDraft sweep_figure(EvalBudget& budget, const FigureContext& ctx, const SweepInput& in, std::size_t count) {
    if ((in.series.empty() && !in.shade_output) || !ctx.inputs) return std::nullopt;
    Sweep sw{budget, ctx, in, {}, {}};
    const double v = in.value;
    // Whole numbers and grid steps take a few values; anything else is a curve.
    const bool discrete = in.integer || in.step.has_value();
    bool complete = false;
    if (in.search_outward) {
        sw.search(count);
        complete = !sw.cut;
    } else {
        const std::vector<double> samples = sweep_samples(in, std::max<std::size_t>(count, 3));
        // Too few samples for a curve, and no zoom could add them: spare the budget.
        if (!discrete && samples.size() < kMinContinuousAnswers) return std::nullopt;
        sw.pass(samples);
        if (!discrete && !in.values) {
            sw.zoom();
            // Classes and label entries are drawn as dots: no line to mend.
            if (!in.labels && !plots_classes(ctx.outputs, in)) {
                double lo = v, hi = v;
                for (const SweepPoint& p : sw.points)
                    if (p.answered()) {
                        lo = std::min(lo, p.x);
                        hi = std::max(hi, p.x);
                    }
                if (hi > lo) sw.refine(lo, hi, in.positive_only && lo > 0, std::max<std::size_t>(count, 3));
            }
        }
        complete = discrete && !sw.cut && (in.labels || every_value_sampled(in, samples));
    }

    std::vector<const SweepPoint*> answered;
    for (const SweepPoint& p : sw.points)
        if (p.answered()) answered.push_back(&p);
    const std::size_t n = answered.size();
    if (discrete ? n < kMinDiscreteAnswers && !(complete && n >= kMinDiscreteComplete)
                 : n < kMinContinuousAnswers || 4 * n < sw.points.size() + sw.slow.size())
        return std::nullopt;

    std::vector<std::string> labels;
    for (const SweepPoint* p : answered)
        if (p->shade && std::find(labels.begin(), labels.end(), *p->shade) == labels.end()) labels.push_back(*p->shade);
    const bool shading = labels.size() >= 2 && labels.size() <= kShadeMax;
    double ymin = INFINITY, ymax = -INFINITY;
    bool any = false;
    for (const SweepPoint* p : answered)
        for (const auto& y : p->values)
            if (y) {
                any = true;
                ymin = std::min(ymin, *y);
                ymax = std::max(ymax, *y);
            }
    const bool flat = !any || std::max(std::fabs(ymax), std::fabs(ymin)) * 1e-12 >= ymax - ymin;
    if (flat && !shading) return std::nullopt;

    double xmin = INFINITY, xmax = -INFINITY;
    for (const SweepPoint* p : answered) {
        xmin = std::min(xmin, p->x);
        xmax = std::max(xmax, p->x);
    }
    const double lo = std::min(xmin, v), hi = std::max(xmax, v);
    std::vector<const SweepPoint*> kept;
    for (const SweepPoint& p : sw.points)
        if (p.x >= lo && p.x <= hi) kept.push_back(&p);

    LineChart chart;
    if (!flat)
        for (std::size_t j = 0; j < in.series.size(); ++j) {
            LineSeries s{named_label(ctx.outputs, in.series[j]), {}};
            if (class_entry_label(ctx.outputs, in.series[j])) s.colour = in.series[j].index;
            s.name_at = entry_name_at(ctx.outputs, in.series[j]);
            s.band_coloured = shading && counts_shaded_class(ctx.outputs, in.series[j]);
            // Whole numbers over a continuous input: between two answers that differ the line
            // claims nothing the sweep did not see.
            const bool whole = !discrete && whole_valued(ctx.outputs, in.series[j]);
            std::size_t present = 0;
            std::optional<double> last_x;
            for (const SweepPoint* p : kept) {
                // A line between two whole numbers would pass over those between them, unshown.
                if (in.integer && last_x && p->x - *last_x > 1 + 1e-9) s.points.push_back(std::nullopt);
                // Where the answer jumps, a flat run meets a vertical rise; where the jump was not
                // found in time, the line stops.
                if (last_x && !s.points.empty() && s.points.back() && p->values[j]) {
                    const double ya = s.points.back()->y, yb = *p->values[j];
                    bool seen = false;
                    for (const Sweep::Jump& jump : sw.jumps)
                        if (jump.left == *last_x && jump.right == p->x) {
                            seen = true;
                            if (jump.found) {
                                s.points.push_back(Point{jump.at, ya});
                                s.points.push_back(Point{jump.at, yb});
                            } else {
                                s.points.push_back(std::nullopt);
                            }
                        }
                    // A whole-valued answer is joined only where a probe found it between the two.
                    if (whole && !seen && ya != yb &&
                        std::none_of(sw.between.begin(), sw.between.end(), [&](const Sweep::Between& b) {
                            return b.left == *last_x && b.right == p->x && b.values[j] &&
                                   *b.values[j] > std::min(ya, yb) && *b.values[j] < std::max(ya, yb);
                        }))
                        s.points.push_back(std::nullopt);
                }
                last_x = p->x;
                if (p->values[j]) {
                    s.points.push_back(Point{p->x, *p->values[j]});
                    ++present;
                } else {
                    s.points.push_back(std::nullopt);
                }
            }
            if (present >= 2) chart.series.push_back(std::move(s));
        }
    if (shading)
        for (const SweepPoint* p : kept) chart.bands.push_back({p->x, p->shade, p->shade_class});

    const std::vector<ResultOutput>& base = ctx.outputs;
    if (!chart.series.empty()) {
        const SeriesRef& first = in.series.front();
        if (in.series.size() == 1 || chart.series.size() == 1) {
            const std::string label = series_label(base, first);
            if (char_count(label) < kYLabelShort) {
                chart.y_label = label;
            } else {
                const std::string unit = output_unit(base, first.name);
                chart.y_label = display_label(first) + (has_unit(unit) ? " (" + unit + ")" : "");
            }
        } else {
            const std::string unit = output_unit(base, first.name);
            const bool found = std::any_of(base.begin(), base.end(), [&](const ResultOutput& o) { return o.name == first.name; });
            chart.y_label = !first.index && found && has_unit(unit) ? "Value (" + unit + ")" : "Value";
        }
    }
    // A class is written as the result writes it, without digit groups.
    auto x_text = [&](double x) { return in.labels ? list_sig4(x) : sig4(x); };
    const std::optional<double> user_y = in.series.empty() ? std::nullopt : series_value(base, in.series.front());
    const bool marked = !flat && user_y.has_value();
    const double uy = user_y.value_or(0);
    if (marked) chart.marker = Point{v, uy};
    if (marked) {
        // Names, entries and values only: nothing in it may be cut (a long one takes two lines).
        chart.marker_label = named_label(base, in.series.front()) + " = " + sig4(uy) + " at " + swept_name(in) + " = " + x_text(v);
    } else {
        chart.marker_label = "your " + swept_name(in) + " = " + x_text(v);
    }
    chart.x_label = sweep_axis_label(in);
    chart.x_low = lo;
    chart.x_high = hi;
    chart.marker_line = ctx.marker_line;
    chart.discrete = discrete;
    chart.whole_x = in.integer;
    chart.log_x_allowed = in.positive_only;
    const bool classes_plotted = plots_classes(base, in);
    // Classes have nothing between them: dots, never a line through values that do not exist.
    chart.joined = !in.labels && !classes_plotted;
    // Two or three values are compared, not followed: one bar each, the entered one highlighted;
    // so are the classes of a labels entry, whose values are names, not points of a scale.
    const bool bars = discrete && !chart.series.empty() &&
                      (answered.size() <= kMaxBarValues || (in.labels && in.values && !classes_plotted));
    // Bars draw every series with an answer, a line only those with two: the title and the y
    // axis name what is drawn.
    std::size_t drawn = chart.series.size();
    if (bars)
        drawn = static_cast<std::size_t>(std::count_if(in.series.begin(), in.series.end(), [&](const SeriesRef& r) {
            const std::size_t j = static_cast<std::size_t>(&r - in.series.data());
            return std::any_of(answered.begin(), answered.end(), [&](const SweepPoint* p) { return p->values[j].has_value(); });
        }));
    if (drawn >= 2 && chart.series.size() < 2) {
        const std::string unit = output_unit(base, in.series.front().name);
        chart.y_label = !in.series.front().index && has_unit(unit) ? "Value (" + unit + ")" : "Value";
    }
    if (in.labels && in.values && !bars) {
        // The classes as categories along x, one tick each, in ascending order.
        const std::vector<double>& classes = *in.values;
        auto index = [&](double x) {
            return static_cast<double>(std::find(classes.begin(), classes.end(), x) - classes.begin());
        };
        for (LineSeries& s : chart.series)
            for (OptPoint& p : s.points)
                if (p) p->x = index(p->x);
        for (BandMark& b : chart.bands) b.x = index(b.x);
        if (chart.marker) chart.marker->x = index(chart.marker->x);
        for (double c : classes) chart.x_names.push_back(list_sig4(c));
        chart.x_low = 0;
        chart.x_high = static_cast<double>(classes.size()) - 1;
        chart.whole_x = false;
    }

    std::string title_text;
    const std::vector<std::string> symbols = title_symbols(ctx);
    // Lines of several entries of one list (by class or by place) draw the list: the title names
    // it whole, not its first entry.
    const bool whole_list = drawn >= 2 && std::all_of(in.series.begin(), in.series.end(), [&](const SeriesRef& r) {
        return r.name == in.series.front().name && r.index.has_value();
    });
    if (!in.series.empty() && !flat) {
        title_text = title_start(base, whole_list ? SeriesRef::whole(in.series.front().name) : in.series.front(), symbols);
    } else if (in.shade_output) {
        title_text = title_start(base, SeriesRef::whole(*in.shade_output), symbols);
    }
    const std::string unit_suffix = has_unit(in.unit) ? " " + in.unit : "";

    FigureDraft d;
    d.title = truncate_keeping_entry(title_text, 60) + " as " +
              lower_first(truncate_keeping_entry(in.label, 50)) + " varies";
    std::string unwritten;
    bool highlighted = false;
    d.body = bars ? value_bars(chart, in, answered, ctx.outputs, unwritten, highlighted) : line_chart(chart);
    // The caption names the output as the title does, whole: a formula's symbol, not a cut formula.
    d.caption = title_text + " as " + swept_name(in) + " runs from " + x_text(xmin) + " to " + x_text(xmax) +
                unit_suffix + ", every other input as you entered it (" + std::to_string(answered.size()) + " solutions).";
    // Bars of a label entry keep a slot for every class, the refused ones past the answers too.
    std::vector<const SweepPoint*> slots = kept;
    if (bars && in.labels && in.values) {
        slots.clear();
        for (const SweepPoint& p : sw.points)
            if (std::find(in.values->begin(), in.values->end(), p.x) != in.values->end()) slots.push_back(&p);
    }
    const std::size_t no_answer =
        static_cast<std::size_t>(std::count_if(slots.begin(), slots.end(), [](const SweepPoint* p) { return !p->answered(); }));
    if (no_answer > 0)
        d.caption += " Values in this range where the inputs admit no answer (" + std::to_string(no_answer) + " of " +
                     std::to_string(slots.size()) + ") are left out.";
    const std::size_t slow =
        static_cast<std::size_t>(std::count_if(sw.slow.begin(), sw.slow.end(), [&](double x) { return x >= lo && x <= hi; }));
    if (slow > 0)
        d.caption += " " + std::to_string(slow) + " value" + (slow == 1 ? "" : "s") +
                     " that would take too long to compute here " + (slow == 1 ? "is" : "are") + " left out.";
    if (const std::size_t zeros = bars ? 0 : zeros_left_out(chart); zeros > 0)
        d.caption += " " + std::to_string(zeros) + (zeros == 1 ? " value of 0, which a logarithmic axis cannot show, is left out."
                                                              : " values of 0, which a logarithmic axis cannot show, are left out.");
    d.caption += partial_draw(ctx.outputs, in, answered, x_text);
    if (marked)
        d.caption += std::string(highlighted ? " Highlighted: your " : bars ? " Your " : " Marked: your ") + swept_name(in) + " = " + x_text(v) + unit_suffix + " gives " +
                     named_label(base, in.series.front()) + " = " + sig4(uy) + ".";
    d.caption += unwritten;
    if (shading && !bars)
        d.caption += " Shaded by " + lower_first(output_label(base, *in.shade_output)) + ": " + join_texts(labels, ", ") + ".";
    return d;
}

}  // namespace qn::figures
