#include "meaning_rule.h"

#include <array>
#include <cctype>

namespace qn::model_data {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A number written at m[i] ("1", "0.5", "-3"): its end, or npos.
std::size_t number_end(std::string_view m, std::size_t i) {
    if (i < m.size() && m[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < m.size() && (is_digit(m[i]) || m[i] == '.')) ++i;
    return i > digits ? i : std::string_view::npos;
}

// An interval written out at m[at]: "(0, 1)", "[0, 1)", "(-1, 1]"; its end, or npos.
std::size_t interval_end(std::string_view m, std::size_t at) {
    if (at >= m.size() || (m[at] != '(' && m[at] != '[')) return std::string_view::npos;
    std::size_t i = at + 1;
    auto number = [&] {
        while (i < m.size() && m[i] == ' ') ++i;
        const std::size_t end = number_end(m, i);
        if (end == std::string_view::npos) return false;
        i = end;
        while (i < m.size() && m[i] == ' ') ++i;
        return true;
    };
    if (number() && i < m.size() && m[i] == ',' && (++i, number()) && i < m.size() && (m[i] == ')' || m[i] == ']'))
        return i + 1;
    return std::string_view::npos;
}

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Where the words w stand whole in m, from `from`: not inside a word ("that most" holds no "at most").
std::size_t whole_words(std::string_view m, std::string_view w, std::size_t from) {
    for (std::size_t at = m.find(w, from); at != std::string_view::npos; at = m.find(w, at + 1)) {
        const std::size_t end = at + w.size();
        if ((at == 0 || !word_char(m[at - 1])) && (end == m.size() || !word_char(m[end]))) return at;
    }
    return std::string_view::npos;
}

// Whether a number, in digits or in words, or an interval follows m[i], after one space: "at
// least 1", "at least two", "between 0 and 1", "between (0, 1)".
bool number_follows(std::string_view m, std::size_t i) {
    if (i >= m.size() || m[i] != ' ') return false;
    if (number_end(m, i + 1) != std::string_view::npos || interval_end(m, i + 1) != std::string_view::npos) return true;
    static constexpr std::array<std::string_view, 11> kNumberWords{"zero", "one", "two",   "three", "four", "five",
                                                                   "six",  "seven", "eight", "nine", "ten"};
    for (std::string_view w : kNumberWords)
        if (whole_words(m, w, i + 1) == i + 1) return true;
    return false;
}

// Whether a number ends just before m[at], one space between: "1 or more".
bool number_precedes(std::string_view m, std::size_t at) { return at >= 2 && m[at - 1] == ' ' && is_digit(m[at - 2]); }

}  // namespace

std::optional<std::string> meaning_problem(std::string_view m) {
    // A range in words: its phrase, whole words, beside the number it bounds ("at least 1",
    // "between 0 and 1", "3 or more"); "differs between the samples" or "that most models
    // reach" bound nothing.
    static constexpr std::array<std::string_view, 9> kBeforeANumber{
        "between", "at least", "at most", "no more than", "no less than", "greater than", "less than", "more than",
        "fewer than"};
    static constexpr std::array<std::string_view, 2> kAfterANumber{"or more", "or less"};
    const auto range = [](std::string_view phrase) {
        return "holds a range (" + quoted(phrase) + "): the declaration's min, max and lengths say it; say in words what the value is";
    };
    for (std::string_view w : kBeforeANumber)
        for (std::size_t at = whole_words(m, w, 0); at != std::string_view::npos; at = whole_words(m, w, at + 1))
            if (number_follows(m, at + w.size())) return range(w);
    for (std::string_view w : kAfterANumber)
        for (std::size_t at = whole_words(m, w, 0); at != std::string_view::npos; at = whole_words(m, w, at + 1))
            if (number_precedes(m, at)) return range(w);
    // Lengths are the declaration's too.
    if (whole_words(m, "same length", 0) != std::string_view::npos) return range("same length");
    // An interval written out: "(0, 1)", "[0, 1)", "(-1, 1]".
    for (std::size_t at = m.find_first_of("(["); at != std::string_view::npos; at = m.find_first_of("([", at + 1))
        if (const std::size_t end = interval_end(m, at); end != std::string_view::npos)
            return "holds a range (" + quoted(m.substr(at, end - at)) +
                   "): the declaration's min and max say it; say in words what the value is";
    static constexpr std::array<std::string_view, 23> kSigns{
        "=", "<", ">", "+", "*", "/", "^", "|", "[", "]", "{", "}", "_", "~", "\u2264", "\u2265", "\u00d7", "\u00b7",
        "\u2212", "\u221a", "\u2211", "\u2260", "\u00b1"};
    for (std::string_view sign : kSigns)
        if (m.find(sign) != std::string_view::npos)
            return "holds the formula sign " + quoted(sign) +
                   ": say in words what the value is (the manifest's formula shows how it is computed)";
    // A minus: "a - b", or a sign before a number ("-1"); a hyphen joins words.
    for (std::size_t at = m.find('-'); at != std::string_view::npos; at = m.find('-', at + 1)) {
        const bool spaced = at > 0 && m[at - 1] == ' ' && at + 1 < m.size() && m[at + 1] == ' ';
        const bool signed_number = (at == 0 || !std::isalnum(static_cast<unsigned char>(m[at - 1]))) &&
                                   at + 1 < m.size() && is_digit(m[at + 1]);
        if (spaced || signed_number)
            return "holds the formula sign \"-\": say in words what the value is (the manifest's formula shows how it is computed)";
    }
    return std::nullopt;
}

}  // namespace qn::model_data
