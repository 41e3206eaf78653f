#include "dsml/kernels/dense_network.h"

#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dyadic.h"
#include "list_ops.h"
#include "range_scaling.h"
#include "refine.h"
#include "step_budget.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;
using kernels::length;

Result<DenseNetwork> check_dense_shapes(const PyValue& x, const PyValue& W1, const PyValue& b1, const PyValue& W2,
                                        const PyValue& b2) {
    DenseNetwork net;
    net.x = TRY(check_vector("x", x, 1));
    // Both matrices before either bias.
    net.W1 = TRY(check_matrix("W1", W1, 1, 1));
    net.W2 = TRY(check_matrix("W2", W2, 1, 1));
    net.b1 = TRY(check_vector("b1", b1, 1));
    net.b2 = TRY(check_vector("b2", b2, 1));
    // The first rows stand for all: check_matrix has made every row as long.
    const std::int64_t n = TRY(length(net.x));
    const std::int64_t H = TRY(length(net.W1));
    const std::int64_t K = TRY(length(net.W2));
    TRY(require(TRY(length(TRY(kernels::item(net.W1, 0)))) == n,
                "W1 needs one column per input (shape hidden x inputs)"));
    TRY(require(TRY(length(net.b1)) == H, "b1 needs one entry per row of W1"));
    TRY(require(TRY(length(TRY(kernels::item(net.W2, 0)))) == H,
                "W2 needs one column per hidden unit (shape outputs x hidden)"));
    TRY(require(TRY(length(net.b2)) == K, "b2 needs one entry per row of W2"));
    return net;
}

namespace {

// W_r . v + b_r exactly, over the pairs zip makes.
Result<kernels::Dyadic> exact_row(const PyValue& row, const PyValue& v, const PyValue& bias) {
    std::vector<double> weights, inputs;
    for (const PyValue& w : row.list().items) weights.push_back(TRY(to_f64(w)));
    for (const PyValue& x : v.list().items) inputs.push_back(TRY(to_f64(x)));
    return kernels::exact_dot(weights, inputs, TRY(to_f64(bias)));
}

// W v + b, row by row: the exact sum of w * v_i and the row's bias, rounded once, so products
// past the floats that cancel leave their true sum, and only a sum past them is an infinity. The
// lists are paired as zip pairs them (as far as the shorter goes), read in place. lows, when
// given, takes each row's exact value minus its float (0.0 where no exact value is formed).
PyResult affine(const PyValue& W, const PyValue& b, const PyValue& v, std::vector<double>* lows = nullptr) {
    const ValueVec& rows = W.list().items;
    const ValueVec& bias = b.list().items;
    const ValueVec& inputs = v.list().items;
    ValueVec out;
    out.reserve(std::min(rows.size(), bias.size()));
    // An input already past the floats (an earlier layer's infinity) has no exact value: the rows
    // are then formed in floats, and their infinity or NaN is refused by the caller.
    bool finite = true;
    for (const PyValue& x : inputs) finite = finite && std::isfinite(TRY(to_f64(x)));
    kernels::Dyadic rest, rounded;
    mpz_class scratch;
    for (std::size_t r = 0; r < rows.size() && r < bias.size(); ++r) {
        // A product per pair and the bias's addition, as the runtime would count them.
        TRY(kernels::take_steps(std::min(rows[r].list().items.size(), inputs.size()) + 1));
        if (finite) {
            const kernels::Dyadic exact = TRY(exact_row(rows[r], v, bias[r]));
            const double z = kernels::to_double(exact);
            out.push_back(py_float(z));
            if (lows) {
                double low = 0.0;
                if (std::isfinite(z)) {
                    kernels::set_dyadic(rounded, z);
                    kernels::sum_of(rest, exact, rounded, -1, scratch);
                    low = kernels::to_double(rest);
                }
                lows->push_back(low);
            }
            continue;
        }
        double z = TRY(to_f64(bias[r]));
        const ValueVec& weights = rows[r].list().items;
        for (std::size_t i = 0; i < weights.size() && i < inputs.size(); ++i)
            z += TRY(to_f64(weights[i])) * TRY(to_f64(inputs[i]));
        out.push_back(py_float(z));
        if (lows) lows->push_back(0.0);
    }
    return new_list(std::move(out));
}

// A hidden unit's activation of the exact pre-activation a, at h's precision: a ReLU exactly,
// tanh and the sigmoid rounded once or a few times.
void hidden_unit(mpfr_ptr h, mpfr_srcptr a, bool relu, bool tanh) {
    if (relu) {
        if (mpfr_sgn(a) > 0) mpfr_set(h, a, MPFR_RNDN);
        else mpfr_set_zero(h, 1);
    } else if (tanh) {
        mpfr_tanh(h, a, MPFR_RNDN);
    } else {
        mpfr_neg(h, a, MPFR_RNDN);
        mpfr_exp(h, h, MPFR_RNDN);
        mpfr_add_ui(h, h, 1, MPFR_RNDN);
        mpfr_ui_div(h, 1, h, MPFR_RNDN);
    }
}

// z2_k - offsets_k again from the hidden units' exact pre-activations where values[k], its float
// form, lies below 2^-10 of its terms' sizes: W2 h + b2 - t from rounded h keeps few digits where
// its terms nearly cancel. ReLU units and their sums are exact; tanh and sigmoid sums are
// refined until their digits are proved. Each such value is rounded once and its sign set in
// signs (2 where the float form is kept); one whose float form is not finite keeps it, for the
// range checks, and one no precision up to the cap proves is refused.
Status refine_minus(const DenseNetwork& net, const PyValue& activation, const DenseForward& pass,
                    const std::vector<double>& offsets, std::vector<double>& values, std::vector<int>& signs) {
    const ValueVec& hidden = pass.h.list().items;
    signs.assign(values.size(), 2);
    for (const PyValue& h : hidden)
        if (!std::isfinite(TRY(to_f64(h)))) return {};
    std::vector<kernels::Dyadic> z1;  // formed for the first output that needs it
    const bool relu = value_eq(activation, new_str("relu")), tanh = value_eq(activation, new_str("tanh"));
    std::vector<double> weights;
    mpz_class scratch;
    for (std::size_t k = 0; k < values.size() && k < net.W2.list().items.size(); ++k) {
        if (!std::isfinite(values[k])) continue;
        weights.clear();
        for (const PyValue& w : net.W2.list().items[k].list().items) weights.push_back(TRY(to_f64(w)));
        const double bias = TRY(to_f64(net.b2.list().items[k])), offset = k < offsets.size() ? offsets[k] : 0.0;
        // Only a value below 2^-10 of its terms' sizes has lost digits past the twelfth, or one
        // with a unit below the normal floats, which holds few digits.
        double size = std::fabs(bias) + std::fabs(offset);
        bool coarse = false;
        for (std::size_t j = 0; j < hidden.size() && j < weights.size(); ++j) {
            size += std::fabs(weights[j] * hidden[j].float_value());
            coarse = coarse || (weights[j] != 0.0 && std::fabs(hidden[j].float_value()) < 0x1p-960 && !relu);
        }
        if (!coarse && std::ldexp(std::fabs(values[k]), 10) >= size) continue;
        if (z1.empty())
            for (std::size_t r = 0; r < hidden.size(); ++r)
                z1.push_back(TRY(exact_row(net.W1.list().items[r], net.x, net.b1.list().items[r])));
        const std::size_t units = std::min(z1.size(), weights.size());
        kernels::Dyadic constant;
        kernels::sum_of(constant, kernels::dyadic_of(bias), kernels::dyadic_of(offset), -1, scratch);
        double out = 0.0;
        int sign = 2;
        if (relu) {
            kernels::Dyadic sum = constant, w, product;
            for (std::size_t j = 0; j < units; ++j) {
                if (sgn(z1[j].m) <= 0) continue;
                kernels::set_dyadic(w, weights[j]);
                kernels::product_of(product, w, z1[j]);
                kernels::add_to(sum, product, 1, scratch);
            }
            out = kernels::to_double(sum);
            sign = sgn(sum.m);
        } else {
            std::vector<kernels::Weighted> terms;
            for (std::size_t j = 0; j < units; ++j) terms.push_back({z1[j], kernels::dyadic_of(weights[j])});
            const kernels::Symmetry symmetry = tanh ? kernels::Symmetry::Odd : kernels::Symmetry::Complement;
            if (kernels::vanishes(std::move(terms), constant, symmetry)) {
                sign = 0;
            } else {
                const kernels::Refined r = kernels::refine([&](kernels::Working& w) {
                    mpfr_t a, h;
                    mpfr_init2(a, 64);
                    mpfr_init2(h, w.precision());
                    kernels::set_exact(a, constant);
                    w.add_size(a);
                    mpfr_set(w.value(), a, MPFR_RNDN);
                    for (std::size_t j = 0; j < units; ++j) {
                        kernels::set_exact(a, z1[j]);
                        hidden_unit(h, a, false, tanh);
                        mpfr_mul_d(h, h, weights[j], MPFR_RNDN);
                        w.add_size(h);
                        mpfr_add(w.value(), w.value(), h, MPFR_RNDN);
                    }
                    w.slack = double(units) + 8.0;
                    mpfr_clears(a, h, static_cast<mpfr_ptr>(nullptr));
                });
                if (r.proof == kernels::Proof::Nothing) return dense_outside_range(net);
                out = r.value;
                sign = r.sign;
            }
        }
        if (!std::isfinite(out)) continue;
        values[k] = out;
        signs[k] = sign;
    }
    return {};
}

}  // namespace


Result<DenseForward> dense_forward(const DenseNetwork& net, const PyValue& activation) {
    DenseForward pass;
    pass.z1 = TRY(affine(net.W1, net.b1, net.x, &pass.z1_low));
    ValueVec h;
    const ValueVec& z1 = pass.z1.list().items;
    for (std::size_t j = 0; j < z1.size(); ++j)
        h.push_back(TRY(activation_at(activation, z1[j], j < pass.z1_low.size() ? pass.z1_low[j] : 0.0)));
    pass.h = new_list(std::move(h));
    pass.z2 = TRY(affine(net.W2, net.b2, pass.h));
    std::vector<double> z2;
    for (const PyValue& z : pass.z2.list().items) z2.push_back(z.float_value());
    TRY(refine_minus(net, activation, pass, {}, z2, pass.z2_signs));
    for (std::size_t k = 0; k < z2.size(); ++k) pass.z2.list().items[k] = py_float(z2[k]);
    return pass;
}

namespace {

// Values z = W v + b in floats, judged: past the floats (or NaN) is too large, and 0.0 or a
// subnormal whose exact value is nonzero too small; under a ReLU (positive_only) only values
// above 0 count, as the others become an exact 0.0.
Result<std::optional<bool>> affine_leaves_floats(const PyValue& W, const PyValue& b, const PyValue& v, const PyValue& z,
                                                 bool positive_only, const std::vector<int>& known_signs = {}) {
    const ValueVec& zs = z.list().items;
    for (std::size_t r = 0; r < zs.size(); ++r) {
        const double x = zs[r].float_value();
        if (!((positive_only ? x : std::fabs(x)) <= DBL_MAX)) return std::optional<bool>(true);
        if (std::fabs(x) >= DBL_MIN) continue;
        const int sign = r < known_signs.size() && known_signs[r] != 2
                             ? known_signs[r]
                             : sgn(TRY(exact_row(W.list().items[r], v, b.list().items[r])).m);
        if (positive_only ? sign > 0 : sign != 0) return std::optional<bool>(false);
    }
    return std::optional<bool>();
}

}  // namespace

PyError dense_outside_range(const DenseNetwork& net) {
    return outside_range(
        kernels::blamed_input({{"x", net.x}, {"W1", net.W1}, {"b1", net.b1}, {"W2", net.W2}, {"b2", net.b2}}));
}

Status dense_in_range(const DenseNetwork& net, const DenseForward& pass, const PyValue& activation, bool scaled_outputs) {
    // tanh and the sigmoid bound any pre-activation; a NaN among them shows in h.
    std::optional<bool> out;
    if (value_eq(activation, new_str("relu"))) out = TRY(affine_leaves_floats(net.W1, net.b1, net.x, pass.z1, true));
    if (const std::optional<bool> h = kernels::leaves_floats(pass.h); !out && h && *h) out = h;
    if (!out && scaled_outputs) out = TRY(affine_leaves_floats(net.W2, net.b2, pass.h, pass.z2, false, pass.z2_signs));
    if (out) return dense_outside_range(net);
    return {};
}

namespace {

// The logits' float errors and the softmax of their floats, as the cross-entropy's bounds read them.
struct SoftScale {
    double z_error = 0.0;  // the largest error of a z2 entry
    double z_size = 0.0;   // the largest of its terms' sizes
    std::vector<double> p;
};

Result<SoftScale> soft_scale(const DenseNetwork& net, const DenseForward& pass) {
    SoftScale s;
    const ValueVec& rows2 = net.W2.list().items;
    const ValueVec& hidden = pass.h.list().items;
    const ValueVec& z2 = pass.z2.list().items;
    double z_max = -HUGE_VAL;
    for (std::size_t k = 0; k < rows2.size(); ++k) {
        const ValueVec& w = rows2[k].list().items;
        double size = std::fabs(TRY(to_f64(net.b2.list().items[k])));
        for (std::size_t j = 0; j < w.size() && j < hidden.size(); ++j)
            size += std::fabs(TRY(to_f64(w[j])) * TRY(to_f64(hidden[j])));
        s.z_size = std::max(s.z_size, size);
        z_max = std::max(z_max, TRY(to_f64(z2[k])));
    }
    // Each hidden unit and the sum rounded a few times.
    s.z_error = std::ldexp(s.z_size, -50);
    double total = 0.0;
    for (const PyValue& z : z2) total += s.p.emplace_back(qn::libm::exp(TRY(to_f64(z)) - z_max));
    for (double& p : s.p) p /= total;
    return s;
}

}  // namespace

Result<bool> refine_soft_deltas(const DenseNetwork& net, const PyValue& activation, const DenseForward& pass,
                                const std::vector<mpq_class>& targets, std::vector<double>& diffs, std::vector<int>& signs) {
    const ValueVec& rows1 = net.W1.list().items;
    const ValueVec& rows2 = net.W2.list().items;
    std::vector<std::vector<double>> w2;
    std::vector<double> b2;
    for (std::size_t k = 0; k < rows2.size(); ++k) {
        w2.emplace_back();
        for (const PyValue& v : rows2[k].list().items) w2.back().push_back(TRY(to_f64(v)));
        b2.push_back(TRY(to_f64(net.b2.list().items[k])));
    }
    const SoftScale scale = TRY(soft_scale(net, pass));
    const double z_error = scale.z_error;
    signs.assign(diffs.size(), 2);
    if (!std::isfinite(z_error) || scale.p.empty() || !std::isfinite(scale.p.front())) return true;
    // p_k's error is at most 2 z_error p_k: a difference within 2^42 of that may lose digits.
    const std::vector<double>& p = scale.p;
    std::vector<std::size_t> doubtful;
    for (std::size_t k = 0; k < diffs.size() && k < p.size(); ++k)
        if (std::fabs(diffs[k]) < std::ldexp(4.0 * z_error * p[k], 42)) doubtful.push_back(k);
    if (doubtful.empty()) return true;
    const bool relu = value_eq(activation, new_str("relu")), tanh = value_eq(activation, new_str("tanh"));
    std::vector<kernels::Dyadic> z1;
    for (std::size_t r = 0; r < rows1.size(); ++r) z1.push_back(TRY(exact_row(rows1[r], net.x, net.b1.list().items[r])));
    TRY(kernels::take_steps(std::uint64_t(doubtful.size()) * (z1.size() + 1) * (w2.size() + 1)));
    const double slack = 4.0 * double(z1.size() + w2.size() + 8);
    const std::vector<kernels::Refined> refined = kernels::refine_each(
        doubtful.size(), [&](const std::vector<std::size_t>& pending, std::vector<std::unique_ptr<kernels::Working>>& works) {
            const mpfr_prec_t bits = works.front()->precision();
            mpfr_t a, h, t, e, sum, top;
            mpfr_init2(a, 64);
            mpfr_inits2(bits, h, t, e, sum, top, static_cast<mpfr_ptr>(nullptr));
            const std::unique_ptr<mpfr_t[]> z(new mpfr_t[w2.size()]);
            for (std::size_t k = 0; k < w2.size(); ++k) {
                mpfr_init2(z[k], bits);
                mpfr_set_d(z[k], b2[k], MPFR_RNDN);
            }
            // z2 from the exact hidden pre-activations, each unit and product rounded at this precision.
            for (std::size_t j = 0; j < z1.size(); ++j) {
                kernels::set_exact(a, z1[j]);
                hidden_unit(h, a, relu, tanh);
                for (std::size_t k = 0; k < w2.size(); ++k)
                    if (j < w2[k].size()) {
                        mpfr_mul_d(t, h, w2[k][j], MPFR_RNDN);
                        mpfr_add(z[k], z[k], t, MPFR_RNDN);
                    }
            }
            // The softmax from the largest entry: each exponential at most 1.
            mpfr_set(top, z[0], MPFR_RNDN);
            for (std::size_t k = 1; k < w2.size(); ++k) mpfr_max(top, top, z[k], MPFR_RNDN);
            mpfr_set_zero(sum, 1);
            for (std::size_t k = 0; k < w2.size(); ++k) {
                mpfr_sub(e, z[k], top, MPFR_RNDN);
                mpfr_exp(e, e, MPFR_RNDN);
                mpfr_add(sum, sum, e, MPFR_RNDN);
            }
            for (std::size_t n = 0; n < pending.size(); ++n) {
                const std::size_t k = doubtful[pending[n]];
                kernels::Working& w = *works[n];
                mpfr_sub(e, z[k], top, MPFR_RNDN);
                mpfr_exp(e, e, MPFR_RNDN);
                mpfr_div(w.value(), e, sum, MPFR_RNDN);
                // Its error: the probability times its z entries' errors (the float bound's sizes,
                // 2^50 z_error at most, in units of this precision) and its own roundings.
                mpfr_mul_d(t, w.value(), 2.0 + std::ldexp(4.0 * z_error, 50), MPFR_RNDU);
                mpfr_abs(t, t, MPFR_RNDU);
                w.set_size(t);
                mpfr_set_q(t, targets[k].get_mpq_t(), MPFR_RNDN);
                mpfr_sub(w.value(), w.value(), t, MPFR_RNDN);
                w.slack = slack;
            }
            for (std::size_t k = 0; k < w2.size(); ++k) mpfr_clear(z[k]);
            mpfr_clear(a);
            mpfr_clears(h, t, e, sum, top, static_cast<mpfr_ptr>(nullptr));
        });
    for (std::size_t n = 0; n < doubtful.size(); ++n) {
        if (refined[n].proof == kernels::Proof::Nothing) return false;
        diffs[doubtful[n]] = refined[n].value;
        signs[doubtful[n]] = refined[n].sign;
    }
    return true;
}

WideFloat wide_of(double x) {
    WideFloat w;
    if (x == 0.0) return w;
    int e = 0;
    w.m = std::frexp(x, &e);
    w.e = e;
    return w;
}

WideFloat wide_product(const WideFloat& a, const WideFloat& b) {
    WideFloat w;
    if (a.m == 0.0 || b.m == 0.0) return w;
    if (a.below_only || b.below_only) {
        // Known only below DBL_MIN: times a factor of at most 1 it stays there; times a larger
        // one its value is not known.
        const WideFloat& other = a.below_only ? b : a;
        const bool at_most_one = other.below_only || other.e <= 0 || (other.e == 1 && std::fabs(other.m) == 0.5);
        w.m = at_most_one ? std::copysign(0.5, a.m * b.m) : std::nan("");
        w.e = -1100;
        w.below_only = true;
        return w;
    }
    int e = 0;
    w.m = std::frexp(a.m * b.m, &e);
    w.e = a.e + b.e + e;
    return w;
}

FittedFloat fitted(const WideFloat& w) {
    if (std::isnan(w.m)) return {0.0, FloatFit::Unknown};
    if (w.m == 0.0) return {0.0, FloatFit::Exact};
    if (w.below_only) return {std::copysign(DBL_TRUE_MIN, w.m), FloatFit::BelowNormal};
    if (w.e > 1024) return {0.0, FloatFit::Beyond};
    // |m| >= 1/2: from 2^-1021 up the value is at least 2^-1022.
    if (w.e >= -1020) return {std::ldexp(w.m, int(w.e)), FloatFit::Exact};
    const double v = w.e < -1100 ? 0.0 : std::ldexp(w.m, int(w.e));
    if (std::fabs(v) >= DBL_MIN) return {v, FloatFit::Exact};
    return {v != 0.0 ? v : std::copysign(DBL_TRUE_MIN, w.m), FloatFit::BelowNormal};
}

namespace {

// An MPFR value as a wide float; 0 from an exponential past MPFR's own range is below_only.
WideFloat wide_of_mpfr(mpfr_srcptr v, int sign_if_zero) {
    WideFloat w;
    if (mpfr_zero_p(v)) {
        if (sign_if_zero == 0) return w;
        w.m = sign_if_zero > 0 ? 0.5 : -0.5;
        w.e = -1100;
        w.below_only = true;
        return w;
    }
    long e = 0;
    w.m = mpfr_get_d_2exp(&e, v, MPFR_RNDN);
    w.e = e;
    // Rounding to 53 bits may carry the mantissa to 1.
    if (std::fabs(w.m) >= 1.0) {
        w.m /= 2.0;
        ++w.e;
    }
    return w;
}

// phi'(a) at a's exact value, at 128 bits, without cancellation: tanh' = 4 e / (1 + e)^2 with
// e = exp(-2|a|), sigma' = e / (1 + e)^2 with e = exp(-|a|).
WideFloat derivative_at(const kernels::Dyadic& z, bool tanh) {
    mpfr_t a, e, d;
    mpfr_init2(a, 64);
    mpfr_inits2(128, e, d, static_cast<mpfr_ptr>(nullptr));
    kernels::set_exact(a, z);
    mpfr_abs(e, a, MPFR_RNDN);
    mpfr_neg(e, e, MPFR_RNDN);
    if (tanh) mpfr_mul_2ui(e, e, 1, MPFR_RNDN);
    mpfr_exp(e, e, MPFR_RNDN);
    mpfr_add_ui(d, e, 1, MPFR_RNDN);
    mpfr_sqr(d, d, MPFR_RNDN);
    mpfr_div(d, e, d, MPFR_RNDN);
    if (tanh) mpfr_mul_2ui(d, d, 2, MPFR_RNDN);
    const WideFloat w = wide_of_mpfr(d, 1);
    mpfr_clears(a, e, d, static_cast<mpfr_ptr>(nullptr));
    return w;
}

// Whether a float activation value or derivative lies far enough above the subnormals that its
// first-order correction keeps every digit.
bool well_inside(double x) { return std::fabs(x) >= 0x1p-960; }

}  // namespace

Result<std::vector<WideFloat>> hidden_derivatives(const DenseNetwork& net, const PyValue& activation,
                                                  const DenseForward& pass) {
    const ValueVec& z1 = pass.z1.list().items;
    const ValueVec& h = pass.h.list().items;
    const bool relu = value_eq(activation, new_str("relu")), tanh = value_eq(activation, new_str("tanh"));
    std::vector<WideFloat> out;
    for (std::size_t j = 0; j < z1.size(); ++j) {
        if (relu) {
            out.push_back(wide_of(TRY(py_lt(py_int(0), z1[j])) ? 1.0 : 0.0));
            continue;
        }
        const double d = TRY(activation_derivative(activation, z1[j], h[j])).float_value();
        if (well_inside(d) || !std::isfinite(z1[j].float_value())) {
            // phi'' / phi' is -2 tanh(z) for tanh and 1 - 2 sigma(z) for the sigmoid.
            const double low = j < pass.z1_low.size() ? pass.z1_low[j] : 0.0;
            const double hz = h[j].float_value();
            const double ratio = tanh ? -2.0 * hz : 1.0 - 2.0 * hz;
            out.push_back(wide_of(low == 0.0 ? d : d + d * ratio * low));
            continue;
        }
        out.push_back(derivative_at(TRY(exact_row(net.W1.list().items[j], net.x, net.b1.list().items[j])), tanh));
    }
    return out;
}

Result<std::vector<WideFloat>> wide_hidden(const DenseNetwork& net, const PyValue& activation, const DenseForward& pass) {
    const ValueVec& h = pass.h.list().items;
    const bool relu = value_eq(activation, new_str("relu")), tanh = value_eq(activation, new_str("tanh"));
    std::vector<WideFloat> out;
    for (std::size_t j = 0; j < h.size(); ++j) {
        const double v = TRY(to_f64(h[j]));
        if (relu || well_inside(v) || !std::isfinite(v)) {
            out.push_back(wide_of(v));
            continue;
        }
        const kernels::Dyadic z = TRY(exact_row(net.W1.list().items[j], net.x, net.b1.list().items[j]));
        if (tanh && z.m == 0) {
            out.push_back(WideFloat{});
            continue;
        }
        mpfr_t a, u;
        mpfr_init2(a, 64);
        mpfr_init2(u, 128);
        kernels::set_exact(a, z);
        hidden_unit(u, a, false, tanh);
        out.push_back(wide_of_mpfr(u, tanh ? sgn(z.m) : 1));
        mpfr_clears(a, u, static_cast<mpfr_ptr>(nullptr));
    }
    return out;
}

Result<OutputDifferences> output_differences(const DenseNetwork& net, const PyValue& activation, const DenseForward& pass,
                                             const std::vector<double>& targets) {
    OutputDifferences out;
    const ValueVec& z2 = pass.z2.list().items;
    for (std::size_t k = 0; k < z2.size() && k < targets.size(); ++k) out.value.push_back(z2[k].float_value() - targets[k]);
    TRY(refine_minus(net, activation, pass, targets, out.value, out.sign));
    // An output whose z2 was proved exactly 0 against a target of 0 keeps that sign.
    for (std::size_t k = 0; k < out.value.size(); ++k)
        if (out.sign[k] == 2 && targets[k] == 0.0 && k < pass.z2_signs.size() && pass.z2_signs[k] != 2)
            out.sign[k] = pass.z2_signs[k];
    return out;
}

namespace {

// The outputs in groups of exactly equal logits, each output's group index.
Result<std::vector<std::size_t>> equal_logit_groups(const DenseNetwork& net, const DenseForward& pass,
                                                    const std::vector<kernels::Dyadic>& z1, bool relu, bool tanh,
                                                    double window) {
    const ValueVec& rows2 = net.W2.list().items;
    const ValueVec& z2 = pass.z2.list().items;
    const std::size_t K = rows2.size();
    std::vector<std::size_t> group(K), order(K);
    for (std::size_t k = 0; k < K; ++k) group[k] = order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return z2[a].float_value() < z2[b].float_value();
    });
    mpz_class scratch;
    for (std::size_t a = 0; a < K; ++a) {
        const std::size_t ka = order[a];
        if (group[ka] != ka) continue;
        for (std::size_t b = a + 1; b < K && z2[order[b]].float_value() - z2[ka].float_value() <= window; ++b) {
            const std::size_t kb = order[b];
            if (group[kb] != kb) continue;
            TRY(kernels::take_steps(z1.size() + 1));
            // z2_a - z2_b as a weighted sum of units, 0 exactly or not.
            kernels::Dyadic constant;
            kernels::sum_of(constant, kernels::dyadic_of(TRY(to_f64(net.b2.list().items[ka]))),
                            kernels::dyadic_of(TRY(to_f64(net.b2.list().items[kb]))), -1, scratch);
            std::vector<kernels::Weighted> terms;
            kernels::Dyadic weight, product;
            for (std::size_t i = 0; i < z1.size(); ++i) {
                kernels::sum_of(weight, kernels::dyadic_of(TRY(to_f64(rows2[ka].list().items[i]))),
                                kernels::dyadic_of(TRY(to_f64(rows2[kb].list().items[i]))), -1, scratch);
                if (relu) {
                    if (sgn(z1[i].m) <= 0) continue;
                    kernels::product_of(product, weight, z1[i]);
                    kernels::add_to(constant, product, 1, scratch);
                } else {
                    terms.push_back({z1[i], weight});
                }
            }
            const bool equal = relu ? constant.m == 0
                                    : kernels::vanishes(std::move(terms), constant,
                                                        tanh ? kernels::Symmetry::Odd : kernels::Symmetry::Complement);
            if (equal) group[kb] = ka;
        }
    }
    return group;
}

}  // namespace

Result<std::vector<WideFloat>> hidden_sums(const DenseNetwork& net, const PyValue& activation, const DenseForward& pass,
                                           const std::vector<double>& targets, bool soft, const std::vector<double>& deltas) {
    const ValueVec& rows2 = net.W2.list().items;
    const ValueVec& hidden = pass.h.list().items;
    const std::size_t K = rows2.size(), H = hidden.size();
    std::vector<std::vector<double>> w2(K);
    std::vector<double> b2(K);
    for (std::size_t k = 0; k < K; ++k) {
        for (const PyValue& v : rows2[k].list().items) w2[k].push_back(TRY(to_f64(v)));
        b2[k] = TRY(to_f64(net.b2.list().items[k]));
    }
    // Each delta's error: for the squared error a few units of the last place of its terms'
    // sizes (the rounded hidden units), for cross-entropy its probability's error.
    std::vector<double> error(K);
    SoftScale scale;
    if (soft) scale = TRY(soft_scale(net, pass));
    for (std::size_t k = 0; k < K; ++k) {
        if (soft) {
            error[k] = (4.0 * scale.z_error + 0x1p-50) * scale.p[k] + std::ldexp(std::fabs(deltas[k]), -52);
            continue;
        }
        double size = std::fabs(b2[k]) + std::fabs(targets[k]);
        for (std::size_t j = 0; j < H && j < w2[k].size(); ++j) size += std::fabs(w2[k][j] * hidden[j].float_value());
        error[k] = std::ldexp(size, -50) * 2.0 / double(K);
    }
    std::vector<WideFloat> out(H);
    std::vector<std::size_t> doubtful;
    std::vector<double> column(K);
    for (std::size_t j = 0; j < H; ++j) {
        double bound = 0.0;
        for (std::size_t k = 0; k < K; ++k) {
            column[k] = j < w2[k].size() ? w2[k][j] : 0.0;
            bound += std::fabs(column[k]) * error[k];
        }
        const double g = kernels::to_double(kernels::exact_dot(deltas, column, 0.0));
        out[j] = wide_of(g);
        // Within 2^-45 of itself the sum shows 12 right digits; beyond the floats it is refused.
        if (std::isfinite(g) && !(std::ldexp(bound, 45) <= std::fabs(g))) doubtful.push_back(j);
    }
    if (doubtful.empty()) return out;
    const bool relu = value_eq(activation, new_str("relu")), tanh = value_eq(activation, new_str("tanh"));
    std::vector<kernels::Dyadic> z1;
    for (std::size_t r = 0; r < H; ++r) z1.push_back(TRY(exact_row(net.W1.list().items[r], net.x, net.b1.list().items[r])));
    TRY(kernels::take_steps(std::uint64_t(K) * (H + 1) + std::uint64_t(doubtful.size()) * (K + 1)));
    mpz_class scratch;
    std::vector<std::size_t> wanted;
    if (soft) {
        // T_j = sum_k t_k W2[k][j], exactly; g_j = sum_k p_k (W2[k][j] - T_j).
        std::vector<kernels::Dyadic> shares(H);
        for (std::size_t j : doubtful) {
            for (std::size_t k = 0; k < K; ++k) column[k] = j < w2[k].size() ? w2[k][j] : 0.0;
            shares[j] = kernels::exact_dot(targets, column, 0.0);
        }
        const std::vector<std::size_t> group =
            TRY(equal_logit_groups(net, pass, z1, relu, tanh, std::ldexp(scale.z_size, -40) + 0x1p-1000));
        for (std::size_t j : doubtful) {
            // Zero exactly when each group's weights sum to its size times T_j.
            std::vector<kernels::Dyadic> sums(K);
            std::vector<long> counts(K, 0);
            for (std::size_t k = 0; k < K; ++k) {
                kernels::add_to(sums[group[k]], kernels::dyadic_of(j < w2[k].size() ? w2[k][j] : 0.0), 1, scratch);
                ++counts[group[k]];
            }
            bool zero = true;
            kernels::Dyadic share;
            for (std::size_t k = 0; k < K && zero; ++k) {
                if (counts[k] == 0) continue;
                share = shares[j];
                share.m *= counts[k];
                zero = kernels::compare(sums[k], share, scratch) == 0;
            }
            if (zero) out[j] = WideFloat{};
            else wanted.push_back(j);
        }
        const double slack = 4.0 * double(H + 2) * (scale.z_size * 1.01 + 1.0) + 2.0 * double(K) + 16.0;
        const std::vector<kernels::Refined> refined = kernels::refine_each(
            wanted.size(), [&](const std::vector<std::size_t>& pending, std::vector<std::unique_ptr<kernels::Working>>& works) {
                const mpfr_prec_t bits = works.front()->precision();
                mpfr_t a, h, t, e, sum, top, c;
                mpfr_init2(a, 64);
                mpfr_inits2(bits, h, t, e, sum, top, c, static_cast<mpfr_ptr>(nullptr));
                const std::unique_ptr<mpfr_t[]> z(new mpfr_t[K]);
                for (std::size_t k = 0; k < K; ++k) {
                    mpfr_init2(z[k], bits);
                    mpfr_set_d(z[k], b2[k], MPFR_RNDN);
                }
                for (std::size_t i = 0; i < H; ++i) {
                    kernels::set_exact(a, z1[i]);
                    hidden_unit(h, a, relu, tanh);
                    for (std::size_t k = 0; k < K; ++k)
                        if (i < w2[k].size()) {
                            mpfr_mul_d(t, h, w2[k][i], MPFR_RNDN);
                            mpfr_add(z[k], z[k], t, MPFR_RNDN);
                        }
                }
                mpfr_set(top, z[0], MPFR_RNDN);
                for (std::size_t k = 1; k < K; ++k) mpfr_max(top, top, z[k], MPFR_RNDN);
                mpfr_set_zero(sum, 1);
                for (std::size_t k = 0; k < K; ++k) {
                    mpfr_sub(z[k], z[k], top, MPFR_RNDN);
                    mpfr_exp(z[k], z[k], MPFR_RNDN);
                    mpfr_add(sum, sum, z[k], MPFR_RNDN);
                }
                for (std::size_t k = 0; k < K; ++k) mpfr_div(z[k], z[k], sum, MPFR_RNDN);
                for (std::size_t n = 0; n < pending.size(); ++n) {
                    const std::size_t j = wanted[pending[n]];
                    kernels::Working& w = *works[n];
                    kernels::set_exact(a, shares[j]);
                    for (std::size_t k = 0; k < K; ++k) {
                        mpfr_d_sub(c, j < w2[k].size() ? w2[k][j] : 0.0, a, MPFR_RNDN);
                        mpfr_mul(t, z[k], c, MPFR_RNDN);
                        w.add_size(t);
                        mpfr_add(w.value(), w.value(), t, MPFR_RNDN);
                    }
                    w.slack = slack;
                }
                for (std::size_t k = 0; k < K; ++k) mpfr_clear(z[k]);
                mpfr_clears(a, h, t, e, sum, top, c, static_cast<mpfr_ptr>(nullptr));
            });
        for (std::size_t n = 0; n < wanted.size(); ++n) {
            if (refined[n].proof == kernels::Proof::Nothing) return dense_outside_range(net);
            out[wanted[n]] = refined[n].proof == kernels::Proof::Digits ? wide_of(refined[n].value)
                                                                         : WideFloat{refined[n].sign > 0 ? 0.5 : -0.5, -1100, true};
        }
        return out;
    }
    // The squared error: K g_j / 2 = sum_k W2[k][j] (b2_k - t_k) + sum_i A_ij phi(z1_i), with
    // A_ij = sum_k W2[k][j] W2[k][i].
    std::vector<kernels::Dyadic> constants(H);
    std::vector<std::vector<kernels::Dyadic>> weights(H);
    kernels::Dyadic w, gap, product;
    for (std::size_t j : doubtful) {
        TRY(kernels::take_steps(std::uint64_t(K) * (H + 1)));
        weights[j].assign(H, kernels::Dyadic{});
        for (std::size_t k = 0; k < K; ++k) {
            if (j >= w2[k].size() || w2[k][j] == 0.0) continue;
            kernels::set_dyadic(w, w2[k][j]);
            kernels::sum_of(gap, kernels::dyadic_of(b2[k]), kernels::dyadic_of(targets[k]), -1, scratch);
            kernels::product_of(product, w, gap);
            kernels::add_to(constants[j], product, 1, scratch);
            for (std::size_t i = 0; i < H && i < w2[k].size(); ++i) {
                kernels::product_of(product, w, kernels::dyadic_of(w2[k][i]));
                kernels::add_to(weights[j][i], product, 1, scratch);
            }
        }
        if (relu) {
            kernels::Dyadic sum = constants[j];
            for (std::size_t i = 0; i < H; ++i) {
                if (sgn(z1[i].m) <= 0) continue;
                kernels::product_of(product, weights[j][i], z1[i]);
                kernels::add_to(sum, product, 1, scratch);
            }
            // 2 / K once, at 128 bits, from the exact sum.
            mpfr_t v;
            mpfr_init2(v, 64);
            kernels::set_exact(v, sum);
            mpfr_prec_round(v, 128, MPFR_RNDN);
            mpfr_mul_2ui(v, v, 1, MPFR_RNDN);
            mpfr_div_ui(v, v, static_cast<unsigned long>(K), MPFR_RNDN);
            out[j] = wide_of_mpfr(v, 0);
            mpfr_clear(v);
            continue;
        }
        std::vector<kernels::Weighted> terms;
        for (std::size_t i = 0; i < H; ++i) terms.push_back({z1[i], weights[j][i]});
        if (kernels::vanishes(std::move(terms), constants[j], tanh ? kernels::Symmetry::Odd : kernels::Symmetry::Complement))
            out[j] = WideFloat{};
        else
            wanted.push_back(j);
    }
    const std::vector<kernels::Refined> refined = kernels::refine_each(
        wanted.size(), [&](const std::vector<std::size_t>& pending, std::vector<std::unique_ptr<kernels::Working>>& works) {
            mpfr_t a, h, c;
            mpfr_init2(a, 64);
            mpfr_init2(c, 64);
            mpfr_init2(h, works.front()->precision());
            const std::unique_ptr<mpfr_t[]> units(new mpfr_t[H]);
            for (std::size_t i = 0; i < H; ++i) {
                mpfr_init2(units[i], works.front()->precision());
                kernels::set_exact(a, z1[i]);
                hidden_unit(units[i], a, false, tanh);
            }
            for (std::size_t n = 0; n < pending.size(); ++n) {
                const std::size_t j = wanted[pending[n]];
                kernels::Working& wk = *works[n];
                kernels::set_exact(c, constants[j]);
                wk.add_size(c);
                mpfr_set(wk.value(), c, MPFR_RNDN);
                for (std::size_t i = 0; i < H; ++i) {
                    if (weights[j][i].m == 0) continue;
                    kernels::set_exact(c, weights[j][i]);
                    mpfr_mul(h, units[i], c, MPFR_RNDN);
                    wk.add_size(h);
                    mpfr_add(wk.value(), wk.value(), h, MPFR_RNDN);
                }
                mpfr_mul_2ui(wk.value(), wk.value(), 1, MPFR_RNDN);
                mpfr_div_ui(wk.value(), wk.value(), static_cast<unsigned long>(K), MPFR_RNDN);
                mpfr_set(h, wk.size(), MPFR_RNDU);
                mpfr_mul_2ui(h, h, 1, MPFR_RNDU);
                mpfr_div_ui(h, h, static_cast<unsigned long>(K), MPFR_RNDU);
                wk.set_size(h);
                wk.slack = double(H) + 8.0;
            }
            for (std::size_t i = 0; i < H; ++i) mpfr_clear(units[i]);
            mpfr_clears(a, h, c, static_cast<mpfr_ptr>(nullptr));
        });
    for (std::size_t n = 0; n < wanted.size(); ++n) {
        if (refined[n].proof == kernels::Proof::Nothing) return dense_outside_range(net);
        out[wanted[n]] = refined[n].proof == kernels::Proof::Digits ? wide_of(refined[n].value)
                                                                     : WideFloat{refined[n].sign > 0 ? 0.5 : -0.5, -1100, true};
    }
    return out;
}

}  // namespace dsml
