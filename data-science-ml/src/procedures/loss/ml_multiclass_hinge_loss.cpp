#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/multiclass_margins.h"
#include "kernels/scaled_rows.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"

namespace dsml {

using namespace qn;

PyResult ml_multiclass_hinge_loss(PyValue y_true, PyValue D) {
    // Labels, a matrix of at least three classes, one row per label.
    const PyValue labels = TRY(check_labels("y_true", y_true, 1));
    const PyValue rows = TRY(check_matrix("D", D, 1, 3));
    TRY(check_same_length(labels, rows, "y_true", "the rows of D"));

    // Per sample: the label must name a column; then the clipped margins against the best
    // other score (Crammer-Singer) and against each other score (Weston-Watkins).
    const kernels::MarginSums sums = TRY(kernels::multiclass_margin_sums(labels, rows));
    // The Weston-Watkins sum of each sample is divided by K, then the mean by n: one division by K n.
    const std::size_t K = rows.list().items[0].list().items.size();
    const mpz_class n = mpz_class(static_cast<unsigned long>(labels.list().items.size()));
    const mpz_class Kn = n * static_cast<unsigned long>(K);
    auto mean = [unit = sums.unit](const mpz_class& sum, const mpz_class& count) {
        mpq_class r(kernels::scaled_value(sum, unit).frac());
        r /= count;
        return new_fraction(std::move(r));
    };
    return tidy_result(named_results({{"crammer_singer", mean(sums.crammer_singer, n)},
                                      {"weston_watkins", mean(sums.weston_watkins, Kn)}}));
}

}  // namespace dsml
