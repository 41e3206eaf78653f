/*
 * Checks the mean logistic loss with an L2 penalty and its gradient, mostly where a direct formula
 * would lose digits or overflow. Written cases fix the printed results and the error texts,
 * including which error wins when an input has two faults. A second test compares ordinary inputs
 * with a table of floating-point references under a tolerance. The converters float_rows and
 * float_list come from the linear model's header, whose own rows are not used here.
 */
#include "procedures/gradients.h"

#include <limits>

#include "procedures/gradients/linear_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/result_values.h"

namespace dsml {
namespace {

using namespace test;

// The penalty is lam / 2 times the squared weights and leaves the bias alone. In the lam case the
// mean log loss is 0.329584 and the penalty 0.1 / 2 * 1 adds 0.05, giving 0.379584; grad_w goes
// from -0.243783 to -0.143783 by adding lam * w = 0.1, while grad_b stays the mean residual,
// -0.097008.
TEST(LogisticLossGradient, OverflowFreeLossAndGradient) {
    // NaN fails every ordered comparison, so a test for lam < 0 would let it through; its case
    // expects the finiteness message.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Score 1000 with label 0 must give a loss of 1000 although e^1000 is no float, so the
    // exponential cannot be formed directly. With w = 1e-8 and labels 0 and 1 the residuals are
    // 0.5 + 2.5e-9 and -0.5 + 2.5e-9, whose mean 2.5e-9 loses most of its digits if each is
    // rounded to a float first. The cases with two faults fix the order of the checks: number of
    // weights, then labels, then the sign of lam.
    expect_cases({
        {"worked example", [] { return ml_logistic_loss_gradient(Fm({{1, 2}, {2, 1}, {3, 3}}), Fl({0, 1, 1}), Fl({0.5, -0.25}), F(0.1), F(0)); },
         "dict {'loss': 0.485375598986, 'grad_w': [-0.32406170005, -0.0492576850487], 'grad_b': -0.0246288425244}"},
        {"lam adds to the loss and grad_w only",
         [] { return ml_logistic_loss_gradient(Fm({{0.5}, {1.5}, {-1}}), Fl({1, 1, 0}), Fl({1}), F(0), F(0.1)); },
         "dict {'loss': 0.379583983227, 'grad_w': [-0.14378334716], 'grad_b': -0.0970082570782}"},
        {"a score of exactly 0", [] { return ml_logistic_loss_gradient(Fm({{0}}), Fl({0}), Fl({1}), F(0), F(0)); },
         "dict {'loss': 0.69314718056, 'grad_w': [0.0], 'grad_b': 0.5}"},
        // sigma(1000) - 1 = -e^-1000 is no float: every output is below the normal floats, and
        // the loss's size (5.1e-435) is named.
        {"a large score, right", [] { return ml_logistic_loss_gradient(Fm({{1}}), Fl({1}), Fl({1000}), F(0), F(0)); },
         value_error_text("with these inputs, loss comes out at about 1e-435, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        // Every score -800 with labels 0: the loss and gradients near 1e-348 (e^-800).
        {"every score -800, labels 0",
         [] { return ml_logistic_loss_gradient(Fm({{1, 2}, {2, 1}, {3, 3}}), Fl({0, 0, 0}), Fl({0, 0}), F(-800), F(0)); },
         value_error_text("with these inputs, loss comes out at about 1e-348, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"a large score, wrong", [] { return ml_logistic_loss_gradient(Fm({{1}}), Fl({0}), Fl({1000}), F(0), F(0)); },
         "dict {'loss': 1000.0, 'grad_w': [1.0], 'grad_b': 1.0}"},
        // A score of 2^-52 1e17 exactly, 16 from the float products (mpmath reference).
        {"products that nearly cancel",
         [] { return ml_logistic_loss_gradient(Fm({{1.0000000000000002, 1}}), Fl({1}), Fl({1e17, -1e17}), F(0), F(0)); },
         "dict {'loss': 2.27365902106e-10, 'grad_w': [-2.27365902081e-10, -2.27365902081e-10], 'grad_b': -2.27365902081e-10}"},
        // Residuals near +1/2 and -1/2 whose sums nearly cancel (mpmath, logistic_reference_values.py).
        {"residuals that nearly cancel", [] { return ml_logistic_loss_gradient(Fm({{1}, {1}}), Fl({0, 1}), Fl({1e-8}), F(0), F(0)); },
         "dict {'loss': 0.69314718056, 'grad_w': [2.5e-09], 'grad_b': 2.5e-09}"},
        {"residuals that nearly cancel, with lam",
         [] { return ml_logistic_loss_gradient(Fm({{1, 2}, {1, 2}}), Fl({0, 1}), Fl({1e-9, -3e-9}), F(2e-9), F(0.5)); },
         "dict {'loss': 0.69314718056, 'grad_w': [-2.5e-10, -3e-09], 'grad_b': -7.5e-10}"},
        {"all labels equal", [] { return ml_logistic_loss_gradient(Fm({{0}, {0}, {0}}), Fl({1, 1, 1}), Fl({1}), F(0), F(0)); },
         "dict {'loss': 0.69314718056, 'grad_w': [0.0], 'grad_b': -0.5}"},
        {"lam -0.0 acts as 0", [] { return ml_logistic_loss_gradient(Fm({{0}}), Fl({0}), Fl({1}), F(0), F(-0.0)); },
         "dict {'loss': 0.69314718056, 'grad_w': [0.0], 'grad_b': 0.5}"},
        {"a label 2", [] { return ml_logistic_loss_gradient(Fm({{1, 2}, {2, 1}}), Fl({0, 2}), Fl({0.5, -0.25}), F(0.1), F(0)); },
         value_error_text("labels y must be 0 or 1")},
        {"a label 1.0000001", [] { return ml_logistic_loss_gradient(Fm({{1}}), Fl({1.0000001}), Fl({1}), F(0), F(0)); },
         value_error_text("labels y must be 0 or 1")},
        {"a bad label before a negative lam", [] { return ml_logistic_loss_gradient(Fm({{1}}), Fl({0.5}), Fl({1}), F(0), F(-1)); },
         value_error_text("labels y must be 0 or 1")},
        {"a wrong number of weights before a bad label", [] { return ml_logistic_loss_gradient(Fm({{1}}), Fl({2}), Fl({1, 1}), F(0), F(0)); },
         value_error_text("w needs one weight per column of X")},
        {"negative lam", [] { return ml_logistic_loss_gradient(Fm({{1}}), Fl({1}), Fl({1}), F(0), F(-0.5)); },
         value_error_text("the L2 strength lam must be >= 0")},
        {"NaN lam", [nan] { return ml_logistic_loss_gradient(Fm({{1}}), Fl({1}), Fl({1}), F(0), F(nan)); },
         value_error_text("lam must be a finite number")},
    });
}

// One reference case, filled by position like the linear rows. Labels are stored as doubles
// because y is passed on as a list of floats, and their values must be exactly 0 or 1.
struct LogisticRow {
    std::vector<std::vector<double>> X;
    std::vector<double> y, w;
    // loss includes the penalty. In the fifth row the mean log loss is 0.952374 and lam / 2 times
    // the squared weights is 0.25 * 0.6057 = 0.151425, together 1.103799.
    double b, lam, loss;
    // Includes lam * w: the fifth row's first entry is 0.57799 from the data plus 0.5 * 0.36 =
    // 0.18.
    std::vector<double> grad_w;
    // The mean of sigma(score) - y, free of lam; the fifth row's scores 0.792 and 0.09 give
    // (0.68826 + 0.52249) / 2 = 0.60537.
    double grad_b;
};

// NumPy with scipy.special.expit (logistic_reference_values.py), within a relative 1e-10.
const LogisticRow kLogistic[] = {
    {{{2.8, -0.7}, {2.9, 1.3}, {2.5, 1.7}, {2.1, -2.7}, {1.9, 1.8}}, {0.0, 0.0, 1.0, 1.0, 1.0}, {1.85, 0.75}, -0.29, 0.5, 3.122830205204762, {1.978573660571646, 0.5842303109253687}, 0.3598054785077634},
    {{{2.7, 2.6, 1.3}, {-2.8, -2.8, -2.7}, {-1.9, 0.1, -1.8}, {2.1, 1.6, -1.3}}, {0.0, 0.0, 0.0, 0.0}, {0.27, 0.04, -1.4}, -0.56, 0.1, 1.6839788028901046, {-0.422355002622303, -0.1532755470781496, -1.34624494479545}, 0.6919087114757494},
    {{{0.6, -2.3, -0.4}, {-1.6, 2.2, -2.0}, {2.6, -0.3, 0.3}, {-1.3, -1.2, 2.9}}, {1.0, 1.0, 1.0, 0.0}, {-0.91, -1.97, 0.08}, 0.03, 0.1, 2.4335616785359235, {-0.581888007797585, -0.9404715206050029, 1.1319518227621888}, -0.2102925642011099},
    {{{0.9, -0.2, 0.9}, {2.9, 2.3, -1.4}, {-1.5, -1.0, 0.2}, {2.3, -0.6, -1.9}}, {1.0, 0.0, 1.0, 0.0}, {0.81, 0.07, -0.27}, 0.87, 0.0, 2.0529785133306593, {1.4451015576071733, 0.5818890355985109, -0.8758613462169811}, 0.27896441864509103},
    {{{1.3, 0.4}, {0.5, 1.0}}, {0.0, 0.0}, {0.36, -0.69}, 0.6, 0.5, 1.1037985305798597, {0.7579906013711502, 0.05389453398765398}, 0.6053727163752849},
    {{{-0.1, 1.7, 1.6}, {0.1, -1.0, -2.3}}, {1.0, 1.0}, {0.47, -1.5, -1.14}, 0.32, 0.1, 2.2528199068787385, {0.09563032066121502, -0.9806029419728273, -0.8881976398472684}, -0.4974103229897844},
};

// These references were themselves computed in floating point and written with up to 17 digits, so
// a tolerance replaces the exact comparison used for the linear model.
TEST(LogisticLossGradient, AgreesWithTheReference) {
    for (const LogisticRow& r : kLogistic) {
        const qn::PyResult got = ml_logistic_loss_gradient(float_rows(r.X), float_list(r.y), float_list(r.w), F(r.b), F(r.lam));
        // output_numbers gives a vector even for a scalar output, so the single reference is
        // wrapped in braces to match; the last argument labels the output being compared.
        expect_near_all(output_numbers(got, "loss"), {r.loss}, 1e-10, "loss");
        expect_near_all(output_numbers(got, "grad_w"), r.grad_w, 1e-10, "grad_w");
        expect_near_all(output_numbers(got, "grad_b"), {r.grad_b}, 1e-10, "grad_b");
    }
}

}  // namespace
}  // namespace dsml
