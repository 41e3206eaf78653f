/*
 * Checks ml_gini_split, which measures how much splitting the labels y by the groups g lowers the
 * Gini impurity. Reference rows are compared by exact floating-point equality, worked cases by the
 * whole result dictionary, and refusals by their message. The refusal cases also fix which
 * complaint wins when both lists are at fault.
 */
#include "procedures/information.h"

#include "procedures/information/split_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/reference_outputs.h"

namespace dsml {
namespace {

using namespace test;

// Exact: the tidied values equal the reference rationals' 12-digit roundings.
TEST(GiniSplit, AgreesWithTheExactReference) {
    const char* names[] = {"gini_parent", "gini_children", "gini_decrease"};
    // The entries of names must follow the order of row.want, since index k picks both the
    // dictionary key and the expected number.
    for (const GiniSplitRow& row : kGiniSplitRows) {
        const qn::PyResult result = ml_gini_split(labels_of(row.y), labels_of(row.g));
        // ASSERT rather than EXPECT: result.value() is read just below, so a refused row has to
        // end the test here, with the refusal printed beside the row's name.
        ASSERT_TRUE(result.ok()) << row.what << ": " << result_text(result);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(qn::dict_get(result.value(), qn::new_str(names[k]))->float_value(), row.want[k])
                << row.what << ": " << names[k];
    }
}

// The example by hand: y holds four 0s and four 1s, so the parent is 1 - 2 * (1/2)^2 = 0.5. Both
// groups split 3 to 1, giving 1 - (9/16 + 1/16) = 0.375, and the decrease is 0.125.
TEST(GiniSplit, WorkedCases) {
    expect_cases({
        {"example", [] { return ml_gini_split(Fl({0, 0, 0, 1, 1, 1, 1, 0}), Fl({0, 0, 0, 0, 1, 1, 1, 1})); },
         dict_of("'gini_parent': 0.5, 'gini_children': 0.375, 'gini_decrease': 0.125")},
        {"pure node", [] { return ml_gini_split(Fl({2, 2, 2}), Fl({0, 1, 1})); },
         dict_of("'gini_parent': 0.0, 'gini_children': 0.0, 'gini_decrease': 0.0")},
        // the groups' order of first occurrence does not change an exact sum
        {"groups listed in another order", [] { return ml_gini_split(Fl({3, 3, 2, 2, 1, 1}), Fl({2, 2, 1, 1, 0, 0})); },
         dict_of("'gini_parent': 0.666666666667, 'gini_children': 0.0, 'gini_decrease': 0.666666666667")},
    });
}

// The g lists in the label cases come with a valid y, except where both are fractional; there the
// message about y must win.
TEST(GiniSplit, Refusals) {
    expect_cases({
        {"one group", [] { return ml_gini_split(Fl({0, 1, 1}), Fl({1, 1, 1})); },
         value_error_text("a split needs at least two groups")},
        {"lengths", [] { return ml_gini_split(Fl({0, 1, 1, 0}), Fl({0, 1, 1})); },
         value_error_text("y and g must have the same length")},
        // every check of y before those of g
        {"both fractional", [] { return ml_gini_split(Fl({0, 0.5}), Fl({0.5, 1})); },
         value_error_text("every label in y must be a whole number")},
        {"g fractional", [] { return ml_gini_split(Fl({0, 1}), Fl({0, 1.5})); },
         value_error_text("every label in g must be a whole number")},
        {"g empty", [] { return ml_gini_split(Fl({0}), L({})); }, value_error_text("g needs at least 1 label")},
    });
}

}  // namespace
}  // namespace dsml
