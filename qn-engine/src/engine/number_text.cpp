/*
 * Turns written numbers into doubles or exact integers and words the complaint about a misplaced
 * separator. read_number_text either insists on the strict decimal spelling or takes the wider
 * one; in the wider one, text with a comma or U+2212 passes digit_separator_fault before
 * decimal_spelling strips it. That order is needed, because decimal_spelling drops commas and
 * underscores without looking at where they stand. percent_fraction runs the same pair and then
 * shifts the exponent in the text, while exact_whole works on the digits alone and never goes
 * through a double.
 */
#include "qn/base/ascii.h"
#include "qn/base/number_text.h"
#include "qn/engine/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine_text.h"
#include "qn/py/num.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

constexpr std::string_view kUnicodeMinus = "\xE2\x88\x92";  // U+2212

// Validates the Decimal spelling, which is a strict part of what the runtime's float reader takes.
bool is_decimal_text(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::string lower;
    for (char c : t.substr(i)) lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    // The three words pass in any letter case and after one sign, so a caller that needs a finite
    // value must test for it itself.
    if (lower == "inf" || lower == "infinity" || lower == "nan") return true;
    std::size_t int_digits = 0, frac_digits = 0;
    while (i < t.size() && is_ascii_digit(t[i])) ++i, ++int_digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && is_ascii_digit(t[i])) ++i, ++frac_digits;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, while "", "+" and "."
    // stop here.
    if (int_digits + frac_digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < t.size() && is_ascii_digit(t[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    // Anything left over fails the text, including surrounding white space, a separator or a unit.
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
    if (digit_separator_fault(text)) return std::nullopt;
    return parse_float_text(decimal_spelling(text));
}

// Tells a value lost to the range of a double from one written that way. "1e-400" read as 0 has
// the mantissa digit 1 and gives true, while "0e5" gives false; "1e999" read as infinity has a
// digit and gives true, while "inf" has none.
bool written_outside_floats(std::string_view text, double x) {
    if (std::isfinite(x) && x != 0.0) return false;
    // The exponent is cut off first, since its digits would make "0e5" look nonzero. Without an
    // exponent the position is npos and substr keeps the whole text.
    const std::size_t exponent = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, exponent);
    if (x == 0.0) return mantissa.find_first_of("123456789") != std::string_view::npos;
    return mantissa.find_first_of("0123456789") != std::string_view::npos;
}

// "12.5" becomes "12.5e-2" and gives 0.125; "5e3" has its exponent 3 joined with -2 and is read as
// "5e1", which is 50.
std::optional<double> percent_fraction(std::string_view number_text) {
    if (digit_separator_fault(number_text)) return std::nullopt;
    std::string d = decimal_spelling(number_text);
    // This first reading also validates the spelling, so the exponent loop below meets nothing but
    // digits after the sign. The number before the shift must itself be finite, which turns away
    // "inf" and "nan".
    const std::optional<double> written = read_number_text(d, NumberSpelling::Decimal);
    if (!written || !std::isfinite(*written)) return std::nullopt;
    // The point moves two places left in the decimal itself, so the one rounding is the reader's.
    std::int64_t exponent = -2;
    if (const std::size_t e = d.find_first_of("eE"); e != std::string::npos) {
        std::string_view digits(d);
        digits.remove_prefix(e + 1);
        const bool down = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
        std::int64_t written_exponent = 0;
        // Saturated far beyond any exponent a double reaches: the reader then gives 0 or infinity.
        for (char c : digits) written_exponent = std::min<std::int64_t>(written_exponent * 10 + (c - '0'), 1000000);
        exponent += down ? -written_exponent : written_exponent;
        d.resize(e);
    }
    const std::optional<double> x = read_number_text(d + "e" + std::to_string(exponent), NumberSpelling::Decimal);
    if (!x || !std::isfinite(*x)) return std::nullopt;
    return *x;
}

// Returns the complaint, or nothing when the separators are in order. It judges only the
// separators, so nothing returned does not mean that the text is a number. The views point at
// string literals and stay valid after the call.
std::optional<std::string_view> digit_separator_fault(std::string_view text) {
    std::string_view s = unicode::trim_white_space(text);
    if (s.starts_with(kUnicodeMinus)) s.remove_prefix(kUnicodeMinus.size());
    else if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    if (s.find(',') != std::string_view::npos) {
        // A decimal comma would silently read as a group separator: 1,5 is not 15.
        constexpr std::string_view kComma = "a comma may only separate groups of three digits (1,500)";
        // The whole part runs to the first character that is no digit, comma or underscore, such
        // as a point or an exponent letter. A comma beyond it is a fault, as in "1.5,000".
        std::size_t whole_end = s.find_first_not_of("0123456789,_");
        if (whole_end == std::string_view::npos) whole_end = s.size();
        if (s.find(',', whole_end) != std::string_view::npos) return kComma;
        std::string_view whole = s.substr(0, whole_end);
        for (std::size_t group = 0, start = 0;; ++group) {
            const std::size_t end = std::min(whole.find(',', start), whole.size());
            const std::string_view g = whole.substr(start, end - start);
            const bool digits = g.find_first_not_of("0123456789") == std::string_view::npos;
            // The first group has one to three digits and no leading zero, and later groups have
            // exactly three. "1,500" passes; "0,500", "1500,000" and "1," fail, the last one
            // because its final group is empty.
            const bool sized = group == 0 ? (!g.empty() && g.size() <= 3 && g[0] != '0') : g.size() == 3;
            if (!digits || !sized) return kComma;
            if (end == whole.size()) break;
            start = end + 1;
        }
    }
    // Underscores need no fixed group size, so "1_0" passes, but "1__0" fails because each
    // underscore has the other as its neighbour. The tests for both ends come first and keep the
    // neighbour lookups inside the text.
    for (std::size_t i = s.find('_'); i != std::string_view::npos; i = s.find('_', i + 1))
        if (i == 0 || i + 1 == s.size() || !is_ascii_digit(s[i - 1]) || !is_ascii_digit(s[i + 1]))
            return "an underscore may only stand between two digits (1_000)";
    return std::nullopt;
}

std::optional<std::string_view> separator_hint(std::string_view text) {
    std::string_view s = unicode::trim_white_space(text);
    if (s.starts_with(kUnicodeMinus)) s.remove_prefix(kUnicodeMinus.size());
    else if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    // The complaint is given only for text that is otherwise digits and points, so "1,5" gets one
    // and "a,b" does not.
    if (s.find_first_not_of("0123456789,_.") != std::string_view::npos) return std::nullopt;
    return digit_separator_fault(text);
}

std::string decimal_spelling(std::string_view text) {
    const std::string_view s = unicode::trim_white_space(text);
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s.substr(i, kUnicodeMinus.size()) == kUnicodeMinus) {
            out += '-';
            i += kUnicodeMinus.size();
        } else {
            if (s[i] != ',' && s[i] != '_') out += s[i];
            ++i;
        }
    }
    return out;
}

// Classifies a decimal by its digits, without rounding. "1.50e1" has the digits "150", of which
// "15" are significant, and the shift is 1 - 2 + 1 = 0, so it is the whole number 15; "1.5" has
// the shift -1 and is fractional. White space, separators and words such as "inf" give NotDecimal.
ExactWhole exact_whole(std::string_view d) {
    constexpr ExactWhole kNotDecimal{ExactWhole::Kind::NotDecimal};
    std::size_t i = 0;
    const bool negative = i < d.size() && d[i] == '-';
    if (i < d.size() && (d[i] == '+' || d[i] == '-')) ++i;
    auto digit_run = [&] {
        const std::size_t start = i;
        while (i < d.size() && is_ascii_digit(d[i])) ++i;
        return d.substr(start, i - start);
    };
    const std::string_view whole = digit_run();
    std::string_view fraction;
    if (i < d.size() && d[i] == '.') {
        ++i;
        fraction = digit_run();
    }
    if (whole.empty() && fraction.empty()) return kNotDecimal;
    std::int64_t exponent = 0;
    if (i < d.size() && (d[i] == 'e' || d[i] == 'E')) {
        ++i;
        const bool down = i < d.size() && d[i] == '-';
        if (i < d.size() && (d[i] == '+' || d[i] == '-')) ++i;
        const std::string_view e = digit_run();
        if (e.empty()) return kNotDecimal;
        // Saturated far past any digit count a request can hold, so the sums below stay exact.
        for (char c : e) exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), std::int64_t(1) << 40);
        if (down) exponent = -exponent;
    }
    if (i != d.size()) return kNotDecimal;
    std::string digits = std::string(whole) + std::string(fraction);
    const std::size_t first = digits.find_first_not_of('0');
    // Zero is whole whatever its exponent, and it drops its sign, so "-0.0" and "0e-5" both give a
    // plain 0.
    if (first == std::string::npos) return {ExactWhole::Kind::Whole, false, 0};
    const std::size_t last = digits.find_last_not_of('0');
    // The significant digits times 10^shift.
    const std::string_view significant = std::string_view(digits).substr(first, last + 1 - first);
    const std::int64_t shift =
        exponent - std::int64_t(fraction.size()) + std::int64_t(digits.size() - 1 - last);
    if (shift < 0) return {ExactWhole::Kind::Fractional, negative};
    // The largest 64-bit unsigned value has 20 digits, so longer numbers are out at once. This
    // also bounds the loops below: 20 digits fit easily in 128 bits, and the comparison after them
    // settles the 20-digit cases.
    if (std::int64_t(significant.size()) + shift > 20) return {ExactWhole::Kind::Huge, negative};
    unsigned __int128 v = 0;
    for (char c : significant) v = v * 10 + unsigned(c - '0');
    for (std::int64_t k = 0; k < shift; ++k) v *= 10;
    if (v > std::numeric_limits<std::uint64_t>::max()) return {ExactWhole::Kind::Huge, negative};
    return {ExactWhole::Kind::Whole, negative, std::uint64_t(v)};
}

}  // namespace qn
