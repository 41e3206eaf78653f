// Symbolic expressions: exact numbers, ten node kinds, shared immutable nodes.
// Code outside this layer builds sums, products, powers and function nodes only through
// the canonical constructors (sums_products.h, powers.h, functions.h).
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qn {

// Always reduced, denominator positive, zero as 0/1: mpq_class keeps that after every
// arithmetic operation, so equal values have equal numerators and denominators.
using Rational = mpq_class;

// n/d reduced (d > 0).
Rational rational_from_ints(std::int64_t n, std::uint64_t d);

// The kind numbers are the first key of the canonical order.
enum class ExprKind : std::uint8_t { Num = 0, Pi = 1, E = 2, Symbol = 3, Add = 4, Mul = 5, Pow = 6, Func = 7, Zoo = 8, Nan = 9 };

// The value order is a key of the canonical order; 0..12 and 13, 14 differ for a zoo argument.
enum class FuncKind : std::uint8_t {
    Sin, Cos, Tan, Sec, Csc, Cot, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Abs
};
inline constexpr int kFuncKindCount = 15;

// The name a function is printed and called by ("sin" .. "log", "Abs").
std::string_view func_name(FuncKind k);

class Expr;

namespace sym_detail {
// The shared part of a Symbol (its name), an Add or Mul (its items), a Pow (base, exponent)
// or a Func (argument). The count is per thread and 64 bits wide, so it cannot overflow.
struct Node {
    std::uint64_t refs = 1;
    std::string name;
    std::vector<Expr> items;
};
// 64-bit counts never overflow in practice, so sharing needs no overflow check or abort path.
static_assert(sizeof(Node::refs) == 8);
struct NodeBuild;
}  // namespace sym_detail

class Expr {
public:
    // Atoms are canonical by themselves.
    static Expr number(Rational v);
    static Expr integer(long v) { return number(Rational(v)); }
    static Expr pi() { return Expr(ExprKind::Pi); }
    static Expr e() { return Expr(ExprKind::E); }
    static Expr zoo() { return Expr(ExprKind::Zoo); }
    static Expr nan() { return Expr(ExprKind::Nan); }
    static Expr symbol(std::string_view name);
    // The Num 0.
    Expr() = default;

    Expr(const Expr& o) : kind_(o.kind_), func_(o.func_), num_(o.num_), node_(o.node_) { retain(); }
    Expr(Expr&& o) noexcept : kind_(o.kind_), func_(o.func_), num_(std::move(o.num_)), node_(std::exchange(o.node_, nullptr)) {}
    Expr& operator=(const Expr& o) {
        Expr t(o);
        swap(t);
        return *this;
    }
    Expr& operator=(Expr&& o) noexcept {
        Expr t(std::move(o));
        swap(t);
        return *this;
    }
    ~Expr() { release(); }

    ExprKind kind() const { return kind_; }
    bool is(ExprKind k) const { return kind_ == k; }
    // The Num value (Num only).
    const Rational& num() const { return num_; }
    bool is_num(long v) const { return kind_ == ExprKind::Num && num_ == v; }
    // Symbol only.
    std::string_view name() const { return node_->name; }
    // Terms of an Add, factors of a Mul.
    std::span<const Expr> items() const { return node_->items; }
    // Pow only.
    const Expr& base() const { return node_->items[0]; }
    const Expr& exponent() const { return node_->items[1]; }
    // Func only.
    FuncKind func() const { return func_; }
    const Expr& arg() const { return node_->items[0]; }
    bool is_func(FuncKind k) const { return kind_ == ExprKind::Func && func_ == k; }
    // Both handles hold the same shared node (never true for numbers and constants).
    bool same_node(const Expr& o) const { return node_ != nullptr && node_ == o.node_; }

    void swap(Expr& o) noexcept {
        std::swap(kind_, o.kind_);
        std::swap(func_, o.func_);
        num_.swap(o.num_);
        std::swap(node_, o.node_);
    }

private:
    friend struct sym_detail::NodeBuild;
    explicit Expr(ExprKind k) : kind_(k) {}
    Expr(ExprKind k, FuncKind f, sym_detail::Node* n) : kind_(k), func_(f), node_(n) {}
    void retain() const {
        if (node_) ++node_->refs;
    }
    void release() {
        if (node_ && --node_->refs == 0) delete node_;
    }

    ExprKind kind_ = ExprKind::Num;
    FuncKind func_ = FuncKind::Sin;
    Rational num_;
    sym_detail::Node* node_ = nullptr;
};

// A copy: numbers copied, everything else shared.
inline Expr expr_clone(const Expr& e) { return e; }
// True when e is the Num 1.
inline bool expr_is_one(const Expr& e) { return e.is_num(1); }
// The Num |r|.
Expr abs_number(const Rational& r);

}  // namespace qn
