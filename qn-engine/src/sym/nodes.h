// Raw nodes, built without any canonical rule: only the constructors use these, on items
// they have already put in canonical form.
#pragma once

#include <vector>

#include "qn/sym/expr.h"

namespace qn::sym_detail {

struct NodeBuild {
    static Expr list(ExprKind k, std::vector<Expr> items) {
        Node* n = new Node;
        n->items = std::move(items);
        return Expr(k, FuncKind::Sin, n);
    }
    static Expr pow(Expr base, Expr exponent) {
        Node* n = new Node;
        n->items.reserve(2);
        n->items.push_back(std::move(base));
        n->items.push_back(std::move(exponent));
        return Expr(ExprKind::Pow, FuncKind::Sin, n);
    }
    static Expr func(FuncKind k, Expr arg) {
        Node* n = new Node;
        n->items.push_back(std::move(arg));
        return Expr(ExprKind::Func, k, n);
    }
    static Expr symbol(std::string_view name) {
        Node* n = new Node;
        n->name = std::string(name);
        return Expr(ExprKind::Symbol, FuncKind::Sin, n);
    }
    static void set_num(Expr& e, Rational v) { e.num_ = std::move(v); }
    static Expr bare(ExprKind k) { return Expr(k); }
};

inline Expr add_node(std::vector<Expr> terms) { return NodeBuild::list(ExprKind::Add, std::move(terms)); }
inline Expr mul_node(std::vector<Expr> factors) { return NodeBuild::list(ExprKind::Mul, std::move(factors)); }
inline Expr pow_node(Expr base, Expr exponent) { return NodeBuild::pow(std::move(base), std::move(exponent)); }
inline Expr func_node(FuncKind k, Expr arg) { return NodeBuild::func(k, std::move(arg)); }

// Stable sort by the canonical order: insertion for short lists, merge sort beyond.
void canonical_sort(std::vector<Expr>& items);

}  // namespace qn::sym_detail
