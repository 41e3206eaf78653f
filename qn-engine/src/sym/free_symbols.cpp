/*
 * Gathers the distinct symbols of an expression, depth first and in order of first appearance. The
 * two queries below build that whole list and then inspect it.
 */
#include "qn/sym/free_symbols.h"

#include <algorithm>

namespace qn {

void free_symbols(const Expr& e, FreeSymbols& list) {
    switch (e.kind()) {
        case ExprKind::Symbol:
            // Duplicates are recognised by name. The list is only appended to, so a caller can
            // pass the same one for several expressions to get their union.
            if (std::none_of(list.begin(), list.end(), [&](const Expr& s) { return s.name() == e.name(); }))
                list.push_back(e);
            return;
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& item : e.items()) free_symbols(item, list);
            return;
        case ExprKind::Pow:
            free_symbols(e.base(), list);
            free_symbols(e.exponent(), list);
            return;
        case ExprKind::Func: free_symbols(e.arg(), list); return;
        default: return;
    }
}

bool contains_symbol(const Expr& e, std::string_view name) {
    FreeSymbols list;
    free_symbols(e, list);
    return std::any_of(list.begin(), list.end(), [&](const Expr& s) { return s.name() == name; });
}

bool is_symbol_free(const Expr& e) {
    FreeSymbols list;
    free_symbols(e, list);
    return list.empty();
}

}  // namespace qn
