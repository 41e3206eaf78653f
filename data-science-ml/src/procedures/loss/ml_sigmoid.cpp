#include <mpfr.h>

#include <cmath>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/refine.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/math_module.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;

namespace {

enum class SigmoidOutput { Sigmoid, Derivative, LogSigmoid };

// One output from the exact z at rising precision, for a float whose bound holds a midpoint
// between two 12-digit decimals: the float cannot tell which side the value lies on.
Result<double> refined_output(double z, SigmoidOutput which) {
    const kernels::Refined r = kernels::refine([&](kernels::Working& w) {
        const mpfr_prec_t bits = w.precision();
        mpfr_t e, t;
        mpfr_inits2(bits, e, t, static_cast<mpfr_ptr>(nullptr));
        // e = exp(-|z|) for the symmetric forms, exp(-z) or exp(z) by the sign for the others.
        mpfr_set_d(t, -std::fabs(z), MPFR_RNDN);
        mpfr_exp(e, t, MPFR_RNDN);
        mpfr_add_ui(t, e, 1, MPFR_RNDN);
        switch (which) {
            case SigmoidOutput::Sigmoid:
                // 1 / (1 + e) for z >= 0, e / (1 + e) below.
                if (z >= 0) mpfr_ui_div(w.value(), 1, t, MPFR_RNDN);
                else mpfr_div(w.value(), e, t, MPFR_RNDN);
                w.add_size(w.value());
                break;
            case SigmoidOutput::Derivative:
                mpfr_sqr(t, t, MPFR_RNDN);
                mpfr_div(w.value(), e, t, MPFR_RNDN);
                w.add_size(w.value());
                break;
            case SigmoidOutput::LogSigmoid:
                // -log1p(e) for z >= 0, z - log1p(e) below: two terms of one sign.
                mpfr_log1p(t, e, MPFR_RNDN);
                mpfr_neg(t, t, MPFR_RNDN);
                w.add_size(t);
                if (z < 0) {
                    mpfr_set_d(e, z, MPFR_RNDN);
                    w.add_size(e);
                    mpfr_add(t, t, e, MPFR_RNDN);
                }
                mpfr_set(w.value(), t, MPFR_RNDN);
                break;
        }
        mpfr_clears(e, t, static_cast<mpfr_ptr>(nullptr));
    });
    if (r.proof != kernels::Proof::Digits) return outside_range("z");
    return r.value;
}

}  // namespace

PyResult ml_sigmoid(PyValue z) {
    TRY(check_finite("z", new_tuple({z})));
    // e^-|z| / (1 + e^-|z|)^2: the same for z and -z, and no 1 - sigma that rounds to 0.
    const PyValue e = TRY(math_function("exp", TRY(py_neg(TRY(py_abs(z))))));
    const PyValue sigmoid = TRY(stable_sigmoid(z));
    const PyValue derivative = TRY(py_truediv(e, TRY(py_pow(TRY(py_add(py_int(1), e)), py_int(2)))));
    const PyValue log_sigmoid = TRY(stable_log_sigmoid(z));
    // Each float form is a few roundings of terms of one sign, with exp, log1p and pow within an
    // ulp: 8 units of 2^-53 at most, taken as 2^-48.
    const double x = TRY(to_f64(z));
    const auto bound = [x](SigmoidOutput which) {
        return FloatBound{0x1p-48, 0.0, [x, which](std::size_t) { return refined_output(x, which); }};
    };
    return tidy_bounded(named_results({{"sigmoid", sigmoid}, {"derivative", derivative}, {"log_sigmoid", log_sigmoid}}),
                        {{"sigmoid", bound(SigmoidOutput::Sigmoid)},
                         {"derivative", bound(SigmoidOutput::Derivative)},
                         {"log_sigmoid", bound(SigmoidOutput::LogSigmoid)}});
}

}  // namespace dsml
