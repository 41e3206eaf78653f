/*
 * Tests the search for the best decision stump split and the criteria that feed it. An impurity or
 * squared-error function maps a list of row indices to a number, a gain function built on it rates
 * a (left, right) pair of such lists, and best_stump_split tries the candidates and returns gain,
 * feature, threshold and both sides. Scripted gains isolate the search from the criteria. The
 * later tests run the search again with class counts or side sums in place of calls to the gain
 * function, and require the same text, the same steps and the same behaviour at a work limit.
 */
#include <gmpxx.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/exact_reference.h"
#include "procedures/procedure_cases.h"
#include "qn/py/budget.h"
#include "qn/py/builtins.h"

namespace dsml {
namespace {

using namespace test;

const std::string kTie = value_error_text("two different splits are equally good to within one part in 10^9 (the best split is not unique)");

// Unwraps the result at once, so it fits calls that must succeed. Where an error is expected, the
// tests use qn::py_call and read the result's text instead.
PyValue call(const PyValue& f, std::initializer_list<PyValue> args) {
    const std::vector<PyValue> a(args);
    return qn::py_call(f, a).value();
}

// A gain function that records every call's (left, right) and answers from a list in turn.
struct ScriptedGain {
    // The log is shared with the function below, so it can be read here after the search and also
    // stays alive when a caller keeps just `fn` and drops this struct.
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    PyValue fn;
    explicit ScriptedGain(std::vector<PyValue> answers) {
        auto queue = std::make_shared<std::vector<PyValue>>(std::move(answers));
        // Both pointers are captured by value, which ties the log and the answers to the
        // function's own lifetime.
        fn = qn::new_function([calls = calls, queue](std::span<const PyValue> args) -> qn::PyResult {
            calls->push_back(result_text(T({args[0], args[1]})));
            // The call was logged just above, so the log's length minus one is the index of its
            // answer: the first call takes answer 0. Asking for more gains than were scripted
            // throws from at().
            const PyValue g = queue->at(calls->size() - 1);
            return g;
        });
    }
};

std::string split(const PyValue& X, const PyValue& gain) {
    // Features go through the check first, as the search is given its converted rows. X must be
    // valid here, since a refusal is not handled.
    const PyValue rows = check_stump_features(X).value();
    return result_text(best_stump_split(rows, gain));
}

TEST(StumpSplitSearch, GiniExampleCandidates) {
    const PyValue X = Fm({{2, 7}, {3, 1}, {10, 8}, {11, 2}, {4, 9}, {12, 0}});
    const PyValue labels = Il({0, 0, 1, 1, 0, 1});
    const PyValue impurity = stump_impurity(labels, S("gini"));
    // Three labels of each class give 1 - 1/4 - 1/4 = 1/2 for the whole node.
    const PyValue parent = call(impurity, {Il({0, 1, 2, 3, 4, 5})});
    EXPECT_EQ(result_text(parent), result_text(frac(1, 2)));
    const PyValue gini_gain = stump_impurity_decrease(S("gini"), parent, I(6), impurity);
    // Feature 0 in order is 2, 3, 4, 10, 11, 12, and 7.0 is the midpoint of 4 and 10. It parts the
    // classes fully, so both sides have impurity 0 and the gain is the whole 1/2.
    EXPECT_EQ(split(X, gini_gain), "tuple (Fraction(1, 2), 0, 7.0, [0, 1, 4], [2, 3, 5])");
    // The ten candidates in their order: feature 0 at 2.5, 3.5, 7, 10.5, 11.5, then feature 1
    // at 0.5, 1.5, 4.5, 7.5, 8.5; the gains rise so that the last one wins.
    std::vector<PyValue> rising;
    for (int i = 0; i < 10; ++i) rising.push_back(I(i));
    ScriptedGain recorder(rising);
    EXPECT_EQ(split(X, recorder.fn), "tuple (9, 1, 8.5, [0, 1, 2, 3, 5], [4])");
    // Each side lists its rows in ascending index, not in order of the feature: below 1.5 in
    // feature 1 lie row 5 (value 0) and row 1 (value 1), recorded as [1, 5].
    const std::vector<std::string> want = {
        "tuple ([0], [1, 2, 3, 4, 5])",    "tuple ([0, 1], [2, 3, 4, 5])", "tuple ([0, 1, 4], [2, 3, 5])",
        "tuple ([0, 1, 2, 4], [3, 5])",    "tuple ([0, 1, 2, 3, 4], [5])", "tuple ([5], [0, 1, 2, 3, 4])",
        "tuple ([1, 5], [0, 2, 3, 4])",    "tuple ([1, 3, 5], [0, 2, 4])", "tuple ([0, 1, 3, 5], [2, 4])",
        "tuple ([0, 1, 2, 3, 5], [4])"};
    // Comparing the whole log also proves that the gain function was called once per candidate and
    // no more.
    EXPECT_EQ(*recorder.calls, want);
}

// 1/3 + 1e-20: another exact value, the same float.
PyValue just_above_a_third() {
    // The _mpz literal is needed because 10^20 does not fit in 64 bits. Floats near 1/3 are about
    // 5.6e-17 apart, so adding 1e-20 is lost on conversion.
    mpq_class q = mpq_class(1, 3) + mpq_class(1, 100000000000000000000_mpz);
    q.canonicalize();
    return qn::new_fraction(q);
}

// Thresholds are midpoints of neighbouring distinct values, so 3 and 10 give 6.5. The tie margin
// is relative to the best gain: beside 1.0, a gain lower by 0.9e-9 ties and one lower by 1.1e-9
// does not. With a best gain of 0 the margin shrinks to 0, so even -1e-300 is a clear loser.
TEST(StumpSplitSearch, ThresholdsAndTies) {
    // Returns the function alone; the struct is a temporary, and the shared pointers inside the
    // function keep its script alive.
    const auto scripted = [](std::vector<PyValue> gains) { return ScriptedGain(std::move(gains)).fn; };
    const struct {
        const char* what;
        std::string got, want;
    } cases[] = {
        {"between 2 and 4", split(Fm({{2}, {4}}), scripted({I(1)})), "tuple (1, 0, 3.0, [0], [1])"},
        {"between -1 and 0", split(Fm({{0}, {-1}}), scripted({I(1)})), "tuple (1, 0, -0.5, [1], [0])"},
        {"duplicates go together", split(Fm({{3}, {3}, {10}}), scripted({I(1)})), "tuple (1, 0, 6.5, [0, 1], [2])"},
        // one candidate needs no tie test, whatever its gain
        {"single candidate of gain 0", split(Fm({{1}, {2}}), scripted({I(0)})), "tuple (0, 0, 1.5, [0], [1])"},
        {"all gains 0", split(Fm({{1}, {2}, {3}}), scripted({I(0), I(0)})), kTie},
        {"within 1e-9 of the best", split(Fm({{1}, {2}, {3}}), scripted({F(1.0), F(1.0 - 0.9e-9)})), kTie},
        {"just beyond 1e-9", split(Fm({{1}, {2}, {3}}), scripted({F(1.0 - 1.1e-9), F(1.0)})), "tuple (1.0, 0, 2.5, [0, 1], [2])"},
        // the runner-up's size does not set the scale
        {"best 0, runner-up negative", split(Fm({{1}, {2}, {3}}), scripted({F(0.0), F(-1e-300)})), "tuple (0.0, 0, 1.5, [0], [1, 2])"},
        // the tie is judged on floats: exact gains 1e-20 apart are equal
        {"exact gains equal as floats", split(Fm({{1}, {2}, {3}}), scripted({frac(1, 3), just_above_a_third()})), kTie},
        {"every column constant", result_text(best_stump_split(Fm({{1, 5}, {1, 5}, {1, 5}}), scripted({}))),
         value_error_text("no split is possible: every feature is constant")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // An error of the gain function passes up unchanged.
    const PyValue failing = qn::new_function([](std::span<const PyValue>) -> qn::PyResult { return qn::value_error("no"); });
    EXPECT_EQ(split(Fm({{1}, {2}}), failing), value_error_text("no"));
}

// The bound of 10000 is inclusive on both sides and the sign of -0.0 survives. The number of rows
// is tested before the entries: a single row holding 2.5 is refused for the missing row, not for
// the fraction.
TEST(StumpSplitSearch, WholeFeatures) {
    const std::string refused = value_error_text("features must be whole numbers up to 10000 in size");
    const auto features = [](const PyValue& X) { return result_text(check_stump_features(X)); };
    const struct {
        const char* what;
        std::string got, want;
    } cases[] = {
        {"limits, zero and -0.0", features(Fm({{10000, -10000}, {0, -0.0}})), "list [[10000.0, -10000.0], [0.0, -0.0]]"},
        {"2.5", features(Fm({{2.5}, {1}})), refused},
        {"10001", features(Fm({{1}, {10001}})), refused},
        {"-10001", features(Fm({{-10001}, {1}})), refused},
        {"whole ints become floats", features(L({Il({3}), Il({4})})), "list [[3.0], [4.0]]"},
        {"one row", features(Fm({{2.5}})), value_error_text("X needs at least 2 rows")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(StumpCriteria, ImpuritiesAndGains) {
    const PyValue gini = stump_impurity(Il({1, 2, 2, 3, 3, 3}), S("gini"));
    // Class sizes 1, 2 and 3 out of 6 give 1 - (1 + 4 + 9)/36 = 11/18, kept as an exact Fraction.
    EXPECT_EQ(result_text(call(gini, {Il({0, 1, 2, 3, 4, 5})})), result_text(frac(11, 18)));
    EXPECT_EQ(result_text(call(gini, {Il({3, 4, 5})})), result_text(frac(0, 1)));  // a pure set: exact 0
    const PyValue labels = Il({0, 0, 1, 0, 1, 1, 1});
    const PyValue entropy = stump_impurity(labels, S("entropy"));
    const PyValue parent = call(entropy, {Il({0, 1, 2, 3, 4, 5, 6})});
    EXPECT_EQ(result_text(tidy_value(parent)), "float 0.985228136034");
    // A pure set has the one term 1 * log2(1) = 0, and its negation is -0.0. The text comparison
    // tells this apart from 0.0 and from the exact 0 that gini returns.
    EXPECT_EQ(result_text(call(entropy, {Il({4, 5, 6})})), "float -0.0");
    const PyValue entropy_gain = stump_impurity_decrease(S("entropy"), parent, I(7), entropy);
    // The right side is pure, so only the left one counts: labels 0, 0, 1, 0 have entropy about
    // 0.811278, weighted 4/7, and 0.985228 - 0.463587 = 0.521641.
    EXPECT_EQ(result_text(tidy_value(call(entropy_gain, {Il({0, 1, 2, 3}), Il({4, 5, 6})}))), "float 0.521640636343");
    // a split that keeps the class proportions gains exactly nothing
    const PyValue alternating = stump_impurity(Il({0, 1, 0, 1}), S("gini"));
    const PyValue flat = stump_impurity_decrease(S("gini"), call(alternating, {Il({0, 1, 2, 3})}), I(4), alternating);
    // Parent and halves all have impurity 1/2, so the gain is 1/2 - (2/4 * 1/2 + 2/4 * 1/2) = 0,
    // exact because gini works in Fractions.
    EXPECT_EQ(result_text(call(flat, {Il({0, 1}), Il({2, 3})})), result_text(frac(0, 1)));
}

TEST(StumpCriteria, SumsOfSquares) {
    const PyValue targets = L({frac(2, 1), frac(1, 1), frac(4, 1), frac(1, 2), frac(7, 2)});
    const PyValue sse = stump_sse(targets);
    const PyValue parent = call(sse, {Il({0, 1, 2, 3, 4})});
    // The targets sum to 11 and their squares to 67/2, so the squared error about the mean is 67/2
    // - 121/5 = 93/10.
    EXPECT_EQ(result_text(parent), result_text(frac(93, 10)));
    EXPECT_EQ(result_text(call(sse, {Il({0, 1, 3})})), result_text(frac(7, 6)));
    EXPECT_EQ(result_text(call(sse, {Il({2, 4})})), result_text(frac(1, 8)));
    // The decrease is divided by the number of rows: (93/10 - 7/6 - 1/8) / 5 = (961/120) / 5 =
    // 961/600.
    EXPECT_EQ(result_text(call(stump_sse_decrease(parent, sse, I(5)), {Il({0, 1, 3}), Il({2, 4})})), result_text(frac(961, 600)));
    // targets that are no binary fractions, and index lists out of the ordinary
    const PyValue thirds = stump_sse(L({frac(1, 3), frac(2, 3), I(1)}));
    EXPECT_EQ(result_text(call(thirds, {Il({0, 1, 2})})), result_text(frac(2, 9)));
    EXPECT_EQ(result_text(call(sse, {Il({-1, 3})})), result_text(frac(9, 2)));  // 3.5 and 0.5, as Python indexes
    // An empty index list has no mean, and the division by its length of 0 comes back as an error.
    EXPECT_EQ(result_text(qn::py_call(sse, std::vector<PyValue>{Il({})})), qn::py_error_debug(qn::zero_division()));
    // Index 5 is one past the five targets. Comparing five characters checks the kind of error and
    // leaves its message open.
    EXPECT_EQ(result_text(qn::py_call(sse, std::vector<PyValue>{Il({5})})).substr(0, 5), "Index");
}

// Exact sums over the floats' binary values, against GMP arithmetic on random decimals.
TEST(StumpCriteria, SumsOfSquaresOfRandomDecimals) {
    RandomDecimals r(20261214);
    for (int round = 0; round < 20; ++round) {
        std::vector<double> y;
        // Every third round is scaled down by 1000, so that small magnitudes are covered too.
        for (int i = 0; i < 12; ++i) y.push_back(r.next(50) * (round % 3 == 0 ? 1e-3 : 1.0));
        qn::ValueVec exact_targets;
        // mpq_class takes the double's binary value without rounding, so the kernel and the
        // reference below start from identical numbers.
        for (double v : y) exact_targets.push_back(qn::new_fraction(mpq_class(v)));
        const PyValue sse = stump_sse(qn::new_list(exact_targets));
        qn::ValueVec rows;
        std::vector<mpq_class> picked;
        // Since 7 leaves 1 modulo 3, a row is dropped when i + round is a multiple of 3. That
        // removes 4 of the 12 rows and keeps 8, round 0 dropping 0, 3, 6 and 9, so the mean below
        // never divides by zero.
        for (int i = 0; i < 12; ++i)
            if ((i * 7 + round) % 3 != 0) {
                rows.push_back(I(i));
                picked.push_back(mpq_class(y[std::size_t(i)]));
            }
        mpq_class mean = 0, want = 0;
        for (const mpq_class& v : picked) mean += v;
        mean /= mpq_class(long(picked.size()));
        for (const mpq_class& v : picked) want += (v - mean) * (v - mean);
        EXPECT_EQ(result_text(call(sse, {qn::new_list(rows)})), result_text(qn::new_fraction(want))) << round;
    }
}


// A matrix of whole features and labels drawn at random, duplicates common.
std::pair<PyValue, PyValue> random_node(std::uint64_t seed, int rows, int columns, int span, int classes) {
    RandomDecimals r(seed);
    qn::ValueVec X, y;
    for (int i = 0; i < rows; ++i) {
        qn::ValueVec row;
        for (int j = 0; j < columns; ++j) row.push_back(F(double(r.next_int(span))));
        X.push_back(qn::new_list(std::move(row)));
        // The shift matches draws from -classes to classes: an argument of 2 gives the labels 0 to
        // 4, the five classes named in the test below, and 1 gives three.
        y.push_back(I(r.next_int(classes) + classes));
    }
    return {qn::new_list(std::move(X)), qn::new_list(std::move(y))};
}

// A search's result and the steps it drew, with `limit` steps when given.
std::pair<std::string, std::uint64_t> measured(const std::function<qn::PyResult()>& search, std::uint64_t limit = 0) {
    const std::uint64_t before = qn::step_count();
    // A limit of 0 means none, so a caller that derives a limit from a step count needs that count
    // to be large enough not to reach 0.
    if (limit > 0) qn::set_step_limit(before + limit);
    const qn::PyResult r = search();
    // Read before the result is turned into text, so that rendering it does not enter the count.
    const std::uint64_t steps = qn::step_count() - before;
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    return {result_text(r), steps};
}

// The indices 0 to n - 1, that is the undivided node whose impurity or squared error is the parent
// value of a gain.
PyValue all_rows(std::size_t n) {
    qn::ValueVec all;
    for (std::size_t i = 0; i < n; ++i) all.push_back(I(std::int64_t(i)));
    return qn::new_list(std::move(all));
}

// The classification split with the gain function, or from class counts.
std::pair<std::string, std::uint64_t> split_with(const PyValue& X, const PyValue& labels, const char* criterion,
                                                 bool from_counts, std::uint64_t limit = 0) {
    const PyValue impurity = stump_impurity(labels, S(criterion));
    const PyValue n = I(std::int64_t(labels.list().items.size()));
    const PyValue parent = call(impurity, {all_rows(labels.list().items.size())});
    const PyValue gain = stump_impurity_decrease(S(criterion), parent, n, impurity);
    // The counts receive the same parent value and row count as the gain function, as both must
    // produce equal gains.
    const std::optional<ClassCountGain> counts = class_count_gain(labels, S(criterion), parent, n);
    EXPECT_TRUE(counts.has_value());
    // The gain function is passed in both modes; a non-null third argument switches the search to
    // the counts. All preparation is finished by now, so the limit and the step count apply to the
    // search alone.
    return measured([&] { return best_stump_split(X, gain, from_counts && counts ? &*counts : nullptr); }, limit);
}

// The regression split with the gain function, or from the sides' sums.
std::pair<std::string, std::uint64_t> regression_split_with(const PyValue& X, const PyValue& targets, bool from_sums,
                                                            std::uint64_t limit = 0) {
    const PyValue sse = stump_sse(targets);
    const PyValue n = I(std::int64_t(targets.list().items.size()));
    const PyValue parent = call(sse, {all_rows(targets.list().items.size())});
    const PyValue gain = stump_sse_decrease(parent, sse, n);
    // An empty optional means the targets cannot be handled by sums. The expectation below then
    // fails the test, and the search falls back to the gain function instead of reading a missing
    // value.
    const std::optional<SquaredErrorGain> sums = squared_error_gain(targets, parent, n);
    EXPECT_TRUE(sums.has_value());
    return measured([&] { return best_stump_split(X, gain, from_sums && sums ? &*sums : nullptr); }, limit);
}

// Gains from class counts against the gain function called on the sides' rows: the same
// winner, sides, gain (exact or float), refusals and steps, and the work limit met at the same
// step, on ties, pure sides, many classes, duplicates and signed zeros.
TEST(StumpSplitSearch, ClassCountsAgreeWithTheGainFunction) {
    const auto [wide_X, wide_y] = random_node(97, 60, 3, 4, 2);
    const auto [tall_X, tall_y] = random_node(11, 200, 2, 40, 1);
    const struct {
        const char* what;
        PyValue X, y;
    } cases[] = {
        {"structured example", Fm({{2, 7}, {3, 1}, {10, 8}, {11, 2}, {4, 9}, {12, 0}}), Il({0, 0, 1, 1, 0, 1})},
        {"every gain 0", Fm({{1}, {2}, {3}, {4}}), Il({0, 1, 1, 0})},
        {"two identical columns", Fm({{1, 1}, {2, 2}, {3, 3}, {4, 4}}), Il({0, 0, 1, 1})},
        {"signed zeros and a constant column", Fm({{0, 5}, {-0.0, 5}, {1, 5}, {-1, 5}}), Il({3, 1, 1, 3})},
        {"five classes, duplicates", wide_X, wide_y},
        {"three classes, 200 rows", tall_X, tall_y},
    };
    for (const auto& c : cases)
        for (const char* criterion : {"gini", "entropy"}) {
            const std::string what = std::string(c.what) + ", " + criterion;
            // The unlimited run supplies the reference text and the step total from which the
            // limits below are derived.
            const auto runtime = split_with(c.X, c.y, criterion, false);
            EXPECT_EQ(split_with(c.X, c.y, criterion, true), runtime) << what;
            // One step short must stop the search at its very end, half the steps stop it midway,
            // and the exact total lets it finish.
            for (const std::uint64_t limit : {runtime.second - 1, runtime.second / 2, runtime.second})
                EXPECT_EQ(split_with(c.X, c.y, criterion, true, limit), split_with(c.X, c.y, criterion, false, limit))
                    << what << ", " << limit << " steps";
        }
}


// Gains from the sides' sums against the gain function: the same winner, sides, exact gain,
// refusals and steps, and the work limit met at the same step, on targets of mixed scales and
// signs, ties and a single candidate.
TEST(StumpSplitSearch, SideSumsAgreeWithTheGainFunction) {
    // Turns doubles into Fractions, so that the squared errors and gains are exact and can be
    // compared as text without a tolerance.
    const auto exact = [](std::initializer_list<double> ys) {
        qn::ValueVec out;
        for (double v : ys) out.push_back(to_fraction(F(v)).value());
        return qn::new_list(std::move(out));
    };
    RandomDecimals r(2026);
    qn::ValueVec X, y;
    for (int i = 0; i < 80; ++i) {
        X.push_back(qn::new_list({F(double(r.next_int(9))), F(double(r.next_int(30)))}));
        // Every third target is about a million times smaller than its neighbours, which makes
        // sums over a side mix very different magnitudes.
        y.push_back(to_fraction(F(r.next(50) * (i % 3 == 0 ? 1e-3 : 1e3))).value());
    }
    // In "a tie" either split leaves {0} and a pair {0, 1} with squared error 1/2, so both gains
    // are (2/3 - 1/2)/3 and the refusal itself is compared. In "one candidate" -0.0 and 0 count as
    // one value, which leaves the midpoint 3.5 as the sole threshold.
    const struct {
        const char* what;
        PyValue X, y;
    } cases[] = {
        {"two clusters", Fm({{1}, {2}, {3}, {10}, {11}, {12}}), exact({1.0, 1.2, 0.8, 5.0, 5.4, 4.6})},
        {"two columns", Fm({{1, 5}, {2, 3}, {3, 8}, {4, 1}, {5, 7}}), exact({2, 1, 4, 0.5, 3.5})},
        {"a tie", Fm({{1}, {2}, {3}}), exact({0, 1, 0})},
        {"one candidate", Fm({{-0.0}, {0}, {7}}), exact({-1e-300, 1e300, 0.1})},
        {"mixed scales, duplicates", qn::new_list(X), qn::new_list(y)},
    };
    for (const auto& c : cases) {
        const auto runtime = regression_split_with(c.X, c.y, false);
        EXPECT_EQ(regression_split_with(c.X, c.y, true), runtime) << c.what;
        // As in the classification test, the two ways must agree one step short of the total, at
        // half of it and at exactly the total.
        for (const std::uint64_t limit : {runtime.second - 1, runtime.second / 2, runtime.second})
            EXPECT_EQ(regression_split_with(c.X, c.y, true, limit), regression_split_with(c.X, c.y, false, limit))
                << c.what << ", " << limit << " steps";
    }
}
}  // namespace
}  // namespace dsml
