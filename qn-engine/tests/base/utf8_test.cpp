#include "qn/base/utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "qn/base/number_text.h"

namespace qn {
namespace {

TEST(Utf8, SequenceLengthRefusesEveryMalformedForm) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t length;
    };
    const Case cases[] = {
        {"ascii", "A", 1},
        {"two bytes", "\xC3\xA9", 2},
        {"three bytes", "\xE2\x82\xAC", 3},
        {"four bytes", "\xF0\x9F\x98\x80", 4},
        {"last code point", "\xF4\x8F\xBF\xBF", 4},
        {"stray continuation", "\x80", 0},
        {"overlong two", "\xC0\x80", 0},
        {"overlong three", "\xE0\x80\x80", 0},
        {"overlong four", "\xF0\x80\x80\x80", 0},
        {"surrogate", "\xED\xA0\x80", 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"lead byte F5", "\xF5\x80\x80\x80", 0},
        {"cut off", "\xE2\x82", 0},
        {"bad third byte", "\xE2\x82\x41", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_sequence_length(c.text, 0), c.length) << c.name;
}

// Replace stands each malformed byte for U+FFFD; Trust reads the bytes as a lead byte says,
// which is what the case mappings have always done with text taken as valid.
TEST(Utf8, DecodeTrustsOrReplacesMalformedBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string replaced, trusted;
    };
    const Case cases[] = {
        {"valid", "a\xC3\xA9\xF0\x9F\x98\x80", U"a\u00E9\U0001F600", U"a\u00E9\U0001F600"},
        {"stray continuation", "\x80" "A", U"\uFFFDA", U"\u0001"},
        {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD", U"/"},
        {"cut off at the end", "x\xE2\x82", U"x\uFFFD\uFFFD", U"x\u0082"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_utf8(c.text), c.replaced) << c.name;
        EXPECT_EQ(decode_utf8(c.text, Utf8Malformed::Trust), c.trusted) << c.name;
    }
}

TEST(Utf8, EncodingRoundTripsEveryLength) {
    for (char32_t c : {U'\0', U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
        std::string s;
        append_utf8(s, c);
        EXPECT_EQ(utf8_sequence_length(s, 0), s.size()) << std::uint32_t(c);
        EXPECT_EQ(decode_utf8(s), std::u32string(1, c)) << std::uint32_t(c);
    }
}

TEST(Utf8, PositionsCountCodePoints) {
    const std::string s = "a\xC3\xA9\xE2\x82\xAC" "b";  // a é € b
    EXPECT_EQ(utf8_length(s), 4u);
    EXPECT_EQ(utf8_offset(s, 2), 3u);
    EXPECT_EQ(utf8_offset(s, 9), s.size());
    EXPECT_EQ(chars_before(s, 6), 3u);
    EXPECT_EQ(utf8_char_len(s, 3), 3u);
    EXPECT_EQ(utf8_char_start_before(s, 6), 3u);
    EXPECT_EQ(utf8_char_start_before(s, 6, 4), 4u);  // never before the floor
}

TEST(NumberText, ReadDecimalReadsWholeTextsOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"0.1", 0.1},         {"-2.5e3", -2500.0}, {"1e400", INFINITY}, {"-1e400", -INFINITY},
        {"1e-400", 0.0},      {"5.", 5.0},         {".5", 0.5},         {"1.5x", std::nullopt},
        {"+1", std::nullopt}, {"", std::nullopt},  {"1e", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(read_decimal(c.text), c.value) << c.text;
    EXPECT_TRUE(std::signbit(*read_decimal("-1e-400")));
}

}  // namespace
}  // namespace qn
