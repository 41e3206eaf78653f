// The per-type method tables that call_method dispatches to, and the helpers several of them
// share (internal to the method files).
#pragma once

#include <span>
#include <string_view>

#include "qn/py/value.h"

namespace qn {

// Unsupported "{prefix}{name}".
PyError unknown_method(std::string_view prefix, std::string_view name);
// Unsupported "method .{name}": the answer for a name a type does not have.
PyResult no_method(std::string_view name);

// Appends x to a list's or set's items unless an item == x is there already.
void add_distinct(ValueVec& items, BorrowFlag& borrow, PyValue x);

// list.index and tuple.index, list.count and tuple.count: items compared by ==.
PyResult sequence_index(std::span<const PyValue> items, std::span<const PyValue> args);
PyResult sequence_count(std::span<const PyValue> items, std::span<const PyValue> args);

// None, bool, int, big int, float, complex and Fraction.
PyResult number_method(const PyValue& x, std::string_view name);
PyResult list_method(const PyValue& self, std::string_view name, std::span<const PyValue> args);
PyResult tuple_method(const PyValue& self, std::string_view name, std::span<const PyValue> args);
PyResult dict_method(const PyValue& self, std::string_view name, std::span<const PyValue> args);
PyResult set_method(const PyValue& self, std::string_view name, std::span<const PyValue> args);
// Expressions and Polys: the symbolic layer's methods (sym_methods.cpp).
PyResult expr_method(const PyValue& self, std::string_view name, std::span<const PyValue> args);
PyResult poly_method(const PyValue& self, std::string_view name, std::span<const PyValue> args);
// re.Pattern: checks the arguments, then hands the search to the regex layer.
PyResult pattern_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);

}  // namespace qn
