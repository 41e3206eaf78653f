// format(value, spec): the format-specification mini-language and the presentations of
// integers, floats, complex numbers and fractions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gmpxx.h>

#include "qn/py/value.h"

namespace qn {

// The widest field a specification may ask for.
inline constexpr std::uint64_t kMaxFormatWidth = 1048576;
// The largest precision the float presentations honour; above it a float is written by its
// repr, so no specification can ask for an absurd amount of digits.
inline constexpr std::uint64_t kMaxFloatPrecision = 65535;

struct FormatSpec {
    char32_t fill = U' ';
    char align = 0;  // '<', '>', '=', '^', or 0 when none was given
    char sign = '-';  // '-', '+' or ' '
    bool alternate = false;
    bool zero = false;
    std::uint64_t width = 0;  // at most kMaxFormatWidth
    char grouping = 0;  // ',', '_', or 0 when none was given
    std::optional<std::uint64_t> precision;
    std::string type;  // at most one character (UTF-8)
};

// format(v, spec) for any kind.
Result<std::string> format_value(const PyValue& v, std::string_view spec);

// The parsed specification, or nothing when it breaks the grammar.
std::optional<FormatSpec> parse_format_spec(std::string_view spec);

// Integer presentation of the integer with that sign and magnitude: the text, a Value error,
// or nothing when the specification asks for no integer type (the caller then uses floats).
Result<std::optional<std::string>> format_int(bool negative, const mpz_class& magnitude, std::string_view spec);

// Float presentation; never fails.
std::string format_float(double x, std::string_view spec);

// Exact decimal of a fraction under a ".Nf" specification; nothing for any other.
std::optional<std::string> format_fraction_fixed(const mpq_class& x, std::string_view spec);

// Fill and alignment of sign, prefix and body to the specification's width.
std::string pad_formatted(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                          std::string_view body, char default_align);

// "," between groups of three digits of the leading integer part.
std::string group_thousands(std::string_view number);

// x correctly rounded to exactly `precision` digits after the point.
std::string format_fixed(double x, std::uint64_t precision, bool grouping);

std::string fill_text(std::size_t count, char32_t c);

}  // namespace qn
