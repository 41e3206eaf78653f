// One table of the symbols a question is read with: how each is read, where, and the typographic
// forms the tokenizer folds into it. A symbol the table does not hold is a mark that changes the
// value it is written onto ("10⁻³", "3²", "½", "√2", "5‰", "3′", "3~", "3#"): nothing reads it, so
// a question that writes one beside a value is refused, quoting it.
#pragma once

#include <cstdint>
#include <string_view>

namespace qn {

enum class SymbolRole : std::uint8_t {
    Sign,      // a number's own sign ("+2", "-2"), a hyphen between words
    Operator,  // an operator or a unit's sign a rule reads ("%", "°", "/", "->", "@" of "NDCG@6")
    Joiner,    // joins two words or values ("&")
    Bracket,
    Clause,    // ends or separates a clause (". , ; : ? ! …"), or quotes a name when paired
};

struct SymbolUse {
    enum : std::uint16_t {
        InsideOnly = 1u << 0,   // read only inside a value or a name ("20 %", "R^2", "train/test")
        ChangesGlued = 1u << 1, // glued onto a word or a value it changes it ("2*[1, 2]", "|x|")
        ChangesBefore = 1u << 2, // glued before a word or a value with none before, it changes it ("-z", "!z")
        InUnit = 1u << 3,       // may stand inside a unit after its first token ("m/s^2")
        StartsUnit = 1u << 4,   // may open a unit right after its number ("20 %", "90 °")
        AsksArithmetic = 1u << 5, // in the asked words, asks for arithmetic no capability answers
        Paired = 1u << 6,       // a quote: read where it pairs with another, else a prime on the value
        EndsClause = 1u << 7,   // ends a sentence or a clause (". ? ! ;"): a value or a run stops there
        SeparatesItems = 1u << 8, // separates listed values or labels (",")
        ArgumentBar = 1u << 9,  // between a function's two arguments, says their order ("KL(q | p)")
        DoubleBar = 1u << 10,   // such a bar written double in one sign ("‖")
        Compares = 1u << 11,    // a comparison: no rule of this model reads one ("threshold > 0.5")
        LabelsValue = 1u << 12, // between a label and its own value ("q = [0.9, 0.1]", "TP: 40")
        OpensGroup = 1u << 13,  // opens a bracketed group: what follows starts anew ("(-z", "[-1")
        JoinsClauses = 1u << 14, // joins two clauses of one sentence, or two listed names ("y_true; y_pred: ...")
        JoinsNames = 1u << 15,  // joins two listed names, read only there ("y_true/y_pred: ...", "y_true & y_pred")
    };
};

struct SymbolRow {
    std::string_view symbol;
    SymbolRole role;
    std::uint16_t uses;
    std::u32string_view folded;  // characters the tokenizer writes as this symbol
};

namespace symbol_table {
using R = SymbolRole;
using U = SymbolUse;
// Sorted by bytes, each symbol once.
inline constexpr SymbolRow SYMBOLS[] = {
    {"!", R::Clause, U::ChangesBefore | U::EndsClause, U""},
    {"\"", R::Clause, U::Paired, U"\u201C\u201D"},
    {"%", R::Operator, U::InsideOnly | U::InUnit | U::StartsUnit, U""},
    {"&", R::Joiner, U::InsideOnly | U::JoinsNames, U""},
    {"'", R::Clause, U::Paired, U"\u2018\u2019"},
    {"(", R::Bracket, U::InUnit | U::OpensGroup, U""},
    {")", R::Bracket, U::InUnit, U""},
    {"*", R::Operator, U::ChangesGlued | U::InUnit | U::AsksArithmetic, U"\u00B7\u00D7\u22C5"},
    {"+", R::Sign, U::InsideOnly | U::AsksArithmetic, U""},
    {",", R::Clause, U::SeparatesItems, U""},
    {"-", R::Sign, U::ChangesBefore | U::InUnit, U"\u2013\u2014\u2212"},
    {".", R::Clause, U::EndsClause, U""},
    {"/", R::Operator, U::InsideOnly | U::InUnit | U::AsksArithmetic | U::JoinsNames, U""},
    {":", R::Clause, U::LabelsValue, U""},
    {";", R::Clause, U::EndsClause | U::JoinsClauses, U""},
    {"<", R::Operator, U::Compares, U""},
    {"<=", R::Operator, U::Compares, U"\u2264"},
    {"=", R::Operator, U::LabelsValue, U""},
    {">", R::Operator, U::Compares, U""},
    {">=", R::Operator, U::Compares, U"\u2265"},
    {"?", R::Clause, U::EndsClause, U""},
    {"@", R::Operator, 0, U""},
    {"[", R::Bracket, U::OpensGroup, U""},
    {"]", R::Bracket, 0, U""},
    {"^", R::Operator, U::InsideOnly | U::InUnit, U""},
    {"{", R::Bracket, U::OpensGroup, U""},
    // "|" and "‖" are read only as the bar between two arguments after a function's name ("KL(q‖p)",
    // "H(Y | X)"), by the rule that reads their order; elsewhere a norm or an absolute value.
    {"|", R::Operator, U::ChangesGlued | U::AsksArithmetic | U::ArgumentBar, U""},
    {"}", R::Bracket, 0, U""},
    {"\u00B0", R::Operator, U::InUnit | U::StartsUnit, U""},
    {"\u2016", R::Operator, U::ChangesGlued | U::AsksArithmetic | U::ArgumentBar | U::DoubleBar, U""},
    {"\u2026", R::Clause, 0, U""},
};
}  // namespace symbol_table
using symbol_table::SYMBOLS;

// The table's row of the symbol as the tokenizer gives it; null for a mark the table does not read.
constexpr const SymbolRow* symbol_row(std::string_view symbol) {
    for (const SymbolRow& row : SYMBOLS)
        if (row.symbol == symbol) return &row;
    return nullptr;
}

constexpr bool symbol_has(std::string_view symbol, std::uint16_t use) {
    const SymbolRow* row = symbol_row(symbol);
    return row != nullptr && (row->uses & use) != 0;
}

// A mark that ends a clause and is nothing else: "!" may also be a factorial or a negation.
constexpr bool ends_clause_only(std::string_view symbol) {
    return symbol_has(symbol, SymbolUse::EndsClause) && !symbol_has(symbol, SymbolUse::ChangesBefore);
}

// The symbol the tokenizer writes for a typographic character; empty when it keeps the character.
constexpr std::string_view folded_symbol(char32_t c) {
    for (const SymbolRow& row : SYMBOLS)
        if (row.folded.find(c) != std::u32string_view::npos) return row.symbol;
    return {};
}

}  // namespace qn
