// Syntax trees into expressions, and the front end that rewrites typed formulas into
// Python expression syntax before they are tokenized, parsed, checked and converted.
#include "qn/py/sym_formula.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "qn/base/fault.h"
#include "qn/base/int_limits.h"
#include "qn/base/join.h"
#include "qn/base/number_text.h"
#include "qn/base/utf8.h"
#include "qn/py/fraction.h"
#include "qn/py/num.h"
#include "qn/py/regex.h"
#include "qn/sym/evalf.h"
#include "qn/sym/free_symbols.h"
#include "qn/sym/functions.h"
#include "qn/sym/number_size.h"
#include "qn/sym/powers.h"
#include "qn/sym/sums_products.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

constexpr std::size_t kMaxFormulaChars = 300;
// Compared with >=, so a tree of exactly this weight is already refused.
constexpr std::uint64_t kMaxFormulaWeight = 160;
constexpr int kMaxFunctionPowers = 4;
// The largest exact power (2**kMaxIntBits) and room for the small numbers beside it: products,
// sums and roots of numbers beyond that would take seconds and print megabytes.
constexpr std::uint64_t kMaxFormulaNumberBits = kMaxIntBits + 4096;
constexpr std::string_view kNumbersTooLarge = "the numbers in the expression are too large";

// Longest first, so that an alternation of them prefers the longest name.
constexpr std::string_view kFunctionNames[] = {"arcsin", "arccos", "arctan", "sinh", "cosh", "tanh", "asin",
                                               "acos",   "atan",   "sqrt",   "sin",  "cos",  "tan",  "sec",
                                               "csc",    "cot",    "exp",    "log",  "ln"};

// Several names may share a kind, as "asin" and "arcsin" do. The names match those in
// kFunctionNames, which serves the text rewriting; a name found there alone would survive the
// rewriting and then be refused by call_to_expr.
struct FormulaFunc {
    std::string_view name;
    std::optional<FuncKind> kind;  // none: the square root
};
constexpr FormulaFunc kFormulaFuncs[] = {
    {"sin", FuncKind::Sin},     {"cos", FuncKind::Cos},       {"tan", FuncKind::Tan},     {"sec", FuncKind::Sec},
    {"csc", FuncKind::Csc},     {"cot", FuncKind::Cot},       {"asin", FuncKind::Asin},   {"arcsin", FuncKind::Asin},
    {"acos", FuncKind::Acos},   {"arccos", FuncKind::Acos},   {"atan", FuncKind::Atan},   {"arctan", FuncKind::Atan},
    {"sinh", FuncKind::Sinh},   {"cosh", FuncKind::Cosh},     {"tanh", FuncKind::Tanh},   {"exp", FuncKind::Exp},
    {"log", FuncKind::Log},     {"ln", FuncKind::Log},        {"sqrt", std::nullopt},
};

std::string unsupported_syntax(std::string_view formula) { return "unsupported syntax in " + quoted_text_repr(formula); }

std::string unknown_name(std::string_view name) {
    std::vector<std::string> symbols(std::begin(kFormulaSymbols), std::end(kFormulaSymbols));
    return "unknown name " + quoted_text_repr(name) + " (this capability uses " + join_texts(symbols, ", ") + ")";
}

Result<Expr, std::string> name_to_expr(std::string_view name) {
    for (std::string_view s : kFormulaSymbols)
        if (name == s) return Expr::symbol(name);
    if (name == "e") return Expr::e();
    if (name == "pi") return Expr::pi();
    return unknown_name(name);
}

Result<Expr, std::string> float_to_expr(double f, std::string_view formula) {
    // Infinity and NaN have no fraction to convert to.
    if (!std::isfinite(f)) return unsupported_syntax(formula);
    // The shortest decimal text, so 0.1 reads as 1/10 and not as its binary value.
    auto q = parse_fraction_text(float_repr(f));
    if (!q.ok()) return unsupported_syntax(formula);
    return Expr::number(std::move(q).value());
}

Result<Expr, std::string> call_to_expr(const SyntaxNode& n, std::string_view formula) {
    // Each function takes exactly one argument, so log(x, 2) is refused.
    if (n.children.size() != 1 || n.weight != 0) return unsupported_syntax(formula);
    for (const FormulaFunc& f : kFormulaFuncs) {
        if (f.name != n.text) continue;
        Expr a = TRY(syntax_to_expr(*n.children[0], formula));
        return f.kind ? make_func(*f.kind, std::move(a)) : make_sqrt(std::move(a));
    }
    return unsupported_syntax(formula);
}

bool is_function_name(std::string_view s) {
    for (std::string_view f : kFunctionNames)
        if (f == s) return true;
    return false;
}

// The "e" is among the letters so that "xe" splits into x*e, although name_to_expr turns it into a
// constant and not a symbol.
bool is_symbol_letter(char c) { return c == 'x' || c == 'y' || c == 'z' || c == 't' || c == 'e'; }

PatternRef fixed_pattern(std::string_view pattern) {
    auto p = re_compile(pattern, 0);
    // The patterns are built into the program and not taken from the formula, so a failure to
    // compile is an internal fault and not an error for the user.
    if (!p.ok()) internal_fault("a fixed pattern");
    return std::move(p).value();
}

std::string function_power_pattern() {
    std::vector<std::string> names(std::begin(kFunctionNames), std::end(kFunctionNames));
    // Group 1 is the function name and group 2 the exponent. The match ends with the opening
    // parenthesis, on which rewrite_function_powers relies to find the argument.
    return "\\b(" + join_texts(names, "|") + ")\\s*\\*\\*\\s*(\\d+)\\s*\\(";
}

// "sin**2(x)" into "(sin(x))**2", at most a few times; an unclosed argument stops it.
std::string rewrite_function_powers(std::string text) {
    static const std::string pattern_text = function_power_pattern();
    PatternRef pattern = fixed_pattern(pattern_text);
    // Each round rewrites the first match and searches the new text again. The rewritten form has
    // "(" right after the name, so it does not match a second time. A fifth power in one formula
    // stays as it was typed.
    for (int round = 0; round < kMaxFunctionPowers; ++round) {
        PyValue subject = new_str(text);
        auto found = pattern_match(pattern, "search", subject, 0, std::nullopt);
        if (!found.ok() || !found.value().is(Kind::Match)) break;
        const GroupSpans& g = found.value().as<MatchRecord>().groups;
        // The scan starts on the parenthesis that ends the match and stops where the depth returns
        // to 0. In "sin**2((x+1)*y)" the depth runs 1, 2, 1, 0, so the inner pair does not end the
        // argument.
        std::size_t open = g[0].end - 1, close = open;
        long depth = 0;
        for (; close < text.size(); ++close) {
            if (text[close] == '(') ++depth;
            if (text[close] == ')' && --depth == 0) break;
        }
        if (close >= text.size()) break;
        std::string out = text.substr(0, g[0].start);
        out += '(';
        out += std::string_view(text).substr(g[1].start, g[1].end - g[1].start);
        out += std::string_view(text).substr(open, close + 1 - open);
        out += ")**";
        out += std::string_view(text).substr(g[2].start, g[2].end - g[2].start);
        out += std::string_view(text).substr(close + 1);
        text = std::move(out);
    }
    return text;
}

// "xy" into "x*y", "x(" into "x*(": runs of the symbol letters become products.
std::string split_names(const std::string& text) {
    auto runs = find_all_captures(fixed_pattern("[A-Za-z_]+"), text);
    // If the search fails, the text goes on unsplit.
    if (!runs.ok()) return text;
    std::string out;
    std::size_t last = 0;
    for (const GroupSpans& m : runs.value()) {
        std::size_t b = m[0].start, e = m[0].end;
        out.append(text, last, b - last);
        std::string_view run = std::string_view(text).substr(b, e - b);
        last = e;
        bool call_follows = e < text.size() && text[e] == '(';
        // A function name keeps its parenthesis as a call, so no "*" goes between them. The other
        // accepted runs are factors, and "pi(" becomes "pi*(".
        if (is_function_name(run)) {
            out += run;
        } else if (run == "pi" || (run.size() == 1 && is_symbol_letter(run[0]))) {
            out += run;
            if (call_follows) out += '*';
        } else if (std::all_of(run.begin(), run.end(), is_symbol_letter)) {
            // "xyz(" becomes "x*y*z*(".
            for (std::size_t i = 0; i < run.size(); ++i) {
                if (i) out += '*';
                out += run[i];
            }
            if (call_follows) out += '*';
        } else {
            // Any other run, such as "theta", stays whole, and name_to_expr later decides whether
            // it is known.
            out += run;
        }
    }
    out.append(text, last);
    return out;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t pos = 0;
    // The search resumes behind the hit in the old text, so what was inserted is not replaced
    // again. An empty from would never advance, so callers must not pass one.
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(text, pos, hit - pos);
        out += to;
    }
    out.append(text, pos);
    return out;
}

std::string normalise(std::string_view trimmed) {
    static constexpr std::pair<std::string_view, std::string_view> kReplacements[] = {
        {"^", "**"},       {"\u2212", "-"},   {"\u00B7", "*"},   {"\u00D7", "*"},
        {"\u03C0", "pi"},  {"\u00B2", "**2"}, {"\u00B3", "**3"}, {"\u03B8", "theta"},
    };
    std::string text(trimmed);
    // These replacements and the bracket change come first, because the power pattern looks for
    // "**" and its scan counts round brackets only. So "sin²[x]" becomes "sin**2(x)" and then
    // "(sin(x))**2".
    for (const auto& [from, to] : kReplacements) text = replace_all(std::move(text), from, to);
    for (char& c : text) {
        if (c == '{' || c == '[') c = '(';
        if (c == '}' || c == ']') c = ')';
    }
    // Must run before the digit rule below, which would turn "sin**2(x)" into "sin**2*(x)" and
    // part the function from its argument.
    text = rewrite_function_powers(std::move(text));
    text = split_names(text);
    // Makes "2x" into "2*x" and "3(" into "3*(". The lookahead leaves "2e5" whole as a number in
    // exponent form, while "2e" still becomes "2*e".
    text = replace_fixed_pattern("(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])", "\\1*\\2", text);
    // Covers a closing parenthesis followed by a factor, so ")(" becomes ")*(" and ")x" becomes
    // ")*x".
    return replace_fixed_pattern("\\)\\s*([A-Za-z0-9(])", ")*\\1", text);
}

}  // namespace

namespace {

Result<Expr, std::string> node_to_expr(const SyntaxNode& n, std::string_view formula) {
    switch (n.kind) {
        case SyntaxKind::Int: return Expr::number(Rational(n.integer));
        case SyntaxKind::Float: return float_to_expr(n.real, formula);
        case SyntaxKind::Constant:
        case SyntaxKind::Opaque: return unsupported_syntax(formula);
        case SyntaxKind::Name: return name_to_expr(n.text);
        case SyntaxKind::Unary: {
            Expr a = TRY(syntax_to_expr(*n.children[0], formula));
            // A unary operator other than minus leaves the operand unchanged.
            return n.op == '-' ? expr_neg(std::move(a)) : a;
        }
        case SyntaxKind::Call: return call_to_expr(n, formula);
        case SyntaxKind::Binary: break;
    }
    // Both operands go through syntax_to_expr and not node_to_expr, so each has passed the size
    // limit before it is combined.
    Expr l = TRY(syntax_to_expr(*n.children[0], formula));
    Expr r = TRY(syntax_to_expr(*n.children[1], formula));
    // Refused before the work: two huge operands make a huge product or common denominator.
    if (exact_number_bits(l) + exact_number_bits(r) > kMaxFormulaNumberBits) return std::string(kNumbersTooLarge);
    switch (n.op) {
        case '+': return expr_add(std::move(l), std::move(r));
        case '-': return expr_sub(std::move(l), std::move(r));
        case '*': return expr_mul(std::move(l), std::move(r));
        case '/':
            // This catches a divisor that has already been reduced to the number 0. Undefined
            // values that arise in other ways are left to has_undefined at the end of
            // parse_formula.
            if (r.is_num(0)) return std::string("division by zero in the expression");
            return expr_div(std::move(l), std::move(r));
        default: {
            // Checked before make_pow, so a large power is refused without being computed. The
            // magnitude ignores the sign, so -65 is refused like 65, while an exponent with a
            // symbol, as in 2**x, has no size and passes.
            auto size = exponent_magnitude(r);
            if (size && *size > kMaxFormulaExponent) return std::string("exponents are limited to 64 in size");
            return make_pow(std::move(l), std::move(r));
        }
    }
}

}  // namespace

// Recursion from node_to_expr comes back through here, so the size is checked at every node and
// growth through nested powers stops at the first result over the limit.
Result<Expr, std::string> syntax_to_expr(const SyntaxNode& n, std::string_view formula) {
    Expr e = TRY(node_to_expr(n, formula));
    if (exact_number_bits(e) > kMaxFormulaNumberBits) return std::string(kNumbersTooLarge);
    return e;
}

bool has_undefined(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Zoo:
        case ExprKind::Nan: return true;
        case ExprKind::Add:
        case ExprKind::Mul:
            // An undefined part can sit at any depth, so the search goes through terms, factors,
            // powers and function arguments.
            for (const Expr& t : e.items())
                if (has_undefined(t)) return true;
            return false;
        case ExprKind::Pow: return has_undefined(e.base()) || has_undefined(e.exponent());
        case ExprKind::Func: return has_undefined(e.arg());
        default: return false;
    }
}

std::optional<double> exponent_magnitude(const Expr& e) {
    // A symbol has no value to measure, so the result is absent for x or x + 1, while -3 gives 3.
    if (!is_symbol_free(e)) return std::nullopt;
    auto v = expr_evalf(e);
    if (!v.ok()) return std::nullopt;
    return std::fabs(v.value());
}

std::string replace_fixed_pattern(std::string_view pattern, std::string_view replacement, std::string_view text) {
    PatternRef p = fixed_pattern(pattern);
    auto out = re_sub(p, new_str(std::string(replacement)), new_str(std::string(text)), 0);
    // A failed substitution gives the text back unchanged, so the rewriting goes on and the parser
    // judges the result.
    if (!out.ok() || !out.value().is(Kind::Str)) return std::string(text);
    return out.value().text();
}

Result<Expr, std::string> parse_formula(std::string_view text) {
    std::string_view trimmed = unicode::trim_white_space(text);
    // The limit counts characters of the text as typed, including the white space around it, and
    // applies before any rewriting.
    if (trimmed.empty() || utf8_length(text) > kMaxFormulaChars)
        return std::string("the expression is missing or too long");
    std::string rewritten = normalise(trimmed);
    auto tokens = tokenize_formula(decode_utf8(rewritten, Utf8Malformed::Trust));
    // A formula that cannot be tokenized and one that cannot be parsed both end as a null tree and
    // share one message. It quotes the user's text, not the rewritten form.
    SyntaxTree tree = tokens ? parse_formula_tokens(*tokens) : nullptr;
    if (!tree) return "cannot read the expression " + quoted_text_repr(text);
    // Weighed before the conversion, since that is where the algebra is done and a heavy tree
    // would cost the most.
    if (tree_weight(*tree) >= kMaxFormulaWeight) return std::string("the expression is too complex");
    Expr e = TRY(syntax_to_expr(*tree, text));
    if (has_undefined(e)) return std::string("the expression is undefined");
    return e;
}

}  // namespace qn
