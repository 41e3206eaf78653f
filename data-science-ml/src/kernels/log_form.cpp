/*
 * Holds sums of logarithms as whole coefficients per prime and turns them into enclosing intervals
 * when a number is needed. PrimeTable factors each argument into coefficients, enclose evaluates a
 * form, and the interval operations round low ends down and high ends up so that the true value
 * stays inside. The questions asked of an interval return nothing when it is too wide to decide. A
 * form stores no primes, only positions, so forms that are combined or evaluated together must
 * come from the same table.
 */
#include "kernels/log_form.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace dsml::kernels {

// The tables are indexed by the number itself, hence bound + 1 entries and at least two. A
// smallest factor of 0 means not yet marked.
PrimeTable::PrimeTable(std::int64_t bound)
    : smallest_factor_(std::size_t(std::max<std::int64_t>(bound, 1) + 1), 0),
      index_of_(smallest_factor_.size(), 0) {
    for (std::size_t k = 2; k < smallest_factor_.size(); ++k) {
        // An entry already marked has a smaller prime factor, so k is composite; an unmarked k is
        // prime.
        if (smallest_factor_[k] != 0) continue;
        index_of_[k] = std::uint32_t(primes_.size());
        primes_.push_back(std::int64_t(k));
        // Starting at k marks the prime as its own factor, which add_log needs to reach 1. Marked
        // entries are kept: 12 gets 2 and is left alone when 3 comes round.
        for (std::size_t m = k; m < smallest_factor_.size(); m += k)
            if (smallest_factor_[m] == 0) smallest_factor_[m] = std::uint32_t(k);
    }
}

void PrimeTable::add_log(std::vector<mpz_class>& c, const mpz_class& m, std::int64_t k) const {
    // For k = 12 the factors taken are 2, 2, 3, so 2 gains 2m and 3 gains m. k = 1 adds nothing,
    // as ln 1 = 0; k above the bound would index past the table.
    while (k > 1) {
        const std::uint32_t p = smallest_factor_[std::size_t(k)];
        k /= p;
        c[index_of_[p]] += m;
    }
}

bool LogForm::is_zero() const {
    return std::all_of(c.begin(), c.end(), [](const mpz_class& x) { return x == 0; });
}

LogForm zero_form(const PrimeTable& primes) { return LogForm{std::vector<mpz_class>(primes.size(), 0)}; }

LogForm combined(const LogForm& a, const LogForm& b, long s) {
    LogForm out = a;
    for (std::size_t i = 0; i < out.c.size(); ++i) out.c[i] += s * b.c[i];
    return out;
}

Interval::Interval(mpfr_prec_t prec) {
    // MPFR starts both ends as NaN, so they must be set before the interval is read.
    mpfr_init2(lo_, prec);
    mpfr_init2(hi_, prec);
}

Interval::Interval(const Interval& other) : Interval(other.precision()) {
    mpfr_set(lo_, other.lo_, MPFR_RNDD);
    mpfr_set(hi_, other.hi_, MPFR_RNDU);
}

Interval& Interval::operator=(const Interval& other) {
    // mpfr_set_prec discards the old value, so self-assignment would lose both ends. Taking over
    // the other precision keeps the copy exact.
    if (this != &other) {
        mpfr_set_prec(lo_, other.precision());
        mpfr_set_prec(hi_, other.precision());
        mpfr_set(lo_, other.lo_, MPFR_RNDD);
        mpfr_set(hi_, other.hi_, MPFR_RNDU);
    }
    return *this;
}

Interval::~Interval() {
    mpfr_clear(lo_);
    mpfr_clear(hi_);
}

namespace {
struct MpfrCacheRelease {
    MpfrCacheRelease() = default;
    MpfrCacheRelease(const MpfrCacheRelease&) = delete;
    MpfrCacheRelease& operator=(const MpfrCacheRelease&) = delete;
    ~MpfrCacheRelease() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
};
}  // namespace

void release_mpfr_caches_at_thread_exit() {
    // Constructed on a thread's first call; later calls find it in place, and its destructor frees
    // the caches when the thread ends.
    thread_local MpfrCacheRelease release_at_thread_exit;
    (void)release_at_thread_exit;
}

Interval enclose(const LogForm& form, const mpz_class& den, const PrimeTable& primes, mpfr_prec_t prec) {
    release_mpfr_caches_at_thread_exit();
    Interval out(prec);
    // A form with no nonzero coefficient stays exactly [0, 0], which sign_of can then report as 0.
    mpfr_set_zero(out.lo(), 1);
    mpfr_set_zero(out.hi(), 1);
    mpfr_t log_lo, log_hi, term;
    mpfr_inits2(prec, log_lo, log_hi, term, static_cast<mpfr_ptr>(nullptr));
    for (std::size_t i = 0; i < form.c.size(); ++i) {
        const mpz_class& c = form.c[i];
        if (c == 0) continue;
        mpfr_set_si(term, long(primes.prime(i)), MPFR_RNDN);  // exact: primes are small
        mpfr_log(log_lo, term, MPFR_RNDD);
        mpfr_log(log_hi, term, MPFR_RNDU);
        // ln p > 0: a positive coefficient takes the low end to the low end, a negative one
        // the high end.
        const bool positive = c > 0;
        mpfr_mul_z(term, positive ? log_lo : log_hi, c.get_mpz_t(), MPFR_RNDD);
        mpfr_add(out.lo(), out.lo(), term, MPFR_RNDD);
        mpfr_mul_z(term, positive ? log_hi : log_lo, c.get_mpz_t(), MPFR_RNDU);
        mpfr_add(out.hi(), out.hi(), term, MPFR_RNDU);
    }
    mpfr_clears(log_lo, log_hi, term, static_cast<mpfr_ptr>(nullptr));
    // Dividing each end in place relies on den being positive; a negative one would swap the ends.
    mpfr_div_z(out.lo(), out.lo(), den.get_mpz_t(), MPFR_RNDD);
    mpfr_div_z(out.hi(), out.hi(), den.get_mpz_t(), MPFR_RNDU);
    return out;
}

Interval difference(const Interval& a, const Interval& b) {
    Interval out(a.precision());
    // The lowest difference pairs a's low end with b's high end: [1, 2] - [0.5, 1.5] is [-0.5,
    // 1.5].
    mpfr_sub(out.lo(), a.lo(), b.hi(), MPFR_RNDD);
    mpfr_sub(out.hi(), a.hi(), b.lo(), MPFR_RNDU);
    return out;
}

Interval quotient(const Interval& a, const Interval& b) {
    Interval out(a.precision());
    mpfr_t q;
    mpfr_init2(q, a.precision());
    bool first = true;
    // With 0 outside b the extremes lie at the corners, but which ones depends on the signs, so
    // all four are tried, each rounded both ways. [-1, 2] / [4, 8] gives [-1/4, 1/2].
    for (mpfr_srcptr x : {a.lo(), a.hi()})
        for (mpfr_srcptr y : {b.lo(), b.hi()}) {
            mpfr_div(q, x, y, MPFR_RNDD);
            if (first || mpfr_less_p(q, out.lo())) mpfr_set(out.lo(), q, MPFR_RNDD);
            mpfr_div(q, x, y, MPFR_RNDU);
            if (first || mpfr_greater_p(q, out.hi())) mpfr_set(out.hi(), q, MPFR_RNDU);
            first = false;
        }
    mpfr_clear(q);
    return out;
}

Interval geometric_mean(const Interval& a, const Interval& b) {
    Interval out(a.precision());
    mpfr_mul(out.lo(), a.lo(), b.lo(), MPFR_RNDD);
    mpfr_mul(out.hi(), a.hi(), b.hi(), MPFR_RNDU);
    // A low end slightly below 0 can make this product negative, and its root would be NaN. The
    // true mean is not negative, so 0 is still a valid low end.
    if (mpfr_sgn(out.lo()) < 0) mpfr_set_zero(out.lo(), 1);
    mpfr_sqrt(out.lo(), out.lo(), MPFR_RNDD);
    mpfr_sqrt(out.hi(), out.hi(), MPFR_RNDU);
    return out;
}

Interval magnitude(const Interval& a) {
    Interval out = a;
    // Negating swaps the ends: [-3, -1] becomes [1, 3]. An interval across 0 starts at 0 and ends
    // at the larger magnitude, so [-3, 2] becomes [0, 3].
    if (mpfr_sgn(a.hi()) <= 0) {
        mpfr_neg(out.lo(), a.hi(), MPFR_RNDD);
        mpfr_neg(out.hi(), a.lo(), MPFR_RNDU);
    } else if (mpfr_sgn(a.lo()) < 0) {
        mpfr_set_zero(out.lo(), 1);
        if (mpfr_cmpabs(a.lo(), a.hi()) > 0) mpfr_neg(out.hi(), a.lo(), MPFR_RNDU);
    }
    return out;
}

std::optional<int> sign_of(const Interval& a) {
    const int lo = mpfr_sgn(a.lo()), hi = mpfr_sgn(a.hi());
    if (lo > 0) return 1;
    if (hi < 0) return -1;
    // [0, 2] gets no answer, since 0 and the positive points differ in sign.
    if (lo == 0 && hi == 0) return 0;
    return std::nullopt;
}

std::optional<bool> below(const Interval& a, double x) {
    if (mpfr_cmp_d(a.hi(), x) < 0) return true;
    if (mpfr_cmp_d(a.lo(), x) > 0) return false;
    return std::nullopt;
}

namespace {

// x rounded to 12 significant digits, as the text "[-]0.<12 digits>e<exponent>".
std::string twelve_digit_text(mpfr_srcptr x) {
    mpfr_exp_t exponent = 0;
    // MPFR returns bare digits with the point implied before the first: 1.5 gives "150000000000"
    // and exponent 1, hence the "0." prefix. A minus sign comes inside the digits and has to move
    // ahead of it. The buffer is MPFR's own and goes back through mpfr_free_str.
    char* digits = mpfr_get_str(nullptr, &exponent, 10, 12, x, MPFR_RNDN);
    std::string text(digits);
    mpfr_free_str(digits);
    const bool negative = text[0] == '-';
    return std::string(negative ? "-" : "") + "0." + text.substr(negative ? 1 : 0) + "e" + std::to_string(long(exponent));
}

}  // namespace

std::optional<double> twelve_digits(const Interval& a) {
    const std::string lo = twelve_digit_text(a.lo());
    // Rounding keeps order, so when both ends give the same text every point between them does
    // too.
    if (lo != twelve_digit_text(a.hi())) return std::nullopt;
    return std::strtod(lo.c_str(), nullptr);
}

// Gives a value even where twelve_digits finds that the ends round differently.
double twelve_digits_of_midpoint(const Interval& a) {
    mpfr_t mid;
    mpfr_init2(mid, a.precision() + 1);
    mpfr_add(mid, a.lo(), a.hi(), MPFR_RNDN);  // exact at one bit more
    mpfr_div_2ui(mid, mid, 1, MPFR_RNDN);
    const std::string text = twelve_digit_text(mid);
    mpfr_clear(mid);
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace dsml::kernels
