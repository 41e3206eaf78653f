// The joint table's entropies, worked out in machine doubles, against their runtime
// formulation (every value a runtime value, every operation a counted runtime operator, as
// first written, with the conditional entropies by their own sums and the marginal entropies
// from the exact marginals): the same result text and the same budget steps, also when a limit
// cuts the work short.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/probability.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/exact_entropy.h"
#include "kernels/list_ops.h"
#include "kernels/table_information.h"
#include "procedures/information.h"
#include "procedures/formulation_tidy.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/budget.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"
#include "values.h"

namespace dsml {
namespace {

using namespace qn;
using namespace test;

// sum of p ln(m / p) over the positive cells, m the cell's row (or column) sum, as
// p ln(1 + rest / p) with rest the fsum of the group's other cells.
PyResult conditional_in_nats(const PyValue& table, std::int64_t r, std::int64_t c, bool by_columns) {
    ValueVec terms;
    const std::int64_t groups = by_columns ? c : r, members = by_columns ? r : c;
    for (std::int64_t g = 0; g < groups; ++g) {
        const auto at = [&](std::int64_t k) { return by_columns ? kernels::item(table, k, g) : kernels::item(table, g, k); };
        for (std::int64_t k = 0; k < members; ++k) {
            const PyValue cell = TRY(at(k));
            if (!TRY(py_lt(py_int(0), cell))) continue;
            ValueVec others;
            for (std::int64_t o = 0; o < members; ++o)
                if (o != k) others.push_back(TRY(at(o)));
            const PyValue rest = TRY(py_fsum(new_list(std::move(others))));
            const PyValue ratio = TRY(py_truediv(rest, cell));
            const PyValue log = std::isfinite(ratio.float_value())
                                    ? TRY(math_function("log1p", ratio))
                                    : TRY(py_sub(TRY(math_function("log", rest)), TRY(math_function("log", cell))));
            terms.push_back(TRY(py_mul(cell, log)));
        }
    }
    return py_fsum(new_list(std::move(terms)));
}

// The entropy of the exact row (by_columns: column) sums of the table, in the unit.
double exact_marginal_entropy(const PyValue& table, std::int64_t r, std::int64_t c, bool by_columns, const PyValue& unit) {
    std::vector<mpq_class> sums(std::size_t(by_columns ? c : r));
    for (std::int64_t i = 0; i < r; ++i)
        for (std::int64_t j = 0; j < c; ++j)
            sums[std::size_t(by_columns ? j : i)] += mpq_class(kernels::item(table, i, j).value().float_value());
    const std::optional<unsigned long> base = value_eq(unit, S("bits"))   ? std::optional(2UL)
                                              : value_eq(unit, S("bans")) ? std::optional(10UL)
                                                                          : std::nullopt;
    return kernels::entropy_of_shares(sums, base);
}

PyResult old_joint_conditional_entropy(PyValue P, PyValue unit) {
    const PyValue table = TRY(check_matrix("P", P, 1, 1));
    ValueVec cells;
    for (const PyValue& row : TRY(iterate(table)))
        for (const PyValue& x : TRY(iterate(row))) cells.push_back(x);
    const PyValue all_cells = new_list(std::move(cells));
    TRY(require(TRY(all_non_negative(all_cells, false)), "joint probabilities must be >= 0"));
    TRY(require(TRY(sums_to_one(all_cells)), "the joint probabilities must sum to 1"));
    const std::int64_t r = TRY(kernels::length(table));
    const std::int64_t c = TRY(kernels::length(TRY(kernels::item(table, 0))));
    ValueVec px, py;
    for (const PyValue& row : TRY(iterate(table))) px.push_back(TRY(py_fsum(row)));
    for (std::int64_t j = 0; j < c; ++j) {
        ValueVec column;
        for (std::int64_t i = 0; i < r; ++i) column.push_back(TRY(kernels::item(table, i, j)));
        py.push_back(TRY(py_fsum(new_list(std::move(column)))));
    }
    const PyValue px_list = new_list(px);
    const PyValue py_list = new_list(py);
    const PyValue u = TRY(nats_per_unit(unit));
    const PyValue h_xy = TRY(entropy_of_probabilities(all_cells));
    const PyValue h_x = TRY(entropy_of_probabilities(px_list));
    const PyValue h_y = TRY(entropy_of_probabilities(py_list));
    ValueVec terms;
    for (std::int64_t i = 0; i < r; ++i) {
        for (std::int64_t j = 0; j < c; ++j) {
            const PyValue cell = TRY(kernels::item(table, i, j));
            if (!TRY(py_lt(py_int(0), cell))) continue;
            // The quotient is over the exact margins, never over their float product, which is 0
            // below the float range: the same steps, and no division by zero.
            PyValue independent = TRY(py_mul(px[std::size_t(i)], py[std::size_t(j)]));
            if (independent.float_value() == 0.0) independent = cell;
            const PyValue log_ratio = TRY(math_function("log", TRY(py_truediv(cell, independent))));
            terms.push_back(TRY(py_mul(cell, log_ratio)));
        }
    }
    // The value by its own sum of terms >= 0; the counted operations are the runtime's.
    std::vector<double> cell_values;
    for (const PyValue& x : TRY(iterate(all_cells))) cell_values.push_back(x.float_value());
    const PyValue mi = py_float(kernels::table_mutual_information(cell_values, std::size_t(r), std::size_t(c)).value);
    const PyValue h_y_given_x = TRY(conditional_in_nats(table, r, c, false));
    const PyValue h_x_given_y = TRY(conditional_in_nats(table, r, c, true));
    // H_X and H_Y by the exact marginals; the counted operations are the runtime's.
    (void)TRY(py_truediv(h_x, u));
    (void)TRY(py_truediv(h_y, u));
    return tidy_as_computed(named_results({
        {"H_XY", TRY(py_truediv(h_xy, u))},
        {"H_X", py_float(exact_marginal_entropy(table, r, c, false, unit))},
        {"H_Y", py_float(exact_marginal_entropy(table, r, c, true, unit))},
        {"H_Y_given_X", TRY(py_truediv(h_y_given_x, u))},
        {"H_X_given_Y", TRY(py_truediv(h_x_given_y, u))},
        {"mutual_information", TRY(py_truediv(mi, u))},
    }));
}

PyValue table_of(const std::vector<std::vector<double>>& rows) {
    ValueVec out;
    for (const auto& row : rows) {
        ValueVec xs;
        for (double x : row) xs.push_back(F(x));
        out.push_back(new_list(std::move(xs)));
    }
    return new_list(std::move(out));
}

// A table of shares of random weights, many of them zero, over a power of two with the last cell
// taking what the others leave: the cells sum to exactly 1, so the capability's normalising by
// their sum leaves them as the formulation takes them.
std::vector<std::vector<double>> random_table(std::mt19937_64& rng, int r, int c) {
    std::uniform_int_distribution<int> weight(0, 9);
    std::vector<std::vector<double>> w(std::size_t(r), std::vector<double>(std::size_t(c), 0.0));
    double total = 0;
    for (auto& row : w)
        for (double& x : row) total += x = weight(rng) < 4 ? 0.0 : double(weight(rng) + 1);
    const double whole = std::exp2(std::ceil(std::log2(total + 1)));
    w.back().back() += whole - total;
    for (auto& row : w)
        for (double& x : row) x /= whole;
    return w;
}

struct Outcome {
    std::string text;
    std::uint64_t steps;
};

template <class F>
Outcome run(F f, std::uint64_t limit = 0) {
    const std::uint64_t start = step_count();
    if (limit) set_step_limit(start + limit);
    const std::string text = result_text(f());
    const std::uint64_t steps = step_count() - start;
    clear_step_limit();
    clear_step_limit_hit();
    return {text, steps};
}

TEST(JointEntropyRuntimeFormulation, SameResultsAndSteps) {
    struct Case {
        const char* what;
        std::vector<std::vector<double>> P;
        const char* unit;
        // Cells whose exact sum is off 1, which the capability takes over that sum and the
        // formulation as given: the steps alone are compared.
        bool off_one = false;
    } cases[] = {
        {"example", {{0.25, 0.25}, {0.5, 0}}, "bits"},
        {"one cell", {{1.0}}, "nats"},
        {"negative zero cells", {{-0.0, 0.5}, {0.5, -0.0}}, "bans"},
        // the marginals' product underflows at the first cell, then at a later one: answered
        {"underflow first", {{1e-200, 0}, {0, 1.0}}, "nats", true},
        {"underflow later", {{0.25, 0.25, 0}, {0.5, 0, 1e-200}, {0, 0, 1e-200}}, "nats", true},
        {"tiny and huge shares", {{1e-300, 0.5}, {0.5, 1e-300}}, "bits"},
        {"negative cell", {{1.5, -0.5}}, "bits"},
        {"sum off", {{0.5, 0.5}, {0.5, 0}}, "bits"},
        {"unknown unit", {{0.5, 0.5}}, "bytes"},
    };
    for (const auto& c : cases) {
        const PyValue P = table_of(c.P);
        const Outcome want = run([&] { return old_joint_conditional_entropy(P, S(c.unit)); });
        const Outcome got = run([&] { return ml_joint_conditional_entropy(P, S(c.unit)); });
        if (!c.off_one) {
            EXPECT_EQ(got.text, want.text) << c.what;
        }
        EXPECT_EQ(got.steps, want.steps) << c.what;
        // a budget that ends at every step up to the last stops both at the same point
        for (std::uint64_t limit = 1; limit <= want.steps; ++limit) {
            const Outcome cut_want = run([&] { return old_joint_conditional_entropy(P, S(c.unit)); }, limit);
            const Outcome cut_got = run([&] { return ml_joint_conditional_entropy(P, S(c.unit)); }, limit);
            if (!c.off_one || limit < want.steps) {
                ASSERT_EQ(cut_got.text, cut_want.text) << c.what << ", limit " << limit;
            }
            ASSERT_EQ(cut_got.steps, cut_want.steps) << c.what << ", limit " << limit;
        }
    }
}

TEST(JointEntropyRuntimeFormulation, RandomTables) {
    std::mt19937_64 rng(20261214);
    std::uniform_int_distribution<int> size(1, 12);
    const char* units[] = {"nats", "bits", "bans"};
    for (int k = 0; k < 60; ++k) {
        const PyValue P = table_of(random_table(rng, size(rng), size(rng)));
        const PyValue unit = S(units[k % 3]);
        const Outcome want = run([&] { return old_joint_conditional_entropy(P, unit); });
        const Outcome got = run([&] { return ml_joint_conditional_entropy(P, unit); });
        EXPECT_EQ(got.text, want.text) << k;
        EXPECT_EQ(got.steps, want.steps) << k;
        const std::uint64_t cut = 1 + rng() % want.steps;
        const Outcome cut_want = run([&] { return old_joint_conditional_entropy(P, unit); }, cut);
        const Outcome cut_got = run([&] { return ml_joint_conditional_entropy(P, unit); }, cut);
        EXPECT_EQ(cut_got.text, cut_want.text) << k;
        EXPECT_EQ(cut_got.steps, cut_want.steps) << k;
    }
}

}  // namespace
}  // namespace dsml
