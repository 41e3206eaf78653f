// Procedure results against a generated reference table: each named output within a relative
// 1e-10 of its reference value (a library sums in another order than the procedure), values
// both below 1e-15 in magnitude counting as equal.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "qn/py/compare.h"
#include "procedures/reference_cases.h"
#include "values.h"

namespace dsml::test {

// Float noise around zero (values both below 1e-15) counts as equal here.
inline bool near_table_value(double got, double want) { return near_reference(got, want, 1e-15); }

inline void expect_outputs_near(const qn::PyResult& result, std::span<const char* const> names,
                                std::span<const double> want, const std::string& what) {
    ASSERT_TRUE(result.ok()) << what << ": " << result_text(result);
    ASSERT_EQ(names.size(), want.size()) << what;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const auto got = qn::dict_get(result.value(), qn::new_str(names[k]));
        ASSERT_TRUE(got.has_value()) << what << ": no " << names[k];
        EXPECT_PRED2(near_table_value, got->float_value(), want[k]) << what << ": " << names[k];
    }
}

// A label list from its ints, as the engine hands it over: floats.
inline PyValue labels_of(const std::vector<int>& labels) {
    qn::ValueVec items;
    for (int v : labels) items.push_back(F(v));
    return qn::new_list(std::move(items));
}

inline PyValue floats_of(const std::vector<double>& xs) {
    qn::ValueVec items;
    for (double x : xs) items.push_back(F(x));
    return qn::new_list(std::move(items));
}

}  // namespace dsml::test
