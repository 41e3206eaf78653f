#include <mpfr.h>

#include <cfloat>
#include <cmath>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/kernels/linear_model.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/float_rows.h"
#include "kernels/logistic_terms.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
#include "kernels/step_budget.h"
#include "procedures/gradients.h"
#include "procedures/named_results.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// The flagged gradients again from exact scores and residuals, refined until their digits are
// proved: residuals of both signs cancel in a sum, and float residuals keep few digits of a small
// gradient. flags holds one entry per weight and a last one for the bias. False when one is
// proved nothing by the cap: gradients scale with X.
bool refine_gradients(const kernels::FloatRows& rows, const std::vector<double>& weights, const std::vector<double>& labels,
                      double bias, double strength, const std::vector<bool>& flags, std::vector<double>& grad_w,
                      double& grad_b) {
    const std::size_t n = labels.size(), d = weights.size();
    std::vector<kernels::Dyadic> scores;
    for (std::size_t i = 0; i < n; ++i) scores.push_back(kernels::exact_dot(rows[i], weights, bias));
    // n times gradient j: sum x_ij (sigma(z_i) - y_i) + n lam w_j, its column 1 and no penalty for the bias.
    const auto column = [&](std::size_t j, std::size_t i) { return j < d ? rows[i][j] : 1.0; };
    std::vector<std::size_t> wanted;
    std::vector<double*> targets;
    for (std::size_t j = 0; j <= d; ++j) {
        if (!flags[j]) continue;
        std::vector<kernels::Weighted> terms;
        kernels::Dyadic constant, product;
        mpz_class scratch;
        for (std::size_t i = 0; i < n; ++i) {
            terms.push_back({scores[i], kernels::dyadic_of(column(j, i))});
            if (labels[i] == 1.0) kernels::add_to(constant, terms.back().weight, -1, scratch);
        }
        if (j < d) {
            kernels::product_of(product, kernels::dyadic_of(strength), kernels::dyadic_of(weights[j]));
            product.m *= static_cast<unsigned long>(n);
            kernels::add_to(constant, product, 1, scratch);
        }
        double& target = j < d ? grad_w[j] : grad_b;
        if (kernels::vanishes(std::move(terms), constant, kernels::Symmetry::Complement)) {
            target = 0.0;
            continue;
        }
        wanted.push_back(j);
        targets.push_back(&target);
    }
    const std::vector<kernels::Refined> refined = kernels::refine_each(
        wanted.size(), [&](const std::vector<std::size_t>& pending, std::vector<std::unique_ptr<kernels::Working>>& works) {
            const mpfr_prec_t bits = works[0]->precision();
            mpfr_t z, r, term;
            mpfr_init2(z, 64);
            mpfr_inits2(bits, r, term, static_cast<mpfr_ptr>(nullptr));
            for (std::size_t i = 0; i < n; ++i) {
                // sigma(z) - y: sigma(z) for y = 0, -sigma(-z) for y = 1
                kernels::set_exact(z, scores[i]);
                const bool one = labels[i] == 1.0;
                if (!one) mpfr_neg(z, z, MPFR_RNDN);
                mpfr_exp(r, z, MPFR_RNDN);
                mpfr_add_ui(r, r, 1, MPFR_RNDN);
                mpfr_ui_div(r, 1, r, MPFR_RNDN);
                if (one) mpfr_neg(r, r, MPFR_RNDN);
                for (std::size_t k = 0; k < pending.size(); ++k) {
                    mpfr_mul_d(term, r, column(wanted[pending[k]], i), MPFR_RNDN);
                    works[k]->add_size(term);
                    mpfr_add(works[k]->value(), works[k]->value(), term, MPFR_RNDN);
                }
            }
            for (std::size_t k = 0; k < pending.size(); ++k) {
                kernels::Working& w = *works[k];
                if (const std::size_t j = wanted[pending[k]]; j < d) {
                    mpfr_set_d(term, strength, MPFR_RNDN);
                    mpfr_mul_d(term, term, weights[j], MPFR_RNDN);
                    mpfr_mul_ui(term, term, static_cast<unsigned long>(n), MPFR_RNDN);
                    w.add_size(term);
                    mpfr_add(w.value(), w.value(), term, MPFR_RNDN);
                }
                mpfr_div_ui(w.value(), w.value(), static_cast<unsigned long>(n), MPFR_RNDN);
                mpfr_div_ui(term, w.size(), static_cast<unsigned long>(n), MPFR_RNDU);
                w.set_size(term);
                w.slack = double(n) + 8.0;
            }
            mpfr_clears(z, r, term, static_cast<mpfr_ptr>(nullptr));
        });
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        if (refined[k].proof == kernels::Proof::Nothing) return false;
        *targets[k] = kernels::marked_value(refined[k]);
    }
    return true;
}

// The loss from the exact scores at a working precision: the mean binary cross-entropy of the
// scores plus lam |w|^2 / 2.
void loss_at(kernels::Working& w, const kernels::FloatRows& rows, const std::vector<double>& weights,
             const std::vector<double>& labels, double bias, double strength) {
    std::vector<kernels::Dyadic> scores;
    for (std::size_t i = 0; i < labels.size(); ++i) scores.push_back(kernels::exact_dot(rows[i], weights, bias));
    kernels::add_logistic_terms(w, scores, labels);
    mpfr_t x, term;
    mpfr_init2(x, 64);
    mpfr_init2(term, w.precision());
    mpfr_set_ui(term, 0, MPFR_RNDN);
    for (double wj : weights) {
        mpfr_set_d(x, wj, MPFR_RNDN);
        mpfr_fma(term, x, x, term, MPFR_RNDN);
    }
    mpfr_mul_d(term, term, strength, MPFR_RNDN);
    mpfr_mul_d(term, term, 0.5 * double(labels.size()), MPFR_RNDN);
    w.add_size(term);
    mpfr_add(w.value(), w.value(), term, MPFR_RNDN);
    kernels::divide_by(w, static_cast<unsigned long>(labels.size()));
    w.slack = double(labels.size() + weights.size()) + 8.0;
    mpfr_clears(x, term, static_cast<mpfr_ptr>(nullptr));
}

// floor(log10) of the loss from the float scores, for the refusal of a reply below the floats:
// the mean of log1p(e^-+z) and the penalty, each term positive, in MPFR's exponent range.
std::optional<long> loss_magnitude(const std::vector<double>& scores, const std::vector<double>& labels, double penalty) {
    mpfr_t sum, t;
    mpfr_inits2(64, sum, t, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_zero(sum, 1);
    for (std::size_t i = 0; i < scores.size(); ++i) {
        mpfr_set_d(t, labels[i] == 1.0 ? -scores[i] : scores[i], MPFR_RNDN);
        mpfr_exp(t, t, MPFR_RNDN);
        mpfr_log1p(t, t, MPFR_RNDN);
        mpfr_add(sum, sum, t, MPFR_RNDN);
    }
    mpfr_div_ui(sum, sum, static_cast<unsigned long>(scores.size()), MPFR_RNDN);
    mpfr_add_d(sum, sum, penalty, MPFR_RNDN);
    const std::optional<long> out = decimal_magnitude(sum);
    mpfr_clears(sum, t, static_cast<mpfr_ptr>(nullptr));
    return out;
}

}  // namespace

PyResult ml_logistic_loss_gradient(PyValue X, PyValue y, PyValue w, PyValue b, PyValue lam) {
    // The model's inputs, labels 0 or 1 (all equal allowed), a finite lam >= 0.
    const LinearModelInputs in = TRY(check_linear_model(X, y, w, b));
    const std::vector<double> labels = kernels::float_values(in.y);
    for (double label : labels) TRY(require(label == 0.0 || label == 1.0, "labels y must be 0 or 1"));
    TRY(check_finite("lam", new_tuple({lam})));
    TRY(require(TRY(py_le(py_int(0), lam)), "the L2 strength lam must be >= 0"));

    const kernels::FloatRows rows = kernels::float_rows(in.X);
    const std::vector<double> weights = kernels::float_values(in.w);
    const double bias = TRY(to_f64(b)), strength = TRY(to_f64(lam));
    const std::size_t n = labels.size(), d = weights.size();
    TRY(kernels::take_steps(n * (d + 1) + 4 * n + 2 * d + 4 + n * (d + 1) + d * (n + 2) + 1));

    // Scores, the overflow-free loss terms, the mean and the penalty.
    std::vector<double> scores, lows, terms, residuals;
    for (std::size_t i = 0; i < n; ++i) {
        // Rounded once from the exact sum, so scores near cancellation keep their digits; lows
        // holds what the rounding left out.
        scores.push_back(kernels::rounded_dot(rows[i], weights, bias));
        const kernels::DotPair pair = kernels::dot_pair(rows[i], weights, bias);
        lows.push_back(std::isfinite(scores[i]) ? (pair.hi - scores[i]) + pair.lo : 0.0);
        terms.push_back(TRY(logistic_loss_term(py_float(scores[i]), py_float(labels[i]))).float_value());
    }
    // The penalty from the weights' squares scaled by 2^-2e and lam's own power of two, so that
    // huge weights under a small lam (or none) do not overflow on the way.
    const kernels::ScaledSquares q = kernels::scaled_sum_of_squares(weights);
    int strength_exponent = 0;
    const double strength_fraction = std::frexp(strength, &strength_exponent);
    const double penalty = std::ldexp(strength_fraction * q.s / 2.0, strength_exponent + 2 * q.e);

    // Residuals sigma(z) - y at the exact scores, then the gradients; the bias is not
    // penalised. A loss term and a residual move by about |z| units of their last place when z
    // moves by one: the first-order terms (sigma(z) - y) low and sigma'(z) low restore them.
    for (std::size_t i = 0; i < n; ++i) {
        const PyValue z = py_float(scores[i]);
        double r = TRY(sigmoid_residual(z, py_float(labels[i]))).float_value();
        if (lows[i] != 0.0) {
            terms[i] += r * lows[i];
            r += TRY(activation_derivative(new_str("sigmoid"), z, z)).float_value() * lows[i];
        }
        residuals.push_back(r);
    }
    const double loss = fsum_of(terms) / double(n) + penalty;
    // Each term within 2^-50 of itself and a second-order low^2 of the exact score, the mean and
    // the sum a rounding each; the penalty within 2^-50 of itself.
    double term_error = 0.0;
    for (std::size_t i = 0; i < n; ++i) term_error += std::fabs(terms[i]) * 0x1p-50 + lows[i] * lows[i];
    const double loss_error = term_error / double(n) + penalty * 0x1p-50 + std::fabs(loss) * 0x1p-51;
    // Each residual within 2^-49 of itself and low^2 (the sigmoid's second derivative is below 1).
    std::vector<double> residual_errors;
    for (std::size_t i = 0; i < n; ++i) residual_errors.push_back(std::fabs(residuals[i]) * 0x1p-49 + lows[i] * lows[i]);
    // A gradient below 2^-10 of its terms' sizes keeps too few digits, and so does one with a
    // product x_ij r_i or a residual r_i rounded below the normal floats: it is refined.
    std::vector<double> grad_w, column;
    std::vector<bool> flags(d + 1, false);
    bool cancels = false;
    for (std::size_t j = 0; j < d; ++j) {
        column.clear();
        double size = std::fabs(strength * weights[j]);
        bool underflow = false;
        for (std::size_t i = 0; i < n; ++i) {
            column.push_back(residuals[i] * rows[i][j]);
            size += std::fabs(column.back()) / double(n);
            // sigma(z) - y is never 0: one near or below the subnormals holds few digits.
            underflow = underflow || (rows[i][j] != 0.0 && (std::fabs(column.back()) < DBL_MIN ||
                                                            std::fabs(residuals[i]) < 0x1p-960));
        }
        grad_w.push_back(fsum_of(column) / double(n) + strength * weights[j]);
        // The residuals' errors carried by the column, the products, the mean and the penalty.
        double error = std::fabs(strength * weights[j]) * 0x1p-51 + std::fabs(grad_w.back()) * 0x1p-50;
        for (std::size_t i = 0; i < n; ++i)
            error += (std::fabs(rows[i][j]) * residual_errors[i] + std::fabs(column[i]) * 0x1p-52) / double(n);
        flags[j] = underflow || std::ldexp(std::fabs(grad_w.back()), 10) < size ||
                   (grad_w.back() != 0.0 && std::fabs(grad_w.back()) < DBL_MIN) ||
                   (std::isfinite(error) && near_twelve_digit_tie(grad_w.back(), error));
        cancels = cancels || flags[j];
    }
    double grad_b = fsum_of(residuals) / double(n), size_b = 0.0;
    for (double r : residuals) size_b += std::fabs(r) / double(n);
    bool coarse = false;
    for (double r : residuals) coarse = coarse || std::fabs(r) < 0x1p-960;
    double error_b = std::fabs(grad_b) * 0x1p-50;
    for (double e : residual_errors) error_b += e / double(n);
    flags[d] = std::ldexp(std::fabs(grad_b), 10) < size_b || (std::fabs(grad_b) < DBL_MIN && (grad_b != 0.0 || coarse)) ||
               (std::isfinite(error_b) && near_twelve_digit_tie(grad_b, error_b));
    // A loss or weight gradient past the floats, or one no precision proves, is refused, naming
    // the input off the others' scale.
    const PyValue bias_value = py_float(bias), strength_value = py_float(strength);
    const std::string_view blamed = kernels::blamed_input(
        {{"X", in.X}, {"w", in.w}, {"b", bias_value}, {"lam", strength_value}});
    if ((cancels || flags[d]) && !refine_gradients(rows, weights, labels, bias, strength, flags, grad_w, grad_b))
        return outside_range(blamed);
    if (!std::isfinite(loss)) return outside_range(blamed);
    for (double g : grad_w)
        if (!std::isfinite(g)) return outside_range(blamed);
    // The loss refined from the exact scores where its bound holds a midpoint, or where its float
    // fell below the normal floats (the loss is never 0); every gradient entry is proved or was
    // refined above. One proved below them is marked for the reply's note beside the others.
    const auto refined_loss = [&]() -> Result<double> {
        const kernels::Refined r =
            kernels::refine([&](kernels::Working& w) { loss_at(w, rows, weights, labels, bias, strength); });
        if (r.proof == kernels::Proof::Nothing) return outside_range(blamed);
        return kernels::marked_value(r);
    };
    const double shown_loss = std::fabs(loss) < DBL_MIN ? TRY(refined_loss()) : loss;
    // Every output below the normal floats: the loss's size says so.
    if (std::optional<PyError> e = kernels::none_normal({std::span<const double>(&shown_loss, 1), grad_w, std::span<const double>(&grad_b, 1)},
                                                        "loss", [&] { return loss_magnitude(scores, labels, penalty); }))
        return *std::move(e);
    const FloatBound loss_bound{0.0, loss_error, [&](std::size_t) -> Result<double> { return refined_loss(); }};
    return tidy_result(named_results({{"loss", py_float(shown_loss)},
                                      {"grad_w", kernels::float_list(grad_w)},
                                      {"grad_b", py_float(grad_b)}}),
                       {{"loss", loss_bound}, {"grad_w", proved_floats()}, {"grad_b", proved_floats()}});
}

}  // namespace dsml
