#include "dsml/checks.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/kernels/probability.h"
#include "dsml/tidy.h"
#include "kernels/log_sum.h"
#include "kernels/ratio_excess.h"
#include "procedures/information.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;

PyResult ml_mutual_information_labels(PyValue x, PyValue y, PyValue unit) {
    // Whole-number labels of one length; one value may stand alone.
    const Labellings labels = TRY(check_labellings("x", x, "y", y, 1));
    // The joint counts and the unit's size.
    LabelTable table(labels.first, labels.second);
    TRY(table.tabulate());
    const PyValue u = TRY(nats_per_unit(unit));
    // Everything in nats.
    const PyValue h_x = TRY(table.first_entropy());
    const PyValue h_y = TRY(table.second_entropy());
    const PyValue mi = TRY(table.mutual_information());
    // H(x|y) as the entropies of x among the samples of each label of y, weighted by their
    // shares: terms >= 0, where H(x) - I in floats cancels to a noise of either sign.
    LabelTable by_y(labels.second, labels.first);
    TRY(by_y.tabulate());
    const PyValue h_x_given_y = TRY(by_y.branch_entropy());
    // Each float form within its bound; near a midpoint the digit comes from the exact counts.
    using namespace kernels;
    const std::optional<unsigned long> base = unit_base(unit);
    const double in_unit = base ? 0x1p-53 + kInUnitError : 0.0;  // the float logarithm and the division
    const double mi_error = ratio_excess_sum_error(double(TRY(to_i64(TRY(py_len(labels.first))))));
    const FloatBounds bounds{
        {"mutual_information",
         decided_table_bound(mi_error + in_unit, table, enclosed([](const TableEntropies& e) { return e.mutual_information(); }), base)},
        {"H_x", decided_table_bound(kCountEntropyError + in_unit, table, enclosed([](const TableEntropies& e) { return e.first; }), base)},
        {"H_y", decided_table_bound(kCountEntropyError + in_unit, table, enclosed([](const TableEntropies& e) { return e.second; }), base)},
        // by_y's branches: the entropy of x within each label of y.
        {"H_x_given_y", decided_table_bound(kCountEntropyError + 0x1p-52 + in_unit, by_y,
                                            enclosed([](const TableEntropies& e) { return e.second_given_first(); }), base)},
    };
    return tidy_result(named_results({
        {"mutual_information", TRY(py_truediv(mi, u))},
        {"H_x", TRY(py_truediv(h_x, u))},
        {"H_y", TRY(py_truediv(h_y, u))},
        {"H_x_given_y", TRY(py_truediv(h_x_given_y, u))},
    }), bounds);
}

}  // namespace dsml
