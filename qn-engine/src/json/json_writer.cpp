/*
 * Writes JSON values as text, compactly or indented, and builds copies whose object keys are
 * sorted. One recursive walk produces both layouts, and strings and keys share the quoting
 * function that the reader also uses in its error messages. Members come out in stored order, so a
 * caller who needs text that doesn't depend on insertion order applies sorted_keys first.
 */
#include <algorithm>

#include "json_text.h"
#include "qn/base/utf8.h"
#include "qn/json/json.h"

namespace qn {

namespace json_detail {

void append_quoted(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        // A run of ASCII that stands for itself, appended at once.
        std::size_t run = i;
        while (run < s.size()) {
            const auto b = static_cast<unsigned char>(s[run]);
            if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') break;
            ++run;
        }
        if (run > i) {
            out.append(s, i, run - i);
            i = run;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            std::size_t len = utf8_sequence_length(s, i);
            if (len == 0) {
                append_utf8(out, kReplacementChar);
                // One bad byte is skipped per replacement character, so valid text right after it
                // is still kept.
                ++i;
            } else {
                out.append(s, i, len);
                i += len;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += char(c);
            }
        }
        ++i;
    }
    out += '"';
}

}  // namespace json_detail

namespace {

// indent < 0 writes compactly; otherwise each nesting level adds `indent` spaces.
void write(std::string& out, const Json& v, int indent, int depth) {
    // Call only with indent >= 0; a negative product would turn into a huge unsigned count.
    auto newline = [&](int level) {
        out += '\n';
        out.append(std::size_t(indent * level), ' ');
    };
    switch (v.type()) {
    case Json::Type::Null: out += "null"; return;
    case Json::Type::Bool: out += *v.as_bool() ? "true" : "false"; return;
    // The stored text goes out unchanged, so a number read as 1.50 is written as 1.50.
    case Json::Type::Number: out += *v.number_text(); return;
    case Json::Type::String: json_detail::append_quoted(out, *v.as_string()); return;
    case Json::Type::Array: {
        out += '[';
        bool first = true;
        for (const Json& item : v.items()) {
            if (!first) out += ',';
            first = false;
            if (indent >= 0) newline(depth + 1);
            write(out, item, indent, depth + 1);
        }
        // When first is still true there were no elements, and the brackets stay together as []
        // even in the indented form.
        if (indent >= 0 && !first) newline(depth);
        out += ']';
        return;
    }
    case Json::Type::Object: {
        out += '{';
        bool first = true;
        for (const auto& [key, value] : v.members()) {
            if (!first) out += ',';
            first = false;
            if (indent >= 0) newline(depth + 1);
            json_detail::append_quoted(out, key);
            out += indent >= 0 ? ": " : ":";
            write(out, value, indent, depth + 1);
        }
        if (indent >= 0 && !first) newline(depth);
        out += '}';
        return;
    }
    }
}

}  // namespace

std::string Json::to_string() const {
    std::string out;
    write(out, *this, -1, 0);
    return out;
}

std::string Json::to_pretty_string() const {
    std::string out;
    write(out, *this, 2, 0);
    return out;
}

// Sorts at every depth: arrays keep their order but their elements are sorted inside, and scalars
// are returned as copies.
Json sorted_keys(const Json& value) {
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& item : value.items()) out.push_back(sorted_keys(item));
        return out;
    }
    if (!value.is_object()) return value;
    // Sorting pointers avoids copying whole subtrees; they stay valid because value is not changed
    // here.
    std::vector<const Json::Member*> order;
    for (const Json::Member& m : value.members()) order.push_back(&m);
    // Keys compare byte by byte, so "B" comes before "a" and "a10" before "a2". The sort need not
    // be stable, as set keeps keys unique.
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->first < b->first; });
    Json out = Json::object();
    for (const Json::Member* m : order) out.set(m->first, sorted_keys(m->second));
    return out;
}

}  // namespace qn
