#include "dsml/checks.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/tidy.h"
#include "kernels/log_sum.h"
#include "kernels/ratio_excess.h"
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
    // Each float form within its bound; near a midpoint the digit comes from the exact counts.
    using namespace kernels;
    const double unit = 0x1p-53 + kInUnitError;  // ln 2 as a float and the division
    const double gain_error = ratio_excess_sum_error(double(TRY(to_i64(TRY(py_len(y))))));
    const TableEnclosure gain_of = enclosed([](const TableEntropies& e) { return e.mutual_information(); });
    const TableEnclosure split_of = enclosed([](const TableEntropies& e) { return e.first; });
    const FloatBounds bounds{
        {"parent_entropy",
         decided_table_bound(kCountEntropyError + unit, branches, enclosed([](const TableEntropies& e) { return e.second; }), 2)},
        {"conditional_entropy",
         decided_table_bound(kCountEntropyError + 0x1p-52 + unit, branches,
                             enclosed([](const TableEntropies& e) { return e.second_given_first(); }), 2)},
        {"information_gain", decided_table_bound(gain_error + unit, branches, gain_of, 2)},
        {"split_info", decided_table_bound(kCountEntropyError + unit, branches, split_of, 2)},
        {"gain_ratio", decided_table_bound(gain_error + kCountEntropyError + 0x1p-53, branches,
                                           [gain_of, split_of](const TableEntropies& e, mpfr_prec_t prec) {
                                               return quotient(gain_of(e, prec), split_of(e, prec));
                                           },
                                           std::nullopt)},
    };
    return tidy_result(named_results({
        {"parent_entropy", TRY(py_truediv(h_y, ln2))},
        {"conditional_entropy", TRY(py_truediv(h_cond, ln2))},
        {"information_gain", TRY(py_truediv(gain, ln2))},
        {"split_info", TRY(py_truediv(h_x, ln2))},
        {"gain_ratio", TRY(py_truediv(gain, h_x))},
    }), bounds);
}

}  // namespace dsml
