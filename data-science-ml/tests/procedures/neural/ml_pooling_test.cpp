/*
 * Checks max and average pooling over a matrix in two ways. Tables of calls and expected texts pin
 * the results, the refusals and the bound on the work, going through the public procedure. The
 * last test goes below it to pooled_maps, which can read a window in machine arithmetic or through
 * the window function, and demands that both routes give the same text and draw the same number of
 * steps, also when a step limit cuts them short.
 */
#include "procedures/neural_layers.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "procedures/neural/filled_matrix.h"
#include "procedures/procedure_cases.h"
#include "qn/py/budget.h"
#include "qn/py/builtins.h"

namespace dsml {
namespace {

using namespace test;

// Windows start at multiples of the stride and must lie wholly inside the map. With size 2 and
// stride 2 the first window holds 1, 3, 5, 6, so its maximum is 6 and its mean 15 / 4 = 3.75. A 3
// by 3 map then has room for one window only, and 5.0 is its maximum.
TEST(Pooling, TakesExactMaximaAndMeans) {
    const PyValue map = Fm({{1, 3, 2, 4}, {5, 6, 1, 2}, {7, 2, 9, 0}, {1, 8, 3, 4}});
    const PyValue nine = Fm({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    expect_cases({
        {"2 by 2, stride 2", [&] { return ml_pooling(map, I(2), I(2)); },
         "dict {'max_pool': [[6.0, 4.0], [8.0, 9.0]], 'avg_pool': [[3.75, 2.25], [4.5, 4.0]]}"},
        {"3 by 3, stride 1: exact means", [&] { return ml_pooling(map, I(3), I(1)); },
         "dict {'max_pool': [[9.0, 9.0], [9.0, 9.0]], 'avg_pool': [[4.0, 3.22222222222], [4.66666666667, "
         "3.88888888889]]}"},
        {"the last row and column ignored", [&] { return ml_pooling(nine, I(2), I(2)); },
         "dict {'max_pool': [[5.0]], 'avg_pool': [[3.0]]}"},
        {"size 1 gives the map back", [] { return ml_pooling(Fm({{1.5, -2}}), I(1), I(1)); },
         "dict {'max_pool': [[1.5, -2.0]], 'avg_pool': [[1.5, -2.0]]}"},
        {"a window as large as the map", [&] { return ml_pooling(nine, I(3), I(7)); },
         "dict {'max_pool': [[9.0]], 'avg_pool': [[5.0]]}"},
        // added as floats from the left the window would lose a 1 and average 0.25
        {"exact means", [] { return ml_pooling(Fm({{-1e16, 1}, {1e16, 1}}), I(2), I(1)); },
         "dict {'max_pool': [[1e+16]], 'avg_pool': [[0.5]]}"},
        {"reference 0", [] { return ml_pooling(Fm({{-0.8, -3.0, -2.3, -2.2}, {3.4, 3.9, 1.7, 2.4}}), I(1), I(1)); },
         "dict {'max_pool': [[-0.8, -3.0, -2.3, -2.2], [3.4, 3.9, 1.7, 2.4]], 'avg_pool': [[-0.8, -3.0, -2.3, -2.2], [3.4, 3.9, 1.7, 2.4]]}"},
        {"reference 1", [] { return ml_pooling(Fm({{3.5, -4.4, -3.8, -2.6}, {1.3, 4.3, 3.7, -4.9}, {2.1, -1.1, -0.2, 0.8}, {3.1, -2.8, -3.6, -2.6}}), I(3), I(2)); },
         "dict {'max_pool': [[4.3]], 'avg_pool': [[0.6]]}"},
        {"reference 2", [] { return ml_pooling(Fm({{-4.4, 1.9, 0.8, 4.4, 4.2, 3.6}, {-3.0, -2.1, 3.3, -2.1, -2.6, -0.4}}), I(1), I(1)); },
         "dict {'max_pool': [[-4.4, 1.9, 0.8, 4.4, 4.2, 3.6], [-3.0, -2.1, 3.3, -2.1, -2.6, -0.4]], 'avg_pool': [[-4.4, 1.9, 0.8, 4.4, 4.2, 3.6], [-3.0, -2.1, 3.3, -2.1, -2.6, -0.4]]}"},
        {"reference 3", [] { return ml_pooling(Fm({{3.1, -1.4}, {-0.2, -3.9}, {0.7, -1.2}, {-2.5, -3.1}}), I(1), I(1)); },
         "dict {'max_pool': [[3.1, -1.4], [-0.2, -3.9], [0.7, -1.2], [-2.5, -3.1]], 'avg_pool': [[3.1, -1.4], [-0.2, -3.9], [0.7, -1.2], [-2.5, -3.1]]}"},
    });
}

// A size or stride must be an integer value: 1.0 is refused just like 0 or -2. The map is checked
// before them, so an empty map with size 0 and stride 0 reports the missing row.
TEST(Pooling, RefusesWindowsThatDoNotFit) {
    const std::string sizes = value_error_text("size and stride must be whole numbers >= 1");
    expect_cases({
        {"one row, window 2", [] { return ml_pooling(Fm({{1, 2, 3}}), I(2), I(1)); },
         value_error_text("the pooling window is larger than the input")},
        {"size 0", [] { return ml_pooling(Fm({{1}}), I(0), I(1)); }, sizes},
        {"stride 0", [] { return ml_pooling(Fm({{1}}), I(1), I(0)); }, sizes},
        {"a negative size", [] { return ml_pooling(Fm({{1}}), I(-2), I(1)); }, sizes},
        {"a whole float", [] { return ml_pooling(Fm({{1}}), F(1.0), I(1)); }, sizes},
        {"a bad map first", [] { return ml_pooling(L({}), I(0), I(0)); }, value_error_text("X needs at least 1 row")},
        {"an infinite entry", [] { return ml_pooling(Fm({{1, INFINITY}}), I(1), I(1)); },
         value_error_text("every entry of X must be a finite number")},
    });
}

// 20 x 50 windows of 10 x 10, read once for each map, are the most window values allowed.
TEST(Pooling, BoundsTheExactWork) {
    // With 60 columns there are 51 windows in each of the 20 rows: 20 * 51 * 100 values, read
    // twice, make 204,000.
    expect_cases({
        {"one column over", [] { return ml_pooling(filled(29, 60, 1), I(10), I(1)); },
         value_error_text(
             "the request would need more than the limit of 200,000 window values, counted once for each of the two maps")},
    });
    // With 59 columns the same product is 20 * 50 * 100 * 2 = 200,000, which must still be
    // accepted: the limit itself is allowed.
    const PyValue at_limit = ml_pooling(filled(29, 59, 0.25), I(10), I(1)).value();
    const PyValue avg = qn::py_getitem(at_limit, S("avg_pool")).value();
    EXPECT_EQ(avg.list().items.size(), 20u);
    // Item 49 of row 19 is the last window, the one that reaches the bottom right corner of the
    // map. 0.25 is exact in binary, so its mean prints unchanged.
    EXPECT_EQ(result_text(avg.list().items[19].list().items[49]), "float 0.25");
}


// The maps and the steps they drew, each window in machine arithmetic or through the window
// function, with `limit` steps when given.
std::pair<std::string, std::uint64_t> maps_with(const PyValue& X, std::int64_t k, std::int64_t s, bool machine,
                                                std::uint64_t limit = 0) {
    // The output shape is worked out here because pooled_maps takes it as an argument. X must have
    // a first row, and k must not exceed either side. The division drops a remainder: 5 columns
    // with k = 2 and s = 3 give 3 / 3 + 1 = 2 windows, 3 rows give 1 / 3 + 1 = 1.
    const std::int64_t oh = (std::int64_t(X.list().items.size()) - k) / s + 1;
    const std::int64_t ow = (std::int64_t(X.list().items[0].list().items.size()) - k) / s + 1;
    const std::uint64_t before = qn::step_count();
    // The limit is set against the running step count, so it has to be added to the count read
    // just before. A limit of 0 stands for no limit.
    if (limit > 0) qn::set_step_limit(before + limit);
    const qn::PyResult r = pooled_maps(X, I(k), I(s), oh, ow, machine);
    const std::uint64_t steps = qn::step_count() - before;
    // Both the limit and the record of having hit it are cleared, or a run that was cut short
    // would affect the next one. The steps are read before this.
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    // A refusal becomes text just as a result does, so runs that hit the limit can be compared
    // like any others.
    return {result_text(r), steps};
}

// Windows read as doubles against the window function's exact values: the same maxima (the
// first of equal ones, 0 and -0.0 alike), exact means, steps, and the work limit met at the
// same step, on mixed scales, values below the normal floats and strides past the windows.
TEST(Pooling, MachineWindowsAgreeWithTheWindowFunction) {
    // The smallest positive double, far below the normal range.
    const double tiny = 5e-324;
    const struct {
        const char* what;
        PyValue X;
        std::int64_t k, s;
    } cases[] = {
        {"2 by 2, stride 2", Fm({{1, 3, 2, 4}, {5, 6, 1, 2}, {7, 2, 9, 0}, {1, 8, 3, 4}}), 2, 2},
        {"3 by 3, stride 1", Fm({{1, 3, 2, 4}, {5, 6, 1, 2}, {7, 2, 9, 0}, {1, 8, 3, 4}}), 3, 1},
        {"mixed scales", Fm({{-1e16, 1, 3e-300}, {1e16, 1, -2.5e299}, {0.1, 1e-5, 7}}), 2, 1},
        {"below the normal floats, signed zeros", Fm({{tiny, -tiny, -0.0}, {0.0, -0.0, tiny}, {2e-308, -2e-308, 0.0}}), 2, 1},
        {"stride past the windows", Fm({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}}), 2, 3},
        {"size 1", Fm({{0.1, -0.2}, {0.3, 1e300}}), 1, 1},
    };
    for (const auto& c : cases) {
        const auto runtime = maps_with(c.X, c.k, c.s, false);
        EXPECT_EQ(maps_with(c.X, c.k, c.s, true), runtime) << c.what;
        // One step too few, about half the steps, and exactly enough. The step counts are compared
        // along with the texts, so a route that stopped earlier or later than the other would fail
        // even with the same error.
        for (const std::uint64_t limit : {runtime.second - 1, runtime.second / 2, runtime.second})
            EXPECT_EQ(maps_with(c.X, c.k, c.s, true, limit), maps_with(c.X, c.k, c.s, false, limit)) << c.what << ", " << limit;
    }
}
}  // namespace
}  // namespace dsml
