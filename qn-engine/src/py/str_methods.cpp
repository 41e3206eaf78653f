/*
 * Runs the methods of a Python str by name: call_str_method looks the name up in a table and hands
 * the receiver's text and the argument values to the function found. Text is UTF-8 in string
 * views, while the positions and widths that callers give or get count code points, so text_window
 * turns positions into bytes on the way in and find_in turns a byte hit back on the way out.
 * Argument errors leave early through TRY, and nothing is kept between calls.
 */
#include "qn/py/str_methods.h"

#include <algorithm>
#include <string>

#include "qn/base/ascii.h"
#include "qn/base/utf8.h"
#include "qn/unicode/unicode.h"

namespace qn {
namespace {

using Args = std::span<const PyValue>;

PyValue str_value(std::string_view s) { return new_str(std::string(s)); }

std::int64_t char_count(std::string_view s) { return static_cast<std::int64_t>(utf8_length(s)); }

// Calls f(c, byte offset, byte length) for every code point.
template <class F>
void for_each_char(std::string_view s, F f) {
    // The header has no step because str_next_char moves i past the character it decodes. The old
    // offset stays in at, so i - at is the byte length, 2 for "é".
    for (std::size_t i = 0; i < s.size();) {
        std::size_t at = i;
        char32_t c = str_next_char(s, i);
        f(c, at, i - at);
    }
}

template <class Pred>
bool all_chars(std::string_view s, Pred p) {
    bool all = true;
    // The walk cannot stop early: once all is false, p is no longer called but the text is still
    // decoded to its end. An empty text gives true, so callers that need at least one character
    // test for that themselves.
    for_each_char(s, [&](char32_t c, std::size_t, std::size_t) { all = all && p(c); });
    return all;
}

template <class Pred>
bool any_char(std::string_view s, Pred p) {
    // Some character passes exactly when not all of them fail, so an empty text gives false.
    return !all_chars(s, [&](char32_t c) { return !p(c); });
}

// ---- Searching and counting ----

// The sub and, with two or more arguments, the window; else the whole text.
struct SearchArgs {
    std::string_view sub;
    // Absent when the end lies before the start. That differs from a window of zero bytes, in
    // which an empty sub is still found.
    std::optional<TextWindow> window;
};

Result<SearchArgs> search_args(std::string_view text, Args args) {
    SearchArgs a;
    a.sub = TRY(text_arg(args, 0));
    if (args.size() >= 2)
        a.window = TRY(text_window(text, args));
    else
        a.window = TextWindow{text, 0};
    return a;
}

// Position of the first occurrence in code points of the whole text, or -1.
std::int64_t find_in(const SearchArgs& a) {
    if (!a.window) return -1;
    std::size_t at = a.window->bytes.find(a.sub);
    if (at == std::string_view::npos) return -1;
    // The search runs on bytes, so the hit is converted back. For "l" in "héllo" from position 1,
    // the window is "éllo", the hit is at byte 2 with one character before it, and 1 + 1 gives 2.
    return a.window->start + static_cast<std::int64_t>(chars_before(a.window->bytes, at));
}

PyResult m_find(std::string_view text, Args args) { return py_int(find_in(TRY(search_args(text, args)))); }

PyResult m_index(std::string_view text, Args args) {
    std::int64_t at = find_in(TRY(search_args(text, args)));
    // A negative position covers both an absent sub and an absent window, so both end in the same
    // error.
    if (at < 0) return value_error("substring not found");
    return py_int(at);
}

std::int64_t count_occurrences(std::string_view s, std::string_view sub) {
    // An empty sub matches at every character boundary, so "abc" gives 4. The loop below would
    // find it at the same place forever, as it advances by sub.size().
    if (sub.empty()) return char_count(s) + 1;
    std::int64_t n = 0;
    // Continuing after the whole match keeps matches from overlapping: "aa" in "aaaa" counts 2,
    // not 3.
    for (std::size_t at = s.find(sub); at != std::string_view::npos; at = s.find(sub, at + sub.size())) ++n;
    return n;
}

PyResult m_count(std::string_view text, Args args) {
    SearchArgs a = TRY(search_args(text, args));
    return py_int(a.window ? count_occurrences(a.window->bytes, a.sub) : 0);
}

template <bool Prefix>
PyResult m_affix(std::string_view text, Args args) {
    const bool tuple = !args.empty() && args[0].is(Kind::Tuple);
    // A call without arguments also comes this way, and text_arg reports it. Past this branch
    // args[0] is known to exist, which the code below relies on.
    if (!tuple && args.size() < 2) {
        std::string_view cand = TRY(text_arg(args, 0));
        return py_bool(Prefix ? text.starts_with(cand) : text.ends_with(cand));
    }
    std::optional<TextWindow> w = TextWindow{text, 0};
    if (args.size() >= 2) w = TRY(text_window(text, args));
    // Without a window even an empty candidate does not match, whereas a window of zero bytes does
    // match one.
    if (!w) return py_bool(false);
    // A single candidate becomes a list of one, so the loop and its type check serve both forms.
    ValueVec cands = tuple ? TRY(iterate(args[0])) : ValueVec{args[0]};
    // Each candidate is checked only when it is reached.
    for (const PyValue& c : cands) {
        if (!c.is(Kind::Str)) return type_error("a str is required");
        if (Prefix ? w->bytes.starts_with(c.text()) : w->bytes.ends_with(c.text())) return py_bool(true);
    }
    return py_bool(false);
}

// ---- Splitting and joining ----

PyResult m_split(std::string_view text, Args args) {
    ValueVec pieces;
    if (args.empty()) {
        std::size_t run = std::string_view::npos;  // start of the current non-space run
        for_each_char(text, [&](char32_t c, std::size_t at, std::size_t) {
            bool space = unicode::is_white_space(c);
            // A piece is written only when a space ends a run, so repeated spaces and spaces at
            // the ends leave no empty pieces: "  a  b " gives "a" and "b".
            if (space && run != std::string_view::npos) {
                pieces.push_back(str_value(text.substr(run, at - run)));
                run = std::string_view::npos;
            } else if (!space && run == std::string_view::npos) {
                run = at;
            }
        });
        // A run that reaches the end of the text has no space to close it.
        if (run != std::string_view::npos) pieces.push_back(str_value(text.substr(run)));
        return new_list(std::move(pieces));
    }
    std::string_view sep = TRY(text_arg(args, 0));
    // An empty sep needs its own path, since the search loop below would never move prev forward.
    // Here "ab" gives "", "a", "b", "".
    if (sep.empty()) {
        // Every character boundary: an empty text, each character, an empty text.
        pieces.push_back(str_value(""));
        for_each_char(text, [&](char32_t, std::size_t at, std::size_t n) { pieces.push_back(str_value(text.substr(at, n))); });
        pieces.push_back(str_value(""));
        return new_list(std::move(pieces));
    }
    std::size_t prev = 0;
    // Neighbouring separators give empty pieces, so "a,,b" on "," becomes "a", "", "b". The tail
    // after the last separator is pushed even when empty, so the list has one piece more than
    // there were matches.
    for (std::size_t at = text.find(sep); at != std::string_view::npos; at = text.find(sep, prev)) {
        pieces.push_back(str_value(text.substr(prev, at - prev)));
        prev = at + sep.size();
    }
    pieces.push_back(str_value(text.substr(prev)));
    return new_list(std::move(pieces));
}

PyResult m_splitlines(std::string_view text, Args) {
    ValueVec lines;
    std::size_t prev = 0;
    // The test fails once prev reaches the end, so a final newline adds no empty line: "a\n\nb\n"
    // gives "a", "", "b", and an empty text gives an empty list.
    while (prev < text.size()) {
        std::size_t nl = text.find('\n', prev);
        if (nl == std::string_view::npos) {
            lines.push_back(str_value(text.substr(prev)));
            break;
        }
        std::string_view line = text.substr(prev, nl - prev);
        // Just one \r goes, the one that forms a pair with the newline found.
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(str_value(line));
        prev = nl + 1;
    }
    return new_list(std::move(lines));
}

PyResult m_join(std::string_view text, Args args) {
    if (args.empty()) return type_error("join");
    ValueVec items = TRY(iterate(args[0]));
    std::string out;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!items[k].is(Kind::Str)) return type_error("a str is required");
        // The separator goes before each item but the first, so one item comes back without it and
        // no items give an empty str.
        if (k) out += text;
        out += items[k].text();
    }
    return new_str(std::move(out));
}

PyResult m_replace(std::string_view text, Args args) {
    std::string_view old = TRY(text_arg(args, 0));
    std::string_view rep = TRY(text_arg(args, 1));
    // A str of one byte is ASCII, and in UTF-8 an ASCII byte never occurs inside a longer
    // character. The length does not change either, so the bytes can be overwritten in a copy.
    if (old.size() == 1 && rep.size() == 1) {
        std::string out(text);
        std::replace(out.begin(), out.end(), old[0], rep[0]);
        return new_str(std::move(out));
    }
    std::string out;
    // The search loop would not advance on an empty old. Replacing it with "-" in "ab" gives
    // "-a-b-".
    if (old.empty()) {
        // Every character boundary, before the first character and after the last.
        out += rep;
        for_each_char(text, [&](char32_t, std::size_t at, std::size_t n) {
            out.append(text.substr(at, n));
            out += rep;
        });
        return new_str(std::move(out));
    }
    std::size_t prev = 0;
    // The next search starts behind the match, in the original text, so replacements are not
    // searched again and matches do not overlap: "aaa" with "aa" as old and "b" as rep gives "ba".
    for (std::size_t at = text.find(old); at != std::string_view::npos; at = text.find(old, prev)) {
        out.append(text.substr(prev, at - prev));
        out += rep;
        prev = at + old.size();
    }
    out.append(text.substr(prev));
    return new_str(std::move(out));
}

// ---- Trimming ----

// The text without the characters for which member(character) holds, at the chosen ends.
template <class Member>
std::string_view trim_if(std::string_view s, Member member, bool leading, bool trailing) {
    if (leading) {
        // Advances by whole characters, so member sees a full encoded character and the cut never
        // falls inside one.
        std::size_t b = 0;
        while (b < s.size() && member(s.substr(b, utf8_char_len(s, b)))) b += utf8_char_len(s, b);
        s.remove_prefix(b);
    }
    while (trailing && !s.empty()) {
        // Walks back over continuation bytes, those of the form 10xxxxxx, to the lead byte. For a
        // text ending in "€" that is three bytes from the end.
        std::size_t start = s.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        if (!member(s.substr(start))) break;
        s.remove_suffix(s.size() - start);
    }
    return s;
}

template <bool Leading, bool Trailing>
PyResult m_strip(std::string_view text, Args args) {
    if (args.empty()) return str_value(unicode::trim_white_space(text, Leading, Trailing));
    std::string_view chars = TRY(text_arg(args, 0));
    // The argument acts as a set, in which order does not matter: stripping "yx" from "xyxa"
    // leaves "a". Searching bytes is enough because an encoded character can match only at a
    // character boundary. An empty set trims nothing.
    auto in_chars = [&](std::string_view c) { return chars.find(c) != std::string_view::npos; };
    return str_value(trim_if(text, in_chars, Leading, Trailing));
}

// ---- Padding ----

enum class Pad { Left, Right, Center };

template <Pad Side>
PyResult m_justify(std::string_view text, Args args) {
    if (args.empty()) return type_error("width");
    std::int64_t width = TRY(to_i64(args[0]));
    std::string_view fill = " ";
    if (args.size() >= 2) {
        std::string_view f = TRY(text_arg(args, 1));
        // Just the first character of a longer fill is used, and an empty one leaves the space in
        // place, so the padding always reaches the exact width.
        if (!f.empty()) fill = f.substr(0, utf8_char_len(f, 0));
    }
    std::int64_t len = char_count(text);
    if (width <= len) return str_value(text);
    std::int64_t pad = width - len;
    // For Center an odd pad leaves one character over, which goes left only if the width is odd
    // too. "ab" in 5 has pad 3, so left is 1 + 1 = 2 and right is 1; "a" in 4 also has pad 3, but
    // left is 1 and right is 2.
    std::int64_t left = Side == Pad::Left ? 0 : Side == Pad::Right ? pad : pad / 2 + (pad & width & 1);
    std::string out;
    // The pad counts characters and reserve wants bytes, hence the factor fill.size(). The early
    // return for width <= len keeps pad positive.
    out.reserve(static_cast<std::size_t>(pad) * fill.size() + text.size());
    for (std::int64_t k = 0; k < left; ++k) out += fill;
    out += text;
    for (std::int64_t k = left; k < pad; ++k) out += fill;
    return new_str(std::move(out));
}

PyResult m_zfill(std::string_view text, Args args) {
    if (args.empty()) return type_error("zfill");
    std::int64_t width = TRY(to_i64(args[0]));
    std::int64_t len = char_count(text);
    if (width <= len) return str_value(text);
    std::string out;
    std::string_view rest = text;
    // A sign stays in front of the zeros and still counts towards the width, because len was taken
    // before it was removed: "-5" in 4 becomes "-005".
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        out += rest[0];
        rest.remove_prefix(1);
    }
    out.append(static_cast<std::size_t>(width - len), '0');
    out += rest;
    return new_str(std::move(out));
}

// ---- Case ----

PyResult m_upper(std::string_view text, Args) { return new_str(unicode::upper(text)); }
PyResult m_lower(std::string_view text, Args) { return new_str(unicode::lower(text)); }

// First character by the full uppercase mapping, the rest lower-cased with Final_Sigma decided
// within `word`.
void append_capitalized(std::string& out, std::string_view word) {
    // An empty word has no first character to measure. m_title passes one for each extra space.
    if (word.empty()) return;
    // For "ABC" this writes "A", then lower-cases the whole word to "abc" and appends it from byte
    // 1, the length of the lower-cased "A".
    std::string_view first = word.substr(0, utf8_char_len(word, 0));
    out += unicode::upper(first);
    // Lower-casing maps whole code points, so the first character's own mapping is a prefix
    // of the whole word's (a leading sigma has nothing cased before it in either).
    out.append(unicode::lower(word), unicode::lower(first).size());
}

PyResult m_capitalize(std::string_view text, Args) {
    std::string out;
    append_capitalized(out, text);
    return new_str(std::move(out));
}

PyResult m_title(std::string_view text, Args) {
    std::string out;
    std::size_t prev = 0;
    while (true) {
        std::size_t sp = text.find(' ', prev);
        // With no further space the count is npos, which takes the rest of the text. Neighbouring
        // spaces give an empty word that writes nothing, so the spacing is kept as it was.
        append_capitalized(out, text.substr(prev, sp == std::string_view::npos ? sp : sp - prev));
        if (sp == std::string_view::npos) break;
        out += ' ';
        prev = sp + 1;
    }
    return new_str(std::move(out));
}

// ---- Tests ----

PyResult m_isdigit(std::string_view t, Args) { return py_bool(!t.empty() && all_chars(t, is_ascii_digit)); }
// The test for an empty text is needed because all_chars is true for one.
PyResult m_isalpha(std::string_view t, Args) { return py_bool(!t.empty() && all_chars(t, unicode::is_alphabetic)); }
PyResult m_isspace(std::string_view t, Args) { return py_bool(!t.empty() && all_chars(t, unicode::is_white_space)); }
PyResult m_isascii(std::string_view t, Args) {
    // Bytes are enough here, since every byte of a longer UTF-8 character is 0x80 or above. An
    // empty text gives true, as in Python.
    return py_bool(std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}
PyResult m_isupper(std::string_view t, Args) {
    // One letter is required, so "A1" passes while "1" and an empty text fail.
    return py_bool(any_char(t, unicode::is_alphabetic) && !any_char(t, unicode::is_lowercase));
}
PyResult m_islower(std::string_view t, Args) {
    return py_bool(any_char(t, unicode::is_alphabetic) && !any_char(t, unicode::is_uppercase));
}

struct StrMethod {
    std::string_view name;
    PyResult (*run)(std::string_view, Args);
};

// Names are compared whole, so the order of the rows does not affect the result. A new method
// needs a row here to be reachable.
constexpr StrMethod kMethods[] = {
    {"join", m_join},
    {"find", m_find},
    {"upper", m_upper},
    {"lower", m_lower},
    {"title", m_title},
    {"strip", m_strip<true, true>},
    {"split", m_split},
    {"index", m_index},
    {"count", m_count},
    {"zfill", m_zfill},
    {"ljust", m_justify<Pad::Left>},
    {"rjust", m_justify<Pad::Right>},
    {"lstrip", m_strip<true, false>},
    {"rstrip", m_strip<false, true>},
    {"center", m_justify<Pad::Center>},
    {"replace", m_replace},
    {"isdigit", m_isdigit},
    {"isascii", m_isascii},
    {"isalpha", m_isalpha},
    {"isupper", m_isupper},
    {"islower", m_islower},
    {"isspace", m_isspace},
    {"endswith", m_affix<false>},
    {"capitalize", m_capitalize},
    {"splitlines", m_splitlines},
    {"startswith", m_affix<true>},
};

}  // namespace

PyResult call_str_method(std::string_view text, std::string_view name, std::span<const PyValue> args) {
    for (const StrMethod& m : kMethods)
        if (m.name == name) return m.run(text, args);
    return unsupported("str." + std::string(name));
}

// The view does not own its bytes, so the argument must outlive it.
Result<std::string_view> text_arg(std::span<const PyValue> args, std::size_t i) {
    if (args.size() <= i) return type_error("missing argument");
    if (!args[i].is(Kind::Str)) return type_error("a str is required");
    return std::string_view(args[i].text());
}

Result<std::optional<TextWindow>> text_window(std::string_view text, std::span<const PyValue> args) {
    const std::int64_t len = char_count(text);
    auto bound = [&](std::size_t i) -> Result<std::optional<std::int64_t>> {
        // A bound that is left out and one given as None mean the same: the default end of the
        // text.
        if (args.size() <= i || args[i].is_none()) return std::optional<std::int64_t>();
        return std::optional<std::int64_t>(TRY(to_i64(args[i])));
    };
    std::optional<std::int64_t> s = TRY(bound(1));
    std::optional<std::int64_t> e = TRY(bound(2));
    std::int64_t start = s.value_or(0), end = e.value_or(len);
    // The start may go to len + 1, one past the last position, so that it exceeds any end. An
    // empty sub in "abc" is then found from 3, where the window is empty, but not from 4. A
    // negative start counts from the end: -2 in five characters is 3, and -9 stops at 0.
    start = start < 0 ? std::max<std::int64_t>(len + start, 0) : std::min(start, len + 1);
    end = end < 0 ? std::max<std::int64_t>(len + end, 0) : std::min(end, len);
    // This must come before the byte offsets are taken: afterwards both positions are at most len,
    // while start alone could be len + 1.
    if (end < start) return std::optional<TextWindow>();
    std::size_t from = utf8_offset(text, static_cast<std::size_t>(start));
    std::size_t to = utf8_offset(text, static_cast<std::size_t>(end));
    return std::optional<TextWindow>(TextWindow{text.substr(from, to - from), start});
}

}  // namespace qn
