/*
 * Checks ml_bernoulli_naive_bayes by calling it directly on small 0/1 matrices. The reference rows
 * go through expect_naive_bayes, which wants the label exact and the posteriors within a relative
 * 1e-10; the edge and smoothing cases state the whole expected result, or the refusal message, as
 * text. In these tables the posteriors stand in ascending order of the class labels.
 */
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

// In the first row class 0 holds 3 of the 5 rows, and the query {1, 0, 0} with alpha 1 gives it
// 3/5 * 4/5 * 2/5 * 2/5 = 0.0768, where 4/5 is (3 + 1) / (3 + 2). Class 1 gets 2/5 * 1/4 * 1/2 *
// 1/4 = 0.0125. Divided by their sum, 0.0893, class 0 has 0.8600. A feature that is 0 in the query
// still counts, through 1 - p.
TEST(BernoulliNaiveBayes, AgreesWithReference) {
    for (const SmoothedReference& c : kReference)
        expect_naive_bayes(ml_bernoulli_naive_bayes(matrix_of(c.X), list_of(c.y), list_of(c.x), F(c.alpha)),
                           c.prediction, c.posteriors, c.name);
}

TEST(BernoulliNaiveBayes, EdgeCases) {
    // The training set of the reference row "structured example", so the alpha 0 case differs from
    // a solved request in its alpha alone.
    const PyValue X = Fm({{1, 0, 1}, {1, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 1, 1}});
    const PyValue y = Fl({0, 0, 1, 1, 0});
    // The tied case gives both classes 1/2 * 2/3 * 1/3 = 1/9, so neither label can be preferred
    // and the call is refused. The -0.0 case repeats the reference row "half smoothing" with one
    // zero negated and must give the same 1/6 and 5/6.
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
    });
}

// The smoothed probabilities are exact and the posteriors refined from them (mpmath at 400
// digits): p near 1 in floats gave log(1 - p) few digits, and an extreme alpha had been refused.
TEST(BernoulliNaiveBayes, ExactSmoothedProbabilities) {
    const PyValue X = Fm({{1, 0, 1}, {1, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 1, 1}});
    const PyValue y = Fl({0, 0, 1, 1, 0});
    // For a small alpha the query {1, 0, 0} gives class 0 about 3/5 * 1/3 * 1/3 = 1/15 and class 1
    // about 2/5 * alpha/2 * 1/2 * alpha/2 = alpha^2 / 20, so the posterior of class 1 is near 0.75
    // alpha^2: 7.5e-41 at 1e-20, and 0.0 at 1e-300, where the square is below the smallest double.
    // For a huge alpha the features cancel out and the class shares 3/5 and 2/5 remain.
    expect_cases({
        // 1 - p of class 0 is 1e-6 / (2 + 2e-6); floats showed 9.9999799961e-07
        {"p near 1", [] { return ml_bernoulli_naive_bayes(Fm({{1}, {1}, {0}, {1}}), Fl({0, 0, 1, 1}), Fl({0}), F(1e-6)); },
         dict_of("'prediction': 1, 'classes': [0, 1], 'posteriors': [9.99998000004e-07, 0.999999000002]")},
        {"alpha 1e-8", [&] { return ml_bernoulli_naive_bayes(X, y, Fl({1, 0, 0}), F(1e-8)); },
         dict_of("'prediction': 0, 'classes': [0, 1], 'posteriors': [1.0, 7.499999825e-17]")},
        // class 1 always has its third feature: its 1 - p is alpha / (2 + 2 alpha)
        {"alpha 1e-20", [&] { return ml_bernoulli_naive_bayes(X, y, Fl({1, 0, 0}), F(1e-20)); },
         dict_of("'prediction': 0, 'classes': [0, 1], 'posteriors': [1.0, 7.5e-41]")},
        {"alpha 1e-300, a posterior below the floats", [&] { return ml_bernoulli_naive_bayes(X, y, Fl({1, 0, 0}), F(1e-300)); },
         dict_of("'prediction': 0, 'classes': [0, 1], 'posteriors': [1.0, 0.0]")},
        {"alpha 5e-324", [&] { return ml_bernoulli_naive_bayes(X, y, Fl({1, 0, 0}), F(5e-324)); },
         dict_of("'prediction': 0, 'classes': [0, 1], 'posteriors': [1.0, 0.0]")},
        {"alpha 1e308, every p near 1/2", [&] { return ml_bernoulli_naive_bayes(X, y, Fl({1, 0, 0}), F(1e308)); },
         dict_of("'prediction': 0, 'classes': [0, 1], 'posteriors': [0.6, 0.4]")},
    });
}

}  // namespace
}  // namespace dsml
