#include "qn/base/rational_double.h"

#include <algorithm>
#include <cmath>

namespace qn {

// m * 2^exp2 with the bits below the kept precision folded into `sticky`, rounded to the
// nearest double (ties to even), subnormals and overflow included. m > 0.
static double round_scaled(const mpz_class& m, long exp2, bool sticky) {
    long bits = long(mpz_sizeinbase(m.get_mpz_t(), 2));
    long lead = bits - 1 + exp2;  // binary exponent of the leading bit
    // Keep 53 bits, or fewer where the result is subnormal (lowest kept bit 2^-1074).
    long keep_from = std::max(lead - 52, -1074L);  // exponent of the lowest kept bit
    long shift = keep_from - exp2;
    if (shift <= 0) {
        // Exact: fewer than 53 significant bits.
        return std::ldexp(m.get_d(), int(std::max(std::min(exp2, 100000L), -100000L)));
    }
    mpz_class q, r;
    mpz_fdiv_q_2exp(q.get_mpz_t(), m.get_mpz_t(), mp_bitcnt_t(shift));
    mpz_fdiv_r_2exp(r.get_mpz_t(), m.get_mpz_t(), mp_bitcnt_t(shift));
    mpz_class half;
    mpz_setbit(half.get_mpz_t(), mp_bitcnt_t(shift - 1));
    int c = cmp(r, half);
    bool up = c > 0 || (c == 0 && (sticky || mpz_odd_p(q.get_mpz_t())));
    if (c == 0 && sticky) up = true;
    if (c < 0) up = false;
    if (up) q += 1;
    if (keep_from > 971) return INFINITY;  // beyond the largest finite exponent
    double d = q.get_d();  // at most 54 bits: exact
    double res = std::ldexp(d, int(keep_from));
    return res;
}

double rational_to_double(const mpz_class& num, const mpz_class& den) {
    int s = sgn(num) * sgn(den);
    if (s == 0) return 0.0;
    mpz_class a = abs(num), d = abs(den);
    long la = long(mpz_sizeinbase(a.get_mpz_t(), 2));
    long ld = long(mpz_sizeinbase(d.get_mpz_t(), 2));
    // Scale so the quotient has at least 55 bits; the remainder becomes the sticky bit.
    long k = 55 - la + ld;
    mpz_class q, r;
    if (k >= 0) {
        mpz_class sa;
        mpz_mul_2exp(sa.get_mpz_t(), a.get_mpz_t(), mp_bitcnt_t(k));
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), sa.get_mpz_t(), d.get_mpz_t());
    } else {
        mpz_class sd;
        mpz_mul_2exp(sd.get_mpz_t(), d.get_mpz_t(), mp_bitcnt_t(-k));
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), sd.get_mpz_t());
    }
    double v = round_scaled(q, -k, sgn(r) != 0);
    return s < 0 ? -v : v;
}

double bigint_to_double(const mpz_class& v) { return rational_to_double(v, mpz_class(1)); }

}  // namespace qn
