// Counting and dividing as the classification metrics do: a count is an int that starts at
// 0 and grows by one counted addition per matching item (so long label lists draw on the
// step budget like the sums they are), and a ratio of counts is an exact Fraction.
#pragma once

#include <cstdint>
#include <span>

#include "kernels/list_ops.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/fraction.h"
#include "qn/py/value.h"

namespace dsml::kernels {

template <class Pred>
qn::PyResult count_where(std::span<const qn::PyValue> items, Pred matches) {
    qn::PyValue n = qn::py_int(0);
    const qn::PyValue one = qn::py_int(1);
    for (const qn::PyValue& item : items)
        if (matches(item)) n = TRY(qn::py_add(n, one));
    return n;
}

// zip(a, b) as a list of 2-tuples (read with first_of and second_of).
inline qn::PyResult zip_list(const qn::PyValue& a, const qn::PyValue& b) {
    const qn::PyValue args[] = {a, b};
    return qn::py_zip(args);
}

// Fraction(numerator, denominator), reduced; a zero denominator is ZeroDivision.
inline qn::PyResult fraction_of(const qn::PyValue& numerator, const qn::PyValue& denominator) {
    const qn::PyValue args[] = {numerator, denominator};
    return qn::py_fraction(args);
}

// The reduced Fraction numerator / denominator of two machine counts; denominator > 0.
// The same value as fraction_of, without a runtime call per entry of a long list.
inline qn::PyValue exact_ratio(const mpz_class& numerator, const mpz_class& denominator) {
    mpq_class r(numerator, denominator);
    r.canonicalize();
    return qn::new_fraction(std::move(r));
}

}  // namespace dsml::kernels
