// Every information-theory capability whose outputs total a distribution, on distributions with
// entries from 1e-20 down to 1e-320 beside entries near 1, sums off 1 by up to the tolerance, and
// cells whose margins' product lies below the normal floats, against mpmath at 800 digits (the
// rows come from information_extremes_reference.py beside this file). There a float form's terms
// cancel to 0, or its quotient by a product below the floats loses its digits, while the result
// is a normal float; a result below the floats shows 0 with its note where the output says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "digit_rows.h"

namespace dsml {
namespace {

using namespace test;

#include "information_extremes_rows.h"

// The rows of the given capabilities: the table in parts, each well within a minute.
std::vector<DigitRow> rows_of(std::initializer_list<std::string_view> keys) {
    std::vector<DigitRow> rows;
    for (const DigitRow& row : kInformationRows)
        if (std::find(keys.begin(), keys.end(), std::string_view(row.key)) != keys.end()) rows.push_back(row);
    return rows;
}

TEST(InformationExtremes, EntropyAndImpurityEveryDigit) { expect_digit_rows(rows_of({"ml_entropy", "ml_impurity_from_counts"})); }

TEST(InformationExtremes, DivergencesEveryDigit) { expect_digit_rows(rows_of({"ml_kl_divergence_discrete"})); }

TEST(InformationExtremes, JointEntropiesEveryDigit) { expect_digit_rows(rows_of({"ml_joint_conditional_entropy"})); }

}  // namespace
}  // namespace dsml
