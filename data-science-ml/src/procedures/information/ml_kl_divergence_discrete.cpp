#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>
#include <array>
#include <string>
#include <string_view>

#include "dsml/checks.h"
#include "dsml/kernels/probability.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/log_sum.h"
#include "kernels/ratio_excess.h"
#include "qn/libm/qn_libm.h"
#include "procedures/information.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

// Strictly positive entries (a zero is never divided by), summing to 1: a new list of floats.
PyResult check_probability_vector(std::string_view name, const PyValue& v) {
    const PyValue checked = TRY(check_vector(name, v, 2));
    TRY(require(TRY(all_non_negative(checked, true)), "every probability in " + std::string(name) + " must be positive"));
    TRY(require(TRY(sums_to_one(checked)), std::string(name) + " must sum to 1"));
    return checked;
}

// sum of a_i ln(a_i / b_i) in the captured unit, as a function value of (a, b). Taken as
// sum (a_i ln(a_i / b_i) - a_i + b_i) + sum a_i - sum b_i: every bracket is >= 0, so near
// a = b, where the divergence is second order in a - b, the first-order parts of the terms
// cancel exactly rather than in rounding.
PyValue kl_sum_function(const PyValue& u) {
    return new_function([u](std::span<const PyValue> args) -> PyResult {
        if (args.size() < 2) return type_error("kl_sum() takes two arguments");
        ValueVec terms;
        for (const PyValue& pair : TRY(kernels::zip_pairs(args[0], args[1]))) {
            const PyValue& x = kernels::first_of(pair);
            const PyValue& y = kernels::second_of(pair);
            // Within a factor 2 of each other x - y is exact, and so is t but for one rounding.
            const PyValue gap = TRY(py_sub(x, y));
            const double t = TRY(py_truediv(gap, y)).float_value();
            if (std::fabs(t) < 0.5) {
                terms.push_back(TRY(py_mul(y, py_float(kernels::ratio_excess(t)))));
            } else {
                PyValue log_ratio = TRY(py_truediv(x, y));
                // A quotient past the normal floats is taken as log x - log y, which stays accurate.
                if (std::isnormal(log_ratio.float_value()))
                    log_ratio = TRY(math_function("log", log_ratio));
                else
                    log_ratio = TRY(py_sub(TRY(math_function("log", x)), TRY(math_function("log", y))));
                terms.push_back(TRY(py_sub(TRY(py_mul(x, log_ratio)), gap)));
            }
            terms.push_back(x);
            terms.push_back(TRY(py_neg(y)));
        }
        return py_truediv(TRY(py_fsum(new_list(std::move(terms)))), u);
    });
}

// (KL(p || m) + KL(q || m)) / 2 to the exact midpoint m = (p + q) / 2, in the unit u: with
// t = (p_i - q_i) / (p_i + q_i) it is sum (p_i + q_i) (e(t) + e(-t)) / 4 for the ratio excess
// e, every term >= 0. A midpoint rounded to floats, and the first-order parts of the two
// divergences, would each swamp a divergence that is second order in p - q.
PyResult js_divergence(const PyValue& p, const PyValue& q, const PyValue& u) {
    ValueVec terms;
    for (const PyValue& pair : TRY(kernels::zip_pairs(p, q))) {
        const PyValue sum = TRY(py_add(kernels::first_of(pair), kernels::second_of(pair)));
        // Within a factor 2 of each other p - q is exact, and so is t but for two roundings.
        const double t = TRY(py_truediv(TRY(py_sub(kernels::first_of(pair), kernels::second_of(pair))), sum)).float_value();
        terms.push_back(TRY(py_mul(sum, py_float(kernels::ratio_excess(t) + kernels::ratio_excess(-t)))));
    }
    return py_truediv(TRY(py_truediv(TRY(py_fsum(new_list(std::move(terms)))), py_int(4))), u);
}

// -sum of a_i ln b_i over paired entries, in the unit u. The logarithm is converted before the
// product, so a term below the normal floats is rounded once, not twice.
PyResult cross_entropy_in(const PyValue& a, const PyValue& b, const PyValue& u) {
    ValueVec terms;
    for (const PyValue& pair : TRY(kernels::zip_pairs(a, b))) {
        const PyValue log_b = TRY(py_truediv(TRY(math_function("log", kernels::second_of(pair))), u));
        terms.push_back(TRY(py_mul(kernels::first_of(pair), log_b)));
    }
    return py_neg(TRY(py_fsum(new_list(std::move(terms)))));
}

}  // namespace

PyResult ml_kl_divergence_discrete(PyValue p, PyValue q, PyValue unit) {
    // Each distribution whole before the other is looked at, then their lengths.
    const PyValue pc = TRY(check_probability_vector("p", p));
    const PyValue qc = TRY(check_probability_vector("q", q));
    TRY(check_same_length(pc, qc, "p", "q"));
    // Every divergence in the chosen unit.
    const PyValue u = TRY(nats_per_unit(unit));
    const PyValue kl_sum = kl_sum_function(u);
    auto kl = [&](const PyValue& a, const PyValue& b) -> PyResult {
        const std::array<PyValue, 2> args{a, b};
        return py_call(kl_sum, args);
    };
    // Cross-entropy and entropy by their own sums, not from each other.
    const PyValue kl_pq = TRY(kl(pc, qc));
    const PyValue kl_qp = TRY(kl(qc, pc));
    const PyValue js = TRY(js_divergence(pc, qc, u));
    const PyValue cross = TRY(cross_entropy_in(pc, qc, u));
    const PyValue entropy = TRY(cross_entropy_in(pc, pc, u));
    // The float forms' bounds. A divergence's brackets are >= 0, each within the ratio excess's
    // error and 32 units of its last place (t's rounding, the closed form's logarithm, product and
    // difference); their sum differs from it by sum p - sum q, at most 2.1e-9 in size. The
    // Jensen-Shannon terms take t with three roundings, where e(t) + e(-t) has a condition number
    // of at most 2 + ln(2.01 / the least entry). A cross-entropy's terms are within 3.5 units of
    // their last place. A subnormal term is within the least subnormal. Near a midpoint the
    // exact entries decide.
    using namespace kernels;
    std::vector<double> ps, qs;
    for (const PyValue& x : pc.list().items) ps.push_back(TRY(to_f64(x)));
    for (const PyValue& x : qc.list().items) qs.push_back(TRY(to_f64(x)));
    const std::optional<unsigned long> base = unit_base(unit);
    const double unit_size = TRY(to_f64(u)), divided = base ? 0x1p-53 + kInUnitError : 0.0;
    const double subnormal = 4 * DBL_TRUE_MIN * double(ps.size()) / unit_size;
    double least = 1.0, cross_size = 0.0, entropy_size = 0.0;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        least = std::min({least, ps[i], qs[i]});
        cross_size += std::fabs(ps[i] * libm::log(qs[i]));
        entropy_size += std::fabs(ps[i] * libm::log(ps[i]));
    }
    // sum of weight(a, b) ln argument(a, b) over the exact entries.
    using Rational = mpq_class (*)(const mpq_class&, const mpq_class&);
    const auto terms = [&ps, &qs](Rational weight, Rational argument) {
        return [&ps, &qs, weight, argument] {
            LogSum out;
            for (std::size_t i = 0; i < ps.size(); ++i) {
                const mpq_class a(ps[i]), b(qs[i]);
                out.push_back({weight(a, b), argument(a, b)});
            }
            return out;
        };
    };
    // The Jensen-Shannon divergence to the exact midpoint m: sum a/2 ln(a / m) + b/2 ln(b / m).
    const auto mixed = [&ps, &qs] {
        LogSum out;
        for (std::size_t i = 0; i < ps.size(); ++i) {
            const mpq_class a(ps[i]), b(qs[i]);
            out.push_back({a / 2, 2 * a / (a + b)});
            out.push_back({b / 2, 2 * b / (a + b)});
        }
        return out;
    };
    auto bound = [&](double relative, double absolute, std::function<LogSum()> form) {
        return decided_bound(relative + 0x1p-53 + divided, absolute + subnormal,
                             enclosure_of(std::move(form), [base](const Interval& v, mpfr_prec_t) { return in_unit(v, base); }));
    };
    const auto first = [](const mpq_class& a, const mpq_class&) -> mpq_class { return a; };
    const auto second = [](const mpq_class&, const mpq_class& b) -> mpq_class { return b; };
    const auto minus_first = [](const mpq_class& a, const mpq_class&) -> mpq_class { return -a; };
    const double divergence = kRatioExcessError + 32 * 0x1p-53;
    const double mixture = kRatioExcessError + (6 + 1.5 * libm::log(2.01 / least)) * 0x1p-53;
    const FloatBounds bounds{
        {"kl_pq", bound(divergence, divergence * 2.1e-9 / unit_size,
                        terms(first, [](const mpq_class& a, const mpq_class& b) -> mpq_class { return a / b; }))},
        {"kl_qp", bound(divergence, divergence * 2.1e-9 / unit_size,
                        terms(second, [](const mpq_class& a, const mpq_class& b) -> mpq_class { return b / a; }))},
        {"js_divergence", bound(mixture, 0.0, mixed)},
        {"cross_entropy", bound(0.0, 0x1p-51 * cross_size / unit_size * 1.01, terms(minus_first, second))},
        {"entropy_p", bound(0.0, 0x1p-51 * entropy_size / unit_size * 1.01, terms(minus_first, first))},
    };
    return tidy_bounded(named_results({
        {"kl_pq", kl_pq},
        {"kl_qp", kl_qp},
        {"js_divergence", js},
        {"cross_entropy", cross},
        {"entropy_p", entropy},
    }), bounds);
}

}  // namespace dsml
