#include "kernels/multiclass_margins.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "kernels/scaled_rows.h"
#include "kernels/step_budget.h"
#include "qn/py/compare.h"

namespace dsml::kernels {

using namespace qn;

namespace {

// x = mantissa 2^exponent exactly, |mantissa| < 2^53 (x finite).
struct FloatParts {
    std::int64_t mantissa;
    long exponent;
};

FloatParts float_parts(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const auto biased = long((bits >> 52) & 0x7ff);
    auto m = std::int64_t(bits & ((std::uint64_t(1) << 52) - 1));
    long e = -1074;
    if (biased != 0) {
        m |= std::int64_t(1) << 52;
        e = biased - 1075;
    }
    return {x < 0 ? -m : m, e};
}

// One sample's terms, in whole numbers of the one unit: 1 - f_y against the best other score
// (Crammer-Singer) and against each other score (Weston-Watkins), each clipped at zero.
template <class Int>
void add_sample(const Int* f, std::size_t K, std::size_t y, const Int& one, Int& cs, Int& ww, Int& base, Int& best,
                Int& term) {
    base = one - f[y];
    bool first = true;
    for (std::size_t j = 0; j < K; ++j) {
        if (j == y) continue;
        if (first || best < f[j]) best = f[j];
        first = false;
        term = base + f[j];
        if (term > 0) ww += term;
    }
    term = base + best;
    if (term > 0) cs += term;
}

// Per sample: the label must name a column, then its counted operations are charged as made
// one by one: 1 - f_y, the K - 2 comparisons of the best, its term and clip, and for each
// other class a term, its clip and its addition.
Result<std::size_t> column_of(const PyValue& label, std::size_t K) {
    const bool column = TRY(py_le(py_int(0), label)) && TRY(py_lt(label, py_int(std::int64_t(K))));
    TRY(require(column, "every label must be a column index of D (0 to K-1)"));
    TRY(take_steps(1 + (K - 2) + 2 + 3 * (K - 1) + 1));
    return std::size_t(label.int_value());
}

mpz_class from_int128(unsigned __int128 v) {
    mpz_class out(static_cast<unsigned long>(std::uint64_t(v >> 64)));
    mpz_mul_2exp(out.get_mpz_t(), out.get_mpz_t(), 64);
    out += static_cast<unsigned long>(std::uint64_t(v));
    return out;
}

int bit_width(std::uint64_t v) { return int(std::bit_width(v)); }

// The sums in 128-bit words when every score, the margin and n K times their sum fit; nothing
// otherwise.
Result<std::optional<MarginSums>> word_sums(const ValueVec& ys, const ValueVec& rows, std::size_t K) {
    bool any = false;
    long lo = 0, hi = 0;
    for (const PyValue& row : rows)
        for (const PyValue& x : row.list().items)
            if (x.float_value() != 0.0) {
                const long e = float_parts(x.float_value()).exponent;
                lo = any ? std::min(lo, e) : e;
                hi = any ? std::max(hi, e) : e;
                any = true;
            }
    const long unit = std::min(lo, 0L);
    // Scores below 2^(53 + hi - unit), the margin 2^-unit: a term is below 2^(bound + 2).
    const long bound = std::max(any ? 53 + hi - unit : 0L, 1 - unit);
    if (bound + 2 + bit_width(std::uint64_t(ys.size()) * K) > 126) return std::optional<MarginSums>();

    MarginSums sums;
    sums.unit = unit;
    const __int128 one = __int128(1) << (-unit);
    __int128 cs = 0, ww = 0, base = 0, best = 0, term = 0;
    std::vector<__int128> f(K);
    for (std::size_t i = 0; i < ys.size(); ++i) {
        const std::size_t y = TRY(column_of(ys[i], K));
        const ValueVec& xs = rows[i].list().items;
        for (std::size_t j = 0; j < K; ++j) {
            const FloatParts p = float_parts(xs[j].float_value());
            f[j] = p.mantissa == 0 ? 0 : __int128(p.mantissa) * (__int128(1) << (p.exponent - unit));
        }
        add_sample(f.data(), K, y, one, cs, ww, base, best, term);
    }
    sums.crammer_singer = from_int128(static_cast<unsigned __int128>(cs));
    sums.weston_watkins = from_int128(static_cast<unsigned __int128>(ww));
    return std::optional<MarginSums>(std::move(sums));
}

}  // namespace

Result<MarginSums> multiclass_margin_sums(const PyValue& labels, const PyValue& rows, bool machine_words) {
    const ValueVec& ys = labels.list().items;
    const std::size_t K = rows.list().items[0].list().items.size();
    if (machine_words)
        if (std::optional<MarginSums> sums = TRY(word_sums(ys, rows.list().items, K))) return std::move(*sums);

    // The scores as whole numbers over one power of two, 2^-unit at most 1 so that the margin
    // 1 is whole too.
    ScaledRows scores = scaled_rows(rows);
    MarginSums sums;
    sums.unit = std::min(scores.shift, 0L);
    for (auto& row : scores.M)
        for (mpz_class& x : row) mpz_mul_2exp(x.get_mpz_t(), x.get_mpz_t(), mp_bitcnt_t(scores.shift - sums.unit));
    mpz_class one = 1;
    mpz_mul_2exp(one.get_mpz_t(), one.get_mpz_t(), mp_bitcnt_t(-sums.unit));
    mpz_class cs = 0, ww = 0, base, best, term;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        const std::size_t y = TRY(column_of(ys[i], K));
        add_sample(scores.M[i].data(), K, y, one, cs, ww, base, best, term);
    }
    sums.crammer_singer = std::move(cs);
    sums.weston_watkins = std::move(ww);
    return sums;
}

}  // namespace dsml::kernels
