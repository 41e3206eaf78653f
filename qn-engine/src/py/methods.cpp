// call_method: sends a method call to the methods of its receiver's type, each in its own
// file (list_methods.cpp, dict_methods.cpp, ...); here too the argument helpers they share.
#include "qn/py/methods.h"

#include <algorithm>
#include <string>

#include "qn/py/compare.h"
#include "qn/py/regex.h"
#include "qn/py/str_methods.h"
#include "qn/py/text.h"
#include "type_methods.h"

namespace qn {

// Fetches argument i or fails with a type error that names the method, so callers can wrap it in
// TRY and need no length check of their own.
PyResult method_arg(std::span<const PyValue> args, std::size_t i, std::string_view name) {
    if (args.size() <= i) return type_error(std::string(name) + "() missing an argument");
    return args[i];
}

// Reads the third argument. Missing or None gives an empty optional, which is a success, while a
// failed conversion is returned as an error; callers have to keep the two apart.
Result<std::optional<std::int64_t>> optional_int_arg(std::span<const PyValue> args) {
    if (args.size() < 3 || args[2].is_none()) return std::optional<std::int64_t>();
    return std::optional<std::int64_t>(TRY(to_i64(args[2])));
}

PyError unknown_method(std::string_view prefix, std::string_view name) {
    return unsupported(std::string(prefix) + std::string(name));
}

PyResult no_method(std::string_view name) { return unknown_method("method .", name); }

// Appends x to a list's or set's items unless an item == x is there already.
void add_distinct(ValueVec& items, BorrowFlag& borrow, PyValue x) {
    {
        // The inner scope ends the read borrow before the write borrow below begins. The search is
        // linear, so adding n distinct items one by one takes quadratic time.
        ReadBorrow b(borrow);
        if (find_equal(items, x)) return;
    }
    WriteBorrow w(borrow);
    items.push_back(std::move(x));
}

PyResult sequence_index(std::span<const PyValue> items, std::span<const PyValue> args) {
    PyValue x = TRY(method_arg(args, 0, "index"));
    // The position of the first equal item. The error below says "list" whatever sequence the span
    // came from.
    if (auto at = find_equal(items, x)) return PyValue::integer(std::int64_t(*at));
    return value_error(repr(x) + " is not in list");
}

PyResult sequence_count(std::span<const PyValue> items, std::span<const PyValue> args) {
    PyValue x = TRY(method_arg(args, 0, "count"));
    // Compares by value_eq, so equal values of different kinds can count together.
    auto n = std::count_if(items.begin(), items.end(), [&](const PyValue& v) { return value_eq(v, x); });
    return PyValue::integer(std::int64_t(n));
}

PyResult call_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
    switch (receiver.kind()) {
        case Kind::Str:
            // Handled before the general string methods, which therefore do not receive this name
            // from here.
            if (name == "translate") return translate(receiver.text(), args);
            return call_str_method(receiver.text(), name, args);
        case Kind::List: return list_method(receiver, name, args);
        case Kind::Tuple: return tuple_method(receiver, name, args);
        case Kind::Dict: return dict_method(receiver, name, args);
        case Kind::Set: return set_method(receiver, name, args);
        case Kind::Pattern: return pattern_method(receiver, name, args);
        case Kind::Match: return match_method(receiver.as<MatchRecord>(), name, args);
        case Kind::Expr: return expr_method(receiver, name, args);
        case Kind::Poly: return poly_method(receiver, name, args);
        // These kinds have no methods, so whatever the name is, the answer is the unsupported
        // error.
        case Kind::Function:
        case Kind::Mpf: return no_method(name);
        // The arguments are not passed on. A new kind that has methods needs its own case above,
        // or its calls end up here.
        default: return number_method(receiver, name);  // None, bool, int, big int, float, complex, Fraction
    }
}

}  // namespace qn
