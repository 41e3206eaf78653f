// A text answer whose letters moved along the alphabet: one bar per letter, wrapping round
// after Z, at most 40 of them.
#include <gtest/gtest.h>

#include "figures/text_kinds_fixture.h"
#include "qn/embedded/figure_letter_shift.h"
#include "qn/figures/kinds.h"

namespace qn::figures {
namespace {

// Fills in the two fields the cases depend on. The name has to equal a key of the case's
// InputPairs, because the type that admits or excludes an entered value is declared here and not
// on the value itself.
InputDescriptor described(const char* name, const char* type) {
    InputDescriptor d;
    d.name = name;
    d.type = type;
    return d;
}

// The bar heights, read off their value labels.
std::vector<std::string> bar_values(const std::string& body) {
    // Skips to the end of the opening tag, whatever attributes follow the class, and takes the
    // text up to the next '<'. The result is empty when no bar carries its value, which the 40-bar
    // case expects.
    std::vector<std::string> out;
    const std::string open = "<text class=\"qnp-bt\"";
    for (std::size_t at = body.find(open); at != std::string::npos; at = body.find(open, at + 1)) {
        const std::size_t from = body.find('>', at) + 1;
        out.push_back(body.substr(from, body.find('<', from) - from));
    }
    return out;
}

// Counted apart from the value labels, since above 16 bars the labels are gone while the bars
// remain. The closing quote in the pattern keeps out longer class names that begin the same way.
std::size_t bars(const std::string& body) {
    std::size_t n = 0;
    for (std::size_t at = body.find("<rect class=\"qnp-b\""); at != std::string::npos; at = body.find("<rect class=\"qnp-b\"", at + 1))
        ++n;
    return n;
}

TEST(LetterShiftKind, ShiftsOfEachLetter) {
    const std::string sixty(60, 'a'), sixty_shifted(60, 'c');
    struct Case {
        const char* name;
        std::string in, out;
        std::size_t bars;
        std::vector<std::string> values;  // when at most 16 bars carry their value
        // Each label is the input letter followed by the output letter at the same position, in
        // the case they were written in.
        std::vector<std::string> labels;
        const char* caption_end;
    };
    // The height is the output letter's place minus the input letter's, modulo 26: H to K is 10 -
    // 7 = 3, and b to A is 0 - 1 = -1, which wraps to 25. Letters are paired by their count among
    // letters, so in "a-b c" and "x y z" the c meets the z although other characters stand
    // between.
    const Case cases[] = {
        {"a shift of three", "HELLO", "KHOOR", 5, {"3", "3", "3", "3", "3"}, {">HK<", ">EH<", ">LO<", ">OR<"}, "moved."},
        {"wrapping round, case ignored", "abc", "ZAB", 3, {"25", "25", "25"}, {">aZ<", ">bA<", ">cB<"}, "moved."},
        {"blanks and punctuation passed over", "a-b c", "x y z", 3, {"23", "23", "23"}, {">ax<", ">cz<"}, "moved."},
        {"no shift", "same", "SAME", 4, {"0", "0", "0", "0"}, {">sS<"}, "moved."},
        {"60 letters: the first 40", sixty, sixty_shifted, 40, {}, {">ac<"}, "moved (first 40 letters)."},
    };
    for (const Case& c : cases) {
        const InputPairs inputs = {{"plain", InputValue::text(c.in)}};
        FigureContext ctx;
        ctx.inputs = &inputs;
        ctx.descriptors = {described("plain", "text")};
        // The number comes first on purpose: the figure has to pass over an output that is no text
        // and measure against cipher, which the caption then names.
        ctx.outputs = {{"n", "", "", Json(3)}, {"cipher", "", "", Json(c.out)}};
        const OptDraft d = letter_shift_figure(ctx);
        ASSERT_TRUE(d.has_value()) << c.name;
        EXPECT_EQ(d->title, "How far each letter of plain moves") << c.name;
        EXPECT_EQ(d->caption, "For each letter of plain and the same position of cipher: how many places along the "
                              "alphabet (A to Z, wrapping round) it " +
                                  std::string(c.caption_end))
            << c.name;
        EXPECT_EQ(bars(d->body), c.bars) << c.name;
        EXPECT_EQ(bar_values(d->body), c.values) << c.name;
        for (const std::string& label : c.labels) EXPECT_NE(d->body.find(label), std::string::npos) << c.name << label;
        EXPECT_NE(d->body.find(">Shift in the alphabet</text>"), std::string::npos) << c.name;
    }
}

TEST(LetterShiftKind, WhichInputAndOutput) {
    struct Case {
        const char* name;
        InputPairs inputs;
        std::vector<std::pair<const char*, Json>> outputs;
        const char* title;  // nullptr: no figure
    };
    // Input and output both get this text, so their letter counts agree and the length alone rules
    // the figure out.
    const std::string many(401, 'q');
    // A matching output has as many letters as the input. With "abc", o1 has two letters and o2 is
    // a number, so o3 is taken. In "éab" two letters count, which fits "xy". An unmatched text
    // input lets the search go on to u, but one holding a JSON array stops it, even though u would
    // fit.
    const Case cases[] = {
        {"one letter is too few", {{"t", InputValue::text("a")}}, {{"o", Json("b")}}, nullptr},
        {"401 letters are too many", {{"t", InputValue::text(many)}}, {{"o", Json(many)}}, nullptr},
        {"letter counts differ", {{"t", InputValue::text("abc")}}, {{"o", Json("abcd")}}, nullptr},
        {"letters beyond A to Z do not count", {{"t", InputValue::text("éab")}}, {{"o", Json("xy")}},
         "How far each letter of t moves"},
        {"the first output that matches",
         {{"t", InputValue::text("abc")}},
         {{"o1", Json("ab")}, {"o2", Json(7)}, {"o3", Json("bcd")}, {"o4", Json("cde")}},
         "How far each letter of t moves"},
        {"a later text input matches", {{"t", InputValue::text("ab")}, {"u", InputValue::text("abc")}}, {{"o", Json("bcd")}},
         "How far each letter of u moves"},
        {"a text input without a text value ends the search",
         {{"t", InputValue::json(Json::array())}, {"u", InputValue::text("abc")}},
         {{"o", Json("bcd")}},
         nullptr},
        {"inputs of other types are passed over", {{"n", InputValue::text("abc")}}, {{"o", Json("bcd")}}, nullptr},
    };
    for (const Case& c : cases) {
        FigureContext ctx;
        ctx.inputs = &c.inputs;
        // The same three descriptors serve every case, so some of them have no entered value. The
        // integer n comes first, holding a text that would match if its type were ignored.
        ctx.descriptors = {described("n", "integer"), described("t", "text"), described("u", "text")};
        for (const auto& [name, value] : c.outputs) ctx.outputs.push_back({name, "", "", value});
        const OptDraft d = letter_shift_figure(ctx);
        // A missing figure is a correct result for some cases, so presence is compared first and
        // the title is read only when there is a draft.
        ASSERT_EQ(d.has_value(), c.title != nullptr) << c.name;
        if (d) {
            EXPECT_EQ(d->title, c.title) << c.name;
        }
    }
    // The first matching output is the one measured against.
    const InputPairs inputs = {{"t", InputValue::text("abc")}};
    FigureContext ctx;
    ctx.inputs = &inputs;
    ctx.descriptors = {described("t", "text")};
    ctx.outputs = {{"o3", "", "", Json("bcd")}, {"o4", "", "", Json("cde")}};
    const OptDraft d = letter_shift_figure(ctx);
    ASSERT_TRUE(d.has_value());
    // The title names just the input, so the caption and the heights have to tell o3 from o4: abc
    // to bcd moves 1, abc to cde would move 2.
    EXPECT_NE(d->caption.find(" position of o3:"), std::string::npos);
    EXPECT_EQ(bar_values(d->body), (std::vector<std::string>{"1", "1", "1"}));
}

// Runs the whole procedure instead of a context made by hand, and finds the figure by its title
// among those returned. "Hello, World" has ten letters, few enough for the bars to carry their
// values, and each moves 3.
TEST(LetterShiftKind, InThePlannersGroup) {
    const auto figs =
        test::text_kinds_run("fx_caesar", {{"plain", InputValue::text("Hello, World")}, {"k", InputValue::integer(3)}});
    const auto shift = std::find_if(figs.begin(), figs.end(), [](const Figure& f) { return f.title == "How far each letter of plain moves"; });
    ASSERT_NE(shift, figs.end());
    EXPECT_EQ(bar_values(shift->svg), std::vector<std::string>(10, "3"));
}

TEST(LetterShiftKind, GoldenDocument) {
    const InputPairs inputs = {{"plain", InputValue::text("Veni, vidi")}, {"k", InputValue::integer(13)}};
    FigureContext ctx;
    ctx.inputs = &inputs;
    ctx.descriptors = input_descriptors(test::text_kinds_pack(), "fx_caesar");
    ctx.outputs = {{"cipher", "", "the enciphered message", Json(test::caesar("Veni, vidi", 13))}};
    ctx.marker_line = "cipher = Irav, ivqv";
    const OptDraft d = letter_shift_figure(ctx);
    ASSERT_TRUE(d.has_value());
    test::expect_golden(*d, embedded_figure_letter_shift(), "letter_shift.svg");
}

}  // namespace
}  // namespace qn::figures
