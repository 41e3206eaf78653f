#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/neural/layer_sizes.h"
#include "procedures/named_results.h"
#include "procedures/selection.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"
#include "qn/py/math_module.h"
#include "qn/py/text.h"

namespace dsml {

using namespace qn;

PyResult ml_train_test_split_sizes(PyValue n, PyValue test_size) {
    // n first: its message wins whatever test_size is.
    TRY(kernels::check_whole_at_least("n", n, 2));
    TRY(check_finite("test_size", new_list({test_size})));
    const bool positive = TRY(py_lt(py_int(0), test_size));
    TRY(require(positive && TRY(py_lt(test_size, py_int(1))), "test_size must be a fraction strictly between 0 and 1"));

    // The decimal the user wrote, not the float's binary value: 0.07 * 100 is 7, not 7.000000000000001.
    const PyValue written = new_str(repr(TRY(py_float(test_size))));
    const PyValue fraction = TRY(py_fraction(std::span<const PyValue>(&written, 1)));

    // A positive fraction of n >= 2 leaves at least one test sample; the training set may vanish.
    const PyValue n_test = TRY(math_function("ceil", TRY(py_mul(fraction, n))));
    const PyValue n_train = TRY(py_sub(n, n_test));
    TRY(require(TRY(py_le(py_int(1), n_train)), "the training set would be empty"));
    return tidy_result(named_results({{"n_test", n_test}, {"n_train", n_train}}));
}

}  // namespace dsml
