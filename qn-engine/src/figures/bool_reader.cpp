/*
 * Reads Boolean texts in one left-to-right scan over bytes, without building a syntax tree. One
 * reader takes a list of name and value pairs, the other picks the variable names out of a
 * formula. Both keep byte offsets into the caller's text and give up with nullopt at the first
 * thing they don't recognise. The formula reader checks words and symbols, not grammar, so the
 * order of operands and the balance of parentheses pass through unexamined.
 */
#include "qn/figures/bool_reader.h"

#include <algorithm>
#include <array>

#include "qn/base/ascii.h"
#include "qn/base/utf8.h"

namespace qn::figures {

namespace {

bool sep_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool letter(char c) { return is_ascii_letter(static_cast<unsigned char>(c)); }
bool digit(char c) { return is_ascii_digit(static_cast<unsigned char>(c)); }
bool word_char(char c) { return letter(c) || digit(c) || c == '_'; }

bool unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

constexpr std::array<char32_t, 13> kOperatorChars{U'!', U'&', U'^', U'|', U'~', 0x00AC, 0x2192,
                                                  0x2194, 0x21D2, 0x21D4, 0x2227, 0x2228, 0x2295};
constexpr std::array<std::string_view, 9> kOperatorWords{"and", "or", "not", "xor", "xnor", "nand", "nor", "iff", "implies"};

}  // namespace

// Whatever is not one of the three true spellings counts as false, so "no" and "maybe" give the
// same answer. The distinction between false and unreadable is made in read_assignments.
bool assignment_truth(std::string_view value) {
    const std::string v = ascii_lower(value);
    return v == "true" || v == "t" || v == "1";
}

// For "a=1, b:F" the result is a with the value span [2, 3) and b with [7, 8).
std::optional<std::vector<Assignment>> read_assignments(std::string_view text) {
    if (text.empty() || text.size() > kBoolTextMaxBytes) return std::nullopt;
    std::vector<Assignment> out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    for (;;) {
        while (i < n && (sep_space(text[i]) || text[i] == ',' || text[i] == ';')) ++i;
        // Trailing separators are accepted, but a text of separators alone gives nullopt, so a
        // returned list has at least one entry.
        if (i == n) return out.empty() ? std::nullopt : std::optional(std::move(out));
        if (!letter(text[i]) && text[i] != '_') return std::nullopt;
        const std::size_t name_start = i;
        while (i < n && word_char(text[i])) ++i;
        const std::string_view name = text.substr(name_start, i - name_start);
        while (i < n && sep_space(text[i])) ++i;
        if (i == n || (text[i] != '=' && text[i] != ':')) return std::nullopt;
        ++i;
        while (i < n && sep_space(text[i])) ++i;
        const std::size_t value_start = i;
        while (i < n && (letter(text[i]) || digit(text[i]))) ++i;
        if (i == value_start) return std::nullopt;
        const std::string v = ascii_lower(text.substr(value_start, i - value_start));
        // The whole run of letters and digits is compared, so "10" is refused instead of being
        // read as 1 with a leftover 0.
        if (v != "true" && v != "false" && v != "t" && v != "f" && v != "0" && v != "1") return std::nullopt;
        // Names compare with their case: "a" and "A" are two names, while a repeated "a" refuses
        // the whole text, even with the same value.
        if (std::any_of(out.begin(), out.end(), [&](const Assignment& a) { return a.name == name; })) return std::nullopt;
        if (out.size() == kBoolMaxNames) return std::nullopt;
        out.push_back({std::string(name), value_start, i});
    }
}

std::optional<BoolFormula> read_bool_formula(std::string_view text) {
    if (text.size() > kBoolTextMaxBytes) return std::nullopt;
    BoolFormula f;
    std::size_t operators = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const std::size_t at = i;
        const char32_t c = str_next_char(text, i);  // advances i past the character
        if (unicode_space(c) || c == U'(' || c == U')') continue;
        if (std::find(kOperatorChars.begin(), kOperatorChars.end(), c) != kOperatorChars.end()) {
            ++operators;
            continue;
        }
        // Both characters are one byte, so i already stands on the expected '>'. A lone '-' or '='
        // refuses the text.
        if (c == U'-' || c == U'=') {
            if (i >= n || text[i] != '>') return std::nullopt;
            ++i;
            ++operators;
            continue;
        }
        if (c == U'<') {
            const std::string_view rest = text.substr(at);
            // substr clamps at the end of the text, so a trailing "<-" simply compares unequal.
            if (rest.substr(0, 3) != "<->" && rest.substr(0, 3) != "<=>") return std::nullopt;
            i = at + 3;
            ++operators;
            continue;
        }
        if (c == U'0' || c == U'1') {
            // A constant must stand apart: "10", "1.5" and "0x" are refused here.
            if (i < n && (text[i] == '.' || letter(text[i]) || digit(text[i]))) return std::nullopt;
            continue;
        }
        // The range test comes before the narrowing cast; otherwise U+0141 would shrink to 0x41
        // and pass as the letter A.
        if (c < 0x80 && (letter(static_cast<char>(c)) || c == U'_')) {
            while (i < n && word_char(text[i])) ++i;
            const std::string_view word = text.substr(at, i - at);
            const std::string w = ascii_lower(word);
            if (std::find(kOperatorWords.begin(), kOperatorWords.end(), w) != kOperatorWords.end())
                ++operators;
            else if (w != "true" && w != "false")
                f.tokens.push_back({at, i, std::string(word)});
            continue;
        }
        return std::nullopt;
    }
    for (const VariableToken& t : f.tokens) f.variables.push_back(t.text);
    // unique removes adjacent repeats, hence the sort first. "b and a or b" keeps three tokens but
    // the variables a, b.
    std::sort(f.variables.begin(), f.variables.end());
    f.variables.erase(std::unique(f.variables.begin(), f.variables.end()), f.variables.end());
    // A lone word has no operator and "1 and 0" has no variable; neither counts as a formula.
    if (operators == 0 || f.variables.empty() || f.variables.size() > kBoolMaxNames) return std::nullopt;
    return f;
}

}  // namespace qn::figures
