// Pass 1, tokenise (map: README.md here): the one cut of a question or query into tokens that
// every later pass reads.
#include "qn/ask/tokenizer.h"

#include <algorithm>

#include "qn/ask/symbol_table.h"

#include "qn/base/ascii.h"
#include "qn/base/utf8.h"
#include "qn/py/num.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

using Chars = std::u32string;

bool is_space(char32_t c) { return unicode::is_white_space(c); }
// The Alphabetic property holds the ASCII letters too.
bool is_letter(char32_t c) { return unicode::is_alphabetic(c); }

// The first n code points of s. A code point takes at most four bytes, so 4n bytes hold
// them all and a long text is never decoded past what is read.
Chars decode_prefix(std::string_view s, std::size_t n) {
    if (n < s.size() / 4) s = s.substr(0, 4 * n);
    Chars cps = decode_utf8(s);
    if (cps.size() > n) cps.resize(n);
    return cps;
}

std::string encode(const char32_t* first, const char32_t* last) {
    std::string out;
    out.reserve(static_cast<std::size_t>(last - first));
    for (; first != last; ++first) append_utf8(out, *first);
    return out;
}

// Pass 1: the typographic forms people paste in become the plain characters the cut knows; the
// symbol table says which.
Chars normalise_chars(std::string_view text) {
    Chars in = decode_prefix(text, kMaxQuestionChars);
    Chars out;
    out.reserve(std::min<std::size_t>(text.size(), 4000));
    for (char32_t c : in) {
        if (c == 0x00A0) out += U' ';
        else if (const std::string_view plain = folded_symbol(c); !plain.empty()) out.append(plain.begin(), plain.end());
        else out += c;
    }
    return out;
}

// Optional sign, digits with an optional fraction, optional exponent, correctly rounded; the
// callers have already kept to ASCII digits and "+-.eE".
std::optional<double> read_decimal(const Chars& s) {
    std::string ascii(s.begin(), s.end());
    return parse_float_text(ascii);
}

class Cutter {
public:
    explicit Cutter(Chars chars) : c_(std::move(chars)) {}

    std::vector<QuestionToken> run() {
        std::size_t i = 0;
        while (i < c_.size() && out_.size() < kMaxQuestionTokens) {
            if (is_space(c_[i])) {
                ++i;
                continue;
            }
            after_space_ = i == 0 || is_space(c_[i - 1]);
            i = cut_one(i);
        }
        return std::move(out_);
    }

private:
    // One token starting at i; the position after it.
    std::size_t cut_one(std::size_t i) {
        char32_t ch = c_[i];
        if (ch == U'[') {
            if (std::size_t close = matching_bracket(i); close != npos) {
                std::string text = encode(&c_[i], &c_[close] + 1);
                std::string lower = unicode::lower(text);
                push(std::move(lower), std::move(text), TokenKind::List);
                return close + 1;
            }
        }
        if (ch == U'(' && i + 1 < c_.size()) {
            if (std::size_t next = number_list(i); next != npos) return next;
        }
        if (std::size_t next = dimension(i); next != npos) return next;
        if (starts_number(i)) return number(i);
        if (is_letter(ch) || ch == U'_') return word(i);
        std::string text = encode(&c_[i], &c_[i] + 1);
        std::string lower = unicode::lower(text);
        push(std::move(lower), std::move(text), TokenKind::Symbol);
        return i + 1;
    }

    std::size_t matching_bracket(std::size_t open) const {
        std::size_t depth = 0;
        for (std::size_t j = open; j < c_.size(); ++j) {
            if (c_[j] == U'[') ++depth;
            else if (c_[j] == U']' && --depth == 0) return j;
        }
        return npos;
    }

    // "(1, 2, 3)" as one List token rebuilt from its trimmed elements; npos when the group
    // is not a list of at least two numbers.
    std::size_t number_list(std::size_t open) {
        std::size_t close = open + 1;
        while (close < c_.size() && c_[close] != U'(' && c_[close] != U')') ++close;
        if (close == c_.size() || c_[close] != U')') return npos;
        std::vector<Chars> pieces(1);
        for (std::size_t j = open + 1; j < close; ++j) {
            if (c_[j] == U',') pieces.emplace_back();
            else pieces.back() += c_[j];
        }
        if (pieces.size() < 2) return npos;
        std::string text = "(";
        for (Chars& p : pieces) {
            std::size_t b = 0, e = p.size();
            while (b < e && is_space(p[b])) ++b;
            while (e > b && is_space(p[e - 1])) --e;
            p = p.substr(b, e - b);
            if (!is_number_piece(p)) return npos;
            if (text.size() > 1) text += ", ";
            text += encode(p.data(), p.data() + p.size());
        }
        text += ")";
        std::string lower = text;
        push(std::move(lower), std::move(text), TokenKind::List);
        return close + 1;
    }

    static bool is_number_piece(const Chars& p) {
        bool digit = false;
        for (char32_t ch : p) {
            if (is_ascii_digit(ch)) digit = true;
            else if (ch != U'+' && ch != U'-' && ch != U'.' && ch != U'e' && ch != U'E') return false;
        }
        return digit && read_decimal(p).has_value();
    }

    bool digit_at(std::size_t j) const { return j < c_.size() && is_ascii_digit(c_[j]); }
    bool letter_at(std::size_t j) const { return j < c_.size() && is_letter(c_[j]); }
    bool dot_digit_at(std::size_t j) const { return j < c_.size() && c_[j] == U'.' && digit_at(j + 1); }

    bool sign_belongs(std::size_t i) const {
        if (c_[i] != U'+' && c_[i] != U'-') return false;
        if (!digit_at(i + 1) && !dot_digit_at(i + 1)) return false;
        if (i == 0) return true;
        char32_t prev = c_[i - 1];
        return is_space(prev) || std::u32string_view(U"([{,=:;<>").find(prev) != std::u32string_view::npos;
    }

    bool starts_number(std::size_t i) const { return digit_at(i) || dot_digit_at(i) || sign_belongs(i); }

    // "2-D", "2D", "3-d": a dimension written into a name is one word, "2-d" however written.
    std::size_t dimension(std::size_t i) {
        if (!digit_at(i) || c_[i] == U'0') return npos;
        std::size_t j = i + 1;
        if (j < c_.size() && c_[j] == U'-') ++j;
        if (j >= c_.size() || (c_[j] != U'd' && c_[j] != U'D')) return npos;
        if (letter_at(j + 1) || digit_at(j + 1) || (j + 1 < c_.size() && c_[j + 1] == U'_')) return npos;
        std::string lower{static_cast<char>(c_[i]), '-', 'd'};
        push(std::move(lower), encode(&c_[i], &c_[j] + 1), TokenKind::Word);
        return j + 1;
    }

    std::size_t number(std::size_t start) {
        std::size_t j = start;
        if (c_[j] == U'+' || c_[j] == U'-') ++j;
        while (digit_at(j)) ++j;
        if (dot_digit_at(j)) {
            ++j;
            while (digit_at(j)) ++j;
        }
        if (j < c_.size() && (c_[j] == U'e' || c_[j] == U'E')) {
            std::size_t k = j + 1;
            if (k < c_.size() && (c_[k] == U'+' || c_[k] == U'-')) ++k;
            std::size_t digits = k;
            while (digit_at(k)) ++k;
            // "2e3kg" is 2 and the word "e3kg": an exponent glued to letters is not one.
            if (k > digits && !letter_at(k)) j = k;
        }
        Chars taken = c_.substr(start, j - start);
        QuestionToken& t = push("", encode(taken.data(), taken.data() + taken.size()), TokenKind::Number);
        t.lower = t.text;
        for (char& ch : t.lower) ch = ch == 'E' ? 'e' : ch;
        t.value = read_decimal(taken).value_or(t.value);
        return j;
    }

    std::size_t word(std::size_t start) {
        std::size_t j = start + 1;
        while (j < c_.size()) {
            char32_t ch = c_[j];
            if (is_letter(ch) || unicode::is_numeric(ch) || ch == U'_') ++j;
            else if ((ch == U'-' || ch == U'\'') && letter_at(j + 1)) j += 2;
            // "F0.5": a fraction glued to a word's digits is the word's.
            else if (ch == U'.' && is_ascii_digit(c_[j - 1]) && digit_at(j + 1)) j += 2;
            else break;
        }
        std::string text = encode(&c_[start], &c_[start] + (j - start));
        std::string lower = unicode::lower(text);
        // A plural's possessive apostrophe ("the points' distance") is part of the word and
        // changes nothing; not where it may close a quote ("the 'log loss'") or follow a prime.
        if (j < c_.size() && c_[j] == U'\'' && (c_[j - 1] == U's' || c_[j - 1] == U'S') &&
            (j + 1 == c_.size() || is_space(c_[j + 1])) && !quote_before()) {
            text += '\'';
            ++j;
        }
        // "R^2" glued into a name is "R²"; after a number or inside a unit it is a unit's power
        // ("5 m^2", "m/s^2"), and before an operator a power of a value ("x^2 - 5x").
        const bool word_start = start == 0 || is_space(c_[start - 1]) || c_[start - 1] == U'(';
        if (j + 1 < c_.size() && c_[j] == U'^' && digit_at(j + 1) && !digit_at(j + 2) && !letter_at(j + 2) &&
            !dot_digit_at(j + 2) && word_start && (out_.empty() || out_.back().kind != TokenKind::Number) &&
            !operator_after(j + 2)) {
            constexpr std::string_view kSuperscripts[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                                          "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
            text += encode(&c_[j], &c_[j] + 2);
            lower += kSuperscripts[c_[j + 1] - U'0'];
            j += 2;
        }
        push(std::move(lower), std::move(text), TokenKind::Word);
        return j;
    }

    // Whether a single quote or a prime was cut before: an apostrophe after it may close a quote.
    bool quote_before() const {
        return std::any_of(out_.begin(), out_.end(),
                           [](const QuestionToken& t) { return t.kind == TokenKind::Symbol && t.text == "'"; });
    }

    // Whether the first character after spaces from j is an arithmetic sign or "=".
    bool operator_after(std::size_t j) const {
        while (j < c_.size() && is_space(c_[j])) ++j;
        return j < c_.size() && std::u32string_view(U"+-*/=^").find(c_[j]) != std::u32string_view::npos;
    }

    QuestionToken& push(std::string lower, std::string text, TokenKind kind) {
        QuestionToken& t = out_.emplace_back();
        t.lower = std::move(lower);
        t.text = std::move(text);
        t.after_space = after_space_;
        t.kind = kind;
        return t;
    }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    Chars c_;
    std::vector<QuestionToken> out_;
    bool after_space_ = false;
};

}  // namespace

std::vector<QuestionToken> tokenize_question(std::string_view text) {
    return Cutter(normalise_chars(text)).run();
}

std::string take_query_chars(std::string_view text, std::size_t n) {
    Chars cps = decode_prefix(text, n);
    return encode(cps.data(), cps.data() + cps.size());
}

}  // namespace qn
