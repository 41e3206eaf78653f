/*
 * Runs a table of texts through parse_number_text, which gives either nothing or the leading
 * number with the text left after it. The rows set the border between the two: a unit, a percent
 * sign or a comma may follow the number, while a second point or an operator makes the whole text
 * no number.
 */
#include "qn/figures/number_reader.h"

#include <gtest/gtest.h>

namespace qn::figures {
namespace {

TEST(NumberReader, NumbersAndWhatFollows) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<double> value;
        const char* rest;
    } cases[] = {
        {"empty", "", std::nullopt, ""},
        {"blanks", "   ", std::nullopt, ""},
        {"lone sign", "-", std::nullopt, ""},
        {"lone point", ".", std::nullopt, ""},
        {"minus sign and unit", " \xE2\x88\x92" "5 kg ", -5, "kg"},
        {"percent", "12.5%", 12.5, "%"},
        {"letter after", "3x", 3, "x"},
        {"exponent", "1e-3", 0.001, ""},
        {"exponent and unit", "1E5m", 100000, "m"},
        {"bare e", "2e", 2, "e"},
        {"e and sign without digits", "2e+", 2, "e+"},
        {"two points", "1.2.3", std::nullopt, ""},
        {"leading point", ".5", 0.5, ""},
        {"trailing point", "5.", 5, ""},
        {"plus sign", "+7", 7, ""},
        {"overflow", "1e999", std::nullopt, ""},
        {"product", "2 * 3", std::nullopt, ""},
        {"product unspaced", "2*3", std::nullopt, ""},
        {"difference", "4-1", std::nullopt, ""},
        {"power", "2^3", std::nullopt, ""},
        {"parenthesis", "2 (3)", std::nullopt, ""},
        {"unit with slash", "2 m/s", 2, "m/s"},
        {"comma", "1,000", 1, ",000"},
        {"inf", "inf", std::nullopt, ""},
        {"nan", "nan", std::nullopt, ""},
        {"no-break space trimmed", "\xC2\xA0" "4\xC2\xA0", 4, ""},
    };
    for (const Case& c : cases) {
        const std::optional<NumberText> r = parse_number_text(c.text);
        // Presence is compared first, so that c.value can be dereferenced below once r holds a
        // number. A mismatch ends the test, and the later rows are not run.
        ASSERT_EQ(r.has_value(), c.value.has_value()) << c.name;
        // Rows without a number stop here; their rest column is not compared.
        if (!r) continue;
        // Exact equality, with no tolerance: 1e-3 must give the same double as the literal 0.001.
        EXPECT_EQ(r->value, *c.value) << c.name;
        EXPECT_EQ(r->rest, c.rest) << c.name;
    }
}

}  // namespace
}  // namespace qn::figures
