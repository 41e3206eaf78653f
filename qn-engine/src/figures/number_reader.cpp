/*
 * Reads a number from the start of a text and hands back what follows it, such as a unit, as
 * trimmed text; a text that begins with no finite number, or goes on like a formula, gives
 * nothing.
 */
#include "qn/figures/number_reader.h"

#include <cmath>

#include "qn/base/number_text.h"
#include "qn/unicode/unicode.h"

namespace qn::figures {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<NumberText> parse_number_text(std::string_view text) {
    const std::string_view trimmed = unicode::trim_white_space(text);
    // The MINUS SIGN reads as a hyphen-minus.
    std::string s;
    s.reserve(trimmed.size());
    for (std::size_t k = 0; k < trimmed.size();) {
        if (trimmed.substr(k, 3) == "\xE2\x88\x92") {
            s += '-';
            k += 3;
        } else {
            s += trimmed[k++];
        }
    }
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t mantissa = i;
    bool digit = false;
    for (; i < s.size() && (is_digit(s[i]) || s[i] == '.'); ++i)
        if (is_digit(s[i])) digit = true;
    // A sign or dots alone are no number: "-" and "." stop here.
    if (i == mantissa || !digit) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        // The exponent counts only when a digit follows, so "3em" reads as 3 with the rest "em",
        // while "3e2m" gives 300 and "m".
        if (j < s.size() && is_digit(s[j])) {
            while (j < s.size() && is_digit(s[j])) ++j;
            i = j;
        }
    }
    // read_decimal takes no leading '+'.
    std::string_view number(s.data(), i);
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    std::optional<double> value = read_decimal(number);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    std::string rest(unicode::trim_white_space(std::string_view(s).substr(i)));
    // An operator or bracket after the number means an expression: "1/2" and "5 - 3" give nothing,
    // not 1 or 5, while "5 kg" gives 5 and "kg".
    if (!rest.empty() && std::string_view("(*+-/^").find(rest.front()) != std::string_view::npos) return std::nullopt;
    return NumberText{*value, std::move(rest)};
}

}  // namespace qn::figures
