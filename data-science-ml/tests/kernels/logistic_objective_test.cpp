/*
 * Compares the regularised logistic loss, half the squared weights plus C times the summed log
 * loss at z = w·x + b, with exact result text. The intercept is not penalised: empty w, b = 0.7
 * and C = 3 give 3 (ln(1 + e^-0.7) + ln(1 + e^0.7)) = 4.519, with no b^2 / 2 in it. At z = 1000
 * and y = 0 the sample adds 1000, so the loss must be formed without e^1000, which overflows a
 * double.
 */
#include "dsml/kernels/logistic_objective.h"

#include <gtest/gtest.h>

#include "values.h"

namespace dsml {
namespace {

using namespace test;

// Expected values were computed with the same formula in CPython floats.
TEST(LogisticObjective, Values) {
    const PyValue X = L({Fl({0.5, -1.2, 3.0}), Fl({1.5, 0.3, -0.7}), Fl({-2.0, 1.1, 0.4}), Fl({0.0, 0.0, 0.0}),
                         Fl({10.0, -3.0, 2.5})});
    const PyValue y = L({I(1), I(0), I(1), I(0), I(1)});
    const PyValue w = Fl({0.3, -0.8, 0.25});
    struct Case {
        const char* what;
        PyValue X, y, w, b, C;
        const char* want;
    } cases[] = {
        {"five samples", X, y, w, F(-0.4), F(2.0), "float 6.773237452017199"},
        {"another intercept and C", X, y, w, F(0.1), F(0.5), "float 1.9795559308941124"},
        {"z = 0 adds C log1p(1)", L({Fl({0.0}), Fl({0.0})}), L({I(1), I(0)}), Fl({1.0}), F(0.0), F(1.0),
         "float 1.8862943611198906"},
        {"z = 1000, y = 1", L({Fl({1000.0})}), L({I(1)}), Fl({1.0}), F(0.0), F(1.0), "float 0.5"},
        {"z = 1000, y = 0", L({Fl({1000.0})}), L({I(0)}), Fl({1.0}), F(0.0), F(1.0), "float 1000.5"},
        {"z = -1000, y = 0", L({Fl({-1000.0})}), L({I(0)}), Fl({1.0}), F(0.0), F(1.0), "float 0.5"},
        {"empty w: every z is b", L({Fl({1.0}), Fl({2.0})}), L({I(1), I(0)}), L({}), F(0.7), F(3.0),
         "float 4.519116293312748"},
        {"zip cuts long rows and extra samples", L({Fl({1.0, 99.0}), Fl({2.0, 99.0}), Fl({5.0})}),
         L({I(1), I(0)}), Fl({0.0}), F(0.7), F(3.0), "float 4.519116293312748"},
        {"an entry that is not a number", L({L({S("a")})}), L({I(1)}), Fl({1.0}), F(0.0), F(1.0),
         "Type(\"unsupported operand for *\")"},
    };
    // Errors become text too, so values and refusals share one table, and a change in a float's
    // last digit fails.
    for (const Case& c : cases) EXPECT_EQ(result_text(logistic_objective(c.X, c.y, c.w, c.b, c.C)), c.want) << c.what;
}

}  // namespace
}  // namespace dsml
