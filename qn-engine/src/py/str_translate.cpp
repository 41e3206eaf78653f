// str.translate, apart from the other str methods because its table is a dict.
#include <cstddef>
#include <cstdint>
#include <string>

#include "qn/py/compare.h"
#include "qn/py/methods.h"

namespace qn {

PyResult translate(std::string_view text, std::span<const PyValue> args) {
    PyValue table = TRY(method_arg(args, 0, "translate"));
    // An empty text returns before the table's kind is checked, so any table will do for it.
    if (text.empty()) return new_str({});
    if (!table.is(Kind::Dict)) return unsupported_operand("translate");
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        char32_t c = str_next_char(text, i);
        // The table is keyed by code point number, so "a" looks up 97. A missing key keeps the
        // character, while None drops it.
        auto mapped = dict_get(table, PyValue::integer(std::int64_t(c)));
        if (!mapped) {
            out.append(text.substr(start, i - start));
            continue;
        }
        const PyValue& m = *mapped;
        if (m.is_none()) continue;
        if (m.is(Kind::Str)) {
            out += m.text();
        } else if (m.is(Kind::Int) || m.is(Kind::BigInt)) {
            // A BigInt stands as -1, so the range check refuses it together with negative numbers.
            std::int64_t cp = m.is(Kind::Int) ? m.int_value() : -1;
            // Surrogates lie inside the range but have no valid UTF-8 form, so they are refused
            // too.
            if (cp < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                return value_error("chr() arg not in range");
            append_utf8(out, char32_t(cp));
        } else {
            return type_error("character mapping must return integer, None or str");
        }
    }
    return new_str(std::move(out));
}

}  // namespace qn
