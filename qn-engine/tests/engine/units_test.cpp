/*
 * Checks how unit texts become a dimension, a scale and an offset, and how the exact rational
 * exponents behind the dimensions behave at the limits of 64 bits. Tables drive most of the
 * checks: a text goes through parse_unit or parse_exponent, and the result is compared with a
 * hand-written value or with the exact refusal message. Expected dimensions are built with dim and
 * frac, so a fault in Exponent::make or in Exponent equality would show in the parsing tests as
 * well as in the arithmetic ones. The symbol lookup is also tested by itself, without prefixes or
 * operators.
 */
#include "qn/engine/units.h"

#include <gtest/gtest.h>

#include <string>

namespace qn {
namespace {

// Bases left out keep the value a fresh Dimension gives them, which is also what the unitless
// cases compare against. A base listed twice is not summed: the later exponent overwrites the
// earlier one.
Dimension dim(std::initializer_list<std::pair<BaseDim, Exponent>> exps) {
    Dimension d;
    for (auto [b, e] : exps) d[b] = e;
    return d;
}

// The result of make is dereferenced unchecked, so pass only fractions it accepts: a nonzero
// denominator and a reduced form that fits 64 bits.
Exponent frac(std::int64_t n, std::int64_t d) { return *Exponent::make(n, d); }

// One accepted text and its full reading. The scale is relative to the base units, and since mass
// is counted in kilograms, "g" has 0.001 and "kg" has 1. The offset is nonzero only for the
// Celsius spellings.
struct ParseCase {
    const char* text;
    Dimension dim;
    double scale;
    double offset;
};

TEST(ParseUnit, ReadsDimensionsScalesAndOffsets) {
    using B = BaseDim;
    const Exponent one(1), two(2);
    // Several rows guard against a wrong split into prefix and symbol: "min" is sixty seconds,
    // "mmHg" a pressure, and "Nm" and "nm" differ only by case. A degree sign alone is an angle,
    // but followed by C it is a temperature. Prefixes are raised along with their unit: "km^(-1 /
    // 2)" scales by 1000^(-1/2), about 0.0316.
    const ParseCase cases[] = {
        {"kg", dim({{B::Kg, one}}), 1, 0},
        {"g", dim({{B::Kg, one}}), 0.001, 0},
        {"mg", dim({{B::Kg, one}}), 1e-6, 0},
        {"kg^2", dim({{B::Kg, two}}), 1, 0},
        {"m/s**2", dim({{B::M, one}, {B::S, Exponent(-2)}}), 1, 0},
        {"m/s^2", dim({{B::M, one}, {B::S, Exponent(-2)}}), 1, 0},
        {"m/s/s", dim({{B::M, one}, {B::S, Exponent(-2)}}), 1, 0},
        {"m\u00B2", dim({{B::M, two}}), 1, 0},
        {"m\u00B3", dim({{B::M, Exponent(3)}}), 1, 0},
        {"m\u00B7s", dim({{B::M, one}, {B::S, one}}), 1, 0},
        {"m\u22C5s", dim({{B::M, one}, {B::S, one}}), 1, 0},
        {"s^\u22121", dim({{B::S, Exponent(-1)}}), 1, 0},
        {"  N*m ", dim({{B::Kg, one}, {B::M, two}, {B::S, Exponent(-2)}}), 1, 0},
        {"\u00B0C", dim({{B::K, one}}), 1, 273.15},
        {"degC", dim({{B::K, one}}), 1, 273.15},
        {"deg", dim({{B::Rad, one}}), 0.017453292519943295, 0},
        {"\u00B0", dim({{B::Rad, one}}), 0.017453292519943295, 0},
        {"rev/min", dim({{B::Rad, one}, {B::S, Exponent(-1)}}), 0.10471975511965977, 0},
        {"rpm", dim({{B::Rad, one}, {B::S, Exponent(-1)}}), 0.10471975511965977, 0},
        {"m^(1/2)", dim({{B::M, frac(1, 2)}}), 1, 0},
        {"m^0.5", dim({{B::M, frac(1, 2)}}), 1, 0},
        {"m^( -3 )", dim({{B::M, Exponent(-3)}}), 1, 0},
        {"km^(-1 / 2)", dim({{B::M, frac(-1, 2)}}), 0.03162277660168379, 0},
        {"(m/s)^2", dim({{B::M, two}, {B::S, Exponent(-2)}}), 1, 0},
        {"1/s", dim({{B::S, Exponent(-1)}}), 1, 0},
        {"1", Dimension{}, 1, 0},
        {"1^2", Dimension{}, 1, 0},
        {"%", Dimension{}, 0.01, 0},
        {"\u03BCm", dim({{B::M, one}}), 1e-6, 0},
        {"\u00B5m", dim({{B::M, one}}), 1e-6, 0},
        {"um", dim({{B::M, one}}), 1e-6, 0},
        {"nm", dim({{B::M, one}}), 1e-9, 0},
        {"Nm", dim({{B::Kg, one}, {B::M, two}, {B::S, Exponent(-2)}}), 1, 0},
        {"k\u03A9", dim({{B::Kg, one}, {B::M, two}, {B::S, Exponent(-3)}, {B::A, Exponent(-2)}}), 1000, 0},
        {"kcal", dim({{B::Kg, one}, {B::M, two}, {B::S, Exponent(-2)}}), 4184, 0},
        {"kWh", dim({{B::Kg, one}, {B::M, two}, {B::S, Exponent(-2)}}), 3.6e6, 0},
        {"min", dim({{B::S, one}}), 60, 0},
        {"mmHg", dim({{B::Kg, one}, {B::M, Exponent(-1)}, {B::S, Exponent(-2)}}), 133.322387415, 0},
        {"cd", dim({{B::Cd, one}}), 1, 0},
        {"mL", dim({{B::M, Exponent(3)}}), 1e-6, 0},
        {"\u00A0kg\u3000", dim({{B::Kg, one}}), 1, 0},
    };
    for (const auto& c : cases) {
        // Names the text in any failure below, since the loop shares its assertions between all
        // rows.
        SCOPED_TRACE(c.text);
        auto r = parse_unit(c.text);
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ(r.value().dim, c.dim);
        // Scales are compared exactly, without a tolerance, so a change in the order of
        // multiplications that moves the last bit fails here.
        EXPECT_EQ(r.value().scale, c.scale);
        EXPECT_EQ(r.value().offset, c.offset);
    }
}

TEST(ParseUnit, RevPerMinuteIsRpm) {
    EXPECT_EQ(parse_unit("rev/min").value(), parse_unit("rpm").value());
    EXPECT_EQ(parse_unit("m\u00B2").value(), parse_unit("m^2").value());
}

TEST(ParseUnit, RefusalsCarryTheirMessages) {
    const std::string sixty_one(61, 'm');
    // "not a unit" quotes the whole text, while "unknown unit" quotes just the symbol that was not
    // found: "kg*foo" reports "foo". Some neighbours of accepted texts are refused: "m^0.5" is
    // read but "m^(0.5)" is not, and "1/s" is read but "2/s" is not. An offset unit must stand
    // alone, so even K/°C is refused although its dimensions would cancel.
    const std::pair<std::string, std::string> cases[] = {
        {"", "empty or oversized unit"},
        {"   ", "empty or oversized unit"},
        {sixty_one, "empty or oversized unit"},
        {"m2", "not a unit: m2"},
        {"10", "not a unit: 10"},
        {"1.5", "not a unit: 1.5"},
        {"1s", "not a unit: 1s"},
        {"2/s", "not a unit: 2/s"},
        {"kg/", "not a unit: kg/"},
        {"N m", "not a unit: N m"},
        {"m^(0.5)", "not a unit: m^(0.5)"},
        {"m^", "not a unit: m^"},
        {"m^+2", "not a unit: m^+2"},
        {"m^2^2", "not a unit: m^2^2"},
        {"m^(1/0)", "not a unit: m^(1/0)"},
        {"m^99999999999999999999", "not a unit: m^99999999999999999999"},
        {"*m", "not a unit: *m"},
        {"m)", "not a unit: m)"},
        {"()", "not a unit: ()"},
        {"m\u00B7", "not a unit: m\u00B7"},
        {"m\xFF", "not a unit: m\xFF"},
        {"(m/s", "unbalanced parenthesis"},
        {"((m)", "unbalanced parenthesis"},
        {"kt", "unknown unit: kt"},
        {"kCal", "unknown unit: kCal"},
        {"mkg", "unknown unit: mkg"},
        {"dam", "unknown unit: dam"},
        {"Tm", "unknown unit: Tm"},
        {"kg*foo", "unknown unit: foo"},
        {"\u00B0F", "unknown unit: \u00B0F"},
        {"\u00B0C^2", "an offset unit cannot be raised to a power"},
        {"(degC)^2", "an offset unit cannot be raised to a power"},
        {"\u00B0C/s", "an offset unit cannot be combined with another unit"},
        {"J/\u00B0C", "an offset unit cannot be combined with another unit"},
        {"K/\u00B0C", "an offset unit cannot be combined with another unit"},
        {"\u00B0C*\u00B0C", "an offset unit cannot be combined with another unit"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        auto r = parse_unit(text);
        // Must stop the test on failure, because error() is read next.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message, message);
    }
}

TEST(ParseUnit, SixtyCharactersAreRead) {
    // 20 × "m*m" less one operator: m*m*…*m, 59 characters, then one more m makes 60.
    std::string text = "m";
    while (text.size() < 59) text += "*m";
    // The text grows from 1 by 2 characters at a time, so 29 rounds give 59 characters and 30
    // factors of m.
    ASSERT_EQ(text.size(), 59u);
    text += "m";  // the last factor is "mm": millimetre
    auto r = parse_unit(text);
    ASSERT_TRUE(r.ok()) << r.error().message;
    // Turning the last "m" into "mm" changes the scale but adds no factor, so the exponent stays
    // 30.
    EXPECT_EQ(r.value().dim[BaseDim::M], Exponent(30));
    // Characters are code points: 30 two-byte Ω signs are 30 characters, not 60 bytes.
    std::string ohms;
    // The 30 signs are joined by 29 operators: 59 characters but 89 bytes, so a limit counted in
    // bytes would refuse this text.
    for (int i = 0; i < 30; ++i) ohms += i ? "*\u03A9" : "\u03A9";
    EXPECT_TRUE(parse_unit(ohms).ok());
}

TEST(ParseUnit, ExponentOverflowIsRefused) {
    // Each text overflows in a different operation: adding 1 to the largest exponent, multiplying
    // a denominator by 3, and subtracting 2 from the negated maximum. The last needs 2, because
    // subtracting 1 gives INT64_MIN, which still fits.
    for (const char* text : {"m^9223372036854775807*m", "(m^(1/9223372036854775807))^(1/3)",
                             "m^(-9223372036854775807)/m^2"}) {
        SCOPED_TRACE(text);
        auto r = parse_unit(text);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message, "an exponent beyond 64 bits");
    }
    // A sum that only overflows before reduction stays exact.
    auto r = parse_unit("m^(9223372036854775807/2)*m^(9223372036854775807/2)");
    // The maximum is odd, so each half is already in lowest terms. The numerators add up to twice
    // the maximum, beyond 64 bits, and only dividing by 2 brings the result back into range.
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r.value().dim[BaseDim::M], Exponent(9223372036854775807));
}

// The lookup matches a complete symbol with its case and does not split off prefixes: "mm" is not
// found here, although parse_unit reads it as a prefixed metre. A miss gives a null pointer, so
// the first lookup is asserted before anything is dereferenced.
TEST(UnitSymbol, LooksUpWholeSymbolsByBytes) {
    ASSERT_NE(unit_symbol("mmHg"), nullptr);
    EXPECT_FALSE(unit_symbol("mmHg")->prefixable);
    EXPECT_TRUE(unit_symbol("\u03A9")->prefixable);
    EXPECT_EQ(unit_symbol("MIN"), nullptr);
    EXPECT_EQ(unit_symbol("mm"), nullptr);
    EXPECT_EQ(unit_symbol(""), nullptr);
}

struct ExponentCase {
    const char* text;
    // The reduced numerator and denominator, or nullopt where the text must be refused.
    std::optional<std::pair<std::int64_t, std::int64_t>> want;
};

TEST(ParseExponent, ReadsIntegersFractionsAndDecimals) {
    using P = std::pair<std::int64_t, std::int64_t>;
    // Results are in lowest terms with the sign on the numerator, so "4/-6" gives -2/3 and "0/-5"
    // gives 0/1. Eighteen decimals still fit, since 10^18 is below 2^63; nineteen would need a
    // denominator of 10^19 and are refused.
    const ExponentCase cases[] = {
        {" 3 ", P{3, 1}},   {"-4/6", P{-2, 3}},  {"4/-6", P{-2, 3}},  {"+2", P{2, 1}},
        {"2.50", P{5, 2}},  {"1.", P{1, 1}},     {".5", P{1, 2}},     {"-0.25", P{-1, 4}},
        {"0", P{0, 1}},     {"0/-5", P{0, 1}},   {" 1 / 2 ", P{1, 2}},
        {"0.000000000000000001", P{1, 1000000000000000000}},
        {"1/0", std::nullopt},   {"-", std::nullopt},   {".", std::nullopt}, {"", std::nullopt},
        {"1.5.2", std::nullopt}, {"0.0000000000000000001", std::nullopt},  {"x", std::nullopt},
        {"9223372036854775808", std::nullopt}, {"1e3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto e = parse_exponent(c.text);
        // Comparing has_value first makes it enough to test e alone before both optionals are
        // dereferenced.
        ASSERT_EQ(e.has_value(), c.want.has_value());
        if (e) {
            // The outer parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ((P{e->num(), e->den()}), *c.want);
        }
    }
}

TEST(ExponentArithmetic, IsExactAndRefusesOverflow) {
    constexpr std::int64_t kMax = INT64_MAX;
    EXPECT_EQ(exponent_add(frac(1, 2), frac(1, 3)).value(), frac(5, 6));
    // A difference of zero must equal the default exponent, so zero needs one form whatever
    // denominators led to it.
    EXPECT_EQ(exponent_sub(frac(1, 2), frac(1, 2)).value(), Exponent());
    EXPECT_EQ(exponent_mul(frac(2, 3), frac(3, 4)).value(), frac(1, 2));
    EXPECT_EQ(exponent_mul(Exponent(kMax), frac(1, kMax)).value(), Exponent(1));
    EXPECT_FALSE(exponent_add(Exponent(kMax), Exponent(1)).ok());
    EXPECT_FALSE(exponent_sub(Exponent(INT64_MIN), Exponent(1)).ok());
    // The product is 1/(2·kMax), which has no common factor to remove, so its denominator cannot
    // fit.
    EXPECT_FALSE(exponent_mul(frac(1, kMax), frac(1, 2)).ok());
    // Negating INT64_MIN gives 2^63, one more than the largest value.
    EXPECT_EQ(exponent_mul(Exponent(INT64_MIN), Exponent(-1)).error().message, "an exponent beyond 64 bits");
    // The reduced form of INT64_MIN / -2 fits.
    EXPECT_EQ(Exponent::make(INT64_MIN, -2).value(), Exponent(INT64_MIN / -2));
    EXPECT_FALSE(Exponent::make(INT64_MIN, -1).has_value());
}

}  // namespace
}  // namespace qn
