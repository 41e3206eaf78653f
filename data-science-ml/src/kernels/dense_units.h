// What the dense network's forward and backward kernels share: a unit's exact pre-activation,
// its activation at a working precision, and the logits' float error bounds.
#pragma once

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "dsml/kernels/dense_network.h"
#include "kernels/dyadic.h"
#include "kernels/refine.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/builtins.h"

namespace dsml::dense {

// W_r . v + b_r exactly, over the pairs zip makes.
inline qn::Result<kernels::Dyadic> exact_row(const qn::PyValue& row, const qn::PyValue& v, const qn::PyValue& bias) {
    std::vector<double> weights, inputs;
    for (const qn::PyValue& w : row.list().items) weights.push_back(TRY(qn::to_f64(w)));
    for (const qn::PyValue& x : v.list().items) inputs.push_back(TRY(qn::to_f64(x)));
    return kernels::exact_dot(weights, inputs, TRY(qn::to_f64(bias)));
}

// A hidden unit's activation of the exact pre-activation a, at h's precision: a ReLU exactly,
// tanh and the sigmoid rounded once or a few times.
inline void hidden_unit(mpfr_ptr h, mpfr_srcptr a, bool relu, bool tanh) {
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

// The logits' float errors and the softmax of their floats, as the cross-entropy's bounds read them.
struct SoftScale {
    double z_error = 0.0;  // the largest error of a z2 entry
    double z_size = 0.0;   // the largest of its terms' sizes
    std::vector<double> p;
};

inline qn::Result<SoftScale> soft_scale(const DenseNetwork& net, const DenseForward& pass) {
    SoftScale s;
    const qn::ValueVec& rows2 = net.W2.list().items;
    const qn::ValueVec& hidden = pass.h.list().items;
    const qn::ValueVec& z2 = pass.z2.list().items;
    double z_max = -HUGE_VAL;
    for (std::size_t k = 0; k < rows2.size(); ++k) {
        const qn::ValueVec& w = rows2[k].list().items;
        double size = std::fabs(TRY(qn::to_f64(net.b2.list().items[k])));
        for (std::size_t j = 0; j < w.size() && j < hidden.size(); ++j)
            size += std::fabs(TRY(qn::to_f64(w[j])) * TRY(qn::to_f64(hidden[j])));
        s.z_size = std::max(s.z_size, size);
        z_max = std::max(z_max, TRY(qn::to_f64(z2[k])));
    }
    // Each hidden unit and the sum rounded a few times.
    s.z_error = std::ldexp(s.z_size, -50);
    double total = 0.0;
    for (const qn::PyValue& z : z2) total += s.p.emplace_back(qn::libm::exp(TRY(qn::to_f64(z)) - z_max));
    for (double& p : s.p) p /= total;
    return s;
}


// Floats as MPFR values of 53 bits over one block of limbs, each exact and allocated with the
// block: a product with one is MPFR's product with the float rounded once, as mpfr_mul_d rounds
// it, without converting the float at every product (about half of mpfr_mul_d's cost).
class ExactFloats {
public:
    static_assert(GMP_NUMB_BITS == 64, "a float's 53 bits fill one limb");
    ExactFloats() = default;
    explicit ExactFloats(const std::vector<double>& xs) : limbs_(xs.size()), values_(xs.size()) {
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const double x = xs[i];
            if (x == 0.0 || !std::isfinite(x)) {
                // A zero of its sign (the checked weights are finite).
                mpfr_custom_init_set(&values_[i], std::signbit(x) ? -MPFR_ZERO_KIND : MPFR_ZERO_KIND, 0, 53, &limbs_[i]);
                continue;
            }
            int e = 0;
            const double m = std::frexp(std::fabs(x), &e);  // in [1/2, 1)
            limbs_[i] = static_cast<mp_limb_t>(std::ldexp(m, 64));
            mpfr_custom_init_set(&values_[i], x < 0 ? -MPFR_REGULAR_KIND : MPFR_REGULAR_KIND, e, 53, &limbs_[i]);
        }
    }
    // The block moves with the vectors; a copy would point into another's limbs.
    ExactFloats(ExactFloats&&) = default;
    ExactFloats& operator=(ExactFloats&&) = default;
    ExactFloats(const ExactFloats&) = delete;
    ExactFloats& operator=(const ExactFloats&) = delete;
    mpfr_srcptr operator[](std::size_t i) const { return &values_[i]; }

private:
    std::vector<mp_limb_t> limbs_;
    std::vector<__mpfr_struct> values_;
};

// W2's rows and b2 as floats, for the evaluations at a working precision, and each row's
// weights as exact MPFR values.
struct OutputLayer {
    std::vector<std::vector<double>> w2;
    std::vector<double> b2;
    std::vector<ExactFloats> exact_w2;
};

inline qn::Result<OutputLayer> output_layer(const DenseNetwork& net) {
    OutputLayer out;
    const qn::ValueVec& rows2 = net.W2.list().items;
    for (std::size_t k = 0; k < rows2.size(); ++k) {
        out.w2.emplace_back();
        for (const qn::PyValue& v : rows2[k].list().items) out.w2.back().push_back(TRY(qn::to_f64(v)));
        out.b2.push_back(TRY(qn::to_f64(net.b2.list().items[k])));
        out.exact_w2.emplace_back(out.w2.back());
    }
    return out;
}

// One whole-network evaluation at a working precision, for the tests' count.
inline void count_network_evaluation(mpfr_prec_t bits) { ++network_evaluations()[long(bits)]; }

// z2 = W2 phi(z1) + b2 at z's precision from the exact pre-activations z1, each unit and
// product rounded once: z_k's error is at most (units + 2) units of the last place of
// sizes_k = |b2_k| + sum_j |W2[k][j] phi(z1_j)| (its rounded terms, summed upward).
// hidden takes each unit (initialised at z's precision).
inline void logits_at(mpfr_ptr z, mpfr_ptr sizes, const std::vector<kernels::Dyadic>& z1, const OutputLayer& layer,
                      bool relu, bool tanh, mpfr_ptr hidden) {
    const std::vector<std::vector<double>>& w2 = layer.w2;
    const std::vector<double>& b2 = layer.b2;
    const mpfr_prec_t bits = mpfr_get_prec(z);
    count_network_evaluation(bits);
    mpfr_t a, t;
    mpfr_init2(a, 64);
    mpfr_init2(t, bits);
    for (std::size_t k = 0; k < w2.size(); ++k) {
        mpfr_set_d(&z[k], b2[k], MPFR_RNDN);
        mpfr_set_d(&sizes[k], std::fabs(b2[k]), MPFR_RNDU);
    }
    for (std::size_t j = 0; j < z1.size(); ++j) {
        kernels::set_exact(a, z1[j]);
        const mpfr_ptr h = &hidden[j];
        hidden_unit(h, a, relu, tanh);
        for (std::size_t k = 0; k < w2.size(); ++k)
            if (j < w2[k].size()) {
                mpfr_mul(t, h, layer.exact_w2[k][j], MPFR_RNDN);
                mpfr_add(&z[k], &z[k], t, MPFR_RNDN);
                if (mpfr_signbit(t)) mpfr_sub(&sizes[k], &sizes[k], t, MPFR_RNDU);
                else mpfr_add(&sizes[k], &sizes[k], t, MPFR_RNDU);
            }
    }
    mpfr_clears(a, t, static_cast<mpfr_ptr>(nullptr));
}

// One request's network beside its forward pass: the exact pre-activations and the output layer
// as floats, each formed once, and at each working precision the hidden units and the logits,
// evaluated once (as logits_at evaluates them), which every refinement of the request reads.
class SharedNetwork {
public:
    // z1 as the pass formed it: empty where an input is not finite.
    SharedNetwork(std::vector<kernels::Dyadic> z1, bool relu, bool tanh) : z1_(std::move(z1)), relu_(relu), tanh_(tanh) {}
    SharedNetwork(const SharedNetwork&) = delete;
    SharedNetwork& operator=(const SharedNetwork&) = delete;
    ~SharedNetwork() {
        for (auto& [bits, values] : at_)
            for (__mpfr_struct& v : values) mpfr_clear(&v);
    }

    // Every z1 entry exactly, formed here where the pass formed none.
    qn::Result<const std::vector<kernels::Dyadic>*> units(const DenseNetwork& net) {
        const qn::ValueVec& rows = net.W1.list().items;
        if (z1_.size() != rows.size()) {
            z1_.clear();
            for (std::size_t r = 0; r < rows.size(); ++r) z1_.push_back(TRY(exact_row(rows[r], net.x, net.b1.list().items[r])));
        }
        return &z1_;
    }
    // Unit j's exact pre-activation.
    qn::Result<kernels::Dyadic> unit(const DenseNetwork& net, std::size_t j) const {
        if (z1_.size() == net.W1.list().items.size() && j < z1_.size()) return z1_[j];
        return exact_row(net.W1.list().items[j], net.x, net.b1.list().items[j]);
    }
    qn::Result<const OutputLayer*> layer(const DenseNetwork& net) {
        if (!layer_) layer_ = TRY(output_layer(net));
        return &*layer_;
    }
    // The hidden units (the first units), the logits after them at bits and after those the
    // logits' sizes (64 bits), within the bounds logits_at states; units and layer are formed first.
    const std::vector<__mpfr_struct>& at(mpfr_prec_t bits) {
        std::vector<__mpfr_struct>& v = at_[bits];
        if (!v.empty() || !layer_) return v;
        const std::size_t H = z1_.size(), K = layer_->w2.size();
        v.resize(H + 2 * K);
        for (std::size_t i = 0; i < v.size(); ++i) mpfr_init2(&v[i], i < H + K ? bits : 64);
        logits_at(&v[H], &v[H + K], z1_, *layer_, relu_, tanh_, &v[0]);
        return v;
    }
    // The logits at z's precision into z.
    void logits_into(mpfr_t* z) {
        const std::vector<__mpfr_struct>& v = at(mpfr_get_prec(z[0]));
        for (std::size_t k = 0; layer_ && k < layer_->w2.size(); ++k) mpfr_set(z[k], &v[z1_.size() + k], MPFR_RNDN);
    }

private:
    std::vector<kernels::Dyadic> z1_;
    bool relu_, tanh_;
    std::optional<OutputLayer> layer_;
    std::map<mpfr_prec_t, std::vector<__mpfr_struct>> at_;
};

// z (count entries) replaced by its softmax, from the largest entry so each exponential is at most 1.
inline void softmax_at(mpfr_t* z, std::size_t count) {
    mpfr_t top, sum;
    mpfr_inits2(mpfr_get_prec(z[0]), top, sum, static_cast<mpfr_ptr>(nullptr));
    mpfr_set(top, z[0], MPFR_RNDN);
    for (std::size_t k = 1; k < count; ++k) mpfr_max(top, top, z[k], MPFR_RNDN);
    mpfr_set_zero(sum, 1);
    for (std::size_t k = 0; k < count; ++k) {
        mpfr_sub(z[k], z[k], top, MPFR_RNDN);
        mpfr_exp(z[k], z[k], MPFR_RNDN);
        mpfr_add(sum, sum, z[k], MPFR_RNDN);
    }
    for (std::size_t k = 0; k < count; ++k) mpfr_div(z[k], z[k], sum, MPFR_RNDN);
    mpfr_clears(top, sum, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace dsml::dense
