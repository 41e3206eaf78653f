// A table of procedure calls and the one-line pictures of their results (result_text).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "values.h"

namespace dsml::test {

struct ProcedureCase {
    const char* what;
    std::function<qn::PyResult()> run;
    std::string want;
};

inline void expect_cases(const std::vector<ProcedureCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(result_text(c.run()), c.want) << c.what;
}

// A matrix of floats, row by row.
inline PyValue Fm(std::initializer_list<std::initializer_list<double>> rows) {
    qn::ValueVec out;
    for (const auto& row : rows) out.push_back(Fl(row));
    return qn::new_list(std::move(out));
}

}  // namespace dsml::test
