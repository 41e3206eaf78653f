#include <algorithm>
#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/float_rows.h"
#include "kernels/list_ops.h"
#include "kernels/neural/layer_sizes.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/neural_layers.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// pool_window_values(i, j): the k k exact values of window (i, j), row by row. It keeps its
// own references to k, X and s for as long as it lives.
PyValue pool_window_values(PyValue k, PyValue X, PyValue s) {
    return new_function([k = std::move(k), X = std::move(X), s = std::move(s)](std::span<const PyValue> args) -> PyResult {
        const std::int64_t size = TRY(to_i64(k));
        const std::int64_t top = TRY(to_i64(TRY(py_mul(args[0], s))));
        const std::int64_t left = TRY(to_i64(TRY(py_mul(args[1], s))));
        ValueVec window;
        window.reserve(std::size_t(size * size));
        for (std::int64_t a = 0; a < size; ++a) {
            const PyValue row = TRY(kernels::item(X, top + a));
            // The map's entries are checked floats: their exact values directly.
            for (std::int64_t b = 0; b < size; ++b)
                window.push_back(new_fraction(TRY(float_as_ratio(TRY(kernels::item(row, left + b)).float_value()))));
        }
        return new_list(std::move(window));
    });
}

// (extent - k) // s + 1: rows and columns past the last full window are ignored.
PyResult windows_along(std::int64_t extent, const PyValue& k, const PyValue& s) {
    return py_add(TRY(py_floordiv(TRY(py_sub(py_int(extent), k)), s)), py_int(1));
}

}  // namespace

PyResult pooled_maps(const PyValue& map, const PyValue& size, const PyValue& stride, std::int64_t oh, std::int64_t ow, bool machine) {
    const std::int64_t k = TRY(to_i64(size));
    // The maximum keeps the first of equal values; the mean is an exact quotient.
    const PyValue window_of = pool_window_values(size, map, stride);
    const PyValue area = py_int(k * k);
    kernels::FloatRows grid;
    for (const PyValue& row : map.list().items)
        if (std::optional<std::vector<double>> values = float_coordinates(row)) grid.push_back(std::move(*values));
    PyValue max_pool, avg_pool;
    if (machine && grid.size() == map.list().items.size() && stride.is(Kind::Int)) {
        // Checked floats, the common case: each window read in machine doubles and summed as
        // an exact binary fraction, with the steps of the window function's two products, the
        // maximum's comparisons, and the mean's additions and quotient.
        const std::int64_t s = stride.int_value();
        const auto pooled_floats = [&](std::uint64_t steps, auto cell_of) -> PyResult {
            ValueVec rows;
            rows.reserve(std::size_t(oh));
            for (std::int64_t i = 0; i < oh; ++i) {
                ValueVec cells;
                cells.reserve(std::size_t(ow));
                for (std::int64_t j = 0; j < ow; ++j) {
                    TRY(kernels::take_steps(steps));
                    cells.push_back(TRY(cell_of(std::size_t(i * s), std::size_t(j * s))));
                }
                rows.push_back(new_list(std::move(cells)));
            }
            return new_list(std::move(rows));
        };
        const std::size_t width = std::size_t(k);
        max_pool = TRY(pooled_floats(std::uint64_t(k * k + 1), [&](std::size_t top, std::size_t left) -> PyResult {
            double best = grid[top][left];
            for (std::size_t a = 0; a < width; ++a)
                for (std::size_t b = 0; b < width; ++b) best = std::max(best, grid[top + a][left + b]);
            return new_fraction(TRY(float_as_ratio(best)));
        }));
        kernels::Dyadic total;
        mpz_class scratch;
        const mpz_class count(static_cast<long>(k * k));
        avg_pool = TRY(pooled_floats(std::uint64_t(k * k + 3), [&](std::size_t top, std::size_t left) -> PyResult {
            // A window of one value is its own mean: the maximum's exact value, shared.
            if (k == 1) return max_pool.list().items[top / std::size_t(s)].list().items[left / std::size_t(s)];
            total.m = 0;
            for (std::size_t a = 0; a < width; ++a)
                for (std::size_t b = 0; b < width; ++b) kernels::add_to(total, kernels::dyadic_of(grid[top + a][left + b]), 1, scratch);
            mpq_class mean = kernels::to_rational(total);
            mean /= count;
            return new_fraction(std::move(mean));
        }));
    } else {
        auto pooled = [&](auto cell_of) -> PyResult {
            ValueVec rows;
            for (std::int64_t i = 0; i < oh; ++i) {
                ValueVec cells;
                for (std::int64_t j = 0; j < ow; ++j) {
                    const PyValue args[] = {py_int(i), py_int(j)};
                    cells.push_back(TRY(cell_of(TRY(py_call(window_of, args)))));
                }
                rows.push_back(new_list(std::move(cells)));
            }
            return new_list(std::move(rows));
        };
        max_pool = TRY(pooled([](const PyValue& window) { return py_min_max({&window, 1}, true); }));
        avg_pool = TRY(pooled([&](const PyValue& window) -> PyResult { return py_truediv(TRY(py_sum(window)), area); }));
    }
    return new_tuple({max_pool, avg_pool});
}

PyResult ml_pooling(PyValue X, PyValue size, PyValue stride) {
    // The map, then both integers, left to right.
    const PyValue map = TRY(check_matrix("X", X, 1, 1));
    const bool sizes_ok = TRY(kernels::whole_at_least(size, 1)) && TRY(kernels::whole_at_least(stride, 1));
    TRY(require(sizes_ok, "size and stride must be whole numbers >= 1"));

    // A window as large as the map passes.
    const std::int64_t H = TRY(kernels::length(map)), W = TRY(kernels::length(map.list().items[0]));
    const bool fits = TRY(py_le(size, py_int(H))) && TRY(py_le(size, py_int(W)));
    TRY(require(fits, "the pooling window is larger than the input"));

    // Both maps read every window once: 2 oh ow k^2 exact values, bounded before any is made.
    const std::int64_t oh = TRY(to_i64(TRY(windows_along(H, size, stride))));
    const std::int64_t ow = TRY(to_i64(TRY(windows_along(W, size, stride))));
    const std::int64_t k = TRY(to_i64(size));
    TRY(kernels::require_work_within(oh, ow, k, k, 2, kMaxPoolingWindowValues,
                                     "window values, counted once for each of the two maps"));

    const PyValue maps = TRY(pooled_maps(map, size, stride, oh, ow, true));
    const PyValue max_pool = TRY(kernels::item(maps, 0)), avg_pool = TRY(kernels::item(maps, 1));
    // The means are exact: one below the normal floats beside a normal one is shown as 0 and counted.
    return tidy_result(named_results({{"max_pool", max_pool}, {"avg_pool", TRY(kernels::normal_or_below(avg_pool, "X"))}}));
}

}  // namespace dsml
