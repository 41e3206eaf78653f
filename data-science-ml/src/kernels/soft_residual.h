// A softmax or sigmoid minus an exact target, rounded once. The target may be any value in
// [0, 1] (a label, a soft label, a smoothed one): subtracting it from a rounded probability
// keeps few digits of a small difference, so the probability is carried in an enclosure whose
// precision grows until both of its ends round to one float.
#pragma once

#include <gmpxx.h>

#include <span>
#include <vector>

namespace dsml::kernels {

// (softmax(z)_k - t_k) / n for k < t.size() (t no longer than z), each within a few units of
// the last place of its exact value (z finite floats, t exact, n >= 1). The float form is kept
// where its error bound proves 12 digits; the other entries come from enclosures whose precision
// grows until both ends round to one float. An entry whose target is at least 1/2 is taken as
// (1 - t_k) minus the other probabilities, so a target near 1 needs no more bits than its
// complement holds. Non-finite logits give NaN.
std::vector<double> softmax_minus_targets(std::span<const double> z, std::span<const mpq_class> t,
                                          unsigned long n = 1);

// (sigma(z) - y) / n, the same way: sigma(z) is softmax([z, 0]) at its first entry.
double sigmoid_minus_target(double z, double y, unsigned long n = 1);

}  // namespace dsml::kernels
