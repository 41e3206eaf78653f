#include "procedures/classical.h"

#include "procedures/classical/classical_cases.h"

namespace dsml {
namespace {

using namespace test;


// BernoulliNB(alpha, binarize=None, force_alpha=True).predict_proba, from reference_values.py.
const SmoothedReference kReference[] = {
    {"structured example", {{1.0, 0.0, 1.0}, {1.0, 1.0, 0.0}, {0.0, 1.0, 1.0}, {0.0, 0.0, 1.0}, {1.0, 1.0, 1.0}}, {0.0, 0.0, 1.0, 1.0, 0.0}, {1.0, 0.0, 0.0}, 1.0, 0, {0.8600223964165734, 0.1399776035834267}},
    {"half smoothing", {{1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {0.0, 0.0}}, {1.0, 2.0, 1.0, 2.0}, {0.0, 1.0}, 0.5, 2, {0.16666666666666663, 0.8333333333333333}},
    {"random 0", {{1.0, 1.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}}, {0.0, 1.0, 2.0, 0.0, 1.0, 2.0}, {0.0, 0.0, 0.0}, 0.5, 1, {0.11111111111111104, 0.5555555555555557, 0.3333333333333333}},
    {"random 1", {{1.0, 0.0, 1.0, 1.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 1.0}, {0.0, 0.0, 1.0, 1.0}, {1.0, 0.0, 0.0, 0.0}, {1.0, 0.0, 1.0, 0.0}, {1.0, 0.0, 1.0, 0.0}}, {0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0}, {1.0, 0.0, 1.0, 0.0}, 1.0, 0, {0.6521739130434783, 0.34782608695652184}},
    {"random 2", {{0.0, 1.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 1.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 1.0, 1.0}, {0.0, 0.0, 1.0, 0.0, 1.0}, {1.0, 1.0, 1.0, 0.0, 1.0}, {1.0, 0.0, 0.0, 1.0, 0.0}}, {0.0, 1.0, 2.0, 0.0, 1.0, 2.0}, {0.0, 0.0, 1.0, 1.0, 0.0}, 2.0, 0, {0.4285714285714286, 0.2857142857142857, 0.2857142857142857}},
    {"random 3", {{0.0, 0.0}, {1.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}}, {0.0, 1.0, 0.0, 1.0, 0.0, 1.0}, {1.0, 0.0}, 0.5, 1, {0.4166666666666666, 0.5833333333333334}},
};

TEST(BernoulliNaiveBayes, AgreesWithReference) {
    for (const SmoothedReference& c : kReference)
        expect_naive_bayes(ml_bernoulli_naive_bayes(matrix_of(c.X), list_of(c.y), list_of(c.x), F(c.alpha)),
                           c.prediction, c.posteriors, c.name);
}

TEST(BernoulliNaiveBayes, EdgeCases) {
    const PyValue X = Fm({{1, 0, 1}, {1, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 1, 1}});
    const PyValue y = Fl({0, 0, 1, 1, 0});
    expect_cases({
        {"-0.0 is a 0", [] { return ml_bernoulli_naive_bayes(Fm({{1, -0.0}, {0, 1}, {1, 1}, {0, 0}}), Fl({1, 2, 1, 2}), Fl({0, 1}), F(0.5)); },
         dict_of("'prediction': 2, 'classes': [1, 2], 'posteriors': [0.166666666667, 0.833333333333]")},
        {"feature 0.5", [] { return ml_bernoulli_naive_bayes(Fm({{1, 0.5}, {0, 1}}), Fl({0, 1}), Fl({1, 1}), F(1)); },
         value_error_text("features must be 0 or 1")},
        {"query feature 2", [] { return ml_bernoulli_naive_bayes(Fm({{1, 0}, {0, 1}}), Fl({0, 1}), Fl({2, 1}), F(1)); },
         value_error_text("features must be 0 or 1")},
        {"mirrored classes tie", [] { return ml_bernoulli_naive_bayes(Fm({{1, 0}, {0, 1}}), Fl({0, 1}), Fl({1, 1}), F(1)); },
         value_error_text("two classes are tied (equal posteriors to within one part in 10^9)")},
        {"alpha 0", [&] { return ml_bernoulli_naive_bayes(X, y, Fl({1, 0, 0}), F(0)); },
         value_error_text("alpha (additive smoothing) must be positive")},
        // class 1 always has its third feature: p rounds to 1.0 and log1p(-1.0) has no value
        {"alpha 1e-20", [&] { return ml_bernoulli_naive_bayes(X, y, Fl({1, 0, 0}), F(1e-20)); },
         value_error_text("alpha is outside the range this computation handles (a smoothed feature probability rounds to 0 or 1)")},
    });
}

// An alpha that rounds a smoothed probability to 0 or 1 is named, never "math domain error".
TEST(BernoulliNaiveBayes, ExtremeAlphaThroughTheEngine) {
    const std::string refused = "INVALID_INPUT Bernoulli naive Bayes prediction (binary features): alpha is outside the range "
                                "this computation handles (a smoothed feature probability rounds to 0 or 1).";
    auto request = [](const char* alpha) {
        std::string r = R"({"key":"ml_bernoulli_naive_bayes","inputs":{"X":[[1, 0, 1], [1, 1, 0], [0, 1, 1], [0, 0, 1], [1, 1, 1]],"y":[0, 0, 1, 1, 0],"x":[1, 0, 0],"alpha":ALPHA}})";
        return r.replace(r.find("ALPHA"), 5, alpha);
    };
    expect_replies({
        {"alpha 1e-300", request("1e-300"), refused},
        {"alpha 5e-324", request("5e-324"), refused},
        {"alpha 1e308", request("1e308"), refused},
    });
}

}  // namespace
}  // namespace dsml
