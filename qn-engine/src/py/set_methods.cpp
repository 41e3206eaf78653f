// The methods of sets. Items keep their order of insertion and are compared by ==.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "qn/py/compare.h"
#include "qn/py/methods.h"
#include "qn/py/text.h"
#include "type_methods.h"

namespace qn {

namespace {

bool contains(std::span<const PyValue> items, const PyValue& x) { return find_equal(items, x).has_value(); }

// Replaces the contents in one step. Callers finish computing the new items first, so an error on
// the way leaves the set as it was.
void set_store(SetObj& set, ValueVec items) {
    WriteBorrow w(set.borrow);
    set.items.swap(items);  // the old items are released after the borrow ends
}

}  // namespace

// self must be a set. The methods compute from a snapshot of it and take the write borrow just for
// the change itself, so an argument may be the set itself.
PyResult set_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    SetObj& set = self.set();
    ValueVec snap = TRY(iterate(self));
    if (name == "add") {
        // The borrow flag is handed over with the items; no borrow is held here at the time of the
        // call.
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
        // The index was found in the snapshot, so it fits set.items only as long as nothing
        // changes the set in between.
        set.items.erase(set.items.begin() + std::ptrdiff_t(*at));
        return py_none();
    }
    // Every other method reads its arguments as iterables first, whatever it then does.
    std::vector<ValueVec> others;
    others.reserve(args.size());
    for (const PyValue& a : args) others.push_back(TRY(iterate(a)));

    if (name == "pop") {
        // Guards front() below. The item taken is the oldest one, and the rest move up a place.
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
                // Looking in out, not in the original items, also drops repeats within the
                // arguments: {1, 2} with [2, 3, 3] gives 1, 2, 3.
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
            // Intersection wants x in every argument, difference wants it in none. For {1, 2, 3}
            // with [2, 3] and [3, 4] the first keeps 3 and the second keeps 1. With no arguments
            // all_of is true, so both keep everything.
            bool keep = std::all_of(others.begin(), others.end(),
                                    [&](const ValueVec& o) { return contains(o, x) == intersection; });
            if (keep) out.push_back(std::move(x));
        }
        if (name == "intersection" || name == "difference") return new_set(std::move(out));
        set_store(set, std::move(out));
        return py_none();
    }
    if (name == "symmetric_difference") {
        // The value is not used; the call reports a missing argument before others[0] is read.
        TRY(method_arg(args, 0, name));
        ValueVec b = dedup_values(std::move(others[0]));
        ValueVec out;
        // Copied rather than moved, because the next loop still searches snap. {1, 2} with [2, 3,
        // 3] gives 1, then 3.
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
        // An empty set is a subset of anything and disjoint from anything, as both tests hold over
        // no items. issuperset turns the search round and looks for the argument's items in the
        // snapshot, where repeats do no harm.
        if (name == "issubset") return py_bool(std::all_of(snap.begin(), snap.end(), in_other));
        if (name == "isdisjoint") return py_bool(std::none_of(snap.begin(), snap.end(), in_other));
        return py_bool(std::all_of(o.begin(), o.end(), [&](const PyValue& x) { return contains(snap, x); }));
    }
    return unknown_method("method set.", name);
}

}  // namespace qn
