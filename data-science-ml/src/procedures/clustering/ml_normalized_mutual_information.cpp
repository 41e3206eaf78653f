#include "dsml/checks.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/tidy.h"
#include "kernels/log_sum.h"
#include "kernels/ratio_excess.h"
#include "procedures/clustering.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"

#include <string>

namespace dsml {

using namespace qn;

PyResult ml_normalized_mutual_information(PyValue labels_true, PyValue labels_pred, PyValue method) {
    // Two labellings of one length, each with two clusters, so both entropies are positive.
    const Labellings labels = TRY(check_labellings("labels_true", labels_true, "labels_pred", labels_pred, 1));
    TRY(check_two_clusters(labels.first, labels.second));
    // The mutual information of the table, in nats.
    LabelTable table(labels.first, labels.second);
    TRY(table.tabulate());
    const PyValue mi = TRY(table.mutual_information());
    // The chosen mean of the two entropies.
    const PyValue h_true = TRY(table.first_entropy());
    const PyValue h_pred = TRY(table.second_entropy());
    const PyValue normaliser = TRY(entropy_mean(h_true, h_pred, method));
    // Each float form within its bound: the mean adds at most two roundings to the entropies'
    // error (min and max pick a value within it). Near a midpoint the exact counts decide.
    using namespace kernels;
    const double mi_error = ratio_excess_sum_error(double(TRY(to_i64(TRY(py_len(labels.first))))));
    const std::string m = method.is(Kind::Str) ? method.text() : std::string();
    const TableEnclosure mi_of = enclosed([](const TableEntropies& e) { return e.mutual_information(); });
    const TableEnclosure nmi_of = [mi_of, m](const TableEntropies& e, mpfr_prec_t prec) {
        const Interval a = enclose(e.first, prec), b = enclose(e.second, prec);
        Interval mean = a;
        if (m == "arithmetic") {
            mean = scaled(sum(a, b), mpq_class(1, 2));
        } else if (m == "geometric") {
            mean = geometric_mean(a, b);
        } else {
            // The least (greatest) of two values lies between the least (greatest) of their ends.
            const auto pick = m == "min" ? mpfr_min : mpfr_max;
            pick(mean.lo(), a.lo(), b.lo(), MPFR_RNDD);
            pick(mean.hi(), a.hi(), b.hi(), MPFR_RNDU);
        }
        return quotient(mi_of(e, prec), mean);
    };
    return tidy_result(named_results({{"nmi", TRY(py_truediv(mi, normaliser))}, {"mutual_information", mi}}),
                       {{"nmi", decided_table_bound(mi_error + kCountEntropyError + 3 * 0x1p-53, table, nmi_of, std::nullopt)},
                        {"mutual_information", decided_table_bound(mi_error, table, mi_of, std::nullopt)}});
}

}  // namespace dsml
