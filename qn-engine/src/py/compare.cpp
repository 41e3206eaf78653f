#include "qn/py/compare.h"

#include <cmath>
#include <utility>

#include "qn/py/budget.h"
#include "qn/py/hash.h"
#include "qn/py/mpf.h"
#include "qn/py/symbolic_hooks.h"

namespace qn {

namespace {

// The kinds compared as real numbers by value (mpf and the symbolic kinds aside).
bool is_real(const PyValue& v) {
    return v.is_small_int() || v.is(Kind::BigInt) || v.is(Kind::Float);
}

// The kinds whose comparisons must be exact.
bool is_exact_wide(const PyValue& v) { return v.is(Kind::BigInt) || v.is(Kind::Fraction); }

bool is_nan(const PyValue& v) { return v.is(Kind::Float) && std::isnan(v.float_value()); }

template <class T>
Ordering order_of(const T& x, const T& y) {
    return x < y ? Ordering::Less : y < x ? Ordering::Greater : Ordering::Equal;
}

Ordering order_of_sign(int c) { return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal; }

bool items_eq(const ValueVec& x, const ValueVec& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!value_eq(x[i], y[i])) return false;
    return true;
}

const PyValue& key_of(const PyValue& item) { return item; }
const PyValue& key_of(const std::pair<PyValue, PyValue>& item) { return item.first; }

// The container's key index brought up to date with its items; null while the container
// is small or holds a key without a hash. The caller holds a borrow of the container.
template <class Items>
KeyIndex* current_index(KeyIndexSlot& slot, const BorrowFlag& borrow, const Items& items) {
    if (items.size() <= kIndexFrom) return nullptr;
    if (!slot.index) slot.index = new KeyIndex;
    KeyIndex& ix = *slot.index;
    if (ix.writes != borrow.writes || ix.size() > items.size()) {
        ix = KeyIndex{};
        ix.writes = borrow.writes;
    }
    while (ix.usable && ix.size() < items.size()) ix.add(key_of(items[ix.size()]));
    return ix.usable ? &ix : nullptr;
}

// The position of the first key == key: through the index where there is one, else a scan.
template <class Items>
std::optional<std::size_t> find_key(KeyIndexSlot& slot, const BorrowFlag& borrow, const Items& items, const PyValue& key) {
    if (items.size() > kIndexFrom) {
        if (auto h = value_hash(key)) {
            if (KeyIndex* ix = current_index(slot, borrow, items))
                return ix->find(key, *h, [&](std::size_t i) -> const PyValue& { return key_of(items[i]); });
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        if (value_eq(key_of(items[i]), key)) return i;
    return std::nullopt;
}

std::optional<std::size_t> set_find(SetObj& set, const PyValue& item) {
    return find_key(set.keys, set.borrow, set.items, item);
}

// Every item of x is == to some item of the set y.
bool all_found(const ValueVec& x, SetObj& y) {
    for (const PyValue& v : x)
        if (!set_find(y, v)) return false;
    return true;
}

bool dicts_eq(const DictObj& a, const DictObj& b) {
    if (a.items.size() != b.items.size()) return false;
    for (const auto& [k, v] : a.items) {
        bool found = false;
        for (const auto& [k2, v2] : b.items) {
            if (value_eq(k, k2) && value_eq(v, v2)) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

// The exact value of a real: a finite float through its binary fraction.
std::optional<mpq_class> exact_value(const PyValue& v) {
    if (v.is(Kind::Float)) {
        auto r = float_as_ratio(v.float_value());
        if (!r.ok()) return std::nullopt;
        return std::move(r).value();
    }
    return to_rational(v);
}

Result<Ordering> sequence_cmp(const PyValue& a, const PyValue& b) {
    ValueVec x = TRY(iterate(a));
    ValueVec y = TRY(iterate(b));
    std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!value_eq(x[i], y[i])) return value_cmp(x[i], y[i]);
    return order_of(x.size(), y.size());
}

}  // namespace

// ---- Equality ----

bool value_eq(const PyValue& a, const PyValue& b) {
    // Rule 12 for the commonest keys, ahead of the rules that cannot apply to them.
    if (a.is_small_int() && b.is_small_int()) return a.int_value() == b.int_value();
    // 1-4: None, str, list, tuple and set are decided by a alone.
    switch (a.kind()) {
        case Kind::None: return b.is_none();
        case Kind::Str: return b.is(Kind::Str) && (a.same_payload(b) || a.text() == b.text());
        case Kind::List: {
            if (!b.is(Kind::List)) return false;
            ReadBorrow ra(a.list().borrow), rb(b.list().borrow);
            return items_eq(a.list().items, b.list().items);
        }
        case Kind::Tuple: return b.is(Kind::Tuple) && items_eq(a.tuple().items, b.tuple().items);
        case Kind::Set: {
            if (!b.is(Kind::Set)) return false;
            ReadBorrow ra(a.set().borrow), rb(b.set().borrow);
            return a.set().items.size() == b.set().items.size() && all_found(a.set().items, b.set());
        }
        case Kind::Poly:
            if (b.is(Kind::Poly)) return poly_eq(a, b);
            break;
        default: break;
    }
    // 6-8: the kinds owned by other layers.
    if (a.is(Kind::Mpf) || b.is(Kind::Mpf)) return mpf_compare(a, b) == Ordering::Equal;
    if (a.is(Kind::Poly) || b.is(Kind::Poly)) return false;
    if (a.is(Kind::Expr) || b.is(Kind::Expr)) return symbolic_eq(a, b);
    // 9
    if (a.is(Kind::Dict) && b.is(Kind::Dict)) {
        ReadBorrow ra(a.dict().borrow), rb(b.dict().borrow);
        return dicts_eq(a.dict(), b.dict());
    }
    // 10: complex against any number; a side with no complex value falls through.
    if (a.is(Kind::Complex) || b.is(Kind::Complex)) {
        auto ca = to_complex(a), cb = to_complex(b);
        if (ca && cb) return ca->first == cb->first && ca->second == cb->second;
    }
    // 11: big ints and fractions compare exactly, also with floats.
    if (is_exact_wide(a) || is_exact_wide(b)) {
        auto r = real_cmp(a, b);
        return r.ok() && r.value() == Ordering::Equal;
    }
    // 12: machine integers by value, a float through the int's nearest double.
    if (is_real(a) && is_real(b)) {
        if (a.is_small_int() && b.is_small_int()) return a.int_value() == b.int_value();
        auto x = to_f64(a), y = to_f64(b);  // a failed conversion counts as NaN
        return x.ok() && y.ok() && x.value() == y.value();
    }
    return false;
}

Result<PartialOrdering> real_cmp(const PyValue& a, const PyValue& b) {
    // 1: an infinity orders against any finite value without building it exactly.
    if (b.is(Kind::Float) && std::isinf(b.float_value()))
        return PartialOrdering(b.float_value() > 0 ? Ordering::Less : Ordering::Greater);
    if (a.is(Kind::Float) && std::isinf(a.float_value()))
        return PartialOrdering(a.float_value() > 0 ? Ordering::Greater : Ordering::Less);
    // 2
    if (is_nan(a) || is_nan(b)) return PartialOrdering();
    // 3, 4
    auto x = exact_value(a);
    auto y = exact_value(b);
    if (!x || !y) return unsupported_operand("<");
    return PartialOrdering(order_of_sign(cmp(*x, *y)));
}

// ---- Ordering ----

Result<Ordering> value_cmp(const PyValue& a, const PyValue& b) {
    // 1
    if (a.is_small_int() && b.is_small_int()) return order_of(a.int_value(), b.int_value());
    // Two ordered floats, the case of sorting numbers, take rule 5 at once.
    if (a.is(Kind::Float) && b.is(Kind::Float) && !std::isnan(a.float_value()) && !std::isnan(b.float_value()))
        return order_of(a.float_value(), b.float_value());
    // 2
    if (a.is(Kind::Mpf) || b.is(Kind::Mpf)) {
        PartialOrdering o = mpf_compare(a, b);
        if (!o) return unsupported("nan or not a number");
        return *o;
    }
    // 3: a symbolic expression orders by its numeric value.
    bool symbolic = a.is(Kind::Expr) || b.is(Kind::Expr);
    // 4
    if (!symbolic && (is_exact_wide(a) || is_exact_wide(b))) {
        PartialOrdering o = TRY(real_cmp(a, b));
        if (!o) return unsupported("nan");
        return *o;
    }
    // 5
    if (symbolic || (is_real(a) && is_real(b))) {
        double x = TRY(to_f64(a));
        double y = TRY(to_f64(b));
        if (std::isnan(x) || std::isnan(y)) return unsupported("nan");
        return order_of(x, y);
    }
    // 6: byte order of UTF-8 is code point order.
    if (a.is(Kind::Str) && b.is(Kind::Str)) return order_of_sign(a.text().compare(b.text()));
    // 7
    if ((a.is(Kind::List) && b.is(Kind::List)) || (a.is(Kind::Tuple) && b.is(Kind::Tuple))) return sequence_cmp(a, b);
    return type_error("'<' not supported");
}

Result<bool> compare_detail::lt_rules(const PyValue& a, const PyValue& b) {
    if (a.is(Kind::Float) && b.is(Kind::Float)) return a.float_value() < b.float_value();
    if (a.is(Kind::Set) || b.is(Kind::Set)) {
        if (!a.is(Kind::Set) || !b.is(Kind::Set)) return unsupported_operand("<");
        return set_subset(a, b) && !set_subset(b, a);
    }
    if (a.is(Kind::Mpf) || b.is(Kind::Mpf)) return mpf_compare(a, b) == Ordering::Less;
    if (is_real(a) && is_real(b) && !a.is(Kind::BigInt) && !b.is(Kind::BigInt) &&
        !(a.is_small_int() && b.is_small_int())) {
        // A float with no big int: the double comparison, false with a NaN.
        double x = TRY(to_f64(a));
        double y = TRY(to_f64(b));
        return x < y;
    }
    return TRY(value_cmp(a, b)) == Ordering::Less;
}

Result<bool> compare_detail::le_rules(const PyValue& a, const PyValue& b) {
    if (a.is(Kind::Float) && b.is(Kind::Float)) return a.float_value() <= b.float_value();
    if (a.is(Kind::Set) || b.is(Kind::Set)) {
        if (!a.is(Kind::Set) || !b.is(Kind::Set)) return unsupported_operand("<=");
        return set_subset(a, b);
    }
    auto real_or_mpf = [](const PyValue& v) { return is_real(v) || v.is(Kind::Mpf); };
    if (real_or_mpf(a) && real_or_mpf(b) && !a.is(Kind::BigInt) && !b.is(Kind::BigInt) &&
        !(a.is_small_int() && b.is_small_int())) {
        // An mpf is compared here through its double.
        double x = TRY(to_f64(a));
        double y = TRY(to_f64(b));
        return x <= y;
    }
    return TRY(value_cmp(a, b)) != Ordering::Greater;
}

bool py_is(const PyValue& a, const PyValue& b) {
    switch (a.kind()) {
        case Kind::None: return b.is_none();
        case Kind::Bool: return b.is(Kind::Bool) && a.bool_value() == b.bool_value();
        // Only the small ints are cached objects.
        case Kind::Int:
            return b.is(Kind::Int) && a.int_value() == b.int_value() && a.int_value() >= -5 && a.int_value() <= 256;
        case Kind::Str:
        case Kind::List:
        case Kind::Tuple:
        case Kind::Dict:
        case Kind::Set: return a.same_payload(b);
        default: return false;
    }
}

// ---- Lookups ----

std::optional<std::size_t> find_equal(std::span<const PyValue> items, const PyValue& x) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (value_eq(items[i], x)) return i;
    return std::nullopt;
}

std::optional<std::size_t> dict_find(const PyValue& dict, const PyValue& key) {
    DictObj& d = dict.dict();
    ReadBorrow r(d.borrow);
    return find_key(d.keys, d.borrow, d.items, key);
}

std::optional<PyValue> dict_get(const PyValue& dict, const PyValue& key) {
    auto i = dict_find(dict, key);
    if (!i) return std::nullopt;
    ReadBorrow r(dict.dict().borrow);
    return dict.dict().items[*i].second;
}

bool dict_contains(const PyValue& dict, const PyValue& key) { return dict_find(dict, key).has_value(); }

bool set_contains(const PyValue& set, const PyValue& item) {
    ReadBorrow r(set.set().borrow);
    return set_find(set.set(), item).has_value();
}

bool set_subset(const PyValue& a, const PyValue& b) {
    ReadBorrow ra(a.set().borrow), rb(b.set().borrow);
    return all_found(a.set().items, b.set());
}

ValueVec dedup_values(ValueVec items) {
    ValueVec kept;
    kept.reserve(items.size());
    std::vector<std::int64_t> hashes;
    if (items.size() > kIndexFrom) {
        hashes.reserve(items.size());
        for (const PyValue& v : items) {
            auto h = value_hash(v);
            if (!h) break;
            hashes.push_back(*h);
        }
    }
    if (hashes.empty() || hashes.size() < items.size()) {
        // Small, or an item without a hash (which may equal an item of another kind): scan.
        for (PyValue& v : items)
            if (!find_equal(kept, v)) kept.push_back(std::move(v));
        return kept;
    }
    KeyIndex ix;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (ix.find(items[i], hashes[i], [&](std::size_t j) -> const PyValue& { return kept[j]; })) continue;
        kept.push_back(std::move(items[i]));
        ix.add_hashed(hashes[i]);
    }
    return kept;
}

PyResult py_set(const PyValue& iterable) { return new_set(dedup_values(TRY(iterate(iterable)))); }

Status py_setitem(const PyValue& container, const PyValue& index, PyValue value) {
    if (container.is(Kind::List)) {
        std::int64_t i = TRY(to_i64(index));
        ListObj& l = container.list();
        auto n = static_cast<std::int64_t>(l.items.size());
        if (i < 0) i += n;
        if (i < 0 || i >= n) return index_error();
        // The old item dies after the borrow ends.
        WriteBorrow w(l.borrow);
        l.items[static_cast<std::size_t>(i)].swap(value);
        return {};
    }
    if (container.is(Kind::Dict)) {
        auto pos = dict_find(container, index);
        DictObj& d = container.dict();
        // The lookup brought the index up to date; it follows this write rather than being rebuilt.
        KeyIndex* ix = d.keys.index;
        bool current = ix && ix->writes == d.borrow.writes && ix->size() == d.items.size();
        WriteBorrow w(d.borrow);
        if (pos) {
            d.items[*pos].second.swap(value);  // the stored key stays
        } else {
            d.items.emplace_back(index, std::move(value));
            if (current) ix->add(index);
        }
        if (current) ix->writes = d.borrow.writes;
        return {};
    }
    return type_error("object does not support item assignment");
}

}  // namespace qn
