#include "qn/figures/texts.h"

#include <gtest/gtest.h>

#include "qn/figures/heat_map.h"

namespace qn::figures {
namespace {

Json json(const char* text) { return parse_json(text).value(); }

TEST(FigureTexts, TruncateCountsCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t n;
        std::string cut, cut_left;
    } cases[] = {
        {"blank at the cut removed", "Mean value of x", 8, "Mean...", "..e of x"},
        {"long label", "Mean squared error of the model", 12, "Mean squa...", ".. the model"},
        {"short enough", "abc", 4, "abc", "abc"},
        {"one character left", "abcdef", 4, "a...", "..ef"},
        {"left cut", "abcdefghij", 6, "abc...", "..ghij"},
        {"multi-byte characters", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4, "\xC3\xA9...", "..\xC3\xA9\xC3\xA9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(truncate_chars(c.text, c.n), c.cut) << c.name;
        EXPECT_EQ(truncate_chars_left(c.text, c.n), c.cut_left) << c.name;
    }
}

TEST(FigureTexts, ValueAndInputLabels) {
    const std::string s49(49, 'a'), s48(48, 'a');
    struct Case {
        const char* name;
        Json value;
        const char* unit;
        std::optional<std::string> label;
    } cases[] = {
        {"number with unit", json("2.5"), "m", "v = 2.5 m"},
        {"unit 1 is none", json("3"), "1", "v = 3"},
        {"long list", json("[1, 2, 3, 4, 5]"), "m", "v = [1, 2, 3, 4, ...] m"},
        {"short list", json("[1, 2]"), "m", "v = [1, 2] m"},
        {"boolean, no unit", json("true"), "m", "v = yes"},
        {"complex, no unit", json(R"({"re": 1, "im": -2})"), "m", "v = 1 - 2i"},
        {"string of 48", Json(s48), "", "v = " + s48},
        {"string of 49", Json(s49), "", std::nullopt},
        {"empty string", Json(""), "", std::nullopt},
        {"null", Json(), "", std::nullopt},
        {"unreadable number text", *Json::number_from_text("1e999"), "", std::nullopt},
        {"list holding a string", json(R"([1, "x"])"), "", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(input_label({"v", c.unit, "", c.value}), c.label) << c.name;
    EXPECT_EQ(value_label(json("3")), std::nullopt);
    EXPECT_EQ(value_label(json("false")), "no");
}

TEST(FigureTexts, ScalarTextOfEveryInputForm) {
    EXPECT_EQ(scalar_text(InputValue::text("a b")), "a b");
    EXPECT_EQ(scalar_text(InputValue::integer(-7)), "-7");
    EXPECT_EQ(scalar_text(InputValue::number(1)), "1.0");
    EXPECT_EQ(scalar_text(InputValue::json(json("true"))), "true");
    EXPECT_EQ(scalar_text(InputValue::json(json("\"s\""))), "s");
    EXPECT_EQ(scalar_text(InputValue::json(json("[1]"))), std::nullopt);
    EXPECT_EQ(scalar_text(InputValue::json(json("2"))), std::nullopt);
}

TEST(FigureTexts, ComplexPartsAndText) {
    EXPECT_EQ(complex_text(1, -2), "1 - 2i");
    EXPECT_EQ(complex_text(1, 0), "1");
    EXPECT_EQ(complex_text(0.5, 3), "0.5 + 3i");
    EXPECT_EQ(complex_parts(json(R"({"re": 1, "im": 2})")), std::pair(1.0, 2.0));
    EXPECT_EQ(complex_parts(json("4")), std::pair(4.0, 0.0));
    EXPECT_EQ(complex_parts(json(R"({"re": 1})")), std::nullopt);
    EXPECT_EQ(complex_parts(json(R"({"re": 1, "im": "2"})")), std::nullopt);
}

TEST(FigureTexts, SeriesAndParenLabels) {
    const std::vector<ResultOutput> outputs = {{"w", "kg", "weights", json("[1, 2, 3]")},
                                               {"n", "", "", json("3")}};
    EXPECT_EQ(series_label(outputs, SeriesRef::element("w", 2)), "Weights, entry 3 (kg)");
    EXPECT_EQ(series_label(outputs, SeriesRef::whole("n")), "N");
    EXPECT_EQ(series_label(outputs, SeriesRef::whole("missing")), "Missing");
    EXPECT_EQ(display_label(SeriesRef::element("w", 0)), "w[1]");
    struct Case {
        const char* text;
        const char* stripped;
    } cases[] = {{"Speed (m/s)", "Speed"}, {"f(x)", "f(x)"}, {"a (b) c", "a (b) c"}, {" (only)", ""},
                 {"a (b) (c)", "a (b)"}};
    for (const Case& c : cases) EXPECT_EQ(strip_paren_suffix(c.text), c.stripped) << c.text;
}

TEST(FigureTexts, FirstLetterCase) {
    struct Case {
        const char* text;
        const char* capitalized;
        const char* lowered;
    } cases[] = {
        {"", "", ""},
        {"   ", "   ", "   "},
        {"Distance", "Distance", "distance"},
        {"Mean value", "Mean value", "mean value"},
        {"RMSE", "RMSE", "RMSE"},
        {"X", "X", "X"},
        {"pH", "PH", "pH"},
        {"speed", "Speed", "speed"},
        {"\xC3\x89" "cart type", "\xC3\x89" "cart type", "\xC3\xA9" "cart type"},
        {"\xC3\x9F" "e", "SSe", "\xC3\x9F" "e"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(capitalize_first(c.text), c.capitalized) << c.text;
        EXPECT_EQ(lower_first(c.text), c.lowered) << c.text;
    }
}

TEST(FigureTexts, ComputedTitle) {
    struct Case {
        std::string label, title;
    } cases[] = {
        {"The mean of x", "The mean of x, as computed"},
        {"the mean", "The mean, as computed"},
        {"Distance", "The computed distance"},
        {"RMSE", "The computed RMSE"},
        {"theory", "The computed theory"},
        {std::string(80, 'a'), "The computed " + std::string(67, 'a') + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(computed_title(c.label), c.title) << c.label;
}

TEST(FigureTexts, AnswerLines) {
    EXPECT_EQ(answer_lines({"a", "b", "c"}, {1.5, std::nullopt, 2}, 0, 2),
              (std::vector<std::string>{"a: 1.5", "b: no answer"}));
}

}  // namespace
}  // namespace qn::figures
