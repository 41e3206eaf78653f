#include <algorithm>
#include <string>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "kernels/exact_reference.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

const std::string kEquidistant =
    value_error_text("a point is exactly equidistant from two centroids (the assignment is ambiguous)");
const std::string kEmpty = value_error_text("a cluster became empty (no point is nearest to one of the centroids)");

// kmeans_checks, then kmeans_assign on its exact values: (labels, inertia) or the error.
std::string assigned(const PyValue& X, const PyValue& C) {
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
    const PyValue X = Fm({{1, 1}, {1.5, 2}, {3, 4}, {5, 7}, {3.5, 5}, {4.5, 5}, {3.5, 4.5}});
    const std::string need = value_error_text("need at least 2 centroids and no more centroids than points");
    const struct {
        const char* what;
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
        {"C checked after X", checked(L({}), L({})), value_error_text("X needs at least 1 rows")},
        {"C empty", checked(Fm({{0}}), L({})), value_error_text("C needs at least 1 rows")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(KmeansKernels, Update) {
    const PyValue P = L({L({frac(1, 1), frac(1, 1)}), L({frac(3, 2), frac(2, 1)}), L({frac(3, 1), frac(4, 1)}),
                         L({frac(5, 1), frac(7, 1)}), L({frac(7, 2), frac(5, 1)}), L({frac(9, 2), frac(5, 1)}),
                         L({frac(7, 2), frac(9, 2)})});
    const PyValue labels = Il({0, 0, 1, 1, 1, 1, 1});
    expect_cases({
        {"exact means", [&] { return kmeans_update(P, labels, I(2)); },
         result_text(L({L({frac(5, 4), frac(3, 2)}), L({frac(39, 10), frac(51, 10)})}))},
        {"no member of label 2", [&] { return kmeans_update(P, labels, I(3)); }, kEmpty},
        {"k = 0", [&] { return kmeans_update(P, labels, I(0)); }, "list []"},
        {"k a float", [&] { return kmeans_update(P, labels, F(2)); }, qn::py_error_debug(qn::type_error("an integer is required"))},
    });
    // Against the means, the structured example's assignment repeats with a smaller inertia.
    const PyValue C = kmeans_update(P, labels, I(2)).value();
    const auto again = kmeans_assign(P, C);
    ASSERT_TRUE(again);
    EXPECT_EQ(result_text(again.value().first), result_text(labels));
    EXPECT_EQ(result_text(again.value().second), result_text(frac(341, 40)));
}

// The assignment against GMP arithmetic on the floats' exact values, ties included.
TEST(KmeansKernels, AssignmentAgreesWithGmp) {
    RandomDecimals r(7);
    int ties = 0;
    for (int round = 0; round < 40; ++round) {
        const int n = 6 + round % 5, d = 1 + round % 3, k = 2 + round % 3;
        std::vector<std::vector<mpq_class>> rows;
        qn::ValueVec points, centres;
        for (int i = 0; i < n + k; ++i) {
            qn::ValueVec e;
            std::vector<mpq_class> q;
            for (int t = 0; t < d; ++t) {
                // few distinct values in some rounds, so that exact ties occur
                const double v = round % 4 == 0 ? double(r.next_int(2)) : r.next(3) / (i < n ? 1.0 : 3.0);
                e.push_back(to_fraction(F(v)).value());
                q.emplace_back(v);
            }
            (i < n ? points : centres).push_back(qn::new_list(e));
            rows.push_back(q);
        }
        std::string want_labels = "[";
        mpq_class inertia = 0;
        bool tie = false;
        for (int i = 0; i < n && !tie; ++i) {
            std::vector<mpq_class> dist;
            for (int j = 0; j < k; ++j) {
                mpq_class s = 0;
                for (int t = 0; t < d; ++t) s += (rows[i][t] - rows[n + j][t]) * (rows[i][t] - rows[n + j][t]);
                dist.push_back(s);
            }
            const auto m = std::min_element(dist.begin(), dist.end());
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
    EXPECT_GT(ties, 0);
}
}  // namespace
}  // namespace dsml
