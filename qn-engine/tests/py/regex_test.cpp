/*
 * Covers regular expressions with Python's syntax and results: rewriting a pattern for the engine,
 * compiling and caching it, then searching, splitting and substituting. Patterns are compiled
 * through one helper that reports failures, and results are compared as their repr, so a single
 * string shows value and kind, or the error. Positions go in and come out in code points, which
 * the accented and non-Latin texts check against byte offsets. The closing test makes sure that
 * runaway backtracking ends in an error.
 */
#include "qn/py/regex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "qn/py/text.h"
#include "py/regex_translate.h"

namespace qn {
namespace {

// Records a test failure and returns null when the pattern does not compile, so a caller that goes
// on to use the result should check it first, as span_of does.
PatternRef compile_ok(std::string_view p, std::int64_t flags = 0) {
    Result<PatternRef> r = re_compile(p, flags);
    EXPECT_TRUE(r.ok()) << p << ": " << (r.ok() ? "" : r.error().message);
    return r.ok() ? r.value() : nullptr;
}

// repr of a result value, or Kind("message") of an error.
std::string show(const PyResult& r) { return r.ok() ? repr(r.value()) : py_error_debug(r.error()); }

// "(start, end)" of the match in code points, or "None".
std::string span_of(std::string_view pattern, std::string_view method, std::string_view text,
                    std::int64_t start = 0, std::optional<std::int64_t> end = std::nullopt, std::int64_t flags = 0) {
    // Every failure comes back as text, so a table row can state an error, a missing match or a
    // span in the same column.
    PatternRef p = compile_ok(pattern, flags);
    if (!p) return "compile failed";
    PyResult m = pattern_match(p, method, new_str(std::string(text)), start, end);
    if (!m.ok()) return py_error_debug(m.error());
    if (m.value().is_none()) return "None";
    return show(match_method(m.value().as<MatchRecord>(), "span", {}));
}

// In the engine's dialect \z is the very end of the text, which is what Python means by \Z; inside
// a class it is left alone. A brace that does not form a valid repeat is escaped to stay literal,
// and a{,3} gains its missing 0. Verbose patterns get a closing newline, so a trailing # comment
// cannot swallow whatever is put after the pattern. This also applies when (?ix) opens the
// pattern, but not for the scoped (?x:...).
TEST(Regex, TranslationRewrites) {
    struct Case {
        const char* in;
        std::int64_t flags;
        const char* want;
    } cases[] = {
        {R"(a\Z)", 0, R"(a\z)"},
        {R"([\Z])", 0, R"([\Z])"},
        {"a$", 0, R"(a(?:\z|(?=\n\z)))"},
        {"a$", kReMultiline, "a$"},
        {"[$]", 0, "[$]"},
        {"[]a]", 0, R"([\]a])"},
        {"[^]]", 0, R"([^\]])"},
        {"[a[]", 0, R"([a\[])"},
        {R"([\]{])", 0, R"([\]{])"},
        {"a{,3}", 0, "a{0,3}"},
        {"a{2}b{2,}c{2,5}", 0, "a{2}b{2,}c{2,5}"},
        {"a{x}", 0, R"(a\{x\})"},
        {"a{", 0, R"(a\{)"},
        {"a{}", 0, R"(a\{\})"},
        {"a{,}", 0, R"(a\{,\})"},
        {"a{1,2,3}", 0, R"(a\{1,2,3\})"},
        {"a{1{2}", 0, R"(a\{1{2})"},
        {R"(\{2})", 0, R"(\{2\})"},
        {"é{2}", 0, "é{2}"},
        {"a # c", kReVerbose, "a # c\n"},
        {"(?ix)a # c", 0, "(?ix)a # c\n"},
        {"(?i)a # c", 0, "(?i)a # c"},
        {"(?x:a)#", 0, "(?x:a)#"},
    };
    for (const auto& c : cases) {
        Result<std::string> t = translate_pattern(c.in, c.flags);
        ASSERT_TRUE(t.ok()) << c.in;
        EXPECT_EQ(t.value(), c.want) << c.in;
    }
}

TEST(Regex, CompileFailuresAndCache) {
    // The raw string ends in a single backslash with nothing to escape.
    Result<PatternRef> bad = re_compile(R"(ab\)", 0);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), other_error("re.error: bad escape (end of pattern)"));

    Result<PatternRef> unbalanced = re_compile("(a", 0);
    ASSERT_FALSE(unbalanced.ok());
    EXPECT_EQ(unbalanced.error().kind, ErrorKind::Other);
    // rfind with position 0 is a prefix test. The wording after the prefix is not fixed here, so
    // only its presence is checked on the next line.
    EXPECT_EQ(unbalanced.error().message.rfind("re.error: ", 0), 0u) << unbalanced.error().message;
    EXPECT_GT(unbalanced.error().message.size(), std::string("re.error: ").size());

    // The message quotes the whole flag value, not just the refused bit, so 2 | 4 is reported as
    // 6.
    for (std::int64_t flags : {4, 32, 128, 256, 2 | 4, -1}) {
        Result<PatternRef> r = re_compile("a", flags);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), unsupported("re flags " + std::to_string(flags)));
    }

    PatternRef a = compile_ok("(x)(?P<n>y)");
    // Equality means the same compiled object, so a repeated compile must come from the cache. The
    // flags are part of the key, as the next line shows.
    EXPECT_EQ(a, compile_ok("(x)(?P<n>y)"));
    EXPECT_NE(a, compile_ok("(x)(?P<n>y)", kReIgnoreCase));
    EXPECT_EQ(a->group_count, 2u);
    ASSERT_EQ(a->group_names.size(), 1u);
    // The number is the group's position among all groups: the unnamed (x) is 1, so n is 2. The
    // whole match is not counted in group_count.
    EXPECT_EQ(a->group_names[0], (std::pair<std::string, std::size_t>("n", 2)));
}

TEST(Regex, CacheIsBounded) {
    // Keeping this reference also makes the later inequality meaningful: while the first object is
    // alive, a recompiled one cannot be placed at the same address.
    PatternRef first = compile_ok("bounded-0");
    PyValue held = new_pattern_value(first);
    // Together with bounded-0 this makes kPatternCacheLimit + 1 distinct patterns, one more than
    // fits, so one entry has to go.
    for (std::size_t i = 1; i <= kPatternCacheLimit; ++i) compile_ok("bounded-" + std::to_string(i));
    PatternRef last = compile_ok("bounded-" + std::to_string(kPatternCacheLimit));
    EXPECT_EQ(last, compile_ok("bounded-" + std::to_string(kPatternCacheLimit)));
    // The oldest entry was dropped; a value made from it still works.
    EXPECT_NE(first, compile_ok("bounded-0"));
    // The value holds its own reference to the pattern, so eviction from the cache does not end
    // its life.
    EXPECT_EQ(repr(held), "re.compile('bounded-0')");
    EXPECT_EQ(span_of("bounded-0", "search", "xbounded-0"), "(1, 10)");
}

// Start and end are clamped to the text: -5 and 99 on abc act as 0 and 3, and a start beyond the
// end leaves nothing to match. The two bounds differ in kind. The end cuts the text off, so b$
// matches abc with end 2. The start only moves the first position, so a lookbehind still sees the
// characters before it and ^b fails at 1. A full match may have to backtrack: a|ab must give up
// its first branch to cover ab.
TEST(Regex, SearchMatchFullmatch) {
    struct Case {
        const char* pattern;
        const char* method;
        const char* text;
        std::int64_t start;
        // Empty means up to the end of the text.
        std::optional<std::int64_t> end;
        const char* want;
        // Placed last with a default, so that only rows with flags need to name them.
        std::int64_t flags = 0;
    } cases[] = {
        {"a{,3}", "match", "aaaa", 0, {}, "(0, 3)"},
        {"a{x}", "fullmatch", "a{x}", 0, {}, "(0, 4)"},
        {"a{", "fullmatch", "a{", 0, {}, "(0, 2)"},
        {"a{}", "fullmatch", "a{}", 0, {}, "(0, 3)"},
        {"a{1,2,3}", "fullmatch", "a{1,2,3}", 0, {}, "(0, 8)"},
        {"a}", "fullmatch", "a}", 0, {}, "(0, 2)"},
        {"[]a]+", "fullmatch", "]a]", 0, {}, "(0, 3)"},
        {"[^]]+", "match", "ab]", 0, {}, "(0, 2)"},
        {"[a[]+", "fullmatch", "a[a", 0, {}, "(0, 3)"},
        {"x$", "search", "x\n", 0, {}, "(0, 1)"},
        {"x$", "fullmatch", "x\n", 0, {}, "None"},
        {R"(x\Z)", "search", "x\n", 0, {}, "None"},
        {"x$", "search", "x\ny", 0, {}, "None"},
        {"x$", "search", "x\ny", 0, {}, "(0, 1)", kReMultiline},
        {"b", "search", "abc", 1, {}, "(1, 2)"},
        {"b", "match", "abc", 1, {}, "(1, 2)"},
        {"b", "match", "abc", 0, {}, "None"},
        {"c", "match", "abc", 1, {}, "None"},
        {"bc", "fullmatch", "abc", 1, {}, "(1, 3)"},
        {"b", "fullmatch", "abc", 1, 2, "(1, 2)"},
        {"b", "fullmatch", "abc", 1, {}, "None"},
        {"a", "match", "ab", 0, 1, "(0, 1)"},
        {"ab", "search", "ab", 0, 1, "None"},
        {"b$", "search", "abc", 0, 2, "(1, 2)"},
        {R"((?<=a)b)", "match", "ab", 1, {}, "(1, 2)"},
        {"^b", "search", "ab", 1, {}, "None"},
        {"b", "search", "abc", 2, 1, "None"},
        {"b", "search", "abc", -5, 99, "(1, 2)"},
        {"c", "search", "abc", 9, {}, "None"},
        {"", "search", "abc", 9, {}, "(3, 3)"},
        {"llo", "search", "héllo", 0, {}, "(2, 5)"},
        {"l", "search", "héllo", 3, {}, "(3, 4)"},
        {"é", "match", "héllo", 1, 2, "(1, 2)"},
        {R"(\d+)", "search", "x٣4", 0, {}, "(1, 3)"},
        {R"(\w+)", "fullmatch", "naïve", 0, {}, "(0, 5)"},
        {R"(\s)", "search", "a\u00a0b", 0, {}, "(1, 2)"},
        {"é+", "fullmatch", "ÉéÉ", 0, {}, "(0, 3)", kReIgnoreCase},
        {"a.b", "match", "a\nb", 0, {}, "None"},
        {"a.b", "match", "a\nb", 0, {}, "(0, 3)", kReDotAll},
        {"a b # comment", "fullmatch", "ab", 0, {}, "(0, 2)", kReVerbose},
        {"(?x) b # comment", "match", "abc", 1, {}, "(1, 2)"},
        {"(?x) b # comment", "fullmatch", "abc", 1, 2, "(1, 2)"},
        {R"((?P<q>['"]).*?(?P=q))", "search", R"(x"a'b"y)", 0, {}, "(1, 6)"},
        {"a|ab", "fullmatch", "ab", 0, {}, "(0, 2)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(span_of(c.pattern, c.method, c.text, c.start, c.end, c.flags), c.want)
            << c.pattern << " " << c.method << " " << c.text << " from " << c.start;
}

TEST(Regex, MatchMethods) {
    // The optional group takes no part in matching a, which is what the rows need: such a group
    // yields None, or the default passed to groups, and -1 for its positions.
    PatternRef p = compile_ok("a(b)?");
    PyResult m = pattern_match(p, "match", new_str("a"), 0, std::nullopt);
    ASSERT_TRUE(m.ok() && m.value().is(Kind::Match));
    // Refers into the value held by m, so m has to outlive every use of rec.
    const MatchRecord& rec = m.value().as<MatchRecord>();
    const PyValue dash = new_str("-");
    // A group key must be a real int or a known name. True and 0.0 are refused with an Index error
    // even though groups 1 and 0 exist, and negative numbers do not count from the end.
    struct Case {
        const char* method;
        ValueVec args;
        const char* want;
    } cases[] = {
        {"group", {}, "'a'"},
        {"group", {py_int(1)}, "None"},
        {"group", {py_int(0), py_int(1)}, "('a', None)"},
        {"groups", {}, "(None,)"},
        {"groups", {dash}, "('-',)"},
        {"groupdict", {}, "{}"},
        {"start", {py_int(1)}, "-1"},
        {"end", {}, "1"},
        {"span", {py_int(1)}, "(-1, -1)"},
        {"group", {py_int(2)}, "Index"},
        {"group", {py_int(-1)}, "Index"},
        {"group", {py_bool(true)}, "Index"},
        {"group", {py_float(0.0)}, "Index"},
        {"group", {py_int(0), py_int(5)}, "Index"},
        {"start", {new_str("q")}, "Index"},
        {"expand", {}, "Unsupported(\"Match.expand\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(show(match_method(rec, c.method, c.args)), c.want) << c.method;
    EXPECT_EQ(repr(m.value()), "<re.Match object; span=(0, 1), match='a'>");
    EXPECT_EQ(show(match_group(rec, py_int(0))), "'a'");
}

TEST(Regex, NamedGroupsAndCodePointPositions) {
    PatternRef p = compile_ok(R"((?P<first>\w+) (?P<last>\w+)(?P<tail>!)?)");
    // The arrow and the accented letters take several bytes in UTF-8, so the two kinds of position
    // differ: the last name spans code points 6 to 10 but bytes 9 to 14. The final full stop is
    // not the ! that tail wants, so that group stays unmatched.
    PyValue text = new_str("→ Zoë Ünal.");
    PyResult m = pattern_match(p, "search", text, 0, std::nullopt);
    ASSERT_TRUE(m.ok() && m.value().is(Kind::Match));
    const MatchRecord& rec = m.value().as<MatchRecord>();
    EXPECT_EQ(show(match_method(rec, "groupdict", {})), "{'first': 'Zoë', 'last': 'Ünal', 'tail': None}");
    // The default replaces None for unmatched groups only and is kept as the int 0, not turned
    // into text.
    EXPECT_EQ(show(match_method(rec, "groupdict", ValueVec{py_int(0)})),
              "{'first': 'Zoë', 'last': 'Ünal', 'tail': 0}");
    EXPECT_EQ(show(match_method(rec, "span", ValueVec{new_str("last")})), "(6, 10)");
    EXPECT_EQ(show(match_method(rec, "group", ValueVec{new_str("first")})), "'Zoë'");
    EXPECT_EQ(repr(m.value()), "<re.Match object; span=(2, 10), match='Zoë Ünal'>");
    EXPECT_EQ(repr(new_pattern_value(p)), R"(re.compile('(?P<first>\\w+) (?P<last>\\w+)(?P<tail>!)?'))");
}

// findall returns the whole match without groups, the group itself with one, and tuples with
// several. A group that took no part is an empty string in findall but None in split. A split
// count of zero or below means no limit. An empty match may directly follow a non-empty one: x* on
// abxd matches x at 2 to 3 and then nothing at 3, which gives split its empty piece before d.
TEST(Regex, FindallAndSplit) {
    struct Case {
        const char* op;
        const char* pattern;
        const char* text;
        std::int64_t n;  // pos for findall, maxsplit for split
        std::optional<std::int64_t> endpos;
        const char* want;
    } cases[] = {
        {"findall", R"(\d+)", "a1b22", 0, {}, "['1', '22']"},
        {"findall", "(a)(b)?", "aa", 0, {}, "[('a', ''), ('a', '')]"},
        {"findall", "a*", "baa", 1, {}, "['aa', '']"},
        {"findall", "x*", "abxd", 0, {}, "['', '', 'x', '', '']"},
        {"findall", "(é)", "éaé", 1, {}, "['é']"},
        {"findall", ".", "héllo", 1, 3, "['é', 'l']"},
        {"findall", "a", "aaa", 2, 1, "[]"},
        {"findall", "", "ab", 1, {}, "['', '']"},
        {"split", ",", "a,b,c", 1, {}, "['a', 'b,c']"},
        {"split", ",", "a,b,c", 0, {}, "['a', 'b', 'c']"},
        {"split", ",", "a,b,c", -1, {}, "['a', 'b', 'c']"},
        {"split", "(,)", "a,b", 0, {}, "['a', ',', 'b']"},
        {"split", "(x)?,", "a,b", 0, {}, "['a', None, 'b']"},
        {"split", "x*", "abxd", 0, {}, "['', 'a', 'b', '', 'd', '']"},
        {"split", ";", "", 0, {}, "['']"},
    };
    for (const auto& c : cases) {
        PatternRef p = compile_ok(c.pattern);
        PyValue text = new_str(c.text);
        // The string_view makes == compare characters; two plain char pointers would be compared
        // by address. The endpos column has no effect on split rows.
        PyResult r = std::string_view(c.op) == "findall" ? re_findall(p, text, c.n, c.endpos) : re_split(p, text, c.n);
        EXPECT_EQ(show(r), c.want) << c.op << " " << c.pattern << " " << c.text;
    }
}

// The want column is a repr, so each backslash in a result appears doubled. Unknown escapes of
// ASCII letters such as \q are errors, while \. and \é keep their backslash. \12 is read as group
// 12, not as group 1 followed by a 2, and \g<-1> is taken for a name. The template is examined
// only once something matches, which is why \q passes on abc.
TEST(Regex, SubTemplates) {
    struct Case {
        const char* pattern;
        const char* repl;
        const char* text;
        std::int64_t count;
        const char* want;
    } cases[] = {
        {"a(b)", R"(<\1\0>)", "xab", 0, "'x<bab>'"},
        {"a(b)", R"(\g<1>)", "xab", 0, "'xb'"},
        {"a(b)", R"(\g<+1>)", "xab", 0, "'xb'"},
        {"a(?P<n>b)", R"(\g<n>\g<0>)", "xab", 0, "'xbab'"},
        {"a(b)", R"(\g<-1>)", "xab", 0, R"(Other("re.error: unknown group name '-1'"))"},
        {"a(b)", R"(\g<99999999999999999999>)", "xab", 0,
         R"(Other("re.error: unknown group name '99999999999999999999'"))"},
        {"a(b)", R"(\g<1)", "xab", 0, R"(Other("re.error: missing >"))"},
        {"a(b)", R"(\g>)", "xab", 0, R"(Other("re.error: bad escape \\g"))"},
        {"a(b)", R"(\2)", "xab", 0, R"(Other("re.error: invalid group reference 2"))"},
        {"a(b)", R"(\12)", "xab", 0, R"(Other("re.error: invalid group reference 12"))"},
        {"a(b)", R"(\g<3>)", "xab", 0, R"(Other("re.error: invalid group reference 3"))"},
        {"a(b)", R"(\q)", "xab", 0, R"(Other("re.error: bad escape \\q"))"},
        {"a(b)", R"(\.)", "xab", 0, R"('x\\.')"},
        {"a(b)", R"(\é)", "xab", 0, R"('x\\é')"},
        {"a(b)", R"(z\)", "xab", 0, R"('xz\\')"},
        {"a(b)", R"(\\\t\n)", "xab", 0, R"('x\\\t\n')"},
        {"a(b)?", R"([\1])", "aab", 0, "'[][b]'"},
        {"a", "-", "aaa", 1, "'-aa'"},
        {"a", "-", "aaa", -1, "'---'"},
        {"x*", "-", "abxd", 0, "'-a-b--d-'"},
        {"q", R"(\q)", "abc", 0, "'abc'"},
        {"é", "e", "héé", 0, "'hee'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(re_sub(compile_ok(c.pattern), new_str(c.repl), new_str(c.text), c.count)), c.want)
            << c.pattern << " " << c.repl;
}

TEST(Regex, SubWithFunctionsAndOtherKinds) {
    PatternRef p = compile_ok(R"(\d)");
    // Returns an int on purpose: the result is turned into text before it is inserted.
    PyValue seven = new_function([](std::span<const PyValue>) -> PyResult { return py_int(7); });
    EXPECT_EQ(show(re_sub(p, seven, new_str("a1b2"), 0)), "'a7b7'");

    // The function sees a match over the whole text, positions in code points.
    PyValue spans = new_function([](std::span<const PyValue> args) -> PyResult {
        return match_method(args[0].as<MatchRecord>(), "span", {});
    });
    // Each é takes two bytes but counts as one position, and the second match reports 3 to 4 in
    // the whole text, not an offset from the previous match. The returned tuple is inserted as its
    // text.
    EXPECT_EQ(show(re_sub(p, spans, new_str("é1é2"), 0)), "'é(1, 2)é(3, 4)'");

    PyValue fails = new_function([](std::span<const PyValue>) -> PyResult { return value_error("no"); });
    // An error from the function ends the substitution and is handed on unchanged.
    EXPECT_EQ(show(re_sub(p, fails, new_str("a1"), 0)), R"(Value("no"))");

    EXPECT_EQ(show(re_sub(p, py_int(5), new_str("a1"), 0)), R"(Type("repl must be a str or a function"))");
    // The kind of the replacement is checked only when there is a match to replace, so the same
    // int that fails above passes here.
    EXPECT_EQ(show(re_sub(p, py_int(5), new_str("abc"), 0)), "'abc'");
}

TEST(Regex, PathologicalPatternFailsInsteadOfHanging) {
    PatternRef p = compile_ok("(a+)+$");
    // The run of 64 letters can be divided among the nested repeats in 2^63 ways, and the final b
    // makes each of them fail at $. Without a bound on matching, the search would in effect not
    // end.
    PyValue text = new_str(std::string(64, 'a') + "b");
    auto t0 = std::chrono::steady_clock::now();
    PyResult r = pattern_match(p, "search", text, 0, std::nullopt);
    auto took = std::chrono::steady_clock::now() - t0;
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), other_error("re.error: match limit exceeded"));
    // Not a timing assertion on speed, only a guard against an unbounded run.
    EXPECT_LT(took, std::chrono::seconds(30));

    // Hitting the limit must surface as an error from these operations too, and not as an empty or
    // partial result that looks like a normal answer.
    PyResult all = re_findall(p, text, 0, std::nullopt);
    ASSERT_FALSE(all.ok());
    EXPECT_EQ(all.error().kind, ErrorKind::Other);
    EXPECT_FALSE(re_sub(p, new_str(""), text, 0).ok());
    EXPECT_FALSE(re_split(p, text, 0).ok());
}

}  // namespace
}  // namespace qn
