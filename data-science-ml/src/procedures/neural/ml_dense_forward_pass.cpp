#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <mpfr.h>

#include "dsml/bounded.h"
#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/kernels/dense_network.h"
#include "dsml/tidy.h"
#include "kernels/dense_units.h"
#include "kernels/range_scaling.h"
#include "procedures/named_results.h"
#include "procedures/neural.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_dense_forward_pass(PyValue x, PyValue W1, PyValue b1, PyValue activation, PyValue W2, PyValue b2,
                               PyValue output) {
    // Checked shapes, then both layers.
    const DenseNetwork net = TRY(check_dense_shapes(x, W1, b1, W2, b2));
    const DenseForward pass = TRY(dense_forward(net, activation));
    // The output activation; any name but "sigmoid" and "softmax" leaves z2 as it is.
    const bool sigmoid = value_eq(output, new_str("sigmoid")), softmax = value_eq(output, new_str("softmax"));
    TRY(dense_in_range(net, pass, activation));
    // ReLU units exactly, each normal, 0, or positive below the normal floats and marked as the
    // smallest subnormal (shown as 0 with its note).
    std::optional<PyValue> relu_units;
    if (!pass.h_exact.empty()) {
        ValueVec units;
        for (const mpq_class& h : pass.h_exact)
            units.push_back(sgn(h) != 0 && h < DBL_MIN ? py_float(DBL_TRUE_MIN) : new_fraction(h));
        relu_units = new_list(std::move(units));
    }
    PyValue y = pass.z2;
    if (!sigmoid && !softmax) {
        // z2 scales: an entry past the floats is refused; one nonzero below them leaves as a
        // subnormal of its sign (the smallest where its float is 0), for the reply's rule on list
        // entries.
        ValueVec outputs;
        const ValueVec& z2 = pass.z2.list().items;
        for (std::size_t k = 0; k < z2.size(); ++k) {
            const double z = z2[k].float_value();
            if (!(std::fabs(z) <= DBL_MAX)) return dense_outside_range(net);
            const int sign = k < pass.z2_signs.size() && pass.z2_signs[k] != 2 ? pass.z2_signs[k] : (z > 0.0) - (z < 0.0);
            // The exact value where one is formed: the writer rounds it once.
            if (k < pass.z2_exact.size() && std::fabs(z) >= DBL_MIN) outputs.push_back(new_fraction(pass.z2_exact[k]));
            else outputs.push_back(py_float(z == 0.0 && sign != 0 ? std::copysign(DBL_TRUE_MIN, double(sign)) : z));
        }
        y = new_list(std::move(outputs));
        // Nothing normal to show (the units too below the floats, or 0): the largest output's
        // size says so, from the logits at a precision that holds e^-1000 products.
        std::vector<double> shown_outputs, units;
        for (const PyValue& v : y.list().items) shown_outputs.push_back(v.is(Kind::Float) ? v.float_value() : 1.0);
        for (const PyValue& v : (relu_units ? *relu_units : pass.h).list().items) units.push_back(TRY(to_f64(v)));
        if (kernels::only_below_normal({shown_outputs, units})) {
            TRY(pass.shared->layer(net));
            const auto largest_size = [&] {
                const std::size_t K = shown_outputs.size();
                const std::unique_ptr<mpfr_t[]> z(new mpfr_t[K]);
                for (std::size_t k = 0; k < K; ++k) mpfr_init2(z[k], 2048);
                pass.shared->logits_into(z.get());
                std::size_t largest = 0;
                for (std::size_t k = 1; k < K; ++k)
                    if (mpfr_greater_p(z[k], z[largest])) largest = k;
                const std::optional<long> m = decimal_magnitude(z[largest]);
                for (std::size_t k = 0; k < K; ++k) mpfr_clear(z[k]);
                return m;
            };
            if (std::optional<PyError> e = kernels::none_normal({shown_outputs, units}, "max_output", largest_size))
                return *std::move(e);
        }
    } else if (sigmoid) {
        ValueVec s;
        for (const PyValue& z : TRY(iterate(pass.z2))) s.push_back(TRY(stable_sigmoid(z)));
        y = new_list(std::move(s));
    } else if (softmax) {
        y = TRY(stable_softmax(pass.z2));
    }
    // A bounded output is right at 0.0 or 1.0; NaN from infinities meeting is not.
    if (const std::optional<bool> out = kernels::leaves_floats(y); out && *out) return dense_outside_range(net);
    // The first largest output.
    const PyValue max_output = TRY(py_min_max(std::span<const PyValue>(&y, 1), true));
    // tanh and sigmoid units, and sigmoid and softmax outputs, are bounded: one below the normal
    // floats shows 0.0. ReLU units and z2 scale: judged above, and by the reply's rule.
    const bool bounded_units = !value_eq(activation, new_str("relu"));
    PyValue hidden = relu_units ? *relu_units : bounded_units ? below_normal_as_zero(pass.h) : pass.h;
    const bool bounded_outputs = sigmoid || softmax;
    // tanh and sigmoid units: their float form's bound, and the unit refined where it holds a midpoint.
    FloatBounds bounds;
    if (bounded_units && pass.z1_exact.size() == pass.h.list().items.size()) {
        const bool tanh = value_eq(activation, new_str("tanh"));
        bounds.emplace_back("hidden", FloatBound{kUnitError, 0.0, [&net, &pass, tanh](std::size_t j) -> Result<double> {
                                                     if (const std::optional<double> h = unit_digits(pass.z1_exact[j], tanh)) return *h;
                                                     return dense_outside_range(net);
                                                 }});
    }
    // Outputs from rounded tanh or sigmoid units, and sigmoid and softmax outputs: their float
    // form's bound, and the output refined from the exact pre-activations where it holds a
    // midpoint; the largest output is one of them. Identity outputs of ReLU units are exact.
    if (bounded_outputs || (bounded_units && y.is(Kind::List) && !pass.z1_exact.empty())) {
        const std::string layer = softmax ? "softmax" : (sigmoid ? "sigmoid" : "identity");
        const double error = TRY(output_layer_error(net, pass, layer));
        // One evaluation of the network per working precision serves every output refined.
        auto output_digits = TRY(output_layer_digits(net, pass, layer));
        auto digits = [&net, output_digits = std::move(output_digits)](std::size_t k) -> Result<double> {
            if (const std::optional<double> o = output_digits(k)) return *o;
            return dense_outside_range(net);
        };
        std::size_t largest = 0;
        const ValueVec& ys = y.list().items;
        for (std::size_t k = 1; k < ys.size(); ++k)
            if (TRY(py_lt(ys[largest], ys[k]))) largest = k;
        const double relative = bounded_outputs ? error : 0.0, absolute = bounded_outputs ? 0.0 : error;
        // The floats may tie, or order near ties wrongly, where the exact outputs do not: every
        // output its bound leaves within reach of the float largest is refined, and the largest kept.
        const double top = TRY(to_f64(ys[largest]));
        std::vector<std::size_t> rivals;
        for (std::size_t k = 0; k < ys.size(); ++k) {
            const double v = TRY(to_f64(ys[k]));
            if (v >= top - 2.0 * (relative * std::max(std::fabs(top), std::fabs(v)) + absolute)) rivals.push_back(k);
        }
        bounds.emplace_back("output", FloatBound{relative, absolute, digits});
        bounds.emplace_back("max_output", FloatBound{relative, absolute, [digits, rivals](std::size_t) -> Result<double> {
                                                         double best = -HUGE_VAL;
                                                         for (const std::size_t k : rivals) best = std::max(best, TRY(digits(k)));
                                                         return best;
                                                     }});
    }
    return tidy_result(named_results({{"hidden", hidden},
                                      {"output", bounded_outputs ? below_normal_as_zero(y) : y},
                                      {"max_output", bounded_outputs ? below_normal_as_zero(max_output) : max_output}}),
                       bounds);
}

}  // namespace dsml
