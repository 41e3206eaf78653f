/*
 * Reads a given value as a bare number or as a number with a unit. read_plain_number handles the
 * bare case, including fractions and percentages, while split_value_unit cuts text into its
 * leading number and the remaining unit text. read_with_unit builds on that split: it parses the
 * unit, compares its dimension with the wanted kind and only then converts. An unreadable number
 * and an unreadable unit end in the same message.
 */
#include "qn/base/ascii.h"
#include "qn/engine/quantity_lexer.h"

#include "engine_text.h"
#include "qn/engine/coerce.h"
#include "qn/engine/number_text.h"
#include "qn/engine/units.h"
#include "qn/py/value.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

EngineResult unit_input_error(std::string_view symbol, const InputValue& v, const QuantityKind& kind) {
    return failure_result(kInvalidInput, "cannot read " + std::string(symbol) + "=" + input_display(v) +
                                             ": give a number and a unit of " + spaced(kind.name) +
                                             " (e.g. '3 " + kind.unit + "').");
}

}  // namespace

std::optional<double> read_plain_number(const InputValue& v) {
    if (auto i = v.as_int()) return double(*i);
    if (auto f = v.as_float()) return *f;
    if (auto j = v.as_json()) {
        if (j->is_bool()) return *j->as_bool() ? 1.0 : 0.0;
        return std::nullopt;
    }
    // Integers, floats and JSON have returned by now, so the dereference relies on text being the
    // one case left.
    const std::string& text = *v.as_text();
    // White space is dropped everywhere, not only at the ends, so "3 / 4" is handled as "3/4" and
    // "1 000" as "1000".
    std::string rest;
    rest.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        char32_t c = str_next_char(text, i);
        if (c == U'\u2212') rest += '-';  // the minus sign typed as in vectors
        else if (!unicode::is_white_space(c)) rest.append(text, start, i - start);
    }
    // Only the first slash divides: "1/4" gives 0.25, while "1/2/3" leaves "2/3" as the
    // denominator, which is no decimal and fails. A zero denominator gives no value.
    if (std::size_t slash = rest.find('/'); slash != std::string::npos) {
        auto num = read_number_text(std::string_view(rest).substr(0, slash), NumberSpelling::Decimal);
        auto den = read_number_text(std::string_view(rest).substr(slash + 1), NumberSpelling::Decimal);
        if (!num || !den || *den == 0) return std::nullopt;
        return *num / *den;
    }
    if (rest.empty()) return std::nullopt;
    // "20%" is the fraction 0.2, as a question reads it.
    if (rest.size() > 1 && rest.back() == '%') return percent_fraction(std::string_view(rest).substr(0, rest.size() - 1));
    // The strict decimal spelling accepts "inf" and "nan", so letters other than the exponent's
    // are refused before the reader sees them.
    for (std::size_t i = 0; i < rest.size();) {
        char32_t c = str_next_char(rest, i);
        if (c != 'e' && c != 'E' && unicode::is_alphabetic(c)) return std::nullopt;
    }
    return read_number_text(rest, NumberSpelling::Decimal);
}

// "9.81 m/s^2" gives 9.81 and "m/s^2". Numbers, and text with nothing after the number, take the
// default unit; a value that is neither number nor text gives nothing.
std::optional<std::pair<double, std::string>> split_value_unit(const InputValue& v, std::string_view default_unit) {
    if (auto i = v.as_int()) return std::pair{double(*i), std::string(default_unit)};
    if (auto f = v.as_float()) return std::pair{*f, std::string(default_unit)};
    const std::string* tp = v.as_text();
    if (!tp) return std::nullopt;
    std::string_view t = *tp;
    std::size_t i = 0;
    while (i < t.size()) {
        std::size_t at = i;
        if (!unicode::is_white_space(str_next_char(t, i))) {
            // str_next_char has already moved past the character, so the index goes back to where
            // the number starts.
            i = at;
            break;
        }
    }
    if (i == t.size()) return std::nullopt;
    std::size_t start = i;
    const bool unicode_minus = t.substr(i).starts_with("\u2212");
    if (unicode_minus) i += std::string_view("\u2212").size();
    else if (t[i] == '+' || t[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < t.size() && is_ascii_digit(t[i])) ++i, ++digits;
    if (digits > 0) {
        if (i < t.size() && t[i] == '.') {
            ++i;
            while (i < t.size() && is_ascii_digit(t[i])) ++i;
        }
    } else {
        // Without digits in front, the point must be followed by one. With digits in front it may
        // stand last, as in "5.".
        if (i < t.size() && t[i] == '.' && i + 1 < t.size() && is_ascii_digit(t[i + 1])) {
            ++i;
            while (i < t.size() && is_ascii_digit(t[i])) ++i;
        } else {
            return std::nullopt;
        }
    }
    // The letter belongs to the number only when a digit follows it, with or without a sign
    // between. In "3eV" the lookahead j fails and i stays put, which leaves "eV" as the unit.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        if (j < t.size() && is_ascii_digit(t[j])) {
            while (j < t.size() && is_ascii_digit(t[j])) ++j;
            i = j;
        }
    }
    std::string number(t.substr(start, i - start));
    // The strict reader knows only the ASCII signs.
    if (unicode_minus) number.replace(0, std::string_view("\u2212").size(), "-");
    auto x = read_number_text(number, NumberSpelling::Decimal);
    if (!x) return std::nullopt;
    std::string unit(unicode::trim_white_space(t.substr(i)));
    if (unit.empty()) unit = std::string(default_unit);
    return std::pair{*x, unit};
}

Result<UnitInput, EngineResult> read_with_unit(std::string_view symbol, const InputValue& v,
                                               const QuantityKind& kind) {
    auto vu = split_value_unit(v, kind.unit);
    if (!vu) return unit_input_error(symbol, v, kind);
    auto unit = parse_unit(vu->second);
    if (!unit.ok()) return unit_input_error(symbol, v, kind);  // the parser's own text is not shown
    // Scale and offset mean nothing across dimensions, so a mismatch is reported with the unit as
    // typed.
    if (!(unit.value().dim == kind.dim))
        return failure_result(kInvalidInput, std::string(symbol) + " is a " + spaced(kind.name) +
                                                 ": its unit must be like " + kind.unit + ", not '" + vu->second +
                                                 "'.");
    // A temperature difference written in degrees Celsius gains no 273.15.
    double offset = kind.difference ? 0.0 : unit.value().offset;
    // The result keeps the converted value beside the number and unit as written. With scale 1 and
    // offset 273.15, 20 becomes 293.15, but stays 20 when the kind is a difference.
    return UnitInput{offset + unit.value().scale * vu->first, vu->first, std::move(vu->second)};
}

}  // namespace qn
