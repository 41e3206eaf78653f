/*
 * Runs a table of formula trees through parse_json and check_formula_tree and compares the whole
 * message, so rewording a message breaks rows here. Since the trees pass through the reader first,
 * a row must be valid JSON even where its tree is wrong.
 */
#include "qn/formula/formula_tree.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

struct TreeCase {
    const char* tree;     // JSON text
    const char* problem;  // nullptr when the tree is sound
};

// Some rows fix which of several faults wins: in the g row holding ["i"] and ["s"] the first child
// is named, and in the last m row the cell's i comes before the bracket 1. 1e400 is legal JSON,
// yet s refuses it. The j delimiter is needed where the text itself holds )" and would end a plain
// raw string.
const TreeCase kTrees[] = {
    {R"([])", "not a node: []"},
    {R"(7)", "not a node: 7"},
    {R"("x")", R"(not a node: "x")"},
    {R"(["g"])", "g: row"},
    {R"(["g", []])", nullptr},
    {R"(["g", [["i", "x"], 7]])", "not a node: 7"},
    {R"(["i"])", "i: text"},
    {R"(["i", 5])", "i: text"},
    {R"(["k", "w", "extra"])", nullptr},
    {R"(["s", 0.25])", nullptr},
    {R"(["s", "1"])", "s: em"},
    {R"(["s", 1e400])", "s: em"},
    {R"(["^", ["i", "x"]])", "unknown node ^ with 1 arguments"},
    {R"(["^_", ["i", "x"], ["i", "y"]])", "unknown node ^_ with 2 arguments"},
    {R"(["x", ["i", "x"]])", "unknown node x with 1 arguments"},
    {R"([""])", "unknown node  with 0 arguments"},
    {R"(["f", ["n", "1"], ["n", "2"], 0])", nullptr},
    {R"(["f", ["n", "1"]])", "unknown node f with 1 arguments"},
    {R"(["q", ["i", "x"], 3])", "not a node: 3"},
    {R"(["q", ["i", "x"], ["n", "3"], "ignored"])", nullptr},
    {R"(["L", "∑", null, null])", nullptr},
    {R"(["L", 1, null, null])", "L: text"},
    {R"(["L", "∑", null])", "unknown node L with 2 arguments"},
    {R"(["L", "∑", ["i"], null])", "i: text"},
    {R"j(["d", "(", 1, ["i", "x"]])j", "d: text"},
    {R"(["a", "hat", ["i", "x"]])", nullptr},
    {R"(["a", ["i", "x"]])", "unknown node a with 1 arguments"},
    {R"j(["m", [1], "(", ")"])j", "m: row"},
    {R"j(["m", {}, "(", ")"])j", "m: rows"},
    {R"j(["m", [[["i", "x"]]], 1, ")"])j", "m: text"},
    {R"(["m", [], "", ""])", nullptr},
    {R"j(["m", [[["i"]]], 1, ")"])j", "i: text"},
    {R"(["g", [["i"], ["s"]]])", "i: text"},
    {R"(["_", ["r", "acc"], ["g", [["i", "i"], ["p", ","], ["_", ["i", "y"], ["i", "i"]]]]])", nullptr},
};

TEST(FormulaTree, CheckReportsTheFirstProblem) {
    for (const TreeCase& c : kTrees) {
        SCOPED_TRACE(c.tree);
        auto tree = parse_json(c.tree);
        ASSERT_TRUE(tree.ok());
        auto problem = check_formula_tree(tree.value());
        // The null test comes first because a std::string cannot be built from a null pointer.
        if (c.problem) EXPECT_EQ(problem, std::optional<std::string>(c.problem));
        else EXPECT_EQ(problem, std::nullopt);
    }
}

}  // namespace
}  // namespace qn
