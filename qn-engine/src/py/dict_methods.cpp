// The methods of dicts. Keys are found through dict_get and dict_find, compared by ==.
#include <cstddef>

#include "qn/py/compare.h"
#include "qn/py/methods.h"
#include "qn/py/text.h"
#include "type_methods.h"

namespace qn {

namespace {

// The result is copied before the borrow ends, so callers hold no borrow on the dict and may
// change it while they walk the pairs.
PairVec dict_pairs(const PyValue& d) {
    ReadBorrow b(d.dict().borrow);
    return d.dict().items;
}

}  // namespace

PyResult dict_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    DictObj& dict = self.dict();
    if (name == "get") {
        PyValue k = TRY(method_arg(args, 0, name));
        if (auto v = dict_get(self, k)) return std::move(*v);
        return args.size() > 1 ? args[1] : py_none();
    }
    if (name == "pop") {
        PyValue k = TRY(method_arg(args, 0, name));
        // The lookup finishes before the write borrow is taken. The value is moved out before the
        // erase, and the erase shifts later pairs down by one: popping index 1 of three pairs
        // leaves the old third pair at index 1, so insertion order survives.
        if (auto at = dict_find(self, k)) {
            WriteBorrow w(dict.borrow);
            PyValue out = std::move(dict.items[*at].second);
            dict.items.erase(dict.items.begin() + std::ptrdiff_t(*at));
            return out;
        }
        if (args.size() > 1) return args[1];
        return key_error(repr(k));
    }
    if (name == "keys" || name == "values" || name == "items") {
        // The pairs are a private copy, so moving keys and values out of them leaves the dict
        // itself untouched.
        PairVec pairs = dict_pairs(self);
        ValueVec out;
        out.reserve(pairs.size());
        for (auto& [k, v] : pairs) {
            if (name == "keys")
                out.push_back(std::move(k));
            else if (name == "values")
                out.push_back(std::move(v));
            else
                out.push_back(new_tuple({std::move(k), std::move(v)}));
        }
        return new_list(std::move(out));
    }
    if (name == "copy") return new_dict(dict_pairs(self));
    if (name == "clear") {
        // Declared before the borrow and so destroyed after it: the old pairs are released only
        // once the dict is no longer borrowed.
        PairVec old;
        WriteBorrow w(dict.borrow);
        old.swap(dict.items);
        return py_none();
    }
    // A failing py_setitem ends the loop at once, and the pairs written before it stay in the
    // dict.
    if (name == "update") {
        PyValue other = TRY(method_arg(args, 0, name));
        if (!other.is(Kind::Dict)) return unsupported("dict.update with a non-dict");
        // The pairs are copied first, so a dict updated with itself reads a stable copy.
        for (auto& [k, v] : dict_pairs(other)) TRY(py_setitem(self, k, std::move(v)));
        return py_none();
    }
    if (name == "setdefault") {
        PyValue k = TRY(method_arg(args, 0, name));
        if (auto v = dict_get(self, k)) return std::move(*v);
        // Read only after the lookup has missed, so a key that is present needs no second
        // argument.
        PyValue d = TRY(method_arg(args, 1, name));
        TRY(py_setitem(self, k, d));
        return d;
    }
    return no_method(name);
}

}  // namespace qn
