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

// x ln(x / y) - x + y, >= 0. Within a factor 2 of each other x - y is exact, and so is t but
// for one rounding.
PyResult kl_bracket(const PyValue& x, const PyValue& y) {
    const PyValue gap = TRY(py_sub(x, y));
    const double t = TRY(py_truediv(gap, y)).float_value();
    if (std::fabs(t) < 0.5) return py_mul(y, py_float(kernels::ratio_excess(t)));
    PyValue log_ratio = TRY(py_truediv(x, y));
    // A quotient past the normal floats is taken as log x - log y, which stays accurate.
    if (std::isnormal(log_ratio.float_value()))
        log_ratio = TRY(math_function("log", log_ratio));
    else
        log_ratio = TRY(py_sub(TRY(math_function("log", x)), TRY(math_function("log", y))));
    return py_sub(TRY(py_mul(x, log_ratio)), gap);
}

// sum of a_i ln(a_i / b_i) in the captured unit for the entries over their sums A and B, as a
// function value of (a, b): (sum a_i ln(a_i / b_i)) / A - ln(A / B), taken as
// (sum (a_i ln(a_i / b_i) - a_i + b_i) - (A ln(A / B) - A + B)) / A. Every bracket is >= 0, so
// near a = b, where the divergence is second order in a - b, the first-order parts of the terms
// cancel exactly rather than in rounding.
PyValue kl_sum_function(const PyValue& u) {
    return new_function([u](std::span<const PyValue> args) -> PyResult {
        if (args.size() < 2) return type_error("kl_sum() takes two arguments");
        ValueVec terms;
        for (const PyValue& pair : TRY(kernels::zip_pairs(args[0], args[1])))
            terms.push_back(TRY(kl_bracket(kernels::first_of(pair), kernels::second_of(pair))));
        const PyValue a_total = TRY(py_fsum(args[0])), b_total = TRY(py_fsum(args[1]));
        terms.push_back(TRY(py_neg(TRY(kl_bracket(a_total, b_total)))));
        return py_truediv(TRY(py_truediv(TRY(py_fsum(new_list(std::move(terms)))), a_total)), u);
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
    const PyValue kl_pq = TRY(kl(pc, qc));
    const PyValue kl_qp = TRY(kl(qc, pc));
    // The float forms' bounds. A divergence's brackets are >= 0, each within the ratio excess's
    // error and 32 units of its last place (t's rounding, the closed form's logarithm, product and
    // difference), and the quotient by the sum adds two. The Jensen-Shannon terms take t with
    // three roundings, where e(t) + e(-t) has a condition number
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
    // Each distribution over its exact sum. The Jensen-Shannon divergence takes the entries over
    // their float sums, each then within 2^-52 of its exact share: a change of a or b by a share
    // d moves its term by d/2 |ln(2a / (a + b))| (or b's), and t takes a rounding more.
    const Total p_total = total_of(ps), q_total = total_of(qs);
    const bool whole = p_total.excess == 0.0 && q_total.excess == 0.0;
    ValueVec p_shares, q_shares;
    double shares_moved = 0.0;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const double a = ps[i] / p_total.sum, b = qs[i] / q_total.sum;
        p_shares.push_back(py_float(a));
        q_shares.push_back(py_float(b));
        shares_moved += (a * std::fabs(libm::log(2 * a / (a + b))) + b * std::fabs(libm::log(2 * b / (a + b)))) * 0x1p-52;
    }
    const PyValue js = TRY(js_divergence(whole ? pc : new_list(std::move(p_shares)), whole ? qc : new_list(std::move(q_shares)), u));
    // Cross-entropy and entropy by their own sums, not from each other.
    const PyValue cross_raw = TRY(cross_entropy_in(pc, qc, u));
    const PyValue entropy_raw = TRY(cross_entropy_in(pc, pc, u));
    double least = 1.0, cross_size = 0.0, entropy_size = 0.0;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        least = std::min({least, ps[i], qs[i]});
        cross_size += std::fabs(ps[i] * libm::log(qs[i]));
        entropy_size += std::fabs(ps[i] * libm::log(ps[i]));
    }
    // A cross-entropy's terms are within 3.5 units of their last place, the sum's and the
    // unit's roundings relative.
    const auto normalised = [&](const PyValue& raw, double size, const Total& arguments) -> Result<Bounded> {
        const double x = TRY(to_f64(raw));
        return over_totals({x, 0x1p-51 * size / unit_size * 1.01 + std::fabs(x) * (0x1p-53 + divided)}, p_total, arguments, unit_size);
    };
    const Bounded cross = TRY(normalised(cross_raw, cross_size, q_total));
    const Bounded entropy = TRY(normalised(entropy_raw, entropy_size, p_total));
    // A divergence's sums A and B are each within 2^-53 of themselves: their bracket moves by
    // 2 |t| 2^-53 at most, t = A / B - 1; the quotient by A adds two roundings.
    const double a_over_b = std::fabs(p_total.sum / q_total.sum - 1.0) + 0x1p-50;
    // Taking the sums' bracket away cancels, so the brackets' errors are relative to A times the
    // divergence plus twice that bracket; the bracket's part, second order in t, stays far inside
    // this first-order bound.
    const double totals_moved = 2.1 * a_over_b * 0x1p-53 / unit_size;
    // sum of weight(a, b) ln argument(a, b) over the exact entries over their exact sums.
    using Rational = mpq_class (*)(const mpq_class&, const mpq_class&);
    const auto terms = [&ps, &qs, &p_total, &q_total](Rational weight, Rational argument) {
        return [&ps, &qs, &p_total, &q_total, weight, argument] {
            LogSum out;
            for (std::size_t i = 0; i < ps.size(); ++i) {
                const mpq_class a = mpq_class(ps[i]) / p_total.exact, b = mpq_class(qs[i]) / q_total.exact;
                out.push_back({weight(a, b), argument(a, b)});
            }
            return out;
        };
    };
    // The Jensen-Shannon divergence to the exact midpoint m: sum a/2 ln(a / m) + b/2 ln(b / m).
    const auto mixed = [&ps, &qs, &p_total, &q_total] {
        LogSum out;
        for (std::size_t i = 0; i < ps.size(); ++i) {
            const mpq_class a = mpq_class(ps[i]) / p_total.exact, b = mpq_class(qs[i]) / q_total.exact;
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
    const double divergence = kRatioExcessError + 34 * 0x1p-53;
    const double spread = libm::log(2.01 / least);
    const double mixture = kRatioExcessError + (whole ? 6 + 1.5 * spread : 8 + 2.5 * spread) * 0x1p-53;
    const FloatBounds bounds{
        {"kl_pq", bound(divergence, totals_moved,
                        terms(first, [](const mpq_class& a, const mpq_class& b) -> mpq_class { return a / b; }))},
        {"kl_qp", bound(divergence, totals_moved,
                        terms(second, [](const mpq_class& a, const mpq_class& b) -> mpq_class { return b / a; }))},
        {"js_divergence", bound(mixture, whole ? 0.0 : shares_moved * 1.01 / unit_size, mixed)},
        {"cross_entropy", bound(0.0, cross.error, terms(minus_first, second))},
        {"entropy_p", bound(0.0, entropy.error, terms(minus_first, first))},
    };
    return tidy_bounded(named_results({
        {"kl_pq", kl_pq},
        {"kl_qp", kl_qp},
        {"js_divergence", js},
        {"cross_entropy", py_float(cross.value)},
        {"entropy_p", py_float(entropy.value)},
    }), bounds);
}

}  // namespace dsml
