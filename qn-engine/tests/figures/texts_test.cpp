/*
 * Checks the wording that figures show: shortened texts, labels for values and inputs, complex
 * numbers, series labels, titles, ordinals and answer lines. Most tests are tables of a text and
 * its expected form, and the JSON values come through one small parsing helper. Where a value has
 * no sensible short text the functions return no value, and the tables expect std::nullopt for it.
 * The title tests share a rule: a name that reads as a symbol is never re-cased.
 */
#include "qn/figures/texts.h"

#include <gtest/gtest.h>

#include "qn/figures/heat_map.h"

namespace qn::figures {
namespace {

// Takes the parsed value without looking for a failure, so it is meant only for literals that are
// valid JSON.
Json json(const char* text) { return parse_json(text).value(); }

// The limit includes the ellipsis: 8 leaves seven characters of the text. It counts characters,
// not bytes: the five two-byte letters of the last case are cut to three, and no letter is split
// in the middle.
TEST(FigureTexts, TruncateCountsCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t n;
        std::string cut, cut_left;
    } cases[] = {
        {"seven characters kept", "Mean value of x", 8, "Mean va\u2026", "\u2026ue of x"},
        {"long label", "Mean squared error of the model", 12, "Mean square\u2026", "\u2026f the model"},
        {"short enough", "abc", 4, "abc", "abc"},
        {"three characters left", "abcdef", 4, "abc\u2026", "\u2026def"},
        {"left cut", "abcdefghij", 6, "abcde\u2026", "\u2026fghij"},
        {"multi-byte characters", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4, "\xC3\xA9\xC3\xA9\xC3\xA9\u2026", "\u2026\xC3\xA9\xC3\xA9\xC3\xA9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(truncate_chars(c.text, c.n), c.cut) << c.name;
        EXPECT_EQ(truncate_chars_left(c.text, c.n), c.cut_left) << c.name;
    }
}

// The label reads "name = value unit". Booleans and complex numbers drop the unit, and a list
// shows four entries before the ellipsis. A string longer than 48 characters, an empty one, null,
// a number too large for a double such as 1e999, or a list holding a string gives no label.
TEST(FigureTexts, ValueAndInputLabels) {
    // One string on each side of the length limit.
    const std::string s49(49, 'a'), s48(48, 'a');
    struct Case {
        const char* name;
        Json value;
        const char* unit;
        std::optional<std::string> label;
    } cases[] = {
        {"number with unit", json("2.5"), "m", "v = 2.5 m"},
        {"unit 1 is none", json("3"), "1", "v = 3"},
        {"long list", json("[1, 2, 3, 4, 5]"), "m", "v = [1, 2, 3, 4, \u2026] m"},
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
    // Called alone, value_label leaves plain numbers to the caller and gives words for a boolean.
    EXPECT_EQ(value_label(json("3")), std::nullopt);
    EXPECT_EQ(value_label(json("false")), "no");
}

// A float keeps its decimal point, so 1 is written "1.0" and stays apart from an integer. Of the
// JSON forms a boolean and a string have a text, while a list and a JSON number have none.
TEST(FigureTexts, ScalarTextOfEveryInputForm) {
    EXPECT_EQ(scalar_text(InputValue::text("a b")), "a b");
    EXPECT_EQ(scalar_text(InputValue::integer(-7)), "-7");
    EXPECT_EQ(scalar_text(InputValue::number(1)), "1.0");
    EXPECT_EQ(scalar_text(InputValue::json(json("true"))), "true");
    EXPECT_EQ(scalar_text(InputValue::json(json("\"s\""))), "s");
    EXPECT_EQ(scalar_text(InputValue::json(json("[1]"))), std::nullopt);
    EXPECT_EQ(scalar_text(InputValue::json(json("2"))), std::nullopt);
}

// The sign of the imaginary part becomes the operator, and a zero imaginary part is left out. A
// plain number counts as complex with imaginary part 0; an object needs both parts, and both must
// be numbers.
TEST(FigureTexts, ComplexPartsAndText) {
    EXPECT_EQ(complex_text(1, -2), "1 - 2i");
    EXPECT_EQ(complex_text(1, 0), "1");
    EXPECT_EQ(complex_text(0.5, 3), "0.5 + 3i");
    EXPECT_EQ(complex_parts(json(R"({"re": 1, "im": 2})")), std::pair(1.0, 2.0));
    EXPECT_EQ(complex_parts(json("4")), std::pair(4.0, 0.0));
    EXPECT_EQ(complex_parts(json(R"({"re": 1})")), std::nullopt);
    EXPECT_EQ(complex_parts(json(R"({"re": 1, "im": "2"})")), std::nullopt);
}

// References count entries from 0 and labels from 1, so element 2 reads "entry 3". A name without
// an output still gets a label, made from the name itself.
TEST(FigureTexts, SeriesAndParenLabels) {
    const std::vector<ResultOutput> outputs = {{"w", "kg", "weights", json("[1, 2, 3]")},
                                               {"n", "", "", json("3")}};
    EXPECT_EQ(series_label(outputs, SeriesRef::element("w", 2)), "Weights, entry 3 (kg)");
    EXPECT_EQ(series_label(outputs, SeriesRef::whole("n")), "n");  // a symbol keeps its case
    EXPECT_EQ(series_label(outputs, SeriesRef::whole("missing")), "Missing");
    EXPECT_EQ(display_label(SeriesRef::element("w", 0)), "entry 1 of w");
    // Only a parenthesis at the very end with a blank before it is taken off, and only one: "f(x)"
    // stays whole, and "a (b) (c)" loses just the "(c)".
    struct Case {
        const char* text;
        const char* stripped;
    } cases[] = {{"Speed (m/s)", "Speed"}, {"f(x)", "f(x)"}, {"a (b) c", "a (b) c"}, {" (only)", ""},
                 {"a (b) (c)", "a (b)"}};
    for (const Case& c : cases) EXPECT_EQ(strip_paren_suffix(c.text), c.stripped) << c.text;
}

// lower_first changes a capital only when a small letter follows, so "Distance" is lowered while
// "RMSE" and "X" stay. Capitalizing can lengthen the text, as the sharp s becomes "SS". Blanks and
// empty texts pass through unchanged.
TEST(FigureTexts, FirstLetterCase) {
    // The accented cases are split into two literals because a hex escape takes in every hex digit
    // after it: the "c" of "cart" and the "e" would otherwise become part of the escape.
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

// A label that starts with the article gets ", as computed" at the end, which avoids "The computed
// the mean". The article must be a whole word, so "theory" takes the usual form. Long labels are
// cut between words.
TEST(FigureTexts, ComputedTitle) {
    struct Case {
        std::string label, title;
    } cases[] = {
        {"The mean of x", "The mean of x, as computed"},
        {"the mean", "The mean, as computed"},
        {"Distance", "The computed distance"},
        {"RMSE", "The computed RMSE"},
        {"theory", "The computed theory"},
        // One word is never cut: the title takes a second line.
        {std::string(80, 'a'), "The computed " + std::string(80, 'a')},
        {"weights of the first layer of the network in the order they are stored in memory, row by row",
         "The computed weights of the first layer of the network in the order they are\u2026"},
    };
    for (const Case& c : cases) EXPECT_EQ(computed_title(c.label), c.title) << c.label;
}

// Names count as symbols here when they are a single letter, are in capitals, or hold a digit or
// "_"; plain words such as "loss" and "step" are left out. A meaning that contains a formula or
// one of these symbols is replaced by the output's name, as with "accuracy of the TP count".
TEST(FigureTexts, TitlesNameFormulasBySymbol) {
    const std::vector<std::string> symbols =
        title_symbols({"z", "TP", "lr0", "eta_min", "loss", "step", "probabilities", "f1", "accuracy", "w_new"});
    EXPECT_EQ(symbols, (std::vector<std::string>{"z", "TP", "lr0", "eta_min", "f1", "w_new"}));
    const std::vector<ResultOutput> outputs = {
        {"probabilities", "", "sigma(w.x + b) for each sample", json("[0.5, 0.6]")},
        {"f1", "", "2 TP / (2 TP + FP + FN)", json("0.8")},
        {"accuracy", "", "accuracy of the TP count", json("0.8")},
        {"loss", "", "loss value", json("0.1")},
        {"ratio", "", "a over b", json("2")},
        {"w_new", "", "parameters after the step", json("[1, 2]")},
        {"neighbor_distances", "", "their distances, ascending", json("[1.5, 2]")},
        {"its_size", "", "items in the list", json("2")},
    };
    struct Case {
        const char* name;
        SeriesRef ref;
        const char* label;
    } cases[] = {
        // A symbol is written as declared, at the start of a title too.
        {"parenthesis", SeriesRef::element("probabilities", 1), "probabilities, entry 2"},
        {"slash", SeriesRef::whole("f1"), "f1"},
        {"declared symbol as a word", SeriesRef::whole("accuracy"), "accuracy"},
        // "loss" is a declared symbol that reads as a word: the meaning stays, as a sentence begins.
        {"plain word symbol", SeriesRef::whole("loss"), "Loss value"},
        {"one-letter word", SeriesRef::whole("ratio"), "a over b"},
        {"meaning kept", SeriesRef::element("w_new", 0), "Parameters after the step, entry 1"},
        // A meaning that opens with a pronoun says nothing alone: the name, in words.
        {"pronoun", SeriesRef::whole("neighbor_distances"), "Neighbor distances"},
        {"pronoun-like word", SeriesRef::whole("its_size"), "Items in the list"},
    };
    // title_start is the form that opens a title, so it capitalizes where that is allowed.
    for (const Case& c : cases) EXPECT_EQ(title_start(outputs, c.ref, symbols), c.label) << c.name;
    // Inside a title the meaning keeps its case.
    EXPECT_EQ(title_label(outputs, SeriesRef::whole("loss"), symbols), "loss value");
    // Words with "_" or a digit, symbols and formulas are never upper-cased.
    for (const char* t : {"lr0 gamma^k", "eta_min", "w_new, entry 1", "sigma(w.x + b)", "z", "x2 loss"})
        EXPECT_EQ(title_first(t, symbols), t);
}

// The last two digits decide before the last one: 11, 12, 13 and 111 take "th", while 21 and 101
// follow their final 1.
TEST(FigureTexts, Ordinals) {
    const std::pair<std::size_t, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},    {4, "4th"},    {11, "11th"},
                                                         {12, "12th"}, {13, "13th"}, {21, "21st"},  {22, "22nd"},  {101, "101st"},
                                                         {111, "111th"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(ordinal(n), text) << n;
}

// The entry part is set aside and the rest is shortened to fit. In the noise-free case both
// remarks must go, since dropping only the last would leave 51 characters for a limit of 50. In
// the last case ", row 2, column 3" takes 17 of the 30, leaving room for two words and an
// ellipsis, so the text stays whole.
TEST(FigureTexts, TruncationKeepsTheEntryPart) {
    struct Case {
        const char* text;
        std::size_t n;
        const char* want;
    } cases[] = {
        {"short, entry 2", 50, "short, entry 2"},
        // The parenthetical remark goes first, the entry part stays.
        {"first-moment estimate before the step (zeros at the start), entry 1", 50,
         "first-moment estimate before the step, entry 1"},
        {"true (noise-free) value at each test point (one per row), entry 2", 50, "true value at each test point, entry 2"},
        {"short (kept), entry 2", 50, "short (kept), entry 2"},
        {"a very long label without any remark at all in it, entry 12", 30, "a very long label\u2026, entry 12"},
        // No cut keeps three words: the title takes a second line.
        {"the weights of the layer, row 2, column 3", 30, "the weights of the layer, row 2, column 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(truncate_keeping_entry(c.text, c.n), c.want) << c.text;
}

// The bounds 0 and 2 select the first two names, so "c" gets no line. A value that is absent is
// still listed, as "no answer", which keeps each line matched to its name.
TEST(FigureTexts, AnswerLines) {
    EXPECT_EQ(answer_lines({"a", "b", "c"}, {1.5, std::nullopt, 2}, 0, 2),
              (std::vector<std::string>{"a: 1.5", "b: no answer"}));
}

}  // namespace
}  // namespace qn::figures
