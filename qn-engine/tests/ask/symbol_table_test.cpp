#include "qn/ask/symbol_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "qn/ask/tokenizer.h"
#include "qn/base/utf8.h"

namespace qn {
namespace {

// Each symbol once, in byte order (the look-up reads the first row), each folded character in one
// row: two rows for one symbol or one character would read it two ways.
TEST(SymbolTable, EachSymbolAndEachFoldedCharacterHasOneRow) {
    for (std::size_t i = 1; i < std::size(SYMBOLS); ++i) EXPECT_LT(SYMBOLS[i - 1].symbol, SYMBOLS[i].symbol) << SYMBOLS[i].symbol;
    for (const SymbolRow& row : SYMBOLS)
        for (char32_t c : row.folded) {
            EXPECT_EQ(folded_symbol(c), row.symbol);
            const auto holding = std::count_if(std::begin(SYMBOLS), std::end(SYMBOLS), [&](const SymbolRow& r) {
                return r.folded.find(c) != std::u32string_view::npos;
            });
            EXPECT_EQ(holding, 1) << row.symbol;
        }
}

// The tokenizer writes a typographic character as the table's symbol: "−2" is the number -2,
// "3 – 4" a hyphen between values, "a × b" an operator.
TEST(SymbolTable, TheTokenizerFoldsWhatTheTableFolds) {
    for (const SymbolRow& row : SYMBOLS)
        for (char32_t c : row.folded) {
            std::string text = "a ";
            append_utf8(text, c);
            text += " b";
            std::string joined;
            for (const QuestionToken& t : tokenize_question(text)) joined += t.text;
            EXPECT_EQ(joined, "a" + std::string(row.symbol) + "b") << row.symbol;
        }
    const std::vector<QuestionToken> minus = tokenize_question("z = \u22122");
    ASSERT_EQ(minus.size(), 3u);
    EXPECT_EQ(minus[2].kind, TokenKind::Number);
    EXPECT_EQ(minus[2].value, -2.0);
}

// A mark the table does not hold is no symbol it reads: the check refuses it beside a value.
TEST(SymbolTable, MarksThatChangeAValueHaveNoRow) {
    for (const char* mark : {"\u00B2", "\u207B", "\u00BD", "\u221A", "\u2030", "\u2032", "\u2082", "~", "#"})
        EXPECT_EQ(symbol_row(mark), nullptr) << mark;
    for (const char* read : {"%", "\u00B0", "/", "@", "-", ">", ",", ";", ":", "?", "!", "\u2026", "(", "]"})
        EXPECT_NE(symbol_row(read), nullptr) << read;
}

}  // namespace
}  // namespace qn
