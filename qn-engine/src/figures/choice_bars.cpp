// The answer for every choice of a choice or yes/no input, the user's own choice highlighted.
#include <algorithm>
#include <cmath>

#include "qn/base/join.h"
#include "qn/figures/charts.h"
#include "qn/figures/kinds.h"
#include "qn/figures/sweep.h"
#include "qn/figures/texts.h"
#include "qn/unicode/unicode.h"

namespace qn::figures {

namespace {

// One choice leaves nothing to compare.
constexpr std::size_t kMinChoices = 2, kMaxChoices = 12;

// The declared choice the user's value reads as, the way the engine reads it: a boolean's
// "yes", "1" or true is its choice "true".
std::optional<std::string> entered_choice(const InputDescriptor& d, const InputValue& value) {
    if (!d.spec) {
        // Without a spec there is no type to read the value by, so its trimmed text is taken as it
        // stands.
        const std::optional<std::string> t = scalar_text(value);
        return t ? std::optional(std::string(unicode::trim_white_space(*t))) : std::nullopt;
    }
    const std::optional<TypedInput> t = coerced_input(d, value);
    if (!t) return std::nullopt;
    // The caller compares texts, so a boolean has to become one of the words "true" and "false" to
    // meet its choice.
    if (const auto* b = std::get_if<TypedInput::Boolean>(&t->v)) return std::string(b->value ? "true" : "false");
    if (const std::string* c = t->as_text()) return *c;
    return std::nullopt;
}

}  // namespace

// Takes the first input that qualifies and fills one bar per choice for the first series. The bar
// of the entered choice comes from the outputs already at hand; the others each cost one
// evaluation.
OptDraft choice_bars_figure(EvalBudget& budget, const FigureContext& ctx) {
    if (ctx.series.empty() || !ctx.inputs || ctx.inputs->empty() || ctx.descriptors.empty()) return std::nullopt;
    const std::pair<std::string, InputValue>* input = nullptr;
    const InputDescriptor* desc = nullptr;
    for (const auto& pair : *ctx.inputs) {
        const InputDescriptor* d = descriptor_named(ctx.descriptors, pair.first);
        if (!d || (d->type != "boolean" && d->type != "choice")) continue;
        const std::size_t n = d->choices.size();
        // The entered choice needs no new run, so five choices ask for four evaluations. An input
        // that is too expensive is passed over and the next one is tried.
        if (n < kMinChoices || n > kMaxChoices || evaluations_left(budget) < n - 1) continue;
        input = &pair;
        desc = d;
        break;
    }
    if (!input) return std::nullopt;

    const SeriesRef& first = ctx.series.front();
    const std::optional<std::string> entered = entered_choice(*desc, input->second);
    std::vector<std::optional<double>> values;
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < desc->choices.size(); ++i) {
        const std::string& c = desc->choices[i];
        // Letter case is ignored. When no choice matches, chosen stays empty, nothing is
        // highlighted and the caption omits its remark about it.
        if (entered && unicode::lower(c) == unicode::lower(*entered)) {
            values.push_back(series_value(ctx.outputs, first));
            chosen = i;
            continue;
        }
        std::optional<EngineResult> r = evaluate_within_budget(budget, with_text_input(*ctx.inputs, input->first, c));
        // A failed evaluation still pushes an empty entry, because values must stay in step with
        // desc->choices: chosen, the caption items and the chart share that index.
        values.push_back(r ? series_value(result_outputs(*budget.model, budget.key, *r), first) : std::nullopt);
    }
    double lo = INFINITY, hi = -INFINITY;
    std::size_t found = 0;
    for (const auto& v : values)
        if (v) {
            ++found;
            lo = std::min(lo, *v);
            hi = std::max(hi, *v);
        }
    // Needs two answers that really differ. The tolerance is relative: around 100 a spread of
    // 1e-10 or less counts as equal, and answers that are all zero fail as well.
    if (found < 2 || !(hi - lo > 1e-12 * std::max(std::fabs(lo), std::fabs(hi)))) return std::nullopt;

    const std::string axis = series_label(ctx.outputs, first);
    std::vector<std::string> items;
    for (std::size_t i = 0; i < values.size(); ++i)
        items.push_back(desc->choices[i] + ": " + (values[i] ? sig4(*values[i]) : std::string("no answer")));
    FigureDraft d;
    d.body = bar_chart_highlight(desc->choices, BarSeries{"", values}, chosen,
                                 sentence_start(desc->label), axis, ctx.marker_line);
    const std::vector<std::string> symbols = title_symbols(ctx);
    const std::string named = title_start(ctx.outputs, first, symbols);
    // The title shortens the quantity and the label to fit, while the caption carries the
    // quantity's full name.
    d.title = truncate_keeping_entry(named, 60) +
              " for each choice of " + lower_first(truncate_keeping_entry(desc->label, 50));
    d.caption = named + " for every choice of " + input->first +
                ", every other input as you entered it" + (chosen ? " (highlighted: your choice)" : "") + ". " +
                join_texts(items, "; ") + ".";
    return d;
}

}  // namespace qn::figures
