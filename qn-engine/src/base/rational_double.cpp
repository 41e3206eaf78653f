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

namespace {

int bit_length(unsigned __int128 v) {
    const auto high = std::uint64_t(v >> 64);
    if (high != 0) return 128 - __builtin_clzll(high);
    const auto low = std::uint64_t(v);
    return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

}  // namespace

std::optional<double> quotient_to_double(unsigned __int128 a, std::uint64_t n, long exp2) {
    const int ba = bit_length(a);
    const int bn = bit_length(n);
    // Scale so the quotient has at least 55 bits; the remainder becomes the sticky bit.
    const int s = std::max(0, 55 + bn - ba);
    if (ba + s > 127) return std::nullopt;
    const unsigned __int128 A = a << s;
    const unsigned __int128 q = A / n;
    const bool sticky = A % n != 0;
    const int drop = bit_length(q) - 53;  // at least 2
    const unsigned __int128 low = q & (((unsigned __int128)1 << drop) - 1);
    const unsigned __int128 half = (unsigned __int128)1 << (drop - 1);
    std::uint64_t kept = std::uint64_t(q >> drop);
    if (low > half || (low == half && (sticky || (kept & 1) != 0))) ++kept;
    // kept 2^e with 2^52 <= kept <= 2^53.
    const long e = long(drop) - s + exp2;
    if (e < -1074) return std::nullopt;
    if (e > 971) return INFINITY;
    return std::ldexp(double(kept), int(e));
}

double rational_to_double(const mpz_class& num, const mpz_class& den) {
    int s = sgn(num) * sgn(den);
    if (s == 0) return 0.0;
    const std::size_t num_bits = mpz_sizeinbase(num.get_mpz_t(), 2);
    const std::size_t den_bits = mpz_sizeinbase(den.get_mpz_t(), 2);
    // Both within 53 bits: exact as doubles, and IEEE division rounds their quotient once.
    if (num_bits <= 53 && den_bits <= 53) return num.get_d() / den.get_d();
    if (num_bits <= 126 && den_bits <= 64) {
        static_assert(sizeof(mp_limb_t) == 8);
        unsigned __int128 a = mpz_getlimbn(num.get_mpz_t(), 0);
        if (num_bits > 64) a |= (unsigned __int128)mpz_getlimbn(num.get_mpz_t(), 1) << 64;
        if (const std::optional<double> v = quotient_to_double(a, mpz_getlimbn(den.get_mpz_t(), 0), 0))
            return s < 0 ? -*v : *v;
    }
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

double scaled_quotient_to_double(const mpz_class& a, std::uint64_t n, long exp2) {
    const int s = sgn(a);
    if (s == 0) return 0.0;
    // At least 55 bits of quotient; the remainder becomes the sticky bit.
    const long k = std::max(0L, 55 - long(mpz_sizeinbase(a.get_mpz_t(), 2)) + 64);
    mpz_class scaled, q;
    mpz_mul_2exp(scaled.get_mpz_t(), a.get_mpz_t(), mp_bitcnt_t(k));
    mpz_abs(scaled.get_mpz_t(), scaled.get_mpz_t());
    const bool sticky = mpz_tdiv_q_ui(q.get_mpz_t(), scaled.get_mpz_t(), n) != 0;
    const double v = round_scaled(q, exp2 - k, sticky);
    return s < 0 ? -v : v;
}

double bigint_to_double(const mpz_class& v) { return rational_to_double(v, mpz_class(1)); }

}  // namespace qn
