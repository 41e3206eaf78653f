#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <deque>
#include <string>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <tuple>
#include <span>
#include <vector>

#include <gmpxx.h>

#include "dsml/bounded.h"
#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/kernels/dense_network.h"
#include "dsml/tidy.h"
#include "kernels/dense_units.h"
#include "kernels/dyadic.h"
#include "kernels/float_pair.h"
#include "kernels/refine.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/soft_residual.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/neural.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/libm/qn_libm.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::item;
using kernels::length;
using kernels::second_of;
using kernels::zip_pairs;

namespace {

// 0 <= t_k for every entry, then |sum t - 1| <= 1e-9.
Result<bool> is_distribution(const PyValue& t) {
    for (const PyValue& tk : TRY(iterate(t)))
        if (!TRY(py_le(py_int(0), tk))) return false;
    const PyValue gap = TRY(py_abs(TRY(py_sub(TRY(py_fsum(t)), py_int(1)))));
    return py_le(gap, py_float(1e-9));
}

// The input a range refusal names.
std::string blamed(const DenseNetwork& net, const PyValue& t) {
    const kernels::NamedInputs inputs = {{"x", net.x}, {"t", t}, {"W1", net.W1}, {"b1", net.b1}, {"W2", net.W2}, {"b2", net.b2}};
    return std::string(kernels::blamed_input(inputs));
}

// |b2_k| + sum_j |W2[k][j] h_j|: the size of z2_k's terms.
Result<double> output_size(const DenseNetwork& net, const DenseForward& pass, std::size_t k) {
    const ValueVec& w = net.W2.list().items[k].list().items;
    const ValueVec& h = pass.h.list().items;
    double size = std::fabs(TRY(to_f64(net.b2.list().items[k])));
    for (std::size_t j = 0; j < w.size() && j < h.size(); ++j) size += std::fabs(TRY(to_f64(w[j])) * TRY(to_f64(h[j])));
    return size;
}

// A delta as a wide value: one nonzero below the normal floats is known by its sign and its
// magnitude's bound 2^below.
WideFloat wide_delta(double d, bool tiny, long below) {
    if (!tiny) return wide_of(d);
    return WideFloat{std::signbit(d) ? -0.5 : 0.5, below, true};
}

// For each probability, an exponent e with softmax(z2)_k < 2^e, at most -1022: the exact
// logits are within z_error of the floats, and the largest term of the sum is at least 1.
std::vector<long> probability_exponents(const std::vector<double>& z, double z_error) {
    const double top = z.empty() ? 0.0 : *std::max_element(z.begin(), z.end());
    std::vector<long> out;
    for (double v : z) {
        const double e = std::ceil((v - top + 2.0 * z_error) / qn::libm::log(2.0)) + 1.0;
        out.push_back(std::isfinite(e) ? long(std::clamp(e, -1e9, -1022.0)) : -1022L);
    }
    return out;
}

// The float each gradient entry shows; an entry nonzero below the normal floats leaves as the
// smallest subnormal of its sign, which the reply shows as 0 with its note (a list of such
// entries alone too, beside another output's normal value). False past the floats, or where a
// value known only below them is scaled up.
bool shown_entry(const WideFloat& w, std::vector<double>& row) {
    const FittedFloat f = fitted(w);
    if (f.fit == FloatFit::Beyond || f.fit == FloatFit::Unknown || !std::isfinite(f.value)) return false;
    row.push_back(f.fit == FloatFit::BelowNormal ? std::copysign(DBL_TRUE_MIN, f.value) : f.value);
    return true;
}

// The cross-entropy -sum t_k log softmax(z2)_k = (sum t) log sum_k exp(z2_k) - sum_k t_k z2_k of
// the exact network, proved to 12 digits: the float form L within its bound where that holds no
// 12-digit midpoint, else refined from the exact pre-activations. Each float z2 entry is within
// z_error of its exact value, and each log-probability adds a few roundings of its parts. It is
// never 0 (every probability is below 1): one below the normal floats leaves marked.
Result<double> proven_cross_entropy(const DenseNetwork& net, const DenseForward& pass,
                                    const std::vector<double>& targets, double L) {
    if (!std::isfinite(L)) return L;
    const dense::SoftScale scale = TRY(dense::soft_scale(net, pass));
    std::vector<double> z;
    for (const PyValue& v : pass.z2.list().items) z.push_back(v.float_value());
    double top = -HUGE_VAL, spread = 0.0, shifted = 0.0, error = std::ldexp(std::fabs(L), -52);
    for (double v : z) top = std::max(top, v);
    for (double v : z)
        if (top - v < 746.0) spread = std::max(spread, top - v);  // past it exp is below 2^-1076
    for (std::size_t k = 0; k < z.size(); ++k)
        if (k != std::size_t(std::max_element(z.begin(), z.end()) - z.begin())) shifted += qn::libm::exp(z[k] - top);
    const double log_sum = qn::libm::log1p(shifted);
    for (std::size_t k = 0; k < z.size() && k < targets.size(); ++k)
        error += targets[k] * (2.0 * scale.z_error + (2.0 * spread + 8.0 + 3.0 * log_sum) * 0x1p-51);
    if (!std::isfinite(error) ||
        (std::fabs(L) >= DBL_MIN && error <= std::ldexp(L, -42) && !near_twelve_digit_tie(L, error * 1.125)))
        return L;
    const std::vector<std::vector<double>>& w2 = TRY(pass.shared->layer(net))->w2;
    const std::vector<kernels::Dyadic>& z1 = *TRY(pass.shared->units(net));
    TRY(kernels::take_steps(std::uint64_t(z1.size() + 2) * (w2.size() + 1)));
    double size = 2.0 * scale.z_size + double(z.size()) + 4.0 + std::fabs(top) + log_sum + std::fabs(L);
    for (std::size_t k = 0; k < z.size() && k < targets.size(); ++k) size += targets[k] * std::fabs(z[k]);
    const kernels::Refined r = kernels::refine([&](kernels::Working& w) {
        const mpfr_prec_t bits = w.precision();
        const std::unique_ptr<mpfr_t[]> zk(new mpfr_t[w2.size()]);
        for (std::size_t k = 0; k < w2.size(); ++k) mpfr_init2(zk[k], bits);
        pass.shared->logits_into(zk.get());
        mpfr_t m, sum, t;
        mpfr_inits2(bits, m, sum, t, static_cast<mpfr_ptr>(nullptr));
        mpfr_set(m, zk[0], MPFR_RNDN);
        for (std::size_t k = 1; k < w2.size(); ++k) mpfr_max(m, m, zk[k], MPFR_RNDN);
        mpfr_set_zero(sum, 1);
        for (std::size_t k = 0; k < w2.size(); ++k) {
            mpfr_sub(t, zk[k], m, MPFR_RNDN);
            mpfr_exp(t, t, MPFR_RNDN);
            mpfr_add(sum, sum, t, MPFR_RNDN);
        }
        mpfr_log(sum, sum, MPFR_RNDN);
        mpfr_add(m, m, sum, MPFR_RNDN);
        // The targets' own sum, 1 within 1e-9 but not exactly.
        mpfr_set_zero(sum, 1);
        for (double tk : targets) mpfr_add_d(sum, sum, tk, MPFR_RNDN);
        mpfr_mul(w.value(), m, sum, MPFR_RNDN);
        for (std::size_t k = 0; k < w2.size() && k < targets.size(); ++k) {
            mpfr_mul_d(t, zk[k], targets[k], MPFR_RNDN);
            mpfr_sub(w.value(), w.value(), t, MPFR_RNDN);
        }
        mpfr_set_d(t, size, MPFR_RNDU);
        w.set_size(t);
        w.slack = double(z1.size() + 2 * w2.size()) + 8.0;
        mpfr_clears(m, sum, t, static_cast<mpfr_ptr>(nullptr));
        for (std::size_t k = 0; k < w2.size(); ++k) mpfr_clear(zk[k]);
    });
    return r.proof == kernels::Proof::Nothing ? L : kernels::marked_value(r);
}

// floor(log10) of the cross-entropy of the float logits z, for the refusal of a reply below the
// floats: sum_k t_k (m - z_k) + (sum t) log1p(sum_{k != top} e^(z_k - m)), every term at least 0,
// so that 64 bits and MPFR's exponent range give its size however far below the floats it lies.
std::optional<long> cross_entropy_magnitude(const std::vector<double>& z, const std::vector<double>& targets) {
    if (z.empty()) return std::nullopt;
    const std::size_t top = std::size_t(std::max_element(z.begin(), z.end()) - z.begin());
    mpfr_t loss, sum, t;
    mpfr_inits2(64, loss, sum, t, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_zero(loss, 1);
    mpfr_set_zero(sum, 1);
    for (std::size_t k = 0; k < z.size(); ++k) {
        if (k < targets.size()) {
            mpfr_set_d(t, z[top], MPFR_RNDN);
            mpfr_sub_d(t, t, z[k], MPFR_RNDN);
            mpfr_mul_d(t, t, targets[k], MPFR_RNDN);
            mpfr_add(loss, loss, t, MPFR_RNDN);
        }
        if (k == top) continue;
        mpfr_set_d(t, z[k], MPFR_RNDN);
        mpfr_sub_d(t, t, z[top], MPFR_RNDN);
        mpfr_exp(t, t, MPFR_RNDN);
        mpfr_add(sum, sum, t, MPFR_RNDN);
    }
    mpfr_log1p(sum, sum, MPFR_RNDN);
    double total = 0.0;
    for (double tk : targets) total += tk;
    mpfr_mul_d(sum, sum, total, MPFR_RNDN);
    mpfr_add(loss, loss, sum, MPFR_RNDN);
    const std::optional<long> out = decimal_magnitude(loss);
    mpfr_clears(loss, sum, t, static_cast<mpfr_ptr>(nullptr));
    return out;
}


// Every gradient output and the squared error at a working precision from the exact
// pre-activations, each value with its error coefficient: its error is at most that times
// 2^-p. A unit and its derivative are within 8 units of their last place, each z2 entry within
// (units + 8) of the sizes of its terms; the products and sums after it add their own roundings.
// The weight gradients are products of a delta and a unit or an input, formed when an entry is
// read: one evaluation serves every entry at its precision in O(units x outputs) values. The
// units and logits are the request's shared ones at this precision (network: the units, then
// the logits).
class Backward {
public:
    enum Output { Loss, DW1, DB1, DW2, DB2 };

    Backward(mpfr_prec_t bits, const std::vector<kernels::Dyadic>& z1, const std::vector<__mpfr_struct>& network,
             const dense::OutputLayer& layer, const std::vector<double>& x, const std::vector<double>& targets, bool mse,
             bool relu, bool tanh)
        : bits_(bits), x_(x), units_(z1.size()), outputs_(layer.w2.size()) {
        const std::size_t H = units_, K = outputs_;
        mpfr_t a, t, top, sum;
        mpfr_init2(a, 64);
        mpfr_inits2(bits, t, top, sum, static_cast<mpfr_ptr>(nullptr));
        std::vector<double> slope_size(H);
        h_size_.resize(H);
        hidden_ = take(H);
        const std::size_t slopes = take(H);
        for (std::size_t j = 0; j < H; ++j) {
            kernels::set_exact(a, z1[j]);
            mpfr_set(at(hidden_ + j), &network[j], MPFR_RNDN);
            if (relu) {
                mpfr_set_ui(at(slopes + j), mpfr_sgn(a) > 0 ? 1 : 0, MPFR_RNDN);
            } else if (tanh) {
                mpfr_sech(t, a, MPFR_RNDN);  // 1 - tanh^2 without its cancellation
                mpfr_sqr(at(slopes + j), t, MPFR_RNDN);
            } else {
                mpfr_neg(t, a, MPFR_RNDN);
                dense::hidden_unit(t, t, false, false);
                mpfr_mul(at(slopes + j), at(hidden_ + j), t, MPFR_RNDN);
            }
            h_size_[j] = magnitude(at(hidden_ + j));
            slope_size[j] = magnitude(at(slopes + j));
        }
        // z2 and the output deltas.
        const std::size_t logits = take(K);
        std::vector<double> z_error(K);
        double z_error_max = 0.0;
        for (std::size_t k = 0; k < K; ++k) {
            mpfr_set(at(logits + k), &network[H + k], MPFR_RNDN);
            double size = std::fabs(layer.b2[k]);
            for (std::size_t j = 0; j < H && j < layer.w2[k].size(); ++j) size += std::fabs(layer.w2[k][j]) * h_size_[j];
            z_error[k] = (double(H) + 8.0) * size;
            z_error_max = std::max(z_error_max, z_error[k]);
        }
        begin_[DB2] = take(K);
        delta_error_.resize(K);
        delta_size_.resize(K);
        if (mse) {
            begin_[Loss] = take(1);
            mpfr_set_zero(at(begin_[Loss]), 1);
            double loss_error = 0.0;
            for (std::size_t k = 0; k < K; ++k) {
                mpfr_sub_d(t, at(logits + k), targets[k], MPFR_RNDN);
                const double d = magnitude(t), d_error = z_error[k] + d;
                mpfr_mul_d(at(begin_[DB2] + k), t, 2.0 / double(K), MPFR_RNDN);
                mpfr_sqr(t, t, MPFR_RNDN);
                mpfr_add(at(begin_[Loss]), at(begin_[Loss]), t, MPFR_RNDN);
                delta_error_[k] = 2.0 * (d_error + d) / double(K);
                loss_error += (2.0 * d * d_error + 4.0 * d * d) / double(K);
            }
            mpfr_div_ui(at(begin_[Loss]), at(begin_[Loss]), static_cast<unsigned long>(K), MPFR_RNDN);
            errors_[Loss].push_back(loss_error + 2.0 * magnitude(at(begin_[Loss])));
        } else {
            mpfr_set(top, at(logits), MPFR_RNDN);
            for (std::size_t k = 1; k < K; ++k) mpfr_max(top, top, at(logits + k), MPFR_RNDN);
            mpfr_set_zero(sum, 1);
            for (std::size_t k = 0; k < K; ++k) {
                mpfr_sub(t, at(logits + k), top, MPFR_RNDN);
                mpfr_exp(at(begin_[DB2] + k), t, MPFR_RNDN);
                mpfr_add(sum, sum, at(begin_[DB2] + k), MPFR_RNDN);
            }
            for (std::size_t k = 0; k < K; ++k) {
                mpfr_div(at(begin_[DB2] + k), at(begin_[DB2] + k), sum, MPFR_RNDN);
                const double p = magnitude(at(begin_[DB2] + k));
                mpfr_sub_d(at(begin_[DB2] + k), at(begin_[DB2] + k), targets[k], MPFR_RNDN);
                delta_error_[k] = p * (2.0 * z_error_max + 2.0 * double(K) + 8.0) + magnitude(at(begin_[DB2] + k));
            }
        }
        for (std::size_t k = 0; k < K; ++k) {
            delta_size_[k] = magnitude(at(begin_[DB2] + k));
            errors_[DB2].push_back(delta_error_[k] + delta_size_[k]);
        }
        // db1_j = phi'(z1_j) sum_k delta_k W2[k][j].
        begin_[DB1] = take(H);
        for (std::size_t j = 0; j < H; ++j) {
            mpfr_set_zero(sum, 1);
            double g_error = 0.0, g_size = 0.0;
            for (std::size_t k = 0; k < K; ++k) {
                const double w = j < layer.w2[k].size() ? layer.w2[k][j] : 0.0;
                if (j < layer.w2[k].size()) mpfr_mul(t, at(begin_[DB2] + k), layer.exact_w2[k][j], MPFR_RNDN);
                else mpfr_mul_d(t, at(begin_[DB2] + k), w, MPFR_RNDN);
                mpfr_add(sum, sum, t, MPFR_RNDN);
                g_error += (delta_error_[k] + (double(K) + 2.0) * delta_size_[k]) * std::fabs(w);
            }
            g_size = magnitude(sum);
            mpfr_mul(at(begin_[DB1] + j), sum, at(slopes + j), MPFR_RNDN);
            errors_[DB1].push_back(g_error * slope_size[j] + 16.0 * g_size * slope_size[j] +
                                   magnitude(at(begin_[DB1] + j)));
        }
        // Each value also as a pair of floats, for the weight gradients' quick products.
        pairs_.resize(values_.size());
        for (std::size_t v = 0; v < values_.size(); ++v) {
            pairs_[v].hi = mpfr_get_d(value(v), MPFR_RNDN);
            if (!std::isfinite(pairs_[v].hi)) continue;
            mpfr_sub_d(t, value(v), pairs_[v].hi, MPFR_RNDN);  // exact: the tail of the value
            pairs_[v].lo = mpfr_get_d(t, MPFR_RNDN);
        }
        mpfr_clears(a, t, top, sum, static_cast<mpfr_ptr>(nullptr));
    }
    Backward(const Backward&) = delete;
    Backward& operator=(const Backward&) = delete;
    ~Backward() {
        for (auto& v : values_) mpfr_clear(v.get());
    }

    // Entry e of an output into the working value, its error as the size at slack 1. A weight
    // gradient is formed here: dW2[k][j] = delta_k h_j, dW1[j][i] = db1_j x_i, each rounded once.
    void put(kernels::Working& w, Output o, std::size_t e) const {
        double error = HUGE_VAL;
        if (o == DW2 && e < outputs_ * units_) {
            const std::size_t k = e / units_, j = e % units_;
            mpfr_mul(w.value(), value(begin_[DB2] + k), value(hidden_ + j), MPFR_RNDN);
            error = delta_error_[k] * h_size_[j] + 8.0 * delta_size_[k] * h_size_[j] + magnitude(w.value());
        } else if (o == DW1 && e < units_ * x_.size()) {
            const std::size_t j = e / x_.size(), i = e % x_.size();
            mpfr_mul_d(w.value(), value(begin_[DB1] + j), x_[i], MPFR_RNDN);
            error = errors_[DB1][j] * std::fabs(x_[i]) + magnitude(w.value());
        } else if (o != DW2 && o != DW1 && e < errors_[o].size()) {
            mpfr_set(w.value(), value(begin_[o] + e), MPFR_RNDN);
            error = errors_[o][e];
        }
        mpfr_t size;
        mpfr_init2(size, 64);
        mpfr_set_d(size, 2.0 * error, MPFR_RNDU);
        w.set_size(size);
        w.slack = 1.0;
        mpfr_clear(size);
    }

    // A weight gradient entry as put forms it, its product taken in pairs of floats instead
    // (within 2^-100 of it), where that product and the bound put states are clear of every
    // 12-digit midpoint: the float the refinement at this precision would prove, or one with
    // the same 12 digits, at a few flops instead of an MPFR product and its judgement. Nothing
    // where a midpoint is near or a factor lies far from 1 (the floats' ends), which put decides.
    std::optional<double> quick(Output o, std::size_t e) const {
        kernels::FloatPair a, b;
        double error = 0.0;
        if (o == DW2 && e < outputs_ * units_) {
            const std::size_t k = e / units_, j = e % units_;
            a = pairs_[begin_[DB2] + k];
            b = pairs_[hidden_ + j];
            error = delta_error_[k] * h_size_[j] + 8.0 * delta_size_[k] * h_size_[j];
        } else if (o == DW1 && e < units_ * x_.size()) {
            const std::size_t j = e / x_.size(), i = e % x_.size();
            a = pairs_[begin_[DB1] + j];
            b.hi = x_[i];
            error = errors_[DB1][j] * std::fabs(x_[i]);
        } else {
            return std::nullopt;
        }
        constexpr double kLow = 0x1p-800, kHigh = 0x1p800;
        const auto inside = [](double v) { return std::fabs(v) >= kLow && std::fabs(v) <= kHigh; };
        if (!inside(a.hi) || !inside(b.hi)) return std::nullopt;
        const qn::libm::NearestRounding nearest;
        const kernels::FloatPair p = kernels::nearest_held::multiply(a, b);
        const double size = std::fabs(p.hi);
        if (!inside(p.hi) || !std::isfinite(error)) return std::nullopt;
        // put's bound at this precision (4 (error + |p|) 2^-bits, judged's doubled slack), then
        // the pair's distance from the MPFR product and the rounding of the value's ends.
        const double bound = 4.0 * (error + size) * (1.0 + 0x1p-40) * std::ldexp(1.0, -int(bits_));
        if (!(bound <= size * 0x1p-56)) return std::nullopt;
        const double reach = bound + std::fabs(p.lo) + size * 0x1p-100 + size * 0x1p-51;
        if (near_twelve_digit_tie(p.hi, reach)) return std::nullopt;
        return p.hi;
    }

private:
    struct Value {
        mpfr_t v;
        mpfr_ptr get() { return v; }
        mpfr_srcptr get() const { return v; }
    };
    std::size_t take(std::size_t count) {
        const std::size_t first = values_.size();
        for (std::size_t c = 0; c < count; ++c) {
            values_.emplace_back();
            mpfr_init2(values_.back().v, bits_);
        }
        return first;
    }
    mpfr_ptr at(std::size_t i) { return values_[i].get(); }
    mpfr_srcptr value(std::size_t i) const { return values_[i].get(); }
    static double magnitude(mpfr_srcptr v) { return std::fabs(mpfr_get_d(v, MPFR_RNDA)); }

    mpfr_prec_t bits_;
    std::vector<double> x_;
    std::size_t units_, outputs_, hidden_ = 0;
    std::vector<double> h_size_, delta_error_, delta_size_;
    std::deque<Value> values_;
    std::vector<kernels::FloatPair> pairs_;
    std::vector<double> errors_[5];
    std::size_t begin_[5] = {};
};

}  // namespace

PyResult ml_backpropagation(PyValue x, PyValue t, PyValue W1, PyValue b1, PyValue activation, PyValue W2,
                            PyValue b2, PyValue loss) {
    // Shapes, the target, one target per output.
    const DenseNetwork net = TRY(check_dense_shapes(x, W1, b1, W2, b2));
    const PyValue tl = TRY(check_vector("t", t, 1));
    TRY(require(TRY(length(tl)) == TRY(length(net.W2)), "t needs one target per output"));
    // The forward pass; a ReLU unit at exactly 0 (also -0.0) has no derivative.
    const DenseForward pass = TRY(dense_forward(net, activation));
    TRY(dense_in_range(net, pass, activation));
    // Judged by the exact value where there is one: a float 0.0 may be a value below the floats.
    if (value_eq(activation, new_str("relu"))) {
        const ValueVec& z1 = pass.z1.list().items;
        for (std::size_t j = 0; j < z1.size(); ++j) {
            const bool zero = j < pass.z1_exact.size() ? sgn(pass.z1_exact[j]) == 0 : value_eq(z1[j], py_int(0));
            TRY(require(!zero, "a ReLU pre-activation is exactly 0 (its derivative is undefined there)"));
        }
    }
    const std::int64_t K = TRY(length(pass.z2));
    std::vector<double> targets;
    for (const PyValue& tk : tl.list().items) targets.push_back(TRY(to_f64(tk)));
    // The loss and the output deltas, each delta with whether it is nonzero below the normal floats.
    const bool mse = value_eq(loss, new_str("mse"));
    PyValue L;
    std::vector<double> delta2, delta_errors;
    std::vector<bool> tiny2;
    // Each delta's exact sign where it was taken from the exact network (2 where its float is kept).
    std::vector<int> delta_signs;
    // Each tiny delta's bound: below DBL_MIN for the squared error, the probability's for a target of 0.
    std::vector<long> delta_below(std::size_t(K), -1022L);
    std::vector<mpq_class> exact_targets;
    // The squared error's scaled mean where it lies below the floats, for a refusal's size.
    double scaled_mean = 0.0;
    if (mse) {
        // z2 - t from the exact pre-activations where the float difference cancels.
        const OutputDifferences d = TRY(output_differences(net, activation, pass, targets));
        delta_signs = d.sign;
        // A difference kept as a float is within a few units of z2's terms; a refined one is rounded once.
        for (std::size_t k = 0; k < d.value.size(); ++k)
            delta_errors.push_back(2.0 / double(K) *
                                   (d.sign[k] == 2 ? std::ldexp(TRY(output_size(net, pass, k)) + std::fabs(targets[k]), -49) : 0.0));
        std::vector<double> squares;
        bool any_difference = false;
        for (std::size_t k = 0; k < d.value.size(); ++k) {
            const double diff = d.value[k];
            const bool nonzero = d.sign[k] == 2 ? diff != 0.0 : d.sign[k] != 0;
            any_difference = any_difference || nonzero;
            // A square past the floats is an infinity to refuse below, not an overflow error.
            squares.push_back(diff * diff);
            delta2.push_back(2.0 * diff / double(K));
            tiny2.push_back(nonzero && !(std::fabs(delta2.back()) >= DBL_MIN));
            // One whose halving left no subnormal keeps its sign, marked.
            if (tiny2.back() && delta2.back() == 0.0)
                delta2.back() = std::copysign(DBL_TRUE_MIN, d.sign[k] == 2 ? diff : double(d.sign[k]));
        }
        TRY(kernels::take_steps(4 * std::uint64_t(K) + 1));
        L = py_float(fsum_of(squares) / double(K));
        // The squared error scales: where its float left the normal floats the same mean is taken
        // of the differences times 2^600, exactly, so that no square loses digits, and scaled back.
        // At most 2^-1023 it is proven below the normal floats and shown as 0; between that and
        // the smallest normal float its float is unknown and it is refused.
        if (any_difference && std::fabs(L.float_value()) < DBL_MIN) {
            std::vector<double> scaled;
            for (double x : d.value) scaled.push_back(std::ldexp(x, 600) * std::ldexp(x, 600));
            const double mean = fsum_of(scaled) / double(K);
            if (mean >= 0x1p178) L = py_float(std::ldexp(mean, -1200));
            else if (mean <= 0x1p177) L = py_float(DBL_TRUE_MIN), scaled_mean = mean;
            else return outside_range(blamed(net, tl));
        }
    } else {
        TRY(require(2 <= K, "cross-entropy needs at least two outputs"));
        TRY(require(TRY(is_distribution(tl)), "the target t must be a probability distribution for cross-entropy"));
        ValueVec terms;
        for (const PyValue& tl_logp : TRY(zip_pairs(tl, TRY(stable_log_softmax(pass.z2)))))
            terms.push_back(TRY(py_mul(first_of(tl_logp), second_of(tl_logp))));
        L = TRY(py_neg(TRY(py_fsum(new_list(std::move(terms))))));
        L = py_float(TRY(proven_cross_entropy(net, pass, targets, L.float_value())));
        // Unproved below the normal floats, it shows 0.0 as before.
        if (std::fabs(L.float_value()) < DBL_MIN && std::fabs(L.float_value()) != DBL_TRUE_MIN) L = py_float(0.0);
        // softmax - t from the unrounded softmax and the exact targets: a soft target near its
        // probability leaves a difference below the probability's last digit.
        std::vector<double> logits;
        for (const PyValue& z : pass.z2.list().items) logits.push_back(TRY(to_f64(z)));
        for (double tk : targets) exact_targets.emplace_back(tk);
        TRY(kernels::take_steps(2 * std::uint64_t(K)));  // a comparison and a difference per entry
        delta2 = kernels::softmax_minus_targets(logits, exact_targets);
        std::vector<int>& signs = delta_signs;
        if (!TRY(refine_soft_deltas(net, pass, exact_targets, delta2, signs)))
            return outside_range(blamed(net, tl));
        // softmax - t kept as a float: the probability within twice z2's error of itself, relatively.
        const dense::SoftScale scale = TRY(dense::soft_scale(net, pass));
        for (std::size_t k = 0; k < delta2.size(); ++k)
            delta_errors.push_back(signs[k] == 2 ? scale.p[k] * (4.0 * scale.z_error + 0x1p-48) : 0.0);
        const std::vector<long> p_below = probability_exponents(logits, scale.z_error);
        for (std::size_t k = 0; k < delta2.size(); ++k) {
            // softmax_k is never 0: against a target of 0 a float 0.0 is a probability below
            // half the least subnormal.
            if (exact_targets[k] == 0) {
                if (signs[k] == 2 && delta2[k] == 0.0) signs[k] = 1;
                delta_below[k] = p_below[k];
            }
            const bool nonzero = signs[k] == 2 ? delta2[k] != 0.0 : signs[k] != 0;
            tiny2.push_back(nonzero && !(std::fabs(delta2[k]) >= DBL_MIN));
            // A refined delta known only below the normal floats carries its sign.
            if (tiny2.back() && delta2[k] == 0.0) delta2[k] = std::copysign(DBL_TRUE_MIN, double(signs[k]));
        }
    }
    // Back through W2: each hidden unit's sum of deltas times its weights, proved or refined.
    std::vector<bool> sum_proved;
    const std::vector<WideFloat> sums = TRY(hidden_sums(net, activation, pass, targets, !mse, delta2, delta_signs, sum_proved));
    const std::vector<WideFloat> slopes = TRY(hidden_derivatives(net, activation, pass));
    const std::vector<WideFloat> hidden = TRY(wide_hidden(net, activation, pass));
    const ValueVec& inputs = net.x.list().items;
    TRY(kernels::take_steps(std::uint64_t(sums.size()) * (inputs.size() + 2) + std::uint64_t(K) * (hidden.size() + 1)));
    std::vector<double> xs;
    std::vector<WideFloat> wide_xs;
    xs.reserve(inputs.size());
    wide_xs.reserve(inputs.size());
    for (const PyValue& xi : inputs) wide_xs.push_back(wide_of(xs.emplace_back(TRY(to_f64(xi)))));
    // dW1[j][i] = delta1_j x_i with delta1_j = g_j phi'(z1_j); dW2[k][j] = delta2_k h_j. Each
    // output's floats in reading order, written once: the lists are made from them.
    std::vector<double> shown[5];
    const std::size_t H = std::min(sums.size(), slopes.size());
    shown[Backward::DB1].reserve(H);
    shown[Backward::DW1].reserve(H * xs.size());
    const std::string refusal = blamed(net, tl);
    for (std::size_t j = 0; j < H; ++j) {
        const WideFloat delta1 = wide_product(sums[j], slopes[j]);
        if (!shown_entry(delta1, shown[Backward::DB1])) return outside_range(refusal);
        for (const WideFloat& xi : wide_xs)
            if (!shown_entry(wide_product(delta1, xi), shown[Backward::DW1])) return outside_range(refusal);
    }
    // A delta below the normal floats times a unit may be a normal gradient: where its bound
    // leaves room for the largest unit, it is taken again with its digits.
    std::vector<WideFloat> deltas;
    std::vector<std::size_t> again;
    for (std::size_t k = 0; k < delta2.size(); ++k) deltas.push_back(wide_delta(delta2[k], tiny2[k], delta_below[k]));
    if (!mse) {
        long room = 0;
        for (const WideFloat& h : hidden)
            if (!h.below_only) room = std::max(room, h.e);
        for (std::size_t k = 0; k < delta2.size(); ++k)
            if (tiny2[k] && room > 0 && delta_below[k] > -1022 - room) again.push_back(k);
        if (!again.empty()) {
            const std::vector<WideFloat> p = TRY(scaled_soft_deltas(net, pass, exact_targets, again, room));
            // One known only by its bound keeps the sign found before (its approximation may be 0).
            for (std::size_t n = 0; n < again.size(); ++n) {
                WideFloat& d = deltas[again[n]];
                const double sign = d.m;
                d = p[n];
                if (d.below_only) d.m = std::copysign(0.5, sign);
            }
        }
    }
    shown[Backward::DB2].reserve(delta2.size());
    shown[Backward::DW2].reserve(delta2.size() * hidden.size());
    for (std::size_t k = 0; k < delta2.size(); ++k) {
        const WideFloat& d = deltas[k];
        for (const WideFloat& h : hidden)
            if (!shown_entry(wide_product(d, h), shown[Backward::DW2])) return outside_range(refusal);
        // The squared error's output gradient scales; the cross-entropy's is at most 1, and one
        // below the normal floats leaves marked with its sign.
        if (mse) {
            if (!shown_entry(d, shown[Backward::DB2])) return outside_range(refusal);
        } else {
            if (!std::isfinite(delta2[k])) return outside_range(refusal);
            shown[Backward::DB2].push_back(tiny2[k] ? std::copysign(DBL_TRUE_MIN, delta2[k]) : delta2[k]);
        }
    }
    // Finite inputs whose loss passes the floats (an infinity, or NaN where they meet) are refused.
    if (const std::optional<bool> out = kernels::leaves_floats(L); out && *out) return outside_range(refusal);
    if (mse) shown[Backward::Loss].push_back(L.float_value());
    // Every output below the normal floats: the loss's size says so.
    const double shown_loss = L.float_value();
    const auto loss_size = [&]() -> std::optional<long> {
        if (mse && scaled_mean > 0.0) {
            mpfr_t v;
            mpfr_init2(v, 64);
            mpfr_set_d(v, scaled_mean, MPFR_RNDN);
            mpfr_mul_2si(v, v, -1200, MPFR_RNDN);
            const std::optional<long> m = decimal_magnitude(v);
            mpfr_clear(v);
            return m;
        }
        if (mse) return std::nullopt;
        std::vector<double> logits;
        for (const PyValue& z : pass.z2.list().items) logits.push_back(z.float_value());
        return cross_entropy_magnitude(logits, targets);
    };
    if (std::optional<PyError> e = kernels::none_normal({std::span<const double>(&shown_loss, 1), shown[Backward::DW1], shown[Backward::DB1],
                                                         shown[Backward::DW2], shown[Backward::DB2]},
                                                        "loss", loss_size))
        return *std::move(e);
    // Each entry's float error: the deltas' carried through the products, a few roundings each.
    for (std::size_t k = 0; k < delta2.size(); ++k) delta_errors[k] += std::fabs(delta2[k]) * 0x1p-52;
    std::vector<double> errors[5];
    if (mse) {
        double e = std::ldexp(std::fabs(L.float_value()), -51);
        for (std::size_t k = 0; k < delta2.size(); ++k)
            e += std::fabs(delta2[k]) * (double(K) * delta_errors[k] / 2.0 + std::fabs(delta2[k]) * double(K) * 0x1p-53);
        errors[Backward::Loss].push_back(e);
    }
    errors[Backward::DB2] = delta_errors;
    std::vector<double> h_sizes;
    h_sizes.reserve(hidden.size());
    for (const WideFloat& h : hidden) h_sizes.push_back(std::fabs(std::ldexp(h.m, int(std::clamp(h.e, -2000L, 2000L)))));
    errors[Backward::DW2].reserve(delta2.size() * hidden.size());
    for (std::size_t k = 0; k < delta2.size(); ++k)
        for (double a : h_sizes) errors[Backward::DW2].push_back(a * (delta_errors[k] + std::fabs(delta2[k]) * 0x1p-48));
    // Those taken again hold their digits within a unit or two: the product's own bound.
    for (std::size_t k : again)
        for (std::size_t j = 0; j < hidden.size(); ++j) {
            const std::size_t e = k * hidden.size() + j;
            errors[Backward::DW2][e] = std::max(errors[Backward::DW2][e], std::fabs(shown[Backward::DW2][e]) * 0x1p-48);
        }
    const dense::OutputLayer& layer = *TRY(pass.shared->layer(net));
    errors[Backward::DB1].reserve(H);
    errors[Backward::DW1].reserve(H * xs.size());
    for (std::size_t j = 0; j < H; ++j) {
        // The sum g_j from the deltas, within e_g, then times s = phi'(z1_j) <= 1: |g^ s^ - g s| <=
        // e_g s + |g^| |s^ - s|, s <= s^ (1 + 2^-40), and |db1_j| 2^-47 covers the second term and the
        // roundings (the product e_g s^ within 2^-50 of itself or, below the floats, 2^-1074).
        // A sum taken again from the exact network is within a unit or two of itself, however
        // much its terms cancel.
        double e = 0.0;
        if (j < sum_proved.size() && sum_proved[j])
            e = std::fabs(std::ldexp(sums[j].m, int(std::clamp(sums[j].e, -2000L, 2000L)))) * 0x1p-50;
        else
            for (std::size_t k = 0; k < delta2.size(); ++k)
                e += std::fabs(layer.w2[k][j]) * (delta_errors[k] + std::fabs(delta2[k]) * (double(K) + 2.0) * 0x1p-53);
        const WideFloat& s = slopes[j];
        const double slope =
            s.below_only || !std::isfinite(s.m)
                ? 1.0
                : std::min(1.0, std::fabs(std::ldexp(s.m, int(std::clamp(s.e, -2000L, 2000L)))) * (1.0 + 0x1p-40));
        e = e * slope * (1.0 + 0x1p-50) + DBL_TRUE_MIN;
        e += std::fabs(shown[Backward::DB1][j]) * 0x1p-47;
        errors[Backward::DB1].push_back(e);
        const bool proved = j < sum_proved.size() && sum_proved[j];
        for (std::size_t i = 0; i < xs.size(); ++i)
            errors[Backward::DW1].push_back(std::max(e * std::fabs(xs[i]) + std::ldexp(e, -52),
                                                     proved ? std::fabs(shown[Backward::DW1][j * xs.size() + i]) * 0x1p-48 : 0.0));
    }
    // Where an entry's error holds a 12-digit midpoint, it is taken again from the exact network.
    const std::vector<kernels::Dyadic>& z1 = *TRY(pass.shared->units(net));
    const bool relu = value_eq(activation, new_str("relu")), tanh = value_eq(activation, new_str("tanh"));
    // The network evaluated once per working precision, when an entry first needs it: every
    // entry refined at that precision reads the same evaluation.
    kernels::PerPrecision<Backward> evaluated([&](mpfr_prec_t bits) {
        return std::make_unique<Backward>(bits, z1, pass.shared->at(bits), layer, xs, targets, mse, relu, tanh);
    });
    // Entries whose evaluation is the same refine to the same float, once: dW1[j][i] reads only
    // db1_j and x_i, dW2[k][j] only delta_k and the unit of z1_j, and inputs or units repeat (as
    // small integers do) across a whole row.
    std::vector<std::size_t> same_unit(z1.size());
    {
        std::vector<std::size_t> order(z1.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        mpz_class scratch;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return kernels::compare(z1[a], z1[b], scratch) < 0; });
        for (std::size_t n = 0; n < order.size(); ++n)
            same_unit[order[n]] = n > 0 && kernels::compare(z1[order[n - 1]], z1[order[n]], scratch) == 0
                                      ? same_unit[order[n - 1]]
                                      : order[n];
    }
    std::map<std::tuple<int, std::size_t, std::uint64_t>, double> refined_once;
    const auto refined = [&](Backward::Output o, std::size_t e) -> Result<double> {
        std::optional<std::tuple<int, std::size_t, std::uint64_t>> key;
        if (o == Backward::DW1 && !xs.empty())
            key.emplace(int(o), e / xs.size(), std::bit_cast<std::uint64_t>(xs[e % xs.size()]));
        else if (o == Backward::DW2 && !z1.empty())
            key.emplace(int(o), e / z1.size(), std::uint64_t(same_unit[e % z1.size()]));
        if (key) {
            if (const std::optional<double> q = evaluated.at(kernels::kRefineStart).quick(o, e)) return *q;
            if (const auto found = refined_once.find(*key); found != refined_once.end()) return found->second;
        }
        const kernels::Refined r =
            kernels::refine([&](kernels::Working& w) { evaluated.at(w.precision()).put(w, o, e); });
        if (r.proof == kernels::Proof::Nothing) return outside_range(refusal);
        if (key) refined_once.emplace(*key, r.value);
        return r.value;
    };
    // The writer holds each output to one relative bound, at one product an entry; an entry whose
    // own error is wider and holds a 12-digit midpoint is refined here, and shows its refined float.
    constexpr double kRelative = 0x1p-44;
    std::vector<bool> decided[5];
    for (const Backward::Output o : {Backward::Loss, Backward::DW1, Backward::DB1, Backward::DW2, Backward::DB2}) {
        decided[o].assign(shown[o].size(), false);
        for (std::size_t e = 0; e < shown[o].size() && e < errors[o].size(); ++e) {
            const double x = shown[o][e], a = std::fabs(x);
            if (!std::isfinite(x) || a < DBL_MIN || errors[o][e] <= kRelative * a || !near_twelve_digit_tie(x, errors[o][e]))
                continue;
            shown[o][e] = TRY(refined(o, e));
            decided[o][e] = true;
        }
    }
    if (mse) L = py_float(shown[Backward::Loss].front());
    const auto bound = [&](Backward::Output o) {
        return FloatBound{kRelative, 0.0, [&, o](std::size_t e) -> Result<double> {
                              if (e < shown[o].size() && e < errors[o].size() &&
                                  (decided[o][e] || !near_twelve_digit_tie(shown[o][e], errors[o][e])))
                                  return shown[o][e];
                              return refined(o, e);
                          }};
    };
    const auto rows = [](const std::vector<double>& flat, std::size_t width) {
        ValueVec out;
        out.reserve(width == 0 ? 0 : flat.size() / width);
        for (std::size_t at = 0; at + width <= flat.size() && width > 0; at += width)
            out.push_back(new_float_list(std::span<const double>(flat).subspan(at, width)));
        return new_list(std::move(out));
    };
    const PyValue dW1 = rows(shown[Backward::DW1], xs.size()), db1 = new_float_list(shown[Backward::DB1]);
    const PyValue dW2 = rows(shown[Backward::DW2], hidden.size()), db2 = new_float_list(shown[Backward::DB2]);
    return tidy_result(named_results({{"loss", L}, {"dW1", dW1}, {"db1", db1}, {"dW2", dW2}, {"db2", db2}}),
                       {{"loss", mse ? bound(Backward::Loss) : proved_floats()},
                        {"dW1", bound(Backward::DW1)},
                        {"db1", bound(Backward::DB1)},
                        {"dW2", bound(Backward::DW2)},
                        {"db2", bound(Backward::DB2)}});
}

}  // namespace dsml
