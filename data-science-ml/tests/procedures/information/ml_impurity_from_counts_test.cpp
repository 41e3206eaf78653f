/*
 * Checks ml_impurity_from_counts, which turns the class counts of a node into an entropy in bits,
 * a Gini impurity and a misclassification rate. Three tests call the function directly and cover
 * reference rows, worked dictionaries and refusals. The last one sends JSON requests instead, so
 * it sees the full reply with its INVALID_INPUT prefix and procedure title. Several inputs are
 * chosen so that rounding a share too early would change a printed digit.
 */
#include "procedures/information.h"

#include <array>

#include "procedures/information/split_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/reference_outputs.h"

namespace dsml {
namespace {

using namespace test;

// The entropy within 1e-10 of scipy's; Gini and misclassification exact to the last bit.
TEST(ImpurityFromCounts, AgreesWithTheReference) {
    for (const ImpurityRow& row : kImpurityRows) {
        // One call serves the three comparisons below, so the entropy, Gini and misclassification
        // judged for a row come from the same result.
        const qn::PyResult result = ml_impurity_from_counts(floats_of(row.counts));
        // The entropy goes alone through the tolerance helper because it involves logarithms; the
        // other two outputs are ratios of whole numbers and are compared with EXPECT_EQ.
        const std::array<const char*, 1> names{"entropy_bits"};
        const std::array<double, 1> want{row.entropy_bits};
        expect_outputs_near(result, names, want, row.what);
        EXPECT_EQ(qn::dict_get(result.value(), qn::new_str("gini"))->float_value(), row.gini) << row.what;
        EXPECT_EQ(qn::dict_get(result.value(), qn::new_str("misclassification"))->float_value(), row.misclassification)
            << row.what;
    }
}

// The example by hand: counts 9 and 5 make 14 samples, so Gini is 1 - (81 + 25) / 196 = 90 / 196 =
// 0.459..., and misclassification is the share outside the largest class, 5 / 14 = 0.357.... A
// class with count 0 adds nothing to any output, as the node {0, 3} shows.
TEST(ImpurityFromCounts, WorkedCases) {
    expect_cases({
        {"example", [] { return ml_impurity_from_counts(Fl({9, 5})); },
         dict_of("'entropy_bits': 0.940285958671, 'gini': 0.459183673469, 'misclassification': 0.357142857143")},
        // never -0.0 for a pure node
        {"pure node", [] { return ml_impurity_from_counts(Fl({7})); },
         dict_of("'entropy_bits': 0.0, 'gini': 0.0, 'misclassification': 0.0")},
        {"pure node beside an empty class", [] { return ml_impurity_from_counts(Fl({0, 3})); },
         dict_of("'entropy_bits': 0.0, 'gini': 0.0, 'misclassification': 0.0")},
        // Each logarithm from its exact share: 10^7 / (10^7 + 1) rounded first showed
        // 2.4696189307e-06 (mpmath, saturation_reference.py).
        {"a share near 1", [] { return ml_impurity_from_counts(Fl({10000000, 1})); },
         dict_of("'entropy_bits': 2.46961893076e-06, 'gini': 1.9999996e-07, 'misclassification': 9.999999e-08")},
        // Gini 0.5000000000004999...: its float, 0.5000000000005, would round to ...001.
        {"a gini near a 12-digit midpoint", [] { return ml_impurity_from_counts(Fl({1000000000000, 1000000000000, 1})); },
         dict_of("'entropy_bits': 1.00000000002, 'gini': 0.5, 'misclassification': 0.5")},
        // whole counts given as ints are taken as they are
        {"int counts", [] { return ml_impurity_from_counts(L({I(1), I(1), I(1), I(1)})); },
         dict_of("'entropy_bits': 2.0, 'gini': 0.75, 'misclassification': 0.75")},
    });
}

// Zero counts are accepted one by one but not as a total: {0, 3} is a worked case above, while {0,
// 0} is refused. A bool is refused as not being a finite number instead of counting as 1.
TEST(ImpurityFromCounts, Refusals) {
    expect_cases({
        {"no samples", [] { return ml_impurity_from_counts(Fl({0, 0})); },
         value_error_text("counts must be whole numbers >= 0 with a positive total")},
        // a negative count though the total is positive
        {"negative count", [] { return ml_impurity_from_counts(Fl({-1, 3})); },
         value_error_text("counts must be whole numbers >= 0 with a positive total")},
        {"fractional count", [] { return ml_impurity_from_counts(Fl({2.5, 1})); },
         value_error_text("every count in counts must be a whole number")},
        {"no counts", [] { return ml_impurity_from_counts(L({})); }, value_error_text("counts needs at least 1 count")},
        {"a bool", [] { return ml_impurity_from_counts(L({B(true), F(2)})); },
         value_error_text("every count in counts must be a finite number")},
    });
}

// The refusals call each entry a count.
TEST(ImpurityFromCounts, CountsAreNamedAsCounts) {
    // The value 1e20 is whole, so it passes the fraction check and meets the separate magnitude
    // limit. From 2^53 on, a double no longer tells every whole number from its neighbour, so a
    // count there could not be relied on to be exact.
    expect_replies({
        {"a fraction", R"({"key":"ml_impurity_from_counts","inputs":{"counts":[1.5, 5]}})",
         "INVALID_INPUT Node impurity from class counts (entropy, Gini, misclassification): every count in counts must be a whole number."},
        {"beyond 2^53", R"({"key":"ml_impurity_from_counts","inputs":{"counts":[1e20, 5]}})",
         "INVALID_INPUT Node impurity from class counts (entropy, Gini, misclassification): every count in counts must be below 2^53 in magnitude."},
    });
}

}  // namespace
}  // namespace dsml
