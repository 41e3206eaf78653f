// The digits of a mean negative log, and of what follows from it, decided from the exact
// probabilities: the float mean carries each log's rounding, and its exponential that rounding
// times the mean, so a value near a midpoint between two 12-digit decimals takes its side here.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "dsml/tidy.h"

namespace dsml::kernels {

struct MeanLogDigits {
    // Each the float of its 12-digit decimal, or nothing where no precision up to the cap
    // decides it (or it has no normal float): the caller keeps its float then.
    std::optional<double> loss;        // -mean of ln q_i (ln(1 - q_i) where complement[i])
    std::optional<double> bits;        // the same in bits
    std::optional<double> perplexity;  // exp(loss)
};

// The relative error bounds of the float forms (see float_digits): the mean of the logs, the
// same in bits, and its exponential.
inline constexpr double kMeanLogError = 3 * 0x1p-52 * 1.125;
inline constexpr double kMeanLogBitsError = 5 * 0x1p-52 * 1.125;
inline double perplexity_error(double mean) { return (kMeanLogError * mean + 3 * 0x1p-52) * 1.125; }

// The bound of a float output within relative of its value: where that holds a 12-digit midpoint
// its digits are the decided ones, or, where none were decided, the range refusal naming `name`.
FloatBound decided_or_refused(double relative, std::optional<double> decided, std::string_view name);

// q_i in (0, 1]; complement empty or one flag per q. Without perplexity its field is left
// unproved or 0.0, and costs no refinement.
MeanLogDigits mean_negative_log_digits(std::span<const double> q, const std::vector<bool>& complement, bool perplexity);

}  // namespace dsml::kernels
