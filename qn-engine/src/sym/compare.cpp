/*
 * Compares expression trees by structure, for equality and for ordering. expr_eq and expr_cmp
 * recurse over both trees in parallel: kinds first, then a shortcut for a shared node, then the
 * payload, with list_eq and list_cmp handling sums and products. Items are compared position by
 * position, so two sums with the same terms in another order differ unless both were sorted
 * beforehand. canonical_sort arranges items by this order.
 */
#include "qn/sym/compare.h"

#include <algorithm>

#include "nodes.h"

namespace qn {

namespace {

// Lexicographic: the first differing item decides, and a list that is a prefix of the other sorts
// first. For [x, y] against [x, y, z] both pairs tie and 2 <=> 3 gives less.
std::strong_ordering list_cmp(std::span<const Expr> a, std::span<const Expr> b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto c = expr_cmp(a[i], b[i]);
        if (c != 0) return c;
    }
    return a.size() <=> b.size();
}

bool list_eq(std::span<const Expr> a, std::span<const Expr> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!expr_eq(a[i], b[i])) return false;
    return true;
}

}  // namespace

bool expr_eq(const Expr& a, const Expr& b) {
    if (a.kind() != b.kind()) return false;
    if (a.same_node(b)) return true;
    switch (a.kind()) {
        case ExprKind::Num: return a.num() == b.num();
        case ExprKind::Pi:
        case ExprKind::E:
        case ExprKind::Zoo:
        case ExprKind::Nan: return true;
        case ExprKind::Symbol: return a.name() == b.name();
        case ExprKind::Add:
        case ExprKind::Mul: return list_eq(a.items(), b.items());
        case ExprKind::Pow: return expr_eq(a.base(), b.base()) && expr_eq(a.exponent(), b.exponent());
        case ExprKind::Func: return a.func() == b.func() && expr_eq(a.arg(), b.arg());
    }
    return false;
}

std::strong_ordering expr_cmp(const Expr& a, const Expr& b) {
    if (a.kind() != b.kind()) return a.kind() <=> b.kind();
    if (a.same_node(b)) return std::strong_ordering::equal;
    switch (a.kind()) {
        // GMP's cmp returns an int of which only the sign has meaning; comparing it with 0 turns
        // it into an ordering.
        case ExprKind::Num: return cmp(a.num(), b.num()) <=> 0;
        case ExprKind::Pi:
        case ExprKind::E:
        case ExprKind::Zoo:
        case ExprKind::Nan: return std::strong_ordering::equal;
        // Byte order as unsigned bytes, a prefix first: char_traits<char> compares that way.
        case ExprKind::Symbol: return a.name() <=> b.name();
        case ExprKind::Add:
        case ExprKind::Mul: return list_cmp(a.items(), b.items());
        case ExprKind::Pow: {
            auto c = expr_cmp(a.base(), b.base());
            return c != 0 ? c : expr_cmp(a.exponent(), b.exponent());
        }
        case ExprKind::Func:
            if (a.func() != b.func()) return a.func() <=> b.func();
            return expr_cmp(a.arg(), b.arg());
    }
    return std::strong_ordering::equal;
}

namespace sym_detail {

void canonical_sort(std::vector<Expr>& items) {
    // Twenty items still use the insertion loop, 21 go to stable_sort. Either way equal items keep
    // their input order.
    constexpr std::size_t kInsertionMax = 20;
    if (items.size() > kInsertionMax) {
        std::stable_sort(items.begin(), items.end(), ExprLess{});
        return;
    }
    for (std::size_t i = 1; i < items.size(); ++i) {
        std::size_t j = i;
        while (j > 0 && expr_cmp(items[j - 1], items[i]) > 0) --j;
        if (j == i) continue;
        // Taken out before the shift, which overwrites slot i first.
        Expr moved = std::move(items[i]);
        for (std::size_t k = i; k > j; --k) items[k] = std::move(items[k - 1]);
        items[j] = std::move(moved);
    }
}

}  // namespace sym_detail

}  // namespace qn
