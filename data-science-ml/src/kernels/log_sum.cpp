/*
 * Turns entropies of count tables, and other sums of rational multiples of logarithms, into floats
 * correct to 12 decimal digits. Sums stay exact as weight and argument pairs until enclose
 * evaluates them as an interval with both ends rounded outward; scaled, exponential and in_unit
 * then map such intervals without losing the true value. decided_twelve_digits repeats the
 * evaluation at doubled precision until the interval settles the digits. The FloatBound builders
 * wrap this in callbacks, so exact work starts when a bound is asked to decide, and decided_bound
 * can try a cheap float sum first.
 */
#include "kernels/log_sum.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "kernels/exact_entropy.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml::kernels {

namespace {

// Doubling from 128 lands exactly on the cap (128 * 2^7 = 16384), so the cap itself is tried.
constexpr mpfr_prec_t kFirstPrecision = 128, kLastPrecision = 16384;

}  // namespace

Interval enclose(const LogSum& sum, mpfr_prec_t prec) {
    release_mpfr_caches_at_thread_exit();
    // The terms of one argument share its logarithm.
    std::map<mpq_class, mpq_class> weights;
    // Merging is exact: weights 1/3 and -1/3 on ln 5 add to 0 and the term is dropped below, where
    // two rounded intervals would leave a small width around zero.
    for (const LogTerm& t : sum)
        if (sgn(t.weight) != 0) weights[t.argument] += t.weight;
    Interval out(prec), L(prec);
    // An empty sum, or one whose weights all cancel, returns exactly [0, 0].
    mpfr_set_zero(out.lo(), 1);
    mpfr_set_zero(out.hi(), 1);
    mpq_class rest;
    for (const auto& [argument, weight] : weights) {
        if (sgn(weight) == 0) continue;
        if (mpq_cmp_ui(argument.get_mpq_t(), 1, 2) < 0) {
            // Below one half the argument's own logarithm: its rounding moves that by a relative
            // 2^-prec at most, while argument - 1 of a tiny argument would round to -1.
            mpfr_set_q(L.lo(), argument.get_mpq_t(), MPFR_RNDD);
            mpfr_set_q(L.hi(), argument.get_mpq_t(), MPFR_RNDU);
            mpfr_log(L.lo(), L.lo(), MPFR_RNDD);
            mpfr_log(L.hi(), L.hi(), MPFR_RNDU);
        } else if (rest = argument - 1; mpfr_set_q(L.lo(), rest.get_mpq_t(), MPFR_RNDD) == 0) {
            // An exact argument: one logarithm rounded down, and the number just above it unless
            // it is exact (ln 1 = 0: an exact 0 stays one, decided at the first precision).
            const int inexact = mpfr_log1p(L.lo(), L.lo(), MPFR_RNDD);
            mpfr_set(L.hi(), L.lo(), MPFR_RNDU);
            if (inexact != 0) mpfr_nextabove(L.hi());
        } else {
            // A remainder such as 1/3 (argument 4/3) has no finite binary form, so the ends need
            // separate logarithms; L.lo already holds it rounded down, from the condition above.
            mpfr_set_q(L.hi(), rest.get_mpq_t(), MPFR_RNDU);
            mpfr_log1p(L.lo(), L.lo(), MPFR_RNDD);
            mpfr_log1p(L.hi(), L.hi(), MPFR_RNDU);
        }
        const Interval term = scaled(L, weight);
        mpfr_add(out.lo(), out.lo(), term.lo(), MPFR_RNDD);
        mpfr_add(out.hi(), out.hi(), term.hi(), MPFR_RNDU);
    }
    return out;
}

Interval enclosed_log(unsigned long k, mpfr_prec_t prec) {
    release_mpfr_caches_at_thread_exit();
    Interval out(prec);
    // out.lo holds k as scratch, so the upper end must be computed before the lower logarithm
    // overwrites it.
    mpfr_set_ui(out.lo(), k, MPFR_RNDN);  // exact: prec >= 64
    mpfr_log(out.hi(), out.lo(), MPFR_RNDU);
    mpfr_log(out.lo(), out.lo(), MPFR_RNDD);
    return out;
}

Interval sum(const Interval& a, const Interval& b) {
    Interval out(std::max(a.precision(), b.precision()));
    mpfr_add(out.lo(), a.lo(), b.lo(), MPFR_RNDD);
    mpfr_add(out.hi(), a.hi(), b.hi(), MPFR_RNDU);
    return out;
}

Interval scaled(const Interval& a, const mpq_class& r) {
    Interval out(a.precision());
    // A negative factor takes the high end to the low end.
    const bool negative = sgn(r) < 0;
    // For example [1, 2] times -3 is [-6, -3]: the low end comes from 2, the high end from 1.
    mpfr_mul_q(out.lo(), negative ? a.hi() : a.lo(), r.get_mpq_t(), MPFR_RNDD);
    mpfr_mul_q(out.hi(), negative ? a.lo() : a.hi(), r.get_mpq_t(), MPFR_RNDU);
    return out;
}

Interval exponential(const Interval& a) {
    Interval out(a.precision());
    // exp is increasing, so the ends keep their order.
    mpfr_exp(out.lo(), a.lo(), MPFR_RNDD);
    mpfr_exp(out.hi(), a.hi(), MPFR_RNDU);
    return out;
}

Interval in_unit(const Interval& a, std::optional<unsigned long> base) {
    return base ? quotient(a, enclosed_log(*base, a.precision())) : a;
}

// Counts {3, 1} give n = 4 and the terms (1, 4), (-3/4, 3), (-1/4, 1): ln 4 - 0.75 ln 3, about
// 0.562.
void add_count_entropy(LogSum& out, std::span<const std::int64_t> counts, const mpq_class& weight) {
    std::int64_t n = 0;
    // Negative counts are left out here as in the loop below, so the shares c / n still add up to
    // 1.
    for (std::int64_t c : counts) n += std::max<std::int64_t>(c, 0);
    // No positive count adds no term, which keeps ln 0 and a division by zero out of the sum.
    if (n == 0) return;
    out.push_back({weight, mpq_class(static_cast<long>(n))});
    for (std::int64_t c : counts) {
        if (c <= 0) continue;
        mpq_class w(static_cast<long>(c), static_cast<long>(n));
        // GMP arithmetic expects lowest terms, and the two-argument constructor does not reduce
        // 2/4 to 1/2.
        w.canonicalize();
        out.push_back({-weight * w, mpq_class(static_cast<long>(c))});
    }
}

void add_sum(LogSum& out, const LogSum& s, const mpq_class& weight) {
    // s must not be out itself: push_back may reallocate the list being iterated.
    for (const LogTerm& t : s) out.push_back({weight * t.weight, t.argument});
}

qn::Result<TableEntropies> table_entropies(const LabelTable& table) {
    const TableMargins margins = TRY(table.margins());
    auto ints = [](const qn::PyValue& list) -> qn::Result<std::vector<std::int64_t>> {
        std::vector<std::int64_t> out;
        for (const qn::PyValue& x : list.list().items) out.push_back(TRY(qn::to_i64(x)));
        return out;
    };
    TableEntropies out;
    add_count_entropy(out.first, TRY(ints(margins.rows)));
    add_count_entropy(out.second, TRY(ints(margins.columns)));
    add_count_entropy(out.joint, TRY(table.occupied_cells()));
    return out;
}

// H(first) + H(second) - H(joint). With cells 2 and 2 on a diagonal, the weights merge to 1 on ln
// 4 and -1 on ln 2, which is ln 2.
LogSum TableEntropies::mutual_information() const {
    LogSum out = first;
    add_sum(out, second, 1);
    add_sum(out, joint, -1);
    return out;
}

LogSum TableEntropies::second_given_first() const {
    LogSum out = joint;
    // Both entropies carry ln n with weight 1, so it cancels exactly once enclose merges the
    // terms.
    add_sum(out, first, -1);
    return out;
}

TableEnclosure enclosed(LogSum (*form)(const TableEntropies&)) {
    return [form](const TableEntropies& e, mpfr_prec_t prec) { return enclose(form(e), prec); };
}

FloatBound decided_table_bound(double relative, const LabelTable& table, TableEnclosure enclose,
                               std::optional<unsigned long> base) {
    // The table is captured by reference and must outlive the returned bound; the rest is held by
    // value.
    return FloatBound{relative, 0.0, [&table, enclose = std::move(enclose), base](std::size_t) -> qn::Result<double> {
                          // The counts are read once per call, then reused at each precision
                          // tried.
                          const TableEntropies e = TRY(table_entropies(table));
                          return decided_twelve_digits([&](mpfr_prec_t prec) { return in_unit(enclose(e, prec), base); });
                      }, false, true};
}

Total total_of(std::span<const double> entries) {
    Total t;
    t.sum = qn::fsum_of(entries);
    std::vector<double> less_one(entries.begin(), entries.end());
    less_one.push_back(-1.0);
    // Summing with -1 included keeps what rounding the total loses: 0.9 and 0.1 give sum 1.0 but
    // excess about 2.8e-17.
    t.excess = qn::fsum_of(less_one);
    t.exact = 0;
    // A double converts to a rational exactly, provided it is finite.
    for (double x : entries) t.exact += mpq_class(x);
    return t;
}

Bounded over_totals(Bounded h, const Total& weights, const Total& arguments, double unit) {
    if (weights.excess == 0.0 && arguments.excess == 0.0) return h;  // both totals exactly 1
    const qn::libm::NearestRounding nearest;
    // Each total and its excess over 1 are within 2^-53 of themselves; log1p, the unit's logarithm
    // and the division by it within an ulp each; the quotient by S and the sum half an ulp each.
    const double log_total = qn::libm::log1p(arguments.excess) / unit, share = h.value / weights.sum;
    // The logarithm comes from the excess, since a total that rounds to 1.0 would otherwise
    // contribute nothing.
    const double value = share + log_total;
    const double error = (h.error / weights.sum + std::fabs(share) * 0x1p-52 + std::fabs(log_total) * 0x1p-50 +
                          std::fabs(value) * 0x1p-53) * 1.01;
    return {value, error};
}

std::optional<unsigned long> unit_base(const qn::PyValue& unit) {
    if (qn::value_eq(unit, qn::new_str("bits"))) return 2UL;
    if (qn::value_eq(unit, qn::new_str("bans"))) return 10UL;
    // Any other value counts as nats without an error, so a misspelt unit is not caught here.
    return std::nullopt;
}

double decided_twelve_digits(const Enclosure& enclose) {
    for (mpfr_prec_t prec = kFirstPrecision; prec <= kLastPrecision; prec *= 2)
        if (const std::optional<double> v = twelve_digits(enclose(prec))) return *v;
    // A value exactly on a midpoint stays inside the interval at any precision, so the loop cannot
    // settle it.
    return twelve_digits_of_midpoint(enclose(kLastPrecision));
}

std::function<Enclosure()> enclosure_of(std::function<LogSum()> terms, Finish finish) {
    return [terms = std::move(terms), finish = std::move(finish)]() -> Enclosure {
        // The terms are formed once per call of the outer function, and copies of the enclosure
        // share them. finish is copied, not moved, so the outer function can be called again.
        return [sum = std::make_shared<const LogSum>(terms()), finish](mpfr_prec_t prec) {
            const Interval v = enclose(*sum, prec);
            return finish ? finish(v, prec) : v;
        };
    };
}

std::optional<double> FloatLogSum::decided(double total, std::optional<unsigned long> base) const {
    if (failed_) return std::nullopt;
    const qn::libm::NearestRounding nearest;
    const double sum = qn::fsum_of(terms_), unit = base ? qn::libm::log(double(*base)) : 1.0;
    const double value = sum / total / unit;
    // Written as a negation so that NaN fails too; a zero sum is also left to the exact terms.
    if (!(std::fabs(value) >= DBL_MIN && std::fabs(value) <= DBL_MAX)) return std::nullopt;
    // The terms' errors and the sum's rounding, over the total and the unit; those two, the unit's
    // logarithm, the divisions and the rounding of value -+ error within 8 units of value.
    const double error = (size_ * 0x1p-48 + std::fabs(sum) * 0x1p-53) / total / unit * (1 + 0x1p-48) +
                         std::fabs(value) * 0x1p-50;
    // The error follows the terms' sizes, not the sum: sizes adding to 1 with a sum of 1e-12 leave
    // a relative error near 0.4%, too wide to fix 12 digits.
    return float_twelve_digits(value, error);
}

FloatBound decided_bound(double relative, double absolute, std::function<Enclosure()> make,
                         std::function<std::optional<double>()> first) {
    return FloatBound{relative, absolute,
                      [make = std::move(make), first = std::move(first)](std::size_t) -> qn::Result<double> {
                          // An empty first, or one that returns nothing, falls through to make,
                          // which builds the exact terms.
                          if (first)
                              if (const std::optional<double> v = first()) return *v;
                          return decided_twelve_digits(make());
                      },
                      false, true};
}

}  // namespace dsml::kernels
