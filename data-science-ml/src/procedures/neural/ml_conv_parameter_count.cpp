/*
 * Counts the weights and biases of a grouped 2-D convolution. Sizes are validated before any
 * arithmetic, and the products are formed in the runtime's integers, so large sizes do not wrap at
 * 64 bits.
 */
#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/neural/layer_sizes.h"
#include "procedures/named_results.h"
#include "procedures/neural_layers.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_conv_parameter_count(PyValue in_channels, PyValue out_channels, PyValue kernel_h, PyValue kernel_w,
                                 PyValue groups, PyValue bias) {
    // The first bad size in declared order is the one reported.
    const std::pair<const char*, const PyValue*> sizes[] = {{"in_channels", &in_channels},
                                                            {"out_channels", &out_channels},
                                                            {"kernel_h", &kernel_h},
                                                            {"kernel_w", &kernel_w},
                                                            {"groups", &groups}};
    for (const auto& [name, value] : sizes) TRY(kernels::check_whole_at_least(name, *value, 1));

    // The second remainder only when the first is 0.
    const PyValue zero = py_int(0);
    // The loop above has ensured groups >= 1, so neither remainder divides by zero.
    const bool divisible = value_eq(TRY(py_mod(in_channels, groups)), zero) &&
                           value_eq(TRY(py_mod(out_channels, groups)), zero);
    // Must precede the floor division, which would otherwise drop channels silently: 6 // 4 gives
    // 1.
    TRY(require(divisible, "in_channels and out_channels must both be divisible by groups"));

    // C_out (C_in / g) k_h k_w, left to right; a bias per filter.
    PyValue weights = TRY(py_mul(out_channels, TRY(py_floordiv(in_channels, groups))));
    // With 8 channels in, 16 out, 4 groups and a 3 by 3 kernel: 16 * 2 = 32, then 32 * 3 * 3 =
    // 288; 16 biases make 304.
    weights = TRY(py_mul(TRY(py_mul(weights, kernel_h)), kernel_w));
    const PyValue biases = truthy(bias) ? out_channels : zero;
    const PyValue total = TRY(py_add(weights, biases));
    // Neither part is negative, so neither exceeds the total and this one check covers all three
    // results.
    TRY(kernels::require_showable(total, "the parameter count is too large to show"));
    return tidy_result(named_results({{"weights", weights}, {"biases", biases}, {"total", total}}));
}

}  // namespace dsml
