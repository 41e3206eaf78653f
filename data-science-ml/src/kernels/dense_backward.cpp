#include "dsml/kernels/dense_network.h"

#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dense_units.h"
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
using dense::exact_row;
using dense::hidden_unit;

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
        // Known only below 2^e: times a factor of at most 1 it stays there, times a larger one
        // below 2^(e + its exponent); past DBL_MIN its value is not known.
        const WideFloat& low = a.below_only ? a : b;
        const WideFloat& other = a.below_only ? b : a;
        const bool at_most_one = other.e <= 0 || (other.e == 1 && std::fabs(other.m) == 0.5);
        w.e = other.below_only ? a.e + b.e : at_most_one ? low.e : low.e + other.e;
        w.m = w.e <= -1022 ? std::copysign(0.5, a.m * b.m) : std::nan("");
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

// An MPFR value as a wide float. 0 from an exponential past MPFR's own range stands for a value
// below 2^emin, far under the normal floats: it is held as 2^(emin + 3) of its sign (above the
// few roundings after the exponential), so that its products with any inputs and sums stay
// known below the normal floats.
WideFloat wide_of_mpfr(mpfr_srcptr v, int sign_if_zero) {
    WideFloat w;
    if (mpfr_zero_p(v)) {
        if (sign_if_zero == 0) return w;
        w.m = sign_if_zero > 0 ? 0.5 : -0.5;
        w.e = long(mpfr_get_emin()) + 4;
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
            // By the exact sign: a unit below the floats may have a float of 0.0.
            const bool positive = j < pass.z1_exact.size() ? sgn(pass.z1_exact[j]) > 0 : TRY(py_lt(py_int(0), z1[j]));
            out.push_back(wide_of(positive ? 1.0 : 0.0));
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
        out.push_back(derivative_at(TRY(pass.shared->unit(net, j)), tanh));
    }
    return out;
}

Result<std::vector<WideFloat>> wide_hidden(const DenseNetwork& net, const PyValue& activation, const DenseForward& pass) {
    const ValueVec& h = pass.h.list().items;
    const bool relu = value_eq(activation, new_str("relu")), tanh = value_eq(activation, new_str("tanh"));
    std::vector<WideFloat> out;
    for (std::size_t j = 0; j < h.size(); ++j) {
        const double v = TRY(to_f64(h[j]));
        if (well_inside(v) || !std::isfinite(v) || (relu && (j >= pass.h_exact.size() || sgn(pass.h_exact[j]) == 0))) {
            out.push_back(wide_of(v));
            continue;
        }
        const kernels::Dyadic z = TRY(pass.shared->unit(net, j));
        if (relu) {
            // A positive unit below the floats, from its exact value: its float holds few digits, or none.
            mpfr_t a;
            mpfr_init2(a, 64);
            kernels::set_exact(a, z);
            out.push_back(wide_of_mpfr(a, 1));
            mpfr_clear(a);
            continue;
        }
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

namespace {

// A refined sum as a wide value: one proved below the normal floats is known by its sign.
WideFloat wide_of_refined(const kernels::Refined& r) {
    if (r.proof == kernels::Proof::Digits) return wide_of(r.value);
    return WideFloat{r.sign > 0 ? 0.5 : -0.5, r.below, true};
}

// Whether K g_j / 2 = sum_k W2[k][j] (b2_k - t_k) + sum_i A_ij phi(z1_i), with
// A_ij = sum_k W2[k][j] W2[k][i], is exactly 0: the squared error's sum as a sum of units.
Result<bool> squared_sum_vanishes(const std::vector<std::vector<double>>& w2, const std::vector<double>& b2,
                                  const std::vector<double>& targets, const std::vector<kernels::Dyadic>& z1, std::size_t j,
                                  bool relu, bool tanh) {
    const std::size_t H = z1.size();
    TRY(kernels::take_steps(std::uint64_t(w2.size()) * (H + 1)));
    kernels::Dyadic constant, w, gap, product;
    std::vector<kernels::Dyadic> weights(H);
    mpz_class scratch;
    for (std::size_t k = 0; k < w2.size(); ++k) {
        if (j >= w2[k].size() || w2[k][j] == 0.0) continue;
        kernels::set_dyadic(w, w2[k][j]);
        kernels::sum_of(gap, kernels::dyadic_of(b2[k]), kernels::dyadic_of(targets[k]), -1, scratch);
        kernels::product_of(product, w, gap);
        kernels::add_to(constant, product, 1, scratch);
        for (std::size_t i = 0; i < H && i < w2[k].size(); ++i) {
            kernels::product_of(product, w, kernels::dyadic_of(w2[k][i]));
            kernels::add_to(weights[i], product, 1, scratch);
        }
    }
    if (relu) {
        for (std::size_t i = 0; i < H; ++i) {
            if (sgn(z1[i].m) <= 0) continue;
            kernels::product_of(product, weights[i], z1[i]);
            kernels::add_to(constant, product, 1, scratch);
        }
        return constant.m == 0;
    }
    std::vector<kernels::Weighted> terms;
    for (std::size_t i = 0; i < H; ++i) terms.push_back({z1[i], weights[i]});
    return kernels::vanishes(std::move(terms), constant, tanh ? kernels::Symmetry::Odd : kernels::Symmetry::Complement);
}

// Whether the cross-entropy's g_j is exactly 0: each group of equal logits has weights summing
// to its size times T_j.
bool soft_sum_vanishes(const std::vector<std::vector<double>>& w2, const std::vector<std::size_t>& group,
                       const kernels::Dyadic& share, std::size_t j) {
    const std::size_t K = w2.size();
    std::vector<kernels::Dyadic> sums(K);
    std::vector<long> counts(K, 0);
    mpz_class scratch;
    for (std::size_t k = 0; k < K; ++k) {
        kernels::add_to(sums[group[k]], kernels::dyadic_of(j < w2[k].size() ? w2[k][j] : 0.0), 1, scratch);
        ++counts[group[k]];
    }
    kernels::Dyadic scaled;
    for (std::size_t k = 0; k < K; ++k) {
        if (counts[k] == 0) continue;
        scaled = share;
        scaled.m *= counts[k];
        if (kernels::compare(sums[k], scaled, scratch) != 0) return false;
    }
    return true;
}

}  // namespace

Result<std::vector<WideFloat>> hidden_sums(const DenseNetwork& net, const PyValue& activation, const DenseForward& pass,
                                           const std::vector<double>& targets, bool soft, const std::vector<double>& deltas,
                                           const std::vector<int>& signs, std::vector<bool>& proved) {
    const ValueVec& rows2 = net.W2.list().items;
    const ValueVec& hidden = pass.h.list().items;
    const std::size_t K = rows2.size(), H = hidden.size();
    const dense::OutputLayer& layer = *TRY(pass.shared->layer(net));
    const std::vector<std::vector<double>>& w2 = layer.w2;
    const std::vector<double>& b2 = layer.b2;
    std::vector<double> sizes(K);
    for (std::size_t k = 0; k < K; ++k) {
        // |b2_k| + sum_j |W2[k][j] h_j|, a little over, and never 0 for a unit below the floats.
        double size = std::fabs(b2[k]);
        for (std::size_t j = 0; j < H && j < w2[k].size(); ++j) size += std::fabs(w2[k][j] * hidden[j].float_value());
        sizes[k] = size * (1.0 + 0x1p-40) + 0x1p-1000;
    }
    // Each delta's error: for the squared error a few units of the last place of its terms'
    // sizes (the rounded hidden units and the target), for cross-entropy its probability's error.
    std::vector<double> error(K);
    dense::SoftScale scale;
    if (soft) scale = TRY(dense::soft_scale(net, pass));
    for (std::size_t k = 0; k < K; ++k)
        error[k] = soft ? (4.0 * scale.z_error + 0x1p-50) * scale.p[k] + std::ldexp(std::fabs(deltas[k]), -52)
                        : std::ldexp(sizes[k] + std::fabs(targets[k]), -50) * 2.0 / double(K);
    // A delta below the normal floats is known only by its bound: its float, a subnormal, may
    // be anything under 2^-1022, and a sum of such deltas is refined rather than taken as its 0.
    for (std::size_t k = 0; k < K; ++k)
        if (deltas[k] != 0.0 && std::fabs(deltas[k]) < DBL_MIN) error[k] = std::max(error[k], DBL_MIN);
    // A delta proved exactly 0 carries no error: where all are, every sum is 0 exactly.
    for (std::size_t k = 0; k < K && k < signs.size(); ++k)
        if (signs[k] == 0) error[k] = 0.0;
    std::vector<WideFloat> out(H);
    proved.assign(H, false);
    std::vector<std::size_t> doubtful;
    std::vector<double> column(K);
    for (std::size_t j = 0; j < H; ++j) {
        double bound = 0.0;
        bool nonzero_term = false;
        for (std::size_t k = 0; k < K; ++k) {
            column[k] = j < w2[k].size() ? w2[k][j] : 0.0;
            bound += std::fabs(column[k]) * error[k];
            nonzero_term = nonzero_term || (column[k] != 0.0 && deltas[k] != 0.0);
        }
        // A delta or weight past the floats leaves the sum unknown, and the gradient is refused.
        bool finite = true;
        for (std::size_t k = 0; k < K; ++k) finite = finite && std::isfinite(deltas[k]) && std::isfinite(column[k]);
        const double g = finite ? kernels::to_double(kernels::exact_dot(deltas, column, 0.0)) : std::nan("");
        out[j] = wide_of(g);
        // Within 2^-42 of itself the sum shows 12 right digits; beyond the floats it is refused.
        // Products below the floats leave the sum and its bound there too (a float 0 or
        // subnormal): such a sum is refined rather than taken as it fell.
        if (std::isfinite(g) && (!(std::ldexp(bound, 42) <= std::fabs(g)) || (nonzero_term && std::fabs(g) < 0x1p-960)))
            doubtful.push_back(j);
    }
    if (doubtful.empty()) return out;
    const bool relu = value_eq(activation, new_str("relu")), tanh = value_eq(activation, new_str("tanh"));
    const std::vector<kernels::Dyadic>& z1 = *TRY(pass.shared->units(net));
    TRY(kernels::take_steps(std::uint64_t(K) * (H + 1) + std::uint64_t(doubtful.size()) * (K + 1)));
    // The cross-entropy's sums are 0 exactly where each group of equal logits has weights that
    // sum to its share: sum_k t_k W2[k][j] times its size.
    std::vector<kernels::Dyadic> shares(H);
    std::vector<std::size_t> wanted;
    if (soft) {
        const std::vector<std::size_t> group =
            TRY(equal_logit_groups(net, pass, z1, relu, tanh, std::ldexp(scale.z_size, -40) + 0x1p-1000));
        for (std::size_t j : doubtful) {
            for (std::size_t k = 0; k < K; ++k) column[k] = j < w2[k].size() ? w2[k][j] : 0.0;
            shares[j] = kernels::exact_dot(targets, column, 0.0);
            if (soft_sum_vanishes(w2, group, shares[j], j)) out[j] = WideFloat{};
            else wanted.push_back(j);
        }
    } else {
        // Where the network is small the exact test costs less than refining an exact 0 to the cap.
        for (std::size_t j : doubtful) {
            if (K * H <= 65536 && TRY(squared_sum_vanishes(w2, b2, targets, z1, j, relu, tanh))) out[j] = WideFloat{};
            else wanted.push_back(j);
        }
    }
    // Refined from the logits at the working precision. Cross-entropy:
    // g_j = sum_k p_k (W2[k][j] - T_j), p_k's error twice the logits' largest; the squared
    // error: g_j = 2 / K sum_k W2[k][j] (z2_k - t_k).
    const double z_size = *std::max_element(sizes.begin(), sizes.end());
    const double slack = soft ? 4.0 * double(H + 2) * (z_size + 1.0) + 2.0 * double(K) + 16.0 : double(H + K) + 8.0;
    // The sums of `which`, each times 2^shift (exact), refined.
    const auto refine_sums = [&](const std::vector<std::size_t>& which, long shift) {
        return kernels::refine_each(
        which.size(), [&](const std::vector<std::size_t>& pending, std::vector<std::unique_ptr<kernels::Working>>& works) {
            const mpfr_prec_t bits = works.front()->precision();
            mpfr_t a, t, c;
            mpfr_init2(a, 64);
            mpfr_inits2(bits, t, c, static_cast<mpfr_ptr>(nullptr));
            const std::unique_ptr<mpfr_t[]> z(new mpfr_t[K]);
            for (std::size_t k = 0; k < K; ++k) mpfr_init2(z[k], bits);
            pass.shared->logits_into(z.get());
            if (soft) {
                dense::softmax_at(z.get(), K);
            } else {
                for (std::size_t k = 0; k < K; ++k) mpfr_sub_d(z[k], z[k], targets[k], MPFR_RNDN);
            }
            for (std::size_t n = 0; n < pending.size(); ++n) {
                const std::size_t j = which[pending[n]];
                kernels::Working& w = *works[n];
                if (soft) kernels::set_exact(a, shares[j]);
                double size = 0.0;
                for (std::size_t k = 0; k < K; ++k) {
                    const double weight = j < w2[k].size() ? w2[k][j] : 0.0;
                    if (soft) {
                        mpfr_d_sub(c, weight, a, MPFR_RNDN);
                        mpfr_mul(t, z[k], c, MPFR_RNDN);
                        mpfr_mul_2si(t, t, shift, MPFR_RNDN);
                        w.add_size(t);
                    } else {
                        mpfr_mul_d(t, z[k], weight, MPFR_RNDN);
                        mpfr_mul_2si(t, t, shift, MPFR_RNDN);
                        size += std::fabs(weight) * (sizes[k] + std::fabs(targets[k]));
                    }
                    mpfr_add(w.value(), w.value(), t, MPFR_RNDN);
                }
                if (!soft) {
                    mpfr_mul_2ui(w.value(), w.value(), 1, MPFR_RNDN);
                    mpfr_div_ui(w.value(), w.value(), static_cast<unsigned long>(K), MPFR_RNDN);
                    mpfr_set_d(t, size * (1.0 + 0x1p-40) * 2.0 / double(K), MPFR_RNDU);
                    mpfr_mul_2si(t, t, shift, MPFR_RNDU);
                    w.set_size(t);
                }
                w.slack = slack;
            }
            for (std::size_t k = 0; k < K; ++k) mpfr_clear(z[k]);
            mpfr_clears(a, t, c, static_cast<mpfr_ptr>(nullptr));
        });
    };
    const std::vector<kernels::Refined> refined = refine_sums(wanted, 0);
    // A sum proved below the normal floats is scaled by the inputs in dW1: where its bound leaves
    // room for their largest, it is taken again times that so that the products stay known.
    long room = 0;
    for (const PyValue& xi : net.x.list().items) room = std::max(room, wide_of(TRY(to_f64(xi))).e);
    std::vector<std::size_t> again, again_at;
    for (std::size_t n = 0; n < wanted.size(); ++n)
        if (room > 0 && refined[n].proof == kernels::Proof::BelowNormal && refined[n].below > -1022 - room) {
            again.push_back(wanted[n]);
            again_at.push_back(n);
        }
    std::vector<kernels::Refined> scaled;
    if (!again.empty()) scaled = refine_sums(again, room);
    std::vector<const kernels::Refined*> chosen(wanted.size());
    for (std::size_t n = 0; n < wanted.size(); ++n) chosen[n] = &refined[n];
    for (std::size_t n = 0; n < again.size(); ++n)
        if (scaled[n].proof != kernels::Proof::Nothing) chosen[again_at[n]] = &scaled[n];
    for (std::size_t n = 0; n < wanted.size(); ++n) {
        const std::size_t j = wanted[n];
        if (chosen[n]->proof != kernels::Proof::Nothing) {
            out[j] = wide_of_refined(*chosen[n]);
            proved[j] = chosen[n]->proof == kernels::Proof::Digits;
            if (chosen[n] != &refined[n]) out[j].e -= room;
            continue;
        }
        // No precision proves it: the squared error's sum may be exactly 0.
        if (soft || !TRY(squared_sum_vanishes(w2, b2, targets, z1, j, relu, tanh))) return dense_outside_range(net);
        out[j] = WideFloat{};
    }
    return out;
}

}  // namespace dsml
