/*
 * Converts values at the edge of the engine, in both directions. On the way out, value_to_json
 * picks a JSON form by kind and calls itself through items_json for nested containers; it reports
 * no errors, and a value without a JSON form becomes null. On the way in, input_to_value turns
 * each alternative of a typed input into the matching engine value. The two directions share no
 * state.
 */
#include "qn/py/engine_values.h"

#include <cmath>

#include "qn/py/num.h"
#include "qn/py/symbolic.h"
#include "qn/sym/evalf.h"
#include "qn/sym/free_symbols.h"
#include "qn/sym/text.h"
#include "qn/py/text.h"

namespace qn {

namespace {

// + 0.0 turns a negative zero into 0.0.
Json float_json(double x) { return std::isfinite(x) ? Json(x + 0.0) : Json(nullptr); }

// Keeps the order of the items. For lists and sets the caller holds the read borrow until the
// whole nested conversion is done.
Json items_json(const ValueVec& items) {
    std::vector<Json> a;
    a.reserve(items.size());
    for (const PyValue& item : items) a.push_back(value_to_json(item));
    return Json::array(std::move(a));
}

}  // namespace

Json value_to_json(const PyValue& v) {
    switch (v.kind()) {
        case Kind::None: return nullptr;
        case Kind::Bool: return v.bool_value();
        case Kind::Int: return v.int_value();
        case Kind::BigInt: {
            // Called only for its status: an integer that int_text refuses becomes null, any other
            // is passed on as an exact integer.
            auto t = int_text(v.big());
            if (!t.ok()) return nullptr;
            return v.big();
        }
        case Kind::Float: return float_json(v.float_value());
        // Each part is checked alone, so an infinite real part gives null for "re" and leaves "im"
        // a number.
        case Kind::Complex: return Json::object({{"re", float_json(v.real())}, {"im", float_json(v.imag())}});
        case Kind::Fraction: return float_json(rational_to_double(v.frac().get_num(), v.frac().get_den()));
        case Kind::Str: return v.text();
        case Kind::List: {
            ReadBorrow b(v.list().borrow);
            return items_json(v.list().items);
        }
        case Kind::Set: {
            ReadBorrow b(v.set().borrow);
            return items_json(v.set().items);
        }
        case Kind::Tuple: return items_json(v.tuple().items);
        case Kind::Dict: {
            ReadBorrow b(v.dict().borrow);
            // JSON keys are text, so the int key 1 and the string key "1" meet in one entry.
            Json o = Json::object();
            // A later key with the same text replaces the value at the earlier key's place.
            for (const auto& [k, val] : v.dict().items) o.set(value_to_string(k), value_to_json(val));
            return o;
        }
        case Kind::Mpf: {
            auto d = to_f64(v);
            return d.ok() ? float_json(d.value()) : Json(nullptr);
        }
        case Kind::Expr: {
            const Expr& e = expr_of(v);
            // A number is written only when evaluation succeeds and no free symbol is left;
            // otherwise the expression goes out as text. A symbol-free expression with a
            // non-finite value gives null, not text.
            auto d = expr_evalf(e);
            if (d.ok() && is_symbol_free(e)) return float_json(d.value());
            return expr_to_text(e);
        }
        case Kind::Poly: return expr_to_text(poly_as_expr(poly_of(v)));
        case Kind::Function:
        case Kind::Pattern:
        case Kind::Match: return nullptr;
    }
    return nullptr;
}

// std::visit needs a call that fits each alternative of the variant, so a new input type needs an
// overload here.
PyValue input_to_value(const TypedInput& in) {
    struct Visitor {
        PyValue operator()(double x) const { return py_float(x); }
        PyValue operator()(std::int64_t i) const { return py_int(i); }
        PyValue operator()(const std::string& s) const { return new_str(s); }
        PyValue operator()(TypedInput::Boolean b) const { return py_bool(b.value); }
        PyValue operator()(const std::vector<double>& xs) const { return new_float_list(xs); }
        PyValue operator()(const Matrix& m) const {
            ValueVec rows;
            rows.reserve(m.size());
            // Each row is converted by its own length, so rows need not be equally long.
            for (const auto& row : m) rows.push_back(new_float_list(row));
            return new_list(std::move(rows));
        }
        PyValue operator()(const EdgeList& edges) const {
            ValueVec out;
            out.reserve(edges.size());
            for (const Edge& e : edges) {
                ValueVec t{new_str(e.u), new_str(e.v)};
                // This tests whether a weight is present, not its value: a weight of 0.0 still
                // gives a three-element tuple.
                if (e.weight) t.push_back(py_float(*e.weight));
                out.push_back(new_tuple(std::move(t)));
            }
            return new_list(std::move(out));
        }
    };
    return std::visit(Visitor{}, in.v);
}

}  // namespace qn
