/*
 * Compares the multinomial naive Bayes procedure with stored posteriors, then pins its refusal
 * messages, its step counts and its digits at extreme inputs. Plain numbers are wrapped by helpers
 * such as matrix_of, Fm, Fl and F before they reach the procedure, and most expected outcomes are
 * written as the exact text of a result or a refusal. The step test measures a call by reading the
 * running counter qn::step_count before and after it, so nothing else may advance that counter in
 * between.
 */
#include "procedures/classical.h"

#include "procedures/classical/classical_cases.h"
#include "qn/py/budget.h"

namespace dsml {
namespace {

using namespace test;


// MultinomialNB(alpha, force_alpha=True).predict_proba, from reference_values.py.
const SmoothedReference kReference[] = {
    {"structured example", {{2.0, 1.0, 0.0, 0.0}, {1.0, 1.0, 0.0, 1.0}, {0.0, 0.0, 3.0, 1.0}, {0.0, 1.0, 2.0, 2.0}}, {0.0, 0.0, 1.0, 1.0}, {1.0, 0.0, 1.0, 0.0}, 1.0, 0, {0.529780564263323, 0.4702194357366771}},
    {"Lidstone", {{3.0, 0.0, 1.0}, {2.0, 1.0, 0.0}, {0.0, 2.0, 3.0}, {1.0, 3.0, 2.0}, {0.0, 1.0, 4.0}}, {1.0, 1.0, 2.0, 2.0, 2.0}, {2.0, 1.0, 1.0}, 0.5, 1, {0.8543924907865973, 0.1456075092134026}},
    {"fractional counts", {{0.5, 1.5}, {2.0, 0.0}}, {0.0, 1.0}, {1.0, 0.0}, 1.0, 1, {0.33333333333333337, 0.6666666666666666}},
    {"random 0", {{0.0, 0.0}, {1.0, 4.0}, {4.0, 3.0}, {4.0, 5.0}, {0.0, 0.0}, {5.0, 1.0}, {0.0, 1.0}}, {1.0, 2.0, 3.0, 1.0, 2.0, 3.0, 1.0}, {2.0, 2.0}, 0.5, 1, {0.514452423901767, 0.20633623543572702, 0.27921134066250597}},
    {"random 1", {{0.0, 0.0, 1.0, 1.0, 3.0}, {5.0, 5.0, 5.0, 2.0, 4.0}, {5.0, 5.0, 5.0, 0.0, 4.0}, {1.0, 5.0, 3.0, 5.0, 1.0}, {2.0, 2.0, 1.0, 4.0, 0.0}, {2.0, 0.0, 0.0, 3.0, 4.0}, {3.0, 3.0, 0.0, 1.0, 5.0}, {0.0, 4.0, 2.0, 1.0, 1.0}}, {1.0, 2.0, 3.0, 1.0, 2.0, 3.0, 1.0, 2.0}, {3.0, 1.0, 3.0, 2.0, 3.0}, 1.0, 3, {0.22747216633683712, 0.25780862139746225, 0.5147192122657004}},
    {"random 2", {{3.0, 5.0, 1.0, 2.0, 5.0}, {1.0, 0.0, 1.0, 4.0, 4.0}, {5.0, 0.0, 0.0, 3.0, 4.0}, {1.0, 2.0, 3.0, 0.0, 3.0}, {3.0, 1.0, 0.0, 4.0, 0.0}}, {1.0, 2.0, 3.0, 1.0, 2.0}, {3.0, 2.0, 2.0, 0.0, 3.0}, 2.0, 1, {0.8668407909142306, 0.04843850383055759, 0.08472070525521042}},
    {"random 3", {{3.0, 0.0, 4.0}, {2.0, 0.0, 0.0}, {1.0, 3.0, 0.0}, {0.0, 2.0, 2.0}, {5.0, 4.0, 5.0}, {1.0, 5.0, 0.0}, {0.0, 3.0, 5.0}, {2.0, 2.0, 1.0}, {1.0, 0.0, 4.0}}, {1.0, 2.0, 3.0, 1.0, 2.0, 3.0, 1.0, 2.0, 3.0}, {3.0, 1.0, 3.0}, 0.5, 2, {0.27417605748226437, 0.6098075915555352, 0.11601635096220066}},
};

TEST(MultinomialNaiveBayes, AgreesWithReference) {
    // The expected prediction is a class label, not a position in the posteriors. In "fractional
    // counts" class 0 gives the first feature (0.5 + 1) / (2 + 2) = 0.375 and class 1 gives it (2
    // + 1) / (2 + 2) = 0.75; with equal priors the posteriors are 1/3 and 2/3, so label 1 wins.
    for (const SmoothedReference& c : kReference)
        expect_naive_bayes(ml_multinomial_naive_bayes(matrix_of(c.X), list_of(c.y), list_of(c.x), F(c.alpha)),
                           c.prediction, c.posteriors, c.name);
}

TEST(MultinomialNaiveBayes, EdgeCases) {
    // A tie is refused rather than settled by class order: with one row per class the zero query
    // leaves two priors of 1/2. The last case breaks two rules at once, a single class and alpha
    // 0, so its expected text fixes which check speaks first.
    expect_cases({
        // an all-zero query leaves the priors 2/3 and 1/3
        {"zero query", [] { return ml_multinomial_naive_bayes(Fm({{0, 0}, {0, 0}, {1, 2}}), Fl({0, 0, 1}), Fl({0, 0}), F(1)); },
         dict_of("'prediction': 0, 'classes': [0, 1], 'posteriors': [0.666666666667, 0.333333333333]")},
        {"zero query, equal priors", [] { return ml_multinomial_naive_bayes(Fm({{0, 0}, {1, 2}}), Fl({0, 1}), Fl({0, 0}), F(1)); },
         value_error_text("two classes are tied (equal posteriors to within one part in 10^9)")},
        {"alpha 0", [] { return ml_multinomial_naive_bayes(Fm({{2, 1}, {0, 3}}), Fl({0, 1}), Fl({1, 1}), F(0)); },
         value_error_text("alpha (additive smoothing) must be positive")},
        {"alpha not finite", [] { return ml_multinomial_naive_bayes(Fm({{2, 1}, {0, 3}}), Fl({0, 1}), Fl({1, 1}), F(INFINITY)); },
         value_error_text("alpha must be a finite number")},
        {"negative query count", [] { return ml_multinomial_naive_bayes(Fm({{2, 1}, {0, 3}}), Fl({0, 1}), Fl({1, -1}), F(1)); },
         value_error_text("counts must be >= 0")},
        {"negative training count", [] { return ml_multinomial_naive_bayes(Fm({{2, -1}, {0, 3}}), Fl({0, 1}), Fl({1, 1}), F(1)); },
         value_error_text("counts must be >= 0")},
        // the frame's checks come before alpha
        {"one class before alpha", [] { return ml_multinomial_naive_bayes(Fm({{2, 1}, {0, 3}}), Fl({1, 1}), Fl({1, 1}), F(0)); },
         value_error_text("naive Bayes needs at least two classes")},
    });
}

// Every count is one counted comparison with 0, the query's only once the training counts
// passed: the steps until the answer or the refusal are those of the comparisons made.
TEST(MultinomialNaiveBayes, StepsAsCounted) {
    // Returns the steps a call took together with its outcome, so one string comparison covers
    // both. X and x are built by the caller before the counter is read, while y and alpha are
    // built inside the measured span. A solved call is reduced to the word "solved"; its
    // posteriors are not compared here.
    const auto steps_of = [](PyValue X, PyValue x) {
        const std::uint64_t before = qn::step_count();
        const qn::PyResult r = ml_multinomial_naive_bayes(X, Fl({0, 1, 1}), x, F(0.5));
        return std::to_string(qn::step_count() - before) + " " + (r ? "solved" : result_text(r));
    };
    // Training and query counts are refused with the same words, so the step number in front is
    // what tells the two refusals apart.
    const std::string negative = value_error_text("counts must be >= 0");
    const struct {
        const char* what;
        std::string got, want;
    } cases[] = {
        {"counts", steps_of(Fm({{1, 0}, {2, 3}, {0, 4}}), Fl({1, 2})), "69 solved"},
        {"a negative training count", steps_of(Fm({{1, 0}, {-2, 3}, {0, 4}}), Fl({1, 2})), "12 " + negative},
        {"a negative query count", steps_of(Fm({{1, 0}, {2, 3}, {0, 4}}), Fl({-1, 2})), "14 " + negative},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The smoothed probabilities are exact and the posteriors refined from them (mpmath at 400
// digits): a count of 10^6 times the log of a rounded probability moved the posterior's 11th
// digit, and an extreme alpha had been refused.
TEST(MultinomialNaiveBayes, ExactSmoothedProbabilities) {
    // Shared by the two extreme alphas, whose lambdas capture it by reference. The column sums are
    // 3, 2, 0, 1 for class 0 (total 6) and 0, 1, 5, 3 for class 1 (total 9).
    const PyValue X = Fm({{2, 1, 0, 0}, {1, 1, 0, 1}, {0, 0, 3, 1}, {0, 1, 2, 2}});
    const PyValue y = Fl({0, 0, 1, 1});
    // For the large counts the classes differ by the factor (2/100001)^10, about 1.0239e-47,
    // because the query counts differ by 10. With a vanishing alpha a, the query {1, 0, 1, 0}
    // scores 3a/36 against 5a/81; a cancels and leaves 81/141 = 0.574468, although a/6 in doubles
    // would already be zero. With alpha 1e308 the denominator of about 4e308 is itself past the
    // largest double.
    expect_cases({
        // floats showed 1.02389760509e-47
        {"large counts", [] { return ml_multinomial_naive_bayes(Fm({{100000, 1}, {1, 100000}}), Fl({0, 1}), Fl({1000000, 999990}), F(1)); },
         dict_of("'prediction': 0, 'classes': [0, 1], 'posteriors': [1.0, 1.02389760563e-47]")},
        {"alpha 5e-324", [&] { return ml_multinomial_naive_bayes(X, y, Fl({1, 0, 1, 0}), F(5e-324)); },
         dict_of("'prediction': 0, 'classes': [0, 1], 'posteriors': [0.574468085106, 0.425531914894]")},
        // every probability 1/4 to within 1e-307: the posteriors tie
        {"alpha 1e308", [&] { return ml_multinomial_naive_bayes(X, y, Fl({1, 0, 1, 0}), F(1e308)); },
         value_error_text("two classes are tied (equal posteriors to within one part in 10^9)")},
    });
}

}  // namespace
}  // namespace dsml
