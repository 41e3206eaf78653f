// Complex answers such as roots, placed in the complex plane and traced while the first sweep
// input runs over its range; an answer about a radius brings the unit circle along.
#include <algorithm>
#include <cmath>

#include "qn/base/join.h"
#include "qn/figures/axes.h"
#include "qn/figures/kinds.h"
#include "qn/figures/svg.h"
#include "qn/figures/sweep.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

constexpr std::size_t kMaxRoots = 4;
constexpr std::uint64_t kMinSamples = 2, kMaxSamples = 31;

using Complex = std::pair<double, double>;

// Tells a complex answer by its shape: an object with both parts, whatever its output is called.
bool is_complex_value(const Json& v) { return v.is_object() && v.contains("re") && v.contains("im"); }

// The root's value among these outputs: the first output of that name, when it reads.
std::optional<Complex> root_value(const std::vector<ResultOutput>& outputs, const std::string& name) {
    for (const ResultOutput& o : outputs)
        if (o.name == name) return complex_parts(o.value);
    return std::nullopt;
}

// One sample of the sweep. roots runs parallel to the list of names, with an empty entry where
// that root could not be read.
struct SweepRecord {
    double x;
    std::vector<std::optional<Complex>> roots;
};

// The roots at the samples of the first sweep input, in ascending x; visited coarse to fine so
// that a sweep the budget cuts short still spans its range.
std::vector<SweepRecord> trace_roots(EvalBudget& budget, const FigureContext& ctx, const SweepInput& s,
                                     const std::vector<std::string>& names) {
    const std::uint64_t left = evaluations_left(budget);
    // Aims for nine samples, or what is left if that is fewer, and goes higher when the share of
    // the budget is larger; the result stays within 2 to 31.
    const std::uint64_t n =
        std::min(std::max({std::min<std::uint64_t>(left, 9), share_of_left(left, 0.3), kMinSamples}), kMaxSamples);
    const std::vector<double> samples = sweep_samples(s, n);
    std::vector<SweepRecord> records;
    for (std::size_t i : bisection_order(samples.size())) {
        // A refusing budget ends the sweep, whereas a sample without a result is merely skipped
        // below, since its neighbours may still solve.
        if (!budget_accepts(budget)) break;
        std::optional<EngineResult> r = evaluate_within_budget(budget, with_swept_value(*ctx.inputs, s, samples[i]));
        if (!r) continue;
        const std::vector<ResultOutput> outs = result_outputs(*budget.model, budget.key, *r);
        SweepRecord rec{samples[i], {}};
        for (const std::string& name : names) rec.roots.push_back(root_value(outs, name));
        records.push_back(std::move(rec));
    }
    // The samples were visited out of order, and a path joins its points in the order given, so
    // without this sort the trace would jump back and forth.
    std::stable_sort(records.begin(), records.end(), [](const SweepRecord& a, const SweepRecord& b) { return a.x < b.x; });
    return records;
}

// NaN ends mean that nothing has been added yet. The first number sets both ends, and NaN inputs
// are ignored so that they cannot wipe out the range.
struct Extent {
    double low = NAN, high = NAN;

    void add(double v) {
        if (std::isnan(v)) return;
        low = std::isnan(low) ? v : std::min(low, v);
        high = std::isnan(high) ? v : std::max(high, v);
    }
};

// A range that is empty or not finite is widened on both sides.
std::pair<double, double> widened(double lo, double hi) {
    if (lo < hi && std::isfinite(hi - lo)) return {lo, hi};
    // An empty range at 5 becomes 4.5 to 5.5; one at 0 becomes -1 to 1, because a tenth of zero
    // would widen nothing.
    const double p = lo == 0 ? 1 : 0.1 * std::fabs(lo);
    return {lo - p, hi + p};
}

}  // namespace

// Collects the complex outputs, traces them over the first sweep candidate, sizes a window around
// the points and then draws in layers: axes, clipped circle and traces, and last the markers with
// their labels.
OptDraft complex_roots_figure(const FigureContext& ctx, EvalBudget& budget, const std::vector<SweepInput>& candidates) {
    std::vector<std::string> names;
    for (const ResultOutput& o : ctx.outputs)
        if (names.size() < kMaxRoots && is_complex_value(o.value)) names.push_back(o.name);
    if (names.empty()) return std::nullopt;

    struct Entered {
        std::string name;
        Complex z;
    };
    std::vector<Entered> entered;
    for (const std::string& name : names)
        if (std::optional<Complex> z = root_value(ctx.outputs, name)) entered.push_back({name, *z});

    // Without a candidate or inputs the figure is still made, with the entered roots and no
    // traces.
    const SweepInput* s = candidates.empty() || !ctx.inputs ? nullptr : &candidates.front();
    // traces[k] belongs to names[k]. Just the roots that were read are pushed, so the points can
    // be dereferenced below without a test.
    std::vector<std::vector<OptPoint>> traces(names.size());
    if (s)
        for (const SweepRecord& rec : trace_roots(budget, ctx, *s, names))
            for (std::size_t k = 0; k < names.size(); ++k)
                if (rec.roots[k]) traces[k].push_back(Point{rec.roots[k]->first, rec.roots[k]->second});

    // The meaning is searched for the word anywhere in it, while the name has to match exactly.
    const bool unit_circle = std::any_of(ctx.outputs.begin(), ctx.outputs.end(), [](const ResultOutput& o) {
        return o.meaning.find("radius") != std::string::npos || o.name == "radius";
    });

    // A window with one scale on both axes, always holding the origin.
    Extent re, im;
    re.add(0);
    im.add(0);
    for (const auto& trace : traces)
        for (const OptPoint& p : trace) {
            re.add(p->x);
            im.add(p->y);
        }
    for (const Entered& e : entered) {
        re.add(e.z.first);
        im.add(e.z.second);
    }
    if (unit_circle)
        for (double v : {-1.0, 1.0}) {
            re.add(v);
            im.add(v);
        }
    const double span_re = re.high - re.low, span_im = im.high - im.low;
    // The wider of the two spans serves both axes, so the scale can be shared.
    const double span = std::isnan(span_im) ? span_re : std::max(span_re, span_im);
    const double cx = (re.high + re.low) / 2, cy = (im.high + im.low) / 2;
    // Half the window height: a span of 2 gives 1.16, leaving a margin of 0.16 beyond the points
    // at each end. The tiny floor keeps the height above zero when each point is the origin.
    const double h = 0.58 * std::max(span, 1e-300);
    // The width follows the frame's proportions, so one unit is equally long on both axes. The
    // unit circle depends on this to be round and to pass through the right points.
    const double w = h * (kFrameRight - kFrameLeft) / (kFrameBottom - kFrameTop);
    const auto [xlo, xhi] = widened(cx - w, cx + w);
    const auto [ylo, yhi] = widened(cy - h, cy + h);
    const Axis ax = Axis::horizontal(xlo, xhi, false), ay = Axis::vertical(ylo, yhi, false);

    std::string body;
    draw_axes(body, ax, ay, "Real part", "Imaginary part", ctx.marker_line);
    // The clip holds the circle and the traces inside the frame. The group is closed before the
    // markers are drawn, so their labels may reach past its edge. The id must equal the one in the
    // url reference.
    body += "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath>"
            "<g clip-path=\"url(#CLIPID)\">";
    if (unit_circle) {
        const double ox = axis_position(ax, 0), oy = axis_position(ay, 0);
        // The radius is the drawn distance between 0 and 1 on the real axis; it holds vertically
        // too because of the shared scale.
        body += "<circle class=\"qnp-c4\" stroke-dasharray=\"5 4\" cx=\"" + f1(ox) + "\" cy=\"" + f1(oy) + "\" r=\"" +
                f1(std::fabs(axis_position(ax, 1) - ox)) + "\"/>";
    }
    for (std::size_t k = 0; k < traces.size(); ++k) {
        const std::string d = path_data(traces[k], ax, ay);
        if (!d.empty()) body += "<path class=\"" + palette_class("qnp-c", k) + "\" d=\"" + d + "\"/>";
    }
    body += "</g>";
    std::vector<std::string> labels;
    for (std::size_t k = 0; k < entered.size(); ++k) {
        const double px = axis_position(ax, entered[k].z.first), py = axis_position(ay, entered[k].z.second);
        labels.push_back(entered[k].name + " = " + complex_text(entered[k].z.first, entered[k].z.second));
        // Each further label sits 16 lower relative to its marker, at offsets -8, 8, 24 and 40, so
        // that roots lying at the same spot do not print their labels over each other.
        body += "<circle class=\"qnp-m\" cx=\"" + f1(px) + "\" cy=\"" + f1(py) + "\" r=\"6\"/><text class=\"qnp-mt\" x=\"" +
                f1(px + 9) + "\" y=\"" + f1(py - 8 + 16 * static_cast<double>(k)) + "\">" + xml_escape(labels.back()) +
                "</text>";
    }

    FigureDraft d;
    d.title = s ? "The roots in the complex plane as " + swept_name(*s) + " varies" : "The roots in the complex plane";
    d.body = std::move(body);
    d.caption = "Your inputs give " + join_texts(labels, ", ") + ".";
    // The sentence about traced lines appears just when there was an input to sweep.
    if (s) {
        const auto [lo, hi] = sweep_range(*s);
        d.caption += " The lines trace each root as " + swept_name(*s) + " runs from " + sig4(lo) + " to " + sig4(hi) +
                     " (the other inputs as entered).";
    }
    if (unit_circle) d.caption += " Dashed: the unit circle.";
    return d;
}

}  // namespace qn::figures
