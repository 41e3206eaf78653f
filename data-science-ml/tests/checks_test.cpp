/*
 * Runs the argument checks on small Python-like values and compares each result, turned into one
 * string, with the exact text wanted, so a changed message or a changed order of checks fails as
 * surely as a changed verdict. Most tests are a table handed to run_cases, which calls each lambda
 * and names the row whose strings differ. A status, a pair or a single value each has its own
 * helper to make that string. The last test stands apart: it sets the step limit, which outlives
 * the call under test, and has to clear it again.
 */
#include "dsml/checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "qn/py/budget.h"
#include "values.h"

namespace dsml {
namespace {

using namespace test;

// Used with both signs: check_finite gets the negative infinity, check_vector and to_fraction the
// positive one.
const double kInf = std::numeric_limits<double>::infinity();

// Folds success and failure into one string, so a row can want either by text alone. The error is
// read only when ok() is false.
std::string status_text(const qn::Status& s) { return s.ok() ? "ok" : qn::py_error_debug(s.error()); }

// Both halves are printed with repr and joined by one space, as in "[1.0, 2.0] [1.5, 2.0]", so a
// row pins the order of the pair and that ints came back as floats.
std::string pair_text(const qn::Result<std::pair<qn::PyValue, qn::PyValue>>& r) {
    return r.ok() ? qn::repr(r.value().first) + " " + qn::repr(r.value().second) : qn::py_error_debug(r.error());
}

// The check is held as a function so that it runs inside run_cases, row by row, and not while the
// table is being built. The lambdas capture nothing, so rows can be copied freely.
struct Case {
    // Only labels a failure; it has no part in the comparison.
    const char* what;
    std::function<std::string()> run;
    std::string want;
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row of a table.
void run_cases(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(c.run(), c.want) << c.what;
}

// Conditions follow Python truth: 0.0, an empty list and None fail, while NaN passes because it is
// not equal to zero. A caller therefore can't reject NaN with require alone; check_finite does
// that.
TEST(Checks, Require) {
    run_cases({
        {"false", [] { return status_text(require(false, "m")); }, value_error_text("m")},
        {"true", [] { return status_text(require(true, "m")); }, "ok"},
        {"0.0", [] { return status_text(require(F(0.0), "m")); }, value_error_text("m")},
        {"[]", [] { return status_text(require(L({}), "m")); }, value_error_text("m")},
        {"None", [] { return status_text(require(qn::py_none(), "m")); }, value_error_text("m")},
        {"1", [] { return status_text(require(I(1), "m")); }, "ok"},
        {"nan is true", [] { return status_text(require(F(std::nan("")), "m")); }, "ok"},
    });
}

// The type decides, not whether a value could be converted: a bool is refused though Python counts
// it as an int, and so are a Fraction and a complex with no imaginary part.
TEST(Checks, Finite) {
    // Shared by the rows refused for an item's type or value. Two rows fail in other ways: 2^1400
    // overflows, since doubles end just below 2^1024, and a plain float cannot be iterated at all.
    const std::string bad = value_error_text("t must be a finite number");
    // An empty list passes because this check sets no minimum length. The str "12" is iterated and
    // fails on its characters, which are themselves strs.
    run_cases({
        {"ints and floats", [] { return status_text(check_finite("t", T({I(1), F(-2.5), pow2(70)}))); }, "ok"},
        {"empty", [] { return status_text(check_finite("t", L({}))); }, "ok"},
        {"bool", [] { return status_text(check_finite("t", T({B(true)}))); }, bad},
        {"fraction", [] { return status_text(check_finite("t", T({frac(1, 2)}))); }, bad},
        {"nan", [] { return status_text(check_finite("t", T({F(std::nan(""))}))); }, bad},
        {"inf", [] { return status_text(check_finite("t", L({F(1), F(-kInf)}))); }, bad},
        {"str", [] { return status_text(check_finite("t", T({S("1")}))); }, bad},
        {"None", [] { return status_text(check_finite("t", T({qn::py_none()}))); }, bad},
        {"complex", [] { return status_text(check_finite("t", T({qn::py_complex(1, 0)}))); }, bad},
        {"big int past the float range", [] { return status_text(check_finite("t", T({pow2(1400)}))); },
         "Overflow"},
        {"a str is iterated", [] { return status_text(check_finite("t", S("12"))); }, bad},
        {"not iterable", [] { return status_text(check_finite("t", F(1.0))); }, "Type(\"object is not iterable\")"},
    });
}

// The last argument is the minimum length, and the noun in the message follows it: "1 value" but
// "2 values". Whatever sequence goes in, a list of floats comes out, so the tuple (1, 2.5) gives
// [1.0, 2.5].
TEST(Checks, Vector) {
    // A str or dict gets the length message even when it has enough items, as if it held no
    // values. Ints are rounded to the nearest double: 2^53 + 1 lies midway between 2^53 and 2^53 +
    // 2, and the tie goes to the even one, 9007199254740992.0.
    run_cases({
        {"empty, n 1", [] { return result_text(check_vector("w", L({}), 1)); },
         value_error_text("w needs at least 1 value")},
        {"empty, n 0", [] { return result_text(check_vector("v", L({}), 0)); }, "list []"},
        {"tuple", [] { return result_text(check_vector("v", T({I(1), F(2.5)}), 2)); }, "list [1.0, 2.5]"},
        {"too short", [] { return result_text(check_vector("v", L({I(1)}), 2)); },
         value_error_text("v needs at least 2 values")},
        {"str", [] { return result_text(check_vector("v", S("12"), 1)); },
         value_error_text("v needs at least 1 value")},
        {"dict", [] { return result_text(check_vector("v", D({{"a", I(1)}}), 1)); },
         value_error_text("v needs at least 1 value")},
        {"bool item", [] { return result_text(check_vector("v", L({F(1.0), B(true)}), 1)); },
         value_error_text("every value in v must be a finite number")},
        {"fraction item", [] { return result_text(check_vector("v", L({frac(1, 2)}), 1)); },
         value_error_text("every value in v must be a finite number")},
        {"nan item", [] { return result_text(check_vector("v", L({F(std::nan(""))}), 1)); },
         value_error_text("every value in v must be a finite number")},
        {"inf item", [] { return result_text(check_vector("v", L({F(kInf)}), 1)); },
         value_error_text("every value in v must be a finite number")},
        {"big int item", [] { return result_text(check_vector("v", L({pow2(64)}), 1)); },
         "list [1.8446744073709552e+19]"},
        {"2^53 + 1 converts to the nearest float",
         [] { return result_text(check_vector("v", L({I(9007199254740993)}), 1)); }, "list [9007199254740992.0]"},
    });
}

// Accepted labels come back as ints, so 2.0 gives 2 and -0.0 gives 0. check_whole applies the same
// rules to one number, with messages that name the argument itself instead of "every label in" it.
TEST(Checks, LabelsAndWhole) {
    // The magnitude limit is strict and judged on the float: 2^53 - 1 passes, while 2^53 + 1
    // becomes 2^53 and is refused with it. Below the limit each integer has its own double, so two
    // different labels cannot merge into one.
    run_cases({
        {"floats", [] { return result_text(check_labels("y", L({F(0.0), F(2.0)}), 1)); }, "list [0, 2]"},
        {"fractional", [] { return result_text(check_labels("y", L({I(0), F(1.5)}), 1)); },
         value_error_text("every label in y must be a whole number")},
        {"str", [] { return result_text(check_labels("y", L({I(0), S("a")}), 1)); },
         value_error_text("every label in y must be a finite number")},
        {"too few", [] { return result_text(check_labels("y", T({}), 1)); },
         value_error_text("y needs at least 1 label")},
        {"2^53 - 1", [] { return result_text(check_whole("k", I(9007199254740991))); }, "int 9007199254740991"},
        {"2^53 + 1 shares the float of 2^53", [] { return result_text(check_whole("k", I(9007199254740993))); },
         value_error_text("k must be below 2^53 in magnitude")},
        {"-2^53", [] { return result_text(check_whole("k", F(-9007199254740992.0))); },
         value_error_text("k must be below 2^53 in magnitude")},
        {"-0.0", [] { return result_text(check_whole("k", F(-0.0))); }, "int 0"},
        {"3.0", [] { return result_text(check_whole("k", F(3.0))); }, "int 3"},
        {"1e20", [] { return result_text(check_whole("k", F(1e20))); },
         value_error_text("k must be below 2^53 in magnitude")},
        {"a big label", [] { return result_text(check_labels("y", L({I(0), pow2(64)}), 1)); },
         value_error_text("every label in y must be below 2^53 in magnitude")},
        {"2.5", [] { return result_text(check_whole("k", F(2.5))); },
         value_error_text("k must be a whole number")},
        {"bool", [] { return result_text(check_whole("k", B(true))); },
         value_error_text("k must be a finite number")},
        {"binary", [] { return result_text(check_binary_labels("y_true", L({F(1.0), F(0.0)}), 1)); },
         "list [1, 0]"},
        {"not binary", [] { return result_text(check_binary_labels("y_true", L({I(0), I(2)}), 1)); },
         value_error_text("every label in y_true must be 0 or 1")},
        {"binary, -1", [] { return result_text(check_binary_labels("y", L({I(-1), I(1)}), 1)); },
         value_error_text("every label in y must be 0 or 1")},
    });
}

// check_same_length compares len() only, so [1] and ("a",) pass. check_pair and check_same_lengths
// also check the items and return them as floats, and they refuse empty vectors.
TEST(Checks, Lengths) {
    // check_pair finishes y_true, then y_pred, and compares lengths last. So [True] with []
    // reports the bad entry in y_true, and [1, 2, 3] with [] reports the empty y_pred, not the
    // unequal lengths.
    run_cases({
        {"same", [] { return status_text(check_same_length(L({I(1)}), T({S("a")}), "a", "b")); }, "ok"},
        {"differ", [] { return status_text(check_same_length(L({I(1)}), L({}), "a", "b")); },
         value_error_text("a and b must have the same length")},
        {"no len", [] { return status_text(check_same_length(L({}), F(1.0), "a", "b")); },
         "Type(\"object has no len()\")"},
        {"pair", [] { return pair_text(check_pair(L({I(1), I(2)}), T({F(1.5), F(2)}), 1)); },
         "[1.0, 2.0] [1.5, 2.0]"},
        {"pair of 3 and 2", [] { return pair_text(check_pair(Fl({1, 2, 3}), Fl({1, 2}), 1)); },
         value_error_text("y_true and y_pred must have the same length")},
        {"pair with an empty y_pred", [] { return pair_text(check_pair(Fl({1, 2, 3}), L({}), 1)); },
         value_error_text("y_pred needs at least 1 value")},
        {"pair checks y_true first", [] { return pair_text(check_pair(L({B(true)}), L({}), 1)); },
         value_error_text("every value in y_true must be a finite number")},
        {"vectors of one length",
         [] { return result_text(check_same_lengths(D({{"w", L({I(1), I(2)})}, {"grad", T({F(0.5), I(0)})}}))); },
         "dict {'w': [1.0, 2.0], 'grad': [0.5, 0.0]}"},
        {"vectors of two lengths",
         [] { return result_text(check_same_lengths(D({{"w", L({I(1), I(2)})}, {"grad", L({I(1)})}}))); },
         value_error_text("the vectors (w, grad) must have the same length")},
        {"four names", [] {
             // Only the last vector differs, 2 entries against 1, so stopping after the first few
             // would miss it. The message lists all four names in the dict's order, not just the
             // odd one out.
             return result_text(check_same_lengths(
                 D({{"w", Fl({1})}, {"grad", Fl({1})}, {"m", Fl({1})}, {"v", Fl({1, 2})}})));
         },
         value_error_text("the vectors (w, grad, m, v) must have the same length")},
        {"empty vectors", [] { return result_text(check_same_lengths(D({{"w", L({})}, {"grad", L({})}}))); },
         value_error_text("w needs at least 1 value")},
        {"no vectors", [] { return result_text(check_same_lengths(D({}))); },
         value_error_text("the vectors () must have the same length")},
    });
}

// The last two arguments are the minimum numbers of rows and columns. A value that is no sequence
// counts as having no rows, and a row that is no sequence as having no columns.
TEST(Checks, Matrix) {
    // Column counts are checked before the shape: [[1, 2], "ab"] is reported as lacking a column,
    // not as ragged. [[1, 2], [3]] has enough columns in both rows and only then fails as not
    // rectangular.
    run_cases({
        {"ragged", [] { return result_text(check_matrix("X", L({L({I(1), I(2)}), L({I(3)})}), 1, 1)); },
         value_error_text("X must be rectangular")},
        {"narrow", [] { return result_text(check_matrix("X", L({L({I(1)}), L({I(2)})}), 1, 2)); },
         value_error_text("X needs at least 2 columns")},
        {"a row that is no sequence",
         [] { return result_text(check_matrix("X", L({L({I(1), I(2)}), S("ab")}), 1, 1)); },
         value_error_text("X needs at least 1 column")},
        {"bad entry", [] { return result_text(check_matrix("X", L({L({I(1), S("a")})}), 1, 1)); },
         value_error_text("every entry of X must be a finite number")},
        {"too few rows", [] { return result_text(check_matrix("X", L({L({I(1)})}), 2, 1)); },
         value_error_text("X needs at least 2 rows")},
        {"not a sequence", [] { return result_text(check_matrix("X", F(1.0), 1, 1)); },
         value_error_text("X needs at least 1 row")},
        {"empty with rows 0", [] { return result_text(check_matrix("X", L({}), 0, 1)); }, "Index"},
        {"tuples of ints", [] { return result_text(check_matrix("X", T({T({I(1), F(2.5)}), L({I(3), I(4)})}), 2, 2)); },
         "list [[1.0, 2.5], [3.0, 4.0]]"},
    });
}

// Labels are told apart by Python equality, where 1 == 1.0: [1, 1.0, 2] has two clusters and
// passes, [1, 1.0] has one and fails. Either labelling can cause the refusal, and their lengths
// are not compared here: 3 labels against 2 pass.
TEST(Checks, TwoClustersAndFractions) {
    // to_fraction gives the exact ratio in lowest terms, 0.75 as 3/4. NaN and infinity have none
    // and fail differently, with a value error and an overflow error, as in Python.
    run_cases({
        {"one cluster", [] { return status_text(check_two_clusters(L({I(0), I(0), I(0)}), L({I(0), I(1), I(1)}))); },
         value_error_text("each labelling must have at least two clusters")},
        {"second one cluster",
         [] { return status_text(check_two_clusters(L({I(0), I(1)}), L({I(1), F(1.0)}))); },
         value_error_text("each labelling must have at least two clusters")},
        {"1 and 1.0 are one label",
         [] { return status_text(check_two_clusters(L({I(1), F(1.0), I(2)}), L({I(0), I(1)}))); }, "ok"},
        {"fraction of a float", [] { return result_text(to_fraction(F(0.75))); }, "Fraction Fraction(3, 4)"},
        {"fraction of an int", [] { return result_text(to_fraction(I(2))); }, "Fraction Fraction(2, 1)"},
        {"fraction of NaN", [] { return result_text(to_fraction(F(std::nan("")))); },
         value_error_text("cannot convert NaN to integer ratio")},
        {"fraction of inf", [] { return result_text(to_fraction(F(kInf))); }, "Overflow"},
    });
}

TEST(Checks, LengthTestsAreCountedSteps) {
    // The limit is a total, not an allowance, so setting it to the present count leaves no steps
    // for the check.
    qn::set_step_limit(qn::step_count());
    // Without the limit this call would give "list [1.0]".
    EXPECT_EQ(result_text(check_vector("v", L({I(1)}), 1)), "Unsupported(\"work limit\")");
    // The limit and the mark that it was hit are cleared separately; left set, they could stop
    // later tests. EXPECT_EQ does not return on failure, so both lines still run.
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
}

}  // namespace
}  // namespace dsml
