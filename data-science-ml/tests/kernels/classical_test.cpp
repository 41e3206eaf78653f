/*
 * Checks the classical-model kernels: the input checks and final decision of naive Bayes, the keys
 * used for ranking, and the nearest-neighbour search. Small helpers turn a result or its error
 * into one text, so that answers and refusals sit in the same tables. Much of the weight is on
 * ties: a tie that would change the answer has to be refused, and a harmless one has to pass. The
 * neighbour search also runs on both of its arithmetic paths, which must agree.
 */
#include "dsml/kernels/classical.h"

#include <array>

#include "procedures/procedure_cases.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {
namespace {

using namespace test;

// The result of naive_bayes_checks as one picture, or its error.
std::string checked(const PyValue& X, const PyValue& y, const PyValue& x) {
    const qn::Result<NaiveBayesData> r = naive_bayes_checks(X, y, x);
    if (!r) return qn::py_error_debug(r.error());
    // All four fields go into the text, so a case also sees labels turned from floats into ints
    // and the order of the classes.
    return result_text(T({r.value().X, r.value().y, r.value().x, r.value().classes}));
}

// The labels 2.0, 1.0, 2.0 come back as ints in row order, while the classes come back sorted and
// without repeats. The order of the checks shows in the last case: an empty x also fails to match
// the one column of X, yet the wanted message is the one about needing a value, so that check has
// to come before the column count.
TEST(NaiveBayesChecks, ClassesAndRefusals) {
    const struct {
        const char* what;
        std::string got, want;
    } cases[] = {
        {"classes sorted, labels as ints", checked(Fm({{1}, {2}, {3}}), Fl({2, 1, 2}), Fl({0})),
         "tuple ([[1.0], [2.0], [3.0]], [2, 1, 2], [0.0], [1, 2])"},
        {"one class", checked(Fm({{1}, {2}}), Fl({3, 3}), Fl({0})), value_error_text("naive Bayes needs at least two classes")},
        {"label 0.5", checked(Fm({{1}, {2}}), Fl({0, 0.5}), Fl({0})), value_error_text("every label in y must be a whole number")},
        {"three labels, two rows", checked(Fm({{1}, {2}}), Fl({0, 1, 1}), Fl({0})),
         value_error_text("y needs one label per row of X")},
        {"three values, two columns", checked(Fm({{1, 2}, {2, 3}}), Fl({0, 1}), Fl({0, 1, 2})),
         value_error_text("x needs one value per column of X")},
        {"empty x", checked(Fm({{1}, {2}}), Fl({0, 1}), L({})), value_error_text("x needs at least 1 value")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Scores are logarithms, and the posteriors are their softmax: {-3, -1, -2} shifts to {-2, 0, -1},
// whose powers 0.1353, 1 and 0.3679 total 1.5032, giving 0.0900, 0.6652 and 0.2447. A gap between
// two scores is the relative gap between their posteriors, so 5e-10 counts as a tie and 2e-9 does
// not. That second gap moves each posterior from 0.5 by a quarter of it, 5e-10.
TEST(NaiveBayesDecide, PosteriorsAndTies) {
    const PyValue two = L({I(0), I(1)});
    const PyValue three = L({I(0), I(1), I(2)});
    expect_cases({
        {"largest score", [&] { return naive_bayes_decide(three, Fl({-3, -1, -2}), FloatBound{}); },
         dict_of("'prediction': 1, 'classes': [0, 1, 2], 'posteriors': [0.0900305731704, 0.665240955775, 0.244728471055]")},
        {"underflow to 0.0", [&] { return naive_bayes_decide(two, Fl({-1000, 0}), FloatBound{}); },
         dict_of("'prediction': 1, 'classes': [0, 1], 'posteriors': [0.0, 1.0]")},
        {"equal scores", [&] { return naive_bayes_decide(two, Fl({0, 0}), FloatBound{}); },
         value_error_text("two classes are tied (equal posteriors to within one part in 10^9)")},
        {"within 1e-9", [&] { return naive_bayes_decide(two, Fl({-1, -1.0000000005}), FloatBound{}); },
         value_error_text("two classes are tied (equal posteriors to within one part in 10^9)")},
        {"just apart", [&] { return naive_bayes_decide(two, Fl({-1, -1.000000002}), FloatBound{}); },
         dict_of("'prediction': 0, 'classes': [0, 1], 'posteriors': [0.5000000005, 0.4999999995]")},
        // the far third class does not save a tie of the first two
        {"two of three tied", [&] { return naive_bayes_decide(three, Fl({-1, -1, -50}), FloatBound{}); },
         value_error_text("two classes are tied (equal posteriors to within one part in 10^9)")},
    });
}

TEST(RankingKeys, ClassScoreKeyFirstMaximum) {
    const PyValue positions = L({I(0), I(1), I(2)});
    // Positions 1 and 2 share the best score -1.5, and the maximum keeps the first one it meets,
    // as Python's max does.
    EXPECT_EQ(result_text(qn::py_max_key(positions, class_score_key(Fl({-3.2, -1.5, -1.5})))), "int 1");
    EXPECT_EQ(result_text(qn::py_max_key(L({I(0)}), class_score_key(Fl({-7})))), "int 0");
}

// Both orders of a pair have to give the same tuple, smaller number first, or one pair could be
// ranked as two. The key is called through py_call, as a Python callable, not as a C++ function.
TEST(RankingKeys, PairKeyIsSymmetric) {
    const PyValue key = pair_key();
    auto call = [&](PyValue a, PyValue b) {
        const std::array<PyValue, 2> args{a, b};
        return result_text(qn::py_call(key, args));
    };
    const struct {
        const char* what;
        std::string got, want;
    } cases[] = {
        {"(3, 1)", call(I(3), I(1)), "tuple (1, 3)"},
        {"(1, 3)", call(I(1), I(3)), "tuple (1, 3)"},
        {"(2, 2)", call(I(2), I(2)), "tuple (2, 2)"},
        {"(7, 0)", call(I(7), I(0)), "tuple (0, 7)"},
        {"(0, 7)", call(I(0), I(7)), "tuple (0, 7)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The neighbour indices (nearest first) and their distances, or the error.
std::string neighbours(const PyValue& X, const PyValue& x, const PyValue& k, const char* metric = "euclidean") {
    // The search wants one y value per row of X and refuses other lengths before it looks at k.
    // Zeros of the right length get past that check, and the y values are not part of the text
    // returned here.
    std::vector<double> zeros(X.list().items.size(), 0.0);
    const qn::Result<Neighbours> r = nearest_neighbours(X, qn::new_float_list(zeros), x, k, S(metric));
    if (!r) return qn::py_error_debug(r.error());
    return result_text(T({r.value().indices, r.value().distances}));
}

// A tie matters only across the boundary between the k-th and the next neighbour. Around 1, the
// points 0 and 2 are both at distance 1: k = 1 would have to pick one and is refused, while k = 2
// takes both, in row order. The metrics can disagree on the nearest row: for (3, 0) and (2, 2)
// seen from the origin, the squares 9 and 8 choose row 1, but the sums 3 and 4 choose row 0.
TEST(NearestNeighbours, OrderAndTies) {
    const std::string ambiguous =
        value_error_text("the k-th and (k+1)-th nearest neighbours are at the same distance (the neighbour set is ambiguous)");
    // Also the wanted refusal for k given as the float 2.0: its value is in range, but its type is
    // not an int.
    const std::string k_range = value_error_text("k must be between 1 and the number of training points");
    const struct {
        const char* what;
        std::string got, want;
    } cases[] = {
        {"nearest first", neighbours(Fm({{1, 1}, {2, 1}, {4, 3}, {5, 4}, {1, 2}, {6, 5}}), Fl({3, 2.2}), I(3)),
         "tuple ([2, 1, 4], [1.2806248474865696, 1.562049935181331, 2.009975124224178])"},
        {"tie at the k-th place", neighbours(Fm({{0}, {2}}), Fl({1}), I(1)), ambiguous},
        {"k = n has no boundary", neighbours(Fm({{0}, {2}}), Fl({1}), I(2)), "tuple ([0, 1], [1.0, 1.0])"},
        {"tie inside the first k", neighbours(Fm({{0}, {2}, {5}}), Fl({1}), I(2)), "tuple ([0, 1], [1.0, 1.0])"},
        // 0.3 - 0.1 and 0.5 - 0.3 differ on the floats' binary values
        {"no tie in binary", neighbours(Fm({{0.1}, {0.5}}), Fl({0.3}), I(1)), "tuple ([0], [0.19999999999999998])"},
        {"a tie in binary", neighbours(Fm({{0.5}, {1.5}}), Fl({1}), I(1)), ambiguous},
        {"euclidean squares", neighbours(Fm({{3, 0}, {2, 2}}), Fl({0, 0}), I(1)), "tuple ([1], [2.8284271247461903])"},
        {"manhattan sums", neighbours(Fm({{3, 0}, {2, 2}}), Fl({0, 0}), I(1), "manhattan"), "tuple ([0], [3.0])"},
        {"k = 0", neighbours(Fm({{0}, {2}}), Fl({1}), I(0)), k_range},
        {"k above n", neighbours(Fm({{0}, {2}}), Fl({1}), I(3)), k_range},
        {"k a float", neighbours(Fm({{0}, {2}}), Fl({1}), F(2)), k_range},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Distances summed in machine words where the values span less than a word, else in GMP
// integers: both give the same neighbours, floats and refusals, forced onto either path.
// Wanted results from neighbour_distances.py.
TEST(NearestNeighbours, WordsAndGmpAgree) {
    const std::string ambiguous =
        value_error_text("the k-th and (k+1)-th nearest neighbours are at the same distance (the neighbour set is ambiguous)");
    const auto both = [](const PyValue& X, const PyValue& x, std::int64_t k, const char* metric) {
        std::string texts[2];
        for (const bool words : {true, false}) {
            std::vector<double> zeros(X.list().items.size(), 0.0);
            const qn::Result<Neighbours> r = nearest_neighbours(X, qn::new_float_list(zeros), x, I(k), S(metric), words);
            // The bool is the index: slot 0 holds the GMP run and slot 1 the run in words. An
            // error is stored as text as well, so a refusal on one path and an answer on the other
            // count as a difference.
            texts[words] = r ? result_text(T({r.value().indices, r.value().distances})) : qn::py_error_debug(r.error());
        }
        // Agreement returns the shared text for comparison with the wanted one. Otherwise the
        // joined text matches no wanted result, and the failure prints what each path gave.
        return texts[1] == texts[0] ? texts[0] : "words: " + texts[1] + " | GMP: " + texts[0];
    };
    // Several rows would come out differently if squares were rounded to floats. The square of
    // 1e-200 is 1e-400, which a double rounds to 0, so 2e-200, 1e-200 and 3e-200 would all tie;
    // compared exactly, row 1 is nearest. Zero and negative zero are the same coordinate, so rows
    // 0 and 2 there are both at distance 0: fine for k = 2, ambiguous for k = 1. Equal rows that
    // both lie beyond k do not make the set ambiguous.
    const struct {
        const char* what;
        std::string got, want;
    } cases[] = {
        {"decimals", both(Fm({{0.1, 9.99}, {-3.07, 2.5}, {0.01, 0.02}}), Fl({0.3, 0.3}), 2, "euclidean"),
         "tuple ([2, 1], [0.40311288741492746, 4.024537240478711])"},
        {"zeros and negative zero", both(Fm({{-0.0, 0.0}, {0.0, 1.0}, {0.0, -0.0}}), Fl({0.0, -0.0}), 2, "manhattan"),
         "tuple ([0, 2], [0.0, 0.0])"},
        {"signed zeros tied at k", both(Fm({{-0.0, 0.0}, {0.0, 1.0}, {0.0, -0.0}}), Fl({0.0, -0.0}), 1, "manhattan"), ambiguous},
        {"the query on a row", both(Fm({{-0.0, 0.0}, {0.0, 1.0}}), Fl({0.0, -0.0}), 1, "euclidean"), "tuple ([0], [0.0])"},
        {"equal rows beyond k", both(Fm({{1, 1}, {3, 3}, {3, 3}, {2, 2}}), Fl({0, 0}), 2, "euclidean"),
         "tuple ([0, 3], [1.4142135623730951, 2.8284271247461903])"},
        {"a tie at k in binary", both(Fm({{0.5, 0.25}, {1.5, 0.25}, {9, 9}}), Fl({1, 0.25}), 1, "manhattan"), ambiguous},
        // Distances are the roots of the exact squares: no float holds the squares, one holds each root.
        {"huge: squares past the float range", both(Fm({{1e300, 0}, {-1e300, 1}, {0, 1e-300}}), Fl({1e300, -1e300}), 2, "euclidean"),
         "tuple ([0, 2], [1e+300, 1.4142135623730952e+300])"},
        {"huge: sums that stay finite", both(Fm({{1e300, 0}, {-1e300, 1}, {0, 1e-300}}), Fl({1e300, -1e300}), 3, "manhattan"),
         "tuple ([0, 2, 1], [1e+300, 2e+300, 3e+300])"},
        {"tiny: subnormal distances are refused", both(Fm({{5e-324}, {1e-320}, {-3e-310}}), Fl({0}), 2, "euclidean"),
         "tuple ([0, 1], [5e-324, 5e-324])"},
        {"tiny: an exact tie below the floats", both(Fm({{1e-200}, {-1e-200}, {2e-200}}), Fl({0}), 1, "euclidean"), ambiguous},
        {"tiny: an exact order below the floats", both(Fm({{2e-200}, {1e-200}, {3e-200}}), Fl({0}), 1, "euclidean"),
         "tuple ([1], [1e-200])"},
        {"tiny and huge together", both(Fm({{1e-300, 5e-324}, {1e300, 0}}), Fl({0, 0}), 1, "manhattan"),
         "tuple ([0], [1e-300])"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Two inputs are wrong at once, one y value for two rows and k = 0. The wanted message is the one
// about y, which fixes the order of the two checks.
TEST(NearestNeighbours, ShapesBeforeK) {
    const qn::Result<Neighbours> r = nearest_neighbours(Fm({{0}, {2}}), Fl({1}), Fl({1}), I(0), S("euclidean"));
    // An assertion that stops the test, because the next line reads the error, which a successful
    // result does not hold.
    ASSERT_FALSE(r);
    EXPECT_EQ(qn::py_error_debug(r.error()), value_error_text("y needs one value per row of X"));
}

}  // namespace
}  // namespace dsml
