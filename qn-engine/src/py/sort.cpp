// Extremes and sorting, built on the comparisons of compare.cpp.
#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "qn/py/compare.h"

namespace qn {

namespace {

// Runs a key function on one item. No borrow is held here: the key may touch any container.
PyResult call_key(const PyValue& key, const PyValue& item) {
    if (!key.is(Kind::Function)) return type_error("object is not callable");
    return key.function().fn(std::span<const PyValue>(&item, 1));
}

// Stable sort by a comparison that may fail. A failed comparison counts as not less and its
// error is kept (a later one replaces it); sorting goes on and the error is the result.
template <class T, class Less>
Status sort_stable(std::vector<T>& v, Less less) {
    std::optional<PyError> failure;
    auto lt = [&](const T& x, const T& y) {
        Result<bool> r = less(x, y);
        if (!r.ok()) {
            failure = r.error();
            return false;
        }
        return r.value();
    };
    if (v.size() <= 20) {
        for (std::size_t i = 1; i < v.size(); ++i)
            for (std::size_t j = i; j > 0 && lt(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
    } else {
        // value_cmp gives the same answer for the same pair every time, which is all the
        // library sort needs to stay within bounds when NaNs or errors break the order.
        std::stable_sort(v.begin(), v.end(), lt);
    }
    if (failure) return std::move(*failure);
    return {};
}

// Lists of floats alone, or of ints alone, are most of what gets sorted: their order is that of
// the machine numbers, so they skip the general comparison. Nothing when another kind is met.
// A NaN among two or more floats fails as value_cmp would on the first comparison that meets it.
template <class T, class Proj>
std::optional<Status> sort_machine_numbers(std::vector<T>& v, Proj proj, bool descending) {
    if (v.empty()) return Status{};
    const Kind kind = proj(v.front()).kind();
    if (kind != Kind::Float && kind != Kind::Int) return std::nullopt;
    for (const T& x : v) {
        const PyValue& p = proj(x);
        if (!p.is(kind)) return std::nullopt;
        if (kind == Kind::Float && std::isnan(p.float_value()) && v.size() > 1) return Status(unsupported("nan"));
    }
    if constexpr (std::is_same_v<T, PyValue>) {
        // Plain items: sort the machine numbers themselves and write them back. Numbers that
        // compare equal are the same number, but for 0.0 and -0.0, which the stable sort keeps
        // in their order.
        auto sort_numbers = [&](auto get, auto make) {
            std::vector<decltype(get(v.front()))> xs;
            xs.reserve(v.size());
            for (const PyValue& x : v) xs.push_back(get(x));
            std::stable_sort(xs.begin(), xs.end(), [descending](auto a, auto b) { return descending ? b < a : a < b; });
            for (std::size_t i = 0; i < xs.size(); ++i) v[i] = make(xs[i]);
        };
        if (kind == Kind::Float)
            sort_numbers([](const PyValue& x) { return x.float_value(); }, [](double d) { return py_float(d); });
        else
            sort_numbers([](const PyValue& x) { return x.int_value(); }, [](std::int64_t i) { return py_int(i); });
        return Status{};
    }
    auto sort_by = [&](auto number) {
        if (descending)
            std::stable_sort(v.begin(), v.end(), [&](const T& a, const T& b) { return number(b) < number(a); });
        else
            std::stable_sort(v.begin(), v.end(), [&](const T& a, const T& b) { return number(a) < number(b); });
    };
    if (kind == Kind::Float) sort_by([&](const T& x) { return proj(x).float_value(); });
    else sort_by([&](const T& x) { return proj(x).int_value(); });
    return Status{};
}

// The items sorted stably by key(item); with reverse, each key comparison is inverted so that
// equal keys keep their input order in both directions.
Result<ValueVec> sorted_by_key(ValueVec items, const PyValue& key, bool reverse) {
    if (items.empty()) return items;
    std::vector<std::pair<PyValue, PyValue>> keyed;
    keyed.reserve(items.size());
    for (PyValue& item : items) {
        PyValue k = TRY(call_key(key, item));
        keyed.emplace_back(std::move(k), std::move(item));
    }
    auto key_of = [](const std::pair<PyValue, PyValue>& p) -> const PyValue& { return p.first; };
    if (auto done = sort_machine_numbers(keyed, key_of, reverse)) {
        TRY(std::move(*done));
        ValueVec out;
        out.reserve(keyed.size());
        for (auto& p : keyed) out.push_back(std::move(p.second));
        return out;
    }
    const Ordering wanted = reverse ? Ordering::Greater : Ordering::Less;
    TRY(sort_stable(keyed, [wanted](const auto& x, const auto& y) -> Result<bool> {
        return TRY(value_cmp(x.first, y.first)) == wanted;
    }));
    ValueVec out;
    out.reserve(keyed.size());
    for (auto& p : keyed) out.push_back(std::move(p.second));
    return out;
}

PyError empty_sequence() { return value_error("min() arg is an empty sequence"); }

}  // namespace

PyResult py_min_max(std::span<const PyValue> args, bool is_max) {
    // One argument is an iterable; several are the candidates themselves.
    ValueVec items;
    if (args.size() == 1)
        items = TRY(iterate(args[0]));
    else
        items.assign(args.begin(), args.end());
    if (items.empty()) return empty_sequence();
    std::size_t best = 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        // Strictly better only: among equal extremes the first wins.
        bool better = is_max ? TRY(py_lt(items[best], items[i])) : TRY(py_lt(items[i], items[best]));
        if (better) best = i;
    }
    return std::move(items[best]);
}

PyResult py_max_key(const PyValue& iterable, const PyValue& key) {
    ValueVec items = TRY(iterate(iterable));
    if (items.empty()) return empty_sequence();
    if (!key.is(Kind::Function)) return type_error("object is not callable");
    std::size_t best = 0;
    PyValue best_key = TRY(call_key(key, items[0]));
    for (std::size_t i = 1; i < items.size(); ++i) {
        PyValue k = TRY(call_key(key, items[i]));
        if (TRY(py_lt(best_key, k))) {
            best = i;
            best_key = std::move(k);
        }
    }
    return std::move(items[best]);
}

PyResult py_sorted(const PyValue& iterable, bool reverse) {
    ValueVec items = TRY(iterate(iterable));
    auto self = [](const PyValue& v) -> const PyValue& { return v; };
    if (auto done = sort_machine_numbers(items, self, false)) {
        TRY(std::move(*done));
    } else {
        TRY(sort_stable(items, [](const PyValue& x, const PyValue& y) -> Result<bool> {
            return TRY(value_cmp(x, y)) == Ordering::Less;
        }));
    }
    // Reversing after the sort puts equal items in reverse input order, as documented.
    if (reverse) std::reverse(items.begin(), items.end());
    return new_list(std::move(items));
}

PyResult py_sorted_key(const PyValue& iterable, const PyValue& key, bool reverse) {
    ValueVec items = TRY(iterate(iterable));
    return new_list(TRY(sorted_by_key(std::move(items), key, reverse)));
}

PyResult py_list_sort(const PyValue& list, const PyValue& key) {
    if (!list.is(Kind::List)) return type_error("sort of a non-list");
    // Sort a snapshot with no borrow held (the key runs the caller's code), then install it.
    ValueVec sorted = TRY(sorted_by_key(TRY(iterate(list)), key, false));
    ValueVec old;
    {
        WriteBorrow w(list.list().borrow);
        old.swap(list.list().items);
        list.list().items = std::move(sorted);
    }
    return py_none();
}

}  // namespace qn
