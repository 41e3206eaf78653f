// The genotype figures over a cross of two parents written as letter pairs: run by the planner,
// and asked directly with budgets and answers set here. Values come from genotype_cross.py.
// The clock stands still.
#include <gtest/gtest.h>

#include "figures/figure_fixture.h"
#include "figures/kinds_fixture.h"
#include "qn/embedded/figure_genotype.h"
#include "qn/engine/compute.h"
#include "qn/figures/figure.h"
#include "qn/figures/kinds.h"
#include "qn/unicode/unicode.h"

namespace qn::figures {
namespace {

using test::input;
using test::procedure;

// The chance that a child of the two parents shows the dominant trait of every gene. The
// genotypes ll, KK and kk are lethal: a parent holding one has no answer.
std::optional<double> dominant_chance(std::string_view p1, std::string_view p2) {
    // Two empty texts pass this check and give 1, the product over no genes. Unequal lengths or
    // half a pair have no answer.
    if (p1.size() != p2.size() || p1.size() % 2 != 0) return std::nullopt;
    double out = 1;
    for (std::size_t i = 0; i < p1.size(); i += 2) {
        // Lethal pairs end the cross whichever parent holds them. LL is allowed while KK is not,
        // so a gene L keeps two genotypes with an answer and a gene K just the mixed one; the test
        // of missing answers uses both.
        for (std::string_view p : {p1.substr(i, 2), p2.substr(i, 2)})
            if (p == "ll" || p == "KK" || p == "kk") return std::nullopt;
        // Genes are matched by position, ignoring case, so AaBb against BbAa fails at the first
        // pair.
        if (std::tolower(p1[i]) != std::tolower(p2[i])) return std::nullopt;
        auto recessive = [](std::string_view pair) {
            // The share of lower-case letters is the chance of passing on the recessive form: AA
            // gives 0, Aa gives 0.5 and aa gives 1.
            return ((std::islower(pair[0]) ? 1 : 0) + (std::islower(pair[1]) ? 1 : 0)) / 2.0;
        };
        // A child lacks the trait when both parents pass on the recessive form, and the genes
        // multiply as independent. For AaBb and aabb each gene gives 1 - 0.5 * 1 = 0.5, together
        // 0.25.
        out *= 1 - recessive(p1.substr(i, 2)) * recessive(p2.substr(i, 2));
    }
    return out;
}

// Counts calls of the model over the whole test program, so a test that reads it has to set it to
// zero first. Being atomic, it stays right even if calls come from several threads.
std::atomic<int>& crosses() {
    static std::atomic<int> n{0};
    return n;
}

const ModelPack& cross_pack() {
    static const ModelPack pack = [] {
        ModelPack p;
        // Its values look like genotypes on purpose of the checks below: the input must be passed
        // over because of its kind, not its text. It is optional, so a cross can be run with the
        // parents alone.
        InputSpec choice = input("C", "choice");
        choice.choices = {"Aa", "aa"};
        choice.required = false;
        const OutputSpec chance{"p", "number", "the chance a child shows every dominant trait", nullptr};
        p.procedures.push_back(procedure("fx_cross", {input("P1", "text"), input("P2", "text"), choice}, {chance}));
        // The third parent crosses with the second; the answer is the mean of both chances.
        p.procedures.push_back(
            procedure("fx_cross3", {input("P1", "text"), input("P2", "text"), input("P3", "text")}, {chance}));
        p.native = [](std::string_view key, const TypedInputs& in) -> NativeOutcome {
            // Counted before the parents are read, so a cross that ends without an answer counts
            // as well.
            ++crosses();
            // Outer white space is dropped here, so " Aa\t" crosses like Aa.
            const auto parent = [&](const char* name) { return unicode::trim_white_space(*in.at(name).as_text()); };
            const std::string_view p1 = parent("P1"), p2 = parent("P2");
            std::optional<double> x = dominant_chance(p1, p2);
            // With parents Aa, aa and AA the two chances are 0.5 and 1, mean 0.75. If either cross
            // has no answer, the whole has none.
            if (x && key == "fx_cross3") {
                const std::optional<double> y = dominant_chance(p2, parent("P3"));
                x = y ? std::optional<double>((*x + *y) / 2) : std::nullopt;
            }
            if (!x) return {NativeOutcome::Error{"no such cross"}};
            using Items = std::vector<std::pair<std::string, Json>>;
            return {NativeOutcome::Results{Items{{"p", Json(*x)}}, 0.0}};
        };
        return p;
    }();
    return pack;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The texts of one class in the body, in order.
std::vector<std::string> texts_of(const std::string& body, const std::string& css_class) {
    std::vector<std::string> out;
    // The closing quote makes the class match exactly, so asking for one class does not also
    // return another that merely starts with the same letters.
    const std::string open = "<text class=\"" + css_class + "\"";
    for (std::size_t at = body.find(open); at != std::string::npos; at = body.find(open, at + 1)) {
        const std::size_t start = body.find('>', at) + 1;
        out.push_back(body.substr(start, body.find('<', start) - start));
    }
    return out;
}

// The category under each highlighted bar.
std::vector<std::string> categories(const std::string& body);

// The categories whose bar is highlighted: the bars stand in category order.
std::vector<std::string> highlighted(const std::string& body) {
    std::vector<std::string> out;
    const std::vector<std::string> names = categories(body);
    // Left without its closing quote so that it finds the bars of every shade; the comparison
    // below adds the quote to pick out the highlighted ones. The counter moves on for each bar, so
    // pairing by order holds when every category has its bar.
    const std::string bar = "<rect class=\"qnp-b";
    std::size_t k = 0;
    for (std::size_t at = body.find(bar); at != std::string::npos; at = body.find(bar, at + 1), ++k)
        if (body.compare(at, bar.size() + 1, bar + "\"") == 0 && k < names.size()) out.push_back(names[k]);
    return out;
}

// The category labels under the bars (the tick labels stand elsewhere).
std::vector<std::string> categories(const std::string& body) {
    std::vector<std::string> out;
    const std::string open = "<text class=\"qnp-t\"";
    for (std::size_t at = body.find(open); at != std::string::npos; at = body.find(open, at + 1)) {
        const std::size_t tag_end = body.find('>', at);
        // Tick labels and categories share one class and are told apart by height alone. The
        // number is the baseline of the categories in the drawing, so moving that row means
        // changing it here, or the list comes back empty.
        if (body.substr(at, tag_end - at).find("y=\"298\"") == std::string::npos) continue;
        out.push_back(body.substr(tag_end + 1, body.find('<', tag_end) - tag_end - 1));
    }
    return out;
}

std::vector<Figure> planned(const InputPairs& inputs) {
    // Must be in place before the computation and stay until the figures are built, so that no
    // time passes for either.
    test::StillClock clock;
    const EngineResult prior = compute(cross_pack(), "fx_cross", inputs);
    // An EXPECT and not an ASSERT, because ASSERT returns without a value and so cannot be used in
    // a function that returns one.
    EXPECT_EQ(prior.outcome, "SOLVED") << prior.message;
    return build_figures(cross_pack(), "fx_cross", inputs, 0, std::nullopt, false, 0, false, PriorResult{prior, 0});
}

// Static, because a context built from it keeps a pointer to it rather than a copy.
const InputPairs& cross_inputs() {
    static const InputPairs inputs = {{"P1", InputValue::text("AaBb")}, {"P2", InputValue::text("aabb")}};
    return inputs;
}

TEST(GenotypeKind, BarsAndCellsOfACross) {
    const std::vector<Figure> figs = planned(cross_inputs());
    ASSERT_GE(figs.size(), 2u);
    EXPECT_EQ(figs[0].title, "The chance a child shows every dominant trait for each genotype of each gene of P2");
    // The caption states the answer 0.25, which the planner takes from the prior result passed to
    // it.
    EXPECT_EQ(figs[0].caption,
              "Each bar: the chance a child shows every dominant trait with one gene of P2 changed to the genotype under "
              "it, every other gene and input as you entered them. Highlighted: your P2 = aabb, which gives p = 0.25. "
              "Your inputs: P1 = AaBb, P2 = aabb.");
    // The ending of this title is longer than that of the bars, so the meaning is cut to make
    // room, while the caption below still gives it in full.
    EXPECT_EQ(figs[1].title, "The chance a child shows every dominant\u2026 for every genotype of the first gene of P1 and P2");
    EXPECT_EQ(figs[1].caption,
              "Each cell: the chance a child shows every dominant trait with the first gene of P1 (row) and of P2 "
              "(column) as labelled, every other gene and input as you entered them (your P1 = AaBb, P2 = aabb; p = "
              "0.25). Your inputs: P1 = AaBb, P2 = aabb.");
    EXPECT_TRUE(has(figs[1].svg, ">P1 Aa</text>"));
    EXPECT_TRUE(has(figs[1].svg, ">P2 aa</text>"));
}

TEST(GenotypeKind, GoldenDocument) {
    const std::vector<Figure> figs = planned(cross_inputs());
    ASSERT_FALSE(figs.empty());
    // Compared byte by byte, so a change in attribute order or rounding fails as well. The bars
    // alone are pinned this way; the cells are checked through their texts.
    test::expect_golden_svg(figs[0].svg, embedded_figure_genotype(), "genotype_figure.svg");
}

// The inputs are kept by address and must outlive the context. The key has to be the one given to
// the budget, since it picks the descriptors that tell which inputs are texts. A missing answer
// becomes a null value, not a missing output.
FigureContext cross_context(const InputPairs& inputs, std::optional<double> answer, const char* key = "fx_cross") {
    FigureContext ctx;
    ctx.inputs = &inputs;
    ctx.outputs = {{"p", "", "the chance a child shows every dominant trait", answer ? Json(*answer) : Json()}};
    ctx.series = {SeriesRef::whole("p")};
    ctx.descriptors = input_descriptors(cross_pack(), key);
    return ctx;
}

// The budget takes its start from the figure clock, so the tests put the still clock in place
// before they call this.
EvalBudget budget_of(std::uint64_t cap, const char* key = "fx_cross") {
    return test::fresh_budget(cross_pack(), key, cap);
}

TEST(GenotypeKind, ValuesOfEachBarAndCell) {
    test::StillClock clock;
    EvalBudget budget = budget_of(kMaxEvaluations);
    crosses() = 0;
    const std::vector<OptDraft> d = genotype_figure(budget, cross_context(cross_inputs(), 0.25));
    ASSERT_EQ(d.size(), 2u);
    // The entered genotypes cost nothing: 2 per gene, then the 8 other cells.
    EXPECT_EQ(crosses(), 4 + 8);
    // Equal to the model's own count: each evaluation charged is one call, and nothing is run
    // twice.
    EXPECT_EQ(budget.made, 12u);
    EXPECT_EQ(categories(d[0]->body), (std::vector<std::string>{"AA", "Aa", "aa", "BB", "Bb", "bb"}));
    // For the first gene of P2 against Aa the factors are 1, 0.75 and 0.5, each times 0.5 for the
    // untouched second gene, giving 0.5, 0.375 and 0.25. The second gene gives the same by
    // symmetry.
    EXPECT_EQ(texts_of(d[0]->body, "qnp-bt"), (std::vector<std::string>{"0.5", "0.375", "0.25", "0.5", "0.375", "0.25"}));
    // One bar per gene is highlighted, the genotype P2 was entered with, so two genes give two.
    EXPECT_EQ(highlighted(d[0]->body), (std::vector<std::string>{"aa", "bb"}));
    EXPECT_TRUE(has(d[0]->body, ">Genotype of one gene of P2</text>"));
    // Row by row: P1's first gene AA, Aa, aa against P2's.
    EXPECT_EQ(texts_of(d[1]->body, "qnp-hs"),
              (std::vector<std::string>{"0.5", "0.5", "0.5", "0.5", "0.375", "0.25", "0.5", "0.25"}));
    // This is aa against aa, where no child shows the first trait. It has a text class of its own,
    // which is why the list above holds eight values for nine cells.
    EXPECT_EQ(texts_of(d[1]->body, "qnp-ht"), (std::vector<std::string>{"0"}));  // the faintest cell takes the quiet grey
    EXPECT_EQ(texts_of(d[1]->body, "qnp-hl"),
              (std::vector<std::string>{"P1 AA", "P1 Aa", "P1 aa", "P2 AA", "P2 Aa", "P2 aa"}));
}

TEST(GenotypeKind, WhichInputsAreGenes) {
    struct Case {
        const char* name;
        InputPairs inputs;
        std::size_t figures;
    };
    // A gene input is a declared text of one to eight letter pairs, each pair one ASCII letter in
    // either case, and at least two inputs must name the same genes in the same order. The sixteen
    // and eighteen letter rows stand on both sides of the upper limit.
    const Case cases[] = {
        {"two parents over two genes", {{"P1", InputValue::text("AaBb")}, {"P2", InputValue::text("aabb")}}, 2},
        {"white space around", {{"P1", InputValue::text(" Aa\t")}, {"P2", InputValue::text("aa")}}, 2},
        {"sixteen letters",
         {{"P1", InputValue::text("AaBbCcDdEeFfGgHh")}, {"P2", InputValue::text("aabbccddeeffgghh")}},
         2},
        {"eighteen letters",
         {{"P1", InputValue::text("AaBbCcDdEeFfGgHhIi")}, {"P2", InputValue::text("aabbccddeeffgghhii")}},
         0},
        {"other genes", {{"P1", InputValue::text("AaBb")}, {"P2", InputValue::text("AaCc")}}, 0},
        {"genes in another order", {{"P1", InputValue::text("AaBb")}, {"P2", InputValue::text("BbAa")}}, 0},
        {"an odd count", {{"P1", InputValue::text("AaB")}, {"P2", InputValue::text("aa")}}, 0},
        {"a pair of two letters", {{"P1", InputValue::text("Ab")}, {"P2", InputValue::text("aa")}}, 0},
        {"a digit", {{"P1", InputValue::text("A1")}, {"P2", InputValue::text("aa")}}, 0},
        {"a letter beyond ASCII", {{"P1", InputValue::text("\xC3\x84\xC3\xA4")}, {"P2", InputValue::text("aa")}}, 0},
        {"empty", {{"P1", InputValue::text("")}, {"P2", InputValue::text("aa")}}, 0},
        {"one parent", {{"P1", InputValue::text("Aa")}}, 0},
        {"a choice is no gene input", {{"P1", InputValue::text("Aa")}, {"C", InputValue::text("Aa")}}, 0},
        {"an input not declared", {{"P1", InputValue::text("Aa")}, {"Q", InputValue::text("aa")}}, 0},
    };
    for (const Case& c : cases) {
        test::StillClock clock;
        EvalBudget budget = budget_of(kMaxEvaluations);
        const std::vector<OptDraft> d = genotype_figure(budget, cross_context(c.inputs, 0.5));
        EXPECT_EQ(d.size(), c.figures) << c.name;
        if (c.figures == 0) {
            // An unsuitable input must be turned down before the model is asked, so that it costs
            // nothing from the budget.
            EXPECT_EQ(budget.made, 0u) << c.name;
        }
    }
    // Without a plotted number there is nothing to draw.
    test::StillClock clock;
    EvalBudget budget = budget_of(kMaxEvaluations);
    FigureContext ctx = cross_context(cross_inputs(), 0.25);
    ctx.series.clear();
    EXPECT_TRUE(genotype_figure(budget, ctx).empty());
}

TEST(GenotypeKind, GenotypesOfAGene) {
    struct Case {
        const char* p1;
        const char* p2;
        std::vector<std::string> bars, highlighted;
    };
    // The bars follow the spelling of P2: an entered aA is shown as typed, in place of Aa, so that
    // its bar can be matched and highlighted. A pure genotype leaves the mixed one with its
    // capital first.
    const Case cases[] = {
        {"Aa", "AA", {"AA", "Aa", "aa"}, {"AA"}},
        {"Aa", "aA", {"AA", "aA", "aa"}, {"aA"}},
        {"Aa", "Aa", {"AA", "Aa", "aa"}, {"Aa"}},
        {"AaBb", "aaBB", {"AA", "Aa", "aa", "BB", "Bb", "bb"}, {"aa", "BB"}},
    };
    for (const Case& c : cases) {
        test::StillClock clock;
        const InputPairs inputs = {{"P1", InputValue::text(c.p1)}, {"P2", InputValue::text(c.p2)}};
        EvalBudget budget = budget_of(kMaxEvaluations);
        const std::vector<OptDraft> d = genotype_figure(budget, cross_context(inputs, 0.5));
        ASSERT_FALSE(d.empty()) << c.p2;
        EXPECT_EQ(categories(d[0]->body), c.bars) << c.p2;
        EXPECT_EQ(highlighted(d[0]->body), c.highlighted) << c.p2;
    }
}

TEST(GenotypeKind, ThreeParents) {
    test::StillClock clock;
    // The bars vary the last parent and the cells pair the first two, so with three parents the
    // two figures speak of different inputs.
    const InputPairs inputs = {
        {"P1", InputValue::text("Aa")}, {"P2", InputValue::text("aa")}, {"P3", InputValue::text("AA")}};
    EvalBudget budget = budget_of(kMaxEvaluations, "fx_cross3");
    const std::vector<OptDraft> d = genotype_figure(budget, cross_context(inputs, 0.75, "fx_cross3"));
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(d[0]->title.ends_with(" for each genotype of each gene of P3")) << d[0]->title;
    EXPECT_EQ(highlighted(d[0]->body), std::vector<std::string>{"AA"});
    EXPECT_TRUE(d[1]->title.ends_with(" for every genotype of the first gene of P1 and P2")) << d[1]->title;
}

TEST(GenotypeKind, EvaluationsLeft) {
    struct Case {
        std::uint64_t left;
        bool bars, cells;
        std::uint64_t made;
    };
    // Two genes: 4 evaluations for the six bars, then 8 more for the cells.
    const Case cases[] = {
        {3, false, false, 0}, {4, true, false, 4}, {11, true, false, 4}, {12, true, true, 12}, {8, false, true, 8},
    };
    for (const Case& c : cases) {
        test::StillClock clock;
        // Eight left and five genes: too few for the 10 bar evaluations, enough for the cells.
        const InputPairs five_genes = {{"P1", InputValue::text("AaBbCcDdEe")}, {"P2", InputValue::text("aabbccddee")}};
        // The row with 8 left is the one that changes its inputs, so another row with the same
        // number would get five genes too.
        const InputPairs& inputs = c.left == 8 ? five_genes : cross_inputs();
        EvalBudget budget = budget_of(c.left);
        // Checks the starting point: nothing has been spent, and with the clock standing still the
        // cap alone sets what is left.
        ASSERT_EQ(evaluations_left(budget), c.left);
        const std::vector<OptDraft> d = genotype_figure(budget, cross_context(inputs, 0.25));
        // The bars come first when both are drawn, so the cells stand at index 1 after them or at
        // index 0 alone.
        std::size_t at = 0;
        EXPECT_EQ(c.bars, at < d.size() && d[at]->title.find("each gene") != std::string::npos) << c.left;
        if (c.bars) ++at;
        EXPECT_EQ(c.cells, at < d.size() && d[at]->title.find("first gene") != std::string::npos) << c.left;
        EXPECT_EQ(d.size(), (c.bars ? 1u : 0u) + (c.cells ? 1u : 0u)) << c.left;
        EXPECT_EQ(budget.made, c.made) << c.left;
    }
}

TEST(GenotypeKind, AnswersMissing) {
    struct Case {
        const char* name;
        const char* parent;  // both parents
        std::optional<double> answer;
        bool bars, cells;
    };
    // Without the user's answer the entered genotype counts as unanswered. For Ll that leaves one
    // bar and three cells, and neither figure is drawn; with it there are two and four, and both
    // are.
    const Case cases[] = {
        // LL answers, ll is lethal: two answered bars; four finite cells (LL or Ll on each side).
        {"one varied bar answered", "Ll", 0.75, true, true},
        {"without the user's answer", "Ll", std::nullopt, false, false},
        // KK and kk are both lethal: only the entered genotype has an answer.
        {"no varied bar answered", "Kk", 0.75, false, false},
    };
    for (const Case& c : cases) {
        test::StillClock clock;
        const InputPairs inputs = {{"P1", InputValue::text(c.parent)}, {"P2", InputValue::text(c.parent)}};
        EvalBudget budget = budget_of(kMaxEvaluations);
        const std::vector<OptDraft> d = genotype_figure(budget, cross_context(inputs, c.answer));
        EXPECT_EQ(d.size(), (c.bars ? 1u : 0u) + (c.cells ? 1u : 0u)) << c.name;
        if (c.bars) {
            EXPECT_TRUE(d[0]->title.find("each gene") != std::string::npos) << c.name;
        }
        // Lethal genotypes are charged like any other: two varied bars and eight cells for the one
        // gene, even where no figure comes out of it.
        EXPECT_EQ(budget.made, 2u + 8u) << c.name;
    }
    // No finite answer of the user's own: both captions end without it, nothing highlighted
    // is drawn and the entered cell stays empty.
    test::StillClock clock;
    EvalBudget budget = budget_of(kMaxEvaluations);
    const std::vector<OptDraft> d = genotype_figure(budget, cross_context(cross_inputs(), std::nullopt));
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(d[0]->caption.ends_with(", which gives p = .")) << d[0]->caption;
    EXPECT_TRUE(d[1]->caption.ends_with("; p = ).")) << d[1]->caption;
    EXPECT_TRUE(highlighted(d[0]->body).empty());
    // The value of the entered genotype comes from the context and is not evaluated, so without it
    // the bars for aa and bb have no text and four of six remain.
    EXPECT_EQ(texts_of(d[0]->body, "qnp-bt"), (std::vector<std::string>{"0.5", "0.375", "0.5", "0.375"}));
    EXPECT_TRUE(has(d[1]->body, "<rect class=\"qnp-f\""));
}

}  // namespace
}  // namespace qn::figures
