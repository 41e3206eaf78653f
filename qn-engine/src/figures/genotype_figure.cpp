// Genotypes written as letter pairs (AaBb), at least two of them over the same genes: the answer
// with one gene of the last one set to each of its genotypes (bars), and with the first gene of
// the first two set to every pair of genotypes (cells).
#include <algorithm>
#include <array>
#include <cmath>

#include "qn/figures/charts.h"
#include "qn/figures/heat_map.h"
#include "qn/figures/kinds.h"
#include "qn/figures/sweep.h"
#include "qn/figures/texts.h"
#include "qn/unicode/unicode.h"

namespace qn::figures {

namespace {

// Sixteen letters are eight genes, which bounds the bar chart at 24 bars.
constexpr std::size_t kMaxGeneLetters = 16;
constexpr std::size_t kMinAnsweredBars = 2;
// Three by three genotypes make nine cells, and the entered one is already answered.
constexpr std::uint64_t kCellEvaluations = 8;
// The entered cell counts towards this minimum when it has an answer.
constexpr std::size_t kMinFiniteCells = 4;

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// text has an even length and holds one letter in two cases or the same case per pair; gene_input
// checks this before building one. The index passed to pair and with_gene must be below genes().
struct GeneInput {
    std::string name, text;  // text: trimmed, one two-letter pair per gene

    std::size_t genes() const { return text.size() / 2; }
    std::string pair(std::size_t i) const { return text.substr(2 * i, 2); }
    // Works on a copy: "AaBb" with gene 1 set to "bb" gives "Aabb". The genotype has to be two
    // letters long, or the pairs after it would shift.
    std::string with_gene(std::size_t i, std::string_view genotype) const {
        std::string out = text;
        out.replace(2 * i, 2, genotype);
        return out;
    }
    // One lower-case letter per gene, in order: both "AaBb" and "AABB" give "ab", so inputs over
    // the same genes compare equal whatever their genotypes.
    std::string gene_letters() const {
        std::string out;
        for (std::size_t i = 0; i < text.size(); i += 2) out += ascii_lower(text[i]);
        return out;
    }
};

// Decides whether an input is a genotype and returns nullopt otherwise, so the caller can run it
// over each input. "AaBb" passes; "AaB" fails on its odd length and "AbBb" on a pair that mixes
// two letters.
std::optional<GeneInput> gene_input(const FigureContext& ctx, const std::string& name, const InputValue& value) {
    const InputDescriptor* d = descriptor_named(ctx.descriptors, name);
    if (!d || d->type != "text") return std::nullopt;
    const std::optional<std::string> raw = scalar_text(value);
    if (!raw) return std::nullopt;
    const std::string text(unicode::trim_white_space(*raw));
    if (text.size() < 2 || text.size() > kMaxGeneLetters || text.size() % 2 != 0) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); i += 2)
        if (!ascii_letter(text[i]) || !ascii_letter(text[i + 1]) || ascii_lower(text[i]) != ascii_lower(text[i + 1]))
            return std::nullopt;
    return GeneInput{name, text};
}

// Dominant homozygote, heterozygote (as entered when the pair is one), recessive homozygote.
std::array<std::string, 3> genotype_triple(std::string_view pair) {
    const char a = pair[0], b = pair[1];
    const std::string upper(2, ascii_upper(a)), lower(2, ascii_lower(a));
    // Keeping "aA" as typed means the triple contains the entered pair exactly once, whichever
    // kind it is. The figures find it by plain text comparison and depend on that.
    const std::string hetero = a != b ? std::string{a, b} : std::string{ascii_upper(a), ascii_lower(a)};
    return {upper, hetero, lower};
}

// An empty answer covers a refused budget, an unsolved evaluation and an output without a finite
// number alike.
std::optional<double> evaluated(EvalBudget& budget, const InputPairs& inputs, const SeriesRef& first) {
    const std::optional<EngineResult> r = evaluate_within_budget(budget, inputs);
    return r ? series_value(result_outputs(*budget.model, budget.key, *r), first) : std::nullopt;
}

// The wordings of the plotted quantity and its answer, prepared once in genotype_figure and shared
// by both figures.
struct Texts {
    std::string label, sentence, inline_, display, answer;
};

// Draws three bars per gene, changing one gene at a time and leaving the others as entered.
std::optional<FigureDraft> bar_figure(EvalBudget& budget, const FigureContext& ctx, const GeneInput& g,
                                      std::optional<double> u, const Texts& t) {
    const std::size_t n = g.genes();
    // Each gene has two genotypes besides the entered one, so three genes need six evaluations for
    // their nine bars.
    if (evaluations_left(budget) < 2 * n) return std::nullopt;
    const SeriesRef& first = ctx.series.front();
    std::vector<std::string> labels;
    std::vector<std::optional<double>> values;
    std::vector<std::size_t> highlights;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string entered = g.pair(i);
        for (const std::string& genotype : genotype_triple(entered)) {
            if (genotype == entered) {
                // The position is noted before the push, so it is the index of the bar about to be
                // added. There is one highlighted bar per gene, each showing the known answer u
                // without another run.
                highlights.push_back(values.size());
                values.push_back(u);
            } else {
                // An empty answer is pushed as well, which keeps values and labels the same
                // length.
                values.push_back(evaluated(budget, with_text_input(*ctx.inputs, g.name, g.with_gene(i, genotype)), first));
            }
            labels.push_back(genotype);
        }
    }
    if (static_cast<std::size_t>(std::count_if(values.begin(), values.end(), [](const auto& v) { return v.has_value(); })) <
        kMinAnsweredBars)
        return std::nullopt;
    FigureDraft d;
    d.body = bar_chart(labels, {BarSeries{"", values}}, highlights, "Genotype of one gene of " + g.name, t.label,
                       ctx.marker_line);
    d.title = truncate_keeping_entry(t.sentence, 50) + " for each genotype of each gene of " + g.name;
    d.caption = "Each bar: " + t.inline_ + " with one gene of " + g.name +
                " changed to the genotype under it, every other gene and input as you entered them. Highlighted: your " +
                g.name + " = " + g.text + ", which gives " + t.display + " = " + t.answer + ".";
    return d;
}

// Varies the first gene of both inputs together, rows for a and columns for b, with the remaining
// genes left alone.
std::optional<FigureDraft> cell_figure(EvalBudget& budget, const FigureContext& ctx, const GeneInput& a,
                                       const GeneInput& b, std::optional<double> u, const Texts& t) {
    if (evaluations_left(budget) < kCellEvaluations) return std::nullopt;
    const SeriesRef& first = ctx.series.front();
    const std::string entered_a = a.pair(0), entered_b = b.pair(0);
    const auto rows = genotype_triple(entered_a), columns = genotype_triple(entered_b);
    // NaN marks a cell without an answer and stays in place when its evaluation fails.
    MatrixRows cells(3, std::vector<double>(3, NAN));
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) {
            std::optional<double> v;
            // True for exactly one cell, since each triple holds its entered pair once; this is
            // why eight evaluations are enough.
            if (rows[r] == entered_a && columns[c] == entered_b) {
                v = u;
            } else {
                // The second change is applied to the result of the first, so both genes are set
                // in the same evaluation.
                const InputPairs set_a = with_text_input(*ctx.inputs, a.name, a.with_gene(0, rows[r]));
                v = evaluated(budget, with_text_input(set_a, b.name, b.with_gene(0, columns[c])), first);
            }
            if (v) cells[r][c] = *v;
        }
    std::size_t finite = 0;
    for (const auto& row : cells) finite += static_cast<std::size_t>(std::count_if(row.begin(), row.end(), [](double v) { return std::isfinite(v); }));
    if (finite < kMinFiniteCells) return std::nullopt;
    std::vector<std::string> row_labels, column_labels;
    for (const std::string& g : rows) row_labels.push_back(a.name + " " + g);
    for (const std::string& g : columns) column_labels.push_back(b.name + " " + g);
    FigureDraft d;
    d.body = heat_cells(cells, 3, row_labels, column_labels, ctx.marker_line);
    d.title = truncate_keeping_entry(t.sentence, 40) + " for every genotype of the first gene of " + a.name + " and " + b.name;
    d.caption = "Each cell: " + t.inline_ + " with the first gene of " + a.name + " (row) and of " + b.name +
                " (column) as labelled, every other gene and input as you entered them (your " + a.name + " = " +
                a.text + ", " + b.name + " = " + b.text + "; " + t.display + " = " + t.answer + ").";
    return d;
}

}  // namespace

// Both figures draw on the same budget, bars first, so the cells get what the bars leave. Either
// may be missing, and the returned list holds just the ones that were made.
std::vector<OptDraft> genotype_figure(EvalBudget& budget, const FigureContext& ctx) {
    if (ctx.series.empty() || !ctx.inputs) return {};
    std::vector<GeneInput> genes;
    for (const auto& [name, value] : *ctx.inputs)
        if (std::optional<GeneInput> g = gene_input(ctx, name, value)) genes.push_back(std::move(*g));
    if (genes.size() < 2) return {};
    // The letters must agree in order too: "AaBb" goes with "aaBB" but not with "BbAa". A single
    // input that differs stops both figures.
    const std::string letters = genes.front().gene_letters();
    if (std::any_of(genes.begin(), genes.end(), [&](const GeneInput& g) { return g.gene_letters() != letters; }))
        return {};

    const SeriesRef& first = ctx.series.front();
    // May be empty; then the entered bar and cell stay blank and the captions carry an empty
    // answer.
    const std::optional<double> u = series_value(ctx.outputs, first);
    Texts t;
    t.label = series_label(ctx.outputs, first);
    // The full label goes to the bar chart, while the stripped one reads better inside the
    // sentences of titles and captions.
    const std::string quantity = strip_paren_suffix(t.label);
    t.sentence = sentence_start(quantity);
    t.inline_ = lower_first(quantity);
    t.display = display_label(first);
    t.answer = u ? sig4(*u) : "";

    std::vector<OptDraft> out;
    // The bars vary the last genotype and the cells the first two, so with exactly two inputs the
    // second one appears in both figures.
    if (OptDraft bars = bar_figure(budget, ctx, genes.back(), u, t)) out.push_back(std::move(bars));
    if (OptDraft cells = cell_figure(budget, ctx, genes[0], genes[1], u, t)) out.push_back(std::move(cells));
    return out;
}

}  // namespace qn::figures
