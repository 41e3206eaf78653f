#include "dsml/checks.h"
#include "dsml/kernels/probability.h"
#include "dsml/statistics.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/log_sum.h"
#include "procedures/information.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/math_module.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace dsml {

using namespace qn;

PyResult ml_entropy(PyValue p, PyValue unit) {
    // A distribution: finite, no negative entry (judged before the sum), summing to 1.
    const PyValue q = TRY(check_vector("p", p, 1));
    TRY(require(TRY(all_non_negative(q, false)), "probabilities must be >= 0"));
    TRY(require(TRY(sums_to_one(q)), "the probabilities must sum to 1"));
    // The entropy in nats over K outcomes, zero entries counted among them, of the entries over
    // their exact sum.
    const PyValue raw = TRY(entropy_of_probabilities(q));
    const PyValue k = TRY(py_len(q));
    const PyValue u = TRY(nats_per_unit(unit));
    // The float forms' bounds. Each term p ln p is within a unit and a half of its last place
    // (the logarithm, the product) and a subnormal one within the least subnormal; the sum
    // adds half a unit of its own.
    using namespace kernels;
    std::vector<double> shares, entries;
    double size = 0.0;
    for (const PyValue& x : q.list().items) {
        const double v = TRY(to_f64(x));
        entries.push_back(v);
        if (!(0.0 < v)) continue;
        size += std::fabs(v * libm::log(v));
        shares.push_back(v);
    }
    const Total total = total_of(entries);
    const double raw_error = 0x1p-52 * size + 0x1p-53 * std::fabs(TRY(to_f64(raw))) + 2 * DBL_TRUE_MIN * double(shares.size());
    const Bounded normalised = over_total({TRY(to_f64(raw)), raw_error}, total);
    const PyValue h = py_float(normalised.value);
    const double h_error = normalised.error;
    // The perplexity and the share of ln K do not depend on the unit.
    const PyValue log_k = TRY(math_function("log", k));
    PyValue normalized = py_float(0.0);
    if (TRY(py_lt(py_int(1), k))) normalized = TRY(py_truediv(h, log_k));
    const std::optional<unsigned long> base = unit_base(unit);
    const double in_unit_error = base ? 0x1p-53 + kInUnitError : 0.0;
    const unsigned long outcomes = static_cast<unsigned long>(TRY(to_i64(k)));
    const double log_outcomes = libm::log(double(outcomes)), unit_size = base ? libm::log(double(*base)) : 1.0;
    // -sum p ln p over the exact entries over their exact sum.
    const auto terms = [&shares, &total] {
        LogSum out;
        for (double v : shares) {
            const mpq_class share = mpq_class(v) / total.exact;
            out.push_back({-share, share});
        }
        return out;
    };
    const FloatBounds bounds{
        {"entropy", decided_bound(in_unit_error, h_error / unit_size * 1.01,
                                  enclosure_of(terms, [base](const Interval& e, mpfr_prec_t) { return in_unit(e, base); }))},
        {"perplexity", decided_bound(0x1p-52 + h_error * 1.01, 0.0,
                                     enclosure_of(terms, [](const Interval& e, mpfr_prec_t) { return exponential(e); }))},
        {"max_entropy", decided_bound(0x1p-52 + in_unit_error, 0.0,
                                      enclosure_of([] { return LogSum{}; }, [outcomes, base](const Interval&, mpfr_prec_t prec) {
                                          return in_unit(enclosed_log(outcomes, prec), base);
                                      }))},
        {"normalized_entropy",
         decided_bound(3 * 0x1p-53, h_error / log_outcomes * 1.01,
                       enclosure_of(terms, [outcomes](const Interval& e, mpfr_prec_t prec) {
                           return quotient(e, enclosed_log(outcomes, prec));
                       }))},
    };
    return tidy_bounded(named_results({
        {"entropy", TRY(py_truediv(h, u))},
        {"perplexity", TRY(math_function("exp", h))},
        {"max_entropy", TRY(py_truediv(log_k, u))},
        {"normalized_entropy", normalized},
    }), bounds);
}

}  // namespace dsml
