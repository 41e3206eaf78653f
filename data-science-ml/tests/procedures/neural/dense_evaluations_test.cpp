// The network's evaluations at a working precision are shared: a request whose entries hold
// 12-digit midpoints within their float bounds refines them all from one evaluation per precision,
// not one per entry (a 100-unit network took a minute that way), nor one per refining step.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dsml/kernels/dense_network.h"
#include "dsml/tidy.h"
#include "procedures/neural.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// n entries with two decimals in [-1, 1], as typed.
PyValue two_decimals(std::mt19937_64& r, std::size_t n) {
    qn::ValueVec v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(F(double(std::int64_t(r() % 201) - 100) / 100.0));
    return qn::new_list(std::move(v));
}

PyValue two_decimal_rows(std::mt19937_64& r, std::size_t rows, std::size_t cols) {
    qn::ValueVec v;
    for (std::size_t i = 0; i < rows; ++i) v.push_back(two_decimals(r, cols));
    return qn::new_list(std::move(v));
}

// A one-hot target over n outputs.
PyValue one_hot(std::size_t n, std::size_t at) {
    qn::ValueVec v(n, F(0.0));
    v[at] = F(1.0);
    return qn::new_list(std::move(v));
}

TEST(DenseEvaluations, OnePerPrecisionNotOnePerEntry) {
    constexpr std::size_t n = 30;
    struct Case {
        const char* what;
        std::function<qn::PyResult(std::mt19937_64&)> run;
    };
    const auto backprop = [](const char* activation, const char* loss) {
        return [=](std::mt19937_64& r) {
            const PyValue x = two_decimals(r, n), W1 = two_decimal_rows(r, n, n), b1 = two_decimals(r, n);
            const PyValue W2 = two_decimal_rows(r, n, n), b2 = two_decimals(r, n);
            const PyValue t = std::string(loss) == "mse" ? two_decimals(r, n) : one_hot(n, 7);
            return ml_backpropagation(x, t, W1, b1, S(activation), W2, b2, S(loss));
        };
    };
    const auto dense = [](const char* activation, const char* output) {
        return [=](std::mt19937_64& r) {
            const PyValue x = two_decimals(r, n), W1 = two_decimal_rows(r, n, n), b1 = two_decimals(r, n);
            const PyValue W2 = two_decimal_rows(r, n, n), b2 = two_decimals(r, n);
            return ml_dense_forward_pass(x, W1, b1, S(activation), W2, b2, S(output));
        };
    };
    const Case cases[] = {
        {"backpropagation, tanh, squared error", backprop("tanh", "mse")},
        {"backpropagation, sigmoid, squared error", backprop("sigmoid", "mse")},
        {"backpropagation, tanh, cross-entropy", backprop("tanh", "cross_entropy")},
        {"backpropagation, relu, cross-entropy", backprop("relu", "cross_entropy")},
        {"dense pass, tanh, softmax", dense("tanh", "softmax")},
        {"dense pass, sigmoid, sigmoid", dense("sigmoid", "sigmoid")},
        {"dense pass, tanh, identity", dense("tanh", "identity")},
    };
    for (const Case& c : cases) {
        std::mt19937_64 r(91);
        network_evaluations().clear();
        // The writer asks every bounded float, so that every output of the forward pass is refined.
        decide_every_bounded_float(true);
        const qn::PyResult result = c.run(r);
        decide_every_bounded_float(false);
        ASSERT_TRUE(result.ok()) << c.what;
        const std::map<long, std::size_t> count = network_evaluations();
        EXPECT_GE(count.count(128), 1u) << c.what << ": nothing refined at 128 bits";
        for (const auto& [bits, evaluations] : count)
            EXPECT_EQ(evaluations, 1u) << c.what << ": " << evaluations << " evaluations at " << bits << " bits";
    }
}

}  // namespace
}  // namespace dsml
