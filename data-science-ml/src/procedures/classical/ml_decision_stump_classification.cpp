#include <mpfr.h>

#include <cfloat>
#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/refine.h"
#include "procedures/classical.h"
#include "procedures/named_results.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::item;

namespace {

// Each class's count among the given rows; classes by first occurrence in the labels.
std::vector<unsigned long> class_counts(const ValueVec& labels, const ValueVec& classes, const PyValue& rows) {
    std::vector<unsigned long> counts(classes.size(), 0);
    for (const PyValue& i : rows.list().items) {
        const PyValue& label = labels[std::size_t(i.int_value())];
        for (std::size_t c = 0; c < classes.size(); ++c)
            if (value_eq(classes[c], label)) ++counts[c];
    }
    return counts;
}

// m ln m, added to w's value with the given sign.
void add_m_log_m(kernels::Working& w, unsigned long m, int sign, mpfr_t term) {
    if (m < 2) return;
    mpfr_set_ui(term, m, MPFR_RNDN);
    mpfr_log(term, term, MPFR_RNDN);
    mpfr_mul_ui(term, term, m, MPFR_RNDN);
    if (sign < 0) mpfr_neg(term, term, MPFR_RNDN);
    mpfr_add(w.value(), w.value(), term, MPFR_RNDN);
    w.add_size(term);
}

// The entropy's information gain in bits at w's precision, from the class counts on each side:
// (n ln n - sum n_c ln n_c - (l ln l - sum l_c ln l_c) - (r ln r - sum r_c ln r_c)) / (n ln 2).
// Each term within 2 roundings of itself, the sum one more per term, the division 3.
void gain_at(kernels::Working& w, const std::vector<unsigned long>& left, const std::vector<unsigned long>& right) {
    mpfr_t term, unit;
    mpfr_inits2(w.precision(), term, unit, static_cast<mpfr_ptr>(nullptr));
    unsigned long l = 0, r = 0;
    for (std::size_t c = 0; c < left.size(); ++c) {
        add_m_log_m(w, left[c] + right[c], -1, term);
        add_m_log_m(w, left[c], 1, term);
        add_m_log_m(w, right[c], 1, term);
        l += left[c];
        r += right[c];
    }
    add_m_log_m(w, l + r, 1, term);
    add_m_log_m(w, l, -1, term);
    add_m_log_m(w, r, -1, term);
    mpfr_const_log2(unit, MPFR_RNDN);
    mpfr_mul_ui(unit, unit, l + r, MPFR_RNDN);
    mpfr_div(w.value(), w.value(), unit, MPFR_RNDN);
    mpfr_div(term, w.size(), unit, MPFR_RNDU);
    w.set_size(term);
    w.slack = 6.0 * double(left.size() + 1) + 8.0;
    mpfr_clears(term, unit, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace

PyResult ml_decision_stump_classification(PyValue X, PyValue y, PyValue criterion) {
    // Features before labels; a pure node has nothing to split.
    const PyValue Xc = TRY(check_stump_features(X));
    const PyValue labels = TRY(check_labels("y", y, 1));
    TRY(require(value_eq(TRY(py_len(labels)), TRY(py_len(Xc))), "y needs one label per row of X"));
    TRY(require(TRY(py_le(py_int(2), TRY(py_len(TRY(py_set(labels)))))), "the node is pure: there is nothing to split"));
    // The criterion passes on unchanged: any text but "gini" selects the entropy.
    const PyValue impurity = stump_impurity(labels, criterion);
    const PyValue n = TRY(py_len(labels));
    const PyValue all_rows[] = {range_list(0, n.int_value(), 1)};
    const PyValue parent = TRY(py_call(impurity, all_rows));
    // Each candidate's gain from its class counts, as the gain function would compute it.
    const std::optional<ClassCountGain> counts = class_count_gain(labels, criterion, parent, n);
    const PyValue best =
        TRY(best_stump_split(Xc, stump_impurity_decrease(criterion, parent, n, impurity), counts ? &*counts : nullptr));
    // The entropy's gain: the parent entropy in bits is within 2^-49 of itself, and so is each
    // side's, weighted by a rounded share; their weighted sum is at most the parent's, so the
    // difference is within 2^-47 of the parent entropy and a rounding of itself. Near a 12-digit
    // midpoint the writer takes the gain from the exact class counts.
    const PyValue gain = TRY(item(best, 0));
    FloatBound gain_bound = proved_floats();
    std::vector<unsigned long> left, right;
    if (gain.is(Kind::Float)) {
        const ValueVec classes = TRY(iterate(TRY(py_set(labels))));
        left = class_counts(labels.list().items, classes, TRY(item(best, 3)));
        right = class_counts(labels.list().items, classes, TRY(item(best, 4)));
        gain_bound = FloatBound{0x1p-52, std::ldexp(std::fabs(TRY(to_f64(parent))), -47), [&](std::size_t) -> Result<double> {
                                    const kernels::Refined r = kernels::refine_or_nearest(
                                        [&](kernels::Working& w) { gain_at(w, left, right); });
                                    // A gain proved below the normal floats is the exact 0 of a split
                                    // that keeps every class's share.
                                    return r.proof == kernels::Proof::Digits ? r.value : 0.0;
                                }};
    }
    // The threshold is a midpoint of whole floats, exact as a float.
    return tidy_result(named_results({{"feature", TRY(item(best, 1))},
                                      {"threshold", TRY(item(best, 2))},
                                      {"impurity_decrease", TRY(item(best, 0))},
                                      {"n_left", TRY(py_len(TRY(item(best, 3))))},
                                      {"n_right", TRY(py_len(TRY(item(best, 4))))}}),
                       {{"threshold", proved_floats()}, {"impurity_decrease", gain_bound}});
}

}  // namespace dsml
