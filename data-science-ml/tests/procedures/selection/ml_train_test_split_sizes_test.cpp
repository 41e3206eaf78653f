/*
 * Checks the sizes of a train/test split, where the test set gets test_size times n rounded up and
 * the training set gets the rest. The fraction is taken as the decimal a person would write, not
 * as its binary value, and several cases exist to tell the two apart. Refusals are compared by
 * message, which also fixes the order of the checks.
 */
#include "procedures/selection.h"

#include <cmath>
#include <limits>

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// Both sizes are spelled out instead of deriving one from the other, so a split that loses a
// sample cannot match.
std::string sizes(int n_test, int n_train) {
    return dict_of("'n_test': " + std::to_string(n_test) + ", 'n_train': " + std::to_string(n_train));
}

// Rounding up means that any positive fraction takes at least one sample: 2 times 0.00001 becomes
// 1. For 47 and 0.443 the product is 20.821, hence 21 and 26.
TEST(TrainTestSplitSizes, RoundsTheWrittenFractionUp) {
    // Captures by value, since the returned lambda outlives the parameters n and t.
    const auto split = [](std::int64_t n, double t) { return [=] { return ml_train_test_split_sizes(I(n), F(t)); }; };
    expect_cases({
        {"worked example; the binary 0.2 times 100 would round up to 21", split(100, 0.2), sizes(20, 80)},
        {"the float product 0.07 * 100 is 7.000000000000001", split(100, 0.07), sizes(7, 93)},
        {"0.443 read as 443/1000", split(47, 0.443), sizes(21, 26)},
        {"n = 47, 0.25", split(47, 0.25), sizes(12, 35)},
        {"n = 101, 0.2", split(101, 0.2), sizes(21, 80)},
        {"n = 100, 0.37", split(100, 0.37), sizes(37, 63)},
        {"n = 10, 0.1", split(10, 0.1), sizes(1, 9)},
        {"a half of two", split(2, 0.5), sizes(1, 1)},
        {"1e-05 still takes one sample", split(2, 1e-05), sizes(1, 1)},
        {"True is not a whole number >= 2", [] { return ml_train_test_split_sizes(B(true), F(0.5)); },
         value_error_text("n must be a whole number >= 2")},
        {"an int test_size below 1 is not possible; 0 is refused", [] { return ml_train_test_split_sizes(I(10), I(0)); },
         value_error_text("test_size must be a fraction strictly between 0 and 1")},
    });
}

// Reference values from fractions, ceil(Fraction(repr(t)) * n) (reference_values.py).
TEST(TrainTestSplitSizes, MatchesExactReference) {
    struct Row {
        std::int64_t n;
        double t;
        int n_test, n_train;
    };
    // The float 0.1 lies slightly above one tenth, so rounding up its exact product with 30 would
    // give 4; read as 1/10 it gives 3. For 500 and 0.333 the product 166.5 goes up to 167.
    const Row rows[] = {{100, 0.07, 7, 93}, {1000, 0.001, 1, 999}, {30, 0.1, 3, 27}, {7, 0.3, 3, 4}, {500, 0.333, 167, 333}};
    for (const Row& r : rows)
        EXPECT_EQ(result_text(ml_train_test_split_sizes(I(r.n), F(r.t))), sizes(r.n_test, r.n_train)) << r.n << " " << r.t;
}

// The case with n = 1 and test_size 2 breaks both rules and must report n. NaN and infinity get
// the message about finiteness, not the one about the range.
TEST(TrainTestSplitSizes, RefusesInTheOrderOfItsChecks) {
    const std::string range = value_error_text("test_size must be a fraction strictly between 0 and 1");
    // Rounding up can use up all samples although the fraction is below 1: 99 times 0.99 is 98.01,
    // which becomes 99 and leaves nothing to train on.
    const std::string empty = value_error_text("the training set would be empty");
    const std::string n_message = value_error_text("n must be a whole number >= 2");
    const double inf = std::numeric_limits<double>::infinity();
    expect_cases({
        {"0", [] { return ml_train_test_split_sizes(I(10), F(0)); }, range},
        {"1", [] { return ml_train_test_split_sizes(I(10), F(1)); }, range},
        {"1.5", [] { return ml_train_test_split_sizes(I(10), F(1.5)); }, range},
        {"a percentage is not converted", [] { return ml_train_test_split_sizes(I(100), F(20)); }, range},
        {"NaN before the range", [] { return ml_train_test_split_sizes(I(10), F(std::nan(""))); },
         value_error_text("test_size must be a finite number")},
        {"infinity", [=] { return ml_train_test_split_sizes(I(10), F(inf)); },
         value_error_text("test_size must be a finite number")},
        {"n = 2 with 0.51", [] { return ml_train_test_split_sizes(I(2), F(0.51)); }, empty},
        {"n = 3 with 0.7", [] { return ml_train_test_split_sizes(I(3), F(0.7)); }, empty},
        {"99 of 99 samples", [] { return ml_train_test_split_sizes(I(99), F(0.99)); }, empty},
        {"n = 1 is reported before test_size", [] { return ml_train_test_split_sizes(I(1), F(2)); }, n_message},
        {"a float n", [] { return ml_train_test_split_sizes(F(10), F(0.5)); }, n_message},
    });
}

}  // namespace
}  // namespace dsml
