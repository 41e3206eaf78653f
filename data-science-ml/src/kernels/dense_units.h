// What the dense network's forward and backward kernels share: a unit's exact pre-activation,
// its activation at a working precision, and the logits' float error bounds.
#pragma once

#include <mpfr.h>

#include <algorithm>
#include <cmath>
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


// W2's rows and b2 as floats, for the evaluations at a working precision.
struct OutputLayer {
    std::vector<std::vector<double>> w2;
    std::vector<double> b2;
};

inline qn::Result<OutputLayer> output_layer(const DenseNetwork& net) {
    OutputLayer out;
    const qn::ValueVec& rows2 = net.W2.list().items;
    for (std::size_t k = 0; k < rows2.size(); ++k) {
        out.w2.emplace_back();
        for (const qn::PyValue& v : rows2[k].list().items) out.w2.back().push_back(TRY(qn::to_f64(v)));
        out.b2.push_back(TRY(qn::to_f64(net.b2.list().items[k])));
    }
    return out;
}

// One whole-network evaluation at a working precision, for the tests' count.
inline void count_network_evaluation(mpfr_prec_t bits) { ++network_evaluations()[long(bits)]; }

// z2 = W2 phi(z1) + b2 at z's precision from the exact pre-activations z1, each unit and
// product rounded once: z_k's error is at most (units + 2) units of the last place of
// |b2_k| + sum_j |W2[k][j] phi(z1_j)|.
inline void logits_at(mpfr_t* z, const std::vector<kernels::Dyadic>& z1, const std::vector<std::vector<double>>& w2,
                      const std::vector<double>& b2, bool relu, bool tanh) {
    const mpfr_prec_t bits = mpfr_get_prec(z[0]);
    count_network_evaluation(bits);
    mpfr_t a, h, t;
    mpfr_init2(a, 64);
    mpfr_inits2(bits, h, t, static_cast<mpfr_ptr>(nullptr));
    for (std::size_t k = 0; k < w2.size(); ++k) mpfr_set_d(z[k], b2[k], MPFR_RNDN);
    for (std::size_t j = 0; j < z1.size(); ++j) {
        kernels::set_exact(a, z1[j]);
        hidden_unit(h, a, relu, tanh);
        for (std::size_t k = 0; k < w2.size(); ++k)
            if (j < w2[k].size()) {
                mpfr_mul_d(t, h, w2[k][j], MPFR_RNDN);
                mpfr_add(z[k], z[k], t, MPFR_RNDN);
            }
    }
    mpfr_clears(a, h, t, static_cast<mpfr_ptr>(nullptr));
}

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
