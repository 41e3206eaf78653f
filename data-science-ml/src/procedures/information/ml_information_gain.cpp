#include "dsml/checks.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/tidy.h"
#include "procedures/information.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

PyResult ml_information_gain(PyValue y, PyValue x) {
    // Whole labels and feature values of one length, every check of y first.
    const Labellings split = TRY(check_labellings("y", y, "x", x, 1));
    const LabelTable branches(split.second, split.first);
    // The parent's entropy in nats.
    const PyValue h_y = TRY(branches.second_entropy());
    // Each branch's entropy weighted by its share; an exact float sum.
    const PyValue h_cond = TRY(branches.branch_entropy());
    // The split information; a feature of one value has none.
    const PyValue h_x = TRY(branches.first_entropy());
    TRY(require(TRY(py_lt(py_int(0), h_x)), "the gain ratio is undefined when the feature takes a single value"));
    // In nats, divided once; the ratio of the untidied values. The gain H(y) - H(y | x) is the
    // mutual information of x and y, taken by its own sum: the difference of two nearly equal
    // entropies would keep few digits of a small gain.
    const PyValue ln2 = TRY(math_function("log", py_float(2.0)));
    const PyValue gain = TRY(branches.mutual_information());
    return tidy_result(named_results({
        {"parent_entropy", TRY(py_truediv(h_y, ln2))},
        {"conditional_entropy", TRY(py_truediv(h_cond, ln2))},
        {"information_gain", TRY(py_truediv(gain, ln2))},
        {"split_info", TRY(py_truediv(h_x, ln2))},
        {"gain_ratio", TRY(py_truediv(gain, h_x))},
    }));
}

}  // namespace dsml
