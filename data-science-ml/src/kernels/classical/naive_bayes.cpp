#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/kernels/classification.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/log_form.h"
#include "kernels/refine.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;
using kernels::item;

Result<NaiveBayesData> naive_bayes_checks(const PyValue& X, const PyValue& y, const PyValue& x) {
    // The matrix, the labels and the query, each normalised.
    const PyValue rows = TRY(check_matrix("X", X, 1, 1));
    const PyValue labels = TRY(check_labels("y", y, 1));
    const PyValue query = TRY(check_vector("x", x, 1));
    // One label per row, one query value per column.
    TRY(require(value_eq(TRY(py_len(labels)), TRY(py_len(rows))), "y needs one label per row of X"));
    TRY(require(value_eq(TRY(py_len(query)), TRY(py_len(TRY(item(rows, 0))))), "x needs one value per column of X"));
    // The classes, ascending; a decision needs two.
    const PyValue classes = TRY(sorted_classes(labels));
    TRY(require(TRY(py_le(py_int(2), TRY(py_len(classes)))), "naive Bayes needs at least two classes"));
    return NaiveBayesData{rows, labels, query, classes};
}

Status check_smoothing(const PyValue& alpha) {
    TRY(check_finite("alpha", new_tuple({alpha})));
    return require(TRY(py_lt(py_int(0), alpha)), "alpha (additive smoothing) must be positive");
}

std::vector<std::size_t> rows_of_class(const NaiveBayesData& data, const PyValue& c) {
    std::vector<std::size_t> rows;
    const ValueVec& labels = data.y.list().items;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (value_eq(labels[i], c)) rows.push_back(i);
    return rows;
}

PyResult log_prior(std::size_t class_size, const PyValue& n) {
    // int / int: the correctly rounded quotient.
    return math_function("log", TRY(py_truediv(py_int(std::int64_t(class_size)), n)));
}

std::vector<double> feature_column(const NaiveBayesData& data, std::span<const std::size_t> rows, std::size_t j) {
    std::vector<double> column;
    column.reserve(rows.size());
    for (std::size_t r : rows) column.push_back(data.X.list().items[r].list().items[j].float_value());
    return column;
}

Result<bool> every_feature(const NaiveBayesData& data, bool (*test)(double), std::uint64_t steps_per_test) {
    // Every training entry is tested, then the query; the budget is charged as for the tests
    // made one by one, none of which can fail otherwise.
    bool rows_pass = true;
    std::uint64_t tests = 0;
    for (const PyValue& row : data.X.list().items)
        for (const PyValue& v : row.list().items) {
            rows_pass = test(v.float_value()) && rows_pass;
            ++tests;
        }
    TRY(kernels::take_steps(tests * steps_per_test));
    if (!rows_pass) return false;
    bool query_pass = true;
    for (const PyValue& v : data.x.list().items) query_pass = test(v.float_value()) && query_pass;
    TRY(kernels::take_steps(data.x.list().items.size() * steps_per_test));
    return query_pass;
}

namespace {

// The tie test on the posteriors and the tidied result dict.
PyResult decided(const PyValue& classes, ValueVec posteriors, std::size_t best, const FloatBound& bound) {
    const PyValue best_posterior = posteriors[best];
    // The best class counts itself; any other class this close makes the choice a tie.
    const PyValue threshold = TRY(py_mul(best_posterior, TRY(py_sub(py_int(1), py_float(1e-9)))));
    ValueVec close;
    for (const PyValue& p : posteriors)
        if (TRY(py_le(threshold, p))) close.push_back(py_int(1));
    const PyValue n_close = TRY(py_sum(new_list(std::move(close)), py_int(0)));
    TRY(require(value_eq(n_close, py_int(1)), "two classes are tied (equal posteriors to within one part in 10^9)"));
    return tidy_result(named_results({{"prediction", TRY(py_getitem(classes, py_int(std::int64_t(best))))},
                                      {"classes", classes},
                                      {"posteriors", new_list(std::move(posteriors))}}),
                       {{"posteriors", bound}});
}

// An MPFR variable for a scope.
struct Big {
    explicit Big(mpfr_prec_t precision) { mpfr_init2(v, precision); }
    ~Big() { mpfr_clear(v); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
    mpfr_t v;
};

}  // namespace

PyResult naive_bayes_decide(const PyValue& classes, const PyValue& scores, const FloatBound& bound) {
    const ValueVec& s = scores.list().items;
    // Shifted by the largest score, so that exp(0) = 1 keeps the normaliser >= 1.
    const PyValue args[] = {scores};
    const PyValue m = TRY(py_min_max(args, true));
    ValueVec shifted_exp;
    for (const PyValue& si : s) shifted_exp.push_back(TRY(math_function("exp", TRY(py_sub(si, m)))));
    const PyValue L = TRY(math_function("log", TRY(py_fsum(new_list(std::move(shifted_exp))))));
    // exp((s - m) - L), not e / Z: a posterior far below the best underflows cleanly.
    ValueVec posteriors;
    for (const PyValue& si : s) posteriors.push_back(TRY(math_function("exp", TRY(py_sub(TRY(py_sub(si, m)), L)))));
    // The first largest score wins.
    std::size_t best = std::size_t(TRY(py_max_key(range_list(0, std::int64_t(s.size()), 1), class_score_key(scores))).int_value());
    // Where the floats' bound leaves another class within reach of the best, the float order may
    // be the wrong one: the refined posteriors choose the class and meet the tie test.
    if (bound.evaluate && !bound.proved) {
        const auto reach = [&](double p) { return bound.relative * p + bound.absolute; };
        const double top = TRY(to_f64(posteriors[best]));
        bool apart = true;
        for (std::size_t c = 0; c < posteriors.size(); ++c) {
            const double p = TRY(to_f64(posteriors[c]));
            apart = apart && (c == best || top - reach(top) > p + reach(p));
        }
        if (!apart) {
            std::vector<double> refined;
            for (std::size_t c = 0; c < posteriors.size(); ++c) refined.push_back(TRY(bound.evaluate(c)));
            best = std::size_t(std::max_element(refined.begin(), refined.end()) - refined.begin());
            for (std::size_t c = 0; c < posteriors.size(); ++c) posteriors[c] = py_float(refined[c]);
        }
    }
    return decided(classes, std::move(posteriors), best, bound);
}

PyResult naive_bayes_decide_exact(const PyValue& classes, const std::vector<std::vector<NaiveBayesFactor>>& factors,
                                  std::string_view blamed) {
    const std::size_t K = factors.size();
    std::size_t terms = 0;
    for (const auto& f : factors) terms += f.size();
    // Per factor a quotient, a logarithm, a product and a sum; per class an exponential, a
    // difference and a sum for each class, and a quotient.
    TRY(kernels::take_steps(4 * terms + K * (3 * K + 1)));
    ValueVec posteriors;
    std::vector<double> values;
    for (const std::optional<double>& p : refined_posteriors(factors)) {
        if (!p) return outside_range(blamed);
        values.push_back(*p);
        posteriors.push_back(py_float(*p));
    }
    // The first largest posterior wins.
    const auto best = std::max_element(values.begin(), values.end()) - values.begin();
    return decided(classes, std::move(posteriors), std::size_t(best), proved_floats());
}

std::vector<std::optional<double>> refined_posteriors(const std::vector<std::vector<NaiveBayesFactor>>& factors) {
    const std::size_t K = factors.size();
    kernels::release_mpfr_caches_at_thread_exit();
    // The scores s_k = sum power ln(ratio) at the working precision p, each within e_k 2^-p:
    // a factor's ratio and logarithm are rounded once each (|power| (|ln| + 1) 2^-p), its product
    // and the running sum once more (|power ln| 2^-p each). A difference of two scores is then
    // within 4 E 2^-p (E the largest e_k, which bounds every |s_k|), its exponential within
    // (4 E + 1) 2^-p relatively, the sum of K positive terms within (4 E + K + 1) 2^-p and the
    // posterior 1 / sum within (4 E + K + 3) 2^-p.
    const auto evaluate = [&](const std::vector<std::size_t>& pending, std::vector<std::unique_ptr<kernels::Working>>& works) {
        const mpfr_prec_t precision = works[0]->precision();
        std::vector<std::unique_ptr<Big>> s;
        Big t(precision), sum(precision), size(64);
        double E = 0.0;
        for (const std::vector<NaiveBayesFactor>& class_factors : factors) {
            auto& score = s.emplace_back(std::make_unique<Big>(precision));
            mpfr_set_zero(score->v, 1);
            double e = 1.0;
            for (const NaiveBayesFactor& f : class_factors) {
                mpfr_set_q(t.v, f.ratio.get_mpq_t(), MPFR_RNDN);
                mpfr_log(t.v, t.v, MPFR_RNDN);
                e += std::fabs(f.power) * (3.0 * std::fabs(mpfr_get_d(t.v, MPFR_RNDU)) + 2.0) + 1.0;
                if (f.power != 1.0) mpfr_mul_d(t.v, t.v, f.power, MPFR_RNDN);
                mpfr_add(score->v, score->v, t.v, MPFR_RNDN);
                if (f.exponent != 0) {
                    // Rounded once and summed once more.
                    mpfr_set_q(t.v, f.exponent.get_mpq_t(), MPFR_RNDN);
                    e += 2.0 * std::fabs(mpfr_get_d(t.v, MPFR_RNDU)) + 1.0;
                    mpfr_add(score->v, score->v, t.v, MPFR_RNDN);
                }
            }
            E = std::max(E, e);
        }
        for (std::size_t i = 0; i < pending.size(); ++i) {
            const std::size_t c = pending[i];
            mpfr_set_zero(sum.v, 1);
            for (std::size_t k = 0; k < K; ++k) {
                mpfr_sub(t.v, s[k]->v, s[c]->v, MPFR_RNDN);
                mpfr_exp(t.v, t.v, MPFR_RNDN);
                mpfr_add(sum.v, sum.v, t.v, MPFR_RNDN);
            }
            kernels::Working& w = *works[i];
            mpfr_ui_div(w.value(), 1, sum.v, MPFR_RNDN);
            mpfr_mul_d(size.v, w.value(), 4.0 * E + 2.0 * double(K) + 8.0, MPFR_RNDU);
            w.set_size(size.v);
        }
    };
    std::vector<std::optional<double>> out;
    for (const kernels::Refined& r : kernels::refine_each(K, evaluate)) {
        if (r.proof == kernels::Proof::Nothing) out.emplace_back();
        else out.emplace_back(r.proof == kernels::Proof::BelowNormal ? 0.0 : r.value);
    }
    return out;
}

}  // namespace dsml
