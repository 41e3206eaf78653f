// A quantity as a request writes it: a plain number, or a number and a unit of its kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "qn/base/result.h"
#include "qn/engine/compute_types.h"
#include "qn/engine/model_pack.h"

namespace qn {

// A number input without a unit: an integer, a float, a JSON boolean, or a text (white space
// anywhere is dropped, "a/b" is a quotient, no letter but an exponent's e); nothing means refused.
std::optional<double> read_plain_number(const InputValue& v);

// A number with an optional unit written after it; nothing when the text is not one.
std::optional<std::pair<double, std::string>> split_value_unit(const InputValue& v, std::string_view default_unit);

// A number read with a unit of its kind: the value in SI, the number as written and the unit
// text as read (the kind's own unit when none was written).
struct UnitInput {
    double si;
    double number;
    std::string unit_text;
};
// The refusal is "cannot read {}={}: give a number and a unit of {} (e.g. '3 {}')." or
// "{} is a {}: its unit must be like {}, not '{}'.".
Result<UnitInput, EngineResult> read_with_unit(std::string_view symbol, const InputValue& v,
                                               const QuantityKind& kind);

}  // namespace qn
