#include <gtest/gtest.h>

#include <array>

#include "dsml/kernels/label_statistics.h"
#include "qn/py/builtins.h"
#include "values.h"

namespace dsml {
namespace {

using namespace test;

std::string gini_called(std::span<const PyValue> args) { return result_text(qn::py_call(gini_of_labels(), args)); }

TEST(GiniOfLabels, ExactImpurityOfALabelList) {
    const struct {
        const char* what;
        std::vector<PyValue> args;
        std::string want;
    } cases[] = {
        {"two classes", {Il({0, 0, 0, 1, 1, 1, 1, 0})}, "Fraction Fraction(1, 2)"},
        {"three classes", {Il({1, 2, 2, 3, 3, 3})}, "Fraction Fraction(11, 18)"},
        // a pure node is the exact zero, still a Fraction
        {"pure", {Il({4, 4})}, "Fraction Fraction(0, 1)"},
        // no caller passes these; they show the function's own reading of its argument
        {"empty list", {L({})}, "int 1"},
        {"a missing argument reads as None", {}, "Type(\"object has no len()\")"},
        {"a second argument is not read", {Il({0, 1}), S("x")}, "Fraction Fraction(1, 2)"},
    };
    for (const auto& c : cases) EXPECT_EQ(gini_called(c.args), c.want) << c.what;
}

TEST(LabelsInGroup, OneBranchInSampleOrder) {
    EXPECT_EQ(result_text(labels_in_group(Il({5, 6, 7, 8}), Il({1, 0, 1, 2}), I(1))), "list [5, 7]");
    EXPECT_EQ(result_text(labels_in_group(Il({5, 6}), Il({1, 0}), I(3))), "list []");
}

}  // namespace
}  // namespace dsml
