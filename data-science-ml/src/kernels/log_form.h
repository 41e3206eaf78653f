// Exact sums of whole multiples of logarithms of whole numbers, sum c_k ln k, kept as whole
// coefficients of the logarithms of primes. The logarithms of distinct primes are linearly
// independent over the rationals, so such a sum is 0 exactly when every coefficient is 0, and
// two sums are equal exactly when their coefficients are: no rounding decides either. Values
// are enclosed in intervals at a chosen precision.
#pragma once

#include <gmpxx.h>
#include <mpfr.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace dsml::kernels {

// The primes up to a bound and the factorisation of every whole number up to it.
class PrimeTable {
public:
    explicit PrimeTable(std::int64_t bound);
    std::size_t size() const { return primes_.size(); }
    std::int64_t prime(std::size_t i) const { return primes_[i]; }
    // Adds m times the exponent of each prime in k (1 <= k <= bound) to c.
    void add_log(std::vector<mpz_class>& c, const mpz_class& m, std::int64_t k) const;

private:
    std::vector<std::int64_t> primes_;
    std::vector<std::uint32_t> smallest_factor_, index_of_;
};

// sum c_p ln p (the coefficients in the table's prime order).
struct LogForm {
    std::vector<mpz_class> c;
    bool is_zero() const;
    bool operator==(const LogForm&) const = default;
};

LogForm zero_form(const PrimeTable& primes);
// a + s b, s a whole number.
LogForm combined(const LogForm& a, const LogForm& b, long s);

// A closed interval [lo, hi] of reals at one precision.
class Interval {
public:
    explicit Interval(mpfr_prec_t prec);
    Interval(const Interval& other);
    Interval& operator=(const Interval& other);
    ~Interval();
    mpfr_ptr lo() { return lo_; }
    mpfr_ptr hi() { return hi_; }
    mpfr_srcptr lo() const { return lo_; }
    mpfr_srcptr hi() const { return hi_; }
    mpfr_prec_t precision() const { return mpfr_get_prec(lo_); }

private:
    mpfr_t lo_, hi_;
};

// Makes this thread free MPFR's caches (log 2, the integer pool) when it ends: a worker thread
// that takes logarithms or exponentials would otherwise leak them.
void release_mpfr_caches_at_thread_exit();

// The form divided by the positive whole number den, enclosed at prec bits.
Interval enclose(const LogForm& form, const mpz_class& den, const PrimeTable& primes, mpfr_prec_t prec);
Interval difference(const Interval& a, const Interval& b);
// a / b for b not containing 0.
Interval quotient(const Interval& a, const Interval& b);
// sqrt(a b) for a, b >= 0.
Interval geometric_mean(const Interval& a, const Interval& b);
// The absolute value.
Interval magnitude(const Interval& a);
// The sign of every point of a (-1, 0 for [0, 0], +1), or nothing when a holds points of two signs.
std::optional<int> sign_of(const Interval& a);
// Whether every point of a is below (true) or above (false) the double x; nothing when a holds x.
std::optional<bool> below(const Interval& a, double x);
// The float nearest to the 12-significant-digit decimal that every point of a rounds to, or
// nothing when the points of a round to different decimals.
std::optional<double> twelve_digits(const Interval& a);
// The float nearest to the 12-significant-digit decimal of a's midpoint.
double twelve_digits_of_midpoint(const Interval& a);

}  // namespace dsml::kernels
