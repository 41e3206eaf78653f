#include "qn/engine/coerce.h"

#include <gtest/gtest.h>

#include "qn/base/utf8.h"
#include "qn/unicode/unicode.h"

namespace qn {
namespace {

InputSpec spec(std::string type) {
    InputSpec s;
    s.symbol = "x";
    s.set_type(std::move(type));
    return s;
}

Json js(const char* text) { return parse_json(text).value(); }

// The message of a failure, "" for unreadable; nullopt for success.
std::optional<std::string> failure_of(const CoerceResult& r) {
    if (!r) return r.error().message.value_or("");
    return std::nullopt;
}

TEST(Coerce, Vectors) {
    InputSpec s = spec("vector");
    s.min_length = 1;
    const std::vector<double> want{1, 2, 3};
    for (const InputValue& v : {InputValue::text("[1, 2, 3]"), InputValue::text("1 2 3"), InputValue::text("1;2;3"),
                                InputValue::json(js("[1, 2, 3]")), InputValue::text("[1, 2,,3]"),
                                InputValue::text("1\n2\n3")}) {
        auto r = coerce_input(s, v);
        ASSERT_FALSE(failure_of(r)) << *failure_of(r);
        EXPECT_EQ(std::get<std::vector<double>>(r.value().v), want);
    }
    struct Case {
        InputValue v;
        const char* msg;
    } cases[] = {
        {InputValue::text(""), "x: needs at least 1 entries, got 0"},
        {InputValue::text("1, two"), "x: 'two' is not a number"},
        {InputValue::text("1, inf"), "x: 'inf' is not a finite number"},
        {InputValue::json(js("[1, true]")), "x: expected a number, got True"},
        {InputValue::integer(3), ""},
        {InputValue::json(nullptr), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(failure_of(coerce_input(s, c.v)), c.msg) << input_display(c.v);
    auto comma = coerce_input(s, InputValue::text("1,000"));
    EXPECT_EQ(std::get<std::vector<double>>(comma.value().v), (std::vector<double>{1, 0}));
    auto grouped = coerce_input(s, InputValue::json(js(R"(["1,000", "1_000", "\u22122"])")));
    EXPECT_EQ(std::get<std::vector<double>>(grouped.value().v), (std::vector<double>{1000, 1000, -2}));
}

// Pieces part at commas, semicolons and white space as the Unicode tables define it, whether the
// byte is judged by the quick table or the character by the tables.
TEST(Coerce, VectorPiecesPartAtWhiteSpace) {
    for (char32_t c = 0; c < 0x3100; ++c) {
        if (c == '[' || c == ']' || (c >= 0xD800 && c < 0xE000)) continue;
        std::string text = "1";
        append_utf8(text, c);
        text += "2";
        const bool parts = c == ',' || c == ';' || unicode::is_white_space(c);
        EXPECT_EQ(split_vector_text(text).size(), parts ? 2u : 1u) << std::uint32_t(c);
    }
    EXPECT_EQ(split_vector_text("[ 1,\u00a02 ;\u30003 ]"), (std::vector<std::string_view>{"1", "2", "3"}));
    EXPECT_EQ(split_matrix_text("[[1, 2] ,\n [3, 4]]"), (std::vector<std::string_view>{"1, 2", "3, 4"}));
    EXPECT_EQ(split_matrix_text("[[1, 2]x[3]] "), (std::vector<std::string_view>{"1, 2]x[3"}));
    EXPECT_EQ(split_matrix_text("1 2;\u3000; 3"), (std::vector<std::string_view>{"1 2", " 3"}));
}

TEST(Coerce, Matrices) {
    InputSpec s = spec("matrix");
    const Matrix want{{1, 2}, {3, 4}};
    for (const InputValue& v : {InputValue::text("[[1, 2], [3, 4]]"), InputValue::text("1 2; 3 4"),
                                InputValue::text("[[1 2][3 4]]"), InputValue::json(js("[[1, 2], [3, 4]]")),
                                InputValue::json(js(R"(["12", "34"])"))}) {
        auto r = coerce_input(s, v);
        ASSERT_FALSE(failure_of(r)) << *failure_of(r);
        EXPECT_EQ(std::get<Matrix>(r.value().v), want);
    }
    for (const InputValue& v :
         {InputValue::text("[[1, 2], [3]]"), InputValue::text(""), InputValue::json(js("[]"))})
        EXPECT_EQ(failure_of(coerce_input(s, v)), "x: expected a rectangular matrix (rows of equal length)");
    EXPECT_EQ(failure_of(coerce_input(s, InputValue::json(js("[1, 2]")))), "");  // a number row is unreadable
}

// The upper limits are counted before any entry is read: an entry that would fail its reading
// does not hide the count, and the count is the input's true one.
TEST(Coerce, LimitsComeBeforeTheEntries) {
    InputSpec v = spec("vector");
    v.min_length = 2;
    v.max_length = 3;
    InputSpec m = spec("matrix");
    m.max_rows = 2;
    m.max_cols = 3;
    struct Case {
        const char* name;
        const InputSpec& s;
        InputValue v;
        std::optional<std::string> msg;
    } cases[] = {
        {"vector text at the limit", v, InputValue::text("1 2 3"), std::nullopt},
        {"vector text over", v, InputValue::text("1, 2, 3, x"), "x: allows at most 3 entries, got 4"},
        {"vector array over", v, InputValue::json(js(R"([1, 2, 3, "x", 5])")), "x: allows at most 3 entries, got 5"},
        {"vector, too few after the reading", v, InputValue::text("x"), "x: 'x' is not a number"},
        {"vector too short", v, InputValue::text("1"), "x: needs at least 2 entries, got 1"},
        {"matrix at the limits", m, InputValue::text("1 2 3; 4 5 6"), std::nullopt},
        {"matrix text, rows", m, InputValue::text("1; 2; x"), "x: allows at most 2 rows, got 3"},
        {"matrix text, columns", m, InputValue::text("1 2; 3 4 5 x"), "x: allows at most 3 columns, got 4"},
        {"matrix array, rows", m, InputValue::json(js(R"([[1], [2], ["x"]])")), "x: allows at most 2 rows, got 3"},
        {"matrix array, columns", m, InputValue::json(js(R"([[1], [2, 3, 4, "x"]])")),
         "x: allows at most 3 columns, got 4"},
        {"matrix of texts, columns", m, InputValue::json(js(R"(["12", "1234"])")), "x: allows at most 3 columns, got 4"},
        {"matrix text, ragged within the limits", m, InputValue::text("1 2; 3"),
         "x: expected a rectangular matrix (rows of equal length)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure_of(coerce_input(c.s, c.v)), c.msg);
    }
}

TEST(Coerce, Integers) {
    InputSpec s = spec("integer");
    s.max = Bound{1000, "1000"};
    struct Case {
        InputValue v;
        std::variant<std::int64_t, const char*> want;
    } cases[] = {
        {InputValue::text("12,345"), "x: must be at most 1000, got 12345"},
        {InputValue::text("3.0"), std::int64_t(3)},
        {InputValue::text("1e3"), std::int64_t(1000)},
        {InputValue::text("1_0"), std::int64_t(10)},
        {InputValue::text("2.5"), "x: expected a whole number written exactly, got '2.5'"},
        {InputValue::text("9223372036854775808"), "x: expected a whole number written exactly, got '9223372036854775808'"},
        {InputValue::text("1e300"), "x: expected a whole number written exactly, got '1e300'"},
        {InputValue::integer(1500), "x: must be at most 1000, got 1500"},
        {InputValue::json(js("true")), "x: expected a whole number, got True"},
        {InputValue::number(7.0), std::int64_t(7)},
        {InputValue::text("\xE2\x88\x92" "5"), std::int64_t(-5)},
    };
    for (const auto& c : cases) {
        auto r = coerce_input(s, c.v);
        if (auto* want = std::get_if<std::int64_t>(&c.want)) {
            ASSERT_FALSE(failure_of(r)) << *failure_of(r);
            EXPECT_EQ(std::get<std::int64_t>(r.value().v), *want);
        } else {
            EXPECT_EQ(failure_of(r), std::get<const char*>(c.want)) << input_display(c.v);
        }
    }
    InputSpec big = spec("integer");
    big.min = Bound{2000000, "2000000"};
    EXPECT_EQ(failure_of(coerce_input(big, InputValue::integer(1234567))), "x: must be at least 2000000, got 1.23457e+06");
    EXPECT_TRUE(looks_like_integer(" 1,5 "));
    EXPECT_FALSE(looks_like_integer(",5"));
}

TEST(Coerce, BooleansChoicesTexts) {
    auto boolean_of = [](const CoerceResult& r) { return std::get<TypedInput::Boolean>(r.value().v).value; };
    InputSpec b = spec("boolean");
    EXPECT_TRUE(boolean_of(coerce_input(b, InputValue::text(" YES "))));
    EXPECT_FALSE(boolean_of(coerce_input(b, InputValue::text("0"))));
    EXPECT_TRUE(boolean_of(coerce_input(b, InputValue::integer(1))));
    EXPECT_EQ(failure_of(coerce_input(b, InputValue::integer(2))), "x: expected true or false, got 2");
    EXPECT_EQ(failure_of(coerce_input(b, InputValue::number(1.0))), "x: expected true or false, got 1.0");

    InputSpec c = spec("choice");
    c.choices = {"arithmetic", "geometric"};
    EXPECT_EQ(*coerce_input(c, InputValue::text("Geometric ")).value().as_text(), "geometric");
    EXPECT_EQ(failure_of(coerce_input(c, InputValue::text("median"))), "x: one of arithmetic, geometric; got 'median'");
    // A huge bad text is quoted by its first 60 characters only.
    EXPECT_EQ(failure_of(coerce_input(c, InputValue::text(std::string(100000, 'a')))),
              "x: one of arithmetic, geometric; got '" + std::string(60, 'a') + "'\u2026");
    std::string accents;
    for (int i = 0; i < 61; ++i) accents += "\u00e9";
    EXPECT_EQ(failure_of(coerce_input(c, InputValue::text(accents))),
              "x: one of arithmetic, geometric; got '" + accents.substr(0, 120) + "'\u2026");
    EXPECT_EQ(failure_of(coerce_input(c, InputValue::text(accents.substr(0, 120)))),
              "x: one of arithmetic, geometric; got '" + accents.substr(0, 120) + "'");

    InputSpec t = spec("text");
    t.max_length = 2000;
    EXPECT_EQ(failure_of(coerce_input(t, InputValue::text(std::string(2001, 'a')))),
              "x: allows at most 2000 entries, got 2001");
    std::string two_byte;
    for (int i = 0; i < 2000; ++i) two_byte += "\xC3\xA9";
    EXPECT_FALSE(failure_of(coerce_input(t, InputValue::text(two_byte))));
    EXPECT_EQ(failure_of(coerce_input(t, InputValue::integer(3))), "x: expected text, got 3");
    EXPECT_EQ(failure_of(coerce_input(spec("number"), InputValue::integer(3))), "x: unknown input type 'number'");
    EXPECT_EQ(failure_of(coerce_input(spec("list"), InputValue::integer(3))), "x: unknown input type 'list'");
}

TEST(Coerce, Edges) {
    InputSpec s = spec("edges");
    auto edges_of = [](const CoerceResult& r) { return std::get<EdgeList>(r.value().v); };
    auto e = edges_of(coerce_input(s, InputValue::text("A-B 4, B\xE2\x80\x93" "C 2.5")));
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].u, "B");
    EXPECT_EQ(e[1].v, "C");
    EXPECT_EQ(*e[1].weight, 2.5);
    auto plain = edges_of(coerce_input(s, InputValue::text("A B; B C")));
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_FALSE(plain[0].weight);
    EXPECT_EQ(failure_of(coerce_input(s, InputValue::text("A-B 4, B-C"))), "x: give a weight for every edge or for none");
    EXPECT_EQ(failure_of(coerce_input(s, InputValue::text("A"))), "x: cannot read the edge 'A'; write 'A-B 4' or 'A B 4'");
    auto arr = edges_of(coerce_input(s, InputValue::json(js(R"([["A", "B", 1], ["B", "C", 2]])"))));
    ASSERT_EQ(arr.size(), 2u);
    EXPECT_EQ(*arr[1].weight, 2.0);
    auto chars = edges_of(coerce_input(s, InputValue::json(js(R"(["AB", "BC"])"))));
    EXPECT_EQ(chars[1].u, "B");
    EXPECT_EQ(failure_of(coerce_input(s, InputValue::json(js(R"([["A"]])")))),
              "x: each edge is (u, v) or (u, v, weight); got ['A']");
    EXPECT_EQ(failure_of(coerce_input(s, InputValue::json(js(R"([[" ", "B"]])")))),
              "x: an edge needs two node names; got [' ', 'B']");
}

}  // namespace
}  // namespace qn
