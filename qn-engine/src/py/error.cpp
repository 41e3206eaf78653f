/*
 * Turns errors into debug text: the kind's name, followed for some kinds by the message in quotes
 * and parentheses. py_error_debug joins the results of the other two functions, which keep no
 * state.
 */
#include "qn/py/error.h"

namespace qn {

const char* error_kind_name(ErrorKind k) {
    switch (k) {
        case ErrorKind::Value: return "Value";
        case ErrorKind::ZeroDivision: return "ZeroDivision";
        case ErrorKind::Overflow: return "Overflow";
        case ErrorKind::Type: return "Type";
        case ErrorKind::Key: return "Key";
        case ErrorKind::Index: return "Index";
        case ErrorKind::Unsupported: return "Unsupported";
        case ErrorKind::Other: return "Other";
    }
    return "Other";
}

std::string debug_quoted(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    auto control = [](std::string& out, unsigned code) {
        out += "\\u{";
        if (code >= 16) out += hex[code >> 4];
        out += hex[code & 15];
        out += '}';
    };
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up do not turn negative and pass the test for codes
        // below 0x20.
        const unsigned char c = text[i];
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    control(out, c);
                } else if (c == 0xc2 && i + 1 < text.size() && (unsigned char)text[i + 1] >= 0x80 &&
                           (unsigned char)text[i + 1] <= 0x9f) {
                    // U+0080..U+009F, the second block of control characters
                    control(out, (unsigned char)text[++i]);
                } else {
                    // Other bytes are copied as they are, which keeps multi-byte UTF-8 characters
                    // whole.
                    out += char(c);
                }
        }
    }
    out += '"';
    return out;
}

// Three kinds drop their message and give the bare name. The others look like Value("bad").
std::string py_error_debug(const PyError& e) {
    std::string out = error_kind_name(e.kind);
    if (e.kind == ErrorKind::ZeroDivision || e.kind == ErrorKind::Overflow || e.kind == ErrorKind::Index) return out;
    return out + "(" + debug_quoted(e.message) + ")";
}

}  // namespace qn
