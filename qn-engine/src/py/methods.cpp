// call_method: the methods of numbers, lists, tuples, dicts and sets, str.translate and the
// argument checks of re.Pattern methods; other str methods and re.Match go to their modules.
#include "qn/py/methods.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/regex.h"
#include "qn/py/str_methods.h"
#include "qn/py/text.h"

namespace qn {

PyResult method_arg(std::span<const PyValue> args, std::size_t i, std::string_view name) {
    if (args.size() <= i) return type_error(std::string(name) + "() missing an argument");
    return args[i];
}

Result<std::optional<std::int64_t>> optional_int_arg(std::span<const PyValue> args) {
    if (args.size() < 3 || args[2].is_none()) return std::optional<std::int64_t>();
    return std::optional<std::int64_t>(TRY(to_i64(args[2])));
}

namespace {

PyError unknown_method(std::string_view prefix, std::string_view name) {
    return unsupported(std::string(prefix) + std::string(name));
}

PyResult no_method(std::string_view name) { return unknown_method("method .", name); }

bool contains(std::span<const PyValue> items, const PyValue& x) { return find_equal(items, x).has_value(); }

// Appends x to a list's or set's items unless an item == x is there already.
void add_distinct(ValueVec& items, BorrowFlag& borrow, PyValue x) {
    {
        ReadBorrow b(borrow);
        if (find_equal(items, x)) return;
    }
    WriteBorrow w(borrow);
    items.push_back(std::move(x));
}

// ---- Numbers ----

int bit_length(const PyValue& v) {
    if (v.is(Kind::BigInt)) return int(mpz_sizeinbase(v.big().get_mpz_t(), 2));
    std::int64_t i = v.int_value();
    std::uint64_t m = i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    return m == 0 ? 0 : 64 - __builtin_clzll(m);
}

PyResult number_method(const PyValue& x, std::string_view name) {
    bool integer = x.is_small_int() || x.is(Kind::BigInt);
    if (name == "conjugate") {
        switch (x.kind()) {
            case Kind::Bool: return PyValue::integer(x.int_value());
            case Kind::Int:
            case Kind::BigInt:
            case Kind::Float:
            case Kind::Fraction: return x;
            case Kind::Complex: return PyValue::complex(x.real(), -x.imag());
            default: break;
        }
    } else if (name == "is_integer") {
        if (integer) return py_bool(true);
        if (x.is(Kind::Float)) {
            double d = x.float_value();
            return py_bool(std::isfinite(d) && d == std::trunc(d));
        }
        if (x.is(Kind::Fraction)) return py_bool(x.frac().get_den() == 1);
    } else if (name == "bit_length") {
        if (integer) return PyValue::integer(bit_length(x));
    }
    return no_method(name);
}

// ---- Lists and tuples ----

PyResult sequence_index(std::span<const PyValue> items, std::span<const PyValue> args) {
    PyValue x = TRY(method_arg(args, 0, "index"));
    if (auto at = find_equal(items, x)) return PyValue::integer(std::int64_t(*at));
    return value_error(repr(x) + " is not in list");
}

PyResult sequence_count(std::span<const PyValue> items, std::span<const PyValue> args) {
    PyValue x = TRY(method_arg(args, 0, "count"));
    auto n = std::count_if(items.begin(), items.end(), [&](const PyValue& v) { return value_eq(v, x); });
    return PyValue::integer(std::int64_t(n));
}

// Position of the first item == x, searched under a read borrow.
std::optional<std::size_t> list_find(ListObj& list, const PyValue& x) {
    ReadBorrow b(list.borrow);
    return find_equal(list.items, x);
}

PyResult list_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    ListObj& list = self.list();
    if (name == "append" || name == "appendleft") {
        PyValue x = TRY(method_arg(args, 0, name));
        WriteBorrow w(list.borrow);
        if (name == "append")
            list.items.push_back(std::move(x));
        else
            list.items.insert(list.items.begin(), std::move(x));
        return py_none();
    }
    if (name == "extend") {
        PyValue it = TRY(method_arg(args, 0, name));
        append_values(list, TRY(iterate(it)));
        return py_none();
    }
    if (name == "insert") {
        PyValue at = TRY(method_arg(args, 0, name));
        std::int64_t i = TRY(to_i64(at));
        PyValue x = TRY(method_arg(args, 1, name));
        WriteBorrow w(list.borrow);
        auto n = static_cast<std::int64_t>(list.items.size());
        if (i < 0) i = std::max<std::int64_t>(i + n, 0);
        i = std::min(i, n);
        list.items.insert(list.items.begin() + i, std::move(x));
        return py_none();
    }
    if (name == "pop" || name == "popleft") {
        std::size_t n;
        {
            ReadBorrow b(list.borrow);
            n = list.items.size();
        }
        if (n == 0) return index_error();
        std::size_t k = 0;
        if (name == "pop") k = args.empty() ? n - 1 : TRY(normalize_index(TRY(to_i64(args[0])), n));
        WriteBorrow w(list.borrow);
        PyValue out = std::move(list.items[k]);
        list.items.erase(list.items.begin() + std::ptrdiff_t(k));
        return out;
    }
    if (name == "remove" || name == "discard") {
        PyValue x = TRY(method_arg(args, 0, name));
        auto at = list_find(list, x);
        if (!at) {
            if (name == "discard") return py_none();
            return value_error("list.remove(x): x not in list");
        }
        WriteBorrow w(list.borrow);
        list.items.erase(list.items.begin() + std::ptrdiff_t(*at));
        return py_none();
    }
    if (name == "add") {
        add_distinct(list.items, list.borrow, TRY(method_arg(args, 0, name)));
        return py_none();
    }
    if (name == "update") {
        PyValue it = TRY(method_arg(args, 0, name));
        for (PyValue& x : TRY(iterate(it))) add_distinct(list.items, list.borrow, std::move(x));
        return py_none();
    }
    if (name == "reverse") {
        WriteBorrow w(list.borrow);
        std::reverse(list.items.begin(), list.items.end());
        return py_none();
    }
    if (name == "clear") {
        ValueVec old;  // released after the borrow ends
        WriteBorrow w(list.borrow);
        old.swap(list.items);
        return py_none();
    }
    if (name == "index" || name == "count" || name == "copy") {
        ValueVec items = TRY(iterate(self));
        if (name == "copy") return new_list(std::move(items));
        return name == "index" ? sequence_index(items, args) : sequence_count(items, args);
    }
    return no_method(name);
}

PyResult tuple_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    if (name == "index") return sequence_index(self.tuple().items, args);
    if (name == "count") return sequence_count(self.tuple().items, args);
    return no_method(name);
}

// ---- Dicts ----

PairVec dict_pairs(const PyValue& d) {
    ReadBorrow b(d.dict().borrow);
    return d.dict().items;
}

PyResult dict_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    DictObj& dict = self.dict();
    if (name == "get") {
        PyValue k = TRY(method_arg(args, 0, name));
        if (auto v = dict_get(self, k)) return std::move(*v);
        return args.size() > 1 ? args[1] : py_none();
    }
    if (name == "pop") {
        PyValue k = TRY(method_arg(args, 0, name));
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
        PairVec old;
        WriteBorrow w(dict.borrow);
        old.swap(dict.items);
        return py_none();
    }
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
        PyValue d = TRY(method_arg(args, 1, name));
        TRY(py_setitem(self, k, d));
        return d;
    }
    return no_method(name);
}

// ---- Sets ----

void set_store(SetObj& set, ValueVec items) {
    WriteBorrow w(set.borrow);
    set.items.swap(items);  // the old items are released after the borrow ends
}

PyResult set_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    SetObj& set = self.set();
    ValueVec snap = TRY(iterate(self));
    if (name == "add") {
        add_distinct(set.items, set.borrow, TRY(method_arg(args, 0, name)));
        return py_none();
    }
    if (name == "remove" || name == "discard") {
        PyValue x = TRY(method_arg(args, 0, name));
        auto at = find_equal(snap, x);
        if (!at) {
            if (name == "discard") return py_none();
            return key_error(repr(x));
        }
        WriteBorrow w(set.borrow);
        set.items.erase(set.items.begin() + std::ptrdiff_t(*at));
        return py_none();
    }
    // Every other method reads its arguments as iterables first, whatever it then does.
    std::vector<ValueVec> others;
    others.reserve(args.size());
    for (const PyValue& a : args) others.push_back(TRY(iterate(a)));

    if (name == "pop") {
        if (snap.empty()) return key_error("'pop from an empty set'");
        WriteBorrow w(set.borrow);
        PyValue out = std::move(set.items.front());
        set.items.erase(set.items.begin());
        return out;
    }
    if (name == "clear") {
        set_store(set, {});
        return py_none();
    }
    if (name == "copy") return new_set(std::move(snap));
    if (name == "union" || name == "update") {
        ValueVec out = std::move(snap);
        for (ValueVec& o : others) {
            for (PyValue& x : o) {
                if (!contains(out, x)) out.push_back(std::move(x));
            }
        }
        if (name == "union") return new_set(std::move(out));
        set_store(set, std::move(out));
        return py_none();
    }
    bool intersection = name == "intersection" || name == "intersection_update";
    if (intersection || name == "difference" || name == "difference_update") {
        ValueVec out;
        for (PyValue& x : snap) {
            bool keep = std::all_of(others.begin(), others.end(),
                                    [&](const ValueVec& o) { return contains(o, x) == intersection; });
            if (keep) out.push_back(std::move(x));
        }
        if (name == "intersection" || name == "difference") return new_set(std::move(out));
        set_store(set, std::move(out));
        return py_none();
    }
    if (name == "symmetric_difference") {
        TRY(method_arg(args, 0, name));
        ValueVec b = dedup_values(std::move(others[0]));
        ValueVec out;
        for (const PyValue& x : snap) {
            if (!contains(b, x)) out.push_back(x);
        }
        for (PyValue& x : b) {
            if (!contains(snap, x)) out.push_back(std::move(x));
        }
        return new_set(std::move(out));
    }
    if (name == "issubset" || name == "issuperset" || name == "isdisjoint") {
        TRY(method_arg(args, 0, name));
        const ValueVec& o = others[0];
        auto in_other = [&](const PyValue& x) { return contains(o, x); };
        if (name == "issubset") return py_bool(std::all_of(snap.begin(), snap.end(), in_other));
        if (name == "isdisjoint") return py_bool(std::none_of(snap.begin(), snap.end(), in_other));
        return py_bool(std::all_of(o.begin(), o.end(), [&](const PyValue& x) { return contains(snap, x); }));
    }
    return unknown_method("method set.", name);
}

// ---- re.Pattern ----

PyResult pattern_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
    bool search_like = name == "search" || name == "match" || name == "fullmatch";
    bool known = search_like || name == "findall" || name == "split" || name == "sub";
    if (!known) return unknown_method("re.", name);
    const PatternRef& pattern = pattern_of(receiver);
    std::size_t text_at = name == "sub" ? 1 : 0;
    if (args.size() <= text_at) return type_error(std::string(name) + "()");
    const PyValue& text = args[text_at];
    if (!text.is(Kind::Str)) return type_error("a str is required");
    auto int_arg = [&](std::size_t i) -> Result<std::int64_t> {
        if (args.size() <= i) return std::int64_t(0);
        return to_i64(args[i]);
    };
    if (name == "sub") return re_sub(pattern, args[0], text, TRY(int_arg(2)));
    if (name == "split") return re_split(pattern, text, TRY(int_arg(1)));
    std::int64_t pos = TRY(int_arg(1));
    std::optional<std::int64_t> endpos = TRY(optional_int_arg(args));
    if (name == "findall") return re_findall(pattern, text, pos, endpos);
    return pattern_match(pattern, name, text, pos, endpos);
}

}  // namespace

PyResult translate(std::string_view text, std::span<const PyValue> args) {
    PyValue table = TRY(method_arg(args, 0, "translate"));
    if (text.empty()) return new_str({});
    if (!table.is(Kind::Dict)) return unsupported_operand("translate");
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        char32_t c = str_next_char(text, i);
        auto mapped = dict_get(table, PyValue::integer(std::int64_t(c)));
        if (!mapped) {
            out.append(text.substr(start, i - start));
            continue;
        }
        const PyValue& m = *mapped;
        if (m.is_none()) continue;
        if (m.is(Kind::Str)) {
            out += m.text();
        } else if (m.is(Kind::Int) || m.is(Kind::BigInt)) {
            std::int64_t cp = m.is(Kind::Int) ? m.int_value() : -1;
            if (cp < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                return value_error("chr() arg not in range");
            append_utf8(out, char32_t(cp));
        } else {
            return type_error("character mapping must return integer, None or str");
        }
    }
    return new_str(std::move(out));
}

PyResult call_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
    switch (receiver.kind()) {
        case Kind::Str:
            if (name == "translate") return translate(receiver.text(), args);
            return call_str_method(receiver.text(), name, args);
        case Kind::List: return list_method(receiver, name, args);
        case Kind::Tuple: return tuple_method(receiver, name, args);
        case Kind::Dict: return dict_method(receiver, name, args);
        case Kind::Set: return set_method(receiver, name, args);
        case Kind::Pattern: return pattern_method(receiver, name, args);
        case Kind::Match: return match_method(receiver.as<MatchRecord>(), name, args);
        // This build makes no symbolic value; their methods answer as unknown names.
        case Kind::Expr: return unknown_method("expression method .", name);
        case Kind::Poly: return unknown_method("polynomial method .", name);
        case Kind::Function:
        case Kind::Mpf: return no_method(name);
        default: return number_method(receiver, name);  // None, bool, int, big int, float, complex, Fraction
    }
}

}  // namespace qn
