// The numbers of one output of a procedure's result dict, for comparisons within a
// tolerance against reference tables.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qn/py/compare.h"
#include "qn/py/value.h"

namespace dsml::test {

// The output's float, or the floats of its list; empty when the result is an error.
inline std::vector<double> output_numbers(const qn::PyResult& r, const char* output) {
    if (!r || !r.value().is(qn::Kind::Dict)) return {};
    const std::optional<qn::PyValue> v = qn::dict_get(r.value(), qn::new_str(output));
    if (!v) return {};
    std::vector<double> out;
    if (v->is(qn::Kind::List)) {
        for (const qn::PyValue& x : v->list().items) out.push_back(x.is(qn::Kind::Float) ? x.float_value() : double(x.int_value()));
    } else {
        out.push_back(v->is(qn::Kind::Float) ? v->float_value() : double(v->int_value()));
    }
    return out;
}

// Each number within a relative tol of its reference.
inline void expect_near_all(const std::vector<double>& got, const std::vector<double>& want, double tol,
                            const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_LE(std::fabs(got[i] - want[i]), tol * std::max(std::fabs(want[i]), 1e-300)) << what << " [" << i << "]";
}

}  // namespace dsml::test
