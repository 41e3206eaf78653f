// Python's builtin functions and protocols on PyValue: calls, subscripts and slices,
// conversions, len/abs/sum/fsum/zip/enumerate/reversed, += and the state of a for loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "qn/py/value.h"

namespace qn {

// ---- Calls and subscripts ----
// f(a, b, ...).
PyResult py_call(const PyValue& callee, std::span<const PyValue> args);
// a[i] for str, list, tuple, dict and re.Match.
PyResult py_getitem(const PyValue& container, const PyValue& index);
// A sequence index with a negative i counting from the end; Index when outside [0, n).
Result<std::size_t> normalize_index(std::int64_t i, std::size_t n);

// ---- Conversions ----
// float(x). (py_float(double) in value.h is the plain constructor.)
PyResult py_float(const PyValue& x);
// int(x). (py_int(int64_t) in value.h is the plain constructor.)
PyResult py_int(const PyValue& x);
// The integer of a finite double truncated toward zero, exactly.
PyValue int_from_float(double t);

// ---- Builtins over numbers and iterables ----
PyResult py_abs(const PyValue& x);
PyResult py_len(const PyValue& x);
// sum(it) and sum(it, start).
PyResult py_sum(const PyValue& iterable);
PyResult py_sum(const PyValue& iterable, const PyValue& start);
// math.fsum(it): the correctly rounded sum of the items as doubles.
PyResult py_fsum(const PyValue& iterable);
// The same over doubles already read.
double fsum_of(std::span<const double> xs);
// zip(a, b, ...) as a list of tuples.
PyResult py_zip(std::span<const PyValue> iterables);
// enumerate(it, start) as a list of (index, item) tuples.
PyResult py_enumerate(const PyValue& iterable, std::int64_t start = 0);
// reversed(it) as a new list.
PyResult py_reversed(const PyValue& iterable);
// a += b: a list extended in place by a list or tuple, otherwise a + b.
PyResult py_iadd(const PyValue& a, const PyValue& b);
// Appends values to a list; takes the list for writing itself.
void append_values(ListObj& list, ValueVec values);

// ---- for loops ----
// A list is walked live (items appended during the loop are visited); every other iterable
// from the snapshot taken when the loop starts.
struct ForState {
    struct LiveList {
        PyValue list;  // keeps the payload alive for the whole loop
        std::size_t next = 0;
    };
    struct Snapshot {
        ValueVec items;
        std::size_t next = 0;
    };
    std::variant<LiveList, Snapshot> state;
};
Result<ForState> py_iter(const PyValue& iterable);
// The next item, or nothing at the end of the loop.
std::optional<PyValue> iter_next(ForState& state);

// ---- Slices ----
using SliceBound = std::optional<std::int64_t>;
// a[start:stop:step]: a str for a str, a tuple for a tuple, a list for every other iterable.
PyResult py_slice(const PyValue& seq, SliceBound start, SliceBound stop, SliceBound step = std::nullopt);
// a[start:stop:step] with the bounds as values (None or an integer), given as a 3-item iterable.
PyResult py_slice_values(const PyValue& seq, const PyValue& bounds);
// a[start:stop] = iterable on a list.
Status py_setslice(const PyValue& target, std::int64_t start, std::int64_t stop, const PyValue& iterable);

}  // namespace qn
