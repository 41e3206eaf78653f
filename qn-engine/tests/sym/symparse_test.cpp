// The formula tokenizer, the number literal reader and the parser's trees with their weights.
#include "qn/sym/symparse.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qn/base/utf8.h"

namespace qn {
namespace {

// "N:1 O:+ S E" style listing of a token list; "fail" for a refused text.
std::string token_text(std::string_view text) {
    // The tokenizer works on decoded code points, not on UTF-8 bytes, so the Greek and superscript
    // rows test single characters.
    auto tokens = tokenize_formula(decode_utf8(text));
    if (!tokens) return "fail";
    std::string out;
    for (const FormulaToken& t : *tokens) {
        if (!out.empty()) out += ' ';
        switch (t.kind) {
            case TokenKind::Number: out += "N:" + t.text; break;
            case TokenKind::Name: out += "W:" + t.text; break;
            // A string token shows neither its prefix nor its content, so the rows check only
            // where the literal starts and ends.
            case TokenKind::String: out += "S"; break;
            case TokenKind::Operator: out += "O:" + t.text; break;
            // The end token is printed too, so each accepted text ends in E, and the empty text
            // gives E alone.
            case TokenKind::End: out += "E"; break;
        }
    }
    return out;
}

// Number tokens are greedy and not yet checked: 1.2.3 and 2x each come out as one token, and it is
// scan_number that refuses them. A sign joins the number only after a decimal exponent, so 1e-5 is
// one token, while 0x1e+5 gives three because e is a hex digit there.
TEST(FormulaTokenizer, Tokens) {
    struct Case {
        const char* name;
        const char* text;
        const char* tokens;
    } cases[] = {
        {"sum", "x + 1", "W:x O:+ N:1 E"},
        {"augmented power is one operator", "x**=2", "W:x O:**= N:2 E"},
        {"leading point", ".5", "N:.5 E"},
        {"point then number", ". 5", "O:. N:5 E"},
        {"ellipsis", "...", "O:... E"},
        {"two points then a number", "..5", "O:. N:.5 E"},
        {"dotted number is one token", "1.2.3", "N:1.2.3 E"},
        {"signed exponent", "1e-5", "N:1e-5 E"},
        {"hex stops before the sign", "0x1e+5", "N:0x1e O:+ N:5 E"},
        {"upper-case hex prefix too", "0X1E+5", "N:0X1E O:+ N:5 E"},
        {"number swallows letters", "2x", "N:2x E"},
        {"raw string", "r'abc'", "S E"},
        {"bytes string", "b'x'", "S E"},
        {"two-letter prefix", "rb'x'", "S E"},
        {"three letters are a name", "rbf'x'", "W:rbf S E"},
        {"name then string", "abc'x'", "W:abc S E"},
        {"triple quotes", "'''a'''", "S E"},
        {"six quotes", "''''''", "S E"},
        {"escaped quote", "'a\\'b'", "S E"},
        {"triple quotes over lines", "'''a\nb'''", "S E"},
        {"newline inside brackets", "(x\n+ 1)", "O:( W:x O:+ N:1 O:) E"},
        {"comment", "x  # note", "W:x E"},
        {"blank and comment lines after", "x\n\n# note", "W:x E"},
        {"crlf blank line after", "x\r\n  \r\n", "W:x E"},
        {"backslash continuation", "x\\\n+ 1", "W:x O:+ N:1 E"},
        {"Greek letter starts a name", "\u03B1x", "W:\u03B1x E"},
        {"superscript digit continues a name", "x\u00B2", "W:x\u00B2 E"},
        {"three-character operators", "a>>=b<<=c//=d", "W:a O:>>= W:b O:<<= W:c O://= W:d E"},
        {"two-character operators", "a->b:=c!=d", "W:a O:-> W:b O::= W:c O:!= W:d E"},
        {"empty text", "", "E"},
        {"tab and form feed", "\tx\f", "W:x E"},
    };
    for (const Case& c : cases) EXPECT_EQ(token_text(c.text), c.tokens) << c.name;
}

// The tokenizer takes one logical line. A newline is accepted inside brackets, inside triple
// quotes, after a backslash or before nothing but blanks and comments; in "x\n+ 1" it ends the
// line with text still to come, and the whole text is refused. The row ")x(" has as many opening
// as closing brackets, so counting them at the end would not be enough: the depth must never fall
// below zero.
TEST(FormulaTokenizer, Refusals) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"unterminated string", "'abc"},
        {"newline in a string", "'a\nb'"},
        {"five characters of triple quotes", "'''''"},
        {"unterminated triple quotes", "'''abc''"},
        {"second logical line", "x\n+ 1"},
        {"carriage return ends the line too", "x\ry"},
        {"backslash before a blank", "x\\ \n+1"},
        {"backslash at the end", "x\\"},
        {"closing first", ")x("},
        {"unclosed bracket", "(x"},
        {"dollar", "$x"},
        {"question mark", "x?"},
        {"square root sign", "\u221Ax"},
        {"exclamation mark alone", "x!"},
    };
    // One bad character refuses the whole text; no partial token list comes back.
    for (const Case& c : cases) EXPECT_EQ(token_text(c.text), "fail") << c.name;
}

std::string number_text(std::string_view text) {
    // The result is empty for a refused literal, so it must be tested before kind is read.
    auto n = scan_number(text);
    if (!n) return "fail";
    switch (n->kind) {
        case NumberLiteral::Kind::Integer: return "int " + n->integer.get_str();
        // Only the kind is reported, so the imaginary rows do not check the value.
        case NumberLiteral::Kind::Imaginary: return "imaginary";
        // Leaves the switch for the formatting below, which needs a buffer.
        case NumberLiteral::Kind::Float: break;
    }
    // printf may spell infinity as "inf" or "infinity", depending on the C library, so the text is
    // fixed here.
    if (std::isinf(n->real)) return "float inf";
    char buf[64];
    // Seventeen significant digits tell any two doubles apart, so a result one step away from the
    // correctly rounded 0.1 would print other digits than 0.10000000000000001. The longest output
    // is far below 64 characters.
    std::snprintf(buf, sizeof buf, "float %.17g", n->real);
    return buf;
}

// Rows come in pairs that mark a border: 00 is zero but 007 fails, 0x_ff passes but 0x__1 fails,
// and 1_ fails although 1_e5 reads as 100000. A value too large for a double is not refused but
// becomes infinity, as 1e400 shows. The j suffix does not relax the digit rules, so 007j fails
// like 007.
TEST(FormulaNumbers, ScanNumber) {
    struct Case {
        const char* name;
        const char* text;
        const char* value;
    } cases[] = {
        {"hex", "0x1F", "int 31"},
        {"octal", "0o17", "int 15"},
        {"binary", "0b101", "int 5"},
        {"underscore after the prefix", "0x_ff", "int 255"},
        {"upper-case prefix", "0XfF", "int 255"},
        {"binary digit out of range", "0b102", "fail"},
        {"octal digit out of range", "0o8", "fail"},
        {"prefix without digits", "0x", "fail"},
        {"two underscores after the prefix", "0x__1", "fail"},
        {"big decimal", "123456789012345678901234567890", "int 123456789012345678901234567890"},
        {"zeros", "00", "int 0"},
        {"leading zero", "007", "fail"},
        {"underscores", "1_000", "int 1000"},
        {"double underscore", "1__0", "fail"},
        {"trailing underscore", "1_", "fail"},
        {"underscore before the exponent", "1_e5", "float 100000"},
        {"exponent", "1e5", "float 100000"},
        {"upper-case exponent", "1E5", "float 100000"},
        {"negative exponent", "1.5e-3", "float 0.0015"},
        {"trailing point", "5.", "float 5"},
        {"leading point", ".5", "float 0.5"},
        {"beyond the float range", "1e400", "float inf"},
        {"empty exponent", "1e", "fail"},
        {"sign without digits", "1e+", "fail"},
        {"letters after the exponent", "1.e5x", "fail"},
        {"two points", "1.2.3", "fail"},
        {"letters", "2x", "fail"},
        {"imaginary", "1j", "imaginary"},
        {"imaginary float", "2.5J", "imaginary"},
        {"imaginary of a bad number", "007j", "fail"},
        {"hex is not imaginary", "0x1j", "fail"},
        {"correctly rounded", "0.1", "float 0.10000000000000001"},
    };
    for (const Case& c : cases) EXPECT_EQ(number_text(c.text), c.value) << c.name;
}

// Prefix form of a tree with its weight: "-(+(...), 1) w18".
std::string node_text(const SyntaxNode& n) {
    switch (n.kind) {
        case SyntaxKind::Int: return n.integer.get_str();
        // The leading f keeps a float apart from an integer of the same value: 2.0 would print as
        // f2, the integer as 2.
        case SyntaxKind::Float: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.17g", n.real);
            return std::string("f") + buf;
        }
        // Literals with no number to show, such as True, strings, the ellipsis and 1j, all print
        // alike.
        case SyntaxKind::Constant: return "const";
        case SyntaxKind::Name: return n.text;
        case SyntaxKind::Binary:
            // op is a single character, so the two-character ** of the source appears as ^. The ^
            // of the source is bitwise xor and gives an opaque node instead.
            return std::string(1, n.op) + "(" + node_text(*n.children[0]) + ", " + node_text(*n.children[1]) + ")";
        case SyntaxKind::Unary: return std::string(1, n.op) + "(" + node_text(*n.children[0]) + ")";
        case SyntaxKind::Call: {
            std::string out = "call " + n.text + "(";
            for (std::size_t i = 0; i < n.children.size(); ++i) out += (i ? ", " : "") + node_text(*n.children[i]);
            // A call's own weight is shown only when it is not zero. In f(x, k=2) the keyword
            // argument is no child of the call; it appears as kw2 and raises the total from the 5
            // of f(x) to 7.
            return out + ")" + (n.weight ? " kw" + std::to_string(n.weight) : "");
        }
        // The syntax was accepted but its structure is not printed, so for these rows the weight
        // is the only sign of what was inside.
        case SyntaxKind::Opaque: return "opaque";
    }
    return "?";
}

// The whole text as one named expression followed by End.
std::string parse_text(std::string_view text) {
    auto tokens = tokenize_formula(decode_utf8(text));
    // A text stopped by the tokenizer gets its own answer, so a row that expects "fail" proves
    // that the parser did the refusing.
    if (!tokens) return "no tokens";
    TokenReader r{*tokens};
    // This entry point also takes the walrus form, as the row "x := 1" shows.
    SyntaxTree t = parse_named_expr(r);
    // A tree alone is not enough: without the at_end test, a complete expression followed by
    // leftover tokens would pass.
    if (!t || !r.at_end()) return "fail";
    return node_text(*t) + " w" + std::to_string(tree_weight(*t));
}

// The weights can be checked by hand: a number counts 1, a name 2, and an arithmetic operator 2 on
// top of its operands. The polynomial has four numbers, two names and five operators, so 4 + 4 +
// 10 = 18. Parentheses add nothing, and a call adds 1 to its callee and arguments: f(x) is 2 + 1 +
// 2 = 5. A chain of one boolean operator is counted once, so x or y or z is 6 + 2 = 8, while x < y
// < z pays for both comparisons and comes to 9.
TEST(FormulaParser, Trees) {
    struct Case {
        const char* name;
        const char* text;
        const char* tree;
    } cases[] = {
        {"polynomial", "2*x**2 + 3*x - 1", "-(+(*(2, ^(x, 2)), *(3, x)), 1) w18"},
        {"sign binds looser than power", "-x**2", "-(^(x, 2)) w7"},
        {"power groups to the right", "2**3**2", "^(2, ^(3, 2)) w7"},
        {"signed exponent", "2**-1", "^(2, -(1)) w6"},
        {"unary plus", "+x", "+(x) w4"},
        {"float", "2.5*x", "*(f2.5, x) w5"},
        {"parentheses leave no trace", "(x)", "x w2"},
        {"double parentheses", "((x))", "x w2"},
        {"floor division", "x // 2", "opaque w5"},
        {"modulo", "x % 2", "opaque w5"},
        {"matrix product", "x @ y", "opaque w6"},
        {"bitwise and", "x & y", "opaque w6"},
        {"bitwise or", "x | y", "opaque w6"},
        {"bitwise xor", "x ^ y", "opaque w6"},
        {"shift", "x << 1", "opaque w5"},
        {"inverted", "~x", "opaque w4"},
        {"chained comparison", "x < y < z", "opaque w9"},
        {"not in", "x not in y", "opaque w6"},
        {"is not", "x is not y", "opaque w6"},
        {"not", "not x", "opaque w4"},
        {"or", "x or y or z", "opaque w8"},
        {"and", "x and y", "opaque w6"},
        {"conditional", "a if b else c", "opaque w7"},
        {"lambda", "lambda x: x", "opaque w6"},
        {"lambda without parameters", "lambda: 1", "opaque w3"},
        {"lambda with star parameters", "lambda *a, **k: a", "opaque w8"},
        {"walrus", "x := 1", "opaque w4"},
        {"starred", "*x", "opaque w4"},
        {"call", "f(x)", "call f(x) w5"},
        {"call without arguments", "f()", "call f() w3"},
        {"keyword argument", "f(x, k=2)", "call f(x) kw2 w7"},
        {"parenthesised callee", "(f)(x)", "call f(x) w5"},
        {"callee that is no name", "(f+g)(x)", "opaque w9"},
        {"star argument", "f(*a)", "opaque w7"},
        {"double star argument", "f(**k)", "opaque w6"},
        {"generator argument", "f(x for x in y)", "opaque w11"},
        {"trailing comma in a call", "f(x,)", "call f(x) w5"},
        {"generator", "(x for x in y)", "opaque w8"},
        {"tuple", "(x, 1)", "opaque w5"},
        {"one-tuple", "(x,)", "opaque w4"},
        {"empty tuple", "()", "opaque w2"},
        {"list", "[x, 1]", "opaque w5"},
        {"empty list", "[]", "opaque w2"},
        {"list comprehension with condition", "[x for x in y if x]", "opaque w10"},
        {"set", "{x, y}", "opaque w5"},
        {"empty braces", "{}", "opaque w1"},
        {"dict", "{x: 1}", "opaque w4"},
        {"dict unpacking", "{**a}", "opaque w3"},
        {"bitwise-or as a comprehension target", "[x for x|y in z]", "opaque w12"},
        {"set comprehension", "{x for x in y}", "opaque w9"},
        {"dict comprehension", "{k: v for k in y}", "opaque w11"},
        {"slice", "a[1:2:3]", "opaque w8"},
        {"subscript", "a[1]", "opaque w5"},
        {"open slice", "a[:]", "opaque w5"},
        {"empty subscript", "a[]", "opaque w4"},
        {"attribute", "a.b", "opaque w4"},
        {"call of an attribute", "a.b(x)", "opaque w7"},
        {"True", "True", "const w1"},
        {"string", "'s'", "const w1"},
        {"adjacent strings", "'a' 'b'", "const w1"},
        {"ellipsis", "...", "const w1"},
        {"imaginary", "1j", "const w1"},
        {"big integer", "123456789012345678901234567890", "123456789012345678901234567890 w1"},
    };
    // Tree and weight are compared as one string, so a change in how nodes are weighed breaks rows
    // whose tree is unchanged.
    for (const Case& c : cases) EXPECT_EQ(parse_text(c.text), c.tree) << c.name;
}

// Every text here passes the tokenizer. The number 1.2.3 is one token that fails only when its
// value is read, **= is one operator and so never a power, and the empty text reaches the parser
// as a lone end token.
TEST(FormulaParser, Refusals) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"not without in", "x not y"},
        {"if without else", "a if b"},
        {"lambda default", "lambda x=1: x"},
        {"lambda keyword parameter", "lambda if: 1"},
        {"positional after keyword", "f(k=2, x)"},
        {"positional after double star", "f(**k, x)"},
        {"two comprehension targets", "[x for x, y in z]"},
        {"attribute keyword", "a.if"},
        {"await", "await x"},
        {"yield", "yield"},
        {"augmented assignment", "x**=2"},
        {"bad number", "1.2.3"},
        {"dangling operator", "x +"},
        {"empty", ""},
        {"keyword as a name", "class"},
        {"missing comma in a list", "[x y]"},
        {"missing colon value", "{x:}"},
        {"comprehension not at the end of a dict", "{x for x in y, 1}"},
        {"for without in", "(x for x)"},
        {"semicolon", "x; y"},
        {"assignment", "x = 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_text(c.text), "fail") << c.name;
}

// Python's own parser decides which texts are one expression (parse_oracle.py).
TEST(FormulaParser, AgreesWithPythonsParser) {
    // The included file supplies the rows, so each entry there must initialise these two fields in
    // this order.
    struct Row {
        const char* text;
        bool accepted;
    } rows[] = {
#include "parse_oracle.inc"
    };
    for (const Row& r : rows) {
        auto tokens = tokenize_formula(decode_utf8(r.text));
        // A refusal by the tokenizer counts the same as one by the parser, and the test on tokens
        // must come first because the list is dereferenced next. Only acceptance is compared here,
        // not the tree or its weight.
        bool ok = tokens && parse_formula_tokens(*tokens) != nullptr;
        EXPECT_EQ(ok, r.accepted) << r.text;
    }
}

}  // namespace
}  // namespace qn
