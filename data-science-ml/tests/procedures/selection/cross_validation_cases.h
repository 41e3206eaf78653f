// What the tests of both cross-validations share: the worked example of one feature, and
// requests at and just past their column limits, through the engine.
#pragma once

#include <string>

#include "dsml/model.h"
#include "qn/engine/compute_json.h"
#include "values.h"

namespace dsml::test {

inline PyValue worked_features() { return qn::new_list({Fl({1}), Fl({2}), Fl({3}), Fl({4}), Fl({5}), Fl({6})}); }
inline PyValue worked_targets() { return Fl({1.1, 1.9, 3.2, 3.9, 5.1, 5.8}); }
// The same targets, each times s as a float.
inline PyValue targets_times(double s) { return Fl({1.1 * s, 1.9 * s, 3.2 * s, 3.9 * s, 5.1 * s, 5.8 * s}); }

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
