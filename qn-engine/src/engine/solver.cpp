/*
 * Solves a relation for one unknown by evaluating its closed forms and keeping the values that
 * make the residual vanish. solve_numeric checks the signs of the given values, runs solve_form on
 * each form and turns the shared Findings into one outcome. solve_form chooses a tree, refines its
 * value with polish, tests the sign and has relation_residual confirm it before storing it.
 * Findings gather across the forms, so a solution from one form outweighs the failures of the
 * others.
 */
#include "qn/engine/solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qn/engine/compute_types.h"
#include "qn/engine/formula_walks.h"
#include "qn/libm/qn_libm.h"

namespace qn {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kBoundFactor = 4.0;      // a residual within four times its error bound
constexpr double kDuplicate = 1e-6;       // relative distance of one solution found twice
constexpr double kStep = 1e-7;            // relative step of the central difference
constexpr double kSmallestBase = 1e-300;  // keeps that step away from zero
constexpr double kLargestNewton = 1e-3;   // a longer Newton step leaves the closed form's basin
constexpr int kNewtonSteps = 6;
// Compared with log10 magnitudes, so it stands for 10^307 at the upper end and, negated, for
// 10^-307 at the lower.
constexpr double kBeyondRange = 307.0;

bool finite(ComplexValue z) { return std::isfinite(z.re) && std::isfinite(z.im); }

// Whether x is an admissible value of a quantity of that sign.
bool sign_admits(std::string_view sign, double x) {
    // Any other sign text admits every value, while NaN fails both comparisons.
    if (sign == "nonnegative") return x >= 0;
    if (sign == "positive") return x > 0;
    return true;
}

// Works on a copy, so the caller's bindings keep their own value of the target, if they have one.
Bindings with_value(const Bindings& b, std::string_view target, double x) {
    Bindings copy = b;
    copy.insert_or_assign(std::string(target), x);
    return copy;
}

// Passes on either the fixed limit or the rounding error: a residual of 3e-9 with a bound of 1e-9
// is within four times that bound. A residual that could not be computed proves nothing.
bool residual_proves(const std::optional<ResidualValue>& r) {
    return r && (r->value <= kResidualLimit || r->value <= kBoundFactor * r->bound);
}

// What the forms found, across all of them.
struct Findings {
    // solutions and bounds run in parallel: the bound at an index belongs to the solution at the
    // same index.
    std::vector<double> solutions, bounds, wrong_sign;
    // Holds a log10 magnitude, not a value; the pair below holds the sign and then the log10
    // magnitude.
    std::optional<double> out_of_range;
    std::optional<std::pair<int, double>> out_of_range_wrong_sign;
    bool unreliable = false;
};

// The first of the form and its variants whose order of magnitude is known.
const FormulaNode* determined_tree(const RelationForm& f, const Bindings& b) {
    if (magnitude_is_determined(f.form, b)) return &f.form;
    for (const FormulaNode& v : f.variants)
        if (magnitude_is_determined(v, b)) return &v;
    return nullptr;
}

// A form without a finite value may still have a known order of magnitude beyond the range.
void analyse_magnitude(const RelationForm& f, const Bindings& b, std::string_view sign, Findings& out) {
    const FormulaNode* t = determined_tree(f, b);
    if (!t) {
        // With no determined tree, only a form containing log1p marks the result as unreliable;
        // other forms leave no trace.
        if (contains_log1p(f.form)) out.unreliable = true;
        return;
    }
    auto m = log10_magnitude(*t, b);
    // Written as a negated comparison so that a NaN magnitude also stops here.
    if (!m || !(*m > kBeyondRange)) return;
    auto s = sign_of_value(*t, b);
    // A magnitude without a known sign cannot be reported as either outcome. A sign of zero counts
    // as wrong for "positive" but not for "nonnegative".
    if (!s) out.unreliable = true;
    else if ((*s < 0 && sign == "nonnegative") || (*s <= 0 && sign == "positive"))
        out.out_of_range_wrong_sign = std::pair{*s, *m};
    else out.out_of_range = *m;
}

struct Polished {
    double x;
    double estimate;  // absolute error estimate
};

// Newton steps on the residual with a central-difference derivative.
Polished polish(const Relation& rel, const Bindings& b, std::string_view target, double x0) {
    // If the residual cannot be evaluated at some point, the starting value is returned with an
    // infinite estimate, and steps already taken are discarded.
    const Polished abandoned{x0, kInf};
    auto first = residual_sum(rel, b, target, x0);
    if (!first) return abandoned;
    double x = x0, R = first->value, B = first->bound;
    double d = std::numeric_limits<double>::quiet_NaN();
    for (int step = 0; step < kNewtonSteps; ++step) {
        // The difference step scales with x: for x = 2, delta is 2e-7. The floor keeps the later
        // division by 2 * delta away from zero.
        double h = std::max(std::fabs(x), kSmallestBase);
        double delta = kStep * h;
        auto plus = residual_sum(rel, b, target, x + delta);
        auto minus = residual_sum(rel, b, target, x - delta);
        if (!plus || !minus) return abandoned;
        // The slope is computed before the stop tests, so each break leaves d belonging to the
        // current x, as the estimate after the loop needs.
        d = (plus->value - minus->value) / (2 * delta);
        // A residual within twice its own error bound is mostly rounding, and another step would
        // only follow that noise.
        if (R == 0 || std::fabs(R) <= 2 * B || d == 0 || !std::isfinite(d)) break;
        double next = x - R / d;
        // For x = 2 a step longer than 0.002 is refused, which keeps the search from wandering to
        // another root.
        if (!std::isfinite(next) || std::fabs(next - x) > kLargestNewton * h) break;
        auto at_next = residual_sum(rel, b, target, next);
        if (!at_next) return abandoned;
        // A step counts only when it makes the residual smaller, so polishing cannot end on a
        // larger residual than it began with.
        if (std::fabs(at_next->value) >= std::fabs(R)) break;
        x = next;
        R = at_next->value;
        B = at_next->bound;
    }
    if (d == 0 || !std::isfinite(d)) return {x, kInf};
    // An error in the residual becomes an error in x when divided by the slope: B = 1e-12, R =
    // 1e-12 and d = 4 give 5e-13.
    return {x, (B + std::fabs(R)) / std::fabs(d)};
}

// One form's candidate value through the steps from its choice to its admission.
void solve_form(const Relation& rel, const RelationForm& f, std::string_view target, std::string_view sign,
                const Bindings& b, Findings& out) {
    // The first tree with a finite value.
    const FormulaNode* c = nullptr;
    // z stays the value of *c throughout; every later switch of c must set both.
    ComplexValue z;
    auto try_candidate = [&](const FormulaNode& t) {
        if (c) return;
        auto v = eval_formula_complex(t, b);
        if (v.ok() && finite(v.value())) {
            c = &t;
            z = v.value();
        }
    };
    try_candidate(f.form);
    for (const FormulaNode& v : f.variants) try_candidate(v);
    if (f.alt) try_candidate(*f.alt);
    // No tree gave a finite value, so all that can still be learned is a magnitude beyond the
    // range.
    if (!c) return analyse_magnitude(f, b, sign, out);

    // A variant with a smaller relative error bound is sharper.
    for (const FormulaNode& v : f.variants) {
        auto bv = eval_formula(v, b);
        auto bc = eval_formula(*c, b);
        if (!bv.ok() || !bc.ok()) continue;
        ComplexValue vv{bv.value().re, bv.value().im};
        double mv = modulus(vv);
        // A relative error needs a nonzero finite value, so other variants cannot compete.
        if (!finite(vv) || !(mv > 0)) continue;
        double mz = modulus(z);
        // A current value of zero counts as infinitely inexact, so a variant with a finite
        // relative error replaces it. Otherwise, for a value of 2, an error of 1e-12 gives 5e-13
        // and beats an error of 1e-10.
        double rel_c = (mz == 0 || std::isnan(mz)) ? kInf : bc.value().err / mz;
        if (bv.value().err / mv < rel_c) {
            c = &v;
            z = vv;
        }
    }

    // A tree whose order of magnitude is known.
    if (!magnitude_is_determined(*c, b)) {
        for (const FormulaNode& v : f.variants) {
            // A determined magnitude takes precedence over the sharper bound chosen above. The
            // first suitable variant wins, and if there is none the earlier choice stands.
            if (!magnitude_is_determined(v, b)) continue;
            auto zv = eval_formula_complex(v, b);
            if (!zv.ok() || !finite(zv.value())) continue;
            c = &v;
            z = zv.value();
            break;
        }
    }

    // Values at or near zero.
    if (z.re != 0 && std::fabs(z.re) < kSmallestNormal && z.im == 0) {
        out.out_of_range = libm::log10(std::fabs(z.re));
        return;
    }
    if (z.re == 0 && z.im == 0) {
        // A zero from a log1p tree of undetermined magnitude is not taken at its word. Without any
        // determined tree the form is unreliable; with one, a "positive" quantity needs a
        // magnitude below 10^-307, and for other signs the zero goes on to the tests below.
        if (!magnitude_is_determined(*c, b) && contains_log1p(*c)) {
            const FormulaNode* t = determined_tree(f, b);
            if (!t) {
                out.unreliable = true;
                return;
            }
            if (sign == "positive") {
                auto m = log10_magnitude(*t, b);
                if (m && *m < -kBeyondRange) out.out_of_range = *m;
                else out.unreliable = true;
                return;
            }
        }
        // A positive quantity cannot be zero, so a log10 magnitude of, say, -400 shows that the
        // value underflowed. Without such evidence the zero goes on and is recorded as a wrong
        // sign.
        if (sign == "positive") {
            auto m = log10_magnitude(*c, b);
            if (m && *m < -kBeyondRange) {
                out.out_of_range = *m;
                return;
            }
        }
    }

    // A complex value is no solution (the residual limit also bounds an imaginary part left by the closed form).
    double re_scale = std::isnan(z.re) ? 1.0 : std::max(std::fabs(z.re), 1.0);
    if (std::fabs(z.im) > re_scale * kResidualLimit) return;

    // Turns a negative zero into a plain one.
    double x = z.re == 0 ? 0.0 : z.re;
    auto bc = eval_formula(*c, b);
    double e_c = bc.ok() ? bc.value().err : kInf;
    double estimate = kInf;
    // A value of 1e-17 with an error of 1e-16 becomes 0 and skips the polishing; its estimate
    // stays infinite, so the evaluation's own error serves as the bound.
    if (bc.ok() && x != 0 && bc.value().err >= std::fabs(x)) {
        x = 0;  // the value cannot be told from zero
    } else if (x != 0) {
        Polished p = polish(rel, b, target, x);
        x = p.x;
        estimate = p.estimate;
    }

    // The sign is tested on the final value, so a value just reduced to zero is refused for a
    // "positive" quantity.
    if (!sign_admits(sign, x)) {
        out.wrong_sign.push_back(x);
        return;
    }
    if (!residual_proves(relation_residual(rel, with_value(b, target, x)))) return;
    // Two forms often give the same root with different rounding: 2.0000001 differs from 2 by
    // 1e-7, within the allowed 2e-6, and is dropped. The first one found stays with its bound.
    for (double s : out.solutions)
        if (std::fabs(x - s) <= std::max(std::fabs(s), 1.0) * kDuplicate) return;
    // std::min returns its first argument when that is NaN, so a NaN estimate has to be replaced
    // before the comparison.
    if (std::isnan(estimate)) estimate = e_c;
    out.solutions.push_back(x);
    out.bounds.push_back(std::min(estimate, e_c));
}

}  // namespace

const std::string& SolveOutcome::name() const {
    // A Solved outcome carries no name, and the returned reference needs an object that outlives
    // the call.
    static const std::string none;
    return std::visit(
        [](const auto& c) -> const std::string& {
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, Solved>) return none;
            else return c.name;
        },
        v);
}

// Gives the size of the summed terms relative to the terms themselves, so the limit does not
// depend on units. Terms 3 and -3.000003 sum to 3e-6 in size over a scale of about 6, which is
// about 5e-7. One term without a finite value leaves no result.
std::optional<ResidualValue> relation_residual(const Relation& rel, const Bindings& b) {
    ComplexValue sum;
    double moduli = 0, bound = 0;
    for (const FormulaNode& t : rel.residual_terms) {
        auto v = eval_formula(t, b);
        if (!v.ok()) return std::nullopt;
        ComplexValue z{v.value().re, v.value().im};
        if (!finite(z)) return std::nullopt;
        sum.re += z.re;
        sum.im += z.im;
        moduli += modulus(z);
        bound += v.value().err;
    }
    double bounded = 0;
    for (const FormulaNode& t : rel.residual_bounded) {
        auto v = eval_formula_complex(t, b);
        if (!v.ok() || !finite(v.value())) return std::nullopt;
        // These terms enter only the scale, never the sum, so they can lower the relative residual
        // but not raise it.
        bounded += modulus(v.value());
    }
    double scale = std::isnan(bounded) ? moduli : std::max(moduli, bounded);
    if (scale > 0) return ResidualValue{modulus(sum) / scale, bound / scale};
    // With all terms zero the relation holds exactly, and there is no scale to divide by.
    return ResidualValue{0, 0};
}

// Unlike relation_residual this sum is signed and unscaled, because the Newton steps need its
// slope and direction. A term with an imaginary part gives no result, which makes polish give up.
std::optional<ResidualValue> residual_sum(const Relation& rel, const Bindings& b, std::string_view target, double x) {
    Bindings at = with_value(b, target, x);
    ResidualValue r{0, 0};
    for (const FormulaNode& t : rel.residual_terms) {
        auto v = eval_formula(t, at);
        if (!v.ok() || !std::isfinite(v.value().re) || v.value().im != 0) return std::nullopt;
        r.value += v.value().re;
        r.bound += v.value().err;
    }
    return r;
}

SolveOutcome solve_numeric(const Relation& rel, std::string_view target, const Bindings& b) {
    // 1. Every given quantity within its own sign.
    for (const RelationSymbol& s : rel.symbols) {
        auto it = b.find(s.name);
        // Symbols without a given value are passed over; the first value against its sign ends the
        // solve and is named in the outcome.
        if (it != b.end() && !sign_admits(s.sign, it->second)) return {SolveOutcome::GivenOutOfDomain{s.name, it->second}};
    }
    const std::string name(target);
    const RelationSymbol* ts = rel.symbol(target);
    std::string_view sign = ts ? std::string_view(ts->sign) : std::string_view("any");

    auto forms = rel.forms.find(name);
    if (forms == rel.forms.end() || forms->second.empty()) return {SolveOutcome::NoRealValue{name}};

    Findings found;
    for (const RelationForm& f : forms->second) solve_form(rel, f, target, sign, b, found);

    if (found.solutions.size() == 1) {
        double x = found.solutions[0], e = found.bounds[0];
        // The value stands if it exceeds its error or if no finite error is known. Otherwise it
        // cannot be told from zero: x = 1e-12 with e = 1e-10 is answered as 0 with that error, or
        // as a wrong sign when the target must be positive.
        if (e < std::fabs(x) || !std::isfinite(e)) return {SolveOutcome::Solved{x, e}};
        if (sign == "positive") return {SolveOutcome::WrongSign{name, {0.0}}};
        return {SolveOutcome::Solved{0.0, e}};
    }
    // The order below is a ranking: several solutions come first, then a known magnitude out of
    // range, then doubt, and wrong signs only when nothing else was found.
    if (found.solutions.size() > 1) return {SolveOutcome::SeveralValues{name, found.solutions}};
    if (found.out_of_range) return {SolveOutcome::OutOfRange{name, *found.out_of_range}};
    if (auto w = found.out_of_range_wrong_sign) return {SolveOutcome::OutOfRangeWrongSign{name, w->first, w->second}};
    if (found.unreliable) return {SolveOutcome::Unreliable{name}};
    if (!found.wrong_sign.empty()) return {SolveOutcome::WrongSign{name, found.wrong_sign}};
    return {SolveOutcome::NoRealValue{name}};
}

}  // namespace qn
