#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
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

    // 5-8. Exact rationals of the doubles in GMP, the counted operations charged as made one by
    // one: 1 - f_y, the K - 2 comparisons of the largest other score, the Crammer-Singer term
    // with its clip, and for each other class a term, its clip and its addition.
    mpq_class crammer_singer = 0, weston_watkins = 0, f_y, m, term;
    std::vector<mpq_class> others;
    const std::size_t n = labels.list().items.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PyValue& y = labels.list().items[i];
        const bool column = TRY(py_le(py_int(0), y)) && TRY(py_lt(y, py_int(std::int64_t(K))));
        TRY(require(column, "every label must be a column index of D (0 to K-1)"));
        TRY(kernels::take_steps(1 + (K - 2) + 2 + 3 * (K - 1) + 1));
        const ValueVec& row = rows.list().items[i].list().items;
        const std::size_t label = std::size_t(y.int_value());
        others.clear();
        for (std::size_t j = 0; j < K; ++j) {
            mpq_class f(row[j].float_value());
            if (j == label) f_y = std::move(f);
            else others.push_back(std::move(f));
        }
        const mpq_class base = 1 - f_y;
        m = others[0];
        for (const mpq_class& f : others)
            if (m < f) m = f;
        term = base + m;
        if (term > 0) crammer_singer += term;
        mpq_class sample = 0;
        for (const mpq_class& f : others) {
            term = base + f;
            if (term > 0) sample += term;
        }
        weston_watkins += sample / mpq_class(K);
    }
    crammer_singer /= mpq_class(n);
    weston_watkins /= mpq_class(n);
    return tidy_result(named_results({{"crammer_singer", new_fraction(crammer_singer)},
                                      {"weston_watkins", new_fraction(weston_watkins)}}));
}

}  // namespace dsml
