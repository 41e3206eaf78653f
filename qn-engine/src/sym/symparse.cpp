// The formula tokenizer, the number literal reader and the recursive-descent parser.
#include "qn/sym/symparse.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "qn/base/utf8.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

// The tables are tried from the longest operators to the shortest, so >>= becomes one token and
// not >> followed by =. Near the end of the text the compared piece is shorter than the entries
// and simply fails to match.
constexpr std::array<std::u32string_view, 5> kOps3 = {U"**=", U"//=", U">>=", U"<<=", U"..."};
constexpr std::array<std::u32string_view, 19> kOps2 = {U"**", U"//", U"<<", U">>", U"<=", U">=", U"==",
                                                       U"!=", U"->", U":=", U"+=", U"-=", U"*=", U"/=",
                                                       U"%=", U"&=", U"|=", U"^=", U"@="};
// Characters found in no table, such as a lone ! or ? or $, make tokenize_formula give up.
constexpr std::u32string_view kOps1 = U"+-*/%@&|^~<>()[]{},:.;=";

bool ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool name_start(char32_t c) { return ascii_letter(c) || c == '_' || (c > 0x7F && unicode::is_alphabetic(c)); }
bool name_part(char32_t c) {
    return ascii_letter(c) || ascii_digit(c) || c == '_' ||
           (c > 0x7F && (unicode::is_alphabetic(c) || unicode::is_numeric(c)));
}

std::string to_utf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) append_utf8(out, c);
    return out;
}

// After the logical line: only blank lines and comment lines may follow.
bool only_blank_or_comment_lines(std::u32string_view rest) {
    // The caller passes the text from the line break itself onwards, so after a \n the first piece
    // is empty. The last line needs no break of its own: it is checked before the missing \n ends
    // the loop.
    while (true) {
        std::size_t nl = rest.find(U'\n');
        std::u32string_view line = rest.substr(0, nl);
        if (!line.empty() && line.back() == U'\r') line.remove_suffix(1);
        std::size_t b = 0, e = line.size();
        while (b < e && unicode::is_white_space(line[b])) ++b;
        while (e > b && unicode::is_white_space(line[e - 1])) --e;
        if (b < e && line[b] != U'#') return false;
        if (nl == std::u32string_view::npos) return true;
        rest.remove_prefix(nl + 1);
    }
}

// The end of a string literal whose opening quote is at i, or nothing.
std::optional<std::size_t> string_end(std::u32string_view s, std::size_t i) {
    char32_t q = s[i];
    std::size_t n = s.size();
    // Three quotes open a long string, which may span lines. An empty string such as '' has no
    // third quote and is handled by the loop further down, which finds its closing quote at once.
    if (i + 2 < n && s[i + 1] == q && s[i + 2] == q) {
        // The opening and closing quotes alone take 6 characters.
        if (n - i <= 5) return std::nullopt;
        std::size_t j = i + 3;
        while (j + 3 <= n) {
            // A backslash takes the next character with it, so an escaped quote does not close the
            // string.
            if (s[j] == U'\\') {
                j += 2;
                continue;
            }
            if (s[j] == q && s[j + 1] == q && s[j + 2] == q) return j + 3;
            ++j;
        }
        return std::nullopt;
    }
    for (std::size_t j = i + 1; j < n; ++j) {
        if (s[j] == U'\\') {
            ++j;
            continue;
        }
        // A plain string ends on its own line. A line break after a backslash has been skipped
        // above and does not count.
        if (s[j] == U'\n') return std::nullopt;
        if (s[j] == q) return j + 1;
    }
    return std::nullopt;
}

bool is_prefix_letter(char32_t c) { return std::u32string_view(U"rRbBuUfF").find(c) != std::u32string_view::npos; }

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Underscores between digits only; they are then dropped.
std::optional<std::string> strip_digit_underscores(std::string_view s) {
    // 1_000 becomes 1000, while _1, 1_ and 1__0 give nothing. Neighbours are tested as hex digits
    // because the same helper serves literals such as 0xff_ff.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '_') {
            out += s[i];
            continue;
        }
        if (i == 0 || i + 1 >= s.size() || !is_hex_digit(s[i - 1]) || !is_hex_digit(s[i + 1])) return std::nullopt;
    }
    return out;
}

// True for an empty string too, so callers test for emptiness separately.
bool all_decimal(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Turns the text into tokens closed by an End token, which the parser relies on to stop and to
// look one token ahead. Nothing is returned for unknown characters, unclosed strings, unbalanced
// brackets or a second logical line. Whether a number is well formed is left to scan_number.
std::optional<std::vector<FormulaToken>> tokenize_formula(std::u32string_view s) {
    std::vector<FormulaToken> out;
    // Counts open brackets of all three kinds together, so (] passes here; the parser rejects it,
    // since it asks for the matching closing bracket by name.
    long depth = 0;
    std::size_t i = 0, n = s.size();
    while (i < n) {
        char32_t c = s[i];
        if (c == U' ' || c == U'\t' || c == U'\f') {
            ++i;
        } else if (c == U'\n' || c == U'\r') {
            // Inside brackets a line break is mere space. Outside it ends the formula, so text
            // that begins with a line break before its first token is refused.
            if (depth > 0) {
                ++i;
                continue;
            }
            if (!only_blank_or_comment_lines(s.substr(i))) return std::nullopt;
            break;
        } else if (c == U'#') {
            while (i < n && s[i] != U'\n') ++i;
        } else if (c == U'\\') {
            // A backslash is accepted outside strings just before a line break, and not as the
            // last character of the text.
            if (i + 1 >= n || (s[i + 1] != U'\r' && s[i + 1] != U'\n')) return std::nullopt;
            i += 2;
        } else if (ascii_digit(c) || (c == U'.' && i + 1 < n && ascii_digit(s[i + 1]))) {
            // Takes letters, digits, dots and underscores greedily without judging them. 2x thus
            // becomes one Number token, which scan_number refuses later, instead of a 2 followed
            // by a name.
            std::size_t j = i + 1;
            while (j < n) {
                // A sign belongs to the number after an exponent letter, so 1e-5 is one token. In
                // a hex literal e is a digit, so 0x1e-5 gives 0x1e, - and 5.
                char32_t d = s[j];
                if (ascii_letter(d) || ascii_digit(d) || d == U'.' || d == U'_') {
                    ++j;
                } else if ((d == U'+' || d == U'-') && (s[j - 1] == U'e' || s[j - 1] == U'E') &&
                           !(j - i >= 2 && s[i] == U'0' && (s[i + 1] == U'x' || s[i + 1] == U'X'))) {
                    ++j;
                } else {
                    break;
                }
            }
            out.push_back({TokenKind::Number, to_utf8(s.substr(i, j - i))});
            i = j;
        } else if (name_start(c)) {
            std::size_t j = i + 1;
            while (j < n && name_part(s[j])) ++j;
            // One or two prefix letters directly before a quote belong to the string: rb'a' is a
            // single String token, while x'a' gives a Name and then a String.
            bool prefix = j - i <= 2 && j < n && (s[j] == U'\'' || s[j] == U'"') &&
                          std::all_of(s.begin() + i, s.begin() + j, is_prefix_letter);
            if (prefix) {
                auto end = string_end(s, j);
                if (!end) return std::nullopt;
                // The content is dropped, because the parser makes a plain Constant of a string
                // and looks at nothing but the token's kind.
                out.push_back({TokenKind::String, {}});
                i = *end;
            } else {
                out.push_back({TokenKind::Name, to_utf8(s.substr(i, j - i))});
                i = j;
            }
        } else if (c == U'\'' || c == U'"') {
            auto end = string_end(s, i);
            if (!end) return std::nullopt;
            out.push_back({TokenKind::String, {}});
            i = *end;
        } else {
            std::u32string_view rest = s.substr(i);
            std::size_t len = 0;
            if (std::find(kOps3.begin(), kOps3.end(), rest.substr(0, 3)) != kOps3.end()) len = 3;
            else if (std::find(kOps2.begin(), kOps2.end(), rest.substr(0, 2)) != kOps2.end()) len = 2;
            else if (kOps1.find(c) != std::u32string_view::npos) len = 1;
            else return std::nullopt;
            if (len == 1) {
                if (c == U'(' || c == U'[' || c == U'{') ++depth;
                if (c == U')' || c == U']' || c == U'}') --depth;
                // A closing bracket with none open fails here at once; a later opening one must
                // not make up for it, as in )(.
                if (depth < 0) return std::nullopt;
            }
            out.push_back({TokenKind::Operator, to_utf8(rest.substr(0, len))});
            i += len;
        }
    }
    if (depth != 0) return std::nullopt;
    out.push_back({TokenKind::End, {}});
    return out;
}

// Reads one Number token into an integer, a float or an imaginary literal, or gives nothing when
// the token is malformed. Lowering the case first lets 0X1F, 1E5 and 2J share the paths of their
// lower-case forms.
std::optional<NumberLiteral> scan_number(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
        int radix = s[1] == 'x' ? 16 : s[1] == 'o' ? 8 : 2;
        std::string_view digits = std::string_view(s).substr(2);
        // One underscore may follow the prefix directly, as in 0x_ff. It has to go first, because
        // strip_digit_underscores refuses a leading one.
        if (!digits.empty() && digits[0] == '_') digits.remove_prefix(1);
        auto clean = strip_digit_underscores(digits);
        if (!clean || clean->empty()) return std::nullopt;
        for (char c : *clean) {
            // Characters that are neither digits nor letters get 99, above every radix, so the
            // test below refuses them together with digits that are too large, such as the 8 in
            // 0o18.
            int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'z') ? c - 'a' + 10 : 99;
            if (v >= radix) return std::nullopt;
        }
        NumberLiteral r;
        r.integer.set_str(*clean, radix);
        return r;
    }
    // The part before the j must scan as a number itself, but its value is not kept: parse_atom
    // turns an imaginary literal into a Constant.
    if (!s.empty() && s.back() == 'j') {
        if (!scan_number(std::string_view(s).substr(0, s.size() - 1))) return std::nullopt;
        NumberLiteral r;
        r.kind = NumberLiteral::Kind::Imaginary;
        return r;
    }
    auto clean = strip_digit_underscores(s);
    if (!clean || clean->empty()) return std::nullopt;
    const std::string& t = *clean;
    if (all_decimal(t)) {
        // Leading zeros are refused unless the whole literal is zero: 007 gives nothing, 000 gives
        // 0.
        if (t.size() > 1 && t[0] == '0' && t.find_first_not_of('0') != std::string::npos) return std::nullopt;
        NumberLiteral r;
        r.integer.set_str(t, 10);
        return r;
    }
    // Without an e, find returns npos and the mantissa is the whole text.
    std::size_t e = t.find('e');
    std::string_view mantissa = std::string_view(t).substr(0, e);
    if (e != std::string::npos) {
        std::string_view exp = std::string_view(t).substr(e + 1);
        if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.remove_prefix(1);
        // An exponent needs at least one digit after its optional sign, so 1e and 1e+ are refused.
        if (exp.empty() || !all_decimal(exp)) return std::nullopt;
    }
    // The mantissa may start or end with its dot, as in .5 and 1., but a dot alone or a second dot
    // is refused.
    if (mantissa.empty() || mantissa == "." || std::count(mantissa.begin(), mantissa.end(), '.') > 1) return std::nullopt;
    if (!std::all_of(mantissa.begin(), mantissa.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); }))
        return std::nullopt;
    if (mantissa.find('.') == std::string_view::npos && e == std::string::npos) return std::nullopt;
    NumberLiteral r;
    r.kind = NumberLiteral::Kind::Float;
    r.real = std::strtod(t.c_str(), nullptr);  // correctly rounded; beyond the range an infinity
    return r;
}

// ---- Parser ----

std::uint64_t tree_weight(const SyntaxNode& n) {
    switch (n.kind) {
        case SyntaxKind::Int:
        case SyntaxKind::Float:
        case SyntaxKind::Constant: return 1;
        case SyntaxKind::Name: return 2;
        case SyntaxKind::Binary: return 2 + tree_weight(*n.children[0]) + tree_weight(*n.children[1]);
        case SyntaxKind::Unary: return 2 + tree_weight(*n.children[0]);
        case SyntaxKind::Call: {
            // The node's own weight stands for keyword arguments, whose trees are not kept. f(x,
            // k=1) weighs 3 + 2 for k=1 + 2 for x = 7.
            std::uint64_t w = 3 + n.weight;
            for (const SyntaxTree& a : n.children) w += tree_weight(*a);
            return w;
        }
        case SyntaxKind::Opaque: return n.weight;
    }
    return 0;
}

// Stands for syntax that is accepted but not represented. The operands are discarded, so their
// weight must be summed before the call.
SyntaxTree make_opaque(std::uint64_t weight) {
    auto n = std::make_unique<SyntaxNode>();
    n->kind = SyntaxKind::Opaque;
    n->weight = weight;
    return n;
}

bool TokenReader::at_operator(std::string_view t) const {
    return current().kind == TokenKind::Operator && current().text == t;
}

namespace {

// True, False and None are listed too, so at_plain_name refuses them as attributes and parameters,
// and parse_atom has to test for them before it asks is_keyword.
constexpr std::array<std::string_view, 35> kKeywords = {
    "False", "None",   "True",    "and",      "as",     "assert", "async", "await", "break",
    "class", "continue", "def",   "del",      "elif",   "else",   "except", "finally", "for",
    "from",  "global", "if",      "import",   "in",     "is",     "lambda", "nonlocal", "not",
    "or",    "pass",   "raise",   "return",   "try",    "while",  "with",  "yield"};

bool is_keyword(std::string_view s) { return std::find(kKeywords.begin(), kKeywords.end(), s) != kKeywords.end(); }

bool at_keyword(const TokenReader& r, std::string_view k) {
    return r.current().kind == TokenKind::Name && r.current().text == k;
}
bool at_plain_name(const TokenReader& r) { return r.current().kind == TokenKind::Name && !is_keyword(r.current().text); }
// Moves on only after a match, so callers can try one operator after another. The End token
// matches neither this nor accept_keyword, which keeps the reader from running past the last
// token.
bool accept_operator(TokenReader& r, std::string_view t) {
    if (!r.at_operator(t)) return false;
    ++r.pos;
    return true;
}
bool accept_keyword(TokenReader& r, std::string_view k) {
    if (!at_keyword(r, k)) return false;
    ++r.pos;
    return true;
}

// op is one of + - * / or the ^ that parse_factor uses for a power. Both operands must be
// non-null, as tree_weight follows them blindly.
SyntaxTree make_binary(char op, SyntaxTree l, SyntaxTree r) {
    auto n = std::make_unique<SyntaxNode>();
    n->kind = SyntaxKind::Binary;
    n->op = op;
    n->children.push_back(std::move(l));
    n->children.push_back(std::move(r));
    return n;
}

SyntaxTree make_leaf(SyntaxKind k) {
    auto n = std::make_unique<SyntaxNode>();
    n->kind = k;
    return n;
}

using Level = SyntaxTree (*)(TokenReader&);

// The levels form a ring: parse_expression leads down to parse_atom, which starts again near the
// top inside brackets. A null tree means a syntax error throughout, and callers hand it up at
// once, leaving the reader wherever it stopped.
SyntaxTree parse_expression(TokenReader& r);
SyntaxTree parse_disjunction(TokenReader& r);
SyntaxTree parse_bitwise_or(TokenReader& r);
SyntaxTree parse_factor(TokenReader& r);

// Operands joined left to right by the level's operators; only + - * / stay arithmetic.
SyntaxTree parse_binary_level(TokenReader& r, std::span<const std::string_view> ops, Level next) {
    SyntaxTree left = next(r);
    if (!left) return nullptr;
    while (r.current().kind == TokenKind::Operator &&
           std::find(ops.begin(), ops.end(), r.current().text) != ops.end()) {
        std::string op = r.current().text;
        ++r.pos;
        SyntaxTree right = next(r);
        if (!right) return nullptr;
        // The length test keeps // from passing as /. An opaque result weighs as much as a Binary
        // node would: a % b gives 2 + 2 + 2 = 6.
        if (op.size() == 1 && std::string_view("+-*/").find(op[0]) != std::string_view::npos)
            left = make_binary(op[0], std::move(left), std::move(right));
        else
            left = make_opaque(tree_weight(*left) + tree_weight(*right) + 2);
    }
    return left;
}

constexpr std::array<std::string_view, 5> kTermOps = {"*", "/", "//", "%", "@"};
constexpr std::array<std::string_view, 2> kSumOps = {"+", "-"};
constexpr std::array<std::string_view, 2> kShiftOps = {"<<", ">>"};
constexpr std::array<std::string_view, 1> kBandOps = {"&"};
constexpr std::array<std::string_view, 1> kXorOps = {"^"};
constexpr std::array<std::string_view, 1> kBorOps = {"|"};
constexpr std::array<std::string_view, 6> kCompareOps = {"==", "!=", "<=", ">=", "<", ">"};

// Each level names the next tighter one as its operand parser, and that chain is the precedence.
// In 1 + 2 * 3 the sum level asks the term level for its right operand and gets 2 * 3 whole.
// Reordering the chain changes how formulas group.
SyntaxTree parse_term_level(TokenReader& r) { return parse_binary_level(r, kTermOps, parse_factor); }
SyntaxTree parse_sum_level(TokenReader& r) { return parse_binary_level(r, kSumOps, parse_term_level); }
SyntaxTree parse_shift_level(TokenReader& r) { return parse_binary_level(r, kShiftOps, parse_sum_level); }
SyntaxTree parse_band_level(TokenReader& r) { return parse_binary_level(r, kBandOps, parse_shift_level); }
SyntaxTree parse_xor_level(TokenReader& r) { return parse_binary_level(r, kXorOps, parse_band_level); }
SyntaxTree parse_bitwise_or(TokenReader& r) { return parse_binary_level(r, kBorOps, parse_xor_level); }

// `for` clauses with their `if` conditions after the element e.
SyntaxTree parse_comprehension(TokenReader& r, std::uint64_t element_weight) {
    // Returns the weight of the whole comprehension, element included: x for x in y gives 2 + 1,
    // then 2 + 2 + 1 for the clause, 8 in all.
    std::uint64_t total = element_weight + 1;
    while (accept_keyword(r, "for")) {
        // Parsed below the comparison level, which would otherwise take the in as its own
        // operator.
        SyntaxTree target = parse_bitwise_or(r);
        if (!target || !accept_keyword(r, "in")) return nullptr;
        // A disjunction stops before if, so the word is left for the filter loop and not read as a
        // conditional expression.
        SyntaxTree iter = parse_disjunction(r);
        if (!iter) return nullptr;
        total += tree_weight(*target) + tree_weight(*iter) + 1;
        while (accept_keyword(r, "if")) {
            SyntaxTree cond = parse_disjunction(r);
            if (!cond) return nullptr;
            total += tree_weight(*cond);
        }
    }
    return make_opaque(total);
}

// Parses an operand without its trailing calls, subscripts and attributes. Brackets other than
// plain grouping collapse into an opaque node whose weight covers their items.
SyntaxTree parse_atom(TokenReader& r) {
    const FormulaToken& t = r.current();
    switch (t.kind) {
        case TokenKind::Name: {
            if (t.text == "True" || t.text == "False" || t.text == "None") {
                ++r.pos;
                return make_leaf(SyntaxKind::Constant);
            }
            if (is_keyword(t.text)) return nullptr;
            SyntaxTree n = make_leaf(SyntaxKind::Name);
            n->text = t.text;
            ++r.pos;
            return n;
        }
        case TokenKind::Number: {
            auto lit = scan_number(t.text);
            if (!lit) return nullptr;
            ++r.pos;
            switch (lit->kind) {
                case NumberLiteral::Kind::Integer: {
                    SyntaxTree n = make_leaf(SyntaxKind::Int);
                    n->integer = std::move(lit->integer);
                    return n;
                }
                case NumberLiteral::Kind::Float: {
                    SyntaxTree n = make_leaf(SyntaxKind::Float);
                    n->real = lit->real;
                    return n;
                }
                case NumberLiteral::Kind::Imaginary: return make_leaf(SyntaxKind::Constant);
            }
            return nullptr;
        }
        // Adjacent strings join into one literal, so 'a' 'b' is a single Constant of weight 1.
        case TokenKind::String:
            while (r.current().kind == TokenKind::String) ++r.pos;
            return make_leaf(SyntaxKind::Constant);
        case TokenKind::End: return nullptr;
        case TokenKind::Operator: break;
    }
    if (accept_operator(r, "...")) return make_leaf(SyntaxKind::Constant);
    if (accept_operator(r, "(")) {
        if (accept_operator(r, ")")) return make_opaque(2);
        SyntaxTree e = parse_named_expr(r);
        if (!e) return nullptr;
        // Grouping leaves no node and no weight: (x) returns the tree of x itself. Hence (f)(x) is
        // the same call as f(x).
        if (accept_operator(r, ")")) return e;
        if (at_keyword(r, "for")) {
            SyntaxTree g = parse_comprehension(r, tree_weight(*e));
            if (!g || !accept_operator(r, ")")) return nullptr;
            return g;
        }
        if (!r.at_operator(",")) return nullptr;
        std::uint64_t sum = tree_weight(*e);
        while (accept_operator(r, ",")) {
            // Allows a trailing comma, which is also what makes (x,) a tuple, of weight 4.
            if (r.at_operator(")")) break;
            SyntaxTree item = parse_named_expr(r);
            if (!item) return nullptr;
            sum += tree_weight(*item);
        }
        if (!accept_operator(r, ")")) return nullptr;
        return make_opaque(sum + 2);
    }
    if (accept_operator(r, "[")) {
        if (accept_operator(r, "]")) return make_opaque(2);
        SyntaxTree e = parse_named_expr(r);
        if (!e) return nullptr;
        if (at_keyword(r, "for")) {
            SyntaxTree c = parse_comprehension(r, tree_weight(*e));
            if (!c || !accept_operator(r, "]")) return nullptr;
            return c;
        }
        std::uint64_t sum = tree_weight(*e);
        while (accept_operator(r, ",")) {
            if (r.at_operator("]")) break;
            SyntaxTree item = parse_named_expr(r);
            if (!item) return nullptr;
            sum += tree_weight(*item);
        }
        if (!accept_operator(r, "]")) return nullptr;
        return make_opaque(sum + 2);
    }
    if (accept_operator(r, "{")) {
        // Weights of keys, values and set items in reading order. They are kept apart until the
        // end because a comprehension replaces the last one.
        std::vector<std::uint64_t> kept;
        while (!accept_operator(r, "}")) {
            accept_operator(r, "**");
            SyntaxTree key = parse_named_expr(r);
            if (!key) return nullptr;
            kept.push_back(tree_weight(*key));
            if (accept_operator(r, ":")) {
                SyntaxTree value = parse_expression(r);
                if (!value) return nullptr;
                kept.push_back(tree_weight(*value));
            }
            if (at_keyword(r, "for")) {
                // The clauses attach to the latest weight, the value in {k: v for ...} or the item
                // in a set, and the total returned already contains it. Hence kept.back() is
                // overwritten and not added to.
                SyntaxTree c = parse_comprehension(r, kept.back());
                if (!c || !accept_operator(r, "}")) return nullptr;
                kept.back() = tree_weight(*c);
                // The closing brace has just been consumed, so the loop condition must not look
                // for another.
                break;
            }
            if (!accept_operator(r, ",") && !r.at_operator("}")) return nullptr;
        }
        std::uint64_t sum = 1;
        for (std::uint64_t w : kept) sum += w;
        return make_opaque(sum);
    }
    return nullptr;
}

// Expects the opening bracket to be consumed already. A call of a plain name keeps its positional
// arguments as trees; other calls, and those with star or generator arguments, become opaque.
SyntaxTree parse_call(TokenReader& r, SyntaxTree callee) {
    std::vector<SyntaxTree> positional;
    std::uint64_t keyword_weight = 0, star_weight = 0;
    bool keyword_seen = false;
    while (!r.at_operator(")")) {
        // Looking one token ahead is in range because the current token is a Name, so at least the
        // End token follows. An == is a token of its own and is not mistaken for the = of a
        // keyword argument.
        if (r.current().kind == TokenKind::Name && r.tokens[r.pos + 1].kind == TokenKind::Operator &&
            r.tokens[r.pos + 1].text == "=") {
            r.pos += 2;
            SyntaxTree v = parse_expression(r);
            if (!v) return nullptr;
            keyword_weight += tree_weight(*v) + 1;
            keyword_seen = true;
        } else if (accept_operator(r, "*")) {
            SyntaxTree v = parse_expression(r);
            if (!v) return nullptr;
            star_weight += tree_weight(*v) + 2;
        } else if (accept_operator(r, "**")) {
            SyntaxTree v = parse_expression(r);
            if (!v) return nullptr;
            star_weight += tree_weight(*v) + 1;
            keyword_seen = true;
        } else {
            SyntaxTree v = parse_expression(r);
            if (!v) return nullptr;
            if (at_keyword(r, "for")) {
                SyntaxTree g = parse_comprehension(r, tree_weight(*v));
                if (!g) return nullptr;
                // Counted with the star arguments, which makes the whole call opaque: the number
                // of values passed can't be read from the text.
                star_weight += tree_weight(*g);
            } else {
                // A plain argument after a keyword one is an error, as in f(a=1, 2), while *args
                // may still follow.
                if (keyword_seen) return nullptr;
                positional.push_back(std::move(v));
            }
        }
        if (!accept_operator(r, ",") && !r.at_operator(")")) return nullptr;
    }
    ++r.pos;  // the ")"
    // Each star or generator argument adds a positive weight, so zero means there were none.
    if (star_weight == 0 && callee->kind == SyntaxKind::Name) {
        auto n = make_leaf(SyntaxKind::Call);
        n->text = std::move(callee->text);
        n->children = std::move(positional);
        n->weight = keyword_weight;
        return n;
    }
    // For a.f(x) the callee weighs 4, the call 1 and x 2, which makes 7.
    std::uint64_t w = keyword_weight + star_weight + tree_weight(*callee) + 1;
    for (const SyntaxTree& a : positional) w += tree_weight(*a);
    return make_opaque(w);
}

// Expects the opening bracket to be consumed. Indices and slices both end up as weight: a[1:2]
// gives 2 + 2 for the primary, 1 + 1 for the bounds and 1 for the slice, 7 in all.
SyntaxTree parse_subscript(TokenReader& r, SyntaxTree primary) {
    std::uint64_t w = tree_weight(*primary) + 2;
    while (!r.at_operator("]")) {
        bool slice = false, any = false;
        // Tells whether a bound is written at the current place, since slices may leave bounds
        // out, as in a[:2] and a[1:].
        auto starts_part = [&r] { return !r.at_operator(":") && !r.at_operator("]") && !r.at_operator(","); };
        if (starts_part()) {
            SyntaxTree e = parse_expression(r);
            if (!e) return nullptr;
            w += tree_weight(*e);
            any = true;
        }
        while (accept_operator(r, ":")) {
            slice = true;
            if (starts_part()) {
                SyntaxTree e = parse_expression(r);
                if (!e) return nullptr;
                w += tree_weight(*e);
            }
        }
        // An item needs an index or a colon, so a[,] is refused.
        if (!any && !slice) return nullptr;
        if (slice) w += 1;
        if (!accept_operator(r, ",") && !r.at_operator("]")) return nullptr;
    }
    ++r.pos;  // the "]"
    return make_opaque(w);
}

// Applies calls, subscripts and attributes from left to right, each wrapping what was read so far,
// so a.b(c)[d] subscripts the result of the call. A null from a failed suffix ends the loop and is
// returned.
SyntaxTree parse_primary(TokenReader& r) {
    SyntaxTree n = parse_atom(r);
    while (n) {
        if (accept_operator(r, "(")) {
            n = parse_call(r, std::move(n));
        } else if (accept_operator(r, "[")) {
            n = parse_subscript(r, std::move(n));
        } else if (accept_operator(r, ".")) {
            if (!at_plain_name(r)) return nullptr;
            ++r.pos;
            // The attribute's name is not kept, so a.b and a.c give equal nodes.
            n = make_opaque(tree_weight(*n) + 2);
        } else {
            break;
        }
    }
    return n;
}

// A sign takes a whole factor as its operand, so it binds looser than the power: -x**2 is the
// negative of x**2. Signs may repeat, as in --x.
SyntaxTree parse_factor(TokenReader& r) {
    if (r.at_operator("+") || r.at_operator("-")) {
        char op = r.current().text[0];
        ++r.pos;
        SyntaxTree child = parse_factor(r);
        if (!child) return nullptr;
        auto n = make_leaf(SyntaxKind::Unary);
        n->op = op;
        n->children.push_back(std::move(child));
        return n;
    }
    if (accept_operator(r, "~")) {
        SyntaxTree child = parse_factor(r);
        if (!child) return nullptr;
        return make_opaque(tree_weight(*child) + 2);
    }
    if (at_keyword(r, "await")) return nullptr;
    SyntaxTree p = parse_primary(r);
    if (!p) return nullptr;
    if (accept_operator(r, "**")) {
        // Calling parse_factor for the exponent makes powers group to the right, 2**3**2 being
        // 2**(3**2), and admits a signed exponent as in 2**-1.
        SyntaxTree e = parse_factor(r);
        if (!e) return nullptr;
        return make_binary('^', std::move(p), std::move(e));
    }
    return p;
}

// Can return false with the reader moved, namely past a not without an in. The caller therefore
// notes the position and the not before it calls.
bool accept_comparison_operator(TokenReader& r) {
    if (r.current().kind == TokenKind::Operator &&
        std::find(kCompareOps.begin(), kCompareOps.end(), r.current().text) != kCompareOps.end()) {
        ++r.pos;
        return true;
    }
    if (accept_keyword(r, "in")) return true;
    if (at_keyword(r, "not")) {
        ++r.pos;
        return accept_keyword(r, "in");  // a bare "not" here makes the caller fail
    }
    if (accept_keyword(r, "is")) {
        // The not of is not is optional, and both forms count as one operator.
        accept_keyword(r, "not");
        return true;
    }
    return false;
}

// A leading not covers the whole comparison after it: not a == b negates a == b. Operands are read
// one level lower, so a == not b is an error.
SyntaxTree parse_comparison(TokenReader& r) {
    if (accept_keyword(r, "not")) {
        SyntaxTree c = parse_comparison(r);
        if (!c) return nullptr;
        return make_opaque(tree_weight(*c) + 2);
    }
    SyntaxTree first = parse_bitwise_or(r);
    if (!first) return nullptr;
    std::uint64_t sum = tree_weight(*first), k = 0;
    while (true) {
        std::size_t before = r.pos;
        bool was_not = at_keyword(r, "not");
        if (!accept_comparison_operator(r)) {
            // After a complete operand a not is valid only as part of not in, so x not y fails
            // here.
            if (was_not) return nullptr;
            r.pos = before;
            break;
        }
        SyntaxTree next = parse_bitwise_or(r);
        if (!next) return nullptr;
        sum += tree_weight(*next);
        ++k;
    }
    // Without an operator the operand passes through unchanged and stays usable as arithmetic. A
    // chain becomes one node: a < b < c weighs 6 for the names, 2 for the operators and 1 more, 9
    // in all.
    if (k == 0) return first;
    return make_opaque(sum + k + 1);
}

// Returns a lone operand untouched. Otherwise the whole run becomes one opaque node with 2 added
// once, whatever its length: a and b and c weighs 6 + 2 = 8.
SyntaxTree parse_bool_level(TokenReader& r, std::string_view keyword, Level next) {
    SyntaxTree first = next(r);
    if (!first) return nullptr;
    if (!at_keyword(r, keyword)) return first;
    std::uint64_t sum = tree_weight(*first);
    while (accept_keyword(r, keyword)) {
        SyntaxTree operand = next(r);
        if (!operand) return nullptr;
        sum += tree_weight(*operand);
    }
    return make_opaque(sum + 2);
}

// An or takes and-runs as operands, and these take comparisons, so a or b and c groups as a or (b
// and c).
SyntaxTree parse_and_level(TokenReader& r) { return parse_bool_level(r, "and", parse_comparison); }
SyntaxTree parse_disjunction(TokenReader& r) { return parse_bool_level(r, "or", parse_and_level); }

SyntaxTree parse_expression(TokenReader& r) {
    if (accept_keyword(r, "lambda")) {
        // Parameters are not kept, just counted at 2 each: lambda x, y: x weighs 2 for the body, 4
        // for the parameters and 2 more, 8 in all.
        std::uint64_t params = 0;
        while (true) {
            if (at_plain_name(r)) {
                ++params;
                ++r.pos;
            } else if (r.at_operator("*") || r.at_operator(",") || r.at_operator("/") || r.at_operator("=") ||
                       r.at_operator("**")) {
                ++r.pos;
            } else if (accept_operator(r, ":")) {
                break;
            } else {
                return nullptr;
            }
        }
        SyntaxTree body = parse_expression(r);
        if (!body) return nullptr;
        return make_opaque(tree_weight(*body) + 2 * params + 2);
    }
    // In a if c else b the value comes first, so it is parsed before it is known whether an if
    // follows. Without one it is returned as it is.
    SyntaxTree d = parse_disjunction(r);
    if (!d || !accept_keyword(r, "if")) return d;
    SyntaxTree cond = parse_disjunction(r);
    if (!cond || !accept_keyword(r, "else")) return nullptr;
    // The else branch is a full expression, so chained conditionals nest to the right.
    SyntaxTree alt = parse_expression(r);
    if (!alt) return nullptr;
    return make_opaque(tree_weight(*d) + tree_weight(*cond) + tree_weight(*alt) + 1);
}

}  // namespace

// Entry for a whole formula and for items in brackets, where a leading star and := are allowed on
// top of a plain expression. x := 1 weighs 2 + 1 + 1 = 4.
SyntaxTree parse_named_expr(TokenReader& r) {
    if (accept_operator(r, "*")) {
        SyntaxTree e = parse_bitwise_or(r);
        if (!e) return nullptr;
        return make_opaque(tree_weight(*e) + 2);
    }
    SyntaxTree e = parse_expression(r);
    if (!e || !accept_operator(r, ":=")) return e;
    SyntaxTree v = parse_expression(r);
    if (!v) return nullptr;
    return make_opaque(tree_weight(*e) + tree_weight(*v) + 1);
}

// Parses a complete token list, which must finish with the End token as tokenize_formula leaves
// it. An empty formula gives null.
SyntaxTree parse_formula_tokens(const std::vector<FormulaToken>& tokens) {
    TokenReader r{tokens};
    if (r.at_end()) return nullptr;
    SyntaxTree tree = parse_named_expr(r);
    if (!tree) return nullptr;
    // Commas outside brackets form a tuple with the weight it would have in brackets: x, y gives 2
    // + 2 + 2 = 6. A trailing comma is allowed.
    if (r.at_operator(",")) {
        std::uint64_t sum = tree_weight(*tree);
        while (r.at_operator(",")) {
            ++r.pos;
            if (r.at_end()) break;
            SyntaxTree item = parse_named_expr(r);
            if (!item) return nullptr;
            sum += tree_weight(*item);
        }
        tree = make_opaque(sum + 2);
    }
    // Tokens left over after a valid start are an error, so x y is refused and not read as x.
    if (!r.at_end()) return nullptr;
    return tree;
}

}  // namespace qn
