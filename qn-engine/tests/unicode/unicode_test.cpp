#include "qn/unicode/unicode.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using namespace qn::unicode;

// Code points chosen to be the same in every Unicode version since 14.0. Where Python's
// str tests use another definition it is noted: isalpha is categories L*, isspace the
// bidirectional classes, isnumeric any Numeric_Type; these tables follow the properties.
struct Props {
    char32_t c;
    bool white_space, alphabetic, uppercase, lowercase, cased, case_ignorable, numeric;
};

TEST(Unicode, PropertiesOfCodePoints) {
    const Props cases[] = {
        //  c        ws     alpha  upper  lower  cased  ignor  numeric
        {U'A', false, true, true, false, true, false, false},
        {U'a', false, true, false, true, true, false, false},
        {U'0', false, false, false, false, false, false, true},
        {U' ', true, false, false, false, false, false, false},
        {U'\t', true, false, false, false, false, false, false},
        {0x000D, true, false, false, false, false, false, false},
        {0x001F, false, false, false, false, false, false, false},  // Python: isspace
        {0x0085, true, false, false, false, false, false, false},
        {0x00A0, true, false, false, false, false, false, false},
        {0x1680, true, false, false, false, false, false, false},
        {0x2028, true, false, false, false, false, false, false},
        {0x202F, true, false, false, false, false, false, false},
        {0x3000, true, false, false, false, false, false, false},
        {0x200B, false, false, false, false, false, true, false},  // zero width space: not white space
        {0x180E, false, false, false, false, false, true, false},
        {U'\'', false, false, false, false, false, true, false},
        {U'.', false, false, false, false, false, true, false},
        {U':', false, false, false, false, false, true, false},
        {U'-', false, false, false, false, false, false, false},
        {0x00AA, false, true, false, true, true, false, false},  // feminine ordinal: Other_Lowercase
        {0x00B2, false, false, false, false, false, false, true},  // superscript two (Python: isdigit)
        {0x00B5, false, true, false, true, true, false, false},
        {0x00BD, false, false, false, false, false, false, true},
        {0x00DF, false, true, false, true, true, false, false},
        {0x01C5, false, true, false, false, true, false, false},  // titlecase Dž: neither upper nor lower
        {0x02B0, false, true, false, true, true, true, false},    // modifier letter small h
        {0x0301, false, false, false, false, false, true, false},
        {0x0345, false, true, false, true, true, true, false},  // Python: not isalpha (Mn)
        {0x03A3, false, true, true, false, true, false, false},
        {0x0660, false, false, false, false, false, false, true},  // Arabic-Indic zero
        {0x2160, false, true, true, false, true, false, true},     // Roman numeral one; Python: not isalpha
        {0x2170, false, true, false, true, true, false, true},
        {0x24B6, false, true, true, false, true, false, false},  // circled A; Python: not isalpha (So)
        {0x3042, false, true, false, false, false, false, false},
        {0x4E00, false, true, false, false, false, false, false},  // Python: isnumeric (Numeric_Type)
        {0x1F600, false, false, false, false, false, false, false},
        {0x10FFFF, false, false, false, false, false, false, false},
        {0x110000, false, false, false, false, false, false, false},  // not a code point
        {0xFFFFFFFF, false, false, false, false, false, false, false},
    };
    for (const auto& p : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << std::uint32_t(p.c));
        EXPECT_EQ(is_white_space(p.c), p.white_space);
        EXPECT_EQ(is_alphabetic(p.c), p.alphabetic);
        EXPECT_EQ(is_uppercase(p.c), p.uppercase);
        EXPECT_EQ(is_lowercase(p.c), p.lowercase);
        EXPECT_EQ(is_cased(p.c), p.cased);
        EXPECT_EQ(is_case_ignorable(p.c), p.case_ignorable);
        EXPECT_EQ(is_numeric(p.c), p.numeric);
    }
}

// The 25 code points of White_Space, and no others.
TEST(Unicode, WhiteSpaceIsTheFixedSet) {
    const std::vector<char32_t> expected = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,
                                            0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                                            0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                                            0x2029, 0x202F, 0x205F, 0x3000};
    std::vector<char32_t> found;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if (is_white_space(c)) found.push_back(c);
    EXPECT_EQ(found, expected);
}

CaseMapping mapping(std::initializer_list<char32_t> cps) {
    CaseMapping m;
    for (char32_t c : cps) m.cps[m.size++] = c;
    return m;
}

struct Mapping {
    char32_t c;
    CaseMapping lower, upper;
};

TEST(Unicode, FullCaseMappings) {
    const Mapping cases[] = {
        {U'A', mapping({U'a'}), mapping({U'A'})},
        {U'a', mapping({U'a'}), mapping({U'A'})},
        {U'1', mapping({U'1'}), mapping({U'1'})},
        {0x00B5, mapping({0x00B5}), mapping({0x039C})},                  // micro sign to capital mu
        {0x00DF, mapping({0x00DF}), mapping({U'S', U'S'})},              // sharp s
        {0x1E9E, mapping({0x00DF}), mapping({0x1E9E})},                  // capital sharp s
        {0x0100, mapping({0x0101}), mapping({0x0100})},                  // alternating pairs
        {0x0101, mapping({0x0101}), mapping({0x0100})},
        {0x0130, mapping({U'i', 0x0307}), mapping({0x0130})},            // I with dot above
        {0x0131, mapping({0x0131}), mapping({U'I'})},                    // dotless i
        {0x0149, mapping({0x0149}), mapping({0x02BC, U'N'})},            // n preceded by apostrophe
        {0x017F, mapping({0x017F}), mapping({U'S'})},                    // long s
        {0x01C5, mapping({0x01C6}), mapping({0x01C4})},                  // titlecase Dž
        {0x0345, mapping({0x0345}), mapping({0x0399})},
        {0x0390, mapping({0x0390}), mapping({0x0399, 0x0308, 0x0301})},  // three code points
        {0x03A3, mapping({0x03C3}), mapping({0x03A3})},                  // sigma without context
        {0x03C2, mapping({0x03C2}), mapping({0x03A3})},
        {0x0587, mapping({0x0587}), mapping({0x0535, 0x0552})},          // Armenian ligature
        {0x1F80, mapping({0x1F80}), mapping({0x1F08, 0x0399})},
        {0x1FBC, mapping({0x1FB3}), mapping({0x0391, 0x0399})},
        {0x2160, mapping({0x2170}), mapping({0x2160})},
        {0x24B6, mapping({0x24D0}), mapping({0x24B6})},
        {0xFB03, mapping({0xFB03}), mapping({U'F', U'F', U'I'})},        // ffi ligature
        {0x10400, mapping({0x10428}), mapping({0x10400})},               // Deseret
        {0x4E00, mapping({0x4E00}), mapping({0x4E00})},
        {0x110000, mapping({0x110000}), mapping({0x110000})},
    };
    for (const auto& m : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << std::uint32_t(m.c));
        EXPECT_EQ(to_lower(m.c), m.lower);
        EXPECT_EQ(to_upper(m.c), m.upper);
    }
}

TEST(Unicode, LowerAppliesFinalSigma) {
    const struct {
        const char* text;
        const char* lowered;
    } cases[] = {
        {"", ""},
        {"Hello World 42", "hello world 42"},
        {"ΟΔΟΣ", "οδος"},
        {"Σ", "σ"},           // nothing cased before
        {"'Σ", "'σ"},
        {"ΣΑ", "σα"},
        {"ΑΣ Β", "ας β"},     // ends a word
        {"ΑΣ.", "ας."},       // case-ignorable after, then the end
        {"ΑΣ'Α", "ασ'α"},     // a letter after the ignorable one
        {"ΑΣΣ", "ασς"},
        {"ΑΣ1", "ας1"},
        {"AΣ\u0301", "aς\u0301"},
        {"İ", "i\u0307"},
        {"ẞ", "ß"},
    };
    for (const auto& c : cases) EXPECT_EQ(lower(c.text), c.lowered) << c.text;
    EXPECT_TRUE(is_final_sigma(U"ΑΣ", 1));
    EXPECT_FALSE(is_final_sigma(U"ΑΣΑ", 1));
    EXPECT_FALSE(is_final_sigma(U"Σ", 0));
}

TEST(Unicode, UpperUsesFullMappings) {
    const struct {
        const char* text;
        const char* uppered;
    } cases[] = {
        {"", ""},
        {"Hello World 42", "HELLO WORLD 42"},
        {"Straße", "STRASSE"},
        {"ﬃ", "FFI"},
        {"ŉ", "ʼN"},
        {"ǅ", "Ǆ"},
        {"ᾀ", "ἈΙ"},
        {"ος", "ΟΣ"},
        {"µ", "Μ"},
        {"😀", "😀"},
    };
    for (const auto& c : cases) EXPECT_EQ(upper(c.text), c.uppered) << c.text;
}

}  // namespace
