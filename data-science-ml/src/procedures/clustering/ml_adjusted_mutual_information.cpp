#include <array>

#include "dsml/checks.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "procedures/clustering.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

// ln |Gamma(x)| as a function value over the runtime's own lgamma, so that the answer is the
// same on every machine.
PyValue log_gamma_function() {
    return new_function([](std::span<const PyValue> args) -> PyResult {
        if (args.empty()) return type_error("lgamma() takes one argument");
        return math_function("lgamma", args[0]);
    });
}

// E[I]: every cell's mutual-information term weighted by its hypergeometric probability,
// over every count the cell can hold, summed once.
PyResult expected_mutual_information(const PyValue& row_sums, const PyValue& column_sums, const PyValue& n) {
    const PyValue lg = log_gamma_function();
    auto log_gamma_of_next = [&](const PyValue& m) -> PyResult {
        const std::array<PyValue, 1> args{TRY(py_add(m, py_int(1)))};
        return py_call(lg, args);
    };
    const PyValue one = py_int(1);
    ValueVec terms;
    for (const PyValue& a : TRY(iterate(row_sums))) {
        for (const PyValue& b : TRY(iterate(column_sums))) {
            // 1. The counts' share of the probability that depends on the cell's margins only.
            PyValue base = TRY(py_add(TRY(log_gamma_of_next(a)), TRY(log_gamma_of_next(b))));
            base = TRY(py_add(base, TRY(log_gamma_of_next(TRY(py_sub(n, a))))));
            base = TRY(py_add(base, TRY(log_gamma_of_next(TRY(py_sub(n, b))))));
            base = TRY(py_sub(base, TRY(log_gamma_of_next(n))));
            // 2. The counts this cell can hold, 0 left out.
            const std::array<PyValue, 2> low_bounds{one, TRY(py_sub(TRY(py_add(a, b)), n))};
            const std::array<PyValue, 2> high_bounds{a, b};
            const std::int64_t lo = TRY(to_i64(TRY(py_min_max(low_bounds, true))));
            const std::int64_t hi = TRY(to_i64(TRY(py_min_max(high_bounds, false))));
            const PyValue margins_product = TRY(py_mul(a, b));
            const PyValue rest = TRY(py_sub(TRY(py_sub(n, a)), b));
            // 3. One term per count.
            for (std::int64_t count = lo; count <= hi; ++count) {
                const PyValue nij = py_int(count);
                PyValue log_p = TRY(py_sub(base, TRY(log_gamma_of_next(nij))));
                log_p = TRY(py_sub(log_p, TRY(log_gamma_of_next(TRY(py_sub(a, nij))))));
                log_p = TRY(py_sub(log_p, TRY(log_gamma_of_next(TRY(py_sub(b, nij))))));
                log_p = TRY(py_sub(log_p, TRY(log_gamma_of_next(TRY(py_add(rest, nij))))));
                const PyValue ratio = TRY(py_truediv(TRY(py_mul(n, nij)), margins_product));
                const PyValue information = TRY(py_mul(TRY(py_truediv(nij, n)), TRY(math_function("log", ratio))));
                terms.push_back(TRY(py_mul(information, TRY(math_function("exp", log_p)))));
            }
        }
    }
    return py_fsum(new_list(std::move(terms)));
}

}  // namespace

PyResult ml_adjusted_mutual_information(PyValue labels_true, PyValue labels_pred, PyValue method) {
    // 1. Two labellings of one length, each with two clusters.
    const Labellings labels = TRY(check_labellings("labels_true", labels_true, "labels_pred", labels_pred, 1));
    TRY(check_two_clusters(labels.first, labels.second));
    // 2-5. The table, its margins (the cluster sizes) and its mutual information.
    const PyValue n = TRY(py_len(labels.first));
    LabelTable table(labels.first, labels.second);
    TRY(table.tabulate());
    const TableMargins sizes = TRY(table.margins());
    const PyValue mi = TRY(table.mutual_information());
    // 6. Its expectation under chance.
    const PyValue expected = TRY(expected_mutual_information(sizes.rows, sizes.columns, n));
    // 7-8. The chosen mean of the cluster-size entropies.
    const PyValue normaliser =
        TRY(entropy_mean(TRY(entropy_of_counts(sizes.rows)), TRY(entropy_of_counts(sizes.columns)), method));
    // 9. A normaliser at the expectation leaves nothing to scale by; a NaN gap refuses too.
    const PyValue gap = TRY(py_sub(normaliser, expected));
    TRY(require(TRY(py_lt(py_float(1e-12), TRY(py_abs(gap)))),
                "the adjusted mutual information is undefined (normaliser equals the expected MI)"));
    // 10-11.
    const PyValue ami = TRY(py_truediv(TRY(py_sub(mi, expected)), gap));
    return tidy_result(named_results({{"ami", ami}, {"expected_mi", expected}, {"mutual_information", mi}}));
}

}  // namespace dsml
