/*
 * Checks ml_tweedie_deviance, where the power selects both the formula for each pair and the
 * values that are allowed. Direct calls compare displayed text for ordinary, refused and nearly
 * equal inputs, and a reference table is compared within a tolerance. Other groups send JSON
 * requests through the engine, since a result outside the double range has to reach the user as a
 * worded refusal, and an intermediate one must not spoil a result that fits.
 */
#include "procedures/regression.h"

#include <cmath>

#include "procedures/procedure_cases.h"
#include "procedures/reference_close.h"
#include "qn/engine/compute_json.h"

namespace dsml {
namespace {

using namespace test;

std::string deviance(const char* d) { return dict_of(std::string("'deviance': ") + d); }

TEST(TweedieDeviance, ChoosesTheUnitDevianceByThePower) {
    const PyValue y = Fl({2, 0, 1, 4});
    const PyValue mu = Fl({0.5, 0.5, 2, 2});
    // Replaces the 0 in y, which powers of 2 and above do not accept. The new value equals its
    // prediction, so that pair adds nothing to the mean.
    const PyValue y_positive = Fl({2, 0.5, 1, 4});
    // With these lists the inverse Gaussian terms (y - mu)^2 / (y mu^2) are 4.5, 0, 0.25 and 0.25,
    // whose mean is 1.25. At power 1.99 the true 0 dominates: its term is 2 mu^(2 - p) / (2 - p),
    // so the division by 0.01 makes it about 199. The normal midpoint mean is exactly
    // 1234567890145, and the tie goes to the even twelfth digit, giving 1234567890140.
    expect_cases({
        {"Poisson, the worked example", [&] { return ml_tweedie_deviance(y, mu, I(1)); }, deviance("1.42601513196")},
        {"normal: the mean squared error", [&] { return ml_tweedie_deviance(y, mu, F(0)); }, deviance("1.875")},
        {"compound Poisson-gamma", [&] { return ml_tweedie_deviance(y, mu, F(1.5)); }, deviance("1.77817459305")},
        {"just above 1 takes the general form, whose terms cancel strongly",
         [&] { return ml_tweedie_deviance(y, mu, F(1.0000001)); }, deviance("1.42601514244")},
        {"gamma", [&] { return ml_tweedie_deviance(y_positive, mu, F(2)); }, deviance("1.05685281944")},
        {"inverse Gaussian", [&] { return ml_tweedie_deviance(y_positive, mu, F(3)); }, deviance("1.25")},
        {"Poisson with a true 0 adds 2 mu", [] { return ml_tweedie_deviance(Fl({0}), Fl({0.5}), F(1)); },
         deviance("1.0")},
        // Rational means exactly on a 12-digit midpoint: no precision decides them, ties to even do.
        {"Poisson mean on a midpoint", [] { return ml_tweedie_deviance(Fl({0, 2}), Fl({617283945062.5, 2}), F(1)); },
         deviance("617283945062.0")},
        {"normal mean on a midpoint", [] { return ml_tweedie_deviance(Fl({0, 0}), Fl({901777, 1286831}), F(0)); },
         deviance("1234567890140.0")},
        {"power 1.5 with a true 0 adds 4 sqrt(mu)", [] { return ml_tweedie_deviance(Fl({0}), Fl({4}), F(1.5)); },
         deviance("8.0")},
        {"below 2 a true 0 is allowed", [&] { return ml_tweedie_deviance(y, mu, F(1.99)); },
         deviance("50.7109943838")},
        {"normal takes any signs", [] { return ml_tweedie_deviance(Fl({-1, 2}), Fl({0, -2}), F(0)); }, deviance("8.5")},
    });
}

TEST(TweedieDeviance, RefusesPowersAndValuesOutsideTheFamily) {
    const std::string power = value_error_text("power must be 0 (normal) or at least 1 (1 Poisson, 2 gamma, 3 inverse Gaussian)");
    // The accepted domain narrows as the power grows: any sign at 0, non-negative truths from 1 up
    // to but not including 2, and positive truths from 2 on, with positive predictions for every
    // power above 0. The last row is an answer and not a refusal: y / mu would be 1e-600, which a
    // double holds as 0, yet the deviance is simply 2 mu = 2e300.
    expect_cases({
        {"power 0.5, checked before the predictions",
         [] { return ml_tweedie_deviance(Fl({2, 1}), Fl({-0.5, 0.5}), F(0.5)); }, power},
        {"power -1", [] { return ml_tweedie_deviance(Fl({2}), Fl({1}), F(-1)); }, power},
        {"an infinite power", [] { return ml_tweedie_deviance(Fl({2}), Fl({1}), F(INFINITY)); },
         value_error_text("power must be a finite number")},
        {"Poisson with a zero prediction", [] { return ml_tweedie_deviance(Fl({2, 1}), Fl({0.5, 0}), F(1)); },
         value_error_text("predictions must be positive for power > 0")},
        {"a negative truth below 2", [] { return ml_tweedie_deviance(Fl({-2, 1}), Fl({0.5, 1}), F(1.5)); },
         value_error_text("true values must be non-negative for 1 <= power < 2")},
        {"gamma with a true 0", [] { return ml_tweedie_deviance(Fl({2, 0, 1, 4}), Fl({0.5, 0.5, 2, 2}), F(2)); },
         value_error_text("true values must be positive for power >= 2")},
        // the quotient underflows: its logarithm is taken as log y - log mu
        {"a quotient that underflows before its logarithm",
         [] { return ml_tweedie_deviance(Fl({1e-300}), Fl({1e300}), F(1)); }, dict_of("'deviance': 2e+300")},
    });
}

// Overflow on inputs the engine accepts reaches the user as a refusal, never as an internal
// error or an infinite deviance.
TEST(TweedieDeviance, OverflowIsRefusedThroughTheEngine) {
    // The engine's message starts with the procedure's title, so this text has to change together
    // with that title.
    const std::string name = "Mean Tweedie deviance (normal, Poisson, gamma, compound Poisson-gamma): ";
    // The list blamed must be the one whose size causes the trouble. With power 3 the term is 1 /
    // (1e-200)^2 = 1e400, so y_pred is named; with power 0 it is whichever list is far off scale.
    // Too small is refused as well: (1e-155)^2 = 1e-310 is positive but below the normal doubles.
    struct Case {
        const char* what;
        const char* inputs;
        std::string message;
    } cases[] = {
        // y_pred divides: its tiny values are the cause
        {"a deviance near 1e400", R"({"y_true":[1],"y_pred":[1e-200],"power":3})",
         name + "y_pred is outside the range this computation handles."},
        {"a term that overflows to infinity", R"({"y_true":[1e308],"y_pred":[1e-308],"power":1})",
         name + "y_pred is outside the range this computation handles."},
        {"a deviance near 1e-310", R"({"y_true":[1e-155],"y_pred":[2e-155],"power":0})",
         name + "y_true is outside the range this computation handles."},
        {"power 0, y_true times 1e160", R"({"y_true":[1e160, 2e160],"y_pred":[1, 2],"power":0})",
         name + "y_true is outside the range this computation handles."},
        {"power 0, y_pred alone near 1e200", R"({"y_true":[1, 2],"y_pred":[1e200, 2],"power":0})",
         name + "y_pred is outside the range this computation handles."},
    };
    for (const Case& c : cases) {
        // The inputs are pasted in as raw JSON, so each case must hold a complete object; the
        // final brace closes the request around it.
        const std::string reply = qn::compute_request_text(
            model_accessor(), std::string(R"({"key":"ml_tweedie_deviance","inputs":)") + c.inputs + "}");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: 0 on a match, npos otherwise. The quote added after the message makes the whole
        // message count, while whatever follows it in the reply is left open.
        EXPECT_EQ(reply.rfind(R"({"outcome":"INVALID_INPUT","message":")" + c.message + "\"", 0), 0u)
            << c.what << ": " << reply;
    }
}

// Values near each other, whose float terms cancel to the deviance: every digit kept
// (mpmath, reference_values.py).
TEST(TweedieDeviance, NearlyEqualValuesKeepEveryDigit) {
    // For close values each term is about (y - mu)^2 / mu^p, far smaller than the parts it is
    // computed from. In the first Poisson case, parts near 1e-4 cancel to about 5e-9 before
    // doubling, so plain double arithmetic would lose several digits. With two pairs the mean is
    // 1e-12 (1/2 + 1/3) / 2, about 4.1667e-13. Equal pairs must come out as exactly 0.0, with no
    // rounding residue.
    expect_cases({
        {"Poisson", [] { return ml_tweedie_deviance(Fl({1}), Fl({1.0001}), F(1)); }, deviance("9.99933338333e-09")},
        {"gamma", [] { return ml_tweedie_deviance(Fl({1}), Fl({1.0001}), F(2)); }, deviance("9.99866681665e-09")},
        {"power 1.5", [] { return ml_tweedie_deviance(Fl({1}), Fl({1.0001}), F(1.5)); }, deviance("9.99900009374e-09")},
        {"inverse Gaussian", [] { return ml_tweedie_deviance(Fl({1}), Fl({1.0001}), F(3)); }, deviance("9.99800029996e-09")},
        {"Poisson, two pairs", [] { return ml_tweedie_deviance(Fl({2, 3}), Fl({2.000001, 3.000001}), F(1)); },
         deviance("4.16666546413e-13")},
        {"just above 1, near each other", [] { return ml_tweedie_deviance(Fl({0.5}), Fl({0.5000001}), F(1.0000001)); },
         deviance("1.99999986986e-14")},
        {"equal pairs in the general form", [] { return ml_tweedie_deviance(Fl({3, 0.7}), Fl({3, 0.7}), F(1.5)); },
         deviance("0.0")},
    });
}

// Squares whose sum passes the floats while their mean does not.
TEST(TweedieDeviance, AMeanBelowAnOverflowingSum) {
    // Each square is 1.44e308 and their sum 2.88e308, beyond the largest double of about 1.8e308.
    // Adding first and dividing afterwards would give infinity, although the mean fits.
    expect_cases({{"two squares near 1.44e308",
                   [] { return ml_tweedie_deviance(Fl({1.2e154, -1.2e154}), Fl({0, 0}), F(0)); },
                   dict_of("'deviance': 1.44e+308")}});
}

// scikit-learn's mean_tweedie_deviance (reference_values.py), within 1e-10.
TEST(TweedieDeviance, MatchesReference) {
    struct Row {
        int n;
        PyValue y_true, y_pred;
        double power, deviance;
    };
    // The powers cover the special forms 0, 1, 2 and 3 as well as general ones on both sides of 2.
    // The first row is just (3.24 - 3.01)^2 = 0.0529.
    const Row rows[] = {
        {1, Fl({3.24}), Fl({3.01}), 0, 0.0529000000000002},
        {6, Fl({1.66, 4.15, 4.48, 7.75, 7.96, 5.22}), Fl({4.62, 7.79, 8.88, 6.76, 8.01, 9.4}), 1, 1.6004108931219436},
        {30, Fl({0.41, 8.76, 2.77, 4.76, 7.97, 7.17, 1.47, 6.59, 0.69, 3.57, 8.13, 4.28, 6.0, 7.28, 8.21, 7.61, 0.07, 4.2, 4.63, 0.55, 5.41, 6.08, 8.28, 9.42, 1.28, 2.3, 6.59, 1.32, 2.24, 5.75}), Fl({1.71, 7.83, 8.58, 0.35, 5.34, 7.98, 9.76, 2.75, 1.7, 8.78, 9.1, 1.99, 4.43, 7.2, 8.46, 1.69, 6.66, 8.09, 5.51, 1.66, 0.37, 2.83, 8.09, 0.46, 0.09, 3.63, 0.65, 1.5, 0.24, 5.26}), 1.5, 4.537467104901468},
        {1, Fl({3.25}), Fl({3.01}), 2, 0.006038603376482321},
        {6, Fl({1.67, 4.16, 4.49, 7.76, 7.97, 5.23}), Fl({4.62, 7.79, 8.88, 6.76, 8.01, 9.4}), 3, 0.06520388035323264},
        {30, Fl({0.41, 8.76, 2.77, 4.76, 7.97, 7.17, 1.47, 6.59, 0.69, 3.57, 8.13, 4.28, 6.0, 7.28, 8.21, 7.61, 0.07, 4.2, 4.63, 0.55, 5.41, 6.08, 8.28, 9.42, 1.28, 2.3, 6.59, 1.32, 2.24, 5.75}), Fl({1.71, 7.83, 8.58, 0.35, 5.34, 7.98, 9.76, 2.75, 1.7, 8.78, 9.1, 1.99, 4.43, 7.2, 8.46, 1.69, 6.66, 8.09, 5.51, 1.66, 0.37, 2.83, 8.09, 0.46, 0.09, 3.63, 0.65, 1.5, 0.24, 5.26}), 1.2, 4.932246071755363},
        {1, Fl({3.25}), Fl({3.01}), 2.5, 0.003436795989103736},
        {6, Fl({1.66, 4.15, 4.48, 7.75, 7.96, 5.22}), Fl({4.62, 7.79, 8.88, 6.76, 8.01, 9.4}), 1.7, 0.48217131673073005},
        {30, Fl({0.42, 8.77, 2.78, 4.77, 7.98, 7.18, 1.48, 6.6, 0.7, 3.58, 8.14, 4.29, 6.01, 7.29, 8.22, 7.62, 0.08, 4.21, 4.64, 0.56, 5.42, 6.09, 8.29, 9.43, 1.29, 2.31, 6.6, 1.33, 2.25, 5.76}), Fl({1.71, 7.83, 8.58, 0.35, 5.34, 7.98, 9.76, 2.75, 1.7, 8.78, 9.1, 1.99, 4.43, 7.2, 8.46, 1.69, 6.66, 8.09, 5.51, 1.66, 0.37, 2.83, 8.09, 0.46, 0.09, 3.63, 0.65, 1.5, 0.24, 5.26}), 4, 46.91144037787113},
    };
    // The power goes into the label because rows of the same length differ only by it; to_string
    // prints six decimals, so 1.5 appears as 1.500000.
    for (const Row& r : rows)
        expect_close(ml_tweedie_deviance(r.y_true, r.y_pred, F(r.power)), {{"deviance", r.deviance}},
                     std::to_string(r.n) + " pairs, power " + std::to_string(r.power));
}

// A quotient that leaves the float range takes its logarithm as a difference of logarithms: an answer, not
// "math domain error" (2 (y log(y / mu) - y + mu) = 4 to 12 digits).
TEST(TweedieDeviance, UnderflowingQuotientThroughTheEngine) {
    // These requests must be solved even though a step on the way leaves the double range. Half of
    // 5e-324 rounds to 0, whose logarithm does not exist. In the inverse Gaussian case the terms
    // are 4.5, 1, 0.25 and 0.25 times 1e290, with a mean of 1.5e290. For gamma, the logarithm of
    // 1e600 is about 1381.55, and 2 (1381.55 - 1) gives the 2761.1.
    expect_replies({
        {"y_true 5e-324", R"({"key":"ml_tweedie_deviance","inputs":{"y_true":[5e-324],"y_pred":[2],"power":1}})",
         R"(SOLVED [["deviance",4.0,""]])"},
        // mu^-2 near 1e580 overflows while the deviance, 1.5e290, does not.
        {"inverse Gaussian near 1e-290", R"({"key":"ml_tweedie_deviance","inputs":{"y_true":[2e-290, 1e-290, 1e-290, 4e-290],"y_pred":[0.5e-290, 0.5e-290, 2e-290, 2e-290],"power":3}})",
         R"(SOLVED [["deviance",1.5e+290,""]])"},
        {"power 1.5 near 1e300", R"({"key":"ml_tweedie_deviance","inputs":{"y_true":[2e300, 1e300],"y_pred":[0.5e300, 2e300],"power":1.5}})",
         R"(SOLVED [["deviance",1.65685424949e+150,""]])"},
        {"gamma with a quotient that overflows", R"({"key":"ml_tweedie_deviance","inputs":{"y_true":[1e-300],"y_pred":[1e300],"power":2}})",
         R"(SOLVED [["deviance",2761.10211159,""]])"},
    });
}

}  // namespace
}  // namespace dsml
