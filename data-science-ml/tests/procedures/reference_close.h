// Float results against reference values from another library, which sums in another
// order: each named output within a relative 1e-10.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "qn/py/compare.h"
#include "values.h"

namespace dsml::test {

inline void expect_close(const qn::PyResult& got, std::initializer_list<std::pair<const char*, double>> want,
                         const std::string& what) {
    ASSERT_TRUE(got.ok()) << what << ": " << result_text(got);
    for (const auto& [key, value] : want) {
        const std::optional<PyValue> v = qn::dict_get(got.value(), qn::new_str(key));
        ASSERT_TRUE(v && v->is(qn::Kind::Float)) << what << " " << key;
        EXPECT_LE(std::fabs(v->float_value() - value), 1e-10 * std::fabs(value)) << what << " " << key << " " << value;
    }
}

}  // namespace dsml::test
