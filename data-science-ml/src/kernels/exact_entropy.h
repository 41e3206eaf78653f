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

}  // namespace dsml::kernels
