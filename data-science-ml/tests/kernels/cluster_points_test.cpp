/*
 * Tests how a point matrix and its labels are validated and then grouped into clusters. The check
 * yields the converted matrix and labels or a single error, and clusters_of takes that checked
 * value, so the second test unwraps the first step before grouping. Expected errors are compared
 * as full texts, which pins both the wording and the order of the checks.
 */
#include "dsml/kernels/cluster_points.h"

#include <gtest/gtest.h>

#include <cmath>

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// Gives one string for either outcome: the error's text, or the matrix and labels packed in a
// tuple, so that converted values show their type (1.0 for an entry, 0 for a label).
std::string checked(const PyValue& X, const PyValue& labels) {
    const auto r = check_cluster_inputs(X, labels);
    if (!r.ok()) return qn::py_error_debug(r.error());
    return result_text(qn::PyResult(T({r.value().X, r.value().labels})));
}

// One fault reported, the first in the order X's shape, X's entries, labels, lengths.
TEST(CheckClusterInputs, OrderOfMessages) {
    const double inf = INFINITY;
    // Rows with two faults fix the order. An infinite entry beside the label 0.5 reports the
    // entry, and 0.5 as the sole label for three rows reports the label, not the missing ones.
    const struct {
        const char* what;
        PyValue X, labels;
        std::string want;
    } cases[] = {
        {"X empty, labels faulty too", L({}), Fl({0.5}), value_error_text("X needs at least 1 row")},
        {"a row without entries", L({L({})}), Fl({0}), value_error_text("X needs at least 1 column")},
        {"ragged", Fm({{1, 2}, {3}}), Fl({0, 1}), value_error_text("X must be rectangular")},
        {"infinite entry before a fractional label", Fm({{1}, {inf}}), Fl({0.5, 1}),
         value_error_text("every entry of X must be a finite number")},
        {"labels empty", Fm({{1}}), L({}), value_error_text("labels needs at least 1 label")},
        {"fractional label", Fm({{1}, {2}}), Fl({0, 1.5}), value_error_text("every label in labels must be a whole number")},
        {"infinite label", Fm({{1}, {2}}), Fl({0, inf}), value_error_text("every label in labels must be a finite number")},
        // a label fault before the lengths, though there are too few labels too
        {"fractional label, too few", Fm({{1}, {2}, {3}}), Fl({0.5}), value_error_text("every label in labels must be a whole number")},
        {"too few labels", Fm({{1}, {2}, {3}}), Fl({0, 1}), value_error_text("labels needs one label per row of X")},
        {"too many labels", Fm({{1}}), Fl({0, 1}), value_error_text("labels needs one label per row of X")},
        {"labels become ints", Fm({{1}, {2}, {3}}), Fl({0.0, 2.0, -1.0}), "tuple ([[1.0], [2.0], [3.0]], [0, 2, -1])"},
        {"-0.0 is label 0", Fm({{4}}), Fl({-0.0}), "tuple ([[4.0]], [0])"},
        {"ints as X entries become floats", L({L({I(1), I(2)})}), Fl({3}), "tuple ([[1.0, 2.0]], [3])"},
    };
    for (const auto& c : cases) EXPECT_EQ(checked(c.X, c.labels), c.want) << c.what;
}

// The clusters in ascending label order with their rows; K is tested before any grouping is used.
TEST(CheckClusterInputs, ClustersInLabelOrder) {
    // Label -2 stands at rows 1 and 4, 0 at row 3 and 5 at rows 0 and 2. That makes 3 clusters for
    // 5 rows, within the allowed 2 to 4.
    const ClusterPoints points = check_cluster_inputs(Fm({{0}, {1}, {2}, {3}, {4}}), Fl({5, -2, 5, 0, -2})).value();
    const auto clusters = clusters_of(points, "score").value();
    // An ASSERT, because the lines below index into the vector and must not run if it is shorter.
    ASSERT_EQ(clusters.size(), 3u);
    EXPECT_EQ(clusters[0].label.int_value(), -2);
    EXPECT_EQ(clusters[0].members, (std::vector<std::size_t>{1, 4}));
    EXPECT_EQ(clusters[1].members, (std::vector<std::size_t>{3}));
    EXPECT_EQ(clusters[2].members, (std::vector<std::size_t>{0, 2}));
    // One row gives one cluster, and with n = 1 the range 2 to n - 1 is empty. The name passed in,
    // "score", appears in the message.
    const ClusterPoints single = check_cluster_inputs(Fm({{0}}), Fl({1})).value();
    EXPECT_EQ(qn::py_error_debug(clusters_of(single, "score").error()),
              value_error_text("the score needs between 2 and n - 1 clusters"));
}

}  // namespace
}  // namespace dsml
