// Floats as whole numbers on one grid, x = v 2^shift exactly, the unit being the lowest set
// bit among them: sums of differences and squares then stay whole numbers, exact with no
// common denominator per addition. When every value spans fewer than 64 bits of the grid the
// whole numbers are machine words and the sums run in 128-bit words plus a carry count;
// otherwise they are GMP integers. Both give the same exact sums.
#pragma once

#include <gmpxx.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "qn/base/rational_double.h"

namespace dsml::kernels {

struct FloatGrid {
    long shift = 0;
    std::vector<std::int64_t> words;  // the values when they fit a word each, else empty
    std::vector<mpz_class> wide;      // the values otherwise
    bool in_words() const { return wide.empty(); }
};

// Value i of the grid.
inline mpz_class grid_value(const FloatGrid& g, std::size_t i) {
    return g.in_words() ? mpz_class(long(g.words[i])) : g.wide[i];
}

// A sum of non-negative terms below 2^128 each, exact for fewer than 2^64 terms.
class WordSum {
public:
    void add(unsigned __int128 t) {
        low_ += t;
        carries_ += low_ < t;
    }
    mpz_class value() const {
        const std::uint64_t parts[3] = {std::uint64_t(low_), std::uint64_t(low_ >> 64), carries_};
        mpz_class z;
        mpz_import(z.get_mpz_t(), 3, -1, sizeof(std::uint64_t), 0, 0, parts);
        return z;
    }

private:
    unsigned __int128 low_ = 0;
    std::uint64_t carries_ = 0;
};

inline mpz_class signed_value(__int128 v) {
    WordSum s;
    s.add(v < 0 ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v));
    return v < 0 ? mpz_class(-s.value()) : s.value();
}

namespace grid_detail {

// |x| = m 2^low with m odd, and |x| < 2^top (x nonzero and finite), read off the bits.
struct Bits {
    std::uint64_t m;
    long low, top;
};
inline Bits bits_of(double x) {
    const auto u = std::bit_cast<std::uint64_t>(x);
    const long biased = long(u >> 52) & 0x7ff;
    std::uint64_t m = u & ((std::uint64_t(1) << 52) - 1);
    long low = -1074;  // subnormal
    if (biased != 0) {
        m |= std::uint64_t(1) << 52;
        low = biased - 1075;
    }
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    low += zeros;
    return {m, low, low + long(std::bit_width(m))};
}

}  // namespace grid_detail

// The values on their grid; words_allowed = false keeps GMP integers whatever the span.
inline FloatGrid float_grid(std::span<const double> values, bool words_allowed = true) {
    FloatGrid g;
    std::vector<grid_detail::Bits> bits(values.size(), grid_detail::Bits{0, 0, 0});
    bool any = false;
    long top = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] != 0.0) {
            const grid_detail::Bits b = bits[i] = grid_detail::bits_of(values[i]);
            g.shift = any ? std::min(g.shift, b.low) : b.low;
            top = any ? std::max(top, b.top) : b.top;
            any = true;
        }
    if (words_allowed && top - g.shift <= 63) {
        g.words.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (bits[i].m == 0) continue;  // a zero, words[i] = 0 already
            const auto v = std::int64_t(bits[i].m << (bits[i].low - g.shift));
            g.words[i] = values[i] < 0 ? -v : v;
        }
        return g;
    }
    g.wide.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        mpz_class& v = g.wide.emplace_back(0);
        if (bits[i].m != 0) {
            mpz_set_ui(v.get_mpz_t(), bits[i].m);
            mpz_mul_2exp(v.get_mpz_t(), v.get_mpz_t(), mp_bitcnt_t(bits[i].low - g.shift));
            if (values[i] < 0) mpz_neg(v.get_mpz_t(), v.get_mpz_t());
        }
    }
    return g;
}

// The exact distance of each of n rows to a query on one grid g (n rows of d values, row
// by row, then the query's d values): the sum of squared differences in units of
// 2^(2 shift) when squares, else the sum of absolute differences in units of 2^shift.
inline std::vector<mpz_class> row_distances(const FloatGrid& g, std::size_t n, std::size_t d, bool squares) {
    std::vector<mpz_class> out;
    out.reserve(n);
    if (g.in_words()) {
        const std::int64_t* q = g.words.data() + n * d;
        for (std::size_t r = 0; r < n; ++r) {
            const std::int64_t* row = g.words.data() + r * d;
            WordSum s;
            for (std::size_t j = 0; j < d; ++j) {
                const __int128 diff = __int128(row[j]) - q[j];
                const auto a = static_cast<unsigned __int128>(diff < 0 ? -diff : diff);  // below 2^64
                s.add(squares ? a * a : a);
            }
            out.push_back(s.value());
        }
        return out;
    }
    const mpz_class* q = g.wide.data() + n * d;
    mpz_class diff;
    for (std::size_t r = 0; r < n; ++r) {
        const mpz_class* row = g.wide.data() + r * d;
        mpz_class& s = out.emplace_back(0);
        for (std::size_t j = 0; j < d; ++j) {
            mpz_sub(diff.get_mpz_t(), row[j].get_mpz_t(), q[j].get_mpz_t());
            if (squares) {
                mpz_addmul(s.get_mpz_t(), diff.get_mpz_t(), diff.get_mpz_t());
            } else {
                mpz_abs(diff.get_mpz_t(), diff.get_mpz_t());
                mpz_add(s.get_mpz_t(), s.get_mpz_t(), diff.get_mpz_t());
            }
        }
    }
    return out;
}

// Per column of the listed rows of g (d values a row): the sum of the values and the sum of
// their squares, in units of 2^shift and 2^(2 shift).
struct ColumnSums {
    mpz_class values, squares;
};
inline std::vector<ColumnSums> column_sums(const FloatGrid& g, std::size_t d, std::span<const std::size_t> rows) {
    std::vector<ColumnSums> out(d);
    if (g.in_words()) {
        for (std::size_t j = 0; j < d; ++j) {
            __int128 values = 0;  // at most 2^63 a row
            WordSum squares;
            for (std::size_t r : rows) {
                const std::int64_t v = g.words[r * d + j];
                values += v;
                const auto a = static_cast<unsigned __int128>(v < 0 ? -__int128(v) : __int128(v));
                squares.add(a * a);
            }
            out[j] = {signed_value(values), squares.value()};
        }
        return out;
    }
    for (std::size_t j = 0; j < d; ++j)
        for (std::size_t r : rows) {
            const mpz_class& v = g.wide[r * d + j];
            out[j].values += v;
            mpz_addmul(out[j].squares.get_mpz_t(), v.get_mpz_t(), v.get_mpz_t());
        }
    return out;
}

// a / n 2^exp2 rounded once to a float (a >= 0, n > 0): nearest, ties to even, an infinity
// past the float range.
inline double grid_quotient(const mpz_class& a, std::uint64_t n, long exp2) {
    if (a == 0) return 0.0;
    if (mpz_sizeinbase(a.get_mpz_t(), 2) < 127) {
        unsigned __int128 v = 0;
        mpz_export(&v, nullptr, -1, sizeof v, 0, 0, a.get_mpz_t());
        if (const std::optional<double> r = qn::quotient_to_double(v, n, exp2)) return *r;
    }
    mpz_class num = a, den = n;
    if (exp2 >= 0)
        mpz_mul_2exp(num.get_mpz_t(), num.get_mpz_t(), mp_bitcnt_t(exp2));
    else
        mpz_mul_2exp(den.get_mpz_t(), den.get_mpz_t(), mp_bitcnt_t(-exp2));
    return qn::rational_to_double(num, den);
}

}  // namespace dsml::kernels
