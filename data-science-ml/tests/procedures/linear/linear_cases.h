// Helpers of the linear-model tests: matrices from tables, and a capability through the
// compute entry with X of a given shape (for the column limits).
#pragma once

#include <string>
#include <vector>

#include "procedures/gradients/linear_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/result_values.h"
#include "qn/engine/compute_json.h"

namespace dsml::test {

using Rows = std::vector<std::vector<double>>;

// A JSON matrix of rows x cols small whole numbers; no column is constant and, with rows to
// spare, no centred column depends on the others.
inline std::string json_matrix(std::size_t rows, std::size_t cols) {
    std::string m = "[";
    for (std::size_t i = 0; i < rows; ++i) {
        m += i ? ",[" : "[";
        for (std::size_t j = 0; j < cols; ++j) m += (j ? "," : "") + std::to_string((i * i * (j + 1) + 3 * j + i) % 17);
        m += "]";
    }
    return m + "]";
}

// The reply of the compute entry to {"key": key, "inputs": inputs}.
inline std::string compute_reply(const std::string& key, const std::string& inputs) {
    return qn::compute_request_text(model_accessor(), R"({"key":")" + key + R"(","inputs":)" + inputs + "}");
}

}  // namespace dsml::test
