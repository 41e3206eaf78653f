#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "kernels/classification/exact_counts.h"
#include "kernels/step_budget.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"

namespace dsml {

using namespace qn;

namespace {

// kappa = 1 - observed / expected, the two disagreements already summed: the runtime's last two
// operations, each counted.
PyResult kappa_from(const PyValue& observed, const PyValue& expected) {
    // Never a division by zero: with two classes some off-diagonal chance term is positive.
    const PyValue ratio = TRY(py_truediv(TRY(to_fraction(observed)), expected));
    return py_sub(py_int(1), ratio);
}

// Within these the weighted sums stay inside 64 bits per row of classes (a weight below 2^42,
// a count below 2^20); every list the checks admit is far inside.
constexpr std::size_t kMaxCountedLabels = std::size_t(1) << 20;
constexpr std::size_t kMaxCountedClasses = std::size_t(1) << 21;

enum class Weighting { None, Linear, Quadratic };

// Each label's position among the classes, when every label and class is a plain int.
std::optional<std::vector<std::uint32_t>> positions(const PyValue& labels, const std::vector<std::int64_t>& classes) {
    std::vector<std::uint32_t> out;
    out.reserve(labels.list().items.size());
    for (const PyValue& x : labels.list().items) {
        if (!x.is(Kind::Int)) return std::nullopt;
        const auto at = std::lower_bound(classes.begin(), classes.end(), x.int_value());
        if (at == classes.end() || *at != x.int_value()) return std::nullopt;
        out.push_back(std::uint32_t(at - classes.begin()));
    }
    return out;
}

}  // namespace

PyResult kappa_by_runtime(const PyValue& y1, const PyValue& y2, const PyValue& classes, const PyValue& weights) {
    const std::int64_t k = std::int64_t(classes.list().items.size());

    // Each class to its position.
    PairVec places;
    for (const PyValue& entry : TRY(iterate(TRY(py_enumerate(classes)))))
        places.emplace_back(kernels::second_of(entry), kernels::first_of(entry));
    const PyValue position_of = new_dict(std::move(places));

    // Observed matrix: O[i][j] counts items rated class i by y1 and class j by y2.
    const PyValue n = TRY(py_len(y1));
    std::vector<ValueVec> observed(std::size_t(k), ValueVec(std::size_t(k), py_int(0)));
    const PyValue both[] = {y1, y2};
    for (const PyValue& pair : TRY(iterate(TRY(py_zip(both))))) {
        const std::int64_t i = TRY(py_getitem(position_of, kernels::first_of(pair))).int_value();
        const std::int64_t j = TRY(py_getitem(position_of, kernels::second_of(pair))).int_value();
        PyValue& cell = observed[std::size_t(i)][std::size_t(j)];
        cell = TRY(py_add(cell, py_int(1)));
    }

    // How often each rater chose each class.
    ValueVec row_totals, column_totals;
    for (const ValueVec& row : observed) row_totals.push_back(TRY(py_sum(new_list(row))));
    for (std::size_t j = 0; j < std::size_t(k); ++j) {
        ValueVec column;
        for (const ValueVec& row : observed) column.push_back(row[j]);
        column_totals.push_back(TRY(py_sum(new_list(std::move(column)))));
    }

    // Weighted disagreement, observed (an int) and expected by chance (a Fraction).
    const PyValue weight = kappa_weight_function(weights);
    PyValue observed_disagreement = py_int(0);
    PyValue expected_disagreement = py_int(0);
    for (std::int64_t i = 0; i < k; ++i) {
        for (std::int64_t j = 0; j < k; ++j) {
            const PyValue positions_ij[] = {py_int(i), py_int(j)};
            const PyValue w = TRY(py_call(weight, positions_ij));
            const PyValue o = observed[std::size_t(i)][std::size_t(j)];
            observed_disagreement = TRY(py_add(observed_disagreement, TRY(py_mul(w, o))));
            const PyValue chance_args[] = {TRY(py_mul(row_totals[std::size_t(i)], column_totals[std::size_t(j)])), n};
            const PyValue chance = TRY(py_fraction(chance_args));
            expected_disagreement = TRY(py_add(expected_disagreement, TRY(py_mul(w, chance))));
        }
    }
    return kappa_from(observed_disagreement, expected_disagreement);
}

PyResult kappa_of(const PyValue& y1, const PyValue& y2, const PyValue& classes, const PyValue& weights) {
    const ValueVec& items = classes.list().items;
    const std::size_t k = items.size(), n = y1.list().items.size();
    std::vector<std::int64_t> sorted;
    sorted.reserve(k);
    for (const PyValue& c : items) {
        if (!c.is(Kind::Int)) return kappa_by_runtime(y1, y2, classes, weights);
        sorted.push_back(c.int_value());
    }
    const auto a = positions(y1, sorted);
    const auto b = a ? positions(y2, sorted) : std::nullopt;
    if (!b || n >= kMaxCountedLabels || k >= kMaxCountedClasses) return kappa_by_runtime(y1, y2, classes, weights);

    // The steps of the runtime's way: a count per item, the k^2 cells summed into the row and
    // the column totals, and per pair of classes the weight's difference (none for "none"),
    // two products and a sum for each disagreement.
    const Weighting weighting = value_eq(weights, new_str("none"))     ? Weighting::None
                                : value_eq(weights, new_str("linear")) ? Weighting::Linear
                                                                       : Weighting::Quadratic;
    const std::uint64_t pairs = std::uint64_t(k) * k;
    TRY(kernels::take_steps(n + 2 * pairs + pairs * (weighting == Weighting::None ? 5 : 6)));

    const auto weight = [weighting](std::int64_t i, std::int64_t j) -> std::int64_t {
        const std::int64_t d = i - j;
        switch (weighting) {
            case Weighting::None: return d != 0;
            case Weighting::Linear: return d < 0 ? -d : d;
            case Weighting::Quadratic: break;
        }
        return d * d;
    };
    // 1. Observed disagreement: each item's weight, a whole number.
    std::vector<std::int64_t> rows(k, 0), columns(k, 0);
    std::int64_t observed = 0;
    for (std::size_t t = 0; t < n; ++t) {
        const std::uint32_t i = (*a)[t], j = (*b)[t];
        ++rows[i];
        ++columns[j];
        observed += weight(i, j);
    }
    // 2. Expected disagreement times n: sum over classes of rows_i (sum_j w_ij columns_j).
    mpz_class expected = 0;
    for (std::size_t i = 0; i < k; ++i) {
        if (rows[i] == 0) continue;
        std::int64_t weighted = 0;
        for (std::size_t j = 0; j < k; ++j) weighted += weight(std::int64_t(i), std::int64_t(j)) * columns[j];
        expected += mpz_class(static_cast<long>(rows[i])) * mpz_class(static_cast<long>(weighted));
    }
    mpq_class chance(expected, mpz_class(static_cast<long>(n)));
    chance.canonicalize();
    return kappa_from(py_int(observed), new_fraction(std::move(chance)));
}

}  // namespace dsml
