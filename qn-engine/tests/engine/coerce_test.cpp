/*
 * Checks how raw input, given as text, JSON or a plain number, becomes a typed value under an
 * input spec, and the exact message when it cannot. Each test builds a spec, sets limits on it,
 * runs coerce_input and looks at either the typed variant or the failure. Text lists are first cut
 * into pieces by the splitters, which are also tested directly. The messages are compared word for
 * word, so a change of wording, or of the order in which checks run, shows up here.
 */
#include "qn/engine/coerce.h"

#include <gtest/gtest.h>

#include "qn/base/utf8.h"
#include "qn/unicode/unicode.h"

namespace qn {
namespace {

// The symbol "x" is what the "x: " at the head of the expected messages comes from. Any type name
// is accepted at this point; an unknown one is reported only by coerce_input. Limits are left as
// the spec has them by default, for the test to set.
InputSpec spec(std::string type) {
    InputSpec s;
    s.symbol = "x";
    s.set_type(std::move(type));
    return s;
}

// The literal has to be valid JSON, since the result is unwrapped without a check.
Json js(const char* text) { return parse_json(text).value(); }

// The message of a failure, "" for unreadable; nullopt for success.
std::optional<std::string> failure_of(const CoerceResult& r) {
    // An unreadable input still gives a filled optional holding "", so EXPECT_FALSE(failure_of(r))
    // demands a real success, and comparing with "" accepts neither a success nor a failure that
    // has a message.
    if (!r) return r.error().message.value_or("");
    return std::nullopt;
}

TEST(Coerce, Vectors) {
    InputSpec s = spec("vector");
    s.min_length = 1;
    const std::vector<double> want{1, 2, 3};
    // Commas, semicolons, blanks, tabs and line breaks are interchangeable between entries, and
    // the outer brackets are optional. A comma with white space around it is one separator, so "1
    // ,\t2  3" has three entries and no empty one.
    for (const InputValue& v : {InputValue::text("[1, 2, 3]"), InputValue::text("1 2 3"), InputValue::text("1;2;3"),
                                InputValue::json(js("[1, 2, 3]")), InputValue::text("1 ,\t2  3"),
                                InputValue::text("1\n2\n3")}) {
        auto r = coerce_input(s, v);
        ASSERT_FALSE(failure_of(r)) << *failure_of(r);
        EXPECT_EQ(std::get<std::vector<double>>(r.value().v), want);
    }
    // Empty text is a readable list of no entries and fails only on the minimum length. A bare
    // integer or null is no list at all, which gives the failure without a message. A JSON true is
    // refused rather than counted as 1, and it is shown as True.
    struct Case {
        InputValue v;
        const char* msg;
    } cases[] = {
        {InputValue::text(""), "x: needs at least 1 entry, got 0"},
        {InputValue::text("1, two"), "x: 'two' is not a number"},
        {InputValue::text("1, inf"), "x: 'inf' is not a finite number"},
        {InputValue::json(js("[1, true]")), "x: expected a number, got True"},
        {InputValue::integer(3), ""},
        {InputValue::json(nullptr), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(failure_of(coerce_input(s, c.v)), c.msg) << input_display(c.v);
    // In list text a comma separates entries, so "1,000" is the two numbers 1 and 0 and not a
    // thousand.
    auto comma = coerce_input(s, InputValue::text("1,000"));
    EXPECT_EQ(std::get<std::vector<double>>(comma.value().v), (std::vector<double>{1, 0}));
    // Inside a JSON array each string is one entry already, so its comma can only group digits and
    // "1,000" is 1000. The raw string passes the escape on to the JSON parser, which makes it the
    // minus sign U+2212.
    auto grouped = coerce_input(s, InputValue::json(js(R"(["1,000", "1_000", "\u22122"])")));
    EXPECT_EQ(std::get<std::vector<double>>(grouped.value().v), (std::vector<double>{1000, 1000, -2}));
}

// Pieces part at commas, semicolons and white space as the Unicode tables define it, whether the
// byte is judged by the quick table or the character by the tables.
TEST(Coerce, VectorPiecesPartAtWhiteSpace) {
    // The range ends past U+3000, the highest white space character in Unicode, so the whole set
    // is covered.
    for (char32_t c = 0; c < 0x3100; ++c) {
        // Square brackets are list marks, not piece characters, and so follow other rules than the
        // ones compared here.
        if (c == '[' || c == ']' || (c >= 0xD800 && c < 0xE000)) continue;
        std::string text = "1";
        append_utf8(text, c);
        text += "2";
        // The Unicode table is the reference: "1" and "2" around a separator make two pieces, and
        // around any other character they stay one.
        const bool parts = c == ',' || c == ';' || unicode::is_white_space(c);
        EXPECT_EQ(split_vector_text(text).items.size(), parts ? 2u : 1u) << std::uint32_t(c);
    }
    EXPECT_EQ(split_vector_text("[ 1,\u00a02 ;\u30003 ]").items, (std::vector<std::string_view>{"1", "2", "3"}));
    // White space, line breaks included, may surround the comma between two rows.
    EXPECT_EQ(split_matrix_text("[[1, 2] ,\n [3, 4]]").rows, (std::vector<std::string_view>{"1, 2", "3, 4"}));
    // Only a comma or white space may stand between "]" and "[" for rows to part. With an x there
    // the text stays one row, its inner brackets included, and the blank after the closing
    // brackets is ignored.
    EXPECT_EQ(split_matrix_text("[[1, 2]x[3]] ").rows, (std::vector<std::string_view>{"1, 2]x[3"}));
    // Wide white space alone between two marks leaves the entry empty.
    EXPECT_EQ(split_vector_text("1,\u3000,2").empty_entry, 2u);
    // Empty rows are numbered from 1, as the messages print them.
    EXPECT_EQ(split_matrix_text("1 2;\u3000; 3").empty_row, 2u);
}

TEST(Coerce, Matrices) {
    InputSpec s = spec("matrix");
    const Matrix want{{1, 2}, {3, 4}};
    // A JSON string standing for a row is read character by character, so "12" is the row 1, 2 and
    // not the number twelve. Bracketed rows in text need no comma between them.
    for (const InputValue& v : {InputValue::text("[[1, 2], [3, 4]]"), InputValue::text("1 2; 3 4"),
                                InputValue::text("[[1 2][3 4]]"), InputValue::json(js("[[1, 2], [3, 4]]")),
                                InputValue::json(js(R"(["12", "34"])"))}) {
        auto r = coerce_input(s, v);
        ASSERT_FALSE(failure_of(r)) << *failure_of(r);
        EXPECT_EQ(std::get<Matrix>(r.value().v), want);
    }
    // No rows at all counts as not rectangular, so empty input fails even though this spec sets no
    // limits.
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
    // The lower limit works the other way round: it is checked after the entries are read, so "x"
    // under a minimum of 2 fails as not a number. Column limits are also checked before the rows
    // are compared, which is why "1 2; 3 4 5 x" reports 4 columns and not a ragged matrix. The
    // spec members are references, so the specs must outlive the table.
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
    // The bound carries a number and its spelling; keep the two in step when changing a limit. It
    // is inclusive, as "1e3" is accepted under it.
    s.max = Bound{1000, "1000"};
    // For a single integer a comma groups digits, so "12,345" is read as 12345 and then fails the
    // bound, where a vector would have seen two entries. A JSON true is no whole number.
    struct Case {
        InputValue v;
        std::variant<std::int64_t, const char*> want;
    } cases[] = {
        {InputValue::text("12,345"), "x: must be at most 1000, got 12345"},
        {InputValue::text("3.0"), std::int64_t(3)},
        {InputValue::text("1e3"), std::int64_t(1000)},
        {InputValue::text("1_0"), std::int64_t(10)},
        {InputValue::text("2.5"), "x: expected a whole number written exactly, got '2.5'"},
        {InputValue::integer(1500), "x: must be at most 1000, got 1500"},
        {InputValue::json(js("true")), "x: expected a whole number, got True"},
        {InputValue::number(7.0), std::int64_t(7)},
        {InputValue::text("\xE2\x88\x92" "5"), std::int64_t(-5)},
    };
    for (const auto& c : cases) {
        auto r = coerce_input(s, c.v);
        // The type held by the expected value picks the check: an integer asks for success with
        // that value, a text for failure with that message.
        if (auto* want = std::get_if<std::int64_t>(&c.want)) {
            ASSERT_FALSE(failure_of(r)) << *failure_of(r);
            EXPECT_EQ(std::get<std::int64_t>(r.value().v), *want);
        } else {
            EXPECT_EQ(failure_of(r), std::get<const char*>(c.want)) << input_display(c.v);
        }
    }
}

// A bound message writes the refused whole number in full: rounded, 1000001 would read as
// 1e+06, the bound itself.
TEST(Coerce, BoundMessagesWriteWholeNumbersInFull) {
    InputSpec at_least = spec("integer");
    at_least.min = Bound{2000000, "2000000"};
    InputSpec at_most = spec("integer");
    at_most.max = Bound{1000000, "1000000"};
    // 9007199254740993 is 2^53 + 1, which no double can hold. Had the number gone through a double
    // on its way to the message, the text would end in 992.
    const struct {
        const char* name;
        const InputSpec& s;
        InputValue v;
        const char* msg;
    } cases[] = {
        {"below the least", at_least, InputValue::integer(1234567), "x: must be at least 2000000, got 1234567"},
        {"negative", at_least, InputValue::text("-1000001"), "x: must be at least 2000000, got -1000001"},
        {"one past the most", at_most, InputValue::integer(1000001), "x: must be at most 1000000, got 1000001"},
        {"beyond a double's whole numbers", at_most, InputValue::text("9007199254740993"),
         "x: must be at most 1000000, got 9007199254740993"},
        {"written with an exponent", at_most, InputValue::text("2e6"), "x: must be at most 1000000, got 2000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure_of(coerce_input(c.s, c.v)), c.msg) << c.name;
}

// A whole number is decided on the digits as written: commas only between groups of three,
// underscores only between digits, and no value taken for a nearby whole one.
TEST(Coerce, IntegersAsWritten) {
    const InputSpec s = spec("integer");
    // Goes through json_to_input rather than InputValue::json, so these rows cover the way a bare
    // JSON number keeps its written digits.
    auto json = [](const char* text) { return json_to_input(js(text)); };
    const std::string comma = "a comma may only separate groups of three digits (1,500)";
    const std::string underscore = "an underscore may only stand between two digits (1_000)";
    // Plain digits are read exactly, so they may use the full signed 64-bit range. The message
    // names the upper end for both signs: -2^63 is accepted, and -2^63 - 1 is refused with the
    // same words.
    const std::string digits_limit =
        " is beyond 2^63 \u2212 1 (9223372036854775807), the limit for a whole number written in digits";
    // With a point or an exponent the limit is lower, because past 2^53 doubles no longer hold
    // each whole number. 9007199254740992.0 passes and 9007199254740993.0 does not, though the
    // same digits without the point do.
    const std::string float_limit =
        " is beyond 2^53 (9007199254740992), the limit for a whole number written with a point or an exponent";
    // Several rows pin which complaint wins. "1,_0" breaks both the comma and the underscore rule
    // and gets the comma hint, while lists and "1, 2" get no hint. "1e-400" is refused although
    // its double would be 0, but "0.0e-999" is zero as written and passes. Messages quote text,
    // and JSON digits too long for 64 bits; a JSON number with a point or an exponent is shown
    // bare.
    struct Case {
        const char* name;
        InputValue v;
        std::variant<std::int64_t, std::string> want;
    } cases[] = {
        {"groups of three", InputValue::text("12,345"), std::int64_t(12345)},
        {"two groups", InputValue::text("1,000,000"), std::int64_t(1000000)},
        {"minus sign and a group", InputValue::text("\xE2\x88\x92" "1,000"), std::int64_t(-1000)},
        {"grouped with decimals", InputValue::text("1,000.0"), std::int64_t(1000)},
        {"a decimal comma", InputValue::text("1,5"), "x: '1,5' is not a whole number: " + comma},
        {"zero before a comma", InputValue::text("0,5"), "x: '0,5' is not a whole number: " + comma},
        {"a short group", InputValue::text("3,2"), "x: '3,2' is not a whole number: " + comma},
        {"a leading comma", InputValue::text(",5"), "x: ',5' is not a whole number: " + comma},
        {"a trailing comma", InputValue::text("5,"), "x: '5,' is not a whole number: " + comma},
        {"one-digit groups", InputValue::text("1,0,0"), "x: '1,0,0' is not a whole number: " + comma},
        {"zero first, group after", InputValue::text("0,500"), "x: '0,500' is not a whole number: " + comma},
        {"four digits first", InputValue::text("1234,567"), "x: '1234,567' is not a whole number: " + comma},
        {"comma in the decimals", InputValue::text("1.000,5"), "x: '1.000,5' is not a whole number: " + comma},
        {"comma beside an underscore", InputValue::text("1,_0"), "x: '1,_0' is not a whole number: " + comma},
        {"a JSON string", InputValue::json(js(R"("1,5")")), "x: '1,5' is not a whole number: " + comma},
        {"underscore at the end", InputValue::text("5_"), "x: '5_' is not a whole number: " + underscore},
        {"doubled underscore", InputValue::text("1__0"), "x: '1__0' is not a whole number: " + underscore},
        {"underscore first", InputValue::text("_10"), "x: '_10' is not a whole number: " + underscore},
        {"exponent that makes it whole", InputValue::text("1.5e1"), std::int64_t(15)},
        {"trailing zeros after the point", InputValue::text("40.000"), std::int64_t(40)},
        {"a tiny fraction as text", InputValue::text("40.00000000000000001"),
         "x: expected a whole number written exactly, got '40.00000000000000001'"},
        {"a tiny fraction as JSON", json("40.00000000000000001"),
         "x: expected a whole number written exactly, got 40.00000000000000001"},
        {"below the float range", InputValue::text("1e-400"), "x: expected a whole number written exactly, got '1e-400'"},
        {"below the float range as JSON", json("1e-400"), "x: expected a whole number written exactly, got 1e-400"},
        {"zero in any spelling", json("0.0e-999"), std::int64_t(0)},
        {"2^53 with a point", InputValue::text("9007199254740992.0"), std::int64_t(9007199254740992)},
        {"one past 2^53 with a point", InputValue::text("9007199254740993.0"), "x: '9007199254740993.0'" + float_limit},
        {"one past 2^53 as JSON", json("9007199254740993.0"), "x: 9007199254740993.0" + float_limit},
        {"10^30 with an exponent", json("1e30"), "x: 1e30" + float_limit},
        {"past the float range", json("1e400"), "x: 1e400" + float_limit},
        {"a float past 2^53", InputValue::number(1e30), "x: 1e+30" + float_limit},
        {"a float not whole", InputValue::number(2.5), "x: expected a whole number written exactly, got 2.5"},
        {"digits past 2^53", InputValue::text("9007199254740993"), std::int64_t(9007199254740993)},
        {"2^63 - 1", json("9223372036854775807"), std::int64_t(INT64_MAX)},
        {"-2^63", json("-9223372036854775808"), std::int64_t(INT64_MIN)},
        {"2^63", json("9223372036854775808"), "x: '9223372036854775808'" + digits_limit},
        {"-2^63 - 1", json("-9223372036854775809"), "x: '-9223372036854775809'" + digits_limit},
        {"2^64", json("18446744073709551616"), "x: '18446744073709551616'" + digits_limit},
        {"10^30 in digits", json("1000000000000000000000000000000"),
         "x: '1000000000000000000000000000000'" + digits_limit},
        {"grouped past 2^63", InputValue::text("9,223,372,036,854,775,808"), "x: '9,223,372,036,854,775,808'" + digits_limit},
        {"infinity", InputValue::text("inf"), "x: 'inf' is not a finite number"},
        {"a word", InputValue::text("ten"), "x: 'ten' is not a number"},
        // A list or another text that is no number: the comma hint would blame a comma.
        {"a list", InputValue::text("[1, 2]"), "x: '[1, 2]' is not a number"},
        {"a tuple", InputValue::text("(1, 2)"), "x: '(1, 2)' is not a number"},
        {"numbers and a space", InputValue::text("1, 2"), "x: '1, 2' is not a number"},
        {"nested lists", InputValue::text("[[1, 2], [3]]"), "x: '[[1, 2], [3]]' is not a number"},
        {"a list with NaN", InputValue::text("[NaN, 1]"), "x: '[NaN, 1]' is not a number"},
        {"a doubled comma in a list", InputValue::text("[1,,2]"), "x: '[1,,2]' is not a number"},
        {"a list of one", InputValue::text("[1]"), "x: '[1]' is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = coerce_input(s, c.v);
        if (auto* want = std::get_if<std::int64_t>(&c.want)) {
            ASSERT_FALSE(failure_of(r)) << *failure_of(r);
            EXPECT_EQ(std::get<std::int64_t>(r.value().v), *want);
        } else {
            EXPECT_EQ(failure_of(r), std::get<std::string>(c.want));
        }
    }
}

// An entry of a whole-number list is decided on its written decimal, as a single whole number
// is: one that only its float makes whole is refused; one whose float is not whole is left to
// the procedure, which names the list.
TEST(Coerce, WholeListEntriesAsWritten) {
    InputSpec v = spec("vector");
    // This flag turns on the check of the written decimal. The plain spec below lacks it, and
    // there the same 5.0000000000000001 is accepted.
    v.whole = true;
    InputSpec m = spec("matrix");
    m.whole = true;
    const InputSpec plain = spec("vector");
    const char* refused = "x: expected a whole number written exactly, got ";
    // Neighbouring doubles near 5 are about 9e-16 apart, so 5.0000000000000001 becomes exactly 5
    // and only its spelling shows the fraction. Success does not promise whole numbers: [2.5, 3]
    // passes with the flag set, so code that uses the list still has to test for that. The "1,000"
    // in the text list is again two entries, 1 and 0.
    struct Case {
        const char* name;
        const InputSpec& s;
        InputValue v;
        std::optional<std::string> msg;
    } cases[] = {
        {"counts as text", v, InputValue::text("[9, 5.0000000000000001]"),
         std::string(refused) + "'5.0000000000000001'"},
        {"a JSON number keeps its written digits", v, InputValue::json(js("[784.0000000000000001, 10]")),
         std::string(refused) + "784.0000000000000001"},
        {"a JSON string", v, InputValue::json(js(R"(["3.00000000000000001", "3"])")),
         std::string(refused) + "'3.00000000000000001'"},
        {"a matrix row of text", m, InputValue::text("[[1, 0], [0, 1.0000000000000001]]"),
         std::string(refused) + "'1.0000000000000001'"},
        {"a matrix of JSON rows", m, InputValue::json(js("[[1, 0], [2.00000000000000001, 1]]")),
         std::string(refused) + "2.00000000000000001"},
        {"whole as written", v, InputValue::text("[3.0, 1e2, 1,000, 7]"), std::nullopt},
        {"whole JSON numbers", v, InputValue::json(js("[3.0, 1e2, 5]")), std::nullopt},
        {"a float that is not whole is the procedure's", v, InputValue::text("[2.5, 3]"), std::nullopt},
        {"entries of other lists are numbers", plain, InputValue::text("[5.0000000000000001]"), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(failure_of(coerce_input(c.s, c.v)), c.msg) << c.name;
}

// Where a list would stand an empty entry, a misplaced comma inside a number and a list nested
// deeper than the shape are each named, never read past.
TEST(Coerce, ListsRefuseWhatTheyWouldMisread) {
    InputSpec v = spec("vector");
    // The minimum of 1 lets the "[ ]" check further down show that brackets around nothing count
    // as 0 entries, not as an empty one.
    v.min_length = 1;
    v.max_length = 1000;
    const InputSpec m = spec("matrix");
    const std::string vector_nesting =
        "x: expected a vector written as one list of numbers, such as [1, 2, 3], with no inner brackets";
    const std::string matrix_nesting =
        "x: expected a matrix written as rows of numbers, such as [[1, 2], [3, 4]], with no deeper brackets";
    // An empty place is reported, not dropped, because dropping it can leave something valid:
    // [[1,,2],[3,4],[5,7]] would become three rows of two. Entries and rows are numbered from 1,
    // and a trailing comma opens one more place, so "0, 0, 1," lacks entry 4. The nesting messages
    // come in place of a number error for the inner bracket.
    struct Case {
        const char* name;
        const InputSpec& s;
        InputValue v;
        std::string msg;
    } cases[] = {
        {"empty between commas", v, InputValue::text("[1,,2]"), "x: entry 2 is empty"},
        {"empty first", v, InputValue::text("[,1,2]"), "x: entry 1 is empty"},
        {"empty first, no brackets", v, InputValue::text(", 0, 0, 0, 0, 0, 1, 1"), "x: entry 1 is empty"},
        {"empty between semicolons", v, InputValue::text("0;;1"), "x: entry 2 is empty"},
        {"empty last", v, InputValue::text("0, 0, 1,"), "x: entry 4 is empty"},
        {"blanks between commas", v, InputValue::text("1 , ,2"), "x: entry 2 is empty"},
        {"a comma alone", v, InputValue::text(","), "x: entry 1 is empty"},
        {"matrix entry empty", m, InputValue::text("[[1,,2],[3,4],[5,7]]"), "x: entry 2 of row 1 is empty"},
        {"matrix row empty", m, InputValue::text("1 2;; 3 4"), "x: row 2 is empty"},
        {"matrix row empty at the end", m, InputValue::text("1 2; 3 4;"), "x: row 3 is empty"},
        {"matrix bracketed row empty", m, InputValue::text("[[1, 2], [], [3, 4]]"), "x: row 2 is empty"},
        {"decimal comma in a list item", v, InputValue::json(js(R"(["1,5", "2"])")),
         "x: '1,5' is not a number: a comma may only separate groups of three digits (1,500)"},
        {"doubled underscore in a list item", v, InputValue::json(js(R"(["1__0"])")),
         "x: '1__0' is not a number: an underscore may only stand between two digits (1_000)"},
        {"a matrix text for a vector", v, InputValue::text("[[1, 2, 3]]"), vector_nesting},
        {"a matrix array for a vector", v, InputValue::json(js("[[1, 2, 3]]")), vector_nesting},
        {"a three-level text for a matrix", m, InputValue::text("[[[0.1, 0.7], [1, 2]], [[3, 4], [5, 6]]]"),
         matrix_nesting},
        {"a three-level array for a matrix", m, InputValue::json(js("[[[0.1, 0.7]], [[3, 4]]]")), matrix_nesting},
        {"a bracket in a piece that is not a list", v, InputValue::text("1 2]"), vector_nesting},
    };
    for (const Case& c : cases) EXPECT_EQ(failure_of(coerce_input(c.s, c.v)), c.msg) << c.name;
    // Runs of white space and brackets around nothing leave no entry empty.
    EXPECT_EQ(failure_of(coerce_input(v, InputValue::text("[ ]"))), "x: needs at least 1 entry, got 0");
    // An only row with nothing in it is reported as a bad shape, unlike the empty row among filled
    // ones above, which is named by its number.
    EXPECT_EQ(failure_of(coerce_input(m, InputValue::text("[[]]"))),
              "x: expected a rectangular matrix (rows of equal length)");
}

// A limit of one says "entry", a text's limits count characters.
TEST(Coerce, LimitNounsAgreeWithTheirCount) {
    InputSpec one = spec("vector");
    one.max_length = 1;
    InputSpec t = spec("text");
    t.min_length = 1;
    t.max_length = 2;
    InputSpec m = spec("matrix");
    m.max_rows = 1;
    m.max_cols = 1;
    // The noun follows the limit and not the count received, hence "at most 1 entry, got 2".
    struct Case {
        const InputSpec& s;
        const char* text;
        const char* msg;
    } cases[] = {
        {one, "1 2", "x: allows at most 1 entry, got 2"},
        {t, "", "x: needs at least 1 character, got 0"},
        {t, "abc", "x: allows at most 2 characters, got 3"},
        {m, "1; 2", "x: allows at most 1 row, got 2"},
        {m, "1 2", "x: allows at most 1 column, got 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure_of(coerce_input(c.s, InputValue::text(c.text))), c.msg) << c.text;
}

TEST(Coerce, BooleansChoicesTexts) {
    // A boolean sits in a type of its own within the variant, so the flag is one member further in
    // than the other values.
    auto boolean_of = [](const CoerceResult& r) { return std::get<TypedInput::Boolean>(r.value().v).value; };
    InputSpec b = spec("boolean");
    // Surrounding blanks and letter case are ignored for text.
    EXPECT_TRUE(boolean_of(coerce_input(b, InputValue::text(" YES "))));
    EXPECT_FALSE(boolean_of(coerce_input(b, InputValue::text("0"))));
    EXPECT_TRUE(boolean_of(coerce_input(b, InputValue::integer(1))));
    EXPECT_EQ(failure_of(coerce_input(b, InputValue::integer(2))), "x: expected true or false, got 2");
    // The integer 1 stands for true but the float 1.0 does not, and the message keeps the ".0" so
    // the two can be told apart.
    EXPECT_EQ(failure_of(coerce_input(b, InputValue::number(1.0))), "x: expected true or false, got 1.0");

    InputSpec c = spec("choice");
    c.choices = {"arithmetic", "geometric"};
    // The result is the spelling from the choices list, not the one typed, so later code can
    // compare it exactly.
    EXPECT_EQ(*coerce_input(c, InputValue::text("Geometric ")).value().as_text(), "geometric");
    EXPECT_EQ(failure_of(coerce_input(c, InputValue::text("median"))), "x: one of arithmetic, geometric; got 'median'");
    // A huge bad text is quoted by its first 60 characters only.
    EXPECT_EQ(failure_of(coerce_input(c, InputValue::text(std::string(100000, 'a')))),
              "x: one of arithmetic, geometric; got '" + std::string(60, 'a') + "'\u2026");
    // Each é takes two bytes, so the 60 characters shown are 120 bytes. A cut by bytes would show
    // only 30 of them.
    std::string accents;
    for (int i = 0; i < 61; ++i) accents += "\u00e9";
    EXPECT_EQ(failure_of(coerce_input(c, InputValue::text(accents))),
              "x: one of arithmetic, geometric; got '" + accents.substr(0, 120) + "'\u2026");
    // Exactly 60 characters are shown whole, with no ellipsis after the quote.
    EXPECT_EQ(failure_of(coerce_input(c, InputValue::text(accents.substr(0, 120)))),
              "x: one of arithmetic, geometric; got '" + accents.substr(0, 120) + "'");

    // null, a list or an object is no choice, whatever its text ("None" is not the choice "none").
    InputSpec none = spec("choice");
    none.choices = {"none", "linear"};
    EXPECT_EQ(failure_of(coerce_input(none, InputValue::json(nullptr))), "x: one of none, linear; got None");
    EXPECT_EQ(failure_of(coerce_input(none, InputValue::json(js(R"(["none"])")))), "x: one of none, linear; got ['none']");

    InputSpec t = spec("text");
    t.max_length = 2000;
    EXPECT_EQ(failure_of(coerce_input(t, InputValue::text(std::string(2001, 'a')))),
              "x: allows at most 2000 characters, got 2001");
    std::string two_byte;
    // 2000 characters in 4000 bytes pass, so the maximum length counts characters as well.
    for (int i = 0; i < 2000; ++i) two_byte += "\xC3\xA9";
    EXPECT_FALSE(failure_of(coerce_input(t, InputValue::text(two_byte))));
    // A number given for a text is refused, not turned into its digits.
    EXPECT_EQ(failure_of(coerce_input(t, InputValue::integer(3))), "x: expected text, got 3");
    EXPECT_EQ(failure_of(coerce_input(spec("number"), InputValue::integer(3))), "x: unknown input type 'number'");
    EXPECT_EQ(failure_of(coerce_input(spec("list"), InputValue::integer(3))), "x: unknown input type 'list'");
}

// A list or an object given where one value belongs is shown by its first 60 characters, as a
// text is: a 20,000-number list gives a short message.
TEST(Coerce, ListsAndObjectsAreShownCut) {
    std::string many = "[";
    for (int i = 0; i < 20000; ++i) many += (i ? ", " : "") + std::to_string(i);
    many += "]";
    // The opening bracket counts toward the 60, so the cut falls after the 1 of 17, in the middle
    // of a number. Lists carry no quotes, and the ellipsis follows directly.
    const std::string first_60 = std::string(many).substr(0, 60) + "\u2026";
    InputSpec c = spec("choice");
    c.choices = {"a", "b"};
    const InputSpec b = spec("boolean"), t = spec("text");
    // The rows point into the long string and at the specs, so these have to stay unchanged and
    // alive until the loop is done.
    const struct {
        const char* name;
        const InputSpec& s;
        const char* json;
        std::string msg;
    } cases[] = {
        {"a long list for a choice", c, many.c_str(), "x: one of a, b; got " + first_60},
        {"a long list for a yes/no", b, many.c_str(), "x: expected true or false, got " + first_60},
        {"a long list for a text", t, many.c_str(), "x: expected text, got " + first_60},
        {"a short list whole", t, "[1, 2]", "x: expected text, got [1, 2]"},
        {"an object", t, R"({"k": [1, 2]})", "x: expected text, got {'k': [1, 2]}"},
    };
    for (const auto& k : cases) EXPECT_EQ(failure_of(coerce_input(k.s, InputValue::json(js(k.json)))), k.msg) << k.name;
}

TEST(Coerce, Edges) {
    InputSpec s = spec("edges");
    auto edges_of = [](const CoerceResult& r) { return std::get<EdgeList>(r.value().v); };
    // A hyphen or an en dash may join the two nodes, and commas or semicolons part the edges. The
    // weight is whatever number follows the pair.
    auto e = edges_of(coerce_input(s, InputValue::text("A-B 4, B\xE2\x80\x93" "C 2.5")));
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].u, "B");
    EXPECT_EQ(e[1].v, "C");
    EXPECT_EQ(*e[1].weight, 2.5);
    auto plain = edges_of(coerce_input(s, InputValue::text("A B; B C")));
    ASSERT_EQ(plain.size(), 2u);
    // A missing weight stays empty instead of becoming 0 or 1, so an unweighted list can be told
    // from a weighted one.
    EXPECT_FALSE(plain[0].weight);
    // Weights are all or nothing across the list; one bare edge among weighted ones fails the
    // whole input.
    EXPECT_EQ(failure_of(coerce_input(s, InputValue::text("A-B 4, B-C"))), "x: give a weight for every edge or for none");
    EXPECT_EQ(failure_of(coerce_input(s, InputValue::text("A"))), "x: cannot read the edge 'A'; write 'A-B 4' or 'A B 4'");
    auto arr = edges_of(coerce_input(s, InputValue::json(js(R"([["A", "B", 1], ["B", "C", 2]])"))));
    ASSERT_EQ(arr.size(), 2u);
    EXPECT_EQ(*arr[1].weight, 2.0);
    // A string in the array is taken character by character, as matrix rows are, so "BC" is the
    // edge from B to C.
    auto chars = edges_of(coerce_input(s, InputValue::json(js(R"(["AB", "BC"])"))));
    EXPECT_EQ(chars[1].u, "B");
    EXPECT_EQ(failure_of(coerce_input(s, InputValue::json(js(R"([["A"]])")))),
              "x: each edge is (u, v) or (u, v, weight); got ['A']");
    // A blank name counts as missing, though the array has the right length.
    EXPECT_EQ(failure_of(coerce_input(s, InputValue::json(js(R"([[" ", "B"]])")))),
              "x: an edge needs two node names; got [' ', 'B']");
}

}  // namespace
}  // namespace qn
