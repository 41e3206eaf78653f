// Small kernels that procedures of several topics share: Shannon entropies (in nats), the
// squared Euclidean distance, the pair list behind dict comprehensions and counting ranges.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "qn/py/value.h"

namespace dsml {

// The entropy of the distribution the counts describe, in nats or in the given base; counts
// that are not positive are skipped.
// Whole counts >= 0 are charged the runtime's steps a count (the sum, 0 < c, c / total, 0 < p,
// p ln p) without its operations.
qn::PyResult entropy_of_counts(const qn::PyValue& counts, std::optional<unsigned long> base = std::nullopt);
inline constexpr std::uint64_t kEntropyStepsPerCount = 5;
// -sum of p ln p over the positive p, summed exactly; -0.0 when no term remains.
qn::PyResult entropy_of_probabilities(const qn::PyValue& probabilities);
// Sum of (a_i - b_i)^2 over paired coordinates; extra coordinates of the longer point are ignored.
qn::PyResult squared_distance(const qn::PyValue& a, const qn::PyValue& b);
// A row whose coordinates are all floats, as machine doubles; nothing otherwise.
std::optional<std::vector<double>> float_coordinates(const qn::PyValue& row);
// squared_distance of two float rows already read into doubles: the same value and steps.
qn::PyResult squared_distance_of(std::span<const double> a, std::span<const double> b);

// Appends a (key, value) pair for new_dict; keys are not compared, so order is as appended.
inline void push_value_pair(qn::PairVec& pairs, qn::PyValue key, qn::PyValue value) {
    pairs.emplace_back(std::move(key), std::move(value));
}

// A list of the ints start, start + step, ... short of stop (either direction).
qn::PyValue range_list(std::int64_t start, std::int64_t stop, std::int64_t step);

}  // namespace dsml
