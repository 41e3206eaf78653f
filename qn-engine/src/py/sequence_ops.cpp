/*
 * Builds a new value for +, * and - and leaves the operands as they were. Each operator tests the
 * kinds of its operands first; an empty optional means that the pair is not its concern, while a
 * filled one holds the result or an error. Sizes are checked before memory is reserved, and lists
 * and sets are read under a ReadBorrow.
 */
#include "sequence_ops.h"

#include "qn/py/arith.h"
#include "qn/py/compare.h"

namespace qn {

namespace {

// A result that could not be allocated is refused instead (texts count their bytes).
PyError sequence_size_error() { return unsupported("a sequence beyond 100000000 items"); }

bool fits(std::size_t n) { return n <= kMaxSequenceItems; }

ValueVec concat_items(const ValueVec& x, const ValueVec& y) {
    ValueVec out;
    out.reserve(x.size() + y.size());
    out.insert(out.end(), x.begin(), x.end());
    out.insert(out.end(), y.begin(), y.end());
    return out;
}

PyResult repeat_text(const std::string& s, std::int64_t n) {
    // Both tests protect the next line: a negative n would turn into a huge unsigned number, and
    // an empty text would divide by zero.
    if (n <= 0 || s.empty()) return new_str("");
    // Dividing avoids the overflow that size * n could have. With a limit of 100000000 and a text
    // of 3 bytes, n may be at most 33333333.
    if (std::uint64_t(n) > kMaxSequenceItems / s.size()) return sequence_size_error();
    std::string out;
    out.reserve(s.size() * std::size_t(n));
    for (std::int64_t i = 0; i < n; ++i) out += s;
    return new_str(std::move(out));
}

PyResult repeat_list(const PyValue& list, std::int64_t n) {
    // Held until the function returns, since items refers to the list's own storage throughout the
    // copying.
    ReadBorrow borrow(list.list().borrow);
    const ValueVec& items = list.list().items;
    if (n <= 0 || items.empty()) return new_list({});
    if (std::uint64_t(n) > kMaxSequenceItems / items.size()) return sequence_size_error();
    ValueVec out;
    out.reserve(items.size() * std::size_t(n));
    for (std::int64_t i = 0; i < n; ++i) out.insert(out.end(), items.begin(), items.end());
    return new_list(std::move(out));
}

bool is_list_or_set(const PyValue& v) { return v.is(Kind::List) || v.is(Kind::Set); }
// Whatever is not a list is taken to be a set, here and in list_or_set_items, so callers must test
// is_list_or_set first.
BorrowFlag& list_or_set_borrow(const PyValue& v) { return v.is(Kind::List) ? v.list().borrow : v.set().borrow; }
const ValueVec& list_or_set_items(const PyValue& v) { return v.is(Kind::List) ? v.list().items : v.set().items; }

}  // namespace

std::optional<PyResult> sequence_concat(const PyValue& a, const PyValue& b) {
    if (a.is(Kind::Str) && b.is(Kind::Str)) {
        if (!fits(a.text().size() + b.text().size())) return PyResult(sequence_size_error());
        return new_str(a.text() + b.text());
    }
    if (a.is(Kind::List) && b.is(Kind::List)) {
        // For x + x both borrows fall on the same flag, so read borrows must be able to overlap.
        ReadBorrow ba(a.list().borrow), bb(b.list().borrow);
        if (!fits(a.list().items.size() + b.list().items.size())) return PyResult(sequence_size_error());
        return new_list(concat_items(a.list().items, b.list().items));
    }
    if (a.is(Kind::Tuple) && b.is(Kind::Tuple)) {
        if (!fits(a.tuple().items.size() + b.tuple().items.size())) return PyResult(sequence_size_error());
        return new_tuple(concat_items(a.tuple().items, b.tuple().items));
    }
    return std::nullopt;
}

std::optional<PyResult> sequence_repeat(const PyValue& a, const PyValue& b) {
    // Only the int kind repeats: True * "ab" is a type error.
    if (a.is(Kind::Str) && b.is(Kind::Int)) return repeat_text(a.text(), b.int_value());
    if (a.is(Kind::Int) && b.is(Kind::Str)) return repeat_text(b.text(), a.int_value());
    if (a.is(Kind::List) && b.is(Kind::Int)) return repeat_list(a, b.int_value());
    if (a.is(Kind::Int) && b.is(Kind::List)) return repeat_list(b, a.int_value());
    return std::nullopt;
}

// The result follows the order of a. [1, 1, 2] - [2] keeps [1, 1], which dedup_values then reduces
// to one 1. Each item of a is looked up by a scan of b, so the cost grows with the product of the
// sizes.
std::optional<PyResult> container_difference(const PyValue& a, const PyValue& b) {
    if (!is_list_or_set(a) || !is_list_or_set(b)) return std::nullopt;
    ValueVec kept;
    {
        ReadBorrow ba(list_or_set_borrow(a)), bb(list_or_set_borrow(b));
        const ValueVec& ys = list_or_set_items(b);
        for (const PyValue& x : list_or_set_items(a))
            if (!find_equal(ys, x)) kept.push_back(x);
    }
    return new_set(dedup_values(std::move(kept)));
}

}  // namespace qn
