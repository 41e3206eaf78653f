// The methods of lists. A list also answers add, discard and update as a set of distinct
// items would, and appendleft and popleft as a deque would.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/methods.h"
#include "type_methods.h"

namespace qn {

namespace {

// Position of the first item == x, searched under a read borrow.
std::optional<std::size_t> list_find(ListObj& list, const PyValue& x) {
    // The borrow ends on return, so a caller can take a write borrow next. The position holds only
    // while the list stays unchanged.
    ReadBorrow b(list.borrow);
    return find_equal(list.items, x);
}

}  // namespace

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
        // iterate finishes before append_values starts to change the list, so extending a list by
        // itself adds the items it had at the start.
        append_values(list, TRY(iterate(it)));
        return py_none();
    }
    if (name == "insert") {
        PyValue at = TRY(method_arg(args, 0, name));
        std::int64_t i = TRY(to_i64(at));
        PyValue x = TRY(method_arg(args, 1, name));
        WriteBorrow w(list.borrow);
        auto n = static_cast<std::int64_t>(list.items.size());
        // A negative index counts from the end, and whatever still lies outside is clamped instead
        // of failing: with n = 3, -1 becomes 2, -10 becomes 0 and 10 becomes 3.
        if (i < 0) i = std::max<std::int64_t>(i + n, 0);
        i = std::min(i, n);
        list.items.insert(list.items.begin() + i, std::move(x));
        return py_none();
    }
    if (name == "pop" || name == "popleft") {
        std::size_t n;
        {
            // Held for the length alone, so that it has ended before the index is converted and
            // the write borrow is taken.
            ReadBorrow b(list.borrow);
            n = list.items.size();
        }
        // This must come before n - 1 below, which would wrap around for an empty list.
        if (n == 0) return index_error();
        std::size_t k = 0;
        // popleft keeps k = 0 and ignores its arguments; pop takes the last item unless an index
        // is given.
        if (name == "pop") k = args.empty() ? n - 1 : TRY(normalize_index(TRY(to_i64(args[0])), n));
        WriteBorrow w(list.borrow);
        // The item is moved out first, since erase shifts the later items down over its place.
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
        // Each item is compared with those just added too, so updating [1] with [2, 2] gives [1,
        // 2].
        for (PyValue& x : TRY(iterate(it))) add_distinct(list.items, list.borrow, std::move(x));
        return py_none();
    }
    if (name == "reverse") {
        WriteBorrow w(list.borrow);
        std::reverse(list.items.begin(), list.items.end());
        return py_none();
    }
    if (name == "clear") {
        // Locals are destroyed in reverse order, so old has to be declared before w. The other way
        // round, the items would be destroyed while the list is still write-borrowed.
        ValueVec old;  // released after the borrow ends
        WriteBorrow w(list.borrow);
        old.swap(list.items);
        return py_none();
    }
    if (name == "index" || name == "count" || name == "copy") {
        // The comparisons below run on the values iterate returned, with no borrow taken here.
        ValueVec items = TRY(iterate(self));
        if (name == "copy") return new_list(std::move(items));
        return name == "index" ? sequence_index(items, args) : sequence_count(items, args);
    }
    return no_method(name);
}

}  // namespace qn
