/*
 * Checks the filling of explanation templates from a data object with inputs and outputs, and the
 * text given to single values. A placeholder that is well formed but cannot be filled makes
 * render_explanation return nothing for the whole template, while one that is not well formed
 * stays in the text as written. The helpers entry and data_of build the data, and the tables hold
 * the expected text or nullopt.
 */
#include "qn/engine/explain.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace qn {
namespace {

Json entry(Json value, Json unit) { return Json::object({{"value", std::move(value)}, {"unit", std::move(unit)}}); }

Json data_of(Json inputs, Json outputs) {
    return Json::object({{"inputs", std::move(inputs)}, {"outputs", std::move(outputs)}});
}

TEST(Explain, RendersOrRefusesWholeTemplates) {
    // The entries are chosen so that the output tells which one was read: t is 3 among the inputs
    // and 7 among the outputs. Units come as text, "1", empty, null and a number, because each of
    // these is treated differently.
    const Json data = data_of(Json::object({{"t", entry(3, "1")}, {"x", entry(2, "m")}, {"on", entry(true, "")}, {"off", entry(false, "")}}),
                              Json::object({{"loss", entry(Json(0.25), "1")},
                                            {"e", entry(Json(0.25), "J")},
                                            {"t", entry(7, nullptr)},
                                            {"n", entry(nullptr, nullptr)},
                                            {"l", entry(Json::array({1, nullptr}), nullptr)},
                                            {"u2", entry(1, 2)},
                                            {"u1", entry(1, "1")},
                                            {"zero", entry(0, nullptr)}}));
    // In the count rows the number picks the phrase: 1 takes the singular, 0.25 and 0 take the
    // last of two phrases, and with three phrases the first is for zero. A missing value, a null
    // (also inside an array) or a value of the wrong type refuses the template. Too many phrases,
    // or a choice on unit, leaves the placeholder as it stands.
    struct Case {
        const char* tmpl;
        std::optional<std::string> want;
    } cases[] = {
        {"Loss {out:loss}.", "Loss 0.25."},
        {"Energy {out:e}.", "Energy 0.25 J."},
        {"{out:missing} and {out:loss}", std::nullopt},
        {"{val:t}", "7"},       // outputs win over inputs
        {"{in:t}", "3"},        // in never looks at outputs
        {"{val:x}", "2 m"},     // falls back to inputs
        {"{unit:x}", "m"},
        {"{unit:loss}", std::nullopt},  // unit "1" is no unit
        {"{unit:t}", std::nullopt},     // null unit
        {"{out:n}", std::nullopt},
        {"{out:l}", std::nullopt},
        {"{out:u2}", "1 2"},  // a non-string unit is written as JSON
        {"{out:x y}, {foo:x}, {in:} and {in:2x}", "{out:x y}, {foo:x}, {in:} and {in:2x}"},
        {"{x} is {out:loss}", "{x} is 0.25"},
        {"no colon {", "no colon {"},
        {"plain", "plain"},
        // A yes/no value speaks through its phrases, and only a yes/no value does.
        {"Biases{in:on?, one per unit| are left out}.", "Biases, one per unit."},
        {"Biases{in:off?, one per unit| are left out}.", "Biases are left out."},
        {"{val:off?|none} at {out:loss}", "none at 0.25"},
        {"{in:t?yes|no}", std::nullopt},
        {"{in:missing?yes|no}", std::nullopt},
        {"{in:on?a|b|c} and {unit:on?a|b}", "{in:on?a|b|c} and {unit:on?a|b}"},
        // A count takes the phrase of its number; "#" is the number with its unit.
        {"with {out:u1#1 vote|# votes}", "with 1 vote"},
        {"with {out:t#1 vote|# votes}", "with 7 votes"},
        {"every {in:x#metre|# metres}", "every 2 m metres"},
        {"{out:zero#the row|the # rows}", "the 0 rows"},
        {"{out:loss#one|#}", "0.25"},
        {"{in:on#one|many}", std::nullopt},  // a yes/no value is no count
        {"{out:l#one|many}", std::nullopt},
        {"{in:t#a|b|c|d} {unit:t#a|b}", "{in:t#a|b|c|d} {unit:t#a|b}"},
        {"{out:zero#no rows|the row|the # rows}", "no rows"},
        {"{out:loss#one|##}", std::nullopt},  // no ordinal of a fraction
        {"every {in:x#position|## position}", std::nullopt},  // nor of a length
        {"{in:on?a|b|}", "{in:on?a|b|}"},
    };
    for (const auto& c : cases) EXPECT_EQ(render_explanation(c.tmpl, data), c.want) << c.tmpl;
}

// Every form a count phrase takes, at the counts whose words differ.
TEST(Explain, CountPhrasesReadAtEachCount) {
    // Ordinal endings depend on the last two digits: 11, 12, 13 and 111 take "th", although 21, 22
    // and 101 take "st" or "nd". The phrase "##, # in all" gives "2nd, 2 in all" for 2, so a
    // double mark must be read as one ordinal and not as two plain numbers. With only two phrases,
    // zero takes the second.
    struct Case {
        const char* phrase;
        std::vector<std::pair<std::int64_t, const char*>> want;
    } cases[] = {
        {"{in:n#1 zero|# zeros}", {{0, "0 zeros"}, {1, "1 zero"}, {2, "2 zeros"}, {21, "21 zeros"}}},
        {"{in:n#no zeros|1 zero|# zeros}", {{0, "no zeros"}, {1, "1 zero"}, {3, "3 zeros"}, {11, "11 zeros"}}},
        {"every {in:n#position|## position}",
         {{1, "every position"}, {2, "every 2nd position"}, {3, "every 3rd position"}, {4, "every 4th position"},
          {11, "every 11th position"}, {12, "every 12th position"}, {13, "every 13th position"}, {21, "every 21st position"},
          {22, "every 22nd position"}, {101, "every 101st position"}, {111, "every 111th position"}}},
        {"{in:n#none|one|##, # in all}", {{0, "none"}, {1, "one"}, {2, "2nd, 2 in all"}}},
        {"{in:n#the # rows}", {}},  // one phrase alone is no count form
    };
    for (const Case& c : cases) {
        // An empty list stands for a phrase that must come back unchanged. Without this branch
        // such a case would check nothing, since the loop below would not run.
        if (c.want.empty()) {
            const Json data = data_of(Json::object({{"n", entry(2, "")}}), Json::object());
            EXPECT_EQ(render_explanation(c.phrase, data), c.phrase);
        }
        for (const auto& [n, text] : c.want)
            EXPECT_EQ(render_explanation(c.phrase, data_of(Json::object({{"n", entry(n, "")}}), Json::object())), text)
                << c.phrase << " at " << n;
    }
}

TEST(Explain, ValueTexts) {
    // Building numbers from text keeps how they were written, which matters for "-0" and "-0.0":
    // the first is an integer and prints "0", the second a float that keeps its sign.
    auto num = [](const char* t) { return *Json::number_from_text(t); };
    // Floats are shortened to six significant digits, so 1.2345679e-315 gives 1.23457e-315, but an
    // integer keeps all its digits even beyond int64. An object with numeric re and im reads as a
    // complex number in either member order; if re is text, the result is nullopt and not the
    // general "{re: a, im: 0}" form.
    struct Case {
        Json v;
        std::optional<std::string> want;
    } cases[] = {
        {num("0.30000000000000004"), "0.3"},
        {num("2.5e6"), "2.5e+06"},
        // below the normal floats the text's digits are all the value holds: no binary digits
        {num("5.31e-321"), "5.31e-321"},
        {num("1.2345679e-315"), "1.23457e-315"},
        {num("2.2250738585e-308"), "2.22507e-308"},
        {num("12345678901234567890"), "12345678901234567890"},
        {num("-0"), "0"},
        {num("-0.0"), "-0"},
        {true, "yes"},
        {Json::array({1, Json(2.5)}), "[1, 2.5]"},
        {Json::object({{"re", 1}, {"im", -2}}), "1 - 2i"},
        {Json::object({{"im", 0}, {"re", 1}}), "1 + 0i"},
        {Json::object({{"re", "a"}, {"im", 0}}), std::nullopt},
        {Json::object({{"a", 1}, {"b", Json::array({true})}}), "{a: 1, b: [yes]}"},
        {Json::array(), "[]"},
        {Json::object(), "{}"},
        {nullptr, std::nullopt},
        {"text", "text"},
    };
    for (const auto& c : cases) EXPECT_EQ(explain_value_text(c.v), c.want) << c.v.to_string();
}

}  // namespace
}  // namespace qn
