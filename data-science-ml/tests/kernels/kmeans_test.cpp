/*
 * Checks the two halves of a k-means step, assigning points to their nearest centroid and
 * averaging clusters, in exact rational arithmetic. Input goes through kmeans_checks, which turns
 * floats into Fractions; the assignment gives labels and inertia, or refuses a point whose nearest
 * centroid is not unique; the update turns labels into new centroids. The faster float search must
 * match the exact search in result and in steps drawn, and the assignment is also compared with a
 * plain GMP computation.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "kernels/classical/kmeans_assign.h"
#include "kernels/exact_reference.h"
#include "qn/py/budget.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// Expected when the smallest distance is shared; equal distances farther out are allowed.
const std::string kEquidistant =
    value_error_text("a point is exactly equidistant from two centroids (the assignment is ambiguous)");
const std::string kEmpty = value_error_text("a cluster became empty (no point is nearest to one of the centroids)");

// kmeans_checks, then kmeans_assign on its exact values: (labels, inertia) or the error.
std::string assigned(const PyValue& X, const PyValue& C) {
    // The assignment is given the checked pair, not X and C, so a failed check is reported before
    // any distance is computed.
    const auto checked = kmeans_checks(X, C);
    if (!checked) return qn::py_error_debug(checked.error());
    const auto r = kmeans_assign(checked.value().first, checked.value().second);
    if (!r) return qn::py_error_debug(r.error());
    return result_text(T({r.value().first, r.value().second}));
}

std::string checked(const PyValue& X, const PyValue& C) {
    const auto r = kmeans_checks(X, C);
    if (!r) return qn::py_error_debug(r.error());
    return result_text(T({r.value().first, r.value().second}));
}

TEST(KmeansKernels, ChecksAndAssignment) {
    // With centroids (1, 1) and (5, 6) the squared distances of these points are 0, 1.25, 8, 1,
    // 3.25, 1.25 and 4.5, which add up to 19.25, or 77/4.
    const PyValue X = Fm({{1, 1}, {1.5, 2}, {3, 4}, {5, 7}, {3.5, 5}, {4.5, 5}, {3.5, 4.5}});
    const std::string need = value_error_text("need at least 2 centroids and no more centroids than points");
    const struct {
        const char* what;
        // got is filled while the table is being built, so all the calls have run before the first
        // comparison.
        std::string got, want;
    } cases[] = {
        {"structured example", assigned(X, Fm({{1, 1}, {5, 6}})), "tuple ([0, 0, 1, 1, 1, 1, 1], Fraction(77, 4))"},
        {"halfway between two centroids", assigned(Fm({{0.5}, {2}}), Fm({{0}, {1}})), kEquidistant},
        // 0.3 is nearer to the float 0.1 than to the float 0.5 by about 3e-17
        {"no tie on binary values", assigned(Fm({{0.3}, {2}}), Fm({{0.1}, {0.5}})).substr(0, 15), "tuple ([0, 1], "},
        // equal distances beyond the nearest choose nothing
        {"tie not at the minimum", assigned(Fm({{0}, {3}, {10}}), Fm({{0}, {1}, {-1}})), "tuple ([0, 1, 1], Fraction(85, 1))"},
        {"coinciding centroids", assigned(Fm({{0}, {5}}), Fm({{1}, {1}})), kEquidistant},
        {"as many centroids as points", assigned(Fm({{0}, {5}}), Fm({{5}, {0}})), "tuple ([1, 0], Fraction(0, 1))"},
        {"exact values of the floats", checked(Fm({{0.5}, {2}}), Fm({{0}, {1}})),
         "tuple ([[Fraction(1, 2)], [Fraction(2, 1)]], [[Fraction(0, 1)], [Fraction(1, 1)]])"},
        {"one centroid", checked(Fm({{0}, {1}}), Fm({{0}})), need},
        {"more centroids than points", checked(Fm({{0}, {1}}), Fm({{0}, {1}, {2}})), need},
        {"two coordinates against three", checked(Fm({{0, 0}, {1, 1}}), Fm({{0, 0, 0}, {1, 1, 1}})),
         value_error_text("centroids and points must have the same number of coordinates")},
        {"C checked after X", checked(L({}), L({})), value_error_text("X needs at least 1 row")},
        {"C empty", checked(Fm({{0}}), L({})), value_error_text("C needs at least 1 row")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(KmeansKernels, Update) {
    // The seven points of the structured example, already as Fractions, since kmeans_update is
    // called here without the checks.
    const PyValue P = L({L({frac(1, 1), frac(1, 1)}), L({frac(3, 2), frac(2, 1)}), L({frac(3, 1), frac(4, 1)}),
                         L({frac(5, 1), frac(7, 1)}), L({frac(7, 2), frac(5, 1)}), L({frac(9, 2), frac(5, 1)}),
                         L({frac(7, 2), frac(9, 2)})});
    const PyValue labels = Il({0, 0, 1, 1, 1, 1, 1});
    // Label 0 has x values 1 and 3/2, mean 5/4; label 1 has x values adding up to 39/2 over five
    // points, mean 39/10. A label below k without members is an error, but k = 0 asks for no label
    // and gives an empty list. The division follows the element type: Fractions stay exact, ints
    // give floats.
    expect_cases({
        {"exact means", [&] { return kmeans_update(P, labels, I(2)); },
         result_text(L({L({frac(5, 4), frac(3, 2)}), L({frac(39, 10), frac(51, 10)})}))},
        {"no member of label 2", [&] { return kmeans_update(P, labels, I(3)); }, kEmpty},
        {"k = 0", [&] { return kmeans_update(P, labels, I(0)); }, "list []"},
        {"thirds, not binary fractions",
         [] { return kmeans_update(L({L({frac(1, 3)}), L({frac(2, 3)}), L({frac(1, 1)})}), Il({0, 0, 1}), I(2)); },
         result_text(L({L({frac(1, 2)}), L({frac(1, 1)})}))},
        {"whole numbers divide to floats", [] { return kmeans_update(L({Il({1}), Il({2})}), Il({0, 0}), I(1)); },
         "list [[1.5]]"},
        {"k a float", [&] { return kmeans_update(P, labels, F(2)); }, qn::py_error_debug(qn::type_error("an integer is required"))},
    });
    // Against the means, the structured example's assignment repeats with a smaller inertia.
    const PyValue C = kmeans_update(P, labels, I(2)).value();
    // The means go straight back in as centroids. The labels stay the same, and the inertia falls
    // from 77/4 to 341/40, that is from 19.25 to 8.525.
    const auto again = kmeans_assign(P, C);
    ASSERT_TRUE(again);
    EXPECT_EQ(result_text(again.value().first), result_text(labels));
    EXPECT_EQ(result_text(again.value().second), result_text(frac(341, 40)));
}

// Exact values of floats as the checks give them.
PyValue exact_matrix(std::initializer_list<std::initializer_list<double>> rows) {
    // Within this file the name hides the header's exact_matrix, which goes the other way, from a
    // PyValue to rows of mpq_class.
    qn::ValueVec out;
    for (const auto& row : rows) {
        qn::ValueVec e;
        for (double x : row) e.push_back(to_fraction(F(x)).value());
        out.push_back(qn::new_list(std::move(e)));
    }
    return qn::new_list(std::move(out));
}

// The assignment's picture and the steps it drew, with `limit` steps when given.
std::pair<std::string, std::uint64_t> assigned_with(const PyValue& P, const PyValue& C, bool float_search,
                                                    std::uint64_t limit = 0) {
    const std::uint64_t before = qn::step_count();
    // A limit of 0 stands for no limit. The limit is set as an absolute count, so the steps
    // already drawn are added.
    if (limit > 0) qn::set_step_limit(before + limit);
    const auto r = kmeans_assign_with(P, C, float_search);
    // Taken before the result is printed, so that the figure covers the assignment alone.
    const std::uint64_t steps = qn::step_count() - before;
    // Cleared on every call, so that a run stopped by its limit does not affect the next one.
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    return {r ? result_text(T({r.value().first, r.value().second})) : qn::py_error_debug(r.error()), steps};
}

// The float search with its exact tie check against exact distances throughout: the same
// labels, inertia, refusal and steps, on near ties one unit in the last place apart, zeros,
// negative zeros and magnitudes beyond the float search's range.
TEST(KmeansKernels, FloatSearchAgreesWithExactSearch) {
    // 1 + 2^-52, whose square exceeds 1 by about 2^-51. Seen from 0, a centroid at -ulp1 is
    // therefore just farther than one at 1.0, and the label must be 1.
    const double ulp1 = std::nextafter(1.0, 2.0);
    // Its square underflows to 0 in doubles. In the subnormal case both exact distances equal that
    // square, a true tie that float distances alone could not tell from coinciding points. At the
    // other end, the square of 1e300 overflows.
    const double tiny = std::numeric_limits<double>::denorm_min();
    const struct {
        const char* what;
        PyValue P, C;
        std::string want;  // empty where only the agreement is asserted
    } cases[] = {
        {"one point, clear nearest", exact_matrix({{0.25, 0.5}}), exact_matrix({{0, 0}, {1, 1}}),
         "tuple ([0], Fraction(5, 16))"},
        {"one unit in the last place nearer", exact_matrix({{0.0}}), exact_matrix({{ulp1}, {-1.0}}), ""},
        {"one unit in the last place farther", exact_matrix({{0.0}}), exact_matrix({{-ulp1}, {1.0}}), "tuple ([1], Fraction(1, 1))"},
        {"exact tie", exact_matrix({{0.0, 1.0}}), exact_matrix({{1.0, 1.0}, {-1.0, 1.0}}), kEquidistant},
        {"tie away from the nearest", exact_matrix({{0}, {3}, {10}}), exact_matrix({{0}, {1}, {-1}}),
         "tuple ([0, 1, 1], Fraction(85, 1))"},
        {"point on a centroid", exact_matrix({{2.5, -0.0}}), exact_matrix({{2.5, 0.0}, {2.5, 1e-300}}), "tuple ([0], Fraction(0, 1))"},
        {"coinciding centroids at distance zero", exact_matrix({{1, 1}}), exact_matrix({{1, 1}, {1, 1}}), kEquidistant},
        {"huge values", exact_matrix({{1e300, 0}}), exact_matrix({{1e300, 1}, {0, 0}}), "tuple ([0], Fraction(1, 1))"},
        {"a subnormal value", exact_matrix({{tiny, 0}}), exact_matrix({{0, 0}, {tiny, tiny}}), ""},
        {"decimals in tenths", exact_matrix({{0.1, 0.2}, {0.3, 0.7}, {1.1, 0.9}}), exact_matrix({{0.2, 0.3}, {1.0, 1.0}}), ""},
        // Centroids of any exact value, as the means of clusters are: thirds about the point
        // halfway between them, and a unit in the last place off it.
        {"halfway between thirds", exact_matrix({{0.5}}), L({L({frac(1, 3)}), L({frac(2, 3)})}), kEquidistant},
        {"a unit off halfway between thirds", exact_matrix({{std::nextafter(0.5, 1.0)}}), L({L({frac(1, 3)}), L({frac(2, 3)})}), ""},
        {"sevenths beyond the float range", exact_matrix({{1e300, 0.0}}), L({L({frac(1, 7), frac(0, 1)}), L({frac(2, 7), frac(1, 7)})}), ""},
        {"thirds of huge values", exact_matrix({{1e200, 1.0}, {3e200, 0.0}}),
         L({L({to_fraction(F(1e200)).value(), frac(1, 3)}), L({to_fraction(F(2e200)).value(), frac(2, 3)})}), ""},
    };
    for (const auto& c : cases) {
        // The exact search is the reference; where a wanted text is given, it is checked against
        // that search first.
        const auto fast = assigned_with(c.P, c.C, true);
        const auto exact = assigned_with(c.P, c.C, false);
        if (!c.want.empty()) {
            EXPECT_EQ(exact.first, c.want) << c.what;
        }
        // The pairs hold text and step count, so a float search that finds the same labels with a
        // different number of steps fails too.
        EXPECT_EQ(fast, exact) << c.what;
        // The limits stop the work after its first step and one step short of its end, and both
        // searches must report the same outcome. A limit of 0 is skipped because assigned_with
        // would read it as none.
        for (const std::uint64_t limit : {std::uint64_t(1), exact.second - 1})
            if (limit > 0) {
                EXPECT_EQ(assigned_with(c.P, c.C, true, limit), assigned_with(c.P, c.C, false, limit)) << c.what;
            }
    }
    // Many random points with a few distinct values: ties, near ties and clear choices.
    RandomDecimals r(11);
    for (int round = 0; round < 30; ++round) {
        qn::ValueVec points, centres;
        for (int i = 0; i < 30 + 3; ++i) {
            qn::ValueVec e;
            // Rounds divisible by 3 draw whole numbers from -2 to 2, where exact ties are likely;
            // the others draw two-decimal values in [-2, 2], where near ties are.
            for (int t = 0; t < 3; ++t) e.push_back(to_fraction(F(round % 3 ? r.next(2) : double(r.next_int(2)))).value());
            (i < 30 ? points : centres).push_back(qn::new_list(e));
        }
        const PyValue P = qn::new_list(points), C = qn::new_list(centres);
        EXPECT_EQ(assigned_with(P, C, true), assigned_with(P, C, false)) << round;
        // The means of the clusters just drawn, whose denominators are seldom powers of two.
        const auto labels = kmeans_assign_with(P, C, false);
        // A tie leaves no labels and an empty cluster leaves no means, so such rounds end after
        // the first comparison.
        if (!labels) continue;
        const auto means = kmeans_update(P, labels.value().first, qn::py_int(3));
        if (!means) continue;
        EXPECT_EQ(assigned_with(P, means.value(), true), assigned_with(P, means.value(), false)) << round;
    }
}

// The assignment against GMP arithmetic on the floats' exact values, ties included.
TEST(KmeansKernels, AssignmentAgreesWithGmp) {
    RandomDecimals r(7);
    int ties = 0;
    for (int round = 0; round < 40; ++round) {
        // n runs from 6 to 10, d from 1 to 3 and k from 2 to 4.
        const int n = 6 + round % 5, d = 1 + round % 3, k = 2 + round % 3;
        std::vector<std::vector<mpq_class>> rows;
        qn::ValueVec points, centres;
        for (int i = 0; i < n + k; ++i) {
            qn::ValueVec e;
            std::vector<mpq_class> q;
            for (int t = 0; t < d; ++t) {
                // few distinct values in some rounds, so that exact ties occur
                const double v = round % 4 == 0 ? double(r.next_int(2)) : r.next(3) / (i < n ? 1.0 : 3.0);
                // Both sides are built from the same double, so the GMP reference starts from its
                // binary value and not from the decimal or the third it came from.
                e.push_back(to_fraction(F(v)).value());
                q.emplace_back(v);
            }
            (i < n ? points : centres).push_back(qn::new_list(e));
            // Points and centroids share one table: points are rows 0 to n - 1, and centroid j is
            // row n + j.
            rows.push_back(q);
        }
        std::string want_labels = "[";
        mpq_class inertia = 0;
        bool tie = false;
        // One tied point makes the whole assignment fail, so the reference stops there, and its
        // unfinished labels and inertia go unused.
        for (int i = 0; i < n && !tie; ++i) {
            std::vector<mpq_class> dist;
            for (int j = 0; j < k; ++j) {
                mpq_class s = 0;
                for (int t = 0; t < d; ++t) s += (rows[i][t] - rows[n + j][t]) * (rows[i][t] - rows[n + j][t]);
                dist.push_back(s);
            }
            const auto m = std::min_element(dist.begin(), dist.end());
            // Exact rationals make equality meaningful here: a minimum that occurs more than once
            // is a true tie and not a rounding effect.
            tie = std::count(dist.begin(), dist.end(), *m) > 1;
            want_labels += (i ? ", " : "") + std::to_string(m - dist.begin());
            inertia += *m;
        }
        const auto got = kmeans_assign(qn::new_list(points), qn::new_list(centres));
        if (tie) {
            ++ties;
            ASSERT_FALSE(got) << round;
            EXPECT_EQ(qn::py_error_debug(got.error()), kEquidistant) << round;
        } else {
            ASSERT_TRUE(got) << round;
            EXPECT_EQ(result_text(got.value().first), "list " + want_labels + "]") << round;
            EXPECT_EQ(result_text(got.value().second), result_text(qn::new_fraction(inertia))) << round;
        }
    }
    // Makes sure the refusal branch was reached; without a tied round the test would pass without
    // having checked it.
    EXPECT_GT(ties, 0);
}
}  // namespace
}  // namespace dsml
