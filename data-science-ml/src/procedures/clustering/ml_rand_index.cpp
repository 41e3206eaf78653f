#include <array>

#include "dsml/checks.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/tidy.h"
#include "procedures/clustering.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

PyResult exact_quotient(const PyValue& a, const PyValue& b) {
    const std::array<PyValue, 2> args{a, b};
    return py_fraction(args);
}

}  // namespace

PyResult ml_rand_index(PyValue labels_true, PyValue labels_pred) {
    // At least one pair of samples.
    const Labellings labels = TRY(check_labellings("labels_true", labels_true, "labels_pred", labels_pred, 2));
    // S pairs together in both, A in the first, B in the second, T in all.
    LabelTable table(labels.first, labels.second);
    TRY(table.tabulate());
    const PairCounts pairs = TRY(table.pair_counts());
    const PyValue& s = pairs.both;
    const PyValue& a = pairs.first;
    const PyValue& b = pairs.second;
    const PyValue& t = pairs.all;
    // Agreeing pairs: together in both (S) or apart in both (T - A - B + S).
    const PyValue agreeing = TRY(py_sub(TRY(py_sub(TRY(py_add(t, TRY(py_mul(py_int(2), s)))), a)), b));
    const PyValue rand = TRY(exact_quotient(agreeing, t));
    // The chance-expected and the largest index coincide only for two trivial labellings.
    const PyValue expected = TRY(exact_quotient(TRY(py_mul(a, b)), t));
    const PyValue largest = TRY(exact_quotient(TRY(py_add(a, b)), py_int(2)));
    TRY(require(!value_eq(largest, expected), "the adjusted Rand index is undefined (both labellings trivial)"));
    // No partial results: a missing Fowlkes-Mallows index refuses the whole answer.
    const bool pairs_inside = TRY(py_lt(py_int(0), a)) && TRY(py_lt(py_int(0), b));
    TRY(require(pairs_inside,
                "the Fowlkes-Mallows index needs at least one pair inside a cluster in each labelling"));
    // Both Rand indices exact; the Fowlkes-Mallows index takes one float root.
    const PyValue adjusted = TRY(py_truediv(TRY(py_sub(s, expected)), TRY(py_sub(largest, expected))));
    PyValue fowlkes_mallows = TRY(py_truediv(s, TRY(math_function("sqrt", TRY(py_mul(a, b))))));
    // Its 12 digits from the exact s^2 / (a b), so a value near a midpoint is not rounded twice.
    FloatBounds proved;
    if (truthy(s)) {
        const mpz_class both = to_bigint(s).value_or(0);
        const mpz_class product = to_bigint(a).value_or(1) * to_bigint(b).value_or(1);
        if (const std::optional<double> shown = twelve_digit_root(mpq_class(both * both, product), false)) {
            fowlkes_mallows = py_float(*shown);
            proved.emplace_back("fowlkes_mallows", proved_floats());
        }
    }
    return tidy_result(
        named_results({{"rand_index", rand}, {"adjusted_rand_index", adjusted}, {"fowlkes_mallows", fowlkes_mallows}}),
        proved);
}

}  // namespace dsml
