#include "qn/figures/context.h"

#include <algorithm>
#include <cmath>

#include "qn/figures/figure.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

// Companions of the lead share its unit and stay within this factor of it.
constexpr double kCompanionRatio = 30;
constexpr std::size_t kMaxSeries = 3;
constexpr std::size_t kMaxListEntries = 4;

// The place in the result's `classes` of the class it predicts (its first single class label).
std::optional<std::size_t> predicted_place(const std::vector<ResultOutput>& outputs) {
    for (const ResultOutput& o : outputs)
        if (o.labels && !o.value.is_array() && !class_text(o.value).empty()) return class_position(outputs, o.value);
    return std::nullopt;
}

// The labels that are present, two blanks after each semicolon: an absent one leaves no gap.
std::string joined_labels(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + ";  " + b;
}

}  // namespace

std::vector<std::string> title_symbols(const FigureContext& ctx) {
    std::vector<std::string> declared;
    for (const InputDescriptor& d : ctx.descriptors) declared.push_back(d.name);
    for (const ResultOutput& o : ctx.outputs) declared.push_back(o.name);
    return title_symbols(declared);
}

std::string primary_output_name(const ModelPack& model, std::string_view key, const EngineResult& result) {
    if (const Procedure* p = find_procedure(model.procedures, key)) return p->primary;
    return result.target.value_or("");
}

std::vector<SeriesRef> plotted_series(const std::vector<ResultOutput>& outputs, std::string_view primary) {
    const std::vector<NumericOutput> numeric = numeric_outputs(outputs);
    std::vector<SeriesRef> series;
    if (!numeric.empty()) {
        auto lead = std::find_if(numeric.begin(), numeric.end(), [&](const NumericOutput& n) { return n.output->name == primary; });
        if (lead == numeric.end()) lead = numeric.begin();
        series.push_back(SeriesRef::whole(lead->output->name));
        if (!has_unit(lead->output->unit)) return series;
        for (const NumericOutput& n : numeric) {
            if (series.size() >= kMaxSeries) break;
            if (n.output->name == lead->output->name || n.output->unit != lead->output->unit) continue;
            const double a = std::fabs(lead->x), b = std::fabs(n.x);
            if (!(a > 0 && b > 0)) continue;
            if (std::max(a / b, b / a) <= kCompanionRatio) series.push_back(SeriesRef::whole(n.output->name));
        }
        return series;
    }
    // No single numbers: the entries of a short list, the primary's first.
    std::vector<const ResultOutput*> order;
    for (const ResultOutput& o : outputs)
        if (o.name == primary) order.push_back(&o);
    for (const ResultOutput& o : outputs)
        if (o.name != primary) order.push_back(&o);
    for (const ResultOutput* o : order) {
        // Labels and indices are names, not amounts to plot.
        if (o->labels || !o->value.is_array() || o->value.size() < 1 || o->value.size() > 6) continue;
        std::optional<std::vector<double>> nums = json_numbers(o->value.items());
        if (!nums) continue;
        for (std::size_t i = 0; i < nums->size() && i < kMaxListEntries; ++i) series.push_back(SeriesRef::element(o->name, i));
        // Entries by class past four: the predicted class takes the fourth place, never left out.
        if (nums->size() > kMaxListEntries && class_entry_label(outputs, series.back()))
            if (const std::optional<std::size_t> at = predicted_place(outputs); at && *at >= kMaxListEntries)
                series.back() = SeriesRef::element(o->name, *at);
        break;
    }
    return series;
}

std::optional<std::string> label_output(const std::vector<ResultOutput>& outputs) {
    for (const ResultOutput& o : outputs) {
        if (!shade_text(o)) continue;
        const std::string_view n = o.name;
        if (n.ends_with("_exact") || n.find("form") != std::string_view::npos) continue;
        return o.name;
    }
    return std::nullopt;
}

std::string marker_line(const std::vector<ResultOutput>& outputs, std::string_view primary,
                        const std::vector<SeriesRef>& series) {
    if (outputs.empty()) return std::string();
    const ResultOutput* subject = nullptr;
    for (const ResultOutput& o : outputs)
        if (o.name == primary && input_label(o)) {
            subject = &o;
            break;
        }
    if (!subject && !series.empty() && !series.front().index)
        for (const ResultOutput& o : outputs)
            if (o.name == series.front().name) {
                subject = &o;
                break;
            }
    if (!subject) subject = &outputs.front();
    std::string label1 = input_label(*subject).value_or("");
    if (!finite_number(subject->value)) {
        for (const ResultOutput& o : outputs) {
            if (o.name == subject->name || !finite_number(o.value)) continue;
            if (std::optional<std::string> label2 = input_label(o)) {
                const bool fits = char_count(label1) + char_count(*label2) <= 60;
                return fits ? joined_labels(label1, *label2) : joined_labels(*label2, label1);
            }
            break;
        }
    }
    if (char_count(label1) <= 34) {
        for (const ResultOutput& o : outputs) {
            if (o.name == subject->name) continue;
            std::optional<std::string> label2 = input_label(o);
            if (!label2) continue;
            if (char_count(label1) + char_count(*label2) <= 55) label1 = joined_labels(label1, *label2);
            break;
        }
    }
    // Never cut here: its values stay whole, and the figure gives it two lines when it is long.
    return label1;
}

}  // namespace qn::figures
