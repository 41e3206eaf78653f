#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/kernels/classification.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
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

PyResult naive_bayes_decide(const PyValue& classes, const PyValue& scores) {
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
    const PyValue best = TRY(py_max_key(range_list(0, std::int64_t(s.size()), 1), class_score_key(scores)));
    const PyValue best_posterior = posteriors[std::size_t(best.int_value())];
    // The best class counts itself; any other class this close makes the choice a tie.
    const PyValue threshold = TRY(py_mul(best_posterior, TRY(py_sub(py_int(1), py_float(1e-9)))));
    ValueVec close;
    for (const PyValue& p : posteriors)
        if (TRY(py_le(threshold, p))) close.push_back(py_int(1));
    const PyValue n_close = TRY(py_sum(new_list(std::move(close)), py_int(0)));
    TRY(require(value_eq(n_close, py_int(1)), "two classes are tied (equal posteriors to within one part in 10^9)"));
    return tidy_result(named_results({{"prediction", TRY(py_getitem(classes, best))},
                                      {"classes", classes},
                                      {"posteriors", new_list(std::move(posteriors))}}));
}

}  // namespace dsml
