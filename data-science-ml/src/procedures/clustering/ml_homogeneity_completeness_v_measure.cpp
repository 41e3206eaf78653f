#include "dsml/checks.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/tidy.h"
#include "kernels/log_sum.h"
#include "kernels/ratio_excess.h"
#include "procedures/clustering.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_homogeneity_completeness_v_measure(PyValue labels_true, PyValue labels_pred, PyValue beta) {
    // The labels first, then beta.
    const Labellings labels = TRY(check_labellings("labels_true", labels_true, "labels_pred", labels_pred, 1));
    TRY(check_two_clusters(labels.first, labels.second));
    TRY(check_finite("beta", new_tuple({beta})));
    TRY(require(TRY(py_lt(py_int(0), beta)), "beta must be positive"));
    // The mutual information of the table, in nats.
    LabelTable table(labels.first, labels.second);
    TRY(table.tabulate());
    const PyValue mi = TRY(table.mutual_information());
    // Both entropies are positive with two clusters each.
    const PyValue h = TRY(py_truediv(mi, TRY(table.first_entropy())));
    const PyValue c = TRY(py_truediv(mi, TRY(table.second_entropy())));
    // Independent labellings score 0 without dividing.
    PyValue v = py_float(0.0);
    if (TRY(py_lt(py_int(0), TRY(py_add(h, c))))) {
        const PyValue numerator = TRY(py_mul(TRY(py_mul(TRY(py_add(py_int(1), beta)), h)), c));
        const PyValue denominator = TRY(py_add(TRY(py_mul(beta, h)), c));
        v = TRY(py_truediv(numerator, denominator));
    }
    // Each float form within its bound (the scores: the information's and an entropy's error
    // and the quotient; the measure: three times that and its five roundings). Near a midpoint
    // the exact counts decide; the measure is (1 + beta) I / (H_true + beta H_pred).
    using namespace kernels;
    const double score_error = ratio_excess_sum_error(double(TRY(to_i64(TRY(py_len(labels.first)))))) +
                               kCountEntropyError + 0x1p-53;
    const TableEnclosure mi_of = enclosed([](const TableEntropies& e) { return e.mutual_information(); });
    const mpq_class weight = beta.is(Kind::Float)      ? mpq_class(beta.float_value())
                             : beta.is(Kind::Fraction) ? beta.frac()
                                                       : mpq_class(to_bigint(beta).value_or(1));
    const TableEnclosure v_of = [mi_of, weight](const TableEntropies& e, mpfr_prec_t prec) {
        const Interval spread = sum(enclose(e.first, prec), scaled(enclose(e.second, prec), weight));
        return quotient(scaled(mi_of(e, prec), weight + 1), spread);
    };
    const FloatBounds bounds{
        {"homogeneity", decided_table_bound(score_error, table,
                                            [mi_of](const TableEntropies& e, mpfr_prec_t prec) {
                                                return quotient(mi_of(e, prec), enclose(e.first, prec));
                                            },
                                            std::nullopt)},
        {"completeness", decided_table_bound(score_error, table,
                                             [mi_of](const TableEntropies& e, mpfr_prec_t prec) {
                                                 return quotient(mi_of(e, prec), enclose(e.second, prec));
                                             },
                                             std::nullopt)},
        {"v_measure", decided_table_bound(3 * score_error + 8 * 0x1p-53, table, v_of, std::nullopt)},
    };
    return tidy_result(named_results({{"homogeneity", h}, {"completeness", c}, {"v_measure", v}}), bounds);
}

}  // namespace dsml
