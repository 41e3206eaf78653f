/*
 * Pins down which texts the formula reader and the assignment reader accept, and what an accepted
 * text yields. Both readers return an optional, so the tables check only whether a value came
 * back, while the other tests look inside it at names, offsets and truth values. No state is
 * shared between the tests.
 */
#include "qn/figures/bool_reader.h"

#include <gtest/gtest.h>

namespace qn::figures {
namespace {

TEST(BoolFormula, ReadsOrNot) {
    // A lone variable is refused, and so is an operator without any variable, as in "true or
    // false". The digit 1 counts as a constant only when it stands alone: 1.0, 10 and 1b all fail.
    // An unclosed bracket still reads. Six different variables pass and seven do not.
    const std::pair<std::string, bool> cases[] = {
        {"not a", true},       {"a", false},          {"true or false", false}, {"x1 -> x2", true},
        {"p <=> q", true},     {"p <-> q", true},     {"p => q", true},         {"p \u2295 q", true},
        {"\u00aca \u2227 b", true}, {"x - y", false}, {"a = b", false},         {"a == b", false},
        {"a <= b", false},     {"a + b", false},      {"a * b", false},         {"a != b", false},
        {"a and 1", true},     {"a and 1.0", false},  {"a and 10", false},      {"a and 1b", false},
        {"a and 2", false},    {"(a and b", true},    {"a&b&c&d&e&f&g", false}, {"a&b&c&d&e&f", true},
        {"A AND Not b", true}, {"a\u00a0and b", true}, {"a \u00e9 b", false},
    };
    for (const auto& [text, reads] : cases) EXPECT_EQ(read_bool_formula(text).has_value(), reads) << text;
}

TEST(BoolFormula, VariablesAndTokens) {
    const auto f = read_bool_formula("a and b");
    ASSERT_TRUE(f);
    // Offsets are half-open: "b" is the byte at 6, so its token runs from 6 to 7.
    EXPECT_EQ(f->variables, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(f->tokens.size(), 2u);
    EXPECT_EQ(f->tokens[0].start, 0u);
    EXPECT_EQ(f->tokens[0].end, 1u);
    EXPECT_EQ(f->tokens[1].start, 6u);
    EXPECT_EQ(f->tokens[1].end, 7u);

    // Variables are sorted and distinct, while tokens keep one entry per occurrence.
    const auto repeated = read_bool_formula("b | a | b");
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->variables, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(repeated->tokens.size(), 3u);
    // Case separates names, and sorting is by character, so "A" precedes "a" and "x10" precedes
    // "x2".
    EXPECT_EQ(read_bool_formula("a and A")->variables, (std::vector<std::string>{"A", "a"}));
    EXPECT_EQ(read_bool_formula("x10 or x2")->variables, (std::vector<std::string>{"x10", "x2"}));
}

TEST(BoolFormula, LengthLimit) {
    std::string at_limit = "a and b";
    // Seven characters plus 393 blanks make exactly 400. One more blank is refused, so trailing
    // blanks count towards the limit.
    at_limit += std::string(400 - at_limit.size(), ' ');
    EXPECT_TRUE(read_bool_formula(at_limit));
    EXPECT_FALSE(read_bool_formula(at_limit + " "));
    EXPECT_FALSE(read_assignments("a=1" + std::string(398, ' ')));
}

TEST(Assignments, ReadsOrNot) {
    // A name given twice is refused, but "A" and "a" are two names. Text holding only separators
    // is refused like empty text.
    const std::pair<std::string, bool> cases[] = {
        {"a=1, b=0", true},  {"a: TRUE; b = f", true}, {"x=T y=F", true},    {"a=1_b=0", true},
        {"a=1 a=0", false},  {"a=yes", false},         {"a=", false},        {"=1", false},
        {"a 1", false},      {"", false},              {", ;", false},       {"a=1b=0", false},
        {"a=1 b=1 c=1 d=1 e=1 f=1", true},             {"a=1 b=1 c=1 d=1 e=1 f=1 g=1", false},
        {"A=1 a=0", true},   {"a\v=1", false},
    };
    for (const auto& [text, reads] : cases) EXPECT_EQ(read_assignments(text).has_value(), reads) << text;
}

TEST(Assignments, NamesSpansAndTruth) {
    const std::string text = "a: TRUE; _b = f";
    const auto got = read_assignments(text);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 2u);
    EXPECT_EQ((*got)[0].name, "a");
    // The span covers the value alone, here 3 to 7, without the blank before it or the semicolon
    // after it.
    EXPECT_EQ(text.substr((*got)[0].value_start, (*got)[0].value_end - (*got)[0].value_start), "TRUE");
    EXPECT_EQ((*got)[1].name, "_b");
    EXPECT_EQ(text.substr((*got)[1].value_start, (*got)[1].value_end - (*got)[1].value_start), "f");
    for (const char* t : {"T", "True", "t", "1"}) EXPECT_TRUE(assignment_truth(t)) << t;
    for (const char* f : {"F", "FALSE", "f", "0"}) EXPECT_FALSE(assignment_truth(f)) << f;
}

}  // namespace
}  // namespace qn::figures
