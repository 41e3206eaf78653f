// Whole-number sizes of layers and windows, and the limits on what their exact counts may
// become: the runtime's integers never overflow, but a count the re-run check cannot turn
// into a float, or a window sum too large to finish quickly, must be refused as the user's.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "dsml/checks.h"
#include "qn/py/compare.h"
#include "qn/py/value.h"

namespace dsml::kernels {

// An int, a big int or a bool (which counts as 0 or 1); a float never, even a whole one.
inline bool is_integer_value(const qn::PyValue& v) {
    return v.is(qn::Kind::Int) || v.is(qn::Kind::BigInt) || v.is(qn::Kind::Bool);
}

// An integer value of at least `bound`; the comparison is made only for one.
inline qn::Result<bool> whole_at_least(const qn::PyValue& v, std::int64_t bound) {
    if (!is_integer_value(v)) return false;
    return qn::py_le(qn::py_int(bound), v);
}

// "{name} must be a whole number >= {bound}" unless it is one.
inline qn::Status check_whole_at_least(std::string_view name, const qn::PyValue& v, std::int64_t bound) {
    return require(TRY(whole_at_least(v, bound)),
                   std::string(name) + " must be a whole number >= " + std::to_string(bound));
}

// An exact count must have a finite float, or the answer could not be shown (nor re-checked).
inline qn::Status require_showable(const qn::PyValue& count, std::string_view message) {
    if (!count.is(qn::Kind::BigInt)) return {};
    const auto f = qn::to_f64(count);
    return require(f.ok() && std::isfinite(f.value()), message);
}

// n with a comma between groups of three digits (n >= 0): 200,000.
inline std::string grouped_digits(std::int64_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
    return digits;
}

// The exact work rows * cols * window_rows * window_cols * factor, held against `limit`
// before any of it is done; the factors are machine counts, their product is not. The
// refusal names the limit the request would pass, in units of `what` ("window values").
inline qn::Status require_work_within(std::int64_t rows, std::int64_t cols, std::int64_t window_rows,
                                      std::int64_t window_cols, std::int64_t factor, std::int64_t limit,
                                      std::string_view what) {
    const mpz_class work = mpz_class(rows) * cols * window_rows * window_cols * factor;
    return require(work <= limit, "the request would need more than the limit of " + grouped_digits(limit) + " " +
                                      std::string(what));
}

}  // namespace dsml::kernels
