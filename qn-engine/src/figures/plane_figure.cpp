// Two-dimensional data in a square-scaled plane: the rows of an entered two-column matrix as
// points (coloured by class labels, with squares, stars and a separating line), or else the
// two-entry vectors of the answer and the inputs as arrows from the origin.
#include <algorithm>
#include <cmath>

#include "qn/base/join.h"
#include "qn/figures/axes.h"
#include "qn/figures/heat_map.h"
#include "qn/figures/kinds.h"
#include "qn/figures/number_reader.h"
#include "qn/figures/svg.h"
#include "qn/figures/sweep.h"
#include "qn/figures/text_metrics.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

constexpr std::size_t kMinPoints = 3, kMaxPoints = 400;
constexpr std::size_t kSquareInputRowsBelow = 21;
constexpr std::size_t kSquaresDrawn = 40;
constexpr std::size_t kMaxVectorsDrawn = 5;
constexpr std::size_t kLegendMax = 12;  // a key for each class, as one row holds
constexpr double kTinyW = 1e-300;
constexpr double kNearTips = 12;  // tips nearer than this (in figure units) share one label

struct NamedPoints {
    std::string name;
    std::vector<Point> points;
};

struct PlaneVector {
    std::string name;
    double x, y;
    bool answer;
};

struct Frame {
    Axis x, y;
    double px(double v) const { return axis_position(x, v); }
    double py(double v) const { return axis_position(y, v); }
};

Frame square_frame(const std::vector<double>& xs, const std::vector<double>& ys) {
    const auto [x, y] = square_axes(xs, ys);
    return {x, y};
}

std::optional<TypedInput> coerced(const std::vector<InputDescriptor>& descriptors, const std::string& name,
                                  const InputValue& value) {
    const InputDescriptor* d = descriptor_named(descriptors, name);
    return d ? coerced_input(*d, value) : std::nullopt;
}

std::vector<Point> two_column_points(const Matrix& m) {
    std::vector<Point> out;
    for (const auto& row : m) out.push_back(Point{row[0], row[1]});
    return out;
}

// The marks that tell point sets apart, all hollow grey: no set takes a class colour.
enum class Mark { Square, Diamond, Triangle, Cross, Star };
constexpr Mark kSetMarks[] = {Mark::Square, Mark::Diamond, Mark::Triangle, Mark::Cross};

std::string mark_element(Mark m, double x, double y, double scale) {
    auto at = [&](double dx, double dy) { return f1(x + dx * scale) + "," + f1(y + dy * scale); };
    switch (m) {
        case Mark::Square:
            return "<rect class=\"qnp-k\" x=\"" + f1(x - 6 * scale) + "\" y=\"" + f1(y - 6 * scale) + "\" width=\"" +
                   f1(12 * scale) + "\" height=\"" + f1(12 * scale) + "\"/>";
        case Mark::Diamond:
            return "<path class=\"qnp-k\" d=\"M" + at(0, -7) + " L" + at(7, 0) + " L" + at(0, 7) + " L" + at(-7, 0) + " Z\"/>";
        case Mark::Triangle:
            return "<path class=\"qnp-k\" d=\"M" + at(0, -7) + " L" + at(7, 6) + " L" + at(-7, 6) + " Z\"/>";
        case Mark::Cross:
            return "<path class=\"qnp-k\" d=\"M" + at(-6, -6) + " L" + at(6, 6) + " M" + at(-6, 6) + " L" + at(6, -6) + "\"/>";
        case Mark::Star:
            break;
    }
    return "<path class=\"qnp-k\" d=\"M" + at(0, -9) + " L" + at(8, 6) + " L" + at(-8, -3) + " L" + at(8, -3) + " L" +
           at(-8, 6) + " Z\"/>";
}

// The texts of the result's `classes`, in its order.
std::optional<std::vector<std::string>> listed_classes(const std::vector<ResultOutput>& outputs) {
    for (const ResultOutput& o : outputs)
        if (o.name == "classes" && o.labels && o.value.is_array()) {
            std::vector<std::string> out;
            for (const Json& j : o.value.items()) out.push_back(class_text(j));
            return out;
        }
    return std::nullopt;
}

const char* mark_name(Mark m) {
    switch (m) {
        case Mark::Square: return "Squares";
        case Mark::Diamond: return "Diamonds";
        case Mark::Triangle: return "Triangles";
        case Mark::Cross: return "Crosses";
        case Mark::Star: break;
    }
    return "Stars";
}

// A point of no class colour: a hollow grey ring, as the sets' marks are drawn.
std::string hollow_dot(double x, double y, double r) {
    return "<circle class=\"qnp-k\" cx=\"" + f1(x) + "\" cy=\"" + f1(y) + "\" r=\"" + f1(r) + "\"/>";
}

LegendEntry mark_entry(const std::string& name, Mark m) {
    return {name, "qnp-k", [m](double x, double y) { return mark_element(m, x, y, 0.7); }};
}

// A vector input that holds one value per feature, column or sample is a list of parameters,
// not a place in the plane of the points.
bool per_feature(const std::vector<InputDescriptor>& descriptors, const std::string& name) {
    const InputDescriptor* d = descriptor_named(descriptors, name);
    if (!d) return false;
    const std::string words = " " + d->label + " ";
    return words.find(" per ") != std::string::npos || words.find(" each ") != std::string::npos;
}

// The entries of a two-entry output, when it is one.
std::optional<Point> output_pair(const std::vector<ResultOutput>& outputs, std::string_view name) {
    for (const ResultOutput& o : outputs)
        if (o.name == name && o.value.is_array() && o.value.size() == 2)
            if (std::optional<std::vector<double>> xs = json_numbers(o.value.items())) return Point{(*xs)[0], (*xs)[1]};
    return std::nullopt;
}

std::optional<double> output_number(const std::vector<ResultOutput>& outputs, std::string_view name) {
    for (const ResultOutput& o : outputs)
        if (o.name == name) return finite_number(o.value);
    return std::nullopt;
}

std::optional<double> input_number(const InputPairs& inputs, std::string_view name) {
    for (const auto& [n, value] : inputs)
        if (n == name) {
            if (std::optional<std::string> t = scalar_text(value))
                if (std::optional<NumberText> num = parse_number_text(*t)) return num->value;
            return std::nullopt;
        }
    return std::nullopt;
}

OptDraft point_mode(const FigureContext& ctx, const InputPairs& inputs, const NamedPoints& set,
                    const std::vector<PlaneVector>& vectors) {
    const std::size_t n = set.points.size();
    // Colours say which class a point is in: only a list declared as labels gives them.
    const std::optional<PointLabels> classes = point_labels(ctx, n);
    const std::optional<std::string> label_source = classes ? std::optional<std::string>(classes->source) : std::nullopt;
    const std::vector<std::string> labels = classes ? classes->labels : std::vector<std::string>{};

    std::vector<NamedPoints> squares;
    for (const ResultOutput& o : ctx.outputs)
        if (std::optional<MatrixRows> rows = matrix_rows(o.value); rows && rows->front().size() == 2) {
            // A transformed copy of the points lives in other units: not in this plane.
            if (rows->size() == n) continue;
            squares.push_back({o.name, two_column_points(*rows)});
        }
    for (const auto& [name, value] : inputs) {
        const std::optional<TypedInput> t = coerced(ctx.descriptors, name, value);
        const auto* m = t ? std::get_if<Matrix>(&t->v) : nullptr;
        if (m && !m->empty() && m->front().size() == 2 && m->size() < kSquareInputRowsBelow && name != set.name)
            squares.push_back({name, two_column_points(*m)});
    }
    // A class's dot takes a shape past four classes (squares, then diamonds): a set never takes a
    // shape a class has, filled or hollow.
    std::vector<std::string> distinct;
    for (const std::string& l : labels)
        if (std::find(distinct.begin(), distinct.end(), l) == distinct.end()) distinct.push_back(l);
    // Where the result lists its classes, a class takes its place there, as in every other figure.
    if (std::optional<std::vector<std::string>> listed = listed_classes(ctx.outputs))
        if (listed->size() == distinct.size() &&
            std::all_of(distinct.begin(), distinct.end(), [&](const std::string& l) { return std::count(listed->begin(), listed->end(), l) == 1; }))
            distinct = std::move(*listed);
    std::vector<Mark> set_marks;
    for (const Mark m : kSetMarks) {
        const bool class_square = distinct.size() > 4, class_diamond = distinct.size() > 8;
        if (!(m == Mark::Square && class_square) && !(m == Mark::Diamond && class_diamond)) set_marks.push_back(m);
    }
    if (squares.size() > set_marks.size()) squares.resize(set_marks.size());
    std::vector<const PlaneVector*> stars;
    const PlaneVector* w = nullptr;
    for (const PlaneVector& v : vectors) {
        if (v.name == "w") {
            if (!w) w = &v;
        } else if (!per_feature(ctx.descriptors, v.name)) {
            stars.push_back(&v);
        }
    }
    // The boundary between the classes: the learned one when the result has it, else the
    // entered one; only where the points are classes.
    std::optional<std::pair<Point, double>> boundary;
    bool learned = false;
    if (label_source) {
        const std::optional<Point> w_new = output_pair(ctx.outputs, "w_new");
        const std::optional<double> b_new = output_number(ctx.outputs, "b_new");
        if (w_new && b_new) {
            boundary = {*w_new, *b_new};
            learned = true;
        } else if (const std::optional<double> b = input_number(inputs, "b"); w && b) {
            boundary = {Point{w->x, w->y}, *b};
        }
    }

    std::vector<double> xs, ys;
    auto add = [&](const Point& p) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    };
    for (const Point& p : set.points) add(p);
    for (const NamedPoints& s : squares)
        for (const Point& p : s.points) add(p);
    for (const PlaneVector* s : stars) add(Point{s->x, s->y});
    const Frame f = square_frame(xs, ys);

    // Each point's colour: its label's place among the distinct labels, in order of first appearance.
    std::vector<std::size_t> colour(n, 0);
    for (std::size_t i = 0; i < n && label_source; ++i)
        colour[i] = static_cast<std::size_t>(std::find(distinct.begin(), distinct.end(), labels[i]) - distinct.begin());
    std::vector<LegendEntry> legend;
    const bool other_sets = !squares.empty() || !stars.empty();
    if (label_source && !distinct.empty() && distinct.size() <= kLegendMax)
        for (std::size_t k = 0; k < distinct.size(); ++k)
            // Past four classes each key is its dot: a box would read as a square's.
            legend.push_back(distinct.size() <= 4 ? LegendEntry{*label_source + " " + distinct[k], palette_class("qnp-d", k), {},
                                                                label_source->size() + 1}
                                                  : LegendEntry{*label_source + " " + distinct[k], palette_class("qnp-d", k),
                                                                [k](double x, double y) { return class_dot("qnp-d", k, x, y, 5); },
                                                                label_source->size() + 1});
    for (std::size_t k = 0; k < squares.size(); ++k) legend.push_back(mark_entry(squares[k].name, set_marks[k]));
    for (const PlaneVector* s : stars) legend.push_back(mark_entry(s->name, Mark::Star));
    // Classes that no row keys are not coloured at all: the points are drawn alike, hollow, and
    // the caption says so. The set's own key is then a hollow dot, never one class's colour.
    const bool coloured = label_source && !distinct.empty() && distinct.size() <= kLegendMax && legend_holds_all(legend);
    if (label_source && !coloured) {
        std::erase_if(legend, [&](const LegendEntry& e) { return e.css_class != "qnp-k"; });
        legend.insert(legend.begin(), {set.name, "qnp-k", [](double x, double y) { return hollow_dot(x, y, 3.5); }});
    } else if (!label_source && other_sets) {
        legend.insert(legend.begin(), {set.name, "qnp-d"});
    }

    std::string body;
    draw_axes(body, f.x, f.y, "First column", "Second column", ctx.marker_line, legend);
    body += "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath><g clip-path=\"url(#CLIPID)\">";
    bool line_drawn = false;
    if (boundary) {
        const double w1 = boundary->first.x, w2 = boundary->first.y, b = boundary->second;
        std::optional<std::pair<Point, Point>> ends;
        if (std::fabs(w2) > kTinyW)
            ends = {Point{f.x.low, -(w1 * f.x.low + b) / w2}, Point{f.x.high, -(w1 * f.x.high + b) / w2}};
        else if (std::fabs(w1) > kTinyW)
            ends = {Point{-b / w1, f.y.low}, Point{-b / w1, f.y.high}};
        if (ends) {
            body += "<line class=\"qnp-c4\" stroke-dasharray=\"6 4\" x1=\"" + f1(f.px(ends->first.x)) + "\" y1=\"" +
                    f1(f.py(ends->first.y)) + "\" x2=\"" + f1(f.px(ends->second.x)) + "\" y2=\"" + f1(f.py(ends->second.y)) +
                    "\"/>";
            line_drawn = true;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        body += label_source && !coloured ? hollow_dot(f.px(set.points[i].x), f.py(set.points[i].y), 5)
                                          : class_dot("qnp-d", colour[i], f.px(set.points[i].x), f.py(set.points[i].y), 5);
    for (std::size_t k = 0; k < squares.size(); ++k)
        for (std::size_t i = 0; i < squares[k].points.size() && i < kSquaresDrawn; ++i)
            body += mark_element(set_marks[k], f.px(squares[k].points[i].x), f.py(squares[k].points[i].y), 1);
    for (const PlaneVector* s : stars) body += mark_element(Mark::Star, f.px(s->x), f.py(s->y), 1);
    body += "</g>";

    FigureDraft d;
    d.title = "The points of " + set.name + " in the plane";
    d.body = std::move(body);
    d.caption = "The " + std::to_string(n) + " rows of " + set.name + " as points (first column across, second up)" +
                (coloured ? ", coloured by " + *label_source : std::string()) + ".";
    if (label_source && !coloured)
        d.caption += " The " + std::to_string(distinct.size()) + " classes of " + *label_source +
                     " are more than a legend keys, so every point is drawn alike.";
    for (std::size_t k = 0; k < squares.size(); ++k)
        d.caption += std::string(" ") + mark_name(set_marks[k]) + ": " + squares[k].name + " (" +
                     std::to_string(squares[k].points.size()) + " points).";
    for (const PlaneVector* s : stars) d.caption += " Star: " + s->name + " = (" + list_sig4(s->x) + ", " + list_sig4(s->y) + ").";
    if (line_drawn) d.caption += learned ? " Line: where w_new.x + b_new = 0." : " Line: where w.x + b = 0.";
    return d;
}

// A tip's label beside it: up and to the right, else the first of the other places that keeps
// it over the frame (clear of the tick labels) and clear of the labels placed before.
void place_tip_label(std::string& body, std::vector<TextBox>& placed, const std::string& text, double tx, double ty) {
    struct Spot {
        double dx, dy;
        Anchor anchor;
    };
    static constexpr Spot kSpots[] = {{7, -7, Anchor::Start},  {-7, -7, Anchor::End},  {7, 19, Anchor::Start},
                                      {-7, 19, Anchor::End},   {7, -22, Anchor::Start}, {-7, -22, Anchor::End},
                                      {7, 34, Anchor::Start},  {-7, 34, Anchor::End}};
    auto fits = [&](const TextBox& b) {
        if (b.x0 < kFrameLeft || b.x1 > 518 || b.y0 < kFrameTop - 4 || b.y1 > kFrameBottom) return false;
        return std::none_of(placed.begin(), placed.end(), [&](const TextBox& o) { return o.overlaps(b); });
    };
    const Spot* chosen = &kSpots[0];
    for (const Spot& s : kSpots)
        if (fits(text_box(text, kBarTextStyle, tx + s.dx, ty + s.dy, s.anchor))) {
            chosen = &s;
            break;
        }
    placed.push_back(text_box(text, kBarTextStyle, tx + chosen->dx, ty + chosen->dy, chosen->anchor));
    body += "<text class=\"qnp-bt\" x=\"" + f1(tx + chosen->dx) + "\" y=\"" + f1(ty + chosen->dy) + "\"" +
            (chosen->anchor == Anchor::Start ? "" : std::string(" text-anchor=\"") + anchor_name(chosen->anchor) + "\"") +
            ">" + xml_escape(text) + "</text>";
}

OptDraft vector_mode(const FigureContext& ctx, std::vector<PlaneVector> vectors) {
    for (const ResultOutput& o : ctx.outputs) {
        // Two labels (classes 0 and 1) are no point of the plane.
        if (o.labels || !o.value.is_array() || o.value.size() < 1 || o.value.size() > kMaxPoints) continue;
        const std::optional<std::vector<double>> xs = json_numbers(o.value.items());
        if (xs && xs->size() == 2) vectors.push_back({o.name, (*xs)[0], (*xs)[1], true});
    }
    // One quantity per plane: an entered vector and its new value ("w" and "w_new"), the
    // primary answer's pair first. Gradients, moments and biases are other units: left out.
    {
        std::optional<std::pair<PlaneVector, PlaneVector>> pair;
        for (const PlaneVector& a : vectors) {
            if (!a.answer || !a.name.ends_with("_new")) continue;
            const std::string before = a.name.substr(0, a.name.size() - 4);
            const auto in = std::find_if(vectors.begin(), vectors.end(), [&](const PlaneVector& v) { return !v.answer && v.name == before; });
            if (in == vectors.end()) continue;
            if (!pair || a.name == ctx.primary) pair = {*in, a};
            if (a.name == ctx.primary) break;
        }
        if (!pair) return std::nullopt;
        vectors = {pair->first, pair->second};
    }
    const auto first_answer = std::find_if(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.answer; });
    if (first_answer != vectors.end()) {
        const std::string reference = output_unit(ctx.outputs, first_answer->name);
        std::erase_if(vectors, [&](const PlaneVector& v) {
            std::string unit;
            if (v.answer) {
                unit = output_unit(ctx.outputs, v.name);
            } else if (const InputDescriptor* d = descriptor_named(ctx.descriptors, v.name)) {
                unit = d->unit;
            }
            return unit != reference;
        });
    }
    std::vector<std::string> zero;
    std::erase_if(vectors, [&](const PlaneVector& v) {
        if (v.x != 0 || v.y != 0) return false;
        zero.push_back(v.name);
        return true;
    });
    if (vectors.size() < 2 || std::none_of(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.answer; }))
        return std::nullopt;
    if (vectors.size() > kMaxVectorsDrawn) vectors.resize(kMaxVectorsDrawn);

    std::vector<double> xs{0}, ys{0};
    for (const PlaneVector& v : vectors) {
        xs.push_back(v.x);
        ys.push_back(v.y);
    }
    const Frame f = square_frame(xs, ys);
    std::string body;
    draw_axes(body, f.x, f.y, "First entry", "Second entry", ctx.marker_line);
    const std::string ox = f1(f.px(0)), oy = f1(f.py(0));
    std::vector<std::string> named;
    // Vectors whose tips read the same share one label, "a, b (1, 2)"; so do tips a few pixels
    // apart, each with its value, "w (1, -2), w_new (0.999, -1.999)": two labels would run together.
    struct Tip {
        std::string names;
        const PlaneVector* v;
        std::string others;  // nearby tips of other values, with their values
    };
    std::vector<Tip> tips;
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        const PlaneVector& v = vectors[i];
        const std::string line = v.answer ? palette_class("qnp-c", i % 3) : "qnp-c4";
        const std::string dot = v.answer ? palette_class("qnp-d", i % 3) : "qnp-d4";
        const double tx = f.px(v.x), ty = f.py(v.y);
        body += "<line class=\"" + line + "\" x1=\"" + ox + "\" y1=\"" + oy + "\" x2=\"" + f1(tx) + "\" y2=\"" + f1(ty) +
                "\"/><circle class=\"" + dot + "\" cx=\"" + f1(tx) + "\" cy=\"" + f1(ty) + "\" r=\"4.5\"/>";
        const std::string at = list_sig4(v.x) + ", " + list_sig4(v.y);
        auto same = std::find_if(tips.begin(), tips.end(), [&](const Tip& t) {
            return list_sig4(t.v->x) + ", " + list_sig4(t.v->y) == at;
        });
        auto near = std::find_if(tips.begin(), tips.end(), [&](const Tip& t) {
            return std::hypot(f.px(t.v->x) - tx, f.py(t.v->y) - ty) <= kNearTips;
        });
        if (same != tips.end()) same->names += ", " + v.name;
        else if (near != tips.end()) near->others += ", " + v.name + " (" + at + ")";
        else tips.push_back({v.name, &v, ""});
        named.push_back(v.name + " = (" + at + ")");
    }
    // No label runs over a tip, its own or another's.
    std::vector<TextBox> placed;
    constexpr double kTipClear = 4.5 + 2;
    for (const PlaneVector& v : vectors)
        placed.push_back({f.px(v.x) - kTipClear, f.py(v.y) - kTipClear, f.px(v.x) + kTipClear, f.py(v.y) + kTipClear});
    for (const Tip& t : tips)
        place_tip_label(body, placed, t.names + " (" + list_sig4(t.v->x) + ", " + list_sig4(t.v->y) + ")" + t.others,
                        f.px(t.v->x), f.py(t.v->y));
    FigureDraft d;
    d.title = "The vectors in the plane";
    d.body = std::move(body);
    d.caption = "Each vector drawn from the origin: " + join_texts(named, ", ") + " (answers drawn bold).";
    if (!zero.empty()) d.caption += " Zero (not drawn): " + join_texts(zero, ", ") + ".";
    return d;
}

}  // namespace

OptDraft plane_figure(const FigureContext& ctx) {
    static const InputPairs kNone;
    const InputPairs& inputs = ctx.inputs ? *ctx.inputs : kNone;
    std::optional<NamedPoints> set;
    std::vector<PlaneVector> vectors;
    if (!inputs.empty() && !ctx.descriptors.empty())
        for (const auto& [name, value] : inputs) {
            const std::optional<TypedInput> t = coerced(ctx.descriptors, name, value);
            if (!t) continue;
            if (const auto* m = std::get_if<Matrix>(&t->v)) {
                if (!set && m->size() >= kMinPoints && m->size() <= kMaxPoints && m->front().size() == 2)
                    set = NamedPoints{name, two_column_points(*m)};
            } else if (const auto* xs = std::get_if<std::vector<double>>(&t->v); xs && xs->size() == 2) {
                vectors.push_back({name, (*xs)[0], (*xs)[1], false});
            }
        }
    for (const auto& [name, value] : inputs)
        if (const InputDescriptor* d = descriptor_named(ctx.descriptors, name); d && d->type == "edges") return std::nullopt;
    return set ? point_mode(ctx, inputs, *set, vectors) : vector_mode(ctx, std::move(vectors));
}

}  // namespace qn::figures
