// Hand-off points to the symbolic layer. This build creates no symbolic value, so every
// hook answers as the runtime does for an operand it cannot handle.
#pragma once

#include <string_view>

#include "qn/py/value.h"

namespace qn {

inline bool is_symbolic(const PyValue& v) { return v.is(Kind::Expr) || v.is(Kind::Poly); }

// The operator hook for an operand pair of which one is symbolic.
inline PyResult symbolic_binary_op(std::string_view op, const PyValue&, const PyValue&) {
    return unsupported_operand(op);
}

// Unary minus of a symbolic value.
inline PyResult symbolic_neg(const PyValue&) { return unsupported_operand("unary -"); }

}  // namespace qn
