// Equality, ordering and sorting of values, and the ==-scans that dict and set lookups use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "qn/py/budget.h"
#include "qn/py/value.h"

namespace qn {

enum class Ordering : std::int8_t { Less = -1, Equal = 0, Greater = 1 };
// An ordering, or nothing when the two are unordered (a NaN took part).
using PartialOrdering = std::optional<Ordering>;

// Python's ==; never fails. Also the test of every dict and set lookup.
bool value_eq(const PyValue& a, const PyValue& b);
// Exact comparison of two reals (bool, int, big int, float, Fraction).
Result<PartialOrdering> real_cmp(const PyValue& a, const PyValue& b);
// The ordering used by sorting, min and max.
Result<Ordering> value_cmp(const PyValue& a, const PyValue& b);
// The operators < and <=; each takes one step of the budget.
namespace compare_detail {
// The rules of < and <= after the budget step.
Result<bool> lt_rules(const PyValue& a, const PyValue& b);
Result<bool> le_rules(const PyValue& a, const PyValue& b);
}  // namespace compare_detail

// a < b and a <= b: one budget step each; two floats, the case of numeric loops, inline.
inline Result<bool> py_lt(const PyValue& a, const PyValue& b) {
    if (!take_step()) [[unlikely]] return work_limit_error();
    if (a.is(Kind::Float) && b.is(Kind::Float)) return a.float_value() < b.float_value();
    return compare_detail::lt_rules(a, b);
}
inline Result<bool> py_le(const PyValue& a, const PyValue& b) {
    if (!take_step()) [[unlikely]] return work_limit_error();
    if (a.is(Kind::Float) && b.is(Kind::Float)) return a.float_value() <= b.float_value();
    return compare_detail::le_rules(a, b);
}
// Python's `is`.
bool py_is(const PyValue& a, const PyValue& b);

// ---- Lookups by == (insertion order, the first equal item wins) ----
// Position of the first item == x.
std::optional<std::size_t> find_equal(std::span<const PyValue> items, const PyValue& x);
// Position of the pair of a dict whose key == key.
std::optional<std::size_t> dict_find(const PyValue& dict, const PyValue& key);
// A copy of the value stored under key.
std::optional<PyValue> dict_get(const PyValue& dict, const PyValue& key);
bool dict_contains(const PyValue& dict, const PyValue& key);
bool set_contains(const PyValue& set, const PyValue& item);
// Every item of set a is == to some item of set b.
bool set_subset(const PyValue& a, const PyValue& b);
// The items kept in order of first occurrence, dropping any item == to one kept before it.
ValueVec dedup_values(ValueVec items);
// Python's set(iterable).
PyResult py_set(const PyValue& iterable);
// Python's a[i] = v; the value is taken over.
Status py_setitem(const PyValue& container, const PyValue& index, PyValue value);

// ---- Extremes and sorting ----
// min/max of one iterable argument, or of the arguments themselves.
PyResult py_min_max(std::span<const PyValue> args, bool is_max);
// The item whose key is largest; the first of equal maxima wins.
PyResult py_max_key(const PyValue& iterable, const PyValue& key);
PyResult py_sorted(const PyValue& iterable, bool reverse);
PyResult py_sorted_key(const PyValue& iterable, const PyValue& key, bool reverse);
// list.sort(key=...): sorts the list's own items in place; None.
PyResult py_list_sort(const PyValue& list, const PyValue& key);

}  // namespace qn
