#include "dsml/kernels/dense_network.h"

#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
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


// W v + b, row by row: the exact sum of w * v_i and the row's bias, rounded once, so products
// past the floats that cancel leave their true sum, and only a sum past them is an infinity. The
// lists are paired as zip pairs them (as far as the shorter goes), read in place. lows, when
// given, takes each row's exact value minus its float (0.0 where no exact value is formed);
// exacts, when given, each row's exact value (left empty where none is formed).
PyResult affine(const PyValue& W, const PyValue& b, const PyValue& v, std::vector<double>* lows = nullptr,
                std::vector<kernels::Dyadic>* exacts = nullptr) {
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
            if (exacts) exacts->push_back(exact);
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
        if (exacts) exacts->clear(), exacts = nullptr;
        double z = TRY(to_f64(bias[r]));
        const ValueVec& weights = rows[r].list().items;
        for (std::size_t i = 0; i < weights.size() && i < inputs.size(); ++i)
            z += TRY(to_f64(weights[i])) * TRY(to_f64(inputs[i]));
        out.push_back(py_float(z));
        if (lows) lows->push_back(0.0);
    }
    return new_list(std::move(out));
}


// z2_k - offsets_k again from the hidden units' exact pre-activations where values[k], its float
// form, lies below 2^-10 of its terms' sizes or below the normal floats: W2 h + b2 - t from
// rounded h keeps few digits where its terms nearly cancel. ReLU units and their sums are exact;
// tanh and sigmoid sums are refined together from the request's shared units at each precision
// until their digits are proved. Each such value is rounded once and its sign set in signs (2
// where the float form is kept); one whose float form is not finite keeps it, for the range
// checks, and one no precision up to the cap proves is refused.
Status refine_minus(const DenseNetwork& net, const PyValue& activation, const DenseForward& pass,
                    const std::vector<double>& offsets, std::vector<double>& values, std::vector<int>& signs) {
    const ValueVec& hidden = pass.h.list().items;
    signs.assign(values.size(), 2);
    std::vector<double> h(hidden.size());
    for (std::size_t j = 0; j < hidden.size(); ++j)
        if (!std::isfinite(h[j] = TRY(to_f64(hidden[j])))) return {};
    const bool relu = value_eq(activation, new_str("relu")), tanh = value_eq(activation, new_str("tanh"));
    // Only a value below 2^-10 of its terms' sizes has lost digits past the twelfth, or one with
    // a unit below the normal floats, which holds few digits; so does one below the normal floats,
    // whose float (0.0 where it underflows) does not tell whether it is 0.
    bool tiny_unit = false;
    for (double v : h) tiny_unit = tiny_unit || std::fabs(v) < 0x1p-960;
    std::vector<std::size_t> doubtful;
    for (std::size_t k = 0; k < values.size() && k < net.W2.list().items.size(); ++k) {
        if (!std::isfinite(values[k])) continue;
        const ValueVec& weights = net.W2.list().items[k].list().items;
        const double offset = k < offsets.size() ? offsets[k] : 0.0;
        double size = std::fabs(TRY(to_f64(net.b2.list().items[k]))) + std::fabs(offset);
        bool coarse = false;
        for (std::size_t j = 0; j < h.size() && j < weights.size(); ++j) {
            const double w = TRY(to_f64(weights[j]));
            size += std::fabs(w * h[j]);
            coarse = coarse || (tiny_unit && w != 0.0 && std::fabs(h[j]) < 0x1p-960 && !relu);
        }
        if (coarse || !(std::ldexp(std::fabs(values[k]), 10) >= size) || !(std::fabs(values[k]) >= DBL_MIN)) doubtful.push_back(k);
    }
    if (doubtful.empty()) return {};
    const std::vector<kernels::Dyadic>& z1 = *TRY(pass.shared->units(net));
    const dense::OutputLayer& layer = *TRY(pass.shared->layer(net));
    mpz_class scratch;
    // Each doubtful value's constant b2_k - offset_k; the sums left to refine.
    std::vector<kernels::Dyadic> constants(values.size());
    std::vector<std::size_t> wanted;
    for (std::size_t k : doubtful) {
        const std::vector<double>& weights = layer.w2[k];
        const std::size_t units = std::min(z1.size(), weights.size());
        const double offset = k < offsets.size() ? offsets[k] : 0.0;
        kernels::Dyadic& constant = constants[k];
        kernels::sum_of(constant, kernels::dyadic_of(layer.b2[k]), kernels::dyadic_of(offset), -1, scratch);
        if (relu) {
            kernels::Dyadic sum = constant, w, product;
            for (std::size_t j = 0; j < units; ++j) {
                if (sgn(z1[j].m) <= 0) continue;
                kernels::set_dyadic(w, weights[j]);
                kernels::product_of(product, w, z1[j]);
                kernels::add_to(sum, product, 1, scratch);
            }
            const double out = kernels::to_double(sum);
            if (!std::isfinite(out)) continue;
            values[k] = out;
            signs[k] = sgn(sum.m);
            continue;
        }
        std::vector<kernels::Weighted> terms;
        for (std::size_t j = 0; j < units; ++j) terms.push_back({z1[j], kernels::dyadic_of(weights[j])});
        if (kernels::vanishes(std::move(terms), constant, tanh ? kernels::Symmetry::Odd : kernels::Symmetry::Complement)) {
            values[k] = 0.0;
            signs[k] = 0;
        } else {
            wanted.push_back(k);
        }
    }
    // The units at each precision are the request's shared ones: one evaluation serves every sum.
    const std::vector<kernels::Refined> refined = kernels::refine_each(
        wanted.size(), [&](const std::vector<std::size_t>& pending, std::vector<std::unique_ptr<kernels::Working>>& works) {
            // Each sum is the shared logit less its offset: z2 itself (no offset) as the logit
            // was formed, z2 - t with one rounding more, which the slack covers.
            const std::vector<__mpfr_struct>& network = pass.shared->at(works.front()->precision());
            const std::size_t H = z1.size(), K = layer.w2.size();
            mpfr_t size;
            mpfr_init2(size, 64);
            for (std::size_t n = 0; n < pending.size(); ++n) {
                const std::size_t k = wanted[pending[n]];
                const double offset = k < offsets.size() ? offsets[k] : 0.0;
                kernels::Working& w = *works[n];
                mpfr_sub_d(w.value(), &network[H + k], offset, MPFR_RNDN);
                mpfr_add_d(size, &network[H + K + k], std::fabs(offset), MPFR_RNDU);
                w.set_size(size);
                w.slack = double(std::min(H, layer.w2[k].size())) + 8.0;
            }
            mpfr_clear(size);
        });
    for (std::size_t n = 0; n < wanted.size(); ++n) {
        if (refined[n].proof == kernels::Proof::Nothing) return dense_outside_range(net);
        if (!std::isfinite(refined[n].value)) continue;
        values[wanted[n]] = refined[n].value;
        signs[wanted[n]] = refined[n].sign;
    }
    return {};
}

}  // namespace


namespace {

// With ReLU units, W2 relu(z1) + b2 from z1's exact values: a unit's float is z1 rounded, and
// a sum over it rounds a second time.
Status relu_exact(const DenseNetwork& net, const std::vector<kernels::Dyadic>& z1, DenseForward& pass) {
    mpz_class scratch;
    kernels::Dyadic product;
    for (const kernels::Dyadic& z : z1) pass.h_exact.push_back(sgn(z.m) > 0 ? kernels::to_rational(z) : mpq_class(0));
    const ValueVec& rows = net.W2.list().items;
    ValueVec z2;
    for (std::size_t k = 0; k < rows.size() && k < net.b2.list().items.size(); ++k) {
        const ValueVec& weights = rows[k].list().items;
        // A product per unit and the bias's addition, as affine counts them.
        TRY(kernels::take_steps(std::min(weights.size(), z1.size()) + 1));
        kernels::Dyadic sum = kernels::dyadic_of(TRY(to_f64(net.b2.list().items[k])));
        for (std::size_t j = 0; j < weights.size() && j < z1.size(); ++j) {
            if (sgn(z1[j].m) <= 0) continue;
            kernels::product_of(product, kernels::dyadic_of(TRY(to_f64(weights[j]))), z1[j]);
            kernels::add_to(sum, product, 1, scratch);
        }
        z2.push_back(py_float(kernels::to_double(sum)));
        pass.z2_exact.push_back(kernels::to_rational(sum));
    }
    pass.z2 = new_list(std::move(z2));
    return {};
}

}  // namespace

Result<DenseForward> dense_forward(const DenseNetwork& net, const PyValue& activation) {
    DenseForward pass;
    std::vector<kernels::Dyadic> z1_exact;
    pass.z1 = TRY(affine(net.W1, net.b1, net.x, &pass.z1_low, &z1_exact));
    ValueVec h;
    const ValueVec& z1 = pass.z1.list().items;
    for (std::size_t j = 0; j < z1.size(); ++j)
        h.push_back(TRY(activation_at(activation, z1[j], j < pass.z1_low.size() ? pass.z1_low[j] : 0.0)));
    pass.h = new_list(std::move(h));
    if (z1_exact.size() == z1.size())
        for (const kernels::Dyadic& z : z1_exact) pass.z1_exact.push_back(kernels::to_rational(z));
    const bool relu = value_eq(activation, new_str("relu"));
    if (relu && !z1_exact.empty() && z1_exact.size() == z1.size())
        TRY(relu_exact(net, z1_exact, pass));
    else pass.z2 = TRY(affine(net.W2, net.b2, pass.h));
    pass.shared = std::make_shared<dense::SharedNetwork>(std::move(z1_exact), relu, value_eq(activation, new_str("tanh")));
    std::vector<double> z2;
    for (const PyValue& z : pass.z2.list().items) z2.push_back(z.float_value());
    TRY(refine_minus(net, activation, pass, {}, z2, pass.z2_signs));
    for (std::size_t k = 0; k < z2.size(); ++k) pass.z2.list().items[k] = py_float(z2[k]);
    return pass;
}

namespace {

// Whether a ReLU pre-activation's float is past the floats (or NaN). One below the normal floats
// is not: its unit is shown from its exact value, 0 with its note where it is positive.
bool relu_leaves_floats(const PyValue& z) {
    for (const PyValue& v : z.list().items)
        if (!(v.float_value() <= DBL_MAX)) return true;
    return false;
}

}  // namespace

std::optional<double> unit_digits(const mpq_class& z, bool tanh) {
    const kernels::Refined r = kernels::refine([&](kernels::Working& w) {
        // z is a sum of products of floats: a dyadic, held exactly at its numerator's width.
        const mpfr_prec_t bits = mpfr_prec_t(mpz_sizeinbase(z.get_num_mpz_t(), 2)) + 1;
        mpfr_t a;
        mpfr_init2(a, std::max(w.precision(), bits));
        mpfr_set_q(a, z.get_mpq_t(), MPFR_RNDN);
        hidden_unit(w.value(), a, false, tanh);
        w.set_size(w.value());
        mpfr_clear(a);
    });
    if (r.proof == kernels::Proof::Nothing) return std::nullopt;
    return r.value;
}

Result<double> output_layer_error(const DenseNetwork& net, const DenseForward& pass, std::string_view output) {
    const bool softmax = output == "softmax";
    const ValueVec& h = pass.h.list().items;
    double worst = 0.0;
    for (std::size_t k = 0; k < net.W2.list().items.size(); ++k) {
        const ValueVec& row = net.W2.list().items[k].list().items;
        double size = std::fabs(TRY(to_f64(net.b2.list().items[k])));
        for (std::size_t j = 0; j < row.size() && j < h.size(); ++j)
            size += std::fabs(TRY(to_f64(row[j])) * TRY(to_f64(h[j])));
        const double z = std::fabs(TRY(to_f64(pass.z2.list().items[k])));
        worst = std::max(worst, (kUnitError + double(h.size() + 4) * 0x1p-53) * size + 0x1p-52 * z);
    }
    // The float sigmoid or softmax itself: a few roundings, and one per term of the softmax's sum.
    if (output != "sigmoid" && !softmax) return worst;
    const double own = softmax ? double(pass.z2.list().items.size() + 8) * 0x1p-53 : 0x1p-50;
    return (softmax ? 2.0 : 1.0) * worst + own;
}

namespace {

// Every output of the output layer at one working precision, each within its error bound.
class OutputLayerAt {
public:
    // network: the request's shared hidden units at bits (the first units entries).
    OutputLayerAt(mpfr_prec_t bits, const std::vector<__mpfr_struct>& network, std::size_t units,
                  const dense::OutputLayer& layer, bool sigmoid, bool softmax) {
        const std::size_t outputs = layer.w2.size();
        mpfr_t t, zmax, sum, spread;
        mpfr_inits2(bits, t, zmax, sum, static_cast<mpfr_ptr>(nullptr));
        mpfr_init2(spread, 64);
        const __mpfr_struct* hidden = network.data();
        // Each z2 entry within (units + 8) 2^-bits of its terms' magnitudes.
        out_.resize(outputs);
        error_.resize(outputs);
        for (std::size_t r = 0; r < outputs; ++r) {
            mpfr_init2(&out_[r], bits);
            mpfr_init2(&error_[r], 64);
            mpfr_set_d(&out_[r], layer.b2[r], MPFR_RNDN);
            mpfr_set_d(&error_[r], std::fabs(layer.b2[r]), MPFR_RNDU);
            for (std::size_t j = 0; j < units && j < layer.w2[r].size(); ++j) {
                mpfr_mul_d(t, &hidden[j], layer.w2[r][j], MPFR_RNDN);
                mpfr_add(&out_[r], &out_[r], t, MPFR_RNDN);
                mpfr_abs(t, t, MPFR_RNDU);
                mpfr_add(&error_[r], &error_[r], t, MPFR_RNDU);
            }
            mpfr_mul_ui(&error_[r], &error_[r], static_cast<unsigned long>(units + 8), MPFR_RNDU);
            mpfr_mul_2si(&error_[r], &error_[r], -bits, MPFR_RNDU);
        }
        if (softmax) {
            mpfr_set_zero(spread, 1);
            for (std::size_t i = 0; i < outputs; ++i) mpfr_max(spread, spread, &error_[i], MPFR_RNDU);
            mpfr_set(zmax, &out_[0], MPFR_RNDN);
            for (std::size_t i = 1; i < outputs; ++i) mpfr_max(zmax, zmax, &out_[i], MPFR_RNDN);
            mpfr_set_zero(sum, 1);
            for (std::size_t i = 0; i < outputs; ++i) {
                mpfr_sub(&out_[i], &out_[i], zmax, MPFR_RNDN);
                mpfr_exp(&out_[i], &out_[i], MPFR_RNDN);
                mpfr_add(sum, sum, &out_[i], MPFR_RNDN);
            }
            // An error e in each z moves each exponential by a factor within e^(+-2e), twice in the quotient.
            mpfr_mul_ui(spread, spread, 4, MPFR_RNDU);
            mpfr_set_ui(t, static_cast<unsigned long>(outputs + 8), MPFR_RNDU);
            mpfr_mul_2si(t, t, -bits, MPFR_RNDU);
            mpfr_add(spread, spread, t, MPFR_RNDU);
            for (std::size_t i = 0; i < outputs; ++i) {
                mpfr_div(&out_[i], &out_[i], sum, MPFR_RNDN);
                mpfr_abs(t, &out_[i], MPFR_RNDU);
                mpfr_mul(&error_[i], spread, t, MPFR_RNDU);
            }
        } else if (sigmoid) {
            for (std::size_t i = 0; i < outputs; ++i) {
                mpfr_neg(t, &out_[i], MPFR_RNDN);
                mpfr_exp(t, t, MPFR_RNDN);
                mpfr_add_ui(t, t, 1, MPFR_RNDN);
                mpfr_ui_div(&out_[i], 1, t, MPFR_RNDN);
                // The sigmoid's relative slope is 1 - sigma <= 1: twice covers e^e - 1.
                mpfr_mul_ui(&error_[i], &error_[i], 2, MPFR_RNDU);
                mpfr_set_ui(spread, 8, MPFR_RNDU);
                mpfr_mul_2si(spread, spread, -bits, MPFR_RNDU);
                mpfr_add(&error_[i], &error_[i], spread, MPFR_RNDU);
                mpfr_abs(t, &out_[i], MPFR_RNDU);
                mpfr_mul(&error_[i], &error_[i], t, MPFR_RNDU);
            }
        }
        mpfr_clears(t, zmax, sum, spread, static_cast<mpfr_ptr>(nullptr));
    }
    OutputLayerAt(const OutputLayerAt&) = delete;
    OutputLayerAt& operator=(const OutputLayerAt&) = delete;
    ~OutputLayerAt() {
        for (__mpfr_struct& v : out_) mpfr_clear(&v);
        for (__mpfr_struct& v : error_) mpfr_clear(&v);
    }
    std::optional<kernels::Refined> judged(std::size_t k) const { return kernels::judged_within(&out_[k], &error_[k]); }

private:
    std::vector<__mpfr_struct> out_, error_;
};

}  // namespace

Result<std::function<std::optional<double>(std::size_t k)>> output_layer_digits(const DenseNetwork& net,
                                                                                const DenseForward& pass,
                                                                                std::string_view output) {
    const bool softmax = output == "softmax", sigmoid = output == "sigmoid";
    const std::size_t outputs = pass.z1_exact.empty() ? 0 : net.W2.list().items.size();
    std::shared_ptr<dense::SharedNetwork> shared = pass.shared;
    const dense::OutputLayer* layer = TRY(shared->layer(net));
    const std::size_t units = TRY(shared->units(net))->size();
    auto evaluated = std::make_shared<kernels::PerPrecision<OutputLayerAt>>([=](mpfr_prec_t bits) {
        return std::make_unique<OutputLayerAt>(bits, shared->at(bits), units, *layer, sigmoid, softmax);
    });
    return std::function<std::optional<double>(std::size_t k)>([evaluated, outputs](std::size_t k) -> std::optional<double> {
        if (k >= outputs) return std::nullopt;
        for (mpfr_prec_t bits = 128; bits <= kernels::kRefineCap; bits *= 2)
            if (const std::optional<kernels::Refined> judged = evaluated->at(bits).judged(k)) return judged->value;
        return std::nullopt;
    });
}

std::map<long, std::size_t>& network_evaluations() {
    thread_local std::map<long, std::size_t> count;
    return count;
}

PyError dense_outside_range(const DenseNetwork& net) {
    return outside_range(
        kernels::blamed_input({{"x", net.x}, {"W1", net.W1}, {"b1", net.b1}, {"W2", net.W2}, {"b2", net.b2}}));
}

Status dense_in_range(const DenseNetwork& net, const DenseForward& pass, const PyValue& activation) {
    // tanh and the sigmoid bound any pre-activation; a NaN among them shows in h.
    const bool relu_past = value_eq(activation, new_str("relu")) && relu_leaves_floats(pass.z1);
    if (const std::optional<bool> h = kernels::leaves_floats(pass.h); relu_past || (h && *h)) return dense_outside_range(net);
    return {};
}

namespace {

// (softmax(z2)_k - t_k) 2^shift for each k of which, refined from the exact pre-activations.
std::vector<kernels::Refined> refined_soft_entries(const DenseForward& pass, std::size_t K, std::size_t units,
                                                   const std::vector<mpq_class>& targets,
                                                   const std::vector<std::size_t>& which, double z_error, long shift) {
    const double slack = 4.0 * double(units + K + 8);
    return kernels::refine_each(
        which.size(), [&](const std::vector<std::size_t>& pending, std::vector<std::unique_ptr<kernels::Working>>& works) {
            const mpfr_prec_t bits = works.front()->precision();
            mpfr_t t;
            mpfr_init2(t, bits);
            const std::unique_ptr<mpfr_t[]> z(new mpfr_t[K]);
            for (std::size_t k = 0; k < K; ++k) mpfr_init2(z[k], bits);
            pass.shared->logits_into(z.get());
            dense::softmax_at(z.get(), K);
            for (std::size_t n = 0; n < pending.size(); ++n) {
                const std::size_t k = which[pending[n]];
                kernels::Working& w = *works[n];
                mpfr_set(w.value(), z[k], MPFR_RNDN);
                // Its error: the probability times its z entries' errors (the float bound's sizes,
                // 2^50 z_error at most, in units of this precision) and its own roundings.
                mpfr_mul_d(t, w.value(), 2.0 + std::ldexp(4.0 * z_error, 50), MPFR_RNDU);
                mpfr_abs(t, t, MPFR_RNDU);
                mpfr_mul_2si(t, t, shift, MPFR_RNDU);
                w.set_size(t);
                mpfr_set_q(t, targets[k].get_mpq_t(), MPFR_RNDN);
                mpfr_sub(w.value(), w.value(), t, MPFR_RNDN);
                mpfr_mul_2si(w.value(), w.value(), shift, MPFR_RNDN);
                w.slack = slack;
            }
            for (std::size_t k = 0; k < K; ++k) mpfr_clear(z[k]);
            mpfr_clear(t);
        });
}

}  // namespace

Result<bool> refine_soft_deltas(const DenseNetwork& net, const DenseForward& pass,
                                const std::vector<mpq_class>& targets, std::vector<double>& diffs, std::vector<int>& signs) {
    const std::vector<std::vector<double>>& w2 = TRY(pass.shared->layer(net))->w2;
    const dense::SoftScale scale = TRY(dense::soft_scale(net, pass));
    const double z_error = scale.z_error;
    signs.assign(diffs.size(), 2);
    if (!std::isfinite(z_error) || scale.p.empty() || !std::isfinite(scale.p.front())) return true;
    // p_k's error is at most 2 z_error p_k: a difference within 2^42 of that may lose digits.
    const std::vector<double>& p = scale.p;
    std::vector<std::size_t> doubtful;
    for (std::size_t k = 0; k < diffs.size() && k < p.size(); ++k)
        if (std::fabs(diffs[k]) < std::ldexp(4.0 * z_error * p[k], 42)) doubtful.push_back(k);
    if (doubtful.empty()) return true;
    const std::vector<kernels::Dyadic>& z1 = *TRY(pass.shared->units(net));
    TRY(kernels::take_steps(std::uint64_t(doubtful.size()) * (z1.size() + 1) * (w2.size() + 1)));
    const std::vector<kernels::Refined> refined =
        refined_soft_entries(pass, w2.size(), z1.size(), targets, doubtful, z_error, 0);
    for (std::size_t n = 0; n < doubtful.size(); ++n) {
        if (refined[n].proof == kernels::Proof::Nothing) return false;
        diffs[doubtful[n]] = refined[n].value;
        signs[doubtful[n]] = refined[n].sign;
    }
    return true;
}

Result<std::vector<WideFloat>> scaled_soft_deltas(const DenseNetwork& net, const DenseForward& pass,
                                                  const std::vector<mpq_class>& targets,
                                                  const std::vector<std::size_t>& which, long shift) {
    const std::vector<std::vector<double>>& w2 = TRY(pass.shared->layer(net))->w2;
    const dense::SoftScale scale = TRY(dense::soft_scale(net, pass));
    const std::vector<kernels::Dyadic>& z1 = *TRY(pass.shared->units(net));
    TRY(kernels::take_steps(std::uint64_t(which.size()) * (z1.size() + 1) * (w2.size() + 1)));
    std::vector<WideFloat> out;
    for (const kernels::Refined& r : refined_soft_entries(pass, w2.size(), z1.size(), targets, which, scale.z_error, shift)) {
        if (r.proof == kernels::Proof::Nothing) return dense_outside_range(net);
        WideFloat w = r.proof == kernels::Proof::Digits ? wide_of(r.value) : WideFloat{r.sign < 0 ? -0.5 : 0.5, r.below, true};
        w.e -= shift;
        out.push_back(w);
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

}  // namespace dsml
