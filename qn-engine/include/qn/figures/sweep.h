// Varying one number of the user's inputs: the interval and samples of a swept input, the
// inputs rewritten with a new value, the order a sweep visits its samples, and the short texts
// naming the swept input and the outputs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qn/engine/typed_input.h"
#include "qn/figures/figure.h"

namespace qn::figures {

// The interval around the entered value, clipped to the declared bounds, never empty.
std::pair<double, double> sweep_range(const SweepInput& input);
// The sample values, ascending (an explicit list keeps its order); the entered value always among them.
std::vector<double> sweep_samples(const SweepInput& input, std::size_t count);
// How many whole numbers the range holds when the samples are taken among them (a whole-number
// input with no step and no explicit list), else 0.
std::size_t whole_numbers_in_range(const SweepInput& input);
// At most n values spread over the list, its first and last among them.
std::vector<double> thin_values(const std::vector<double>& values, std::size_t n);

// The user's inputs with the swept number set to x (written as the engine reads a typed value).
InputPairs with_swept_value(const InputPairs& inputs, const SweepInput& input, double x);
InputPairs with_text_input(const InputPairs& inputs, std::string_view name, std::string_view text);
// Both ends, then midpoints coarse to fine: a sweep cut short still spans its interval.
std::vector<std::size_t> bisection_order(std::size_t n);

std::string swept_name(const SweepInput& input);
std::string sweep_axis_label(const SweepInput& input);
std::string output_label(const std::vector<ResultOutput>& outputs, std::string_view name);
std::optional<std::string> shade_label(const std::vector<ResultOutput>& outputs, const std::optional<std::string>& shade);

// The numbers inside the user's inputs a figure can vary, before probing ranks them.
std::vector<SweepInput> sweep_inputs(const std::vector<InputDescriptor>& descriptors, const InputPairs& inputs,
                                     std::uint64_t evaluations_left);
bool keep_sweep_input(const std::vector<std::string>& node_names, const std::vector<InputDescriptor>& descriptors,
                      const SweepInput& input);

// The first descriptor of that name.
const InputDescriptor* descriptor_named(const std::vector<InputDescriptor>& descriptors, std::string_view name);
// The value as the engine coerces it for the descriptor; nothing without a spec or on a refusal.
std::optional<TypedInput> coerced_input(const InputDescriptor& descriptor, const InputValue& value);
// The class of each point of a point set of `points` rows (when absent, as many as an entered
// label list has, else any number): the first result output declared as labels with one entry per
// point, else the first entered label list of that length; with the name of its source.
struct PointLabels {
    std::string source;
    std::vector<std::string> labels;
};
std::optional<PointLabels> point_labels(const FigureContext& ctx, std::optional<std::size_t> points);
// A class's colour on the page: its place in the result's `classes`, else its place among the
// point labels in order of first appearance, as the plane numbers them.
std::optional<std::size_t> class_place(const FigureContext& ctx, const Json& label);
// The unit of the first output of that name; empty when there is none.
std::string output_unit(const std::vector<ResultOutput>& outputs, std::string_view name);

}  // namespace qn::figures
