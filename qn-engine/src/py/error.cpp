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

std::string py_error_debug(const PyError& e) {
    std::string out = error_kind_name(e.kind);
    if (e.kind == ErrorKind::ZeroDivision || e.kind == ErrorKind::Overflow || e.kind == ErrorKind::Index) return out;
    out += "(\"";
    static const char* hex = "0123456789abcdef";
    for (unsigned char c : e.message) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += char(c);
                }
        }
    }
    out += "\")";
    return out;
}

}  // namespace qn
