// The symbols an expression contains.
#pragma once

#include <string_view>
#include <vector>

#include "qn/sym/expr.h"

namespace qn {

// Symbol nodes, in order of first appearance; each shares its name with the expression.
using FreeSymbols = std::vector<Expr>;

// Appends the symbols of e not yet in the list (by name), depth first: items in stored
// order, a power's base before its exponent.
void free_symbols(const Expr& e, FreeSymbols& list);
bool contains_symbol(const Expr& e, std::string_view name);
bool is_symbol_free(const Expr& e);

}  // namespace qn
