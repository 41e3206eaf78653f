#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/float_rows.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/scaled_rows.h"
#include "kernels/step_budget.h"
#include "procedures/linear.h"
#include "procedures/named_results.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_perceptron_epoch(PyValue X, PyValue y, PyValue w, PyValue b, PyValue lr) {
    // Samples, whole labels, one per row, all -1 or 1 with both present.
    const PyValue Xc = TRY(check_matrix("X", X, 1, 1));
    const PyValue labels = TRY(check_labels("y", y, 1));
    TRY(require(value_eq(TRY(py_len(labels)), TRY(py_len(Xc))), "y needs one label per row of X"));
    bool both = true, seen_plus = false, seen_minus = false;
    for (const PyValue& label : labels.list().items) {
        both = both && (value_eq(label, py_int(-1)) || value_eq(label, py_int(1)));
        (value_eq(label, py_int(1)) ? seen_plus : seen_minus) = true;
    }
    TRY(require(both && seen_plus && seen_minus, "labels must be -1 and +1, both present"));

    // Weights, one per column; finite b and lr; a positive learning rate.
    const PyValue wc = TRY(check_vector("w", w, 1));
    TRY(require(value_eq(TRY(py_len(wc)), TRY(py_len(TRY(kernels::item(Xc, 0))))), "w needs one weight per column of X"));
    TRY(check_finite("b", new_tuple({b})));
    TRY(check_finite("lr", new_tuple({lr})));
    TRY(require(TRY(py_lt(py_int(0), lr)), "the learning rate must be positive"));

    // One pass in exact rationals. Every value is a float's binary value, so with X =
    // M 2^sx every weight, the bias and every update lr y x is a whole multiple of one power of
    // two 2^e: the pass runs on those whole multiples, the same numbers without a gcd per term.
    const kernels::ScaledRows M = kernels::scaled_rows(Xc);
    const std::vector<double> weights = kernels::float_values(wc);
    const double bias = TRY(to_f64(b)), rate = TRY(to_f64(lr));
    const auto [rate_mantissa, rate_exponent] = kernels::binary_parts(rate);
    long e = std::min(rate_exponent, rate_exponent + M.shift);
    for (double v : weights)
        if (v != 0.0) e = std::min(e, kernels::binary_parts(v).second);
    if (bias != 0.0) e = std::min(e, kernels::binary_parts(bias).second);
    auto multiple = [e](double x) {  // x 2^-e, a whole number
        mpz_class m = 0;
        if (x != 0.0) {
            const auto [mantissa, exponent] = kernels::binary_parts(x);
            m = mantissa;
            mpz_mul_2exp(m.get_mpz_t(), m.get_mpz_t(), mp_bitcnt_t(exponent - e));
        }
        return m;
    };
    std::vector<mpz_class> W;
    for (double v : weights) W.push_back(multiple(v));
    mpz_class beta = multiple(bias);
    // lr y x_ij 2^-e = (lr 2^(sx-e)) y M_ij and lr y 2^-e, with lr 2^(sx-e) and lr 2^-e whole.
    mpz_class eta_w = rate_mantissa, eta_b = rate_mantissa;
    mpz_mul_2exp(eta_w.get_mpz_t(), eta_w.get_mpz_t(), mp_bitcnt_t(rate_exponent + M.shift - e));
    mpz_mul_2exp(eta_b.get_mpz_t(), eta_b.get_mpz_t(), mp_bitcnt_t(rate_exponent - e));
    std::int64_t updates = 0;
    mpz_class f, step;
    for (std::size_t i = 0; i < M.M.size(); ++i) {
        const std::int64_t label = labels.list().items[i].int_value();
        TRY(kernels::take_steps(2 * W.size() + 2));
        // f 2^-e = (sum_j W_j M_ij) 2^sx + beta; only its sign is needed.
        f = 0;
        for (std::size_t j = 0; j < W.size(); ++j) mpz_addmul(f.get_mpz_t(), W[j].get_mpz_t(), M.M[i][j].get_mpz_t());
        if (M.shift >= 0) {
            mpz_mul_2exp(f.get_mpz_t(), f.get_mpz_t(), mp_bitcnt_t(M.shift));
            f += beta;
        } else {
            mpz_class scaled_beta = beta;
            mpz_mul_2exp(scaled_beta.get_mpz_t(), scaled_beta.get_mpz_t(), mp_bitcnt_t(-M.shift));
            f += scaled_beta;
        }
        if (sgn(f) * label > 0) continue;
        TRY(kernels::take_steps(2 * W.size() + 3));
        step = label > 0 ? eta_w : mpz_class(-eta_w);
        for (std::size_t j = 0; j < W.size(); ++j) mpz_addmul(W[j].get_mpz_t(), step.get_mpz_t(), M.M[i][j].get_mpz_t());
        if (label > 0) beta += eta_b;
        else beta -= eta_b;
        ++updates;
    }

    // Weights past the floats are refused, naming the input off the others' scale; the outputs
    // are exact, so one below the normal floats beside a normal one is shown as 0.
    const PyValue bias_value = py_float(bias), rate_value = py_float(rate);
    const std::string_view blamed =
        kernels::blamed_input({{"X", Xc}, {"w", wc}, {"b", bias_value}, {"lr", rate_value}});
    ValueVec w_new;
    for (const mpz_class& v : W) w_new.push_back(kernels::scaled_value(v, e));
    return tidy_result(TRY(kernels::shown_or_refused({{"w_new", new_list(std::move(w_new)), blamed},
                                                      {"b_new", kernels::scaled_value(beta, e), blamed},
                                                      {"n_updates", py_int(updates), blamed}})));
}

}  // namespace dsml
