/*
 * Rewrites a Python pattern in one pass from left to right, remembering just whether it stands
 * inside a character class. Escapes are copied whole, so an escaped bracket or brace never changes
 * that state. Outside a class, braces are either a checked repetition or literal characters. Most
 * syntax errors are not looked for here: an unclosed class, for instance, passes through and fails
 * when the result is compiled.
 */
#include "regex_translate.h"

#include "qn/base/ascii.h"
#include "qn/py/regex.h"
#include "regex_engine.h"

namespace qn {
namespace {

// A repetition's inside: "m", "m,", "m,n" or ",n" with m and n runs of ASCII digits.
bool is_repetition(std::string_view body) {
    std::size_t comma = body.find(',');
    std::string_view lo = body.substr(0, comma);
    std::string_view hi = comma == std::string_view::npos ? std::string_view() : body.substr(comma + 1);
    auto digits = [](std::string_view s) {
        for (char c : s)
            if (!is_ascii_digit(c)) return false;
        return true;
    };
    if (!digits(lo) || !digits(hi)) return false;
    if (comma == std::string_view::npos) return !lo.empty();
    return !lo.empty() || !hi.empty();
}

// Python takes global inline flags only at the very start: "(?x)", "(?ix)", ...
bool leading_verbose_group(std::string_view p) {
    if (p.substr(0, 2) != "(?") return false;
    bool x = false;
    for (std::size_t i = 2; i < p.size(); ++i) {
        char c = p[i];
        if (c == ')') return x;
        if (!is_ascii_letter(c)) return false;
        x = x || c == 'x';
    }
    return false;
}

}  // namespace

Result<std::string> translate_pattern(std::string_view p, std::int64_t flags) {
    const bool multiline = (flags & kReMultiline) != 0;
    std::string out;
    out.reserve(p.size() + 8);
    bool in_class = false;
    std::size_t i = 0;
    while (i < p.size()) {
        char c = p[i];
        if (c == '\\') {
            // Must come before the look at p[i + 1]. A lone final backslash would also escape the
            // ")" that the wrapped forms put after the text.
            if (i + 1 == p.size()) return re_error("bad escape (end of pattern)");
            std::size_t n = utf8_char_len(p, i + 1);
            if (!in_class && p[i + 1] == 'Z')
                out += "\\z";
            else
                out.append(p.substr(i, 1 + n));
            i += 1 + n;
            continue;
        }
        if (in_class) {
            // PCRE2 would read "[:alpha:]" inside a class as a POSIX class, where Python sees
            // plain members. "[[:alpha:]]" becomes "[\[:alpha:]]".
            if (c == '[') {
                out += "\\[";
            } else {
                out += c;
                if (c == ']') in_class = false;
            }
            ++i;
            continue;
        }
        switch (c) {
            case '$':
                // Matches at the very end or before one final newline: "a$" finds the "a" in "a\n"
                // but not in "a\n\n". The outer group keeps the alternation apart from its
                // neighbours.
                out += multiline ? "$" : "(?:\\z|(?=\\n\\z))";
                ++i;
                break;
            case '[':
                // A ']' first in the class (after an optional '^') is a member, not the end.
                out += '[';
                in_class = true;
                ++i;
                if (i < p.size() && p[i] == '^') {
                    out += '^';
                    ++i;
                }
                // "[]a]" becomes "[\]a]" and "[^]]" becomes "[^\]]".
                if (i < p.size() && p[i] == ']') {
                    out += "\\]";
                    ++i;
                }
                break;
            case '{': {
                std::size_t close = p.find('}', i + 1);
                std::string_view body =
                    close == std::string_view::npos ? std::string_view() : p.substr(i + 1, close - i - 1);
                // "x{,3}" is written as "x{0,3}". Anything else is literal: "x{a}" becomes
                // "x\{a\}", its closing brace escaped by the case below. front() is valid because
                // an accepted body is never empty.
                if (close != std::string_view::npos && is_repetition(body)) {
                    out += '{';
                    if (body.front() == ',') out += '0';
                    out.append(body);
                    out += '}';
                    i = close + 1;
                } else {
                    out += "\\{";
                    ++i;
                }
                break;
            }
            case '}':
                out += "\\}";
                ++i;
                break;
            default: {
                std::size_t n = utf8_char_len(p, i);
                out.append(p.substr(i, n));
                i += n;
            }
        }
    }
    // In verbose mode the newline is ignored as white space, so it ends a comment without changing
    // what matches.
    if ((flags & kReVerbose) || leading_verbose_group(p)) out += '\n';
    return out;
}

}  // namespace qn
