// The numeric solver of formula capabilities: closed forms evaluated, polished with a few
// Newton steps on the residual, proved against it, and judged for how many digits survive.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qn/engine/formula_eval.h"
#include "qn/engine/relation.h"

namespace qn {

// Every way a solve can end. All cases but Solved name the asked quantity, except
// GivenOutOfDomain, which names the given quantity at fault.
struct SolveOutcome {
    struct Solved {
        double value;
        double error;  // absolute bound; +infinity or NaN when unknown
    };
    struct GivenOutOfDomain {
        std::string name;
        double value;
    };
    struct WrongSign {
        std::string name;
        std::vector<double> values;  // in the order found
    };
    struct NoRealValue {
        std::string name;
    };
    struct SeveralValues {
        std::string name;
        std::vector<double> values;
    };
    struct OutOfRange {
        std::string name;
        double magnitude;  // decimal logarithm of the modulus
    };
    struct Unreliable {
        std::string name;
    };
    struct OutOfRangeWrongSign {
        std::string name;
        int sign;
        double magnitude;
    };
    std::variant<Solved, GivenOutOfDomain, WrongSign, NoRealValue, SeveralValues, OutOfRange, Unreliable,
                 OutOfRangeWrongSign>
        v;

    // The symbol the outcome names; empty for Solved.
    const std::string& name() const;
};

// A value together with a bound on its rounding error.
struct ResidualValue {
    double value;
    double bound;
};

SolveOutcome solve_numeric(const Relation& relation, std::string_view target, const Bindings& bindings);

// The relative residual of the relation under bindings that bind every symbol; nothing when
// a term cannot be evaluated or is not finite.
std::optional<ResidualValue> relation_residual(const Relation& relation, const Bindings& bindings);

// The plain sum of the residual terms with the target bound to x; nothing unless every term
// is real and finite.
std::optional<ResidualValue> residual_sum(const Relation& relation, const Bindings& bindings, std::string_view target,
                                          double x);

}  // namespace qn
