#include <algorithm>
#include <tuple>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/neural/layer_sizes.h"
#include "kernels/range_scaling.h"
#include "kernels/scaled_rows.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/neural_layers.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::scaled_value;

namespace {

// A float as mantissa 2^exponent, the mantissa whole and below 2^53 (0 for 0).
struct BinaryPart {
    long mantissa = 0, exponent = 0;
};

std::vector<std::vector<BinaryPart>> binary_rows(const PyValue& rows) {
    std::vector<std::vector<BinaryPart>> out;
    out.reserve(rows.list().items.size());
    for (const PyValue& row : rows.list().items) {
        std::vector<BinaryPart>& parts = out.emplace_back();
        parts.reserve(row.list().items.size());
        for (const PyValue& x : row.list().items) {
            BinaryPart part;
            if (x.float_value() != 0.0) std::tie(part.mantissa, part.exponent) = kernels::binary_parts(x.float_value());
            parts.push_back(part);
        }
    }
    return out;
}

// The least exponent of the nonzero entries (0 when every entry is 0).
long least_exponent(const std::vector<std::vector<BinaryPart>>& rows) {
    long least = 0;
    bool any = false;
    for (const auto& row : rows)
        for (const BinaryPart& part : row)
            if (part.mantissa != 0) {
                least = any ? std::min(least, part.exponent) : part.exponent;
                any = true;
            }
    return least;
}

// (extent + 2 p - window) // s + 1, in the runtime's integers (s may be beyond 64 bits).
PyResult outputs_along(std::int64_t extent, std::int64_t p, std::int64_t window, const PyValue& s) {
    const PyValue span = TRY(py_sub(TRY(py_add(py_int(extent), py_int(2 * p))), py_int(window)));
    return py_add(TRY(py_floordiv(span, s)), py_int(1));
}

}  // namespace

PyResult ml_conv2d_forward(PyValue image, PyValue kernel, PyValue stride, PyValue padding) {
    // Both matrices, then the stride and the padding.
    const PyValue X = TRY(check_matrix("image", image, 1, 1));
    const PyValue K = TRY(check_matrix("kernel", kernel, 1, 1));
    TRY(kernels::check_whole_at_least("stride", stride, 1));
    TRY(kernels::check_whole_at_least("padding", padding, 0));
    TRY(require(TRY(py_le(padding, py_int(100))), "padding must be at most 100"));

    // The kernel must fit in the padded image; equality passes.
    const std::int64_t p = TRY(to_i64(padding));
    const std::int64_t H = TRY(kernels::length(X)), W = TRY(kernels::length(X.list().items[0]));
    const std::int64_t kh = TRY(kernels::length(K)), kw = TRY(kernels::length(K.list().items[0]));
    TRY(require(kh <= H + 2 * p && kw <= W + 2 * p, "the kernel is larger than the padded image"));

    // Windows that do not fit at the far edges are ignored. A stride beyond 64 bits leaves
    // one window each way, which never moves.
    const std::int64_t oh = TRY(to_i64(TRY(outputs_along(H, p, kh, stride))));
    const std::int64_t ow = TRY(to_i64(TRY(outputs_along(W, p, kw, stride))));
    const std::int64_t s = stride.is(Kind::BigInt) ? 0 : TRY(to_i64(stride));
    TRY(kernels::require_work_within(oh, ow, kh, kw, 1, kMaxConvolutionProducts,
                                     "products"));

    // Exact pixels and weights as whole mantissas and binary exponents; a pixel of the zero
    // padding adds an exact 0, so it is skipped.
    const std::vector<std::vector<BinaryPart>> pixels = binary_rows(X), weights = binary_rows(K);
    // Each cell is summed from its own least exponent, so that one tiny pixel elsewhere in the
    // image does not lengthen every cell's whole number; the total from the least of all.
    const long least = least_exponent(pixels) + least_exponent(weights);

    // Cell (i, j) puts weights[0][0] on padded pixel (i s, j s): the kernel is not flipped.
    TRY(kernels::take_steps(std::uint64_t(oh * ow) * (2 * kh * kw + 1) + oh));
    ValueVec rows;
    mpz_class total = 0, cell, term;
    for (std::int64_t i = 0; i < oh; ++i) {
        ValueVec cells;
        cells.reserve(std::size_t(ow));
        for (std::int64_t j = 0; j < ow; ++j) {
            cell = 0;
            long from = 0;
            bool any = false;
            for (int pass = 0; pass < 2; ++pass) {
                for (std::int64_t a = 0; a < kh; ++a) {
                    const std::int64_t r = i * s + a - p;
                    if (r < 0 || r >= H) continue;
                    for (std::int64_t b = 0; b < kw; ++b) {
                        const std::int64_t c = j * s + b - p;
                        if (c < 0 || c >= W) continue;
                        const BinaryPart &x = pixels[std::size_t(r)][std::size_t(c)], &w = weights[std::size_t(a)][std::size_t(b)];
                        if (x.mantissa == 0 || w.mantissa == 0) continue;
                        const long exponent = x.exponent + w.exponent;
                        if (pass == 0) {
                            from = any ? std::min(from, exponent) : exponent;
                            any = true;
                            continue;
                        }
                        mpz_set_si(term.get_mpz_t(), x.mantissa);
                        mpz_mul_si(term.get_mpz_t(), term.get_mpz_t(), w.mantissa);
                        mpz_mul_2exp(term.get_mpz_t(), term.get_mpz_t(), mp_bitcnt_t(exponent - from));
                        cell += term;
                    }
                }
                if (!any) break;
            }
            if (any) {
                mpz_mul_2exp(term.get_mpz_t(), cell.get_mpz_t(), mp_bitcnt_t(from - least));
                total += term;
            }
            cells.push_back(scaled_value(cell, from));
        }
        rows.push_back(new_list(std::move(cells)));
    }
    // Exact until here; a cell or sum past the largest float is refused; one below the normal
    // floats is shown as 0 and counted beside a normal number, and with none the sum's size
    // names the refusal.
    const std::string_view blamed = kernels::blamed_input({{"image", X}, {"kernel", K}});
    return tidy_result(TRY(kernels::shown_or_refused({{"output", new_list(std::move(rows)), blamed},
                                                      {"output_sum", scaled_value(total, least), blamed}})));
}

}  // namespace dsml
