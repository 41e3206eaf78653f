#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/neural/layer_sizes.h"
#include "procedures/named_results.h"
#include "procedures/neural_layers.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_conv_output_size(PyValue n, PyValue kernel, PyValue stride, PyValue padding, PyValue dilation) {
    // The first bad input in declared order is the one reported.
    const std::tuple<const char*, const PyValue*, std::int64_t> inputs[] = {
        {"n", &n, 1}, {"kernel", &kernel, 1}, {"stride", &stride, 1}, {"padding", &padding, 0}, {"dilation", &dilation, 1}};
    for (const auto& [name, value, bound] : inputs) TRY(kernels::check_whole_at_least(name, *value, bound));

    // The dilated kernel must fit in the padded input; equality passes.
    const PyValue one = py_int(1);
    const PyValue effective = TRY(py_add(TRY(py_mul(dilation, TRY(py_sub(kernel, one)))), one));
    const PyValue padded = TRY(py_add(n, TRY(py_mul(py_int(2), padding))));
    TRY(require(TRY(py_le(effective, padded)), "the (dilated) kernel is larger than the padded input"));

    // The dividend is never negative here.
    const PyValue output_size = TRY(py_add(TRY(py_floordiv(TRY(py_sub(padded, effective)), stride)), one));
    return tidy_result(named_results({{"output_size", output_size}, {"effective_kernel", effective}}));
}

}  // namespace dsml
