/*
 * Fills explanation templates with values and units from JSON data. render_explanation copies
 * plain text and, at a "{", asks parse_placeholder whether a placeholder starts there. It then
 * looks the name up under "inputs" or "outputs" and writes the entry's unit, its value as worded
 * by explain_value_text, or a phrase chosen by the value. A placeholder that cannot be filled
 * clears one flag, and the whole text is then withheld, so a caller gets no sentence with a gap.
 */
#include "qn/engine/explain.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "qn/base/ascii.h"
#include "qn/base/number_text.h"
#include "qn/py/num.h"

namespace qn {

namespace {

// Text that is no number, or has no double value, becomes NaN, so callers can format the result
// without handling an error.
double read_double(std::string_view text) {
    auto j = Json::number_from_text(text);
    if (!j) return std::numeric_limits<double>::quiet_NaN();
    return j->as_double().value_or(std::numeric_limits<double>::quiet_NaN());
}

// A missing member, or one that is not an object, reads as an empty object, so lookups need no
// null check. The empty object is static because the function returns a reference to it.
const Json& member_object(const Json& data, std::string_view key) {
    static const Json empty = Json::object();
    if (!data.is_object()) return empty;
    const Json* m = data.find(key);
    return (m && m->is_object()) ? *m : empty;
}

}  // namespace

// Takes the text just after a "{". For "in:n#item|items}" the kind is In, the name "n", the phrase
// for one "item", the phrase for many "items", and the length 16, closing brace included.
std::optional<Placeholder> parse_placeholder(std::string_view s) {
    std::size_t colon = s.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view kind = s.substr(0, colon);
    PlaceholderKind k;
    if (kind == "in") k = PlaceholderKind::In;
    else if (kind == "out") k = PlaceholderKind::Out;
    else if (kind == "val") k = PlaceholderKind::Val;
    else if (kind == "unit") k = PlaceholderKind::Unit;
    else return std::nullopt;
    // The first "}" ends the placeholder, so a phrase cannot contain one.
    std::size_t close = s.find('}', colon + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view name = s.substr(colon + 1, close - colon - 1);
    std::vector<std::string_view> phrases;
    // The first "?" or "#" ends the name; later ones belong to the phrases, as in "n#one item|#
    // items".
    const std::size_t mark = name.find_first_of("?#");
    if (mark != std::string_view::npos) {
        const std::string_view all = name.substr(mark + 1);
        if (k == PlaceholderKind::Unit || all.find('{') != std::string_view::npos) return std::nullopt;
        for (std::size_t at = 0;;) {
            const std::size_t bar = all.find('|', at);
            // For the last phrase bar is npos, and substr cuts the oversized count to the rest of
            // the text.
            phrases.push_back(all.substr(at, bar - at));
            if (bar == std::string_view::npos) break;
            at = bar + 1;
        }
        // yes|no; a count's one|many, or zero|one|many.
        const std::size_t most = name[mark] == '?' ? 2 : 3;
        if (phrases.size() < 2 || phrases.size() > most) return std::nullopt;
    }
    const std::string_view symbol = name.substr(0, mark);
    if (symbol.empty() || !(is_ascii_letter(symbol[0]) || symbol[0] == '_')) return std::nullopt;
    for (char c : symbol)
        if (!(is_ascii_letter(c) || is_ascii_digit(c) || c == '_')) return std::nullopt;
    // The length counts the kind, the colon, the inner text and the closing brace, but not the
    // opening brace, which the caller adds.
    Placeholder ph{k, symbol, kind.size() + 1 + (close - colon - 1) + 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    if (mark != std::string_view::npos && name[mark] == '?') {
        ph.when_yes = phrases[0];
        ph.when_no = phrases[1];
    } else if (mark != std::string_view::npos) {
        if (phrases.size() == 3) ph.when_zero = phrases.front();
        // Counting from the back serves both forms: with two phrases these are the first and
        // second, with three the second and third.
        ph.when_one = phrases[phrases.size() - 2];
        ph.when_many = phrases.back();
    }
    return ph;
}

// Null has no text, and a null at any depth leaves the whole array or object without one, since
// the recursion passes the empty result up.
std::optional<std::string> explain_value_text(const Json& v) {
    switch (v.type()) {
        case Json::Type::Null: return std::nullopt;
        case Json::Type::Bool: return *v.as_bool() ? "yes" : "no";
        case Json::Type::Number: {
            std::string_view t = *v.number_text();
            // Only text with a point or an exponent is rounded. Whole numbers keep their own
            // digits, as a double would lose some past 2^53.
            if (t.find_first_of(".eE") != std::string_view::npos) return format_held(6, read_double(t));
            if (t == "-0") return "0";
            return std::string(t);
        }
        case Json::Type::String: return std::string(*v.as_string());
        case Json::Type::Array: {
            std::string out = "[";
            bool first = true;
            for (const Json& item : v.items()) {
                auto t = explain_value_text(item);
                if (!t) return std::nullopt;
                if (!first) out += ", ";
                first = false;
                out += *t;
            }
            return out + "]";
        }
        case Json::Type::Object: {
            auto members = v.members();
            // Exactly two members named "re" and "im" are read as a complex number; other objects
            // are listed member by member.
            if (members.size() == 2) {
                const Json* re = v.find("re");
                const Json* im = v.find("im");
                if (re && im) {
                    if (!re->is_number() || !im->is_number()) return std::nullopt;
                    double a = read_double(*re->number_text());
                    double b = read_double(*im->number_text());
                    // The sign goes into the joining operator and the size is printed without it,
                    // so an imaginary part of -2 reads as a subtraction. signbit catches -0.0,
                    // which b < 0 misses.
                    bool minus = b < 0 || (b == 0 && std::signbit(b));
                    return format_sig(6, a) + (minus ? " - " : " + ") + format_sig(6, std::fabs(b)) + "i";
                }
            }
            std::string out = "{";
            bool first = true;
            for (const auto& [name, value] : members) {
                auto t = explain_value_text(value);
                if (!t) return std::nullopt;
                if (!first) out += ", ";
                first = false;
                out += name + ": " + *t;
            }
            return out + "}";
        }
    }
    return std::nullopt;
}

std::optional<std::string> render_explanation(std::string_view tmpl, const Json& data) {
    const Json& inputs = member_object(data, "inputs");
    const Json& outputs = member_object(data, "outputs");
    std::string out;
    out.reserve(tmpl.size() + 32);
    // Once false it stays false. The loop still runs to the end of the template, but its text is
    // dropped.
    bool complete = true;
    std::size_t pos = 0;
    while (true) {
        std::size_t brace = tmpl.find('{', pos);
        if (brace == std::string_view::npos) {
            out.append(tmpl.substr(pos));
            break;
        }
        out.append(tmpl.substr(pos, brace - pos));
        auto ph = parse_placeholder(tmpl.substr(brace + 1));
        if (!ph) {
            // A brace that opens no placeholder is plain text. Moving on by one character lets a
            // real placeholder later in the same stretch still be found.
            out += '{';
            pos = brace + 1;
            continue;
        }
        pos = brace + 1 + ph->length;
        const Json* entry = nullptr;
        switch (ph->kind) {
            case PlaceholderKind::In: entry = inputs.find(ph->name); break;
            case PlaceholderKind::Out: entry = outputs.find(ph->name); break;
            case PlaceholderKind::Val:
            case PlaceholderKind::Unit:
                // Outputs are searched first, so a name found on both sides shows the output.
                entry = outputs.find(ph->name);
                if (!entry) entry = inputs.find(ph->name);
                break;
        }
        if (!entry || !entry->is_object()) {
            complete = false;
            continue;
        }
        // A null or absent unit and the unit "1" both count as no unit; a unit that is neither
        // text nor null is written as its JSON text.
        std::string unit;
        if (const Json* u = entry->find("unit")) {
            if (u->is_string()) unit = std::string(*u->as_string());
            else if (!u->is_null()) unit = u->to_string();
        }
        if (unit == "1") unit.clear();
        if (ph->kind == PlaceholderKind::Unit) {
            if (unit.empty()) complete = false;
            out += unit;
            continue;
        }
        const Json* value = entry->find("value");
        if (ph->when_yes) {
            // Only a yes/no value picks a phrase; anything else leaves the sentence unsaid.
            const std::optional<bool> yes = value ? value->as_bool() : std::nullopt;
            if (!yes) complete = false;
            else out += *yes ? *ph->when_yes : *ph->when_no;
            continue;
        }
        // Count phrases need a number, so other values give no text here. Past the check below,
        // value is not null.
        auto text = value && (!ph->when_one || value->is_number()) ? explain_value_text(*value) : std::nullopt;
        if (!text) {
            complete = false;
            continue;
        }
        if (!unit.empty()) *text += " " + unit;
        if (ph->when_one) {
            // Only a number picks a phrase; "#" in it is the number as written, "##" its ordinal.
            const std::optional<double> x = value->as_double();
            // An empty x equals neither 0.0 nor 1.0 and takes the phrase for many. So does 0 when
            // the template has no phrase for zero.
            const std::string_view phrase = x == 0.0 && ph->when_zero ? *ph->when_zero : x == 1.0 ? *ph->when_one : *ph->when_many;
            const std::optional<std::int64_t> whole = value->as_int64();
            for (std::size_t i = 0; i < phrase.size(); ++i) {
                if (phrase.compare(i, 2, "##") == 0) {
                    // "2th" is no ordinal, nor is "2.5th": only a whole count past 0 has one.
                    if (!whole || *whole < 1 || !unit.empty()) complete = false;
                    else out += ordinal(static_cast<std::uint64_t>(*whole));
                    ++i;
                } else if (phrase[i] == '#') {
                    // The text already carries its unit here, so a "#" writes both.
                    out += *text;
                } else {
                    out += phrase[i];
                }
            }
            continue;
        }
        out += *text;
    }
    if (!complete) return std::nullopt;
    return out;
}

}  // namespace qn
