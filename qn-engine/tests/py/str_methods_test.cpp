/*
 * Runs Python string methods from tables: each row gives a receiver text, a method name, arguments
 * and the expected repr or error text. Rows go through call_str_method, which picks the method by
 * name, and both outcomes become one string, so a wrong value and an unexpected error alike show
 * as a text mismatch. Positions and widths count characters, which is why many rows hold two-byte
 * letters. The last two tests call text_window and parse_float_text directly.
 */
#include "qn/py/str_methods.h"

#include <gtest/gtest.h>

#include <string>

#include "qn/py/num.h"
#include "qn/py/text.h"

namespace qn {
namespace {

// repr of the result, or Kind("message") of the error.
std::string call(std::string_view text, std::string_view name, ValueVec args = {}) {
    // The repr keeps types apart: an int reads 0 and a str reads '0' with its quotes, so a result
    // of the wrong type fails its row.
    PyResult r = call_str_method(text, name, args);
    return r.ok() ? repr(r.value()) : py_error_debug(r.error());
}

PyValue s(const char* t) { return new_str(t); }
PyValue i(std::int64_t v) { return py_int(v); }
const PyValue kNone = py_none();

struct Case {
    const char* text;
    const char* name;
    ValueVec args;
    const char* want;
};

void run_cases(std::span<const Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(call(c.text, c.name, c.args), c.want) << c.name << " on " << c.text;
}

TEST(StrMethods, SearchingAndCounting) {
    // 10^20 lies above the 64-bit maximum of about 9.2 * 10^18, so as a bound it is refused, not
    // clamped to the length.
    const PyValue big = int_value(mpz_class("100000000000000000000"));
    // In "aébé" the letters é stand at characters 1 and 3. Start -2 becomes 4 - 2 = 2 and finds 3;
    // end -2 leaves "aé" and finds 1; end -3 leaves "a" and gives -1. An empty sub is found at 3,
    // the length of "abc", but not at 4.
    const Case cases[] = {
        {"abc", "find", {s("")}, "0"},
        {"abc", "find", {s(""), i(3)}, "3"},
        {"abc", "find", {s(""), i(4)}, "-1"},
        {"äb", "find", {s("b")}, "1"},
        {"aébé", "find", {s("é"), i(2)}, "3"},
        {"aébé", "find", {s("é"), i(-2), kNone}, "3"},
        {"aébé", "find", {s("é"), i(-99), i(-2)}, "1"},
        {"aébé", "find", {s("é"), i(-99), i(-3)}, "-1"},
        {"abcabc", "find", {s("c"), i(0), i(2)}, "-1"},
        {"abc", "find", {s("b"), i(2), i(1)}, "-1"},
        {"abc", "find", {s("b"), py_bool(true)}, "1"},
        {"abc", "find", {}, R"(Type("missing argument"))"},
        {"abc", "find", {kNone}, R"(Type("a str is required"))"},
        {"abc", "find", {s("b"), s("1")}, R"(Type("an integer is required"))"},
        {"abc", "find", {s("b"), i(0), big}, R"(Unsupported("an integer beyond 64 bits"))"},
        {"abc", "index", {s("c")}, "2"},
        {"abc", "index", {s("z")}, R"(Value("substring not found"))"},
        {"abc", "index", {s("a"), i(2), i(1)}, R"(Value("substring not found"))"},
        {"abc", "count", {s("")}, "4"},
        {"aaaa", "count", {s("aa")}, "2"},
        {"ééé", "count", {s(""), i(1)}, "3"},
        {"abc", "count", {s("a"), i(2), i(1)}, "0"},
        {"abc", "startswith", {s("b"), i(2), i(1)}, "False"},
        {"abc", "startswith", {s("ab")}, "True"},
        {"abc", "startswith", {s("b"), i(1)}, "True"},
        {"abc", "endswith", {s("b"), i(0), i(2)}, "True"},
        {"abc", "endswith", {s("c"), i(0), i(-1)}, "False"},
        {"abc", "startswith", {new_tuple({s("x"), s("a"), i(5)})}, "True"},
        {"xbc", "startswith", {new_tuple({s("a"), i(5)})}, R"(Type("a str is required"))"},
        {"abc", "startswith", {new_tuple({})}, "False"},
        {"abc", "endswith", {new_tuple({s("q"), s("bc")}), i(1)}, "True"},
        {"abc", "startswith", {i(5), i(0)}, R"(Type("a str is required"))"},
        {"abc", "startswith", {i(5)}, R"(Type("a str is required"))"},
        {"abc", "startswith", {}, R"(Type("missing argument"))"},
    };
    // The tuple rows pin the order of checking: ("x", "a", 5) is True because "a" matches before 5
    // is looked at, while on "xbc" the 5 is reached and fails.
    run_cases(cases);
}

TEST(StrMethods, SplittingAndJoining) {
    // Without an argument split drops empty pieces; with a separator it keeps them, so ",a," gives
    // three items. splitlines breaks at \n and \r\n but not at a lone \r, and a final line end
    // adds no empty item. An empty pattern in replace matches at each gap, four times in "abc".
    const Case cases[] = {
        {"a\u00a0b  c\u3000", "split", {}, "['a', 'b', 'c']"},
        {" \t\n", "split", {}, "[]"},
        {"a,,b", "split", {s(",")}, "['a', '', 'b']"},
        {",a,", "split", {s(",")}, "['', 'a', '']"},
        {"a--b--", "split", {s("--")}, "['a', 'b', '']"},
        {"aé", "split", {s("")}, "['', 'a', 'é', '']"},
        {"a b", "split", {kNone}, R"(Type("a str is required"))"},
        {"a\r\nb\n", "splitlines", {}, "['a', 'b']"},
        {"a\rb", "splitlines", {}, "['a\\rb']"},
        {"\n\nx", "splitlines", {}, "['', '', 'x']"},
        {"", "splitlines", {}, "[]"},
        {"-", "join", {s("abc")}, "'a-b-c'"},
        {", ", "join", {new_list({s("x"), s("é")})}, "'x, é'"},
        {"-", "join", {new_list({s("x"), i(1)})}, R"(Type("a str is required"))"},
        {"-", "join", {}, R"(Type("join"))"},
        {"-", "join", {i(5)}, R"(Type("object is not iterable"))"},
        {"abc", "replace", {s(""), s("-")}, "'-a-b-c-'"},
        {"", "replace", {s(""), s("-")}, "'-'"},
        {"aaa", "replace", {s("aa"), s("b")}, "'ba'"},
        {"a.b.c", "replace", {s("."), s("/")}, "'a/b/c'"},
        {"héhé", "replace", {s("é"), s("e")}, "'hehe'"},
        {"abc", "replace", {s("b")}, R"(Type("missing argument"))"},
        {"abc", "replace", {s("b"), i(1)}, R"(Type("a str is required"))"},
    };
    run_cases(cases);
}

TEST(StrMethods, TrimmingAndPadding) {
    // The width's parity decides where odd padding goes: "abc" to 6 needs 3 fill characters, 1
    // left and 2 right, while "ab" to 5 also needs 3 but puts 2 left. A longer fill gives only its
    // first character, an empty one means blanks. strip treats its argument as a set of
    // characters.
    const Case cases[] = {
        {"\u3000 a b\u00a0\n", "strip", {}, "'a b'"},
        {"\u2028a\u2028", "lstrip", {}, "'a\u2028'"},
        {"\u2028a\u2028", "rstrip", {}, "'\u2028a'"},
        {"\u200ba\u200b", "strip", {}, "'\u200ba\u200b'"},
        {"xyéaéyx", "strip", {s("éxy")}, "'a'"},
        {"xxa", "lstrip", {s("")}, "'xxa'"},
        {"a", "strip", {kNone}, R"(Type("a str is required"))"},
        {"abc", "center", {i(6), s("*")}, "'*abc**'"},
        {"abc", "center", {i(5), s("*")}, "'*abc*'"},
        {"ab", "center", {i(5), s("*")}, "'**ab*'"},
        {"abc", "center", {i(8)}, "'  abc   '"},
        {"é", "ljust", {i(3), s("xyz")}, "'éxx'"},
        {"é", "rjust", {i(3), s("ü")}, "'üüé'"},
        {"é", "rjust", {i(3), s("")}, "'  é'"},
        {"abc", "ljust", {i(2), s("*")}, "'abc'"},
        {"abc", "rjust", {i(-5)}, "'abc'"},
        {"abc", "ljust", {py_bool(true)}, "'abc'"},
        {"abc", "ljust", {}, R"(Type("width"))"},
        {"abc", "center", {py_float(5.0)}, R"(Type("an integer is required"))"},
        {"abc", "center", {i(5), i(1)}, R"(Type("a str is required"))"},
        {"-42", "zfill", {i(5)}, "'-0042'"},
        {"+7", "zfill", {i(4)}, "'+007'"},
        {"é", "zfill", {i(3)}, "'00é'"},
        {"42", "zfill", {i(1)}, "'42'"},
        {"42", "zfill", {}, R"(Type("zfill"))"},
    };
    run_cases(cases);
}

TEST(StrMethods, CaseMappings) {
    // Mappings can lengthen the text, as ß becomes SS, and depend on position: Σ ending a word
    // lowers to ς, but alone to σ. capitalize gives the first character its full upper-case form,
    // hence 'SSa'. title starts a word only after white space, not after a hyphen.
    const Case cases[] = {
        {"straße", "upper", {}, "'STRASSE'"},
        {"ﬁx", "upper", {}, "'FIX'"},
        {"ΟΔΟΣ ΟΔΟΣ.", "lower", {}, "'οδος οδος.'"},
        {"Σ", "lower", {}, "'σ'"},
        {"İ", "lower", {}, "'i̇'"},
        {"hELLO", "capitalize", {}, "'Hello'"},
        {"ΑΣ", "capitalize", {}, "'Ας'"},
        {"ßa", "capitalize", {}, "'SSa'"},
        {"ǆa", "capitalize", {}, "'Ǆa'"},
        {"", "capitalize", {}, "''"},
        {"hello world", "title", {}, "'Hello World'"},
        {"hello-world", "title", {}, "'Hello-world'"},
        {"a  b\tc", "title", {}, "'A  B\\tc'"},
        {" x ", "title", {}, "' X '"},
    };
    run_cases(cases);
}

TEST(StrMethods, CharacterTests) {
    // isdigit takes ASCII digits only, so the superscript and the Arabic digit fail. An empty text
    // is False for isdigit and isspace but True for isascii. isupper and islower skip uncased
    // characters yet need a cased one: "ABC1" passes, "123" does not.
    const Case cases[] = {
        {"0123", "isdigit", {}, "True"},
        {"²", "isdigit", {}, "False"},
        {"٣", "isdigit", {}, "False"},
        {"", "isdigit", {}, "False"},
        {"Zoë", "isalpha", {}, "True"},
        {"a1", "isalpha", {}, "False"},
        {"\u00a0\u2000\t", "isspace", {}, "True"},
        {"\u200b", "isspace", {}, "False"},
        {"", "isspace", {}, "False"},
        {"", "isascii", {}, "True"},
        {"a\x7f", "isascii", {}, "True"},
        {"é", "isascii", {}, "False"},
        {"ABC1", "isupper", {}, "True"},
        {"123", "isupper", {}, "False"},
        {"ABc", "isupper", {}, "False"},
        {"ΣΑ", "isupper", {}, "True"},
        {"abc1", "islower", {}, "True"},
        {"ß", "islower", {}, "True"},
        {"123", "islower", {}, "False"},
    };
    run_cases(cases);
}

TEST(StrMethods, UnknownNames) {
    EXPECT_EQ(call("abc", "format"), R"(Unsupported("str.format"))");
    EXPECT_EQ(call("abc", "translate"), R"(Unsupported("str.translate"))");
    EXPECT_EQ(call("abc", "Upper"), R"(Unsupported("str.Upper"))");
}

// A start equal to the length yields an empty window, a start beyond it none. In "héllo" -9 clamps
// to 0 and -4 becomes 5 - 4 = 1, which leaves "h".
TEST(StrMethods, TextWindowBounds) {
    struct WindowCase {
        const char* text;
        ValueVec bounds;  // start, end after a placeholder sub
        const char* window;  // nullptr: no window
        std::int64_t start;
    } cases[] = {
        {"héllo", {kNone, kNone}, "héllo", 0},
        {"héllo", {i(1), i(3)}, "él", 1},
        {"héllo", {i(-2)}, "lo", 3},
        {"héllo", {i(-9), i(-4)}, "h", 0},
        {"héllo", {i(5)}, "", 5},
        {"héllo", {i(6)}, nullptr, 0},
        {"héllo", {i(3), i(2)}, nullptr, 0},
        {"héllo", {i(2), i(99)}, "llo", 2},
    };
    for (const auto& c : cases) {
        // text_window reads the bounds from the second argument on, so an unused sub has to fill
        // the first place.
        ValueVec args{s("")};
        args.insert(args.end(), c.bounds.begin(), c.bounds.end());
        Result<std::optional<TextWindow>> w = text_window(c.text, args);
        ASSERT_TRUE(w.ok());
        if (!c.window) {
            EXPECT_FALSE(w.value().has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(w.value().has_value());
        EXPECT_EQ(w.value()->bytes, c.window);
        // start counts characters: "llo" starts at 2, although the two bytes of é put it at byte
        // 3.
        EXPECT_EQ(w.value()->start, c.start);
    }
}

TEST(StrMethods, SharedWhiteSpaceTrimReadsFloats) {
    // The float reader trims with the same White_Space set as strip().
    EXPECT_EQ(parse_float_text("\u3000 2.5\u00a0\u2029"), 2.5);
    EXPECT_EQ(parse_float_text("\u200b2.5"), std::nullopt);
}

}  // namespace
}  // namespace qn
