/*
 * Runs one capability of a model pack on the given inputs and returns either checked values or a
 * refusal. A key that names a procedure goes to compute_procedure, and other keys go to the
 * formula path. A procedure's inputs are read, checked for gaps, whole numbers and conditions, and
 * then turned into outputs by the pack's native function or by the procedure's own expressions.
 * Successful runs of both kinds end in check_result, where the residual decides between a solved
 * reply and an internal error. Later steps rely on what earlier ones established, so their order
 * matters.
 */
#include "qn/engine/compute.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "engine_text.h"
#include "qn/engine/coerce.h"
#include "qn/engine/formula_eval.h"
#include "qn/engine/formula_path.h"
#include "qn/engine/formula_walks.h"
#include "qn/engine/quantity_lexer.h"

namespace qn {

namespace {

using NumericValues = Bindings;
using Texts = std::unordered_map<std::string, std::string>;

using SiList = std::vector<std::pair<std::string, double>>;

// Empty for the kind "number" or a kind the pack does not have.
std::string unit_of_kind(const ModelPack& pack, std::string_view kind) {
    return kind == "number" ? std::string() : kind_unit_text(pack, kind);
}

// INVALID_INPUT "{name}: {reason}." for a refusal after every input was read.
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
        // Stays empty when the procedure declares no output of this name; the result is still
        // passed on.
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

// No reply holds a number below the normal floats: it shows digits it does not hold. How many
// numbers of v (a number, or arrays and objects of them) lie below them and how many are normal
// and nonzero; with zero set, each of the first becomes 0.0.
struct BelowNormalCount {
    std::size_t below = 0, normal = 0;
    std::size_t unmarked = 0;  // below, but not the smallest subnormal by which a procedure marks a proven value
};

void count_below_normal(Json& v, bool zero, BelowNormalCount& count) {
    if (v.is_number()) {
        const std::optional<double> x = v.as_double();
        if (!x || *x == 0.0) return;
        // The negated comparison also sends NaN and infinities here, so they count as normal.
        if (!(std::fabs(*x) < DBL_MIN)) {
            ++count.normal;
            return;
        }
        ++count.below;
        // The mark has to be read before the next line overwrites the number with 0.0.
        if (std::fabs(*x) != std::numeric_limits<double>::denorm_min()) ++count.unmarked;
        if (zero) v = Json(0.0);
        return;
    }
    for (Json& item : v.items()) count_below_normal(item, zero, count);
    // Members are read as const, so each is copied, counted and put into a new object. That object
    // replaces v only when zeroing was asked for.
    if (v.is_object()) {
        Json out = Json::object();
        for (const auto& [key, value] : v.members()) {
            Json member = value;
            count_below_normal(member, zero, count);
            out.set(key, std::move(member));
        }
        if (zero) v = std::move(out);
    }
}

// The assumption that says which output, or how many entries of a list, were shown as 0.
std::string shown_as_zero(std::size_t below, const ResultItem& item) {
    // A value that is not a list gets the short wording without a count, even if it is an object
    // with several such numbers.
    if (!item.value.is_array()) return item.name + " is below 2.2e-308 in magnitude and shown as 0";
    return std::to_string(below) + (below == 1 ? " entry of " : " entries of ") + item.name +
           (below == 1 ? " is" : " are") + " below 2.2e-308 in magnitude and shown as 0";
}

// The input an unshowable result is laid to: the one holding a magnitude farthest from 1 in
// powers of two, the earlier declared on a tie.
std::string farthest_from_one(const Procedure& p, const TypedInputs& typed) {
    // The first declared input is the fallback when no input holds a finite nonzero number; with
    // no declared inputs the name is empty.
    std::string blamed = p.inputs.empty() ? std::string() : p.inputs.front().symbol;
    int farthest = -1;
    for (const InputSpec& spec : p.inputs) {
        const auto it = typed.find(spec.symbol);
        if (it == typed.end()) continue;
        int smallest = INT_MAX, largest = INT_MIN;
        const auto widen = [&](double x) {
            // Zero has no power of two to measure, and an infinity or NaN has no usable exponent,
            // so these leave the range as it was.
            if (x == 0.0 || !std::isfinite(x)) return;
            int e = 0;
            // frexp writes x as m·2^e with m in [0.5, 1), so the number 1 has e = 1. That is why 1
            // is subtracted from the exponents below.
            std::frexp(x, &e);
            smallest = std::min(smallest, e);
            largest = std::max(largest, e);
        };
        const auto& v = it->second.v;
        if (const double* x = std::get_if<double>(&v)) widen(*x);
        if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) widen(double(*i));
        if (const auto* xs = std::get_if<std::vector<double>>(&v))
            for (double x : *xs) widen(x);
        if (const auto* m = std::get_if<Matrix>(&v))
            for (const auto& row : *m)
                for (double x : row) widen(x);
        // Nothing was measured for this input. Going on would also overflow an int in largest - 1.
        if (largest == INT_MIN) continue;
        // Both ends count, so a list is judged by its most extreme entry. For 1000, e is 10 and
        // the distance 9; for 1e-300, e is -996 and the distance 997.
        const int distance = std::max(std::abs(largest - 1), std::abs(smallest - 1));
        if (distance > farthest) {
            farthest = distance;
            blamed = spec.symbol;
        }
    }
    return blamed;
}

// Builds the final reply for both native and expression procedures. The results are kept only if
// the residual passes; the si list, echo, names and assumptions are filled in either way. Each
// symbol in numeric_order must be a key of numeric_values, because the echo reads it with at(),
// which throws on a missing key.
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
    // A NaN residual fails this comparison and so ends as an internal error, not as a solved
    // reply.
    if (residual <= kResidualLimit) {
        r.outcome = std::string(kSolved);
        for (const ResultItem& item : results)
            if (item.name == p.primary) {
                // A primary output that is a list, or not finite, leaves r.value unset while the
                // outcome stays solved; the output itself is still in r.values.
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
    // A text has no number, so NaN fills the numeric slot of its echo.
    for (const auto& [sym, text] : texts) r.echo.push_back({sym, {}, std::numeric_limits<double>::quiet_NaN(), text});
    return r;
}

// The real value of a complex evaluation, or NaN when its imaginary part is not negligible.
double real_part_or_nan(ComplexValue z) {
    // The tolerance grows with the real part above 1 and is fixed below it: a real part of 1000
    // allows an imaginary part 1000 times larger than a real part of 0.5 does. A NaN imaginary
    // part fails the test and gives NaN.
    if (std::fabs(z.im) <= kNegligibleImaginary * std::max(std::fabs(z.re), 1.0)) return z.re;
    return std::numeric_limits<double>::quiet_NaN();
}

// A condition is stored as a difference that is compared with 0. If it cannot be evaluated, or has
// no real value, it counts as not holding, so the caller refuses the inputs. An operator not
// listed here does the same.
bool condition_holds(const Condition& c, const NumericValues& values) {
    auto z = eval_formula_complex(*c.diff, values);
    double d = z.ok() ? real_part_or_nan(z.value()) : std::numeric_limits<double>::quiet_NaN();
    if (std::isnan(d)) return false;
    if (c.op == ">") return d > 0;
    if (c.op == "<") return d < 0;
    if (c.op == ">=") return d >= 0;
    if (c.op == "<=") return d <= 0;
    // Inequality needs a margin, because rounding can leave a tiny difference between two sides
    // that are equal in exact arithmetic.
    if (c.op == "!=") return std::fabs(d) > kNonzeroMargin;
    return false;
}

// Evaluates the output expressions and equations of a procedure without native code.
EngineResult evaluate_non_native(const Procedure& p, const SiList& si, const std::vector<std::string>& order,
                                 const NumericValues& values, const Texts& texts, const ModelPack& pack) {
    std::vector<ResultItem> items;
    for (const OutputSpec& out : p.outputs) {
        // A missing expression, a failed evaluation or a value that is not finite is reported as
        // an internal error. A complex or vanishing value, tested further down, is instead a
        // refusal that names the output.
        if (!out.expr) return internal_error_result();
        auto ze = eval_formula_complex(*out.expr, values);
        if (!ze.ok()) return internal_error_result();
        ComplexValue z = ze.value();
        if (!std::isfinite(z.re) || !std::isfinite(z.im)) return internal_error_result();
        if (std::fabs(z.im) > kNegligibleImaginary * std::max(std::fabs(z.re), 1.0))
            return procedure_error_result(p, si, out.symbol + " has no real value for these inputs");
        // A value this small may be a true zero or an underflow, and the double cannot tell which.
        // The magnitude is therefore worked out separately as a logarithm: -400.3 is refused as
        // about 1e-401, while a missing or infinite magnitude lets the value through.
        if (std::fabs(z.re) < kSmallestNormal) {
            auto m = log10_magnitude(*out.expr, values);
            if (m && std::isfinite(*m) && *m < -307)
                return procedure_error_result(
                    p, si,
                    "with these inputs, " + out.symbol + " comes out at about 1e" +
                        std::to_string(static_cast<long long>(std::floor(*m))) +
                        ", smaller than the smallest number this program can represent (about 1e-308): it is "
                        "effectively zero");
        }
        // Adding 0.0 turns a negative zero into a plain 0 and changes no other value.
        items.push_back({out.symbol, Json(z.re + 0.0), unit_of_kind(pack, out.kind)});
    }
    // The equations may refer to inputs and outputs alike, so the computed outputs are added to a
    // copy of the inputs. An output replaces an input of the same name.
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
            // An equation that cannot be evaluated must not pass as checked. The infinity survives
            // the max of later equations and reaches check_result as the residual.
            r = INFINITY;
            continue;
        }
        ComplexValue a = l.value(), b = rr.value();
        // The gap is relative to the size of both sides, but absolute when their sizes sum to less
        // than 1. Sides of 1000 and 1001 give 1/2001, about 0.0005; sides of 0 and 0.001 give
        // 0.001.
        double d = hypot(a.re - b.re, a.im - b.im) / std::max(modulus(a) + modulus(b), 1.0);
        if (!std::isnan(d)) r = std::max(r, d);
    }
    return check_result(p, std::move(items), si, order, r, values, texts, pack);
}

}  // namespace

EngineResult compute(const ModelPack& pack, std::string_view key, const InputPairs& inputs,
                     const std::optional<std::string>& target) {
    // Procedures are looked up first, so a key that is both a procedure and a formula runs as the
    // procedure.
    if (const Procedure* p = find_procedure(pack.procedures, key)) {
        // The target plays no part here, but one that names no output is a mistake to say.
        if (target && std::none_of(p->outputs.begin(), p->outputs.end(),
                                   [&](const OutputSpec& o) { return o.symbol == *target; })) {
            std::vector<std::string> outputs;
            for (const OutputSpec& o : p->outputs) outputs.push_back(o.symbol);
            return failure_result(kInvalidInput, "target " + quoted_input(*target) + " is not an output of " +
                                                     std::string(key) + ". It has: " + join_texts(outputs, ", ") + ".");
        }
        return compute_procedure(pack, key, inputs);
    }
    return compute_formula(pack, key, inputs, target);
}

// Reads, checks and runs one procedure, returning at the first step that fails. Failures up to the
// check for required inputs carry no si list, since it is built only after that.
EngineResult compute_procedure(const ModelPack& pack, std::string_view key, const InputPairs& inputs) {
    // 1. The capability.
    const Procedure* pp = find_procedure(pack.procedures, key);
    if (!pp) return failure_result(kInvalidInput, unknown_capability_message(key));
    const Procedure& p = *pp;

    // 2. Read every given input by its declared type.
    NumericValues numeric;
    // Keeps the sequence in which the numbers were first given; the si list and the echo follow
    // it.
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
            return failure_result(kInvalidInput, unknown_input_message(symbol, key, join_texts(declared, ", ")));
        }
        // A number written outside the floats is refused as written, before it reads as 0 or
        // an infinity. A text or a choice is read as words.
        if (spec->type != InputType::Text && spec->type != InputType::Choice)
            if (std::optional<std::string> outside = number_outside_floats(symbol, value))
                return failure_result(kInvalidInput, *outside + ".");
        if (spec->type == InputType::Number) {
            double x;
            auto kind_it = pack.kinds.find(spec->kind);
            // A kind known to the pack may carry a unit, and the value is stored in SI. The kind
            // "number", or one the pack lacks, is read as a bare number.
            if (spec->kind != "number" && !pack.kinds.empty() && kind_it != pack.kinds.end()) {
                x = TRY(read_with_unit(symbol, value, kind_it->second)).si;
            } else {
                auto n = read_plain_number(value);
                if (!n) return failure_result(kInvalidInput, symbol + "=" + input_display(value) + " is not a number.");
                x = *n;
            }
            // A symbol given twice keeps its first place here while the later value replaces the
            // earlier one, so it is listed once.
            if (!numeric.contains(symbol)) order.push_back(symbol);
            numeric[symbol] = x;
            typed.insert_or_assign(symbol, TypedInput::number(x));
            continue;
        }
        // The expressions of a procedure without native code see only numbers. A choice is still
        // accepted, because it can be echoed as text.
        if (spec->type != InputType::Choice && !p.native)
            return failure_result(kInvalidInput,
                                  symbol + ": a " + spec->type_text + " input is not supported by this build.");
        CoerceResult c = coerce_input(*spec, value);
        if (!c) {
            if (const auto& message = c.error().message) return failure_result(kInvalidInput, *message + ".");
            return failure_result(kInvalidInput,
                                  symbol + ": expected a " + spec->type_text + ", got " + input_display(value) + ".");
        }
        TypedInput& t = c.value();
        // The text is copied before the move below, since s points into t.
        if (const std::string* s = t.as_text()) texts[symbol] = *s;
        typed.insert_or_assign(symbol, std::move(t));
    }

    // 3. Required inputs.
    std::vector<std::string> missing, meanings;
    // All missing inputs are gathered first, so one reply can name them together.
    for (const InputSpec& s : p.inputs)
        if (s.required && !typed.contains(s.symbol)) {
            missing.push_back(s.symbol);
            meanings.push_back(s.meaning);
        }
    if (!missing.empty())
        return failure_result(kNeedsInput, std::string(key) + " needs " + join_texts(missing, ", ") + " (" +
                                               join_texts(meanings, "; ") + "). Example: " + p.structured_example + ".");

    // 4. The si list.
    SiList si;
    // Built after the reading loop, so a repeated symbol shows its final value.
    for (const std::string& sym : order) si.emplace_back(sym, numeric[sym]);

    // 5. Whole numbers (infinities pass).
    for (const InputSpec& s : p.inputs) {
        if (s.kind != "integer") continue;
        auto it = numeric.find(s.symbol);
        if (it == numeric.end()) continue;
        double x = it->second;
        // So 3.0 passes, and 2.5 and NaN are refused.
        if (std::isnan(x) || (std::isfinite(x) && x != std::trunc(x)))
            return procedure_error_result(p, si, s.symbol + " must be a whole number");
    }

    // 6. Conditions.
    for (const Condition& c : p.conditions)
        if (!condition_holds(c, numeric))
            return procedure_error_result(p, si, "the condition " + c.text + " does not hold for these inputs");

    // From here on, the typed inputs matter only to native code; the expressions use the numeric
    // ones.
    if (!p.native) return evaluate_non_native(p, si, order, numeric, texts, pack);

    // 7. The model's native function runs the procedure and its check.
    if (!pack.native) return internal_error_result();
    NativeOutcome out = pack.native(key, typed);
    // An error from the native function is a refusal put in its own words. An outcome that holds
    // neither an error nor results is an internal error.
    if (auto* err = std::get_if<NativeOutcome::Error>(&out.v)) return procedure_error_result(p, si, err->message);
    auto* res = std::get_if<NativeOutcome::Results>(&out.v);
    if (!res) return internal_error_result();
    std::vector<ResultItem> results = results_from_native(std::move(res->items), p, pack);
    // The last guard: a number below the normal floats shows 0; a bounded output's silently, any
    // other's with an assumption that says so. A number, or a list with no normal entry, shows
    // so only what its procedure marked as proven below them: other digits there may have come
    // from arithmetic that lost them on the way. A reply with no normal number left is refused.
    std::vector<std::string> zeroed;
    std::size_t normal = 0, below = 0;
    bool unproven = false;
    for (ResultItem& item : results) {
        bool bounded = false;
        for (const OutputSpec& o : p.outputs) bounded = bounded || (o.symbol == item.name && o.bounded);
        BelowNormalCount count;
        // Zeroes the item in place, bounded outputs included, so check_result later sees the
        // values that will be shown.
        count_below_normal(item.value, true, count);
        // Added before the bounded outputs are skipped, because their normal numbers also keep a
        // reply from being refused as all zero.
        normal += count.normal;
        if (count.below == 0 || bounded) continue;
        below += count.below;
        // The single number 1e-310 is unproven and refuses the reply. In the list [1e-310, 2.0]
        // the normal entry 2.0 lets the small one show as 0 with an assumption.
        unproven = unproven || (count.unmarked > 0 && (!item.value.is_array() || count.normal == 0));
        zeroed.push_back(shown_as_zero(count.below, item));
    }
    // Results that are exactly 0 are not counted as below, so a reply made of true zeros passes.
    if (unproven || (below > 0 && normal == 0))
        return procedure_error_result(p, si, farthest_from_one(p, typed) + " is outside the range this computation handles");
    EngineResult checked = check_result(p, std::move(results), si, order, res->residual, numeric, texts, pack);
    // Added last because check_result sets the assumptions from the procedure and would overwrite
    // earlier ones.
    for (std::string& a : zeroed) checked.assumptions.push_back(std::move(a));
    return checked;
}

}  // namespace qn
