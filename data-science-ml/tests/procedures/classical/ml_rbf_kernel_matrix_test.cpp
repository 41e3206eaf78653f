/*
 * Tests the RBF kernel matrix by direct calls, through the dispatcher and through JSON requests.
 * The direct calls cover the values, the refusals and distances too large for a double; the
 * dispatcher repeats the far points, and the JSON route is where the limits on rows and columns
 * are checked. A last test measures the work of a call as the difference of two readings of
 * qn::step_count, which is a running total and not a count per call.
 */
#include "procedures/classical.h"

#include <cmath>

#include "procedures/classical/classical_cases.h"
#include "qn/engine/compute_json.h"
#include "qn/py/budget.h"

namespace dsml {
namespace {

using namespace test;

// K is symmetric with ones on its diagonal, and its side is the number of rows in X. In the
// structured example the squared distances are 1, 4 and 5, so gamma 0.5 gives exp(-0.5), exp(-2)
// and exp(-2.5).
struct Reference {
    const char* name;
    Rows X;
    double gamma;
    Rows K;
    // The diagonal ones are left out of this mean: (0.606531 + 0.135335 + 0.082085) / 3 = 0.274650
    // in the structured example. Counting both halves of the symmetric matrix gives the same
    // value.
    double mean_offdiagonal;
};

// exp(-gamma * cdist(X, X, "sqeuclidean")), from reference_values.py.
const Reference kReference[] = {
    {"structured example", {{0.0, 0.0}, {1.0, 0.0}, {0.0, 2.0}}, 0.5, {{1.0, 0.6065306597126334, 0.13533528323661267}, {0.6065306597126334, 1.0, 0.0820849986238988}, {0.13533528323661267, 0.0820849986238988, 1.0}}, 0.27465031385771493},
    {"template", {{1.0}, {2.0}, {4.0}}, 1.0, {{1.0, 0.3678794411714424, 0.00012340980408667956}, {0.3678794411714424, 1.0, 0.01831563888873418}, {0.00012340980408667956, 0.01831563888873418, 1.0}}, 0.12877282995475436},
    {"random 0", {{0.21}, {-1.9}, {-1.3}}, 1.22, {{1.0, 0.00437625475127707, 0.061931768995776855}, {0.00437625475127707, 1.0, 0.6445518563666315}, {0.061931768995776855, 0.6445518563666315, 1.0}}, 0.2369532933712284},
    {"random 1", {{-1.66, 0.89, -0.03}, {-1.36, -1.33, 1.18}, {1.13, -1.17, 1.72}}, 1.73, {{1.0, 1.3474318736977206e-05, 4.595029224848466e-12}, {1.3474318736977206e-05, 1.0, 1.2687047079080696e-05}, {4.595029224848466e-12, 1.2687047079080696e-05, 1.0}}, 8.720456803705071e-06},
    {"random 2", {{-2.54, 2.76}, {2.16, 1.01}, {1.72, -1.78}, {-0.21, -1.38}}, 1.29, {{1.0, 8.101517541320026e-15, 1.9299692031435007e-22, 2.2710475684080944e-13}, {8.101517541320026e-15, 1.0, 3.392925284140139e-05, 4.4982374890698915e-07}, {1.9299692031435007e-22, 3.392925284140139e-05, 1.0, 0.006660764574786353}, {2.2710475684080944e-13, 4.4982374890698915e-07, 0.006660764574786353, 1.0}}, 0.0011158572752686762},
    {"offset points", {{1000.5, 2000.25}, {1001.0, 2000.0}, {1000.0, 2001.0}}, 0.3, {{1.0, 0.9105103613800342, 0.7836835306574572}, {0.9105103613800342, 1.0, 0.5488116360940265}, {0.7836835306574572, 0.5488116360940265, 1.0}}, 0.7476685093771728},
};

TEST(RbfKernelMatrix, AgreesWithReference) {
    for (const Reference& c : kReference) {
        const qn::PyResult r = ml_rbf_kernel_matrix(matrix_of(c.X), F(c.gamma));
        expect_close(output(r, "K"), c.K, c.name);
        expect_close(output(r, "mean_offdiagonal"), c.mean_offdiagonal, c.name);
    }
}

TEST(RbfKernelMatrix, EdgeCases) {
    // NaN has its own message because a NaN fails any ordered comparison with 0. The overflow
    // cases are chosen by size: 2e154 squared is 4e308, past the largest double of about 1.8e308.
    // In the tiny gamma case the squared distance 2^1040 also overflows, yet gamma is 2^-1040, so
    // the exponent is exactly -1 and the entry is exp(-1) = 0.367879441171. Powers of two from
    // ldexp keep that product exact.
    expect_cases({
        {"identical points", [] { return ml_rbf_kernel_matrix(Fm({{3, 1}, {3, 1}}), F(2)); },
         dict_of("'K': [[1.0, 1.0], [1.0, 1.0]], 'mean_offdiagonal': 1.0")},
        // far points underflow to 0.0, no error
        {"underflow", [] { return ml_rbf_kernel_matrix(Fm({{0}, {40}}), F(1)); },
         dict_of("'K': [[1.0, 0.0], [0.0, 1.0]], 'mean_offdiagonal': 0.0")},
        {"one point", [] { return ml_rbf_kernel_matrix(Fm({{0}}), F(1)); }, value_error_text("X needs at least 2 rows")},
        {"gamma 0", [] { return ml_rbf_kernel_matrix(Fm({{0}, {1}}), F(0)); }, value_error_text("gamma must be positive")},
        {"gamma -1", [] { return ml_rbf_kernel_matrix(Fm({{0}, {1}}), F(-1)); }, value_error_text("gamma must be positive")},
        {"gamma not finite", [] { return ml_rbf_kernel_matrix(Fm({{0}, {1}}), F(NAN)); },
         value_error_text("gamma must be a finite number")},
        // A squared distance past the floats: exp(-gamma d^2) is 0, or, with a gamma small
        // enough, the entry that gamma d^2 computed near 1 gives.
        {"a squared distance past the floats", [] { return ml_rbf_kernel_matrix(Fm({{0}, {2e154}}), F(1)); },
         dict_of("'K': [[1.0, 0.0], [0.0, 1.0]], 'mean_offdiagonal': 0.0")},
        {"points near 1e200", [] { return ml_rbf_kernel_matrix(Fm({{1e200, 0}, {0, 1e200}, {1e200, 1e200}}), F(0.5)); },
         dict_of("'K': [[1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0]], 'mean_offdiagonal': 0.0")},
        {"a tiny gamma", [] { return ml_rbf_kernel_matrix(Fm({{0}, {std::ldexp(1.0, 520)}}), F(std::ldexp(1.0, -1040))); },
         dict_of("'K': [[1.0, 0.367879441171], [0.367879441171, 1.0]], 'mean_offdiagonal': 0.367879441171")},
    });
}

// Through the engine: points whose squared distances overflow are answered, both runs alike.
TEST(RbfKernelMatrix, FarPointsThroughTheDispatcher) {
    using qn::NativeOutcome;
    using qn::TypedInput;
    const NativeOutcome outcome = dispatch_quietly(
        "ml_rbf_kernel_matrix", {{"X", TypedInput::matrix({{1e200, 0}, {0, 1e200}, {1e200, 1e200}})}, {"gamma", TypedInput::number(0.5)}});
    // get_if gives null when the outcome holds something other than results, so the ASSERT must
    // stop the test before the pointer is used. The matrix is expected as the first item, which
    // makes the order of the outputs part of this check.
    const auto* results = std::get_if<NativeOutcome::Results>(&outcome.v);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->items.at(0).second.to_string(), "[[1.0,0.0,0.0],[0.0,1.0,0.0],[0.0,0.0,1.0]]");
}

// The matrix has n^2 entries: X is bounded at 500 rows and 500 columns, refused above.
TEST(RbfKernelMatrix, SizeLimits) {
    // Each limit is tested on both sides, 500 accepted and 501 refused, with the other dimension
    // kept small. X is ready JSON text, since it is pasted unquoted into the request below.
    const struct {
        const char* what;
        std::string X, reply_start;
    } cases[] = {
        {"500 rows", points_text(500, 1), R"({"outcome":"SOLVED",)"},
        {"501 rows", points_text(501, 1), R"({"outcome":"INVALID_INPUT","message":"X: allows at most 500 rows, got 501.")"},
        {"500 columns", points_text(2, 500), R"({"outcome":"SOLVED",)"},
        {"501 columns", points_text(2, 501), R"({"outcome":"INVALID_INPUT","message":"X: allows at most 500 columns, got 501.")"},
    };
    for (const auto& c : cases) {
        const std::string reply = qn::compute_request_text(
            model_accessor(), R"({"key":"ml_rbf_kernel_matrix","inputs":{"X":)" + c.X + R"(,"gamma":0.01}})");
        // A solved reply continues with the whole matrix, 250,000 entries for 500 rows, so just
        // its start is compared. A reply shorter than the expected start makes substr return what
        // there is, and the comparison fails without throwing.
        EXPECT_EQ(reply.substr(0, c.reply_start.size()), c.reply_start) << c.what;
    }
}

// Every ordered pair takes one step per coordinate, also a pair that reuses its mirror's
// distance: one more column costs n^2 steps, not only the pairs computed afresh.
TEST(RbfKernelMatrix, EveryOrderedPairTakesItsSteps) {
    // The success check uses EXPECT_TRUE because this lambda returns a number; an ASSERT macro
    // returns without a value and would not compile here.
    const auto steps_of = [](const Rows& X) {
        const std::uint64_t before = qn::step_count();
        EXPECT_TRUE(ml_rbf_kernel_matrix(matrix_of(X), F(0.1)).ok());
        return qn::step_count() - before;
    };
    const std::uint64_t two = steps_of({{0.5, 1}, {1, 2}, {2, 0.25}, {3, 1}});
    const std::uint64_t three = steps_of({{0.5, 1, 0}, {1, 2, 0}, {2, 0.25, 0}, {3, 1, 0}});
    // The added column is zero throughout, so the distances stay the same and the subtraction
    // leaves the cost of one more coordinate. Four points make 4 * 4 = 16 ordered pairs, each
    // point with itself included; charging just the distinct pairs would give 6. The counts are
    // unsigned, so a smaller second count would wrap to a huge number and fail too.
    EXPECT_EQ(three - two, 16u);
}

}  // namespace
}  // namespace dsml
