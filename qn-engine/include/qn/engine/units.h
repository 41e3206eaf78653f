// Unit texts such as kg, m/s^2, kWh, °C, N*m or mmHg, read into exact dimensions and a scale to SI.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "qn/engine/dimension.h"
#include "qn/py/error.h"

namespace qn {

// A parsed unit: value in SI = value × scale + offset.
struct UnitValue {
    Dimension dim;
    double scale = 1.0;
    double offset = 0.0;  // 273.15 for the Celsius scale, else 0

    bool operator==(const UnitValue&) const = default;
};

// One row of the unit symbol table.
struct UnitSymbol {
    std::string_view symbol;
    double scale;
    bool prefixable;  // whether an SI prefix may be written in front of it
    std::array<std::int8_t, kBaseDims> exps;  // kg, m, s, A, K, mol, cd, rad
};

// The row whose symbol equals the text byte for byte, or null.
const UnitSymbol* unit_symbol(std::string_view symbol);

// A unit text, or a Value error whose message is one of the reader's fixed texts:
// "empty or oversized unit", "not a unit: {text}", "unknown unit: {symbol}",
// "unbalanced parenthesis", "an offset unit cannot be raised to a power",
// "an offset unit cannot be combined with another unit" (and, for exponents that leave
// 64 bits, "an exponent beyond 64 bits").
Result<UnitValue> parse_unit(std::string_view text);

}  // namespace qn
