/*
 * Reads each text twice with read_number_text, once per spelling, and compares both answers with
 * the expected number, where an empty optional means that the text is refused.
 */
#include "qn/engine/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qn {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// Equal values, or both NaN, or both nothing.
bool same(std::optional<double> a, std::optional<double> b) {
    // Handles refusals first, because the next line dereferences both sides. NaN then needs its
    // own test, since it never equals itself.
    if (!a || !b) return !a && !b;
    return (std::isnan(*a) && std::isnan(*b)) || *a == *b;
}

// The two spellings side by side: where they part is what the data (Decimal) and typed inputs
// (Written) have always accepted.
TEST(NumberText, DecimalAndWrittenSpellings) {
    // Written also accepts outer white space, the Unicode minus, underscores between digits and
    // commas that split off groups of three, so "1,000.5" is 1000.5. Ambiguous commas as in "1,5"
    // or "0,500" are refused by both. A value out of range is no refusal: 1e999 reads as infinity
    // and 1e-400 as 0.
    struct Case {
        const char* name;
        const char* text;
        std::optional<double> decimal, written;
    } cases[] = {
        {"plain", "1.5", 1.5, 1.5},
        {"signed exponent", "-2e+3", -2000.0, -2000.0},
        {"leading point", "+.5", 0.5, 0.5},
        {"trailing point", "5.", 5.0, 5.0},
        {"point alone", ".", std::nullopt, std::nullopt},
        {"exponent without digits", "1e", std::nullopt, std::nullopt},
        {"two signs", "+-1", std::nullopt, std::nullopt},
        {"white space around", " 1\t", std::nullopt, 1.0},
        {"white space inside", "1 000", std::nullopt, std::nullopt},
        {"Unicode minus", "\xE2\x88\x92" "3", std::nullopt, -3.0},
        {"digit-group comma", "1,000.5", std::nullopt, 1000.5},
        {"two digit groups", "-1,000,000", std::nullopt, -1e6},
        {"decimal comma", "1,5", std::nullopt, std::nullopt},
        {"zero before a group", "0,500", std::nullopt, std::nullopt},
        {"comma after the point", "0.500,1", std::nullopt, std::nullopt},
        {"trailing comma", "5,", std::nullopt, std::nullopt},
        {"underscore between digits", "1_000", std::nullopt, 1000.0},
        {"doubled underscore", "1__000", std::nullopt, std::nullopt},
        {"leading underscore", "_1", std::nullopt, std::nullopt},
        {"hex", "0x10", std::nullopt, std::nullopt},
        {"full-width digit", "\xEF\xBC\x91", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt, std::nullopt},
        {"infinity", "-Infinity", -kInf, -kInf},
        {"inf", "INF", kInf, kInf},
        {"nan", "nan", kNan, kNan},
        {"overflow", "1e999", kInf, kInf},
        {"underflow", "1e-400", 0.0, 0.0},
    };
    // EXPECT lets the remaining rows run after a failure, and the row's name is printed because a
    // tab or a full-width digit is hard to recognize in a message.
    for (const auto& c : cases) {
        EXPECT_TRUE(same(read_number_text(c.text, NumberSpelling::Decimal), c.decimal)) << c.name;
        EXPECT_TRUE(same(read_number_text(c.text, NumberSpelling::Written), c.written)) << c.name;
    }
}

}  // namespace
}  // namespace qn
