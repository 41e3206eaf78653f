#include "meaning_rule.h"

#include <array>
#include <cctype>

namespace qn::model_data {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

std::optional<std::string> meaning_problem(std::string_view m) {
    static constexpr std::array<std::string_view, 12> kRangeWords{
        "between ", "at least", "at most", "or more", "or less", "greater than", "less than", "more than",
        "fewer than", "same length", "no more than", "no less than"};
    for (std::string_view w : kRangeWords)
        if (m.find(w) != std::string_view::npos)
            return "holds a range (" + quoted(w.substr(0, w.find_last_not_of(' ') + 1)) +
                   "): the declaration's min, max and lengths say it; say in words what the value is";
    // An interval written out: "(0, 1)", "[0, 1)", "(-1, 1]".
    for (std::size_t at = m.find_first_of("(["); at != std::string_view::npos; at = m.find_first_of("([", at + 1)) {
        std::size_t i = at + 1;
        auto number = [&] {
            while (i < m.size() && m[i] == ' ') ++i;
            if (i < m.size() && m[i] == '-') ++i;
            const std::size_t digits = i;
            while (i < m.size() && (is_digit(m[i]) || m[i] == '.')) ++i;
            while (i < m.size() && m[i] == ' ') ++i;
            return i > digits;
        };
        if (number() && i < m.size() && m[i] == ',' && (++i, number()) && i < m.size() && (m[i] == ')' || m[i] == ']'))
            return "holds a range (" + quoted(m.substr(at, i - at + 1)) +
                   "): the declaration's min and max say it; say in words what the value is";
    }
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
