/*
 * Checks two layers of text reading: UTF-8 decoding with its byte and character positions, and the
 * parsing of decimal numbers. Valid sequences round-trip through the encoder, while malformed ones
 * are measured as length 0 and then replaced or trusted as the caller chooses. The short decimal
 * reader is held against the full one, which acts as the reference for it.
 */
#include "qn/base/utf8.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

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
    // Length 0 is the refusal, so a caller that steps by the result has to handle it or it would
    // stand still. The last row has a good lead and second byte, but "A" where a third
    // continuation byte belongs.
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
    // Trust does the bit arithmetic without checks. The bytes 80 41 are read as a two-byte
    // sequence, (0 << 6) | 1 = U+0001, which swallows the "A". With E2 82 at the end of the text
    // just two bytes remain, and (2 << 6) | 2 gives U+0082.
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
    // The values sit at or near the points where the encoded length changes, such as U+07FF (two
    // bytes) and U+0800 (three). U+FFFD is also what a failed decode yields, so for it the length
    // check is what proves the encoding valid.
    for (char32_t c : {U'\0', U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
        std::string s;
        append_utf8(s, c);
        EXPECT_EQ(utf8_sequence_length(s, 0), s.size()) << std::uint32_t(c);
        EXPECT_EQ(decode_utf8(s), std::u32string(1, c)) << std::uint32_t(c);
    }
}

TEST(Utf8, PositionsCountCodePoints) {
    // By bytes, a is at 0, é at 1, € at 3 and b at 6, seven in all.
    const std::string s = "a\xC3\xA9\xE2\x82\xAC" "b";  // a é € b
    EXPECT_EQ(utf8_length(s), 4u);
    EXPECT_EQ(utf8_offset(s, 2), 3u);
    EXPECT_EQ(utf8_offset(s, 9), s.size());
    EXPECT_EQ(chars_before(s, 6), 3u);
    EXPECT_EQ(utf8_char_len(s, 3), 3u);
    EXPECT_EQ(utf8_char_start_before(s, 6), 3u);
    // Byte 4 is inside €, so a result stopped by the floor need not be the start of a character.
    EXPECT_EQ(utf8_char_start_before(s, 6, 4), 4u);  // never before the floor
}

TEST(NumberText, ReadDecimalReadsWholeTextsOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Too large a number becomes infinity and too small a one zero, both counted as read; a
    // leading plus or leftover characters are not.
    const Case cases[] = {
        {"0.1", 0.1},         {"-2.5e3", -2500.0}, {"1e400", INFINITY}, {"-1e400", -INFINITY},
        {"1e-400", 0.0},      {"5.", 5.0},         {".5", 0.5},         {"1.5x", std::nullopt},
        {"+1", std::nullopt}, {"", std::nullopt},  {"1e", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(read_decimal(c.text), c.value) << c.text;
    // -0.0 == 0.0 holds, so the sign of an underflowed negative has to be tested apart.
    EXPECT_TRUE(std::signbit(*read_decimal("-1e-400")));
}

// The short reader either gives read_decimal's float, bit for bit, or leaves the text to it.
TEST(NumberText, ShortDecimalsReadAsTheFullReaderDoes) {
    struct Case {
        const char* text;
        bool taken;
    };
    // Integers below 2^53 and powers of ten up to 10^22 are exact doubles, so dividing one by the
    // other rounds only once. Leading zeros do not count as digits: the 22-decimal text ending in
    // 1 is taken, but 1 followed by 22 decimals is not.
    const Case cases[] = {
        {"0", true},
        {"-0", true},
        {"-0.000", true},
        {"12.5", true},
        {"000123.4500", true},
        {"0.1", true},
        {"999999999999999", true},       // 15 digits
        {"9999999999999999", false},     // 16: past an exact mantissa
        {"0.000000000000000000001", true},   // 21 decimals
        {"1.0000000000000000000000", false},  // 22 decimals, 23 digits
        {"0.0000000000000000000001", true},  // 22 decimals
        {"0.00000000000000000000001", false},  // 23
        {"5.", false},
        {".5", false},
        {"-.5", false},
        {"-", false},
        {"", false},
        {"1e3", false},
        {"+1", false},
        {"1.2.3", false},
        {"1_000", false},
        {" 1", false},
        {"1,5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> v = read_short_decimal(c.text);
        EXPECT_EQ(v.has_value(), c.taken);
        if (v) {
            ASSERT_TRUE(read_decimal(c.text));
            // Comparing bits tells "-0" from "0", which == would treat as equal.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*v), std::bit_cast<std::uint64_t>(*read_decimal(c.text)));
        }
    }
    // Random spellings near the limits: halfway cases and long fractions included.
    std::uint64_t state = 0x243F6A8885A308D3ULL;
    // A xorshift generator with a fixed start, so a failing text comes back on each run. The state
    // must not be zero, because zero maps to itself.
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    int taken = 0;
    for (int n = 0; n < 200000; ++n) {
        std::string t = next() % 2 ? "-" : "";
        const int digits = 1 + int(next() % 17);
        for (int d = 0; d < digits; ++d) t += char('0' + next() % 10);
        // The point is placed by counting decimals from the end: "-123" with 2 becomes "-1.23".
        // Values of 0, or of digits and above, leave the number whole, so a digit stands before
        // any point.
        if (const int point = int(next() % (digits + 2)); point > 0 && point < digits) t.insert(t.size() - std::size_t(point), ".");
        const std::optional<double> v = read_short_decimal(t);
        if (!v) continue;
        ++taken;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*v), std::bit_cast<std::uint64_t>(read_decimal(t).value())) << t;
    }
    // Guards against a reader that refuses nearly everything and so passes the loop untested.
    // Lengths 1 to 15 of 17 should be taken, about 176,000 texts.
    EXPECT_GT(taken, 100000);
}

}  // namespace
}  // namespace qn
