// Shannon entropies of exact shares (marginals summed exactly, counts over their total), shown
// to 12 digits. Each logarithm is taken from its exact argument: a share near 1 rounded to a
// float first keeps few digits of its small logarithm, and with it of a small entropy.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <span>

namespace dsml::kernels {

// -sum r ln r over the positive shares r, divided by ln(base) (nothing: in nats): the float
// nearest the 12-digit decimal its exact value rounds to.
double entropy_of_shares(std::span<const mpq_class> shares, std::optional<unsigned long> base);

// The same to a few units of the last place of its exact value, not rounded to 12 digits: a
// part of a larger result.
double entropy_of_shares_in_full(std::span<const mpq_class> shares, std::optional<unsigned long> base);

// entropy_of_shares_in_full over the shares count / total of the positive counts (exact, total > 0); -0.0
// where it is 0, the negated sum of zero terms.
double entropy_of_count_shares(std::span<const mpz_class> counts, std::optional<unsigned long> base);

// Whether every point of [x - e, x + e] rounds to one 12-digit decimal: that decimal's float.
std::optional<double> float_twelve_digits(double x, double e);

}  // namespace dsml::kernels
