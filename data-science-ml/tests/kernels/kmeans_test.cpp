#include <string>

#include "dsml/kernels/classical.h"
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

}  // namespace
}  // namespace dsml
