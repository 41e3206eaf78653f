#include "dsml/checks.h"

#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "qn/base/join.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"
#include "qn/py/text.h"

namespace dsml {

using namespace qn;

namespace {

std::string text(std::string_view name) { return std::string(name); }

constexpr double kWholeLimit = 9007199254740992.0;  // 2^53

bool is_sequence(const PyValue& v) { return v.is(Kind::List) || v.is(Kind::Tuple); }

// The items of a list or tuple (a snapshot: the checks never hold a borrow across calls).
ValueVec sequence_items(const PyValue& v) {
    if (v.is(Kind::Tuple)) return v.tuple().items;
    ReadBorrow b(v.list().borrow);
    return v.list().items;
}

// len() of a value known to have one.
std::int64_t length_of(const PyValue& v) { return py_len(v).value().int_value(); }

// v is a list or tuple of at least n items; the comparison is an ordinary, counted <=.
Result<bool> long_enough(const PyValue& v, std::int64_t n) {
    if (!is_sequence(v)) return false;
    return py_le(py_int(n), py_int(length_of(v)));
}

Status require_length(std::string_view name, const PyValue& v, std::int64_t n, std::string_view one,
                      std::string_view many) {
    return require(TRY(long_enough(v, n)), text(name) + " needs at least " + counted(std::uint64_t(n), one, many));
}

// One item of check_finite. A big int beyond the float range fails with the conversion's
// Overflow, not with the message.
// A finite float, the commonest entry, decided without a call.
bool finite_float(const PyValue& x) { return x.is(Kind::Float) && std::isfinite(x.float_value()); }

Status check_finite_item(std::string_view name, const PyValue& x) {
    bool ok = false;
    switch (x.kind()) {
        case Kind::Int: ok = true; break;
        case Kind::BigInt:
        case Kind::Float: ok = std::isfinite(TRY(to_f64(x))); break;
        default: break;
    }
    if (ok) return {};  // the message only for a failure: this runs once per entry
    return require(false, text(name) + " must be a finite number");
}

// The float of a checked finite number (an int converts to its nearest float).
PyValue float_of(const PyValue& x) { return py_float(x).value(); }

}  // namespace

Status require(bool cond, std::string_view msg) {
    if (!cond) return value_error(std::string(msg));
    return {};
}

Status require(const PyValue& cond, std::string_view msg) { return require(truthy(cond), msg); }

Status check_finite(std::string_view name, const PyValue& values) {
    const ValueVec items = is_sequence(values) ? sequence_items(values) : TRY(iterate(values));
    for (const PyValue& x : items) TRY(check_finite_item(name, x));
    return {};
}

PyResult check_vector(std::string_view name, const PyValue& v, std::int64_t n) {
    TRY(require_length(name, v, n, "value", "values"));
    const std::string item_name = "every value in " + text(name);
    ValueVec out;
    out.reserve(std::size_t(length_of(v)));
    for (const PyValue& x : sequence_items(v)) {
        if (finite_float(x)) {
            out.push_back(x);
            continue;
        }
        TRY(check_finite_item(item_name, x));
        out.push_back(float_of(x));
    }
    return new_list(std::move(out));
}

namespace {

// The int of a finite whole number's float below 2^53 in magnitude.
PyResult whole_of(std::string_view name, const PyValue& x) {
    TRY(check_finite_item(name, x));
    // The int is that of the float: an int beyond 2^53 comes back as its nearest float's value.
    const double f = to_f64(x).value();
    // The messages only for a failure: this runs once per entry.
    if (f != std::trunc(f)) return value_error(text(name) + " must be a whole number");
    // From 2^53 on, neighbouring whole numbers share one float: two labels there could merge.
    if (!(std::fabs(f) < kWholeLimit)) return value_error(text(name) + " must be below 2^53 in magnitude");
    return int_from_float(f);
}

PyResult whole_numbers(std::string_view name, const PyValue& v, std::int64_t n, std::string_view noun) {
    TRY(require_length(name, v, n, noun, text(noun) + "s"));
    const std::string item_name = "every " + text(noun) + " in " + text(name);
    ValueVec out;
    out.reserve(std::size_t(length_of(v)));
    for (const PyValue& x : sequence_items(v)) out.push_back(TRY(whole_of(item_name, x)));
    return new_list(std::move(out));
}

}  // namespace

PyResult check_labels(std::string_view name, const PyValue& v, std::int64_t n, std::string_view noun) {
    return whole_numbers(name, v, n, noun);
}

PyResult check_whole(std::string_view name, const PyValue& x) { return whole_of(name, x); }

PyError outside_range(std::string_view input) {
    return value_error(text(input) + " is outside the range this computation handles");
}

PyError effectively_zero(std::string_view output, long magnitude) {
    return value_error("with these inputs, " + text(output) + " comes out at about 1e" + std::to_string(magnitude) +
                       ", smaller than the smallest number this program can represent (about 1e-308): it is "
                       "effectively zero");
}

std::optional<long> decimal_magnitude(const PyValue& x) {
    mpfr_t v;
    mpfr_init2(v, 64);
    if (x.is(Kind::Fraction) && sgn(x.frac()) != 0) mpfr_set_q(v, x.frac().get_mpq_t(), MPFR_RNDN);
    else if (x.is(Kind::Float) && x.float_value() != 0.0 && std::fabs(x.float_value()) != DBL_TRUE_MIN && std::isfinite(x.float_value()))
        mpfr_set_d(v, x.float_value(), MPFR_RNDN);
    else mpfr_set_zero(v, 1);
    const std::optional<long> out = decimal_magnitude(v);
    mpfr_clear(v);
    return out;
}

std::optional<long> decimal_magnitude(mpfr_srcptr x) {
    if (!mpfr_number_p(x) || mpfr_zero_p(x)) return std::nullopt;
    mpfr_t v;
    mpfr_init2(v, 64);
    mpfr_abs(v, x, MPFR_RNDN);
    mpfr_log10(v, v, MPFR_RNDD);
    const long out = mpfr_get_si(v, MPFR_RNDD);
    mpfr_clear(v);
    return out;
}

bool is_math_domain_error(const PyError& e) { return e.kind == ErrorKind::Value && e.message == "math domain error"; }

PyResult domain_as(PyResult r, std::string_view message) {
    if (!r.ok() && is_math_domain_error(r.error())) return value_error(std::string(message));
    return r;
}

Status check_same_length(const PyValue& a, const PyValue& b, std::string_view name_a, std::string_view name_b) {
    const PyValue la = TRY(py_len(a));
    const PyValue lb = TRY(py_len(b));
    return require(value_eq(la, lb), text(name_a) + " and " + text(name_b) + " must have the same length");
}

PyResult check_same_lengths(const PyValue& vectors) {
    if (!vectors.is(Kind::Dict)) return unsupported("method .items");
    PairVec checked;
    {
        ReadBorrow b(vectors.dict().borrow);
        checked.reserve(vectors.dict().items.size());
        for (const auto& [name, vector] : vectors.dict().items)
            checked.emplace_back(name, TRY(check_vector(value_to_string(name), vector, 1)));
    }
    // One length among all the vectors; an empty dict has none and fails too.
    bool one_length = !checked.empty();
    std::string names;
    for (std::size_t i = 0; i < checked.size(); ++i) {
        if (i > 0) names += ", ";
        names += value_to_string(checked[i].first);
        one_length = one_length && length_of(checked[i].second) == length_of(checked.front().second);
    }
    TRY(require(one_length, "the vectors (" + names + ") must have the same length"));
    return new_dict(std::move(checked));
}

Result<std::pair<PyValue, PyValue>> check_pair(const PyValue& y_true, const PyValue& y_pred, std::int64_t n) {
    PyValue t = TRY(check_vector("y_true", y_true, n));
    PyValue p = TRY(check_vector("y_pred", y_pred, n));
    TRY(check_same_length(t, p, "y_true", "y_pred"));
    return std::pair{std::move(t), std::move(p)};
}

PyResult check_binary_labels(std::string_view name, const PyValue& y, std::int64_t n) {
    PyValue labels = TRY(check_labels(name, y, n));
    bool binary = true;
    for (const PyValue& label : labels.list().items)
        binary = binary && label.is(Kind::Int) && (label.int_value() == 0 || label.int_value() == 1);
    TRY(require(binary, "every label in " + text(name) + " must be 0 or 1"));
    return labels;
}

Result<std::pair<PyValue, PyValue>> check_label_pair(const PyValue& y_true, const PyValue& y_pred, bool binary) {
    auto check = [binary](std::string_view name, const PyValue& v, std::int64_t n) {
        return binary ? check_binary_labels(name, v, n) : check_labels(name, v, n);
    };
    PyValue t = TRY(check("y_true", y_true, 1));
    PyValue p = TRY(check("y_pred", y_pred, 1));
    TRY(check_same_length(t, p, "y_true", "y_pred"));
    return std::pair{std::move(t), std::move(p)};
}

PyResult check_matrix(std::string_view name, const PyValue& X, std::int64_t rows, std::int64_t cols) {
    TRY(require_length(name, X, rows, "row", "rows"));
    const ValueVec matrix_rows = sequence_items(X);
    bool all_sequences = true;
    for (const PyValue& row : matrix_rows) all_sequences = all_sequences && is_sequence(row);
    // Only the first row's length is held against cols; the shape test below does the rest.
    if (all_sequences && matrix_rows.empty()) return index_error();
    const bool wide_enough = all_sequences && TRY(long_enough(matrix_rows.front(), cols));
    TRY(require(wide_enough, text(name) + " needs at least " + counted(std::uint64_t(cols), "column", "columns")));
    const std::int64_t width = length_of(matrix_rows.front());
    bool rectangular = true;
    for (const PyValue& row : matrix_rows) rectangular = rectangular && length_of(row) == width;
    TRY(require(rectangular, text(name) + " must be rectangular"));
    const std::string entry_name = "every entry of " + text(name);
    ValueVec out;
    out.reserve(matrix_rows.size());
    for (const PyValue& row : matrix_rows) {
        // Read in place: nothing below runs code that could change the row.
        const ValueVec& items = row.is(Kind::Tuple) ? row.tuple().items : row.list().items;
        // A list of finite floats is its own checked copy: no entry changes.
        if (row.is(Kind::List) && std::all_of(items.begin(), items.end(), finite_float)) {
            out.push_back(row);
            continue;
        }
        ValueVec floats;
        floats.reserve(width);
        for (const PyValue& x : items) {
            if (finite_float(x)) {
                floats.push_back(x);
                continue;
            }
            TRY(check_finite_item(entry_name, x));
            floats.push_back(float_of(x));
        }
        out.push_back(new_list(std::move(floats)));
    }
    return new_list(std::move(out));
}

Status check_two_clusters(const PyValue& a, const PyValue& b) {
    auto clustered = [](const PyValue& labelling) -> Result<bool> {
        const PyValue distinct = TRY(py_set(labelling));
        return py_le(py_int(2), TRY(py_len(distinct)));
    };
    const bool ok = TRY(clustered(a)) && TRY(clustered(b));
    return require(ok, "each labelling must have at least two clusters");
}

PyResult to_fraction(const PyValue& x) { return py_fraction(std::span<const PyValue>(&x, 1)); }

}  // namespace dsml
