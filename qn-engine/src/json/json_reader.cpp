// A strict RFC 8259 reader: recursive descent over the text, numbers kept as their text.
#include <cstdio>

#include "json_text.h"
#include "qn/base/ascii.h"
#include "qn/base/utf8.h"
#include "qn/json/json.h"

namespace qn {

namespace {

// Deep enough for every document we write, shallow enough that recursion cannot exhaust a
// worker's stack.
constexpr int kMaxDepth = 512;

// A cursor, i_, moves over the text while the read functions call one another. Each returns false
// after fail has recorded a position and message, and callers pass that false straight up, so the
// first error is the one reported. The public functions then turn it into a PyError. The text is
// only viewed and must outlive the Reader, but strings and numbers in the result are copies.
class Reader {
public:
    Reader(std::string_view text, JsonReadOptions options) : s_(text), options_(options) {}

    Result<Json, PyError> read_document() {
        Json out;
        skip_space();
        if (!read_value(out, 0)) return failure();
        skip_space();
        if (i_ < s_.size()) {
            fail(i_, "unexpected text after the document");
            return failure();
        }
        return out;
    }

    // One value from pos on (leading white space skipped); pos ends right after it.
    Result<Json, PyError> read_value_at(std::size_t& pos) {
        // On failure pos keeps its old value; it moves only once a whole value has been read. Text
        // after the value is not looked at, so the caller decides what may follow.
        i_ = pos;
        Json out;
        skip_space();
        if (!read_value(out, 0)) return failure();
        pos = i_;
        return out;
    }

private:
    bool at_end() const { return i_ >= s_.size(); }
    // Callers must rule out at_end first, as there is no bounds check here.
    char peek() const { return s_[i_]; }

    void skip_space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }

    // Returns false so that a reader can record the error and leave in one statement.
    bool fail(std::size_t at, std::string message) {
        err_at_ = at;
        err_ = std::move(message);
        return false;
    }

    // What stands at i_ where something else was expected.
    bool fail_here(const char* expected) {
        // End of input replaces the expected-something message, since there is no byte to show.
        if (at_end()) return fail(i_, "unexpected end of input");
        std::string m = expected;
        unsigned char c = static_cast<unsigned char>(peek());
        char buf[48];
        // Only visible ASCII is quoted as itself. A space or newline would be unreadable in the
        // message, so a newline shows as byte 0x0A.
        if (c >= 0x21 && c < 0x7F) std::snprintf(buf, sizeof buf, ", found '%c'", c);
        else std::snprintf(buf, sizeof buf, ", found byte 0x%02X", c);
        return fail(i_, m + buf);
    }

    // "line L, column C: message", the column counted in characters.
    PyError failure() const {
        std::size_t line = 1, column = 1;
        for (std::size_t k = 0; k < err_at_ && k < s_.size(); ++k) {
            unsigned char c = static_cast<unsigned char>(s_[k]);
            if (c == '\n') {
                ++line;
                column = 1;
            } else if (!is_utf8_continuation(char(c))) {
                ++column;
            }
        }
        return value_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + err_);
    }

    // Needs white space already skipped. The first character alone decides the kind, and depth
    // counts the containers around this value, so arrays and objects are entered with depth + 1.
    bool read_value(Json& out, int depth) {
        if (at_end()) return fail(i_, "unexpected end of input");
        switch (peek()) {
        case '{': return read_object(out, depth + 1);
        case '[': return read_array(out, depth + 1);
        case '"': {
            std::string text;
            if (!read_string(text)) return false;
            out = Json(std::move(text));
            return true;
        }
        case 't': return read_literal("true", out, Json(true));
        case 'f': return read_literal("false", out, Json(false));
        case 'n': return read_literal("null", out, Json());
        default:
            if (peek() == '-' || is_ascii_digit(peek())) return read_number(out);
            return fail_here("expected a value");
        }
    }

    bool read_literal(std::string_view word, Json& out, Json value) {
        // Only the word itself is compared. In "truex" the literal is accepted and the x is left
        // for the caller, which finds it where a comma, bracket or end should be.
        if (s_.substr(i_, word.size()) != word) return fail(i_, "invalid literal, expected '" + std::string(word) + "'");
        i_ += word.size();
        out = std::move(value);
        return true;
    }

    bool digits() {
        std::size_t start = i_;
        while (!at_end() && is_ascii_digit(peek())) ++i_;
        return i_ > start || fail_here("expected a digit");
    }

    bool read_number(Json& out) {
        std::size_t start = i_;
        if (peek() == '-') ++i_;
        if (!at_end() && peek() == '0') {
            ++i_;
            // Points back at the zero itself: "-012" is reported at column 2.
            if (!at_end() && is_ascii_digit(peek())) return fail(i_ - 1, "leading zero in a number");
        } else if (!digits()) {
            return false;
        }
        if (!at_end() && peek() == '.') {
            ++i_;
            if (!digits()) return false;
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            ++i_;
            if (!at_end() && (peek() == '+' || peek() == '-')) ++i_;
            if (!digits()) return false;
        }
        // The grammar was just checked, so this cannot fail.
        out = *Json::number_from_text(s_.substr(start, i_ - start));
        return true;
    }

    bool hex4(char32_t& v) {
        // The subtraction is unsigned and cannot wrap, because i_ never passes the end of the
        // text.
        if (s_.size() - i_ < 4) return fail(i_, "invalid \\u escape");
        v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s_[i_ + k];
            int d = is_ascii_digit(c) ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return fail(i_, "invalid \\u escape");
            // Each digit shifts the earlier ones up by four bits: "00e9" gives 0, 0, 14, then 14 *
            // 16 + 9 = 233.
            v = v * 16 + char32_t(d);
        }
        i_ += 4;
        return true;
    }

    // At a '"'; leaves i_ after the closing quote.
    bool read_string(std::string& out) {
        // The opening quote's position is kept because an unterminated string is reported there
        // rather than at the end of the text.
        std::size_t open = i_++;
        for (;;) {
            // Copy the run of plain characters at once.
            std::size_t run = i_;
            while (i_ < s_.size()) {
                unsigned char c = static_cast<unsigned char>(s_[i_]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++i_;
            }
            out.append(s_, run, i_ - run);
            if (at_end()) return fail(open, "unterminated string");
            unsigned char c = static_cast<unsigned char>(peek());
            if (c == '"') {
                ++i_;
                return true;
            }
            // Raw tabs and newlines are refused inside strings; they must be written as escapes.
            if (c < 0x20) return fail(i_, "control character in a string");
            if (c >= 0x80) {
                std::size_t len = utf8_sequence_length(s_, i_);
                if (len == 0) return fail(i_, "invalid UTF-8 in a string");
                // The sequence is copied unchanged, then the loop goes back to collecting plain
                // characters.
                out.append(s_, i_, len);
                i_ += len;
                continue;
            }
            if (!read_escape(out)) return false;
        }
    }

    // At a backslash.
    bool read_escape(std::string& out) {
        // The backslash position is kept so that errors point at the start of the escape.
        std::size_t at = i_++;
        if (at_end()) return fail(at, "unterminated string");
        char e = s_[i_++];
        switch (e) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return fail(at, "invalid escape");
        }
        char32_t cp;
        if (!hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(at, "unpaired surrogate in a \\u escape");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            char32_t low;
            if (s_.substr(i_, 2) != "\\u") return fail(at, "unpaired surrogate in a \\u escape");
            i_ += 2;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail(at, "unpaired surrogate in a \\u escape");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, cp);
        return true;
    }

    bool enter(int depth) {
        // Checked before the bracket is consumed, so the error points at the bracket that went too
        // deep. Level 512 is accepted and 513 refused.
        if (depth > kMaxDepth) return fail(i_, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        ++i_;
        return true;
    }

    // After an opening bracket: elements read by `element`, separated by commas, up to `close`.
    template <class ReadElement>
    bool read_elements(char close, ReadElement element) {
        const bool array = close == ']';
        skip_space();
        if (!at_end() && peek() == close) {
            ++i_;
            return true;
        }
        for (;;) {
            // The element reader starts at a non-space character or at the end of the text, and
            // has to handle the latter itself.
            if (!element()) return false;
            skip_space();
            if (!at_end() && peek() == close) {
                ++i_;
                return true;
            }
            if (at_end() || peek() != ',') return fail_here(array ? "expected ',' or ']'" : "expected ',' or '}'");
            // The comma's place is remembered for the trailing comma error: "[1,]" is reported at
            // column 3, not at the bracket.
            std::size_t comma = i_++;
            skip_space();
            if (!at_end() && peek() == close)
                return fail(comma, array ? "trailing comma before ']'" : "trailing comma before '}'");
        }
    }

    bool read_array(Json& out, int depth) {
        if (!enter(depth)) return false;
        out = Json::array();
        // A null is appended first and then filled in place, which spares a move. The reference
        // stays good because nothing else is added to this array until the element is done.
        return read_elements(']', [&] { return read_value(out.push_back(Json()), depth); });
    }

    bool read_object(Json& out, int depth) {
        if (!enter(depth)) return false;
        out = Json::object();
        return read_elements('}', [&] {
            if (at_end() || peek() != '"') return fail_here("expected a string key");
            std::size_t key_at = i_;
            std::string key;
            if (!read_string(key)) return false;
            skip_space();
            if (at_end() || peek() != ':') return fail_here("expected ':'");
            ++i_;
            skip_space();
            // The value is read into a local because the key may already exist; an error inside
            // the value is therefore reported before a duplicate key.
            Json value;
            if (!read_value(value, depth)) return false;
            // Unless duplicates are rejected, the last value wins but the key keeps its first
            // place: {"a":1,"b":2,"a":3} becomes a = 3, b = 2.
            if (Json* existing = out.find(key)) {
                if (options_.reject_duplicate_keys) {
                    std::string m = "duplicate key ";
                    json_detail::append_quoted(m, key);
                    return fail(key_at, std::move(m));
                }
                *existing = std::move(value);
            } else {
                out.set(std::move(key), std::move(value));
            }
            return true;
        });
    }

    std::string_view s_;
    JsonReadOptions options_;
    std::size_t i_ = 0;
    std::size_t err_at_ = 0;
    std::string err_;
};

}  // namespace

Result<Json, PyError> parse_json(std::string_view text, JsonReadOptions options) {
    return Reader(text, options).read_document();
}

Result<Json, PyError> parse_json_value_at(std::string_view text, std::size_t& pos, JsonReadOptions options) {
    return Reader(text, options).read_value_at(pos);
}

}  // namespace qn
