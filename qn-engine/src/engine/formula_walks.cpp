#include "qn/engine/formula_walks.h"

#include <algorithm>
#include <cmath>

#include "qn/libm/qn_libm.h"

namespace qn {

namespace {

constexpr double kLn10 = 2.302585092994046;
// A sum's magnitude is that of its largest term only when it dominates the next by this many decades.
constexpr double kDominance = 17.0;

using Kind = FormulaNode::Kind;

// The real part of an exactly real, finite complex value.
std::optional<double> real_value(const FormulaNode& node, const Bindings& b) {
    auto v = eval_formula_complex(node, b);
    if (!v.ok() || v.value().im != 0 || !std::isfinite(v.value().re)) return std::nullopt;
    return v.value().re;
}

std::optional<double> sum_magnitude(const FormulaNode& node, const Bindings& b) {
    if (auto whole = log10_abs_value(node, b)) return whole;
    if (node.children().empty()) return std::nullopt;
    std::vector<double> mags;
    for (const FormulaNode& t : node.children()) {
        auto m = log10_magnitude(t, b);
        if (!m) return std::nullopt;
        mags.push_back(*m);
    }
    double top = -INFINITY;
    for (double m : mags)
        if (m > top) top = m;  // NaN never compares greater
    double second = -INFINITY;
    int at_top = 0;
    for (double m : mags) {
        if (m == top) ++at_top;
        else if (m < top && m > second) second = m;
    }
    if (at_top == 1 && top - second > kDominance) return top;
    return std::nullopt;
}

}  // namespace

std::optional<double> log10_abs_value(const FormulaNode& node, const Bindings& b) {
    auto v = eval_formula_complex(node, b);
    if (!v.ok() || !std::isfinite(v.value().re) || !std::isfinite(v.value().im)) return std::nullopt;
    double m = modulus(v.value());
    if (!(m > 0)) return std::nullopt;
    return libm::log10(m);
}

bool value_is_determined(const FormulaNode& node, const Bindings& b) {
    auto v = eval_formula(node, b);
    if (!v.ok()) return false;
    const BoundedValue& x = v.value();
    if (!std::isfinite(x.re) || !std::isfinite(x.im) || !std::isfinite(x.err)) return false;
    return x.err <= hypot(x.re, x.im) / 2;
}

std::optional<double> log10_magnitude(const FormulaNode& node, const Bindings& b) {
    switch (node.kind()) {
    case Kind::Sum: return sum_magnitude(node, b);
    case Kind::Product: {
        double total = -0.0;
        for (const FormulaNode& f : node.children()) {
            auto m = log10_magnitude(f, b);
            if (!m) return std::nullopt;
            total += *m;
        }
        return total;
    }
    case Kind::Power: {
        auto x = real_value(node.exponent(), b);
        if (!x) return std::nullopt;
        auto m = log10_magnitude(node.base(), b);
        if (!m) return std::nullopt;
        return *x * *m;
    }
    default: break;
    }
    if (node.is_function(FormulaFunc::Exp) && !node.children().empty()) {
        auto a = real_value(node.argument(), b);
        if (!a) return std::nullopt;
        return *a / kLn10;
    }
    return log10_abs_value(node, b);
}

bool magnitude_is_determined(const FormulaNode& node, const Bindings& b) {
    // An error-free, real and finite value of a subtree with its bound.
    auto bounded_real = [&](const FormulaNode& n) -> std::optional<BoundedValue> {
        auto v = eval_formula(n, b);
        if (!v.ok() || v.value().im != 0 || !std::isfinite(v.value().re)) return std::nullopt;
        return v.value();
    };
    switch (node.kind()) {
    case Kind::Sum:
        if (value_is_determined(node, b)) return true;
        if (!log10_magnitude(node, b)) return false;
        return std::all_of(node.children().begin(), node.children().end(),
                           [&](const FormulaNode& t) { return magnitude_is_determined(t, b); });
    case Kind::Product:
        return std::all_of(node.children().begin(), node.children().end(),
                           [&](const FormulaNode& f) { return magnitude_is_determined(f, b); });
    case Kind::Power: {
        auto x = bounded_real(node.exponent());
        if (!x || !std::isfinite(x->err) || !magnitude_is_determined(node.base(), b)) return false;
        double f = log10_magnitude(node.base(), b).value_or(0.0);
        // The decimal exponent must be known to within half a decade.
        return x->err * std::fabs(f) <= std::max(1e-9 * std::fabs(x->re * f), 0.5);
    }
    default: break;
    }
    if (node.is_function(FormulaFunc::Exp) && !node.children().empty()) {
        auto a = bounded_real(node.argument());
        if (!a) return false;
        return a->err / kLn10 <= std::max(1e-9 * std::fabs(a->re / kLn10), 0.5);
    }
    return value_is_determined(node, b);
}

std::optional<int> sign_of_value(const FormulaNode& node, const Bindings& b) {
    auto leaf_sign = [&]() -> std::optional<int> {
        auto v = real_value(node, b);
        if (!v || *v == 0) return std::nullopt;
        return *v > 0 ? 1 : -1;
    };
    switch (node.kind()) {
    case Kind::Sum: {
        if (auto s = leaf_sign()) return s;
        auto m = log10_magnitude(node, b);
        if (!m) return std::nullopt;
        for (const FormulaNode& t : node.children())
            if (log10_magnitude(t, b) == m) return sign_of_value(t, b);
        return std::nullopt;
    }
    case Kind::Product: {
        int sign = 1;
        for (const FormulaNode& f : node.children()) {
            auto s = sign_of_value(f, b);
            if (!s) return std::nullopt;
            sign *= *s;
        }
        return sign;
    }
    case Kind::Power: {
        auto s = sign_of_value(node.base(), b);
        if (s == 1) return 1;
        if (!s) return std::nullopt;
        auto x = real_value(node.exponent(), b);
        if (!x || *x != std::trunc(*x)) return std::nullopt;
        return std::fmod(*x, 2.0) == 0 ? 1 : -1;
    }
    case Kind::Function:
        if (node.func() == FormulaFunc::Exp) return 1;
        return leaf_sign();
    default: return leaf_sign();
    }
}

bool contains_log1p(const FormulaNode& node) {
    if (node.is_function(FormulaFunc::Log1p)) return true;
    return std::any_of(node.children().begin(), node.children().end(),
                       [](const FormulaNode& c) { return contains_log1p(c); });
}

}  // namespace qn
