// Subscripts by machine index, pairings and the row operations of the elimination solvers.
// They go through the runtime's own operations so that a short row or right-hand side fails
// with the runtime's Index error.
#pragma once

#include <cstdint>
#include <utility>

#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/value.h"

namespace dsml::kernels {

// A whole number by kind: a bool, int or big int; a whole float such as 3.0 is not one.
inline bool is_whole_kind(const qn::PyValue& x) {
    return x.is(qn::Kind::Int) || x.is(qn::Kind::BigInt) || x.is(qn::Kind::Bool);
}

inline qn::PyResult item(const qn::PyValue& seq, std::int64_t i) { return qn::py_getitem(seq, qn::py_int(i)); }

// m[i][j].
inline qn::PyResult item(const qn::PyValue& m, std::int64_t i, std::int64_t j) { return item(TRY(item(m, i)), j); }

// seq[i] = x.
inline qn::Status set_item(const qn::PyValue& seq, std::int64_t i, qn::PyValue x) {
    return qn::py_setitem(seq, qn::py_int(i), std::move(x));
}

// len(v) as a machine integer, for counted loops.
inline qn::Result<std::int64_t> length(const qn::PyValue& v) { return qn::to_i64(TRY(qn::py_len(v))); }

// The two items of a pair that zip or enumerate made: where the pair came from names them.
inline const qn::PyValue& first_of(const qn::PyValue& pair) { return pair.tuple().items[0]; }
inline const qn::PyValue& second_of(const qn::PyValue& pair) { return pair.tuple().items[1]; }

// The tuples of zip(a, b), as far as the shorter goes.
inline qn::Result<qn::ValueVec> zip_pairs(const qn::PyValue& a, const qn::PyValue& b) {
    return qn::iterate(TRY(qn::py_zip(qn::ValueVec{a, b})));
}

// Rows col and pivot exchanged as whole references (nothing changes when they are equal).
inline qn::Status swap_rows(const qn::PyValue& M, std::int64_t col, std::int64_t pivot) {
    qn::PyValue pivot_row = TRY(item(M, pivot));
    qn::PyValue col_row = TRY(item(M, col));
    TRY(set_item(M, col, std::move(pivot_row)));
    return set_item(M, pivot, std::move(col_row));
}

// row[k] = row[k] - f * pivot_row[k] for k = from, ..., to, in order.
inline qn::Status subtract_multiple(const qn::PyValue& row, const qn::PyValue& f, const qn::PyValue& pivot_row,
                                    std::int64_t from, std::int64_t to) {
    for (std::int64_t k = from; k <= to; ++k) {
        qn::PyValue product = TRY(qn::py_mul(f, TRY(item(pivot_row, k))));
        TRY(set_item(row, k, TRY(qn::py_sub(TRY(item(row, k)), product))));
    }
    return {};
}

}  // namespace dsml::kernels
