/*
 * Tests the input check of a linear model and the gradient of its mean squared error. Refused
 * inputs pin which message wins, and accepted ones are compared with hand-worked fractions or with
 * a separate mpq_class calculation. Gradients are reached through checked_gradient, which runs the
 * check first and hands its float copies of X, y and w on, while b goes through as the caller gave
 * it.
 */
#include "dsml/kernels/linear_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernels/exact_reference.h"
#include "kernels/kernel_results.h"

namespace dsml {
namespace {

using namespace test;

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

// The order is X, then y, then w, then the two lengths, then b. A bool is refused as a number in y
// and for b, although plain ints are accepted.
TEST(CheckLinearModel, FirstFailedCheckWins) {
    const PyValue X = L({Fl({1, 2}), Fl({3, 4})});
    const PyValue y = Fl({5, 6});
    const PyValue w = Fl({0.5, -1});
    struct Case {
        const char* what;
        PyValue X, y, w, b;
        const char* message;
    } cases[] = {
        {"no rows", L({}), y, w, F(0), "X needs at least 1 row"},
        {"no columns", L({L({})}), y, w, F(0), "X needs at least 1 column"},
        {"ragged", L({Fl({1, 2}), Fl({3})}), y, w, F(0), "X must be rectangular"},
        {"nan entry", L({Fl({1, kNan}), Fl({3, 4})}), y, w, F(0), "every entry of X must be a finite number"},
        {"empty y", X, L({}), w, F(0), "y needs at least 1 value"},
        {"bool in y", X, L({B(true), F(1)}), w, F(0), "every value in y must be a finite number"},
        {"empty w", X, y, L({}), F(0), "w needs at least 1 value"},
        {"infinite weight", X, y, Fl({kInf, 1}), F(0), "every value in w must be a finite number"},
        // The length checks come after the checks of y and w themselves.
        {"short y, bad w", X, Fl({5}), Fl({kNan}), F(0), "every value in w must be a finite number"},
        {"short y", X, Fl({5}), w, F(0), "y needs one value per row of X"},
        {"long w", X, y, Fl({1, 2, 3}), F(0), "w needs one weight per column of X"},
        {"b True", X, y, w, B(true), "b must be a finite number"},
        {"b infinite", X, y, w, F(-kInf), "b must be a finite number"},
        {"b NaN", X, y, w, F(kNan), "b must be a finite number"},
        {"b a str", X, y, w, S("1"), "b must be a finite number"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(result_text(check_linear_model(c.X, c.y, c.w, c.b)), value_error_text(c.message)) << c.what;
}

TEST(CheckLinearModel, ReturnsThreeFloatCopies) {
    // One row is a list and the other a tuple, with ints and floats mixed; the copies come back as
    // lists of floats. b is checked but is not among the results.
    const PyValue X = L({L({I(1), I(2)}), T({F(3), I(4)})});
    EXPECT_EQ(result_text(check_linear_model(X, T({I(5), I(6)}), L({F(0.5), I(-1)}), I(1))),
              "tuple ([[1.0, 2.0], [3.0, 4.0]], [5.0, 6.0], [0.5, -1.0])");
}

// The checked inputs, then the gradient: the road every caller takes.
qn::Result<MseGradient> checked_gradient(const PyValue& X, const PyValue& y, const PyValue& w, const PyValue& b) {
    qn::Result<LinearModelInputs> checked = check_linear_model(X, y, w, b);
    // A refused input returns the check's own error, and the gradient is not run.
    if (!checked) return checked.error();
    const LinearModelInputs& model = checked.value();
    return linear_mse_gradient(model.X, model.y, model.w, b);
}

TEST(LinearMseGradient, WorkedExamples) {
    // The predictions are -1.25 and -2.25, so the residuals are -6.25 and -8.25. The loss is
    // (39.0625 + 68.0625)/2 = 857/16, the gradient for b is 2 * (-14.5)/2 = -29/2, and the first
    // weight gets -6.25*1 - 8.25*3 = -31.
    EXPECT_EQ(result_text(checked_gradient(L({L({I(1), I(2)}), L({I(3), I(4)})}), L({I(5), I(6)}),
                                           L({F(0.5), I(-1)}), F(0.25))),
              "tuple (Fraction(857, 16), [Fraction(-31, 1), Fraction(-91, 2)], Fraction(-29, 2))");

    // 0.1 + 0.2 - 0.3 in the floats' exact values is 2^-55; float arithmetic would give 2^-54.
    qn::Result<MseGradient> tiny = checked_gradient(L({Fl({1.0})}), Fl({0.3}), Fl({0.1}), F(0.2));
    ASSERT_TRUE(tiny.ok());
    const MseGradient& t = tiny.value();
    mpq_class two_54(1);
    two_54 /= mpq_class(mpz_class(1) << 54);
    // With r = 2^-55 the loss is r*r = 2^-110, which is (2^-54)^2 / 4, and both gradients are 2r =
    // 2^-54.
    EXPECT_EQ(exact(t.loss), two_54 * two_54 / 4);
    EXPECT_EQ(exact(t.grad_w.list().items[0]), two_54);
    EXPECT_EQ(exact(t.grad_b), two_54);
    EXPECT_TRUE(t.loss.is(qn::Kind::Fraction) && t.grad_b.is(qn::Kind::Fraction));
}

TEST(LinearMseGradient, RandomModelsAgreeWithExactArithmetic) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        RandomDecimals rnd(seed);
        // Seed 5 gives one row and three features; a gradient needs no solve, so fewer rows than
        // features is fine.
        const int n = 1 + static_cast<int>(seed % 5), d = 1 + static_cast<int>(seed % 3);
        qn::ValueVec rows, targets, weights;
        for (int i = 0; i < n; ++i) {
            qn::ValueVec row;
            for (int j = 0; j < d; ++j) row.push_back(F(rnd.next()));
            rows.push_back(qn::new_list(std::move(row)));
            targets.push_back(F(rnd.next()));
        }
        for (int j = 0; j < d; ++j) weights.push_back(F(rnd.next(2)));
        const PyValue X = qn::new_list(rows), y = qn::new_list(targets), w = qn::new_list(weights);
        // Odd seeds use a float b and even seeds an int, so both types pass through the check.
        const PyValue b = seed % 2 ? F(rnd.next(2)) : I(rnd.next_int());

        // Independently: r = X w + b - y, then the means, all in mpq.
        const RationalMatrix Xq = exact_matrix(X);
        std::vector<mpq_class> r = times(Xq, exact_vector(w));
        mpq_class loss = 0, gb = 0;
        std::vector<mpq_class> gw(d, 0);
        for (int i = 0; i < n; ++i) {
            // Turns the product X w into the residual by adding b and taking off the target.
            r[i] += exact(b) - exact(targets[i]);
            loss += r[i] * r[i];
            gb += 2 * r[i];
            for (int j = 0; j < d; ++j) gw[j] += 2 * r[i] * Xq[i][j];
        }

        qn::Result<MseGradient> got = checked_gradient(X, y, w, b);
        ASSERT_TRUE(got.ok()) << seed;
        const MseGradient& g = got.value();
        // The sums are divided by n only here; in exact arithmetic the order of summing and
        // dividing cannot change the result, so plain equality is right.
        EXPECT_EQ(exact(g.loss), loss / n) << seed;
        EXPECT_EQ(exact(g.grad_b), gb / n) << seed;
        // Guards the indexing in the loop that follows.
        ASSERT_EQ(g.grad_w.list().items.size(), static_cast<std::size_t>(d));
        for (int j = 0; j < d; ++j) EXPECT_EQ(exact(g.grad_w.list().items[j]), gw[j] / n) << seed << " " << j;
    }
}

}  // namespace
}  // namespace dsml
