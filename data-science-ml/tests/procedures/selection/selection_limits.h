// Requests at and just past the column limits of the cross-validations, through the engine.
#pragma once

#include <string>

#include "dsml/model.h"
#include "qn/engine/compute_json.h"

namespace dsml::test {

// n rows of d features, distinct enough that every training set has full rank, with targets.
inline std::string cv_request(const char* key, int n, int d, int k) {
    std::string X = "[", y = "[";
    for (int i = 0; i < n; ++i) {
        X += i ? ",[" : "[";
        for (int j = 0; j < d; ++j) X += (j ? "," : "") + std::to_string((i * (j + 3) + j * j * 7 + i * i * (j + 1)) % 97) + ".5";
        X += "]";
        y += (i ? "," : "") + std::to_string((i * 13) % 31) + ".25";
    }
    std::string inputs = R"("X":")" + X + R"(]","y":")" + y + R"(]")";
    if (k > 0) inputs += R"(,"k":)" + std::to_string(k);
    return R"({"key":")" + std::string(key) + R"(","inputs":{)" + inputs + "}}";
}

// The outcome and message of a reply.
inline std::string cv_outcome(const std::string& request) {
    const std::string reply = qn::compute_request_text(model_accessor(), request);
    const std::size_t end = reply.find(R"(","value")");
    return reply.substr(0, end == std::string::npos ? 120 : end);
}

}  // namespace dsml::test
