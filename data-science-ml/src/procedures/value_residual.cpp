#include "procedures/value_residual.h"

#include <cmath>
#include <limits>

#include "qn/py/budget.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The residual's arithmetic and comparisons are counted like the procedure's own.
Status step() {
    if (!take_step()) return work_limit_error();
    return {};
}

bool is_sequence(const PyValue& v) { return v.is(Kind::List) || v.is(Kind::Tuple); }

const ValueVec& items_of(const PyValue& v) { return v.is(Kind::List) ? v.list().items : v.tuple().items; }

// An int or a float: the kinds of nearly every result item, read without a conversion call.
bool plain_number(const PyValue& v) { return v.is(Kind::Int) || v.is(Kind::Float); }
double plain_float(const PyValue& v) { return v.is(Kind::Float) ? v.float_value() : double(v.int_value()); }

// The residual of two numbers as floats, with its counted steps; false once the budget is out.
bool float_residual(double x, double y, double& out) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        out = x == y ? 0.0 : kInfinity;
        return true;
    }
    if (!take_step()) return false;
    const double d = std::fabs(x - y);
    out = 0.0;
    if (d == 0.0) return true;
    // Two values both this close to zero agree, whatever their ratio.
    if (!take_step()) return false;
    if (std::fabs(x) < 1e-15) {
        if (!take_step()) return false;
        if (std::fabs(y) < 1e-15) return true;
    }
    if (!take_step()) return false;
    const double scale = std::fmax(std::fabs(x), std::fabs(y));
    if (!take_step()) return false;
    out = d / scale;
    return true;
}

Result<double> sequence_residual(const PyValue& a, const PyValue& b) {
    if (!is_sequence(a) || !is_sequence(b) || items_of(a).size() != items_of(b).size()) return kInfinity;
    // Read in place: the residual runs no code that could change either result.
    const ValueVec &xs = items_of(a), &ys = items_of(b);
    std::vector<double> parts(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (plain_number(xs[i]) && plain_number(ys[i])) {
            if (!float_residual(plain_float(xs[i]), plain_float(ys[i]), parts[i])) return work_limit_error();
        } else {
            parts[i] = TRY(value_residual(xs[i], ys[i]));
        }
    }
    // max over the item residuals and 0.0: one step to append the 0.0, one per comparison.
    TRY(step());
    double worst = parts.empty() ? 0.0 : parts.front();
    for (std::size_t i = 1; i <= parts.size(); ++i) {
        if (!take_step()) return work_limit_error();
        const double x = i < parts.size() ? parts[i] : 0.0;
        if (worst < x) worst = x;
    }
    return worst;
}

// A number as a float for the comparison; nothing for a value that is no number.
Result<std::optional<double>> number_of(const PyValue& v) {
    // The common kinds first: the float that py_float gives them.
    if (v.is(Kind::Float)) return std::optional<double>(v.float_value());
    if (v.is(Kind::Int)) return std::optional<double>(double(v.int_value()));
    auto d = py_float(v);
    if (d.ok()) return std::optional<double>(d.value().float_value());
    const PyError& e = d.error();
    if (e.kind == ErrorKind::Type || e.kind == ErrorKind::Value || (e.kind == ErrorKind::Other && e.message == "TypeError"))
        return std::optional<double>();
    return std::move(d).error();
}

}  // namespace

Result<double> value_residual(const PyValue& a, const PyValue& b) {
    if (is_sequence(a) || is_sequence(b)) return sequence_residual(a, b);
    if (a.is(Kind::Bool) || b.is(Kind::Bool) || a.is(Kind::Str) || b.is(Kind::Str))
        return value_eq(a, b) ? 0.0 : kInfinity;
    const std::optional<double> x = TRY(number_of(a));
    if (!x) return kInfinity;
    const std::optional<double> y = TRY(number_of(b));
    if (!y) return kInfinity;
    double r = 0.0;
    if (!float_residual(*x, *y, r)) return work_limit_error();
    return r;
}

}  // namespace dsml
