/*
 * Exercises the JSON reader, the Json value and the writer mostly by going round: text is read,
 * written back with to_string and compared as text. The read tests go through two helpers, parsed
 * for texts that must succeed and read_error for texts that must fail. Numbers are checked both as
 * kept text and as native values, and objects for member order as well as lookup. The last test
 * reads a document embedded in the program with the same reader.
 */
#include "qn/json/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "qn/embedded/embed_sample.h"

namespace qn {

// googletest finds this by argument-dependent lookup, so it has to stand in qn itself; inside the
// unnamed namespace below it would not be found. A failed comparison then shows the document as
// JSON text.
void PrintTo(const Json& j, std::ostream* os) { *os << j.to_string(); }

namespace {

// A failed read is recorded without stopping the test, and the caller goes on with a null
// document, so one bad row does not hide the rows after it.
Json parsed(std::string_view text, JsonReadOptions options = {}) {
    auto r = parse_json(text, options);
    EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error().message);
    return r.ok() ? std::move(r).value() : Json();
}

// A text that reads although it should not comes back as "(read as ...)", which matches no
// expected message, so the failure shows what the reader made of it.
std::string read_error(std::string_view text, JsonReadOptions options = {}) {
    auto r = parse_json(text, options);
    if (r.ok()) return "(read as " + r.value().to_string() + ")";
    EXPECT_EQ(r.error().kind, ErrorKind::Value);
    return r.error().message;
}

// A number keeps the text it was read from: 0.1000 keeps its zeros, 1E+2 its capital and sign, and
// 1e400 survives although no finite double holds it. Strings come back the same only because these
// rows already use the escapes the writer would choose.
TEST(JsonRead, CompactDocumentsRoundTripByteForByte) {
    const char* docs[] = {
        "null", "true", "false", "0", "-0", "-0.0", "\"\"", "[]", "{}",
        "123456789012345678901234567890",
        "-123456789012345678901234567890.000000000000000000001",
        "1e-300", "1E+2", "0.1000", "2.50e-3", "1.5e308", "1e400",
        "{\"a\":1,\"b\":[true,null]}",
        "{\"z\":1,\"a\":2,\"m\":{\"b\":[],\"a\":{}}}",
        "[[[]],[{}],\"x\",-1.0E-0]",
        "\"a\\\"b\\\\c\\nd\\te\\rf\\bg\\fh\"",
        "\"\\u0001\\u001f\\u0000\"",
        "\"\x7f <\\/> é µm 漢字 😀\"",
        "{\"\xc2\xb5\":\"\xf0\x9f\x98\x80\"}",
    };
    for (const char* doc : docs) {
        std::string want = doc;
        // The solidus escape is the one escape the writer never needs.
        if (auto p = want.find("\\/"); p != std::string::npos) want.replace(p, 2, "/");
        EXPECT_EQ(parsed(doc).to_string(), want) << doc;
    }
}

TEST(JsonRead, EscapesAndSpaceAreNormalised) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"\"\\u00e9\\u00E9\"", "\"éé\""},
        {"\"\\u0041\\/\"", "\"A/\""},
        {"\"\\ud83d\\ude00\"", "\"😀\""},
        {"\"\\uD834\\uDD1E\"", "\"𝄞\""},
        {"\"\\u001F\\u0008\\u000a\"", "\"\\u001f\\b\\n\""},
        {" \t\r\n[ 1 ,\n 2 ] \n", "[1,2]"},
        {"{ \"a\" : { } , \"b\" : [ ] }", "{\"a\":{},\"b\":[]}"},
        // A repeated key replaces the earlier value in its place.
        {"{\"a\":1,\"b\":2,\"a\":3}", "{\"a\":3,\"b\":2}"},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.in).to_string(), c.out) << c.in;
}

TEST(JsonRead, ErrorsNameTheirLineAndColumn) {
    struct Case {
        // A std::string rather than a char pointer, because one row holds a NUL byte in the middle
        // and must carry its length.
        std::string in;
        const char* message;
    };
    // The position depends on the kind of error. A trailing comma is reported at the comma, not at
    // the bracket after it, so [1,] gives column 3; a wrong literal is reported at its first
    // letter and a string without an end at its opening quote, unless the text stops right after a
    // backslash. End of input lies one past the last character, so [1, gives column 4. A carriage
    // return with its line feed counts as one line break.
    const Case cases[] = {
        {"", "line 1, column 1: unexpected end of input"},
        {"  \n ", "line 2, column 2: unexpected end of input"},
        {"[1,", "line 1, column 4: unexpected end of input"},
        {"[1,]", "line 1, column 3: trailing comma before ']'"},
        {"{\"a\":1,}", "line 1, column 7: trailing comma before '}'"},
        {"{\n  \"a\": 1\n  \"b\": 2\n}", "line 3, column 3: expected ',' or '}', found '\"'"},
        {"[1 2]", "line 1, column 4: expected ',' or ']', found '2'"},
        {"{1:2}", "line 1, column 2: expected a string key, found '1'"},
        {"{\"a\" 1}", "line 1, column 6: expected ':', found '1'"},
        {"{\"a\":}", "line 1, column 6: expected a value, found '}'"},
        {"01", "line 1, column 1: leading zero in a number"},
        {"-01", "line 1, column 2: leading zero in a number"},
        {"-", "line 1, column 2: unexpected end of input"},
        {"1.e5", "line 1, column 3: expected a digit, found 'e'"},
        {"1e+", "line 1, column 4: unexpected end of input"},
        {"+1", "line 1, column 1: expected a value, found '+'"},
        {".5", "line 1, column 1: expected a value, found '.'"},
        {"NaN", "line 1, column 1: expected a value, found 'N'"},
        {"[-Infinity]", "line 1, column 3: expected a digit, found 'I'"},
        {"tru", "line 1, column 1: invalid literal, expected 'true'"},
        {"nul l", "line 1, column 1: invalid literal, expected 'null'"},
        {"[1] 2", "line 1, column 5: unexpected text after the document"},
        {"{} {}", "line 1, column 4: unexpected text after the document"},
        {"// note\n1", "line 1, column 1: expected a value, found '/'"},
        {"[1 /* note */]", "line 1, column 4: expected ',' or ']', found '/'"},
        {"'a'", "line 1, column 1: expected a value, found '''"},
        {"\xef\xbb\xbf{}", "line 1, column 1: expected a value, found byte 0xEF"},
        {"\"abc", "line 1, column 1: unterminated string"},
        {"\"a\\", "line 1, column 3: unterminated string"},
        {"\"a\tb\"", "line 1, column 3: control character in a string"},
        {"\"a\nb\"", "line 1, column 3: control character in a string"},
        {std::string("\"a\0b\"", 5), "line 1, column 3: control character in a string"},
        {"\"\\x41\"", "line 1, column 2: invalid escape"},
        {"\"\\'\"", "line 1, column 2: invalid escape"},
        {"\"\\u12\"", "line 1, column 4: invalid \\u escape"},
        {"\"\\u12G4\"", "line 1, column 4: invalid \\u escape"},
        {"\"\\ud800\"", "line 1, column 2: unpaired surrogate in a \\u escape"},
        {"\"\\udc00\\ud800\"", "line 1, column 2: unpaired surrogate in a \\u escape"},
        {"\"\\ud800\\u0041\"", "line 1, column 2: unpaired surrogate in a \\u escape"},
        {"\"\\ud800\\ud800\"", "line 1, column 2: unpaired surrogate in a \\u escape"},
        {"\"\xff\"", "line 1, column 2: invalid UTF-8 in a string"},
        {"\"\xc0\xaf\"", "line 1, column 2: invalid UTF-8 in a string"},        // overlong '/'
        {"\"\xe0\x80\xaf\"", "line 1, column 2: invalid UTF-8 in a string"},    // overlong '/'
        {"\"\xed\xa0\x80\"", "line 1, column 2: invalid UTF-8 in a string"},    // a surrogate
        {"\"\xf4\x90\x80\x80\"", "line 1, column 2: invalid UTF-8 in a string"},// past U+10FFFF
        {"\"\xe2\x82\"", "line 1, column 2: invalid UTF-8 in a string"},        // cut short
        {"\"ab\x80\"", "line 1, column 4: invalid UTF-8 in a string"},          // stray continuation
        // Columns count characters, not bytes.
        {"[\"µ漢😀\" x]", "line 1, column 8: expected ',' or ']', found 'x'"},
        {"[1,\r\n2,\n\xc3\xa9]", "line 3, column 1: expected a value, found byte 0xC3"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_error(c.in), c.message) << c.in;
}

TEST(JsonRead, NestingIsLimitedTo512Levels) {
    // Builds depth opening characters, the inner text and as many closing ones, so the document is
    // balanced and depth is the only thing that can make it fail.
    auto nested = [](int depth, char open, char close, const char* inner) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        s += inner;
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    };
    EXPECT_TRUE(parse_json(nested(512, '[', ']', "1")).ok());
    // With one character a level, the column of the error is the number of the bracket that goes
    // too deep.
    EXPECT_EQ(read_error(nested(513, '[', ']', "")), "line 1, column 513: nesting deeper than 512 levels");
    // Far past the limit the reader still answers with an error rather than exhausting the stack.
    EXPECT_EQ(read_error(std::string(1000000, '[')), "line 1, column 513: nesting deeper than 512 levels");

    std::string objects;
    // Each level takes the five characters {"k": so the 513th brace stands at column 512 * 5 + 1 =
    // 2561. The text is never closed, which does not matter because the depth error comes first.
    for (int i = 0; i < 513; ++i) objects += "{\"k\":";
    EXPECT_EQ(read_error(objects), "line 1, column 2561: nesting deeper than 512 levels");
    std::string mixed;
    // Arrays and objects share one count: 256 pairs make exactly 512 levels, which is still
    // allowed.
    for (int i = 0; i < 256; ++i) mixed += "[{\"k\":";
    mixed += "1";
    for (int i = 0; i < 256; ++i) mixed += "}]";
    EXPECT_TRUE(parse_json(mixed).ok());
}

// The error points at the opening quote of the repeated key, not at the first use of it: in the
// first text that quote is the 14th character.
TEST(JsonRead, DuplicateKeysCanBeRefused) {
    JsonReadOptions strict{.reject_duplicate_keys = true};
    EXPECT_EQ(read_error("{\"a\":1,\"b\":2,\"a\":3}", strict), "line 1, column 14: duplicate key \"a\"");
    EXPECT_EQ(read_error("{\"x\":[{\"k\\n\":1},\n {\"k\\n\":1,\"k\\u000a\":2}]}", strict),
              "line 2, column 11: duplicate key \"k\\n\"");
    // The same key in sibling objects is no duplicate.
    EXPECT_EQ(parsed("[{\"a\":1},{\"a\":2}]", strict).to_string(), "[{\"a\":1},{\"a\":2}]");
    // Without the option the later value wins, and the object counts the key once.
    Json lax = parsed("{\"a\":1,\"b\":2,\"a\":3}");
    EXPECT_EQ(lax.size(), 2u);
    EXPECT_EQ(lax["a"].as_int64(), 3);
}

TEST(JsonNumber, TextReadsAsIntegerAndDouble) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        // Empty when the text is not written as an integer or does not fit 64 signed bits; 2.0 and
        // 2e0 have whole values and still give none.
        std::optional<std::int64_t> i;
        double d;
    };
    // The rows sit on the edges of both types. 9007199254740993 is 2^53 + 1, which the integer
    // holds exactly while the double rounds to the even neighbour ending in 2.
    // 2.4703282292062328e-324 lies just above half the smallest subnormal and so rounds up to it
    // instead of to zero. Values too large for a double become infinite rather than absent.
    const Case cases[] = {
        {"123", 123, 123.0},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), -9223372036854775808.0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), 9223372036854775807.0},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0},
        {"2.0", std::nullopt, 2.0},
        {"2e0", std::nullopt, 2.0},
        {"0.1", std::nullopt, 0.1},
        {"9007199254740993", 9007199254740993, 9007199254740992.0},
        {"2.2250738585072011e-308", std::nullopt, 0x0.fffffffffffffp-1022},
        {"2.4703282292062328e-324", std::nullopt, 0x0.0000000000001p-1022},
        {"1e400", std::nullopt, inf},
        {"-1e400", std::nullopt, -inf},
        {"1e-400", std::nullopt, 0.0},
    };
    for (const Case& c : cases) {
        Json n = parsed(c.text);
        EXPECT_EQ(n.number_text(), c.text);
        EXPECT_EQ(n.as_int64(), c.i) << c.text;
        EXPECT_EQ(n.as_double(), c.d) << c.text;
    }
    Json neg_zero = parsed("-0");
    EXPECT_EQ(neg_zero.as_int64(), 0);
    // signbit is needed because -0.0 compares equal to 0.0; the integer reading above has no way
    // to keep the sign.
    EXPECT_TRUE(std::signbit(*neg_zero.as_double()));
    // Other kinds are no numbers.
    for (const Json& v : {Json(), Json(true), Json("1"), Json::array({1})}) {
        // No kind is converted: even the string "1" yields nothing.
        EXPECT_FALSE(v.number_text());
        EXPECT_FALSE(v.as_double());
        EXPECT_FALSE(v.as_int64());
    }
}

TEST(JsonNumber, BuiltFromNativeNumbers) {
    struct Case {
        Json value;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A finite double is written with the fewest digits that read back to the same value, and with
    // a point or an exponent, so 2.0 stays distinct from the integer 2. JSON has no text for NaN
    // or the infinities, so they become null. The unsigned maximum and the mpz_class rows must not
    // pass through a 64-bit signed integer or a double on the way.
    const Case cases[] = {
        {Json(2.0), "2.0"},
        {Json(1e16), "1e+16"},
        {Json(1e-5), "1e-05"},
        {Json(0.1 + 0.2), "0.30000000000000004"},
        {Json(123456789.0), "123456789.0"},
        {Json(-0.0), "-0.0"},
        {Json(5e-324), "5e-324"},
        {Json(1.7976931348623157e308), "1.7976931348623157e+308"},
        {Json(nan), "null"},
        {Json(inf), "null"},
        {Json(-inf), "null"},
        {Json(0), "0"},
        {Json(-7), "-7"},
        {Json(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Json(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {Json(mpz_class("-123456789012345678901234567890")), "-123456789012345678901234567890"},
        {Json(mpz_class(0)), "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.to_string(), c.text);
        // Whatever is written reads back as the same document.
        EXPECT_EQ(parsed(c.value.to_string()), c.value) << c.text;
    }
    // The value must come back exactly, including the subnormal -2.5e-310 and the largest finite
    // double; a writer that cut digits would fail here.
    for (double x : {2.0, 0.1, 1e16, 1e-5, -2.5e-310, 1.7976931348623157e308}) EXPECT_EQ(Json(x).as_double(), x);
}

TEST(JsonNumber, OnlyJsonNumberTextIsAccepted) {
    // The accepted text is kept as given, so the exponent in -12.50e+07 is not tidied.
    for (const char* ok : {"0", "-0", "1.5", "1e5", "1E-5", "-12.50e+07", "123456789012345678901234567890"})
        EXPECT_EQ(Json::number_from_text(ok).value().number_text(), ok);
    // The whole text must be one number. Spaces around it are refused here, although parse_json
    // skips them around a document.
    for (const char* bad : {"", "-", "+1", "01", "1.", ".5", "1e", "1e+", "0x10", "inf", "nan", " 1", "1 ", "1_0"})
        EXPECT_FALSE(Json::number_from_text(bad)) << bad;
}

TEST(JsonValue, ObjectsKeepInsertionOrderAndReplaceInPlace) {
    // Starts as null and becomes an object at the first set, with no need for Json::object().
    Json o;
    o.set("z", 1);
    o.set("a", "x");
    o.set("m", Json::array({true, nullptr, 2.5}));
    o.set("a", false);  // replaced where it stands
    EXPECT_EQ(o.to_string(), "{\"z\":1,\"a\":false,\"m\":[true,null,2.5]}");
    // A repeated key in the initialiser list follows the same rule as set: b keeps its first place
    // and takes the later value 3.
    EXPECT_EQ(Json::object({{"b", 1}, {"a", 2}, {"b", 3}}).to_string(), "{\"b\":3,\"a\":2}");

    // Lookup in a large object, built in an order unrelated to the keys.
    Json big = Json::object();
    // 7919 shares no factor with 1000, so i * 7919 % 1000 meets every number from 0 to 999 once
    // and no set replaces an earlier member. Step 1 gives 919, hence k919 in second place below. A
    // multiplier that is even or divisible by 5 would repeat keys and break the size check.
    for (int i = 0; i < 1000; ++i) big.set("k" + std::to_string((i * 7919) % 1000), i);
    ASSERT_EQ(big.size(), 1000u);
    EXPECT_EQ(big.members()[0].first, "k0");
    EXPECT_EQ(big.members()[1].first, "k919");
    for (int i = 0; i < 1000; ++i) {
        Json* v = big.find("k" + std::to_string((i * 7919) % 1000));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->as_int64(), i);
    }
    // k1000 is one past the largest key, so the lookup has to miss among close neighbours.
    EXPECT_FALSE(big.contains("k1000"));
    EXPECT_FALSE(big.contains(""));
    *big.find("k919") = "changed";
    // The write went through the pointer that find returned, so that pointer refers to the member
    // in the object and not to a copy.
    EXPECT_EQ(big["k919"].as_string(), "changed");
}

// Keys in descending, ascending and scattered order past the short-scan size: every member keeps
// its place, a repeated key replaces in place, and a copy or a read text finds the same members.
TEST(JsonValue, LargeObjectsInAnyKeyOrder) {
    struct Case {
        const char* name;
        int n;
        // Gives the key number for step i. It must yield each number from 0 to n - 1 once, or the
        // size check fails; in the scattered case step 1 gives 7919 % 5000 = 2919.
        int (*key)(int i, int n);
    };
    const Case cases[] = {
        {"descending", 5000, [](int i, int n) { return n - 1 - i; }},
        {"ascending", 5000, [](int i, int) { return i; }},
        {"scattered", 5000, [](int i, int n) { return (i * 7919) % n; }},
        {"just past the scan", 9, [](int i, int n) { return n - 1 - i; }},
    };
    auto name = [](int k) { return "key" + std::to_string(k); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json o = Json::object();
        // Collects the same members as JSON text, left without its closing brace so that a
        // repeated key can still be added at the end.
        std::string text = "{";
        for (int i = 0; i < c.n; ++i) {
            o.set(name(c.key(i, c.n)), i);
            text += (i ? ",\"" : "\"") + name(c.key(i, c.n)) + "\":" + std::to_string(i);
        }
        // Every key again, with a new value: the size and the order stay.
        for (int i = 0; i < c.n; ++i) o.set(name(c.key(i, c.n)), -i);
        ASSERT_EQ(o.size(), std::size_t(c.n));
        // The copy is searched, not the original, so whatever lookup needs must survive copying;
        // being const, it also uses the const form of find.
        const Json copy = o;
        for (int i = 0; i < c.n; ++i) {
            // ASSERT stops at the first wrong member, where EXPECT could print thousands of
            // failures.
            ASSERT_EQ(o.members()[i].first, name(c.key(i, c.n)));
            const Json* v = copy.find(name(c.key(i, c.n)));
            ASSERT_NE(v, nullptr);
            ASSERT_EQ(v->as_int64(), -i);
        }
        // Key numbers end at n - 1, so this name was not set.
        EXPECT_FALSE(copy.contains(name(c.n)));
        EXPECT_FALSE(copy.contains(""));

        // The reader: the last key repeated refuses strictly, and replaces in place otherwise.
        std::string dup = text + ",\"" + name(c.key(0, c.n)) + "\":\"last\"}";
        // Only part of the message is compared, because its column changes with the number and
        // length of the keys.
        EXPECT_NE(read_error(dup, {.reject_duplicate_keys = true}).find("duplicate key"), std::string::npos);
        Json lax = parsed(dup);
        // The repeated key is the very first one, so a reader that appended it would show a larger
        // size, and one that moved it would change the first member.
        ASSERT_EQ(lax.size(), std::size_t(c.n));
        EXPECT_EQ(lax.members()[0].first, name(c.key(0, c.n)));
        EXPECT_EQ(lax[name(c.key(0, c.n))].as_string(), "last");
        // The strict reader must still accept the text when its keys are all different.
        EXPECT_EQ(parsed(text + "}", {.reject_duplicate_keys = true}).size(), std::size_t(c.n));
    }
}

// Indexing by a missing key, past the end of an array or into a value of another kind gives a null
// value that can be indexed again, so a long chain needs no test at each step.
TEST(JsonValue, ReadingChainsAnswerNullForWhatIsMissing) {
    Json doc = parsed(R"({"procedures":{"p":{"inputs":[{"name":"x"}],"flag":true}},"n":3})");
    EXPECT_EQ(doc["procedures"]["p"]["inputs"][0]["name"].as_string(), "x");
    EXPECT_EQ(doc["procedures"]["p"]["flag"].as_bool(), true);
    EXPECT_TRUE(doc["procedures"]["q"]["inputs"][0].is_null());
    EXPECT_TRUE(doc["procedures"]["p"]["inputs"][1].is_null());
    EXPECT_TRUE(doc["n"]["x"].is_null());
    EXPECT_TRUE(doc["n"][0].is_null());
    // find returns a null pointer for a missing member, which lets a caller tell it from a member
    // whose value is null; indexing answers null for both.
    EXPECT_EQ(doc.find("missing"), nullptr);
    EXPECT_EQ(doc["n"].find("x"), nullptr);
    EXPECT_TRUE(doc["n"].items().empty());
    EXPECT_TRUE(doc["n"].members().empty());
    EXPECT_EQ(doc["n"].size(), 0u);
    EXPECT_FALSE(doc["n"].as_string());
    EXPECT_FALSE(doc["n"].as_bool());
    EXPECT_EQ(doc["procedures"]["p"].size(), 2u);
    EXPECT_EQ(doc.members()[1].first, "n");

    Json grow;
    // push_back returns the item just added, not the array. The second call therefore fills the
    // inner null, giving [["nested"]] and not [null,"nested"].
    grow.push_back(Json()).push_back("nested");  // a null becomes an array at its first item
    EXPECT_EQ(grow.to_string(), "[[\"nested\"]]");
    // items() on a non-const value gives the stored items themselves, so assigning to one changes
    // the document, here from an array to a number.
    for (Json& item : grow.items()) item = 5;
    EXPECT_EQ(grow.to_string(), "[5]");
}

TEST(JsonWrite, StringsAreEscapedMinimally) {
    struct Case {
        // Holds its length, since one row begins with a NUL byte.
        std::string in;
        const char* out;
    };
    // Only the quote, the backslash and characters below 0x20 are escaped; 0x7f, the solidus and
    // U+2028 go out as they are. In the malformed rows each bad byte gets its own U+FFFD, so the
    // three bytes of an encoded surrogate give three. The literals are split after \xff and \xbd
    // because the b that follows would be taken as another hex digit.
    const Case cases[] = {
        {"plain /</script>", "\"plain /</script>\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
        {"é µ 漢 😀 \u2028", "\"é µ 漢 😀 \u2028\""},
        // Malformed UTF-8 cannot be written as JSON text; it becomes U+FFFD.
        {"a\xff" "b\xc3", "\"a\xef\xbf\xbd" "b\xef\xbf\xbd\""},
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
    };
    for (const Case& c : cases) {
        Json s(c.in);
        EXPECT_EQ(s.to_string(), c.out);
        // Whatever bytes the string held, the written form must be acceptable to the reader, which
        // refuses malformed UTF-8.
        EXPECT_TRUE(parse_json(s.to_string()).ok()) << c.out;
    }
    // Member names are escaped by the same rules as string values.
    EXPECT_EQ(Json::object({{"k\"\n", 1}}).to_string(), "{\"k\\\"\\n\":1}");
}

TEST(JsonWrite, PrettyAndSortedForms) {
    Json doc = parsed(R"({"z":{"b":[1,{"y":null,"x":[]}],"a":{}},"a":"s","m":[]})");
    // Two spaces a level, members in their stored order, empty arrays and objects kept on one
    // line, and no line break after the last brace.
    EXPECT_EQ(doc.to_pretty_string(),
              "{\n"
              "  \"z\": {\n"
              "    \"b\": [\n"
              "      1,\n"
              "      {\n"
              "        \"y\": null,\n"
              "        \"x\": []\n"
              "      }\n"
              "    ],\n"
              "    \"a\": {}\n"
              "  },\n"
              "  \"a\": \"s\",\n"
              "  \"m\": []\n"
              "}");
    EXPECT_EQ(parsed(doc.to_pretty_string()), doc);
    EXPECT_EQ(Json(1).to_pretty_string(), "1");

    // Sorting goes down through objects inside arrays as well, but the array items keep their
    // order: 1 still comes before the object.
    Json sorted = sorted_keys(doc);
    EXPECT_EQ(sorted.to_string(), R"({"a":"s","m":[],"z":{"a":{},"b":[1,{"x":[],"y":null}]}})");
    // Byte order is code point order: uppercase before lowercase, non-ASCII last.
    EXPECT_EQ(sorted_keys(parsed(R"({"é":1,"b":2,"B":3,"":4})")).to_string(), R"({"":4,"B":3,"b":2,"é":1})");
    // Order matters to equality; the sorted copy is a different document.
    EXPECT_FALSE(sorted == doc);
    // Sorting a sorted document changes nothing.
    EXPECT_EQ(sorted, sorted_keys(sorted));
}

TEST(JsonEmbed, EmbeddedFileIsReadableText) {
    std::string_view text = embedded_embed_sample();
    // The size is in bytes, so µ counts as two, and any edit to the embedded file has to update
    // it.
    ASSERT_EQ(text.size(), 114u);
    EXPECT_EQ(text.back(), '\n');
    // The terminator lies just past the view and is not counted in its size. It is read through
    // data() because indexing the view itself at size() is out of range.
    EXPECT_EQ(text.data()[text.size()], '\0');
    Json doc = parsed(text);
    EXPECT_EQ(doc["name"].as_string(), "embed sample");
    EXPECT_EQ(doc["unit"].as_string(), "µm");
    // These 23 digits fit no 64-bit integer and no double exactly, so the number is checked by its
    // text.
    EXPECT_EQ(doc["size"].number_text(), "12345678901234567890123");
    EXPECT_EQ(doc["values"].to_string(), "[1.5,-0.0,1e-300]");
}

}  // namespace
}  // namespace qn
