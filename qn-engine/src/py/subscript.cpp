// a[i], a[i:j:k] and a[i:j] = it.
#include <algorithm>
#include <string>

#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/regex.h"
#include "qn/py/text.h"

namespace qn {

Result<std::size_t> normalize_index(std::int64_t i, std::size_t n) {
    // n is a container size, far below 2^63, so i + n cannot overflow for a negative i.
    auto len = static_cast<std::int64_t>(n);
    // With five items -1 becomes 4, while -6 becomes -1 and is refused, as is 5. An empty
    // container refuses every index.
    if (i < 0) i += len;
    if (i < 0 || i >= len) return index_error();
    return static_cast<std::size_t>(i);
}

namespace {

// Byte offset of every code point of s, and s.size() at the end.
std::vector<std::size_t> char_offsets(std::string_view s) {
    std::vector<std::size_t> at;
    // A character takes at least one byte, so this is enough room for every offset and the closing
    // one.
    at.reserve(s.size() + 1);
    for (std::size_t i = 0; i < s.size();) {
        at.push_back(i);
        str_next_char(s, i);
    }
    // With the closing offset, at[i + 1] - at[i] is the length of the last character too, and
    // at.size() - 1 is the character count, 0 for an empty text.
    at.push_back(s.size());
    return at;
}

PyResult str_item(const PyValue& a, std::int64_t i) {
    const StrObj& s = a.str_obj();
    std::size_t k = TRY(normalize_index(i, s.chars));
    // In ASCII text the character index is also the byte index. Other text is walked from the
    // start, so its cost grows with the index.
    if (s.ascii()) return new_str(s.text.substr(k, 1));
    std::size_t pos = 0;
    for (std::size_t c = 0; c < k; ++c) str_next_char(s.text, pos);
    std::size_t start = pos;
    str_next_char(s.text, pos);
    return new_str(s.text.substr(start, pos - start));
}

// The positions selected by a slice of n items, in order.
template <class F>
void for_each_slice_index(std::int64_t n, SliceBound start, SliceBound stop, std::int64_t step, F&& take) {
    auto shift = [n](SliceBound b) -> SliceBound {
        if (b && *b < 0) return *b + n;
        return b;
    };
    start = shift(start);
    stop = shift(stop);
    if (step > 0) {
        // Going up, bounds are clamped to 0 and n, so a slice that reaches outside is shortened
        // and never fails.
        std::int64_t first = start ? std::clamp<std::int64_t>(*start, 0, n) : 0;
        std::int64_t bound = stop ? std::clamp<std::int64_t>(*stop, 0, n) : n;
        // bound - i is positive and small, so the test cannot overflow where i + step could.
        for (std::int64_t i = first; i < bound; i += step) {
            take(i);
            if (step >= bound - i) break;
        }
    } else {
        // Going down, the bound is exclusive at the low end, so -1 stands for "before the first
        // item". Five items with step -2 start at 4 and take 4, 2 and 0; there -2 <= -1 - 0 ends
        // the loop.
        std::int64_t first = start ? std::clamp<std::int64_t>(*start, -1, n - 1) : n - 1;
        std::int64_t bound = stop ? std::clamp<std::int64_t>(*stop, -1, n - 1) : -1;
        for (std::int64_t i = first; i > bound; i += step) {
            take(i);
            if (step <= bound - i) break;
        }
    }
}

}  // namespace

PyResult py_getitem(const PyValue& a, const PyValue& index) {
    switch (a.kind()) {
        case Kind::Str: return str_item(a, TRY(to_i64(index)));
        case Kind::List: {
            // The index is converted before the borrow is taken, so the borrow covers just the
            // size check and the read of the item.
            std::int64_t i = TRY(to_i64(index));
            ReadBorrow b(a.list().borrow);
            std::size_t k = TRY(normalize_index(i, a.list().items.size()));
            return a.list().items[k];
        }
        case Kind::Tuple: {
            std::size_t k = TRY(normalize_index(TRY(to_i64(index)), a.tuple().items.size()));
            return a.tuple().items[k];
        }
        case Kind::Dict: {
            if (auto v = dict_get(a, index)) return std::move(*v);
            return key_error(repr(index));
        }
        case Kind::Match: return match_group(a.as<MatchRecord>(), index);
        default: return type_error("object is not subscriptable");
    }
}

PyResult py_slice(const PyValue& seq, SliceBound start, SliceBound stop, SliceBound step) {
    // Step 0 would enter the descending loop and, with a non-empty range, take the same position
    // forever.
    if (step && *step == 0) return value_error("slice step cannot be zero");
    std::int64_t k = step.value_or(1);
    if (seq.is(Kind::Str)) {
        // By code point, without making a str per character.
        const std::string& s = seq.text();
        std::vector<std::size_t> at = char_offsets(s);
        std::string out;
        for_each_slice_index(std::int64_t(at.size() - 1), start, stop, k, [&](std::int64_t i) {
            out.append(s, at[i], at[i + 1] - at[i]);
        });
        return new_str(std::move(out));
    }
    ValueVec items = TRY(iterate(seq));
    ValueVec out;
    // The items can be moved out because the vector is this function's own and a slice visits a
    // position at most once.
    for_each_slice_index(std::int64_t(items.size()), start, stop, k,
                         [&](std::int64_t i) { out.push_back(std::move(items[i])); });
    if (seq.is(Kind::Tuple)) return new_tuple(std::move(out));
    return new_list(std::move(out));
}

PyResult py_slice_values(const PyValue& seq, const PyValue& bounds) {
    ValueVec b = TRY(iterate(bounds));
    if (b.size() != 3) return type_error("slice indices");
    SliceBound v[3];
    for (int i = 0; i < 3; ++i) {
        // None leaves the bound absent, so py_slice picks the default that suits the direction of
        // the step.
        if (!b[i].is_none()) v[i] = TRY(to_i64(b[i]));
    }
    return py_slice(seq, v[0], v[1], v[2]);
}

Status py_setslice(const PyValue& target, std::int64_t start, std::int64_t stop, const PyValue& iterable) {
    // Collected before the list is borrowed for writing, so the iterable may be the target itself.
    ValueVec items = TRY(iterate(iterable));
    if (!target.is(Kind::List)) return type_error("object does not support slice assignment");
    ListObj& list = target.list();
    WriteBorrow w(list.borrow);
    auto n = static_cast<std::int64_t>(list.items.size());
    auto clamp = [n](std::int64_t i) { return std::clamp<std::int64_t>(i < 0 ? i + n : i, 0, n); };
    std::int64_t lo = clamp(start);
    // A stop before the start counts as an empty range at start, so a[3:1] = it inserts at 3 and
    // removes nothing.
    std::int64_t hi = std::max(lo, clamp(stop));
    auto first = list.items.begin() + lo;
    // Replace in place what overlaps, then grow or shrink the rest.
    std::size_t common = std::min<std::size_t>(std::size_t(hi - lo), items.size());
    // Assigning three items to a[1:3] overwrites positions 1 and 2 and inserts the third at 3.
    // Assigning one item overwrites position 1 and erases position 2. The overwriting does not
    // change the size, so first stays valid for the insert or erase.
    std::move(items.begin(), items.begin() + common, first);
    if (items.size() > common) {
        list.items.insert(first + common, std::make_move_iterator(items.begin() + common),
                          std::make_move_iterator(items.end()));
    } else {
        list.items.erase(first + common, list.items.begin() + hi);
    }
    return {};
}

}  // namespace qn
