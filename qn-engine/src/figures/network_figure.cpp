// A graph: the edges the user entered, or else the ones the answer lists, with the nodes on a
// circle or at entered coordinates. Nodes the answer names are filled, those the other inputs
// name are ringed, and one number per node can stand under it. Nothing is re-evaluated.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "qn/base/join.h"
#include "qn/base/number_text.h"
#include "qn/figures/axes.h"
#include "qn/figures/kinds.h"
#include "qn/figures/svg.h"
#include "qn/figures/sweep.h"
#include "qn/figures/texts.h"
#include "qn/unicode/unicode.h"

namespace qn::figures {

namespace {

// The limit is used twice: at most this many elements are read from each edge output, and a final
// list longer than this gives no figure.
constexpr std::size_t kMaxEdges = 60;
constexpr std::size_t kMaxNodes = 32;
// With 31 edges or more the lines are still drawn, but no weight is written on them.
constexpr std::size_t kMaxWeightedEdges = 30;
constexpr std::size_t kMaxListOutput = 64;
constexpr std::size_t kSmallGraphNodes = 16;
// The ellipse that circle_layout places nodes on: x runs from 163.75 to 436.25 and y from 56 to
// 274.
constexpr double kCentreX = 300, kCentreY = 165, kRadiusX = 136.25, kRadiusY = 109;

// Where the edges came from. The name goes into the title and keeps ringed_nodes from reading the
// same input again; computed chooses the title's wording.
struct EdgeSource {
    EdgeList edges;
    std::string name;
    bool computed = false;
};

bool contains(const std::vector<std::string>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// An item of an edge output as a node name: a string's text, any other value as JSON.
std::string item_name(const Json& item) {
    if (std::optional<std::string_view> s = item.as_string()) return std::string(*s);
    return item.to_string();
}

// The edges of the first "edges" input that coerces; when it gives none, those of every output
// named with "edge". Nothing when an edge output holds an element that is no pair.
std::optional<EdgeSource> find_edges(const FigureContext& ctx) {
    EdgeSource src;
    for (const auto& [name, value] : *ctx.inputs) {
        const InputDescriptor* d = descriptor_named(ctx.descriptors, name);
        if (!d || d->type != "edges") continue;
        const std::optional<TypedInput> t = coerced_input(*d, value);
        const EdgeList* edges = t ? std::get_if<EdgeList>(&t->v) : nullptr;
        if (!edges) continue;
        src.edges = *edges;
        src.name = name;
        break;
    }
    // An input that coerces to an empty list also ends the loop above, so the outputs are tried in
    // that case too.
    if (!src.edges.empty()) return src;
    for (const ResultOutput& o : ctx.outputs) {
        if (o.name.find("edge") == std::string::npos || !o.value.is_array()) continue;
        const auto items = o.value.items();
        for (std::size_t i = 0; i < items.size() && i < kMaxEdges; ++i) {
            // One element that is no pair drops the whole figure, not just that edge, so a graph
            // with edges left out is not drawn.
            if (!items[i].is_array() || items[i].size() < 2) return std::nullopt;
            // Only the first two entries count: [0, 3, 7.5] becomes the edge 0 to 3 with no
            // weight, so computed edges carry no weight labels.
            src.edges.push_back(Edge{item_name(items[i][0]), item_name(items[i][1]), std::nullopt});
        }
        src.name = o.name;
        src.computed = true;
    }
    return src;
}

// Digits with at most a leading "+": the row a node name stands for.
std::optional<std::uint64_t> row_number(std::string_view name) {
    // std::from_chars takes no leading "+", so it is removed first: "+3" gives 3, while "-1",
    // "2.5" and "A" give nothing.
    if (!name.empty() && name.front() == '+') name.remove_prefix(1);
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // With only digits left, this fails just for a number too large for 64 bits.
    if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return n;
}

// The last two-column matrix input that has a row for every node, each node named by its row.
std::optional<std::vector<Point>> node_coordinates(const FigureContext& ctx, const std::vector<std::string>& nodes) {
    std::optional<std::vector<Point>> out;
    for (const auto& [name, value] : *ctx.inputs) {
        const InputDescriptor* d = descriptor_named(ctx.descriptors, name);
        if (!d || d->type != "matrix") continue;
        const std::optional<TypedInput> t = coerced_input(*d, value);
        const Matrix* m = t ? std::get_if<Matrix>(&t->v) : nullptr;
        if (!m || m->empty() || m->front().size() != 2) continue;
        std::vector<Point> points;
        for (const std::string& node : nodes) {
            const std::optional<std::uint64_t> row = row_number(node);
            // Rows count from zero, so node "0" takes the first row and node "3" needs a matrix of
            // at least four. A node without a row stops the loop, which leaves points shorter than
            // nodes and so rules this matrix out below.
            if (!row || *row >= m->size()) break;
            points.push_back(Point{(*m)[*row][0], (*m)[*row][1]});
        }
        if (points.size() == nodes.size()) out = std::move(points);
    }
    return out;
}

// An answer's element as a node name: a string, or a number written as a whole number.
std::optional<std::string> answer_name(const Json& j) {
    if (std::optional<std::string_view> s = j.as_string()) return std::string(*s);
    if (std::optional<std::int64_t> i = j.as_int64()) return i64_text(*i);
    return std::nullopt;
}

// What the outputs say about the nodes. When values_output is set, values has exactly as many
// entries as there are nodes, and the drawing loop indexes it only then.
struct AnswerMarks {
    std::vector<std::string> filled;
    std::optional<std::string> values_output;
    std::vector<std::string> values;  // one label per node
};

// Sorts each output into one of three uses: a number under every node, a set of nodes to fill, or
// nothing. Lists are judged by length and content, single values also by the output's name.
AnswerMarks answer_marks(const FigureContext& ctx, const std::vector<std::string>& nodes) {
    AnswerMarks marks;
    for (const ResultOutput& o : ctx.outputs) {
        const std::size_t size = o.value.is_array() ? o.value.size() : 0;
        if (size >= 1 && size <= kMaxListOutput) {
            const auto items = o.value.items();
            std::vector<std::optional<std::string>> names;
            for (const Json& j : items) names.push_back(answer_name(j));
            const auto named = [&](const std::optional<std::string>& n) { return n && contains(nodes, *n); };
            // With nodes 0, 1 and 2, the list [0, 4, 7] becomes the values, since 4 and 7 are no
            // nodes. [2, 0, 1] only reorders the nodes, so it gives no values, and being of full
            // length it fills nothing either. The first list that qualifies is kept.
            if (size == nodes.size() && !marks.values_output &&
                std::all_of(items.begin(), items.end(), [](const Json& j) { return finite_number(j).has_value(); }) &&
                !std::all_of(names.begin(), names.end(), named)) {
                // One number per node that is not merely a list of the nodes themselves.
                marks.values_output = o.name;
                for (const Json& j : items) marks.values.push_back(format_held(3, *finite_number(j)));
            } else if (size < nodes.size() && std::all_of(names.begin(), names.end(), named)) {
                // Only a list shorter than the node list gets here, as filling every node would
                // set none apart. Each n holds a name because named has passed for all of them. A
                // repeat is dropped: [2, 0, 2] among four nodes fills 2 and 0.
                for (const auto& n : names)
                    if (!contains(marks.filled, *n)) marks.filled.push_back(*n);
            }
            continue;
        }
        // Empty arrays and those over kMaxListOutput reach this line with nothing marked, and must
        // not be read as a single value.
        if (o.value.is_array()) continue;
        const std::optional<std::string> n = answer_name(o.value);
        if (!n || !contains(nodes, *n)) continue;
        // A lone number can equal a node's name by chance, such as a count of 3, so the output's
        // name must also suggest a node.
        for (const char* word : {"best", "most", "node", "nearest", "farthest"})
            if (o.name.find(word) != std::string::npos) {
                marks.filled.push_back(*n);
                // A name such as "nearest_node" holds two of the words; stopping at the first
                // keeps the node from being added twice.
                break;
            }
    }
    return marks;
}

// Nodes named by the other inputs, when such an input names some of the nodes and nothing else.
std::vector<std::string> ringed_nodes(const FigureContext& ctx, const std::vector<std::string>& nodes,
                                      std::string_view source) {
    std::vector<std::string> ringed;
    for (const auto& [name, value] : *ctx.inputs) {
        if (name == source) continue;
        const InputDescriptor* d = descriptor_named(ctx.descriptors, name);
        if (!d) continue;
        const std::string text = scalar_text(value).value_or("");
        std::vector<std::string> pieces;
        if (d->type == "text" || d->type == "integer" || d->type == "vector") {
            std::size_t start = 0;
            // The index runs one past the last character so that the end closes the final piece.
            // "0, 3" gives "0" at the comma, an empty piece at the space, which is dropped, and
            // "3" at the end.
            for (std::size_t i = 0; i <= text.size(); ++i) {
                if (i < text.size() && text[i] != ',' && text[i] != ';' && text[i] != ' ') continue;
                const std::string_view piece = unicode::trim_white_space(std::string_view(text).substr(start, i - start));
                if (!piece.empty()) pieces.emplace_back(piece);
                start = i + 1;
            }
        } else if (d->type == "number") {
            // A number is one piece and is not split at separators.
            pieces.emplace_back(unicode::trim_white_space(text));
        } else {
            continue;
        }
        // One piece that is no node rules out the whole input, so "from 0" rings nothing. An input
        // with as many pieces as there are nodes is left out too: for four nodes, "0 1 1 0" could
        // be one value per node.
        if (pieces.empty() || pieces.size() >= nodes.size() ||
            !std::all_of(pieces.begin(), pieces.end(), [&](const std::string& p) { return contains(nodes, p); }))
            continue;
        for (std::string& p : pieces)
            if (!contains(ringed, p)) ringed.push_back(std::move(p));
    }
    return ringed;
}

// Starts at the top and goes clockwise, since y grows downwards in SVG. Four nodes land at (300,
// 56), (436.25, 165), (300, 274) and (163.75, 165).
std::vector<Point> circle_layout(std::size_t n) {
    std::vector<Point> out;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n) - std::numbers::pi / 2;
        out.push_back(Point{kCentreX + kRadiusX * std::cos(a), kCentreY + kRadiusY * std::sin(a)});
    }
    return out;
}

// Both axes are fitted to all the points before any is placed. The order of coords is kept, so
// entry i still belongs to node i.
std::vector<Point> coordinate_layout(const std::vector<Point>& coords) {
    std::vector<double> xs, ys;
    for (const Point& p : coords) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    const auto [x, y] = square_axes(xs, ys);
    std::vector<Point> out;
    for (const Point& p : coords) out.push_back(Point{axis_position(x, p.x), axis_position(y, p.y)});
    return out;
}

}  // namespace

OptDraft network_figure(const FigureContext& ctx) {
    // The helpers below dereference ctx.inputs without a test of their own, so this check has to
    // come first.
    if (!ctx.inputs) return std::nullopt;
    std::optional<EdgeSource> src = find_edges(ctx);
    if (!src || src->edges.empty() || src->edges.size() > kMaxEdges) return std::nullopt;
    const EdgeList& edges = src->edges;
    // Distinct end names in order of first appearance: edges 2-0 and 0-1 give 2, 0, 1. This order
    // fixes the index used for positions, and the list must be complete before the helpers compare
    // against it.
    std::vector<std::string> nodes;
    for (const Edge& e : edges)
        for (const std::string* end : {&e.u, &e.v})
            if (!contains(nodes, *end)) nodes.push_back(*end);
    if (nodes.size() > kMaxNodes) return std::nullopt;

    const std::optional<std::vector<Point>> coords = node_coordinates(ctx, nodes);
    const AnswerMarks marks = answer_marks(ctx, nodes);
    const std::vector<std::string> ringed = ringed_nodes(ctx, nodes, src->name);
    const std::vector<Point> at = coords ? coordinate_layout(*coords) : circle_layout(nodes.size());
    // Every edge end was put into nodes above, so the search succeeds and the result is a valid
    // index into at.
    const auto index = [&](const std::string& node) {
        return static_cast<std::size_t>(std::find(nodes.begin(), nodes.end(), node) - nodes.begin());
    };

    std::string body;
    marker_text(body, ctx.marker_line);
    const bool weights = edges.size() <= kMaxWeightedEdges &&
                         std::any_of(edges.begin(), edges.end(), [](const Edge& e) { return e.weight.has_value(); });
    // SVG paints in document order, so the lines go in before the nodes and the discs cover their
    // ends.
    for (const Edge& e : edges) {
        const Point a = at[index(e.u)], b = at[index(e.v)];
        body += "<line class=\"qnp-k\" x1=\"" + f1(a.x) + "\" y1=\"" + f1(a.y) + "\" x2=\"" + f1(b.x) + "\" y2=\"" +
                f1(b.y) + "\"/>";
        // Some edges may have a weight and others none, so each is tested. The label sits 4 right
        // of and 4 above the middle: for ends (300, 56) and (300, 274) it is at (304, 161).
        if (weights && e.weight)
            body += "<text class=\"qnp-vt\" x=\"" + f1((a.x + b.x) / 2 + 4) + "\" y=\"" + f1((a.y + b.y) / 2 - 4) +
                    "\" text-anchor=\"middle\">" + xml_escape(sig4(*e.weight)) + "</text>";
    }
    const int r = nodes.size() <= kSmallGraphNodes ? 13 : 9;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::string x = f1(at[i].x), y = f1(at[i].y);
        // The ring is 5 wider than the disc, a radius of 18 around 13 or 14 around 9, so it stays
        // visible outside it.
        if (contains(ringed, nodes[i]))
            body += "<circle class=\"qnp-k\" cx=\"" + x + "\" cy=\"" + y + "\" r=\"" + f1(r + 5) + "\"/>";
        // The name is cut before it is escaped; the other way round, "a&bc" would be cut in the
        // middle of its entity. The extra 4.5 lowers the baseline so that the text looks centred
        // in the disc.
        body += std::string("<circle class=\"") + (contains(marks.filled, nodes[i]) ? "qnp-d" : "qnp-d4") + "\" cx=\"" +
                x + "\" cy=\"" + y + "\" r=\"" + std::to_string(r) + "\"/><text class=\"qnp-bt\" x=\"" + x + "\" y=\"" +
                f1(at[i].y + 4.5) + "\" text-anchor=\"middle\">" + xml_escape(truncate_chars(nodes[i], 4)) + "</text>";
        // The baseline is r + 15 below the centre, 10 below the bottom of a ring, so the number
        // stays clear of it.
        if (marks.values_output)
            body += "<text class=\"qnp-vt\" x=\"" + x + "\" y=\"" + f1(at[i].y + r + 15) + "\" text-anchor=\"middle\">" +
                    xml_escape(marks.values[i]) + "</text>";
    }

    FigureDraft d;
    d.body = std::move(body);
    const std::string n_edges = std::to_string(edges.size());
    d.title = src->computed ? "The computed " + src->name + " as a graph"
                            : "The network of " + src->name + " (" + std::to_string(nodes.size()) + " nodes, " +
                                  n_edges + " edges)";
    d.caption = "The " + n_edges + " edges as given" + (weights ? " (weights written on them)" : "") + ", drawn " +
                (coords ? "at the given coordinates" : "with the nodes on a circle") + ".";
    // The captions give the names in full, since the discs show at most four characters.
    if (!marks.filled.empty()) d.caption += " Filled: nodes named by the answer (" + join_texts(marks.filled, ", ") + ").";
    if (!ringed.empty()) d.caption += " Ringed: nodes named in the inputs (" + join_texts(ringed, ", ") + ").";
    if (marks.values_output) d.caption += " Under each node: its " + *marks.values_output + ".";
    return d;
}

}  // namespace qn::figures
