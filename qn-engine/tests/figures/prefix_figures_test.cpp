// Word inputs fed letter by letter: which texts may be cut, the lengths and labels of the
// prefixes, the curve over one word and the grid over two, within the budget.
#include <gtest/gtest.h>

#include "figures/text_kinds_fixture.h"
#include "qn/embedded/figure_prefix_curves.h"
#include "qn/figures/context.h"
#include "qn/figures/kinds.h"
#include "qn/figures/text_prefix.h"

namespace qn::figures {
namespace {

using test::native_calls;
using test::text_kinds_budget;
using test::text_kinds_pack;

// Sets just the name and the type; the other fields keep their defaults.
InputDescriptor text_descriptor(const char* name, const char* type = "text") {
    InputDescriptor d;
    d.name = name;
    d.type = type;
    return d;
}

TEST(PrefixLengths, SpreadFromOneToTheWhole) {
    struct Case {
        std::size_t n, wanted;
        std::vector<std::size_t> lengths;
    };
    // Both ends are kept and the lengths between are evenly spaced and rounded down: 3 of 6 gives
    // 1, 3.5 and 6, so the middle one is 3. Asking for more than n gives every length once, and
    // asking for 1 or 0 leaves the whole word alone.
    const Case cases[] = {
        {5, 40, {1, 2, 3, 4, 5}},
        {5, 5, {1, 2, 3, 4, 5}},
        {100, 10, {1, 12, 23, 34, 45, 56, 67, 78, 89, 100}},
        {6, 3, {1, 3, 6}},
        {7, 2, {1, 7}},
        {7, 1, {7}},
        {7, 0, {7}},
    };
    for (const Case& c : cases) EXPECT_EQ(prefix_lengths(c.n, c.wanted), c.lengths) << c.n << ", " << c.wanted;
}

// Up to six characters a prefix is shown whole. From seven on, an ellipsis and the last five
// letters stand for it, again six in all: abcdefg becomes an ellipsis and cdefg.
TEST(PrefixLabels, CutFromTheLeftByCharacters) {
    EXPECT_EQ(prefix_labels({1, 5, 6, 7, 12}, "abcdefghijkl"),
              (std::vector<std::string>{"a", "abcde", "abcdef", "\u2026cdefg", "\u2026hijkl"}));
    // Characters, not bytes: seven letters of which two take two bytes each.
    EXPECT_EQ(prefix_labels({2, 7}, "éléphant"), (std::vector<std::string>{"él", "\u2026éphan"}));
}

TEST(PrefixInputs, LettersAndBlanksOnly) {
    struct Case {
        const char* name;
        std::string text;
        bool qualifies;
    };
    const Case cases[] = {
        {"three letters", "abc", true},
        {"two letters are too short", "ab", false},
        {"two words", "two words", true},
        {"an accented letter", "café", true},
        {"U+00AA, the first character Unicode's alphabetic property decides", "abª", true},
        {"a digit", "ab1", false},
        {"a hyphen", "well-known", false},
        {"a tab", "ab\tc", false},
        {"a non-breaking space", "two\u00a0words", false},
        {"400 characters", std::string(400, 'a'), true},
        {"401 characters", std::string(401, 'a'), false},
    };
    for (const Case& c : cases) {
        const InputPairs inputs = {{"w", InputValue::text(c.text)}};
        FigureContext ctx;
        ctx.inputs = &inputs;
        ctx.descriptors = {text_descriptor("w")};
        const auto found = text_prefix_inputs(ctx, 2);
        EXPECT_EQ(found.size(), c.qualifies ? 1u : 0u) << c.name;
    }
    // Only text inputs, in request order, at most as many as asked for; the count is of characters.
    const InputPairs inputs = {{"n", InputValue::text("letters")},  {"x", InputValue::text("éclair")},
                               {"y", InputValue::text("second")},   {"z", InputValue::text("third")},
                               {"j", InputValue::json(Json::array())}};
    FigureContext ctx;
    ctx.inputs = &inputs;
    // The order differs from that of the inputs, so the result shows that the request decides it.
    // z qualifies as well and falls to the limit of two.
    ctx.descriptors = {text_descriptor("n", "number"), text_descriptor("j"), text_descriptor("x"), text_descriptor("y"),
                       text_descriptor("z")};
    const auto found = text_prefix_inputs(ctx, 2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "x");
    // Six characters in seven bytes, the accented letter taking two.
    EXPECT_EQ(found[0].chars, 6u);
    EXPECT_EQ(found[1].name, "y");
}

TEST(PrefixCurves, TheAnswerLetterByLetter) {
    const auto figs = test::text_kinds_run("fx_vowels", {{"word", InputValue::text("banana")}});
    ASSERT_EQ(figs.size(), 1u);
    EXPECT_EQ(native_calls(), 5);  // the full word's answer is the caller's
    EXPECT_EQ(figs[0].title, "The number of vowels for growing prefixes of word");
    EXPECT_EQ(figs[0].caption,
              "The number of vowels for the first 1, 2, \u2026 letters of word; the last point is your full input "
              "(vowels = 3). Your inputs: word = banana.");
    EXPECT_NE(figs[0].svg.find(">your full input</text>"), std::string::npos);
    EXPECT_NE(figs[0].svg.find(">Length of the prefix of word</text>"), std::string::npos);
}

// The context of fx_vowels or fx_shared at the user's inputs.
struct Words {
    // ctx.inputs points at this member, so ctx may be used only while the object lives, and a
    // copy's context would still point at the inputs of the original.
    InputPairs inputs;
    FigureContext ctx;

    Words(const char* key, InputPairs user) : inputs(std::move(user)) {
        test::StillClock clock;
        ctx.inputs = &inputs;
        ctx.descriptors = input_descriptors(text_kinds_pack(), key);
        // The user's own answer is computed on a budget of its own, so it does not count in the
        // budgets whose made field the tests compare.
        EvalBudget first = text_kinds_budget(key);
        // The result is dereferenced unchecked: the inputs given to Words have to be ones the
        // procedure answers.
        ctx.outputs = result_outputs(text_kinds_pack(), key, *evaluate_within_budget(first, inputs));
        // The first output is the plotted one, and the marker line is built around the same name.
        ctx.series = {SeriesRef::whole(ctx.outputs.front().name)};
        ctx.marker_line = marker_line(ctx.outputs, ctx.outputs.front().name, ctx.series);
    }
};

TEST(PrefixCurves, Refusals) {
    test::StillClock clock;
    struct Case {
        const char* name;
        const char* word;
        std::uint64_t left;
        std::uint64_t made;
    };
    // For rhythm the five shorter prefixes are evaluated before the answer is known to be flat, so
    // a refusal can still cost evaluations. With none left, nothing is spent.
    const Case cases[] = {
        {"no vowels: a flat answer", "rhythm", 400, 5},
        {"no evaluations left: the full word alone", "banana", 0, 0},
        {"two evaluations: two points and the full word", "banana", 2, 1},
    };
    for (const Case& c : cases) {
        const Words w("fx_vowels", {{"word", InputValue::text(c.word)}});
        // The budget is created with room for at least one evaluation. For the case with none left
        // that one is then entered as made, which leaves 1 - 1 = 0.
        EvalBudget budget = text_kinds_budget("fx_vowels", std::max<std::uint64_t>(c.left, 1));
        if (c.left == 0) budget.made = 1;
        ASSERT_EQ(evaluations_left(budget), c.left) << c.name;
        // The count may start at 1 rather than 0, so the cost is taken as a difference.
        const std::uint64_t made = budget.made;
        const auto drafts = prefix_figures(budget, w.ctx);
        // A refusal may come as no draft or as an empty first one; the front is read only when
        // there is one.
        EXPECT_TRUE(drafts.empty() || !drafts.front()) << c.name;
        EXPECT_EQ(budget.made - made, c.made) << c.name;
    }
    // An entry of a list as the plotted number: neither kind applies.
    Words w("fx_vowels", {{"word", InputValue::text("banana")}});
    // Series of single list entries are turned away before any evaluation, which the untouched
    // budget shows.
    w.ctx.series = {SeriesRef::element("vowels", 0)};
    EvalBudget budget = text_kinds_budget("fx_vowels");
    EXPECT_TRUE(prefix_figures(budget, w.ctx).empty());
    EXPECT_EQ(budget.made, 0u);
}

TEST(PrefixGrid, SizeFromTheEvaluationsLeft) {
    test::StillClock clock;
    const Words w("fx_shared", {{"first", InputValue::text("silently")}, {"second", InputValue::text("listen")}});
    const Words longer("fx_shared",
                       {{"first", InputValue::text("abcdefghijkl")}, {"second", InputValue::text("lkjihgfedcba")}});
    struct Case {
        // Held by reference, because the context in a copied Words would refer to another object's
        // inputs.
        const Words& words;
        std::uint64_t left;
        std::uint64_t made;  // the user's own cell is never evaluated
        std::size_t cells;
    };
    // The side of the grid follows the square root of what is left: 9 gives 3 by 3, 99 gives 9 by
    // 9 and 100 gives 10 by 10. With 400 the words themselves set the limit, 8 by 6 cells. With 8
    // a square of only 2 by 2 would fit; that is refused, and nothing is evaluated.
    const Case cases[] = {{w, 8, 0, 0}, {w, 9, 8, 9}, {w, 400, 6 * 8 - 1, 6 * 8}, {longer, 99, 80, 81}, {longer, 100, 99, 100}};
    for (const Case& c : cases) {
        EvalBudget budget = text_kinds_budget("fx_shared", c.left);
        const auto drafts = prefix_figures(budget, c.words.ctx);
        EXPECT_EQ(budget.made, c.made) << c.left;
        // With two words the list holds one entry in each case; a grid that is too small shows as
        // an empty draft, not as a shorter list.
        ASSERT_EQ(drafts.size(), 1u) << c.left;
        if (c.cells == 0) {
            EXPECT_FALSE(drafts.front().has_value()) << c.left;
            continue;
        }
        ASSERT_TRUE(drafts.front().has_value()) << c.left;
        std::size_t cells = 0;
        // Counts the cells by the start of their class name. Moving on by one character after each
        // match keeps the same cell from being found twice.
        for (std::size_t at = 0; (at = drafts.front()->body.find("<rect class=\"qnp-h", at)) != std::string::npos; ++at)
            ++cells;
        EXPECT_EQ(cells, c.cells) << c.left;
    }
}

// The rows are the prefixes of silently. silent fits into six characters, while silentl and the
// whole word show just their last five letters after the ellipsis.
TEST(PrefixGrid, ThePrefixesOfTwoWords) {
    const auto figs =
        test::text_kinds_run("fx_shared", {{"first", InputValue::text("silently")}, {"second", InputValue::text("listen")}});
    ASSERT_EQ(figs.size(), 1u);
    EXPECT_EQ(figs[0].title, "The letters in common for the prefixes of first and second");
    EXPECT_EQ(figs[0].caption,
              "Each cell: the letters in common for the first letters of first (row, its last letters shown) and of "
              "second (column); the bottom-right cell is your full input. Your inputs: first = silently, second = listen.");
    // The rows' labels, cut from the left to six characters.
    for (const char* label : {">s</text>", ">silent</text>", ">\u2026lentl</text>", ">\u2026ently</text>"})
        EXPECT_NE(figs[0].svg.find(label), std::string::npos) << label;
}

TEST(PrefixCurves, GoldenDocument) {
    test::StillClock clock;
    const Words w("fx_vowels", {{"word", InputValue::text("education")}});
    EvalBudget budget = text_kinds_budget("fx_vowels");
    auto drafts = prefix_figures(budget, w.ctx);
    // Both checks must stop the test on failure, since the draft is taken out of the list and of
    // its optional below.
    ASSERT_EQ(drafts.size(), 1u);
    ASSERT_TRUE(drafts.front().has_value());
    // Compares the whole drawing with the embedded document, so a change in the curve's layout or
    // text needs a new golden text too.
    test::expect_golden(*drafts.front(), embedded_figure_prefix_curves(), "prefix_curves.svg");
}

}  // namespace
}  // namespace qn::figures
