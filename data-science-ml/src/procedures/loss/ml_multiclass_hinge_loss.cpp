#include <algorithm>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "kernels/scaled_rows.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_multiclass_hinge_loss(PyValue y_true, PyValue D) {
    // 1-4. Labels, a matrix of at least three classes, one row per label.
    const PyValue labels = TRY(check_labels("y_true", y_true, 1));
    const PyValue rows = TRY(check_matrix("D", D, 1, 3));
    TRY(check_same_length(labels, rows, "y_true", "the rows of D"));
    const std::size_t K = rows.list().items[0].list().items.size();

    // The exact scores as whole numbers over one power of two, 2^-unit at most 1 so that the
    // margin 1 is whole too: every term below is then an exact integer sum.
    kernels::ScaledRows scores = kernels::scaled_rows(rows);
    const long unit = std::min(scores.shift, 0L);
    for (auto& row : scores.M)
        for (mpz_class& x : row) mpz_mul_2exp(x.get_mpz_t(), x.get_mpz_t(), mp_bitcnt_t(scores.shift - unit));
    mpz_class one = 1;
    mpz_mul_2exp(one.get_mpz_t(), one.get_mpz_t(), mp_bitcnt_t(-unit));

    // 5-8. Per sample: the label must name a column; then 1 - f_y against the best other score
    // (Crammer-Singer) and against each other score (Weston-Watkins), each clipped at zero. The
    // counted operations are charged as made one by one: 1 - f_y, the K - 2 comparisons of the
    // best, its term and clip, and for each other class a term, its clip and its addition.
    mpz_class crammer_singer = 0, weston_watkins = 0, base, best, term;
    const ValueVec& ys = labels.list().items;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        const bool column = TRY(py_le(py_int(0), ys[i])) && TRY(py_lt(ys[i], py_int(std::int64_t(K))));
        TRY(require(column, "every label must be a column index of D (0 to K-1)"));
        TRY(kernels::take_steps(1 + (K - 2) + 2 + 3 * (K - 1) + 1));
        const std::size_t y = std::size_t(ys[i].int_value());
        const std::vector<mpz_class>& f = scores.M[i];
        base = one - f[y];
        bool first = true;
        for (std::size_t j = 0; j < K; ++j) {
            if (j == y) continue;
            if (first || best < f[j]) best = f[j];
            first = false;
            term = base + f[j];
            if (term > 0) weston_watkins += term;
        }
        term = base + best;
        if (term > 0) crammer_singer += term;
    }
    // The Weston-Watkins sum of each sample is divided by K, then the mean by n: one division by K n.
    const mpz_class n = mpz_class(static_cast<unsigned long>(ys.size()));
    const mpz_class Kn = n * static_cast<unsigned long>(K);
    auto mean = [unit](const mpz_class& sum, const mpz_class& count) {
        mpq_class r(kernels::scaled_value(sum, unit).frac());
        r /= count;
        return new_fraction(std::move(r));
    };
    return tidy_result(named_results({{"crammer_singer", mean(crammer_singer, n)},
                                      {"weston_watkins", mean(weston_watkins, Kn)}}));
}

}  // namespace dsml
