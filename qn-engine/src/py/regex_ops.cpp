// findall, split and sub over the successive matches of a pattern.
#include <algorithm>
#include <charconv>
#include <string>
#include <variant>

#include "qn/base/ascii.h"
#include "qn/py/regex.h"
#include "qn/py/text.h"
#include "regex_engine.h"

namespace qn {
namespace {

// The group must be set; callers test is_set first or pass a group known to have matched.
std::string_view span_text(std::string_view s, const GroupSpan& g) { return s.substr(g.start, g.end - g.start); }

// One findall item: the whole match, the one group, or a tuple of all groups.
PyValue findall_item(std::string_view s, const GroupSpans& m, std::size_t group_count) {
    // findall shows an unset group as an empty str, whereas re_split gives None for it.
    auto text_of = [&](std::size_t g) { return new_str(m[g].is_set() ? std::string(span_text(s, m[g])) : ""); };
    if (group_count == 0) return text_of(0);
    if (group_count == 1) return text_of(1);
    ValueVec items;
    items.reserve(group_count);
    for (std::size_t g = 1; g <= group_count; ++g) items.push_back(text_of(g));
    return new_tuple(std::move(items));
}

// The matches of findall over a window: the Part's own stepping, which keeps an empty match
// at the limit and then stops.
Result<std::vector<GroupSpans>> window_matches(const CompiledPattern& p, std::string_view s, std::size_t from,
                                               std::size_t end) {
    std::vector<GroupSpans> all;
    // A window whose end lies before its start becomes empty at `from`, where an empty match can
    // still be found.
    std::size_t limit = std::max(from, end);
    RegexRun run(p.search.get());
    std::size_t pos = from;
    while (pos <= limit) {
        std::optional<GroupSpans> m = TRY(run.search(s, limit, pos));
        if (!m) break;
        // The span is copied before the move below, which gives the groups away.
        GroupSpan whole = (*m)[0];
        all.push_back(std::move(*m));
        pos = whole.end;
        // After an empty match the position must move on or the same match would return forever.
        // It steps over one whole character, or past the limit to end the loop: x* on "ab" matches
        // at 0, 1 and 2, then pos is 3.
        if (whole.start == whole.end) pos += whole.end < limit ? utf8_char_len(s, whole.end) : 1;
    }
    return all;
}

// ---- Replacement templates ----

// A replacement template read once: literal text and group references in order.
using TemplatePiece = std::variant<std::string, std::size_t>;

// A \g<...> name that is a group number: ASCII digits after at most one '+', within 64 bits.
std::optional<std::uint64_t> group_number_name(std::string_view name) {
    // Leading zeros are harmless: "+12" is 12 and "007" is 7.
    if (!name.empty() && name[0] == '+') name.remove_prefix(1);
    if (name.empty() || !std::all_of(name.begin(), name.end(), is_ascii_digit)) return std::nullopt;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), v);
    // The value is parsed as signed, so a number from 2^63 up does not fit. The caller then treats
    // it as a name.
    if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return static_cast<std::uint64_t>(v);
}

// Splits the template into pieces, collecting literal text in `lit` until a group reference or the
// end flushes it. Group numbers are checked against the pattern here, which lets expand_template
// index the groups unchecked.
Result<std::vector<TemplatePiece>> parse_template(std::string_view t, const CompiledPattern& p) {
    std::vector<TemplatePiece> pieces;
    std::string lit;
    auto group_ref = [&](std::uint64_t g) -> Status {
        if (g > p.group_count) return re_error("invalid group reference " + std::to_string(g));
        if (!lit.empty()) pieces.emplace_back(std::move(lit));
        // A moved-from string has no promised content, so it is cleared before it collects again.
        lit.clear();
        pieces.emplace_back(static_cast<std::size_t>(g));
        return {};
    };
    std::size_t i = 0;
    while (i < t.size()) {
        if (t[i] != '\\') {
            std::size_t n = utf8_char_len(t, i);
            lit.append(t.substr(i, n));
            i += n;
            continue;
        }
        if (i + 1 == t.size()) {
            // A lone backslash at the end stands for itself.
            lit += '\\';
            break;
        }
        char d = t[i + 1];
        if (is_ascii_digit(d)) {
            std::uint64_t g = std::uint64_t(d - '0');
            i += 2;
            // At most two digits are read: \123 is group 12 followed by the text "3", and \0 is
            // the whole match.
            if (i < t.size() && is_ascii_digit(t[i])) g = g * 10 + std::uint64_t(t[i++] - '0');
            TRY(group_ref(g));
            continue;
        }
        char simple = 0;
        switch (d) {
            case '\\': simple = '\\'; break;
            case 'a': simple = '\a'; break;
            case 'f': simple = '\f'; break;
            case 'n': simple = '\n'; break;
            case 'r': simple = '\r'; break;
            case 't': simple = '\t'; break;
            case 'v': simple = '\v'; break;
            default: break;
        }
        if (simple) {
            lit += simple;
            i += 2;
            continue;
        }
        if (d == 'g') {
            // The search starts after the 'g'. In \g<1> at i = 0 the '>' is at 4 and the name
            // starts at 3, so the name is "1" and reading goes on at 5.
            std::size_t close = t.find('>', i + 2);
            if (close == std::string_view::npos) return re_error("missing >");
            // "\g>" leaves no room for a name: the escape itself is malformed.
            if (close == i + 2) return re_error("bad escape \\g");
            // The code point after 'g' (normally '<') is skipped unread.
            std::size_t name_start = i + 2 + utf8_char_len(t, i + 2);
            std::string_view name = t.substr(name_start, close - name_start);
            std::optional<std::uint64_t> g = group_number_name(name);
            if (!g) {
                // Only a name that is not a number is looked up among the named groups; \g<> has
                // an empty name and takes this way too.
                for (const auto& [group_name, number] : p.group_names)
                    if (group_name == name) g = number;
                if (!g) return re_error("unknown group name '" + std::string(name) + "'");
            }
            TRY(group_ref(*g));
            i = close + 1;
            continue;
        }
        // Letters without a meaning are refused, but other characters keep their backslash: \.
        // puts both characters into the output. The character is copied whole, even when it has
        // several bytes.
        if (is_ascii_letter(d)) return re_error(std::string("bad escape \\") + d);
        std::size_t n = utf8_char_len(t, i + 1);
        lit.append(t.substr(i, 1 + n));
        i += 1 + n;
    }
    if (!lit.empty()) pieces.emplace_back(std::move(lit));
    return pieces;
}

void expand_template(std::string& out, const std::vector<TemplatePiece>& pieces, std::string_view s,
                     const GroupSpans& m) {
    for (const TemplatePiece& piece : pieces) {
        if (const std::string* lit = std::get_if<std::string>(&piece)) {
            out += *lit;
        } else {
            const GroupSpan& g = m[std::get<std::size_t>(piece)];
            // A group that took no part adds nothing to the output.
            if (g.is_set()) out.append(span_text(s, g));
        }
    }
}

}  // namespace

PyResult re_findall(const PatternRef& pattern, const PyValue& text, std::int64_t pos,
                    std::optional<std::int64_t> endpos) {
    std::string_view s = text.text();
    // Character positions become byte offsets here, since the searches work on bytes. When the
    // range covers the whole text, the general search is used instead of the window stepping.
    auto [from, end] = char_span_to_bytes(s, pos, endpos);
    std::vector<GroupSpans> matches = from == 0 && end == s.size()
                                          ? TRY(find_all_captures(pattern, s))
                                          : TRY(window_matches(*pattern, s, from, end));
    ValueVec items;
    items.reserve(matches.size());
    for (const GroupSpans& m : matches) items.push_back(findall_item(s, m, pattern->group_count));
    return new_list(std::move(items));
}

// Each match adds the text before it and then its groups, and the rest of the text always closes
// the list. Two matches of a pattern with one group give 5 items; with no match the list holds
// just the text.
PyResult re_split(const PatternRef& pattern, const PyValue& text, std::int64_t maxsplit) {
    std::string_view s = text.text();
    std::vector<GroupSpans> matches = TRY(find_all_captures(pattern, s));
    ValueVec items;
    std::size_t prev = 0;
    std::int64_t used = 0;
    for (const GroupSpans& m : matches) {
        // A maxsplit below 1 sets no limit. With 1, splitting "a1b2c" at digits gives "a" and
        // "b2c".
        if (maxsplit >= 1 && used >= maxsplit) break;
        items.push_back(new_str(std::string(s.substr(prev, m[0].start - prev))));
        for (std::size_t g = 1; g <= pattern->group_count; ++g)
            items.push_back(m[g].is_set() ? new_str(std::string(span_text(s, m[g]))) : py_none());
        prev = m[0].end;
        ++used;
    }
    items.push_back(new_str(std::string(s.substr(prev))));
    return new_list(std::move(items));
}

// Copies the text between matches and puts a replacement in place of each match. The kind of
// `repl` and its template are looked at only inside the loop, so with no match a bad one raises no
// error and the text comes back as it was.
PyResult re_sub(const PatternRef& pattern, const PyValue& repl, const PyValue& text, std::int64_t count) {
    std::string_view s = text.text();
    std::vector<GroupSpans> matches = TRY(find_all_captures(pattern, s));
    std::string out;
    std::optional<std::vector<TemplatePiece>> pieces;  // read at the first match only
    std::size_t prev = 0;
    std::int64_t done = 0;
    for (GroupSpans& m : matches) {
        if (count >= 1 && done >= count) break;
        out.append(s.substr(prev, m[0].start - prev));
        // This must be read before the function branch moves the groups out of m.
        prev = m[0].end;
        if (repl.is(Kind::Str)) {
            if (!pieces) pieces = TRY(parse_template(repl.text(), *pattern));
            expand_template(out, *pieces, s, m);
        } else if (repl.is(Kind::Function)) {
            // Our own reference keeps the function alive while it runs.
            PyValue fn = repl;
            PyValue arg = new_match(pattern, text, std::move(m));
            // An error from the function ends the whole substitution and drops the output so far.
            // Its result goes through value_to_string, so it need not be a str, and it is not read
            // as a template.
            PyValue got = TRY(fn.function().fn(std::span<const PyValue>(&arg, 1)));
            out += value_to_string(got);
        } else {
            return type_error("repl must be a str or a function");
        }
        ++done;
    }
    // Adds what follows the last replaced match, including later matches left alone because of the
    // count.
    out.append(s.substr(prev));
    return new_str(std::move(out));
}

}  // namespace qn
