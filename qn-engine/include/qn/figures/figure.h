// The figures' shared records and their one entry, build_figures: after a SOLVED computation
// the planner re-evaluates the capability within a budget and draws at most four figures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "qn/engine/compute_types.h"
#include "qn/engine/model_pack.h"
#include "qn/figures/budget.h"

namespace qn::figures {

// A finished figure: one-line SVG document, no XML declaration.
struct Figure {
    std::string slug, title, caption, svg;
};

// What a figure kind returns: a clip path the drawing needs is named "CLIPID".
struct FigureDraft {
    std::string title, body, caption;
};

struct InputDescriptor {
    std::optional<double> min, max;
    std::optional<InputSpec> spec;  // absent for a formula capability's symbols
    std::string name, label;
    std::string type = "number";
    std::string unit;
    std::vector<std::string> choices;
};

// One number inside the user's inputs that a figure can vary.
struct SweepInput {
    struct Embedded {
        std::string text;
        std::uint64_t start = 0, end = 0;  // byte range of the number inside text
    };
    std::optional<std::uint64_t> element;
    std::optional<double> min, max, step;
    std::optional<std::uint64_t> columns;
    std::string name, typed_unit, label, unit;
    std::vector<double> entries;
    std::vector<SeriesRef> series;
    std::optional<Embedded> embedded;
    std::optional<std::string> shade_output;
    std::optional<std::vector<double>> values;
    double value = 0;
    bool integer = false;
    bool signed_ = false;
    bool positive_only = false;
    bool search_outward = false;
    bool labels = false;  // an entry of a label list: runs over the classes in `values` only
};

// What the planner hands every kind; built once, then only read.
struct FigureContext {
    std::string primary;
    std::vector<ResultOutput> outputs;
    std::vector<SeriesRef> series;
    std::string marker_line;
    std::vector<InputDescriptor> descriptors;
    std::optional<std::string> label_output;
    const InputPairs* inputs = nullptr;  // borrowed from the caller
};

// The capability's declared symbols (inputs, then outputs) that a title keeps as written.
std::vector<std::string> title_symbols(const FigureContext& ctx);

// The caller's SOLVED result of the same request and the work steps it took.
struct PriorResult {
    EngineResult result;
    std::uint64_t steps = 0;
};

std::vector<Figure> build_figures(const ModelPack& model, std::string_view key, const InputPairs& inputs, double ms,
                                  const std::optional<std::string>& target, bool budget_given, std::uint64_t budget,
                                  bool ms_valid, std::optional<PriorResult> prior);

void drop_figures(std::vector<Figure>& figures);

// The key as it appears in slugs and ids: every "_" a "-".
std::string slug_key(std::string_view key);
// " Your inputs: a = 1, b = (list)." over the first eight inputs; empty without inputs.
std::string caption_tail(const InputPairs& inputs);

}  // namespace qn::figures

namespace qn {
// The entry as the other engine layers' callers spell it.
using figures::build_figures;
using figures::drop_figures;
using figures::Figure;
using figures::PriorResult;
}  // namespace qn
