// Float procedures against a generated reference table: each named output of the result dict,
// flattened row by row, within a relative 1e-10 (a library sums in another order).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "qn/py/compare.h"
#include "values.h"

namespace dsml::test {

inline constexpr double kInf = std::numeric_limits<double>::infinity();

struct ReferenceCase {
    const char* what;
    std::function<qn::PyResult()> run;
    std::vector<std::pair<const char*, std::vector<double>>> want;
};

inline void flatten_into(const qn::PyValue& v, std::vector<double>& out) {
    if (v.kind() == qn::Kind::List) {
        for (const qn::PyValue& item : v.list().items) flatten_into(item, out);
    } else {
        out.push_back(qn::to_f64(v).value());
    }
}

// Within a relative 1e-10 (a library sums in another order), infinities exactly, values both
// below `floor` in magnitude counting as equal.
inline bool near_reference(double got, double want, double floor = 1e-300) {
    if (std::isinf(want) || std::isinf(got)) return got == want;
    const double scale = std::max(std::fabs(got), std::fabs(want));
    return std::fabs(got - want) <= 1e-10 * scale || scale < floor;
}

inline void expect_reference(const std::vector<ReferenceCase>& cases) {
    for (const auto& c : cases) {
        const qn::PyResult r = c.run();
        ASSERT_TRUE(r.ok()) << c.what << ": " << result_text(r);
        for (const auto& [name, want] : c.want) {
            const auto value = qn::dict_get(r.value(), qn::new_str(name));
            ASSERT_TRUE(value.has_value()) << c.what << ": no " << name;
            std::vector<double> got;
            flatten_into(*value, got);
            ASSERT_EQ(got.size(), want.size()) << c.what << ": " << name;
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_TRUE(near_reference(got[i], want[i]))
                    << c.what << ": " << name << "[" << i << "] " << got[i] << " against " << want[i];
        }
    }
}

}  // namespace dsml::test
