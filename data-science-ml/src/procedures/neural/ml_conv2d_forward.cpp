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
using kernels::scaled_rows;
using kernels::scaled_value;
using kernels::ScaledRows;

namespace {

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

    // Exact pixels and weights; a pixel of the zero padding adds an exact 0, so it is skipped.
    const ScaledRows pixels = scaled_rows(X);
    const ScaledRows weights = scaled_rows(K);
    const long shift = pixels.shift + weights.shift;

    // Cell (i, j) puts weights[0][0] on padded pixel (i s, j s): the kernel is not flipped.
    TRY(kernels::take_steps(std::uint64_t(oh * ow) * (2 * kh * kw + 1) + oh));
    ValueVec rows;
    mpz_class total = 0, cell;
    for (std::int64_t i = 0; i < oh; ++i) {
        ValueVec cells;
        cells.reserve(std::size_t(ow));
        for (std::int64_t j = 0; j < ow; ++j) {
            cell = 0;
            for (std::int64_t a = 0; a < kh; ++a) {
                const std::int64_t r = i * s + a - p;
                if (r < 0 || r >= H) continue;
                for (std::int64_t b = 0; b < kw; ++b) {
                    const std::int64_t c = j * s + b - p;
                    if (c < 0 || c >= W) continue;
                    mpz_addmul(cell.get_mpz_t(), pixels.M[r][c].get_mpz_t(), weights.M[a][b].get_mpz_t());
                }
            }
            total += cell;
            cells.push_back(scaled_value(cell, shift));
        }
        rows.push_back(new_list(std::move(cells)));
    }
    // Exact until here; a nonzero cell or sum that no normal float holds is refused, never shown
    // as 0.0 or as an infinity, except a cell below the normal floats beside a normal one, which
    // the reply shows as 0 and counts.
    const kernels::NamedInputs blamed = {{"image", X}, {"kernel", K}};
    const PyValue output = TRY(kernels::normal_or_below(new_list(std::move(rows)), blamed));
    const PyValue output_sum = TRY(kernels::normal_or_refused(scaled_value(total, shift), blamed));
    return tidy_result(named_results({{"output", output}, {"output_sum", output_sum}}));
}

}  // namespace dsml
