// Formula tokens and syntax trees: one Python expression read into a weighted tree that
// keeps in full only what becomes an expression (numbers, names, arithmetic, plain calls).
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qn {

// ---- Tokens ----
enum class TokenKind : std::uint8_t { Number, Name, String, Operator, End };

struct FormulaToken {
    TokenKind kind = TokenKind::End;
    std::string text;  // empty for String and End
};

// One logical line of characters into tokens ending with End; nothing when it is no valid
// token sequence (a failure carries no detail: the front end has one message for all).
std::optional<std::vector<FormulaToken>> tokenize_formula(std::u32string_view chars);

// What a Number token's text stands for.
struct NumberLiteral {
    enum class Kind : std::uint8_t { Integer, Float, Imaginary } kind = Kind::Integer;
    mpz_class integer;  // Integer (never negative)
    double real = 0;    // Float
};
std::optional<NumberLiteral> scan_number(std::string_view text);

// ---- Syntax trees ----
enum class SyntaxKind : std::uint8_t { Int, Float, Constant, Name, Binary, Unary, Call, Opaque };

struct SyntaxNode;
// Children are owned by their parent; dropping the root frees the whole tree.
using SyntaxTree = std::unique_ptr<SyntaxNode>;

struct SyntaxNode {
    SyntaxKind kind = SyntaxKind::Opaque;
    mpz_class integer;               // Int
    double real = 0;                 // Float
    std::string text;                // Name, Call (the function's name)
    char op = 0;                     // Binary ('+', '-', '*', '/', '^'), Unary ('+', '-')
    std::vector<SyntaxTree> children;  // Binary: left, right; Unary: child; Call: positional arguments
    std::uint64_t weight = 0;        // Opaque: its weight; Call: the keyword arguments' weight
};

std::uint64_t tree_weight(const SyntaxNode& n);
SyntaxTree make_opaque(std::uint64_t weight);

// The parser's position in a token list that ends with End (never consumed).
struct TokenReader {
    std::span<const FormulaToken> tokens;
    std::size_t pos = 0;
    const FormulaToken& current() const { return tokens[pos]; }
    bool at_operator(std::string_view t) const;
    bool at_end() const { return current().kind == TokenKind::End; }
};

// One named expression from the reader's position; null when the tokens are no expression.
SyntaxTree parse_named_expr(TokenReader& r);
// A whole token list: one named expression, or a top-level tuple of them (as an Opaque node),
// then End; null when the tokens are anything else.
SyntaxTree parse_formula_tokens(const std::vector<FormulaToken>& tokens);

}  // namespace qn
