/*
 * Turns values into text in two forms: a repr, which quotes strings, and a plain form, which
 * leaves strings and fractions bare. The repr is built by append_repr and append_items calling
 * each other for nested containers, all adding to one output string. Lists, dicts and sets are
 * read under a ReadBorrow that lasts until their closing bracket is written.
 */
#include "qn/py/text.h"

#include "qn/py/num.h"

namespace qn {

namespace {

void append_repr(std::string& out, const PyValue& v);

void append_items(std::string& out, const ValueVec& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        append_repr(out, items[i]);
    }
}

// When int_text gives no decimal digits, the size in bits stands in for them, so that a repr
// always yields some text.
std::string big_repr(const mpz_class& v) {
    auto t = int_text(v);
    if (t.ok()) return std::move(t).value();
    return "<int of " + std::to_string(mpz_sizeinbase(v.get_mpz_t(), 2)) + " bits>";
}

void append_repr(std::string& out, const PyValue& v) {
    switch (v.kind()) {
        case Kind::None: out += "None"; return;
        case Kind::Bool: out += v.bool_value() ? "True" : "False"; return;
        case Kind::Int: out += i64_text(v.int_value()); return;
        case Kind::BigInt: out += big_repr(v.big()); return;
        case Kind::Float: out += float_repr(v.float_value()); return;
        case Kind::Complex: out += complex_repr(v.real(), v.imag()); return;
        case Kind::Fraction:
            out += "Fraction(" + v.frac().get_num().get_str() + ", " + v.frac().get_den().get_str() + ")";
            return;
        case Kind::Str: out += quoted_text_repr(v.text()); return;
        case Kind::List: {
            ReadBorrow b(v.list().borrow);
            out += '[';
            append_items(out, v.list().items);
            out += ']';
            return;
        }
        case Kind::Tuple: {
            const auto& items = v.tuple().items;
            out += '(';
            append_items(out, items);
            // A one-item tuple needs the trailing comma, as in (1,), to differ from a value in
            // parentheses.
            if (items.size() == 1) out += ',';
            out += ')';
            return;
        }
        case Kind::Dict: {
            ReadBorrow b(v.dict().borrow);
            out += '{';
            bool first = true;
            for (const auto& [k, val] : v.dict().items) {
                if (!first) out += ", ";
                first = false;
                append_repr(out, k);
                out += ": ";
                append_repr(out, val);
            }
            out += '}';
            return;
        }
        case Kind::Set: {
            ReadBorrow b(v.set().borrow);
            // An empty pair of braces would read as an empty dict.
            if (v.set().items.empty()) {
                out += "set()";
                return;
            }
            out += '{';
            append_items(out, v.set().items);
            out += '}';
            return;
        }
        case Kind::Function: out += "<function>"; return;
        case Kind::Pattern:
        case Kind::Match:
        case Kind::Expr:
        case Kind::Poly:
        case Kind::Mpf: out += v.object()->repr_text(); return;
    }
}

}  // namespace

std::string repr(const PyValue& v) {
    std::string out;
    append_repr(out, v);
    return out;
}

// Only the outermost value gets the plain form. A string inside a list is still quoted, because
// the list goes through repr.
std::string value_to_string(const PyValue& v) {
    if (v.is(Kind::Str)) return v.text();
    if (v.is(Kind::Fraction)) {
        const mpq_class& q = v.frac();
        // A whole fraction drops its denominator: 3/1 gives 3 here, while repr gives Fraction(3,
        // 1).
        if (q.get_den() == 1) return q.get_num().get_str();
        return q.get_num().get_str() + "/" + q.get_den().get_str();
    }
    return repr(v);
}

// A value that is not a string gives the same empty result as an empty string, so callers cannot
// tell them apart.
std::string text_of_str(const PyValue& v) { return v.is(Kind::Str) ? v.text() : std::string(); }

}  // namespace qn
