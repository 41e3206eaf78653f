#include <cmath>
#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "procedures/named_results.h"
#include "procedures/neural.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// The columns lo .. hi - 1 of every row, as new rows.
PyResult column_block(const PyValue& rows, std::int64_t lo, std::int64_t hi) {
    ValueVec block;
    for (const PyValue& row : rows.list().items) block.push_back(TRY(py_slice(row, lo, hi)));
    return new_list(std::move(block));
}

// The columns lo .. hi - 1 of every row, as machine doubles.
std::vector<std::vector<double>> doubles_block(const PyValue& rows, std::int64_t lo, std::int64_t hi) {
    std::vector<std::vector<double>> block;
    for (const PyValue& row : rows.list().items) {
        std::vector<double>& out = block.emplace_back();
        for (std::int64_t c = lo; c < hi; ++c) out.push_back(row.list().items[std::size_t(c)].float_value());
    }
    return block;
}

}  // namespace

PyResult ml_multihead_attention(PyValue Q, PyValue K, PyValue V, PyValue heads) {
    // Three matrices of one width, K and V of one length, heads dividing the width.
    const PyValue q = TRY(check_matrix("Q", Q, 1, 1));
    const PyValue k = TRY(check_matrix("K", K, 1, 1));
    const PyValue v = TRY(check_matrix("V", V, 1, 1));
    const std::int64_t d = TRY(kernels::length(q.list().items[0]));
    const bool widths = TRY(kernels::length(k.list().items[0])) == d && TRY(kernels::length(v.list().items[0])) == d;
    TRY(require(widths, "Q, K and V need the same width (the model dimension)"));
    TRY(require(k.list().items.size() == v.list().items.size(), "K and V need the same number of rows"));
    const bool divides = kernels::is_whole_kind(heads) && TRY(py_le(py_int(1), heads)) &&
                         value_eq(TRY(py_mod(py_int(d), heads)), py_int(0));
    TRY(require(divides, "the model dimension must be divisible by the number of heads"));
    const std::int64_t h_count = TRY(to_i64(heads));
    const std::int64_t w = d / h_count;

    // Each head attends on its own block of columns, unmasked; its tidied output fills
    // that block of every row.
    const std::size_t n_q = q.list().items.size();
    std::vector<ValueVec> output(n_q, ValueVec(std::size_t(d), py_float(0.0)));
    // The heads' outputs as computed, before their rounding to 12 digits, and their error bounds.
    std::vector<double> unrounded, bounds;
    for (std::int64_t h = 0; h < h_count; ++h) {
        const std::int64_t lo = h * w, hi = (h + 1) * w;
        const PyValue r = TRY(attention_heads(TRY(column_block(q, lo, hi)), TRY(column_block(k, lo, hi)),
                                              TRY(column_block(v, lo, hi)), py_bool(false), false, &unrounded, &bounds));
        const PyValue o = *dict_get(r, new_str("output"));
        for (std::size_t i = 0; i < n_q; ++i)
            for (std::int64_t c = 0; c < w; ++c) output[i][std::size_t(lo + c)] = o.list().items[i].list().items[std::size_t(c)];
    }
    // Their sum, correctly rounded, within the entries' bounds and its own rounding; where that
    // proves no 12 digits (heads whose outputs cancel), refined from the exact inputs.
    double total = fsum_of(unrounded);
    if (std::isfinite(total)) {
        double bound = 0x1p-53 * std::fabs(total);
        for (double b : bounds) bound += b;
        bound *= 1 + 0x1p-40;
        if (!attention_proves_digits(bound, total)) {
            std::vector<AttentionHead> blocks(static_cast<std::size_t>(h_count));
            for (std::int64_t h = 0; h < h_count; ++h) {
                blocks[std::size_t(h)].queries = doubles_block(q, h * w, (h + 1) * w);
                blocks[std::size_t(h)].keys = doubles_block(k, h * w, (h + 1) * w);
                blocks[std::size_t(h)].values = doubles_block(v, h * w, (h + 1) * w);
            }
            const std::optional<double> refined = refined_heads_total(blocks, bound < std::fabs(total));
            if (!refined) return outside_range("V");
            total = *refined;
        }
    }
    ValueVec rows;
    for (ValueVec& row : output) rows.push_back(new_list(std::move(row)));
    // The heads' outputs are in range; their sum, scaling with V, may not be. An entry or the sum
    // proved below the normal floats is shown as 0 beside a normal one. The heads' entries are
    // their proved digits; the sum is proved by its bound or refined.
    return tidy_result(TRY(kernels::shown_or_refused({{"output", new_list(std::move(rows)), "V"}, {"output_sum", py_float(total), "V"}})),
                       {{"output", proved_floats()}, {"output_sum", proved_floats()}});
}

}  // namespace dsml
