#include "qn/engine/compute.h"

#include <cmath>

#include "qn/base/ascii.h"
#include "engine_text.h"
#include "qn/engine/coerce.h"
#include "qn/engine/formula_path.h"
#include "qn/engine/formula_eval.h"
#include "qn/engine/formula_walks.h"
#include "qn/engine/units.h"
#include "qn/py/num.h"
#include "qn/py/value.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

using NumericValues = Bindings;
using Texts = std::unordered_map<std::string, std::string>;

constexpr double kResidualLimit = 1e-9;

// Reads a number input that has no unit; nothing means "refused".
std::optional<double> read_plain_number(const InputValue& v) {
    if (auto i = v.as_int()) return double(*i);
    if (auto f = v.as_float()) return *f;
    if (auto j = v.as_json()) {
        if (j->is_bool()) return *j->as_bool() ? 1.0 : 0.0;
        return std::nullopt;
    }
    const std::string& text = *v.as_text();
    std::string rest;
    rest.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        char32_t c = str_next_char(text, i);
        if (!unicode::is_white_space(c)) rest.append(text, start, i - start);
    }
    if (std::size_t slash = rest.find('/'); slash != std::string::npos) {
        auto num = read_decimal_double(std::string_view(rest).substr(0, slash));
        auto den = read_decimal_double(std::string_view(rest).substr(slash + 1));
        if (!num || !den || *den == 0) return std::nullopt;
        return *num / *den;
    }
    if (rest.empty()) return std::nullopt;
    for (std::size_t i = 0; i < rest.size();) {
        char32_t c = str_next_char(rest, i);
        if (c != 'e' && c != 'E' && unicode::is_alphabetic(c)) return std::nullopt;
    }
    return read_decimal_double(rest);
}

// The real value of a complex evaluation, or NaN when its imaginary part is not negligible.
double real_part_or_nan(ComplexValue z) {
    if (std::fabs(z.im) <= 1e-12 * std::max(std::fabs(z.re), 1.0)) return z.re;
    return std::numeric_limits<double>::quiet_NaN();
}

bool condition_holds(const Condition& c, const NumericValues& values) {
    auto z = eval_formula_complex(*c.diff, values);
    double d = z.ok() ? real_part_or_nan(z.value()) : std::numeric_limits<double>::quiet_NaN();
    if (std::isnan(d)) return false;
    if (c.op == ">") return d > 0;
    if (c.op == "<") return d < 0;
    if (c.op == ">=") return d >= 0;
    if (c.op == "<=") return d <= 0;
    if (c.op == "!=") return std::fabs(d) > 1e-12;
    return false;
}

// Evaluates the output expressions and equations of a procedure without native code.
EngineResult evaluate_non_native(const Procedure& p, const SiList& si, const std::vector<std::string>& order,
                                 const NumericValues& values, const Texts& texts, const ModelPack& pack) {
    std::vector<ResultItem> items;
    for (const OutputSpec& out : p.outputs) {
        if (!out.expr) return internal_error_result();
        auto ze = eval_formula_complex(*out.expr, values);
        if (!ze.ok()) return internal_error_result();
        ComplexValue z = ze.value();
        if (!std::isfinite(z.re) || !std::isfinite(z.im)) return internal_error_result();
        if (std::fabs(z.im) > 1e-12 * std::max(std::fabs(z.re), 1.0))
            return procedure_error_result(p, si, out.symbol + " has no real value for these inputs");
        if (std::fabs(z.re) < 2.2250738585072014e-308) {
            auto m = log10_magnitude(*out.expr, values);
            if (m && std::isfinite(*m) && *m < -307)
                return procedure_error_result(
                    p, si,
                    "with these inputs, " + out.symbol + " comes out at about 1e" +
                        std::to_string(static_cast<long long>(std::floor(*m))) +
                        ", smaller than the smallest number this program can represent (about 1e-308): it is "
                        "effectively zero");
        }
        items.push_back({out.symbol, Json(z.re + 0.0), unit_of_kind(pack, out.kind)});
    }
    NumericValues bindings = values;
    for (const ResultItem& item : items) {
        double x = std::numeric_limits<double>::quiet_NaN();
        if (item.value.is_number()) {
            auto d = item.value.as_double();
            if (d && std::isfinite(*d)) x = *d;
        }
        bindings[item.name] = x;
    }
    double r = 0;
    for (const Equation& eq : p.equations) {
        auto l = eval_formula_complex(*eq.lhs, bindings);
        auto rr = eval_formula_complex(*eq.rhs, bindings);
        if (!l.ok() || !rr.ok()) {
            r = INFINITY;
            continue;
        }
        ComplexValue a = l.value(), b = rr.value();
        double d = hypot(a.re - b.re, a.im - b.im) / std::max(modulus(a) + modulus(b), 1.0);
        if (!std::isnan(d)) r = std::max(r, d);
    }
    return check_result(p, std::move(items), si, order, r, values, texts, pack);
}

}  // namespace

std::optional<double> read_decimal_double(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::string_view body = t.substr(i);
    std::string lower;
    for (char c : body) lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    if (lower == "inf" || lower == "infinity" || lower == "nan") return parse_float_text(t);
    std::size_t int_digits = 0, frac_digits = 0;
    while (i < t.size() && is_ascii_digit(t[i])) ++i, ++int_digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && is_ascii_digit(t[i])) ++i, ++frac_digits;
    }
    if (int_digits + frac_digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < t.size() && is_ascii_digit(t[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    return parse_float_text(t);  // the validated text reads the same there, correctly rounded
}

std::string unit_of_kind(const ModelPack& pack, std::string_view kind) {
    if (kind == "number") return {};
    auto it = pack.kinds.find(std::string(kind));
    return it == pack.kinds.end() ? std::string() : it->second.unit;
}

std::optional<std::pair<double, std::string>> split_value_unit(const InputValue& v, std::string_view default_unit) {
    if (auto i = v.as_int()) return std::pair{double(*i), std::string(default_unit)};
    if (auto f = v.as_float()) return std::pair{*f, std::string(default_unit)};
    const std::string* tp = v.as_text();
    if (!tp) return std::nullopt;
    std::string_view t = *tp;
    std::size_t i = 0;
    while (i < t.size()) {
        std::size_t at = i;
        if (!unicode::is_white_space(str_next_char(t, i))) {
            i = at;
            break;
        }
    }
    if (i == t.size()) return std::nullopt;
    std::size_t start = i;
    if (t[i] == '+' || t[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < t.size() && is_ascii_digit(t[i])) ++i, ++digits;
    if (digits > 0) {
        if (i < t.size() && t[i] == '.') {
            ++i;
            while (i < t.size() && is_ascii_digit(t[i])) ++i;
        }
    } else {
        if (i < t.size() && t[i] == '.' && i + 1 < t.size() && is_ascii_digit(t[i + 1])) {
            ++i;
            while (i < t.size() && is_ascii_digit(t[i])) ++i;
        } else {
            return std::nullopt;
        }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        if (j < t.size() && is_ascii_digit(t[j])) {
            while (j < t.size() && is_ascii_digit(t[j])) ++j;
            i = j;
        }
    }
    auto x = read_decimal_double(t.substr(start, i - start));
    if (!x) return std::nullopt;
    std::string unit(unicode::trim_white_space(t.substr(i)));
    if (unit.empty()) unit = std::string(default_unit);
    return std::pair{*x, unit};
}

EngineResult unit_input_error(std::string_view symbol, const InputValue& v, const QuantityKind& kind) {
    return failure_result(kInvalidInput, "cannot read " + std::string(symbol) + "=" + input_display(v) +
                                             ": give a number and a unit of " + spaced(kind.name) +
                                             " (e.g. '3 " + kind.unit + "').");
}

std::variant<UnitInput, EngineResult> read_with_unit(std::string_view symbol, const InputValue& v,
                                                       const QuantityKind& kind) {
    auto vu = split_value_unit(v, kind.unit);
    if (!vu) return unit_input_error(symbol, v, kind);
    auto unit = parse_unit(vu->second);
    if (!unit.ok()) return unit_input_error(symbol, v, kind);  // the parser's own text is not shown
    if (!(unit.value().dim == kind.dim))
        return failure_result(kInvalidInput, std::string(symbol) + " is a " + spaced(kind.name) +
                                                 ": its unit must be like " + kind.unit + ", not '" + vu->second +
                                                 "'.");
    // A temperature difference written in degrees Celsius gains no 273.15.
    double offset = kind.difference ? 0.0 : unit.value().offset;
    return UnitInput{offset + unit.value().scale * vu->first, vu->first, std::move(vu->second)};
}

std::optional<std::string> resolve_symbol(const std::vector<RelationSymbol>& symbols, const ModelPack& pack,
                                          std::string_view name) {
    // The one symbol that passes the test, or nothing when none or several do.
    auto only = [&](auto&& test) -> std::optional<std::string> {
        const RelationSymbol* found = nullptr;
        for (const RelationSymbol& s : symbols) {
            if (!test(s)) continue;
            if (found) return std::nullopt;
            found = &s;
        }
        return found ? std::optional<std::string>(found->name) : std::nullopt;
    };
    for (const RelationSymbol& s : symbols)
        if (s.name == name) return s.name;
    const std::string t = spaced(unicode::lower(unicode::trim_white_space(name)));
    if (std::size_t slash = name.find('/'); slash != std::string_view::npos) {
        std::string_view kind = name.substr(0, slash), role = name.substr(slash + 1);
        if (role.empty()) role = "plain";
        return only([&](const RelationSymbol& s) { return s.kind == kind && s.role == role; });
    }
    std::string kind_name = t;
    for (char& c : kind_name)
        if (c == ' ') c = '_';
    if (auto by_kind = only([&](const RelationSymbol& s) { return s.kind == kind_name; })) return by_kind;
    if (auto label = pack.labels.find(t); label != pack.labels.end()) {
        const auto& [kind, role] = label->second;
        bool any = false;
        for (const RelationSymbol& s : symbols) any = any || (s.kind == kind && s.role == role);
        if (any) return only([&](const RelationSymbol& s) { return s.kind == kind && s.role == role; });
        return only([&](const RelationSymbol& s) { return s.kind == kind; });
    }
    return only([&](const RelationSymbol& s) { return !s.desc.empty() && unicode::lower(s.desc) == t; });
}

EngineResult procedure_error_result(const Procedure& p, const SiList& si, std::string_view reason) {
    EngineResult r = failure_result(kInvalidInput, p.name + ": " + std::string(reason) + ".");
    r.si = si;
    r.solved_for = p.primary;
    return r;
}

std::vector<ResultItem> results_from_native(std::vector<std::pair<std::string, Json>> items, const Procedure& p,
                                            const ModelPack& pack) {
    std::vector<ResultItem> out;
    out.reserve(items.size());
    for (auto& [name, value] : items) {
        std::string kind;
        for (const OutputSpec& o : p.outputs)
            if (o.symbol == name) {
                kind = o.kind;
                break;
            }
        out.push_back({std::move(name), std::move(value), unit_of_kind(pack, kind)});
    }
    return out;
}

EngineResult check_result(const Procedure& p, std::vector<ResultItem> results, const SiList& si,
                          const std::vector<std::string>& numeric_order, double residual,
                          const NumericValues& numeric_values, const Texts& texts, const ModelPack& pack) {
    std::string primary_kind;
    for (const OutputSpec& o : p.outputs)
        if (o.symbol == p.primary) {
            primary_kind = o.kind;
            break;
        }
    EngineResult r;
    if (residual <= kResidualLimit) {
        r.outcome = std::string(kSolved);
        for (const ResultItem& item : results)
            if (item.name == p.primary) {
                if (item.value.is_number()) {
                    auto d = item.value.as_double();
                    if (d && std::isfinite(*d)) r.value = *d;
                }
                break;
            }
        r.values = std::move(results);
    } else {
        r.outcome = std::string(kInternalError);
        r.message = std::string(kUncheckedMessage);
    }
    r.si = si;
    r.phrase = p.outputs.empty() ? std::string() : p.outputs.front().meaning;
    r.assumptions = p.assumptions;
    r.name = p.name;
    r.equation = p.method;
    r.unit = unit_of_kind(pack, primary_kind);
    r.solved_for = p.primary;
    r.target = p.primary;
    for (const std::string& sym : numeric_order) {
        std::string unit;
        for (const InputSpec& in : p.inputs)
            if (in.symbol == sym) {
                unit = unit_of_kind(pack, in.kind);
                break;
            }
        r.echo.push_back({sym, unit, numeric_values.at(sym), {}});
    }
    for (const auto& [sym, text] : texts) r.echo.push_back({sym, {}, std::numeric_limits<double>::quiet_NaN(), text});
    return r;
}

EngineResult compute(const ModelPack& pack, std::string_view key, const InputPairs& inputs,
                     const std::optional<std::string>& target) {
    if (find_procedure(pack.procedures, key)) return compute_procedure(pack, key, inputs);
    return compute_formula(pack, key, inputs, target);
}

EngineResult compute_procedure(const ModelPack& pack, std::string_view key, const InputPairs& inputs) {
    // 1. The capability.
    const Procedure* pp = find_procedure(pack.procedures, key);
    if (!pp) return failure_result(kInvalidInput, "unknown capability '" + std::string(key) + "'");
    const Procedure& p = *pp;

    // 2-3. Read every given input by its declared type.
    NumericValues numeric;
    std::vector<std::string> order;
    TypedInputs typed;
    Texts texts;
    for (const auto& [symbol, value] : inputs) {
        const InputSpec* spec = nullptr;
        for (const InputSpec& s : p.inputs)
            if (s.symbol == symbol) {
                spec = &s;
                break;
            }
        if (!spec) {
            std::vector<std::string> declared;
            for (const InputSpec& s : p.inputs) declared.push_back(s.symbol + " (" + s.meaning + ")");
            return failure_result(kInvalidInput, "'" + symbol + "' is not an input of " + std::string(key) +
                                                     ". It takes: " + join_texts(declared, ", ") + ".");
        }
        if (spec->type.empty() || spec->type == "number") {
            double x;
            auto kind_it = pack.kinds.find(spec->kind);
            if (spec->kind != "number" && !pack.kinds.empty() && kind_it != pack.kinds.end()) {
                auto read = read_with_unit(symbol, value, kind_it->second);
                if (auto* refusal = std::get_if<EngineResult>(&read)) return std::move(*refusal);
                x = std::get<UnitInput>(read).si;
            } else {
                auto n = read_plain_number(value);
                if (!n) return failure_result(kInvalidInput, symbol + "=" + input_display(value) + " is not a number.");
                x = *n;
            }
            if (!numeric.contains(symbol)) order.push_back(symbol);
            numeric[symbol] = x;
            typed.insert_or_assign(symbol, TypedInput::number(x));
            continue;
        }
        if (spec->type != "choice" && !p.native)
            return failure_result(kInvalidInput, symbol + ": a " + spec->type + " input is not supported by this build.");
        CoerceResult c = coerce_input(*spec, value);
        if (auto* fail = std::get_if<CoerceFailure>(&c)) {
            if (fail->message) return failure_result(kInvalidInput, *fail->message + ".");
            return failure_result(kInvalidInput,
                                  symbol + ": expected a " + spec->type + ", got " + input_display(value) + ".");
        }
        TypedInput& t = std::get<TypedInput>(c);
        if (const std::string* s = t.as_text()) texts[symbol] = *s;
        typed.insert_or_assign(symbol, std::move(t));
    }

    // 4. Required inputs.
    std::vector<std::string> missing, meanings;
    for (const InputSpec& s : p.inputs)
        if (s.required && !typed.contains(s.symbol)) {
            missing.push_back(s.symbol);
            meanings.push_back(s.meaning);
        }
    if (!missing.empty())
        return failure_result(kNeedsInput, std::string(key) + " needs " + join_texts(missing, ", ") + " (" +
                                               join_texts(meanings, "; ") + "). Example: " + p.structured_example + ".");

    // 5. The si list.
    SiList si;
    for (const std::string& sym : order) si.emplace_back(sym, numeric[sym]);

    // 6. Whole numbers (infinities pass).
    for (const InputSpec& s : p.inputs) {
        if (s.kind != "integer") continue;
        auto it = numeric.find(s.symbol);
        if (it == numeric.end()) continue;
        double x = it->second;
        if (std::isnan(x) || (std::isfinite(x) && x != std::trunc(x)))
            return procedure_error_result(p, si, s.symbol + " must be a whole number");
    }

    // 7. Conditions.
    for (const Condition& c : p.conditions)
        if (!condition_holds(c, numeric))
            return procedure_error_result(p, si, "the condition " + c.text + " does not hold for these inputs");

    if (!p.native) return evaluate_non_native(p, si, order, numeric, texts, pack);

    // 8. The model's native function runs the procedure and its check.
    if (!pack.native) return internal_error_result();
    NativeOutcome out = pack.native(key, typed);
    if (auto* err = std::get_if<NativeOutcome::Error>(&out.v)) return procedure_error_result(p, si, err->message);
    auto* res = std::get_if<NativeOutcome::Results>(&out.v);
    if (!res) return internal_error_result();
    return check_result(p, results_from_native(std::move(res->items), p, pack), si, order, res->residual, numeric,
                        texts, pack);
}

}  // namespace qn
