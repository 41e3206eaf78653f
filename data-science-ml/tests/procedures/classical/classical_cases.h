// Reading results of the classical-algorithm procedures against reference tables: values
// built from plain vectors, outputs looked up by name, floats within a relative 1e-10 (the
// libraries sum in other orders than the procedures do).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsml/model.h"
#include "procedures/procedure_cases.h"
#include "qn/engine/compute_json.h"
#include "qn/py/compare.h"

namespace dsml::test {

using Rows = std::vector<std::vector<double>>;

inline PyValue list_of(const std::vector<double>& xs) { return qn::new_float_list(xs); }

inline PyValue matrix_of(const Rows& rows) {
    qn::ValueVec out;
    for (const auto& row : rows) out.push_back(list_of(row));
    return qn::new_list(std::move(out));
}

// The named output of a solved result; a failed result fails the test where it is read.
inline PyValue output(const qn::PyResult& result, const char* key) {
    if (!result) {
        ADD_FAILURE() << "refused: " << result_text(result);
        return qn::py_none();
    }
    return qn::dict_get(result.value(), qn::new_str(key)).value_or(qn::py_none());
}

inline void expect_close(double got, double want, const std::string& what) {
    const double scale = std::max(std::fabs(got), std::fabs(want));
    EXPECT_LE(std::fabs(got - want), 1e-10 * scale) << what << ": got " << got << ", want " << want;
}

inline void expect_close(const PyValue& got, double want, const std::string& what) {
    ASSERT_TRUE(got.is(qn::Kind::Float)) << what << ": " << result_text(got);
    expect_close(got.float_value(), want, what);
}

inline void expect_close(const PyValue& got, const std::vector<double>& want, const std::string& what) {
    ASSERT_TRUE(got.is(qn::Kind::List)) << what << ": " << result_text(got);
    const qn::ValueVec& items = got.list().items;
    ASSERT_EQ(items.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) expect_close(items[i], want[i], what + " [" + std::to_string(i) + "]");
}

// A matrix, row by row within the tolerance.
inline void expect_close(const PyValue& got, const Rows& want, const std::string& what) {
    ASSERT_TRUE(got.is(qn::Kind::List)) << what << ": " << result_text(got);
    ASSERT_EQ(got.list().items.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) expect_close(got.list().items[i], want[i], what);
}

// A list of ints, exactly.
inline void expect_ints(const PyValue& got, const std::vector<int>& want, const std::string& what) {
    qn::ValueVec items;
    for (int v : want) items.push_back(qn::py_int(v));
    EXPECT_EQ(result_text(got), result_text(qn::new_list(std::move(items)))) << what;
}

// A naive Bayes answer: the label exactly, the posteriors within the tolerance.
inline void expect_naive_bayes(const qn::PyResult& r, int prediction, const std::vector<double>& posteriors,
                               const char* name) {
    EXPECT_EQ(result_text(output(r, "prediction")), result_text(I(prediction))) << name;
    expect_close(output(r, "posteriors"), posteriors, name);
}

// A reference row of the naive Bayes classifiers with additive smoothing.
struct SmoothedReference {
    const char* name;
    Rows X;
    std::vector<double> y, x;
    double alpha;
    int prediction;
    std::vector<double> posteriors;
};

// The opening of the engine's reply to a stump capability on rows x cols whole features and
// labels 0 to 2 (also its targets), with `more` inputs appended: outcome and message.
inline std::string stump_reply(const char* id, int rows, int cols, const std::string& more) {
    std::string X = "[", y = "[";
    for (int i = 0; i < rows; ++i) {
        X += i ? ",[" : "[";
        for (int j = 0; j < cols; ++j) X += (j ? "," : "") + std::to_string((i * (7 + j)) % 1000 - 500 + j);
        X += "]";
        y += (i ? "," : "") + std::to_string(i % 3);
    }
    const std::string r = qn::compute_request_text(
        model_accessor(), R"({"key":")" + std::string(id) + R"(","inputs":{"X":)" + X + "]," + R"("y":)" + y + "]" + more + "}}");
    return r.substr(0, r.find(R"(,"value")"));
}

}  // namespace dsml::test
