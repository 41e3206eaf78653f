// The network figure: a shortest path over entered edges and node coordinates, run by the
// planner on a capability of the test's own, and the figure's limits, layouts and marks over
// contexts written here. Positions come from network_layout.py.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>

#include "figures/figure_fixture.h"
#include "figures/kinds_fixture.h"
#include "qn/embedded/figure_network.h"
#include "qn/engine/compute.h"
#include "qn/figures/figure.h"
#include "qn/figures/kinds.h"

namespace qn::figures {
namespace {

using test::input;
using test::procedure;

// Node names are rows of the coordinates; an edge without a weight is as long as the straight
// line between its ends.
NativeOutcome shortest_path(const TypedInputs& in) {
    // Dijkstra's method over an undirected graph. std::get throws if an input was read as another
    // type, so the input types declared for fx_path in graph_pack have to stay in step with these
    // lines.
    const EdgeList& edges = std::get<EdgeList>(in.at("edges").v);
    const Matrix& at = std::get<Matrix>(in.at("coords").v);
    const std::string& from = *in.at("source").as_text();
    const std::string& to = *in.at("target").as_text();
    // Nodes are kept in order of first appearance in the edges, and the dist output follows that
    // order, one entry per node, so that the figure can set each distance under its node.
    std::vector<std::string> nodes;
    std::map<std::string, std::vector<std::pair<std::string, double>>> next;
    for (const Edge& e : edges) {
        for (const std::string* n : {&e.u, &e.v})
            if (std::find(nodes.begin(), nodes.end(), *n) == nodes.end()) nodes.push_back(*n);
        // The name doubles as the row number; std::stoul throws on a name that does not start as a
        // number. The bounds check has to come before the coordinates are read in the next step.
        const std::size_t a = std::stoul(e.u), b = std::stoul(e.v);
        if (a >= at.size() || b >= at.size()) return {NativeOutcome::Error{"a node without coordinates"}};
        // An entered weight wins over the geometry. For 0-3 without one, the ends (0, 0) and (2,
        // 3) give the square root of 13, about 3.606.
        const double w = e.weight.value_or(std::hypot(at[a][0] - at[b][0], at[a][1] - at[b][1]));
        // Stored in both directions, so a road can be travelled either way.
        next[e.u].emplace_back(e.v, w);
        next[e.v].emplace_back(e.u, w);
    }
    std::map<std::string, double> dist;
    std::map<std::string, std::string> via;
    using Item = std::pair<double, std::string>;
    // std::greater puts the smallest distance on top; equal distances are ordered by node name,
    // which keeps the run repeatable.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    dist[from] = 0;
    queue.emplace(0, from);
    while (!queue.empty()) {
        // Copied, not referenced, because the pop that follows destroys the top element.
        const auto [d, n] = queue.top();
        queue.pop();
        // Queue entries are not updated when a shorter way is found; a second one is pushed
        // instead. The older, longer entry is recognised here and dropped.
        if (d > dist[n]) continue;
        for (const auto& [m, w] : next[n])
            if (!dist.contains(m) || d + w < dist[m]) {
                dist[m] = d + w;
                via[m] = n;
                queue.emplace(d + w, m);
            }
    }
    // Has to come before the walk back through via. For an unreached target, via would hand out
    // empty names and the walk would not end.
    if (!dist.contains(to)) return {NativeOutcome::Error{"no path"}};
    // Built from the target back to the source, here 4, 3, 0, and reversed when written out. If
    // source and target are the same, the path is that one node.
    std::vector<std::string> path{to};
    while (path.back() != from) path.push_back(via[path.back()]);
    Json path_json = Json::array(), dist_json = Json::array();
    for (auto it = path.rbegin(); it != path.rend(); ++it) path_json.push_back(Json(*it));
    // A node that cannot be reached from the source gets a JSON null, so the list keeps one entry
    // per node.
    for (const std::string& n : nodes) dist_json.push_back(dist.contains(n) ? Json(dist[n]) : Json());
    using Items = std::vector<std::pair<std::string, Json>>;
    // The names and their order repeat the outputs declared for fx_path. For path_inputs the
    // length is 3.606 + 3.162, about 6.768.
    return {NativeOutcome::Results{Items{{"length", Json(dist[to])}, {"path", path_json}, {"dist", dist_json}}, 0.0}};
}

// Built once, on first use, and handed out by reference, so all tests share one pack that stays
// alive to the end of the run.
const ModelPack& graph_pack() {
    static const ModelPack pack = [] {
        ModelPack p;
        p.procedures.push_back(procedure("fx_path",
                                         {input("edges", "edges", "number", "the roads"),
                                          input("coords", "matrix", "number", "the towns' places"),
                                          input("source", "text"), input("target", "text")},
                                         {{"length", "number", "the length of the shortest path", nullptr},
                                          {"path", "number", "the towns along it", nullptr},
                                          {"dist", "number", "the distance from the source", nullptr}}));
        // Every type the figure reads an input of; it is never evaluated.
        p.procedures.push_back(procedure("fx_graph",
                                         {input("g", "edges"), input("h", "edges"), input("M", "matrix"),
                                          input("N", "matrix"), input("t", "text"), input("k", "integer"),
                                          input("v", "vector"), input("x", "number"), input("c", "choice"),
                                          input("edge_names", "text")},
                                         {{"out", "number", "", nullptr}}));
        // One function serves both procedures and picks by key. fx_graph has descriptors for
        // graph_context to borrow but no computation, so evaluating it gives an error.
        p.native = [](std::string_view key, const TypedInputs& in) -> NativeOutcome {
            if (key == "fx_path") return shortest_path(in);
            return {NativeOutcome::Error{"not evaluated"}};
        };
        return p;
    }();
    return pack;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Moves on by one character after a hit, so overlapping matches would count too; the tags and
// labels searched for here cannot overlap themselves.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Five coordinate rows for nodes 0 to 4, and edges without weights, so that shortest_path measures
// their lengths from the coordinates.
const InputPairs& path_inputs() {
    static const InputPairs inputs = {{"edges", InputValue::text("0-1, 1-2, 2-3, 0-3, 1-3, 3-4")},
                                      {"coords", InputValue::text("0 0; 2 0; 4 1; 2 3; 5 4")},
                                      {"source", InputValue::text("0")},
                                      {"target", InputValue::text("4")}};
    return inputs;
}

// Computes the answer first and passes it to build_figures as the prior result, then picks the
// network out of the returned figures by the start of its title. The caller has to check for
// nullopt.
std::optional<Figure> planned_network() {
    test::StillClock clock;
    const EngineResult prior = compute(graph_pack(), "fx_path", path_inputs());
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(prior.outcome, "SOLVED") << prior.message;
    for (Figure& f : build_figures(graph_pack(), "fx_path", path_inputs(), 0, std::nullopt, false, 0, false,
                                   PriorResult{prior, 0}))
        if (f.title.starts_with("The network of")) return std::move(f);
    return std::nullopt;
}

TEST(NetworkKind, ShortestPathOverCoordinates) {
    const std::optional<Figure> fig = planned_network();
    ASSERT_TRUE(fig.has_value());
    EXPECT_EQ(fig->title, "The network of edges (5 nodes, 6 edges)");
    // The path 0, 3, 4 leaves out two of the five nodes, so it fills its own. The length, about
    // 6.768, is not a whole number and names none. Only the start is compared, since the list of
    // inputs goes on after the edges.
    EXPECT_TRUE(fig->caption.starts_with("The 6 edges as given, drawn at the given coordinates. Filled: nodes named by "
                                         "the answer (0, 3, 4). Ringed: nodes named in the inputs (0, 4). Under each "
                                         "node: its dist. Your inputs: edges = 0-1, 1-2, 2-3, 0-3, 1-3, 3-4,"))
        << fig->caption;
    // Node 3 at (2, 3) lies on the shortest path, 3.606 from node 0.
    EXPECT_TRUE(has(fig->svg, "<circle class=\"qnp-d\" cx=\"279.8\" cy=\"120.7\" r=\"13\"/>")) << fig->svg;
    // The distance 3.606 is written to three significant digits.
    EXPECT_TRUE(has(fig->svg, ">3.61</text>"));
}

// Compares the whole SVG with the stored one, so a change of layout, style or number format shows
// up here even where the other tests look at single elements.
TEST(NetworkKind, GoldenDocument) {
    const std::optional<Figure> fig = planned_network();
    ASSERT_TRUE(fig.has_value());
    test::expect_golden_svg(fig->svg, embedded_figure_network(), "network_figure.svg");
}

// Keeps a pointer to the inputs, which therefore have to outlive the call that draws the figure; a
// temporary passed within the same expression as network_figure does. The outputs are a JSON
// object written by hand, and nothing is computed. Their order matters, because some cases depend
// on which output comes first or last.
FigureContext graph_context(const InputPairs& inputs, const char* outputs = "{}") {
    FigureContext ctx;
    ctx.inputs = &inputs;
    const Json answer = parse_json(outputs).value();
    for (const auto& [name, value] : answer.members()) ctx.outputs.push_back({name, "", "", value});
    ctx.descriptors = input_descriptors(graph_pack(), "fx_graph");
    return ctx;
}

// "n0-n1, n1-n2, ..." over `nodes` names: a chain of nodes - 1 edges.
std::string chain(int nodes) {
    // chain(3) is "n0-n1, n1-n2". One node or none gives an empty text, as there is nothing to
    // join.
    std::string out;
    for (int i = 0; i + 1 < nodes; ++i)
        out += (i ? ", n" : "n") + std::to_string(i) + "-n" + std::to_string(i + 1);
    return out;
}

// The first `n` pairs i < j of twelve nodes, each with weight 1.
std::string dense(int n, const char* weight = "") {
    // Twelve nodes have 66 pairs, so a larger n yields no more than that. The first 11 pairs, all
    // from node 0, already touch every node. The weight is appended as written and needs its
    // leading blank: dense(1, " 2.5") is "0-1 2.5".
    std::string out;
    for (int i = 0, made = 0; i < 12 && made < n; ++i)
        for (int j = i + 1; j < 12 && made < n; ++j, ++made)
            out += (made ? ", " : "") + std::to_string(i) + "-" + std::to_string(j) + weight;
    return out;
}

// `n` pairs [a, b] over ten nodes as a JSON array.
std::string pairs(int n) {
    // The pairs repeat after ten, so pairs(70) holds the same ten edges seven times over.
    std::string out = "[";
    for (int i = 0; i < n; ++i)
        out += (i ? ", [\"" : "[\"") + std::to_string(i % 10) + "\", \"" + std::to_string((i + 3) % 10) + "\"]";
    return out + "]";
}

// Walks each limit from both sides: 60 edges and 32 nodes are drawn, 61 and 33 are not, and the
// discs shrink from 13 to 9 once there are more than 16 nodes.
TEST(NetworkKind, LimitsOfEdgesAndNodes) {
    struct Case {
        const char* name;
        std::string edges;    // the edges input g (empty: none entered)
        std::string outputs;  // the answer
        const char* title;    // nullptr: no figure
        const char* radius;
    };
    const std::string edge_output = R"({"edges": [["A", "B"]]})";
    // Entered edges come before computed ones: 61 of them give no figure, and the answer's single
    // edge is not used instead. A computed list of 70 is cut to 60, but two lists of 40 give
    // nothing. One element that is no pair, such as ["C"], also rules the figure out, although
    // another output is well formed. A number like edge_count is passed over and does no harm.
    const Case cases[] = {
        {"60 edges", dense(60), "{}", "The network of g (12 nodes, 60 edges)", " r=\"13\""},
        {"61 edges, the answer's edges unread", dense(61), edge_output, nullptr, ""},
        {"32 nodes", chain(32), "{}", "The network of g (32 nodes, 31 edges)", " r=\"9\""},
        {"33 nodes", chain(33), "{}", nullptr, ""},
        {"16 nodes", chain(16), "{}", "The network of g (16 nodes, 15 edges)", " r=\"13\""},
        {"17 nodes", chain(17), "{}", "The network of g (17 nodes, 16 edges)", " r=\"9\""},
        {"no edges anywhere", "", R"({"edge_count": 3})", nullptr, ""},
        {"an answer of 70 pairs: its first 60", "", R"({"edges": )" + pairs(70) + "}",
         "The computed edges as a graph", " r=\"13\""},
        {"two answers of 40 pairs", "", R"({"edges_a": )" + pairs(40) + R"(, "edges_b": )" + pairs(40) + "}", nullptr,
         ""},
        {"one element no pair", "", R"({"edge_list": [["A", "B"], ["C"]], "edges": [["A", "B"]]})", nullptr, ""},
        {"the last edge output names the source", "", R"({"edges": [["A", "B"]], "edge_count": 1, "more_edges": [["B", "C"]]})",
         "The computed more_edges as a graph", " r=\"13\""},
    };
    for (const Case& c : cases) {
        InputPairs inputs;
        // With no edges entered, g is left out altogether instead of being given as an empty text,
        // so the edges have to come from the answer.
        if (!c.edges.empty()) inputs.emplace_back("g", InputValue::text(c.edges));
        const OptDraft d = network_figure(graph_context(inputs, c.outputs.c_str()));
        if (!c.title) {
            EXPECT_FALSE(d.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(d.has_value()) << c.name;
        EXPECT_EQ(d->title, c.title) << c.name;
        EXPECT_TRUE(has(d->body, c.radius)) << c.name;
        // The other size has to be absent, so all discs of a figure share one radius. The
        // std::string makes this a comparison of characters and not of pointers.
        EXPECT_FALSE(has(d->body, c.radius == std::string(" r=\"9\"") ? " r=\"13\"" : " r=\"9\"")) << c.name;
    }
    // The first 60 of the 70 pairs.
    const auto seventy = network_figure(graph_context({}, (R"({"edges": )" + pairs(70) + "}").c_str()));
    ASSERT_TRUE(seventy.has_value());
    // The 60 lines come from just ten different pairs, so repeated edges are drawn again and not
    // merged. Rings share the class qnp-k but are circles, hence the tag in the pattern.
    EXPECT_EQ(count(seventy->body, "<line class=\"qnp-k\""), 60u);
    EXPECT_TRUE(seventy->caption.starts_with("The 60 edges as given, drawn with the nodes on a circle.")) << seventy->caption;
}

TEST(NetworkKind, NamesOfNodes) {
    // Items that are no strings keep their JSON text; labels are cut to four characters.
    const auto d = network_figure(graph_context(
        {}, R"({"edges": [[1, "Berlin"], [true, null], [[1, 2], "Rome"], ["R&D", "B", "ignored"]]})"));
    ASSERT_TRUE(d.has_value());
    // A name of up to four characters is kept whole, like Rome; a longer one keeps three and an
    // ellipsis, so Berlin becomes Ber…. The nested array is labelled by its JSON text, cut in the
    // same way, and the ampersand is escaped for SVG.
    for (const char* label : {">1</text>", ">Ber\u2026</text>", ">true</text>", ">null</text>", ">[1,\u2026</text>", ">Rome</text>",
                              ">R&amp;D</text>", ">B</text>"})
        EXPECT_TRUE(has(d->body, label)) << label;
    // Eight different names in four pairs. The third element of the last pair adds no node.
    EXPECT_EQ(count(d->body, "<circle class=\"qnp-d4\""), 8u);
    // A self-loop is one node at the top of the circle and a line of no length.
    const InputPairs loop = {{"g", InputValue::text("A-A")}};
    const auto one = network_figure(graph_context(loop));
    ASSERT_TRUE(one.has_value());
    // The whole body is compared, which also fixes the drawing order: lines first, then discs,
    // then labels, so that a disc covers the ends of its edges and the label stays readable on
    // top.
    EXPECT_EQ(one->body,
              "<line class=\"qnp-k\" x1=\"300.0\" y1=\"56.0\" x2=\"300.0\" y2=\"56.0\"/><circle class=\"qnp-d4\" "
              "cx=\"300.0\" cy=\"56.0\" r=\"13\"/><text class=\"qnp-bt\" x=\"300.0\" y=\"60.5\" "
              "text-anchor=\"middle\">A</text>");
    EXPECT_EQ(one->title, "The network of g (1 nodes, 1 edges)");
}

// The centre of each node's disc, in node order.
std::vector<std::pair<std::string, std::string>> centres(const std::string& body) {
    // The pattern leaves the class name open so that it finds both filled (qnp-d) and plain
    // (qnp-d4) discs, but not rings, which are qnp-k; a ringed node is thus counted once. Values
    // stay text, so the rounding to one decimal is compared as well.
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t at = body.find("<circle class=\"qnp-d"); at != std::string::npos;
         at = body.find("<circle class=\"qnp-d", at + 1)) {
        const std::size_t cx = body.find("cx=\"", at) + 4, cy = body.find("cy=\"", at) + 4;
        out.emplace_back(body.substr(cx, body.find('"', cx) - cx), body.substr(cy, body.find('"', cy) - cy));
    }
    return out;
}

TEST(NetworkKind, CircleAndCoordinates) {
    using Centres = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        InputPairs inputs;
        bool at_coordinates;
        Centres expected;
    };
    // Nodes go clockwise from the top round the middle (300, 165), at equal angles, 136.2 away
    // sideways and 109 up and down. The second of four stands at 300 + 136.2 = 436.2.
    const Centres four_on_circle = {{"300.0", "56.0"}, {"436.2", "165.0"}, {"300.0", "274.0"}, {"163.8", "165.0"}};
    // Both axes share one scale, set by the larger range, so shapes are not distorted. Here x runs
    // over 4 and y over 3: 201.8 / 4 is about 50.4 for each unit, centred on (300, 161), with
    // larger y further up.
    const Centres four_rows = {{"199.1", "236.6"}, {"400.9", "236.6"}, {"400.9", "135.8"}, {"199.1", "85.4"}};
    // Coordinates are used only if the matrix has two columns and each node's name is the number
    // of one of its rows; a single node without a row sends them all to the circle. Expected
    // centres follow the order in which the edges first mention the nodes, hence 0, +2, 1 in that
    // case. Later means later among the entered inputs: N is entered before M there, so M wins. A
    // lone point has no range to scale by, and lands in the middle.
    const Case cases[] = {
        {"five on the circle",
         {{"g", InputValue::text("a-b, b-c, c-d, d-e")}},
         false,
         {{"300.0", "56.0"}, {"429.6", "131.3"}, {"380.1", "253.2"}, {"219.9", "253.2"}, {"170.4", "131.3"}}},
        {"a 4 x 2 matrix places nodes 0 to 3",
         {{"g", InputValue::text("0-1, 1-2, 2-3")}, {"M", InputValue::text("0 0; 4 0; 4 2; 0 3")}},
         true,
         four_rows},
        {"rows by name, not by order",
         {{"g", InputValue::text("3-2, 2-1, 1-0")}, {"M", InputValue::text("0 0; 4 0; 4 2; 0 3")}},
         true,
         {four_rows[3], four_rows[2], four_rows[1], four_rows[0]}},
        {"a 4 x 3 matrix is no place",
         {{"g", InputValue::text("0-1, 1-2, 2-3")}, {"M", InputValue::text("0 0 1; 4 0 1; 4 2 1; 0 3 1")}},
         false,
         four_on_circle},
        {"a node named A has no row",
         {{"g", InputValue::text("0-1, 1-2, 2-A")}, {"M", InputValue::text("0 0; 4 0; 4 2; 0 3")}},
         false,
         four_on_circle},
        {"too few rows",
         {{"g", InputValue::text("0-1, 1-2, 2-3")}, {"M", InputValue::text("0 0; 4 0; 4 2")}},
         false,
         four_on_circle},
        {"a node named +2 reads row 2",
         {{"g", InputValue::text("0-+2, +2-1")}, {"M", InputValue::text("0 0; 1 1; 2 4")}},
         true,
         {{"249.6", "261.9"}, {"350.4", "60.1"}, {"300.0", "211.4"}}},
        {"the later matrix wins",
         {{"g", InputValue::text("0-1, 1-2, 2-3")}, {"N", InputValue::text("9 9; 9 9; 9 9; 9 9")},
          {"M", InputValue::text("0 0; 4 0; 4 2; 0 3")}},
         true,
         four_rows},
        {"a matrix that fails to read is passed over",
         {{"g", InputValue::text("0-1, 1-2, 2-3")}, {"M", InputValue::text("0 0; 4 0; 4 2; 0 3")},
          {"N", InputValue::text("0 0; 4")}},
         true,
         four_rows},
        {"one place: both ranges widened", {{"g", InputValue::text("0-0")}, {"M", InputValue::text("3 3")}}, true,
         {{"300.0", "161.0"}}},
    };
    for (const Case& c : cases) {
        const OptDraft d = network_figure(graph_context(c.inputs));
        ASSERT_TRUE(d.has_value()) << c.name;
        // The positions alone could agree by chance, so the caption is checked too: it has to
        // mention the given coordinates exactly when they were used.
        EXPECT_EQ(centres(d->body), c.expected) << c.name;
        EXPECT_EQ(has(d->caption, "drawn at the given coordinates."), c.at_coordinates) << c.name << ": " << d->caption;
    }
}

TEST(NetworkKind, WeightsUpToThirtyEdges) {
    struct Case {
        int edges;
        const char* weight;
        std::size_t written;
    };
    // The three cases separate the two conditions: 31 weighted edges are too many to label, and 30
    // edges without weights have nothing to write. The caption mentions weights just when they are
    // drawn.
    for (const Case c : {Case{30, " 2.5", 30}, Case{31, " 2.5", 0}, Case{30, "", 0}}) {
        const InputPairs inputs = {{"g", InputValue::text(dense(c.edges, c.weight))}};
        const OptDraft d = network_figure(graph_context(inputs));
        ASSERT_TRUE(d.has_value()) << c.edges;
        EXPECT_EQ(count(d->body, ">2.5</text>"), c.written) << c.edges << c.weight;
        EXPECT_EQ(has(d->caption, "as given (weights written on them), drawn"), c.written > 0) << d->caption;
    }
    // Halfway along the edge, 4 right and 4 up; four significant digits.
    const InputPairs one = {{"g", InputValue::text("a-b 0.123456, b-c 1e6")}};
    const OptDraft d = network_figure(graph_context(one));
    ASSERT_TRUE(d.has_value());
    // Of three nodes, a stands at (300, 56) and b at (418, 219.5). Halfway is (359, 137.75), and
    // the shift of 4 each way gives (363, 133.75).
    EXPECT_TRUE(has(d->body, "<text class=\"qnp-vt\" x=\"363.0\" y=\"133.8\" text-anchor=\"middle\">0.1235</text>"))
        << d->body;
    // A large whole weight is written out with separators, not as a power of ten.
    EXPECT_TRUE(has(d->body, ">1,000,000</text>"));
}

TEST(NetworkKind, FilledRingedAndValues) {
    struct Case {
        const char* name;
        InputPairs inputs;
        const char* outputs;
        const char* caption_end;  // what follows "drawn with the nodes on a circle."
    };
    // Three nodes, so a list of three numbers can be one value per node and a list of two cannot.
    const InputPairs abc = {{"g", InputValue::text("A-B, B-C")}};
    // Filling needs an output whose name suggests a node, as best_node does and choice does not,
    // or a list made up of node names. Marks that would single nothing out are dropped: a list or
    // text naming every node marks none, and one unknown name, like E or D, cancels the whole
    // list. Repeats within a list count once, but two outputs naming B list it twice. The edges'
    // own source is not read for names, so an input called edge_names rings A only if the edges
    // come from another output.
    const Case cases[] = {
        {"a number for each node", abc, R"({"d": [1.5, 2, 3.25]})", " Under each node: its d."},
        {"numbers that name the nodes are neither", {{"g", InputValue::text("0-1, 1-2")}}, R"({"d": [0, 1, 2]})", ""},
        {"the first list of numbers gives the values", abc, R"({"d": [1.5, 2, 3.25], "e": [4, 5, 6]})",
         " Under each node: its d."},
        {"a list not one per node", abc, R"({"d": [1.5, 2]})", ""},
        {"two answers naming B", abc, R"({"best_node": "B", "farthest_node": "B"})",
         " Filled: nodes named by the answer (B, B)."},
        {"a name without the words", abc, R"({"choice": "B"})", ""},
        {"whole numbers name nodes", {{"g", InputValue::text("1-2, 2-3")}}, R"({"nearest": 3, "most": 2.5})",
         " Filled: nodes named by the answer (3)."},
        {"a path fills each node once", {{"g", InputValue::text("A-B, B-C, C-D")}}, R"({"path": ["A", "C", "A"]})",
         " Filled: nodes named by the answer (A, C)."},
        {"a path through every node fills none", abc, R"({"path": ["A", "B", "C"]})", ""},
        {"a list with a stranger fills none", {{"g", InputValue::text("A-B, B-C, C-D")}}, R"({"path": ["A", "E"]})", ""},
        {"a text naming two nodes", {{"g", InputValue::text("A-B, B-C")}, {"t", InputValue::text("A; C")}}, "{}",
         " Ringed: nodes named in the inputs (A, C)."},
        {"a text naming every node", {{"g", InputValue::text("A-B, B-C")}, {"t", InputValue::text("A, B, C")}}, "{}",
         ""},
        {"a text naming a stranger", {{"g", InputValue::text("A-B, B-C")}, {"t", InputValue::text("A D")}}, "{}", ""},
        {"an integer and a repeat", {{"g", InputValue::text("1-2, 2-3")}, {"k", InputValue::integer(2)},
                                      {"v", InputValue::text("2, 1")}},
         "{}", " Ringed: nodes named in the inputs (2, 1)."},
        {"a number is one piece", {{"g", InputValue::text("1-2, 2-3")}, {"x", InputValue::text(" 3 ")}}, "{}",
         " Ringed: nodes named in the inputs (3)."},
        {"a choice names nothing", {{"g", InputValue::text("A-B, B-C")}, {"c", InputValue::text("A")}}, "{}", ""},
        {"another edges input names nothing", {{"g", InputValue::text("A-B, B-C")}, {"h", InputValue::text("A-B")}},
         "{}", ""},
        {"an input named as the edge source names nothing", {{"edge_names", InputValue::text("A")}},
         R"({"edge_names": [["A", "B"], ["B", "C"]]})", ""},
        {"an input not named as the edge source", {{"edge_names", InputValue::text("A")}},
         R"({"edges": [["A", "B"], ["B", "C"]]})", " Ringed: nodes named in the inputs (A)."},
        {"all three marks", {{"g", InputValue::text("A-B, B-C, C-D")}, {"t", InputValue::text("D")}},
         R"({"best_node": "A", "scores": [0.1234, -2, 3e-7, 4]})",
         " Filled: nodes named by the answer (A). Ringed: nodes named in the inputs (D). Under each node: its scores."},
    };
    for (const Case& c : cases) {
        const OptDraft d = network_figure(graph_context(c.inputs, c.outputs));
        ASSERT_TRUE(d.has_value()) << c.name;
        const std::string head = "drawn with the nodes on a circle.";
        // The rest of the caption is compared whole, so an empty caption_end means that no
        // sentence about marks may follow. The ASSERT on the position comes first, because adding
        // to npos would wrap round to a wrong offset.
        const std::size_t at = d->caption.find(head);
        ASSERT_NE(at, std::string::npos) << c.name << ": " << d->caption;
        EXPECT_EQ(d->caption.substr(at + head.size()), c.caption_end) << c.name;
    }
    // How each mark is drawn.
    const InputPairs marked = {{"g", InputValue::text("A-B, B-C, C-D")}, {"t", InputValue::text("D")}};
    const OptDraft d = network_figure(graph_context(marked, R"({"best_node": "A", "scores": [0.1234, -2, 3e-7, 4]})"));
    ASSERT_TRUE(d.has_value());
    // A, the first node, is at the top and is filled by best_node. D, the fourth, is at the left;
    // its ring has radius 18, five more than the disc, and is drawn before it.
    EXPECT_TRUE(has(d->body, "<circle class=\"qnp-d\" cx=\"300.0\" cy=\"56.0\" r=\"13\"/>"));
    EXPECT_TRUE(has(d->body, "<circle class=\"qnp-k\" cx=\"163.8\" cy=\"165.0\" r=\"18.0\"/><circle class=\"qnp-d4\" "
                             "cx=\"163.8\" cy=\"165.0\" r=\"13\"/>"));
    // Values are written 28 below the centre, 56 + 28 = 84 for A, and to three significant digits:
    // 0.1234 becomes 0.123, while 3e-7 keeps its exponent.
    for (const char* value : {"y=\"84.0\" text-anchor=\"middle\">0.123</text>", ">-2</text>", ">3e-07</text>", ">4</text>"})
        EXPECT_TRUE(has(d->body, value)) << value;
}

}  // namespace
}  // namespace qn::figures
