/*
 * Checks ml_decision_stump_classification, which picks the one feature and threshold that lower
 * the label impurity most. Reference rows with a clear winner are compared output by output; a
 * second table holds the limits on the input and the cases where no single best split exists,
 * stated as whole results or refusal messages. The column limit is tested through the engine's
 * JSON request instead of a direct call, since it is the engine's reply that is compared.
 */
#include "procedures/classical.h"

#include <string>

#include "procedures/classical/classical_cases.h"

namespace dsml {
namespace {

using namespace test;

// One training set with the split expected of it. The best split has to be unique, as a tie is
// refused and would leave no outputs to compare.
struct Reference {
    const char* name;
    Rows X;
    std::vector<int> y;
    const char* criterion;
    // Column of X, counted from 0.
    int feature;
    // The threshold lies midway between two neighbouring values of the column, and the decrease is
    // the impurity of all rows less that of the two sides, each weighted by its share of the rows.
    // In "random 2" column 1 splits between 8 and 13, at 10.5: 40/81 before, 6/9 * 10/36 on the
    // left and 0 on the right, which leaves 0.3086.
    double threshold, impurity_decrease;
    // Rows below and above the threshold; together they are all rows of X, as 6 + 3 = 9 in "random
    // 2".
    int n_left, n_right;
};

// DecisionTreeClassifier(max_depth=1, criterion=...) on cases with a clear best split, from
// reference_values.py; the decrease from the tree's node impurities (entropy in bits).
const Reference kReference[] = {
    {"structured example", {{2.0, 7.0}, {3.0, 1.0}, {10.0, 8.0}, {11.0, 2.0}, {4.0, 9.0}, {12.0, 0.0}}, {0, 0, 1, 1, 0, 1}, "gini", 0, 7.0, 0.5, 3, 3},
    {"structured example, entropy", {{2.0, 7.0}, {3.0, 1.0}, {10.0, 8.0}, {11.0, 2.0}, {4.0, 9.0}, {12.0, 0.0}}, {0, 0, 1, 1, 0, 1}, "entropy", 0, 7.0, 1.0, 3, 3},
    {"template", {{1.0}, {2.0}, {3.0}, {4.0}, {5.0}, {6.0}, {7.0}}, {0, 0, 1, 0, 1, 1, 1}, "entropy", 0, 4.5, 0.5216406363433186, 4, 3},
    {"random 0", {{-3.0, -2.0, 18.0}, {-6.0, -9.0, 3.0}, {-1.0, -10.0, -1.0}, {-17.0, 3.0, -2.0}, {-18.0, -9.0, -3.0}, {6.0, 18.0, 9.0}, {4.0, 17.0, 8.0}, {-10.0, -15.0, 0.0}, {17.0, -6.0, 3.0}, {-19.0, -17.0, 12.0}, {4.0, 18.0, -3.0}, {2.0, 18.0, 4.0}, {10.0, 10.0, 18.0}, {-7.0, 9.0, -9.0}, {18.0, -17.0, -20.0}, {2.0, 19.0, -4.0}, {7.0, 13.0, 6.0}, {2.0, 10.0, -4.0}, {17.0, 20.0, -12.0}}, {2, 0, 2, 2, 1, 0, 2, 1, 0, 0, 0, 0, 0, 1, 2, 0, 2, 0, 2}, "gini", 0, -6.5, 0.1066877720617333, 5, 14},
    {"random 1", {{-19.0, -4.0}, {-1.0, -19.0}, {-1.0, 13.0}, {4.0, 12.0}, {0.0, -20.0}, {-7.0, 11.0}, {19.0, -10.0}, {14.0, 1.0}}, {1, 0, 0, 0, 1, 1, 2, 2}, "entropy", 0, 9.0, 0.8112781244591327, 6, 2},
    {"random 2", {{-10.0, 13.0, -9.0}, {20.0, -15.0, -13.0}, {-11.0, 8.0, -10.0}, {14.0, 16.0, 5.0}, {1.0, -2.0, -8.0}, {-16.0, -3.0, 16.0}, {-4.0, 13.0, -6.0}, {-19.0, -13.0, -15.0}, {20.0, -15.0, 7.0}}, {1, 0, 0, 1, 0, 1, 1, 0, 0}, "gini", 1, 10.5, 0.30864197530864196, 6, 3},
    {"random 3", {{-17.0, -17.0}, {-8.0, 10.0}, {7.0, 19.0}, {9.0, 16.0}, {1.0, -7.0}, {13.0, 7.0}, {19.0, 14.0}, {-8.0, 17.0}, {-17.0, 16.0}, {10.0, 6.0}, {-1.0, 15.0}, {-8.0, 5.0}, {-7.0, 19.0}, {-17.0, -11.0}, {8.0, 2.0}, {-20.0, -7.0}, {13.0, -15.0}, {10.0, 9.0}, {-3.0, 5.0}, {-5.0, 10.0}}, {2, 2, 0, 2, 1, 1, 2, 0, 1, 0, 2, 1, 1, 2, 0, 2, 1, 2, 2, 1}, "entropy", 1, 16.5, 0.20275483221258592, 17, 3},
    {"random 4", {{19.0, -18.0}, {-5.0, -13.0}, {14.0, 14.0}, {-8.0, 17.0}, {15.0, 0.0}, {5.0, -15.0}, {-12.0, 3.0}, {13.0, -12.0}, {15.0, -1.0}, {2.0, -3.0}, {16.0, 4.0}, {-3.0, -18.0}, {14.0, -14.0}, {19.0, -15.0}, {6.0, -2.0}, {-17.0, 2.0}, {-12.0, -12.0}}, {2, 1, 2, 2, 1, 1, 0, 2, 2, 1, 0, 0, 1, 2, 0, 0, 0}, "gini", 0, -10.0, 0.13494809688581322, 3, 14},
    {"random 5", {{-19.0, -16.0}, {-16.0, -12.0}, {-2.0, -6.0}, {10.0, 14.0}, {-10.0, 18.0}, {-20.0, 10.0}, {5.0, 17.0}, {17.0, -10.0}, {-6.0, 3.0}, {-18.0, 12.0}, {5.0, -11.0}, {19.0, 16.0}, {-16.0, 0.0}, {-10.0, -12.0}, {3.0, 9.0}, {-5.0, -10.0}, {-8.0, -18.0}, {16.0, -1.0}}, {1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "entropy", 0, -18.5, 0.23354983631601567, 2, 16},
    {"random 6", {{12.0, 20.0, -18.0}, {-15.0, 14.0, 17.0}, {10.0, 1.0, 11.0}, {3.0, -2.0, 5.0}, {19.0, -14.0, -1.0}, {10.0, 14.0, 13.0}, {-11.0, 11.0, 13.0}, {-5.0, 9.0, 9.0}, {7.0, -14.0, -12.0}, {-10.0, 19.0, -5.0}, {4.0, -14.0, -10.0}, {17.0, -9.0, -18.0}, {-1.0, 16.0, 19.0}, {19.0, -18.0, -13.0}, {8.0, 20.0, 20.0}, {-7.0, -10.0, -3.0}, {8.0, -14.0, -11.0}, {19.0, 3.0, -20.0}, {-4.0, -1.0, 12.0}}, {2, 2, 2, 2, 0, 1, 2, 2, 2, 1, 2, 1, 0, 2, 1, 0, 0, 2, 1}, "gini", 1, -9.5, 0.07095674408693797, 6, 13},
};

// Builds the label list from ints, because list_of takes doubles and makes a float list.
PyValue labels_of(const std::vector<int>& y) {
    qn::ValueVec out;
    for (int v : y) out.push_back(I(v));
    return qn::new_list(std::move(out));
}

TEST(DecisionStumpClassification, AgreesWithReference) {
    for (const Reference& c : kReference) {
        const qn::PyResult r = ml_decision_stump_classification(matrix_of(c.X), labels_of(c.y), S(c.criterion));
        EXPECT_EQ(result_text(output(r, "feature")), result_text(I(c.feature))) << c.name;
        // Compared as text with no tolerance: the thresholds of the table are whole numbers or
        // halves, which a double holds exactly. The decrease below comes from rounded sums and
        // logarithms and needs expect_close.
        EXPECT_EQ(result_text(output(r, "threshold")), result_text(F(c.threshold))) << c.name;
        expect_close(output(r, "impurity_decrease"), c.impurity_decrease, c.name);
        EXPECT_EQ(result_text(output(r, "n_left")), result_text(I(c.n_left))) << c.name;
        EXPECT_EQ(result_text(output(r, "n_right")), result_text(I(c.n_right))) << c.name;
    }
}

TEST(DecisionStumpClassification, RefusalsInTheirOrder) {
    // Shared by two cases that tie in different ways. With two identical columns the threshold 2.5
    // gains 0.5 in either column, so the feature is undecided. With labels 0, 1, 1, 0 the
    // thresholds 1.5 and 3.5 gain the same 0.311 bits, while 2.5 gains nothing, so the threshold
    // is undecided.
    const std::string tie = value_error_text("two different splits are equally good to within one part in 10^9 (the best split is not unique)");
    // Solved cases stand beside the refusals to pin both sides of a limit: 10000 is admitted in
    // either sign and 10001 is not. The last case reuses the data of the reference row "template"
    // and can tell the criteria apart, since the Gini impurity would give 24/49 - 3/14, about
    // 0.2755, in place of 0.5216.
    expect_cases({
        // the widest features admitted; the threshold between them is 0
        {"features at +-10000", [] { return ml_decision_stump_classification(Fm({{-10000}, {10000}}), Fl({0, 1}), S("gini")); },
         dict_of("'feature': 0, 'threshold': 0.0, 'impurity_decrease': 0.5, 'n_left': 1, 'n_right': 1")},
        {"feature 3.0 is whole", [] { return ml_decision_stump_classification(Fm({{3.0}, {4}}), Fl({0, 1}), S("entropy")); },
         dict_of("'feature': 0, 'threshold': 3.5, 'impurity_decrease': 1.0, 'n_left': 1, 'n_right': 1")},
        {"feature 10001", [] { return ml_decision_stump_classification(Fm({{10001}, {1}}), Fl({0, 1}), S("gini")); },
         value_error_text("features must be whole numbers up to 10000 in size")},
        {"feature -10001", [] { return ml_decision_stump_classification(Fm({{1}, {-10001}}), Fl({0, 1}), S("gini")); },
         value_error_text("features must be whole numbers up to 10000 in size")},
        {"two identical columns", [] { return ml_decision_stump_classification(Fm({{1, 1}, {2, 2}, {3, 3}, {4, 4}}), Fl({0, 0, 1, 1}), S("gini")); }, tie},
        // every split keeps the class proportions: all gains 0
        {"all gains zero", [] { return ml_decision_stump_classification(Fm({{1}, {2}, {3}, {4}}), Fl({0, 1, 1, 0}), S("entropy")); }, tie},
        {"pure node", [] { return ml_decision_stump_classification(Fm({{1, 5}, {2, 6}}), Fl({1, 1}), S("gini")); },
         value_error_text("the node is pure: there is nothing to split")},
        {"constant feature", [] { return ml_decision_stump_classification(Fm({{3}, {3}}), Fl({0, 1}), S("gini")); },
         value_error_text("no split is possible: every feature is constant")},
        {"label 0.5", [] { return ml_decision_stump_classification(Fm({{1}, {2}}), Fl({0, 0.5}), S("gini")); },
         value_error_text("every label in y must be a whole number")},
        {"three labels, two rows", [] { return ml_decision_stump_classification(Fm({{1}, {2}}), Fl({0, 1, 1}), S("gini")); },
         value_error_text("y needs one label per row of X")},
        {"one row", [] { return ml_decision_stump_classification(Fm({{1}}), Fl({0}), S("gini")); },
         value_error_text("X needs at least 2 rows")},
        {"empty y", [] { return ml_decision_stump_classification(Fm({{1}, {2}}), L({}), S("gini")); },
         value_error_text("y needs at least 1 label")},
        // only "gini" is the Gini impurity; any other text is the entropy
        {"Gini is the entropy", [] { return ml_decision_stump_classification(Fm({{1}, {2}, {3}, {4}, {5}, {6}, {7}}), Fl({0, 0, 1, 0, 1, 1, 1}), S("Gini")); },
         dict_of("'feature': 0, 'threshold': 4.5, 'impurity_decrease': 0.521640636343, 'n_left': 4, 'n_right': 3")},
    });
}

TEST(DecisionStumpClassification, ColumnLimit) {
    // Starts with a comma because stump_reply appends it right after the closing bracket of y.
    const std::string gini = R"(,"criterion":"gini")";
    // stump_reply cuts the reply just before its "value" key, which is why the expected texts end
    // without a closing brace. Its generated features stay between -500 and 509 here, well inside
    // the limit of 10000, so only the number of columns separates the two requests. A change to
    // that formula must keep the best split unique, or the first request is refused as a tie.
    EXPECT_EQ(stump_reply("ml_decision_stump_classification", 500, 10, gini), R"({"outcome":"SOLVED","message":"")");
    EXPECT_EQ(stump_reply("ml_decision_stump_classification", 500, 11, gini),
              R"({"outcome":"INVALID_INPUT","message":"X: allows at most 10 columns, got 11.")");
}

}  // namespace
}  // namespace dsml
