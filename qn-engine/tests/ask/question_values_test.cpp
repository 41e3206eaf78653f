/*
 * Checks how a question's numbers, units and lists are read, and when two such values count as the
 * same. The unit and scale readers get the output of tokenize_question and the index of the
 * number's token, and report how many tokens after it they took. Lists are read from raw text
 * instead, and the results are compared as JSON text. Most tests walk a table whose rows pair an
 * input with its expected reading, so a new rule is pinned by adding a row. No state passes
 * between the tests, so they run in any order.
 */
#include "qn/ask/question_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace qn {
namespace {

struct UnitCase {
    const char* question;  // the value token is the first token
    const char* unit;      // nullptr: no unit
    // Tokens the unit covers, without the number itself: "m/s^2" is m, /, s, ^ and 2, so 5.
    unsigned count;
};

// When the longest run does not parse, a shorter one is taken: "m^" falls back to "m" with count
// 1. The seven-token cap works the same way, cutting "kg*m^2/s^2" after the "s", so the last "^2"
// is left unread.
TEST(ReadUnitText, TakesTheLongestTouchingRunThatParses) {
    const UnitCase cases[] = {
        {"5 kg m/s", "kg", 1},          // "m" follows a blank
        {"3 m/s.", "m/s", 3},           // "." is no unit character
        {"5 m / s", "m", 1},
        {"5 \u00B0C", "\u00B0C", 2},    // longer than "°" alone
        {"45 \u00B0", "\u00B0", 1},
        {"2 m/", "m", 1},
        {"12 %", "%", 1},
        {"12 / s", nullptr, 0},         // "/" cannot start a unit
        {"3 m^2", "m^2", 3},
        {"3 m^", "m", 1},
        {"3 s^-1", "s^-1", 4},
        {"9.81 m/s^2 down", "m/s^2", 5},
        {"7 kg*m^2/s^2", "kg*m^2/s", 7},  // at most seven tokens
        {"4 kWh, 3 s", "kWh", 1},
        {"5", nullptr, 0},
        {"5 6 m", nullptr, 0},
        {"5 (m)", nullptr, 0},
        {"5 [1, 2]", nullptr, 0},
        {"5 xyzzy", nullptr, 0},
        {"5 m[1]", "m", 1},
    };
    for (const UnitCase& c : cases) {
        std::vector<QuestionToken> tokens = tokenize_question(c.question);
        std::optional<UnitReading> r = read_unit_text(tokens, 0);
        if (!c.unit) {
            // The message is evaluated only when the expectation fails, which is when r holds a
            // reading, so an empty r is not dereferenced here.
            EXPECT_FALSE(r.has_value()) << c.question << " read " << r->unit_text;
            continue;
        }
        // An ASSERT, because the lines below dereference r; a missing reading ends the whole test,
        // including the rows after it.
        ASSERT_TRUE(r.has_value()) << c.question;
        EXPECT_EQ(r->unit_text, c.unit) << c.question;
        EXPECT_EQ(r->token_count, c.count) << c.question;
        EXPECT_EQ(r->unit, parse_unit(c.unit).value()) << c.question;
    }
}

TEST(ReadUnitText, AnyPositionIsSafe) {
    std::vector<QuestionToken> tokens = tokenize_question("a 5 kg");
    EXPECT_EQ(read_unit_text(tokens, 1)->unit_text, "kg");
    EXPECT_FALSE(read_unit_text(tokens, 2).has_value());
    EXPECT_FALSE(read_unit_text(tokens, 3).has_value());
    // The largest index: adding 1 to it wraps to 0, so a bounds check of the form at + 1 < size
    // would let it through.
    EXPECT_FALSE(read_unit_text(tokens, static_cast<std::size_t>(-1)).has_value());
    EXPECT_FALSE(read_unit_text({}, 0).has_value());
}

// Turns a refusal into the word "nothing", so that one string comparison covers both accepted and
// refused texts.
std::string list_text(std::string_view text) {
    std::optional<Json> v = read_value_text(text);
    return v ? v->to_string() : "nothing";
}

// Builds a list text of n equal elements: numbers(3, "+1") gives "[+1, +1, +1]", and n = 0 gives
// "[]".
std::string numbers(int n, const char* each) {
    std::string s = "[";
    for (int k = 0; k < n; ++k) s += k ? std::string(", ") + each : each;
    return s + "]";
}

// Three outcomes are told apart: no result when the number stands alone, a readable scale with its
// value, and an unreadable one that still reports the text it could not read.
TEST(ReadNumberScale, ReadsCommonScalesExactlyAndRefusesTheRest) {
    struct Case {
        const char* name;
        const char* question;  // the number is the first token
        bool scaled;           // something follows that the number does not stand without
        bool readable;
        double value;
        const char* text;
        // Tokens after the number: "2^-1" has ^, - and 1, so 3, while text quotes the number too.
        unsigned count;
    };
    const Case cases[] = {
        {"alone", "40", false, false, 0, "", 0},
        {"a word after", "40 true positives", false, false, 0, "", 0},
        {"glued k", "40k", true, true, 40000, "40k", 1},
        {"glued M", "1.5M", true, true, 1500000, "1.5M", 1},
        {"thousand", "40 thousand", true, true, 40000, "40 thousand", 1},
        {"billion", "3 billion", true, true, 3e9, "3 billion", 1},
        {"digits kept exact", "0.1k", true, true, 100, "0.1k", 1},
        {"exponent shifted", "4e-1 million", true, true, 400000, "4e-1 million", 1},
        {"spaced k is a word", "40 k", false, false, 0, "", 0},
        {"hundred", "4 hundred", true, false, 0, "4 hundred", 1},
        {"dozen", "40 dozen", true, false, 0, "40 dozen", 1},
        {"glued letters", "4e1k", true, false, 0, "4e1k", 1},
        {"unit spelled out", "2 meters", true, false, 0, "2 meters", 1},
        {"power", "2^2", true, false, 0, "2^2", 2},
        {"negative power", "2^-1", true, false, 0, "2^-1", 3},
        {"product chain", "40*1000*2", true, false, 0, "40*1000*2", 4},
        {"operator alone", "40 /", true, false, 0, "40 /", 1},
        {"minus before a word", "5 - fold", false, false, 0, "", 0},
        {"difference", "5 - 3", true, false, 0, "5 - 3", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QuestionToken> tokens = tokenize_question(c.question);
        const std::optional<NumberScale> scale = read_number_scale(tokens, 0);
        ASSERT_EQ(scale.has_value(), c.scaled);
        if (!scale) continue;
        EXPECT_EQ(scale->readable, c.readable);
        if (c.readable) {
            // Exact equality, with no tolerance: a scale applied with a rounding error in the last
            // bit fails.
            EXPECT_EQ(scale->value, c.value);
        }
        EXPECT_EQ(scale->text, c.text);
        EXPECT_EQ(scale->token_count, c.count);
    }
    // The doubt quotes at most 60 characters of what was written.
    const std::vector<QuestionToken> long_number = tokenize_question("4" + std::string(500, '0') + " hundred");
    // The 60 characters are the "4" and 59 zeros. The ellipsis stands outside the quotes because
    // it was not written in the question.
    EXPECT_EQ(unread_number_doubt(*read_number_scale(long_number, 0)),
              "'4" + std::string(59, '0') + "'\u2026 is not a number this reader reads");
}

// The number format shows which reader took the text: "[1, 2, 3]" keeps its integers, while a
// single lenient element turns the whole list into floats. Both readers stop at three levels of
// nesting, and the rows with thousands of brackets must be refused without exhausting the stack.
TEST(ReadValueText, ReadsJsonLenientAndParenthesisedLists) {
    const std::pair<std::string, const char*> cases[] = {
        {"(1, 2, 3)", "[1,2,3]"},
        {" [1, 2, 3] ", "[1,2,3]"},
        {"[[1, 2], [3, 4]]", "[[1,2],[3,4]]"},
        {"[1, [2, 3]]", "[1,[2,3]]"},
        {"[[[1]]]", "[[[1]]]"},
        {"[]", "[]"},
        {"()", "[]"},
        {"(7)", "[7]"},
        // The lenient reader takes what JSON refuses, writing its numbers as floats.
        {"[+1, .5]", "[1.0,0.5]"},
        {"[1, -2e-3, 3.]", "[1.0,-0.002,3.0]"},
        {"[1, 2,]", "[1.0,2.0]"},
        {"[[+1], []]", "[[1.0],[]]"},
        {"\u3000[+1,\u20032]\u3000", "[1.0,2.0]"},
        {"(+1, 2)", "[1.0,2.0]"},
        // Not list values.
        {"5", "nothing"},
        {"", "nothing"},
        {"[1 2]", "nothing"},
        {"[1,,2]", "nothing"},
        {"[1-2]", "nothing"},
        {"[1, 2] x", "nothing"},
        {"[\"a\"]", "nothing"},
        {"[true]", "nothing"},
        {"[null]", "nothing"},
        {"[{}]", "nothing"},
        {"{\"a\": [1]}", "nothing"},
        {"[[[[1]]]]", "nothing"},
        {"[[[[+1]]]]", "nothing"},
        {"[+1e999]", "nothing"},
        {"[+1, \xff]", "nothing"},
        {"(1, 2", "nothing"},
        {std::string(10000, '['), "nothing"},
        {std::string(5000, '[') + std::string(5000, ']'), "nothing"},
    };
    // The text is cut to 40 characters so that a failing bracket row does not flood the log.
    for (const auto& [text, expected] : cases) EXPECT_EQ(list_text(text), expected) << text.substr(0, 40);
}

// "1" goes through the JSON reader and "+1" through the lenient one, so the limit is checked in
// both.
TEST(ReadValueText, AcceptsAtMost2000Elements) {
    EXPECT_EQ(read_value_text(numbers(2000, "1"))->size(), 2000u);
    EXPECT_EQ(read_value_text(numbers(2000, "+1"))->size(), 2000u);
    EXPECT_EQ(list_text(numbers(2001, "1")), "nothing");
    EXPECT_EQ(list_text(numbers(2001, "+1")), "nothing");
    // Wrapping the list neither uses up an element nor lifts the limit: 2000 inner numbers pass,
    // 2001 do not.
    EXPECT_EQ(read_value_text("[" + numbers(2000, "1") + "]")->size(), 1u);
    EXPECT_EQ(list_text("[" + numbers(2001, "1") + "]"), "nothing");
}

Json json(std::string_view text) { return parse_json(text).value(); }

// The relative tolerance is 1e-9, so around 2 a difference of 1e-10 matches and 1e-5 does not.
// Lists need the same length and nesting. Strings, booleans, null and objects do not match even
// themselves, nor does a list holding a string.
TEST(JsonValuesMatch, ComparesNumbersAndListsWithinTolerance) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"2", "2.0000000001", true},
        {"2", "2.00001", false},
        {"0", "1e-310", true},  // the floor 1e-300 gives a tolerance of 1e-309
        {"0", "1e-300", false},
        {"-3", "3", false},
        {"1e999", "1e999", false},  // an infinity counts as NaN
        {"[1, 2]", "[1, 2, 3]", false},
        {"[1, 2]", "[1, 2]", true},
        {"[[1, 2]]", "[[1, 2.0]]", true},
        {"[]", "[]", true},
        {"[1]", "1", false},
        {"1", "[1]", false},
        {"\"a\"", "\"a\"", false},
        {"true", "true", false},
        {"null", "null", false},
        {"{}", "{}", false},
        {"[\"a\"]", "[\"a\"]", false},
    };
    for (const auto& [a, b, expected] : cases) EXPECT_EQ(json_values_match(json(a), json(b)), expected) << a << " ~ " << b;
}

TEST(NumbersMatch, UsesTheGivenRelativeTolerance) {
    EXPECT_TRUE(numbers_match(1.0, 1.0000005, 1e-6));
    // The difference of 5e-7 is within the 1e-6 given above but far outside the default tolerance.
    EXPECT_FALSE(numbers_match(1.0, 1.0000005));
    EXPECT_FALSE(numbers_match(NAN, NAN));
    EXPECT_FALSE(numbers_match(INFINITY, INFINITY));
    EXPECT_TRUE(numbers_match(-0.0, 0.0));
}

// Only exponents count, not scale, so km equals mm and "%" has no dimension. Exponents may be
// fractions: rounding 1/2 to a whole number could make m^(1/2) pass for m.
TEST(UnitDimensions, CompareAllEightExponents) {
    auto unit = [](const char* text) { return parse_unit(text).value(); };
    EXPECT_TRUE(same_dimensions(unit("N"), unit("kg*m/s^2")));
    EXPECT_TRUE(same_dimensions(unit("km"), unit("mm")));
    EXPECT_FALSE(same_dimensions(unit("J"), unit("N")));
    EXPECT_FALSE(same_dimensions(unit("m^(1/2)"), unit("m")));
    EXPECT_TRUE(is_dimensionless(unit("%")));
    EXPECT_TRUE(is_dimensionless(unit("m/m")));
    EXPECT_FALSE(is_dimensionless(unit("\u00B0")));  // the radian is a dimension of its own
    EXPECT_FALSE(is_dimensionless(unit("mol")));
}

}  // namespace
}  // namespace qn
