// The kinds that draw the answer as it is, without evaluating anything.
#include <algorithm>
#include <cmath>

#include "qn/base/join.h"
#include "qn/figures/charts.h"
#include "qn/figures/heat_map.h"
#include "qn/figures/kinds.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

constexpr std::size_t kMaxNamedNumbers = 30;
constexpr std::size_t kMaxUnitBars = 12;

// The names a result gives the n rows or columns of a matrix: the first list of n different
// texts (the categories) or, with `texts` false, of n different labels (the classes).
std::optional<std::vector<std::string>> axis_names(const FigureContext& ctx, std::size_t n, bool texts) {
    for (const ResultOutput& o : ctx.outputs) {
        if (!o.value.is_array() || o.value.size() != n) continue;
        const auto items = o.value.items();
        const bool all_texts = std::all_of(items.begin(), items.end(), [](const Json& j) { return j.is_string(); });
        if (texts ? !all_texts : !o.labels) continue;
        std::vector<std::string> names;
        for (const Json& j : items) {
            if (!j.is_string() && !finite_number(j)) break;
            names.push_back(class_text(j));
        }
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        if (names.size() == n && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) return names;
    }
    return std::nullopt;
}

std::vector<std::string> numbered(std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= n; ++i) out.push_back(std::to_string(i));
    return out;
}

// Rows that a result's labels point at (the clusters of k-means: each point's label k is row k)
// are named as the labels number them, from 0. More labels than rows: one per sample.
std::optional<std::vector<std::string>> indexed_rows(const FigureContext& ctx, std::size_t rows) {
    for (const ResultOutput& o : ctx.outputs) {
        if (!o.labels || !o.value.is_array() || o.value.size() <= rows) continue;
        const std::optional<std::vector<double>> xs = json_numbers(o.value.items());
        if (!xs || !std::all_of(xs->begin(), xs->end(), [&](double x) {
                return x >= 0 && x < static_cast<double>(rows) && x == std::trunc(x);
            }))
            continue;
        std::vector<std::string> out;
        for (std::size_t i = 0; i < rows; ++i) out.push_back(std::to_string(i));
        return out;
    }
    return std::nullopt;
}

// What the rows and columns of a matrix are, as its meaning says: "…: row = true class, column =
// predicted class" gives "True class" and "Predicted class".
HeatAxes matrix_axes(std::string_view meaning) {
    const std::size_t row = meaning.find("row = "), column = meaning.find(", column = ");
    if (row == std::string_view::npos || column == std::string_view::npos || column < row) return {};
    std::string_view rows = meaning.substr(row + 6, column - row - 6), columns = meaning.substr(column + 11);
    columns = columns.substr(0, columns.find_first_of(";)"));
    return {capitalize_first(rows), capitalize_first(columns)};
}

}  // namespace

OptDraft matrix_output_figure(const FigureContext& ctx) {
    for (const ResultOutput& o : ctx.outputs) {
        // Edge outputs belong to the network figure.
        if (o.name.find("edge") != std::string::npos) continue;
        std::optional<MatrixRows> rows = matrix_rows(o.value);
        if (!rows || rows->size() * rows->front().size() < 2) continue;
        const std::size_t R = rows->size(), C = rows->front().size();
        // Texts (the categories of a one-hot table) name the columns only; else the classes of a
        // square matrix (a confusion matrix) name both axes.
        const std::optional<std::vector<std::string>> categories = axis_names(ctx, C, true);
        const std::optional<std::vector<std::string>> classes =
            !categories && R == C ? axis_names(ctx, C, false) : std::nullopt;
        const std::vector<std::string> row_labels = classes ? *classes : indexed_rows(ctx, R).value_or(numbered(R));
        const std::vector<std::string> column_labels = categories ? *categories : classes.value_or(numbered(C));
        FigureDraft d;
        d.body = heat_cells(*rows, R, row_labels, column_labels, ctx.marker_line, matrix_axes(o.meaning));
        const std::string name = truncate_keeping_entry(title_label(ctx.outputs, SeriesRef::whole(o.name), title_symbols(ctx)), 60);
        d.title = computed_title(name) + " (" + std::to_string(R) + " x " + std::to_string(C) + ")";
        d.caption = "Each cell is one entry of " + o.name + " for your inputs (row by row; shade by size and sign).";
        return d;
    }
    return std::nullopt;
}

OptDraft bars_for_inputs(const FigureContext& ctx, std::size_t minimum) {
    for (const ResultOutput& o : ctx.outputs) {
        if (!o.value.is_object() || (o.value.contains("re") && o.value.contains("im"))) continue;
        if (o.value.size() < minimum || o.value.size() > kMaxNamedNumbers) continue;
        std::vector<std::pair<std::string, double>> pairs;
        for (const auto& [key, v] : o.value.members())
            if (std::optional<double> x = finite_number(v)) pairs.emplace_back(key, *x);
        if (pairs.size() < minimum) continue;
        std::vector<std::string> categories;
        BarSeries series{o.name, {}};
        std::vector<std::string> items;
        for (const auto& [key, x] : pairs) {
            categories.push_back(key);
            series.values.push_back(x);
            items.push_back(key + " " + list_sig4(x));
        }
        const std::string q = series_label(ctx.outputs, SeriesRef::whole(o.name));
        FigureDraft d;
        d.body = bar_chart(categories, {series}, {}, "", q, ctx.marker_line);
        d.title = computed_title(title_label(ctx.outputs, SeriesRef::whole(o.name), title_symbols(ctx)));
        d.caption = title_start(ctx.outputs, SeriesRef::whole(o.name), title_symbols(ctx)) + " for your inputs: " + join_texts(items, ", ") + ".";
        return d;
    }
    return std::nullopt;
}

OptDraft unit_answers_figure(const FigureContext& ctx, std::size_t min_count) {
    const std::vector<NumericOutput> numeric = numeric_outputs(ctx.outputs);
    if (numeric.empty()) return std::nullopt;
    // The largest group of one unit; of equal groups, the earliest output's.
    std::vector<NumericOutput> group;
    for (const NumericOutput& n : numeric) {
        std::vector<NumericOutput> g;
        for (const NumericOutput& m : numeric)
            if (m.output->unit == n.output->unit) g.push_back(m);
        if (g.size() > group.size()) group = std::move(g);
    }
    if (group.size() < min_count) return std::nullopt;
    const std::vector<NumericOutput> members(group.begin(), group.begin() + std::min(group.size(), kMaxUnitBars));
    std::vector<std::string> categories, items;
    BarSeries series;
    for (const NumericOutput& m : members) {
        categories.push_back(m.output->name);
        series.values.push_back(m.x);
        items.push_back(m.output->name + " (" + (m.output->meaning.empty() ? m.output->name : m.output->meaning) + ") = " + sig4(m.x));
    }
    const std::string& unit = members.front().output->unit;
    FigureDraft d;
    d.body = bar_chart(categories, {series}, {}, "", has_unit(unit) ? "Value (" + unit + ")" : "Value", ctx.marker_line);
    std::string lead;
    if (group.size() == 1) {
        d.title = computed_title(title_label(ctx.outputs, SeriesRef::whole(members.front().output->name), title_symbols(ctx)));
        lead = "The answer";
    } else {
        d.title = "The computed values side by side";
        lead = "Every answer of one unit";
    }
    d.caption = lead + " for your inputs: " + join_texts(items, "; ") + ".";
    return d;
}

}  // namespace qn::figures
