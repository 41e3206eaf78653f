#include "qn/base/ascii.h"
#include "qn/base/number_text.h"
#include "qn/engine/number_text.h"

#include <string>

#include "engine_text.h"
#include "qn/py/num.h"

namespace qn {

namespace {

constexpr std::string_view kUnicodeMinus = "\xE2\x88\x92";  // U+2212

// Validates the Decimal spelling, which is a strict part of what the runtime's float reader takes.
bool is_decimal_text(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::string lower;
    for (char c : t.substr(i)) lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    if (lower == "inf" || lower == "infinity" || lower == "nan") return true;
    std::size_t int_digits = 0, frac_digits = 0;
    while (i < t.size() && is_ascii_digit(t[i])) ++i, ++int_digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && is_ascii_digit(t[i])) ++i, ++frac_digits;
    }
    if (int_digits + frac_digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < t.size() && is_ascii_digit(t[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == t.size();
}

}  // namespace

std::optional<double> read_number_text(std::string_view text, NumberSpelling spelling) {
    if (spelling == NumberSpelling::Decimal) {
        if (!is_decimal_text(text)) return std::nullopt;
        return parse_float_text(text);  // the validated text reads the same there
    }
    if (std::optional<double> v = read_short_decimal(text)) return v;  // the commonest spelling, first
    // The runtime's reader takes white space around and underscores between digits itself.
    if (text.find(kUnicodeMinus) == std::string_view::npos && text.find(',') == std::string_view::npos)
        return parse_float_text(text);
    std::string cleaned;
    cleaned.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, kUnicodeMinus.size()) == kUnicodeMinus) {
            cleaned += '-';
            i += kUnicodeMinus.size();
        } else {
            if (text[i] != ',') cleaned += text[i];
            ++i;
        }
    }
    return parse_float_text(cleaned);
}

}  // namespace qn
