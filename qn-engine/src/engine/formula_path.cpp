/*
 * Computes one unknown quantity of a relation from the others and turns the outcome into a result
 * or a worded refusal. compute_formula binds the inputs in SI units, adds defaults, settles which
 * quantity is asked and calls solve_numeric. The answer is then put back into the relation and its
 * error weighed before it is returned. The steps share one FormulaCall, and their order matters: a
 * named target is settled before the defaults, so that no default can fill it, and missing
 * quantities are counted after them.
 */
#include "qn/engine/formula_path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine_text.h"
#include "qn/engine/quantity_lexer.h"
#include "qn/engine/symbol_resolution.h"
#include "qn/engine/units.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/num.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

// A residual above kResidualLimit still passes when it is within this many times its own rounding
// bound.
constexpr double kResidualBoundFactor = 4.0;
// Fewer certain digits than this relative error leaves are reported, not shown as a value.
constexpr double kCertainDigits = 1e-5;
constexpr std::string_view kCannotAllHold = "These inputs cannot all hold at once: check each value and its unit.";

// The working state of one call; the pack is only read.
struct FormulaCall {
    // Both are references, so the pack and the relation must outlive the call.
    const ModelPack& pack;
    const Relation& rel;
    Bindings bindings;
    std::vector<std::string> given;  // in the order first bound
    // The text that messages and the echo show for a bound value: the number and unit as read, or
    // a note that it is a default.
    std::unordered_map<std::string, std::string> display;
    std::vector<std::string> assumptions;
    // Empty until the caller's target is resolved or the missing quantities decide it.
    std::optional<std::string> target;

    // The test must come before the insert, or the name would already be present and not be listed
    // in given. Binding a name again replaces its value and text but keeps its place.
    void bind(const std::string& name, double value, std::string text) {
        if (!bindings.contains(name)) given.push_back(name);
        bindings.insert_or_assign(name, value);
        display.insert_or_assign(name, std::move(text));
    }

    std::vector<std::pair<std::string, double>> si() const {
        std::vector<std::pair<std::string, double>> out;
        for (const std::string& name : given) out.emplace_back(name, bindings.at(name));
        return out;
    }
};

std::string description(const RelationSymbol& s) { return s.desc.empty() ? spaced(s.kind) : s.desc; }

// The suffix brings its own leading space, so callers append it directly. An unknown kind and the
// unit "1" both give no suffix.
std::string unit_suffix(const ModelPack& pack, const RelationSymbol& s) {
    std::string u = kind_unit_text(pack, s.kind);
    return (u.empty() || u == "1") ? std::string() : " " + u;
}

std::string sign_word(std::string_view sign) {
    if (sign == "positive") return "greater than zero";
    if (sign == "nonnegative") return "zero or more";
    return "valid";
}

// floor(m) as a whole number, however large.
std::string whole_text(double m) {
    // The largest double has 309 digits before the point, so 400 characters leave room for the
    // sign and the terminator. floor suits a power of ten: a magnitude of -3.2 stands for about
    // 6e-4 and is shown as -4.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", std::floor(m));
    return buf;
}

// A part reads as name (kind, unit), or name (kind/role, unit) when the role is not "plain".
std::string quantity_list(const ModelPack& pack, const Relation& rel) {
    std::vector<std::string> parts;
    for (const RelationSymbol& s : rel.symbols)
        parts.push_back(s.name + " (" + spaced(s.kind) + (s.role == "plain" ? "" : "/" + s.role) + ", " +
                        kind_unit_text(pack, s.kind) + ")");
    return join_texts(parts, ", ");
}

// others holds the missing quantities apart from the asked one. The example call lists the whole
// relation except the asked quantity, so it also repeats what was already given; when no target is
// settled, the left-hand side stands in for it.
EngineResult needs_input(const FormulaCall& call, std::string_view key, const std::vector<std::string>& others) {
    std::vector<std::string> needs, example;
    for (const std::string& name : others) {
        // The names were taken from the relation's own symbols, so the lookup finds them.
        const RelationSymbol& s = *call.rel.symbol(name);
        needs.push_back(s.name + " (" + (s.desc.empty() ? s.kind : s.desc) + ", " + kind_unit_text(call.pack, s.kind) +
                        ")");
    }
    const std::string& asked = call.target ? *call.target : call.rel.lhs;
    for (const RelationSymbol& s : call.rel.symbols)
        if (s.name != asked) example.push_back(s.name + "='... " + kind_unit_text(call.pack, s.kind) + "'");
    return failure_result(kNeedsInput, std::string(key) + " needs " + join_texts(needs, ", ") + ". Example: solve(" +
                                           quoted_text_repr(key) + ", " + join_texts(example, ", ") + ").");
}

// A refusal after the solve, with what was asked and given.
EngineResult unsolved(const FormulaCall& call, std::string_view outcome, std::string message) {
    EngineResult r = failure_result(outcome, std::move(message));
    r.solved_for = call.target;
    r.si = call.si();
    return r;
}

// Several values are ambiguous, a result beyond the number range or without certain digits is out
// of scope, and the remaining refusals, such as a wrong sign or no real value, are blamed on the
// input.
std::string_view outcome_code(const SolveOutcome& o) {
    if (std::holds_alternative<SolveOutcome::SeveralValues>(o.v)) return kAmbiguous;
    if (std::holds_alternative<SolveOutcome::OutOfRange>(o.v) || std::holds_alternative<SolveOutcome::Unreliable>(o.v))
        return kOutOfScope;
    return kInvalidInput;
}

// Needs call.target to be set. The caller passes only errors above kCertainDigits, so at most 4
// digits are reported.
std::string cancellation_message(const FormulaCall& call, double x, double rel_error) {
    const RelationSymbol& t = *call.rel.symbol(*call.target);
    // A relative error of 3e-4 has a negated logarithm of about 3.5, so 3 digits are certain. An
    // error of 1 or more gives 0 digits, and with 0 or 1 digits no value is shown.
    double digits = std::floor(-libm::log10(rel_error));
    unsigned d = digits > 0 ? unsigned(digits) : 0u;
    std::string dn = description(t) + " (" + t.name + ")";
    if (d <= 1)
        return call.rel.name + ": with these inputs " + dn +
               " cannot be computed reliably: nearly equal quantities cancel in the formula. Give the inputs with "
               "more significant digits, or check that they are not almost equal by mistake.";
    return call.rel.name + ": with these inputs only about " + std::to_string(d) + " significant digits of " + dn +
           " are certain (nearly equal quantities cancel in the formula): " + description(t) + " ≈ " +
           format_sig(d, x) + unit_suffix(call.pack, t) +
           ". Give the inputs with more significant digits, or check that they are not almost equal by mistake.";
}

// Follows the order of binding, so defaults come after the caller's inputs, with their note as
// text.
std::vector<EchoedInput> echo_inputs(const FormulaCall& call) {
    std::vector<EchoedInput> out;
    for (const std::string& name : call.given)
        out.push_back({name, kind_unit_text(call.pack, call.rel.symbol(name)->kind), call.bindings.at(name),
                       call.display.at(name)});
    return out;
}

}  // namespace

// Gives an empty text for a kind the pack does not have.
std::string kind_unit_text(const ModelPack& pack, std::string_view kind) {
    auto it = pack.kinds.find(std::string(kind));
    return it == pack.kinds.end() ? std::string() : it->second.unit;
}

std::string value_with_unit(const ModelPack& pack, const RelationSymbol& symbol, double v) {
    return format_sig(4, v) + unit_suffix(pack, symbol);
}

// Words a refusal for the symbol the outcome names; compute_formula puts the relation's name in
// front. display supplies the text of a given value, which shows the caller's own unit and not the
// SI one.
std::string solve_outcome_message(const Relation& rel, const ModelPack& pack, const SolveOutcome& outcome,
                                  const std::unordered_map<std::string, std::string>& display) {
    const RelationSymbol* sp = rel.symbol(outcome.name());
    if (!sp) return {};  // Solved names no symbol
    const RelationSymbol& s = *sp;
    const std::string dn = description(s) + " (" + s.name + ")";
    const std::string word = sign_word(s.sign);
    const std::string closing(kCannotAllHold);
    // The alternatives carry different fields, so the branch is chosen by type at compile time; an
    // ordinary if would not compile for those without values or magnitude.
    return std::visit(
        [&](const auto& c) -> std::string {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, SolveOutcome::GivenOutOfDomain>) {
                auto shown = display.find(s.name);
                return dn + " must be " + word + ", but it was given as " +
                       (shown == display.end() ? std::string() : shown->second) + ". Check this input.";
            } else if constexpr (std::is_same_v<C, SolveOutcome::WrongSign>) {
                // Only the first of the values found is shown as the example.
                return "with these inputs, " + dn + " would come out as " + value_with_unit(pack, s, c.values.at(0)) +
                       ", which is impossible: it must be " + word + ". " + closing;
            } else if constexpr (std::is_same_v<C, SolveOutcome::NoRealValue>) {
                return "with these inputs, no real value of " + dn +
                       " satisfies the formula (it would need, for example, the square root or logarithm of a "
                       "negative number, or a division by zero). " +
                       closing;
            } else if constexpr (std::is_same_v<C, SolveOutcome::SeveralValues>) {
                std::vector<std::string> shown;
                for (double x : c.values) shown.push_back(value_with_unit(pack, s, x));
                return "these inputs allow " + std::to_string(c.values.size()) + " values of " + dn + ": " +
                       join_texts(shown, ", ") +
                       ". The formula alone cannot choose between them; use a capability or a condition that tells "
                       "them apart.";
            } else if constexpr (std::is_same_v<C, SolveOutcome::OutOfRange>) {
                // magnitude is a power of ten, so 400.3 is shown as 1e400. Its sign tells too
                // small from too large.
                std::string at = "with these inputs, " + dn + " comes out at about 1e" + whole_text(c.magnitude) +
                                 unit_suffix(pack, s);
                if (c.magnitude < 0)
                    return at +
                           ", smaller than the smallest number this program can represent (about 1e-308): it is "
                           "effectively zero.";
                return at + ", larger than the largest number this program can represent (about 1e308).";
            } else if constexpr (std::is_same_v<C, SolveOutcome::Unreliable>) {
                return "with these inputs " + dn +
                       " cannot be computed reliably: nearly equal quantities cancel in the formula and no digit of "
                       "the result survives in double precision. Check each value and its unit.";
            } else if constexpr (std::is_same_v<C, SolveOutcome::OutOfRangeWrongSign>) {
                return "with these inputs, " + dn + " would come out at about " + (c.sign < 0 ? "-" : "") + "1e" +
                       whole_text(c.magnitude) + unit_suffix(pack, s) + ", which is impossible: it must be " + word +
                       ". " + closing;
            } else {
                return {};
            }
        },
        outcome.v);
}

EngineResult compute_formula(const ModelPack& pack, std::string_view key, const InputPairs& inputs,
                             const std::optional<std::string>& target) {
    // 1. The relation and its quantities.
    const Relation* rp = find_procedure(pack.relations, key);
    if (!rp) return failure_result(kInvalidInput, unknown_capability_message(key));
    const Relation& rel = *rp;
    // The initialisers follow the field order. The relation's own assumptions come first, and
    // those of the defaults are appended later.
    FormulaCall call{pack, rel, {}, {}, {}, rel.assumptions, std::nullopt};
    const std::string quantities = quantity_list(pack, rel);

    // 2. The given quantities, in SI.
    for (const auto& [name, value] : inputs) {
        // The result is the relation's own name for the quantity. When two inputs resolve to the
        // same symbol, the later one replaces the earlier in bind.
        auto symbol = resolve_symbol(rel.symbols, pack, name);
        if (!symbol)
            return failure_result(kInvalidInput, unknown_input_message(name, key, quantities));
        auto kind = pack.kinds.find(rel.symbol(*symbol)->kind);
        if (kind == pack.kinds.end()) return internal_error_result();  // a relation of a kind the pack lacks
        const UnitInput r = TRY(read_with_unit(name, value, kind->second));
        // The value is bound in SI, while the text keeps the number and unit as read. Trimming
        // removes the space left when there is no unit.
        call.bind(*symbol, r.si,
                  std::string(unicode::trim_white_space(format_sig(6, r.number) + " " + r.unit_text)));
    }

    // 3. The asked quantity, when named.
    if (target) {
        call.target = resolve_symbol(rel.symbols, pack, *target);
        if (!call.target)
            return failure_result(kInvalidInput, "target " + quoted_input(*target) + " is not a quantity of " + std::string(key) +
                                                     ". It has: " + quantities + ".");
        if (call.bindings.contains(*call.target))
            return failure_result(kInvalidInput,
                                  *call.target + " is given as an input and asked for as the target.");
    }

    // 4. Documented defaults; one whose unit does not read is left out.
    for (const RelationSymbol& s : rel.symbols) {
        // An empty target equals no name, so without a named target a default may also fill the
        // left-hand side.
        if (!s.default_ || call.bindings.contains(s.name) || s.name == call.target) continue;
        auto unit = parse_unit(s.default_->unit);
        if (!unit.ok()) continue;
        std::string assumption = s.default_->assumption.value_or("");
        // The offset is added after scaling: with scale 1 and offset 273.15, a default of 25 is
        // bound as 298.15.
        call.bind(s.name, unit.value().offset + unit.value().scale * s.default_->value, "default: " + assumption);
        call.assumptions.push_back(s.default_->assumption ? assumption : "default " + s.name);
    }

    // 5. What is missing decides the asked quantity.
    std::vector<std::string> missing;
    for (const RelationSymbol& s : rel.symbols)
        if (!call.bindings.contains(s.name)) missing.push_back(s.name);
    // A single missing quantity is the asked one. With several missing, the left-hand side is
    // taken if it is among them, and the rest are requested. For F = m·a with only F given, no
    // target is settled and both m and a are requested.
    if (!target) {
        if (missing.size() == 1) call.target = missing[0];
        else if (std::find(missing.begin(), missing.end(), rel.lhs) != missing.end()) call.target = rel.lhs;
    }
    // Reached only without a named target: a named one is neither an input nor filled by a
    // default, so it is still missing here.
    if (missing.empty())
        return failure_result(kInvalidInput, "every quantity of " + std::string(key) +
                                                 " is given; leave out the one to compute (or pass target=).");
    std::vector<std::string> others;
    for (const std::string& m : missing)
        if (m != call.target) others.push_back(m);
    if (!call.target || !others.empty()) return needs_input(call, key, others);

    // 6. Solve.
    const std::string& asked = *call.target;
    SolveOutcome outcome = solve_numeric(rel, asked, call.bindings);
    auto* solved = std::get_if<SolveOutcome::Solved>(&outcome.v);
    if (!solved)
        return unsolved(call, outcome_code(outcome),
                        rel.name + ": " + solve_outcome_message(rel, pack, outcome, call.display));

    // 7. The answer is checked against the relation once more.
    const double x = solved->value;
    // The copy keeps the answer out of call.bindings, which still hold only the inputs and
    // defaults.
    Bindings check = call.bindings;
    check.insert_or_assign(asked, x);
    auto residual = relation_residual(rel, check);
    // A relation that cannot be evaluated at the answer is reported as having no real value.
    if (!residual)
        return unsolved(call, kInvalidInput,
                        rel.name + ": " +
                            solve_outcome_message(rel, pack, {SolveOutcome::NoRealValue{asked}}, call.display));
    // Either test is enough. With a rounding bound of 1e-6, a residual up to 4e-6 passes even when
    // it is above the fixed limit.
    bool consistent = residual->value <= kResidualLimit || residual->value <= kResidualBoundFactor * residual->bound;
    // A zero answer has no relative error to divide by and counts as exact.
    double rel_error = x == 0 ? 0.0 : solved->error / std::fabs(x);

    // 8. Cancellation left too few certain digits.
    if (consistent && rel_error > kCertainDigits && rel.dimensions_consistent)
        return unsolved(call, kOutOfScope, cancellation_message(call, x, rel_error));

    // 9. The result.
    const RelationSymbol& ts = *rel.symbol(asked);
    // An answer that fails the residual check or belongs to a relation with inconsistent
    // dimensions is reported as an internal error; its number is left out and a message takes its
    // place.
    bool verified = consistent && rel.dimensions_consistent;
    EngineResult r;
    r.outcome = std::string(verified ? kSolved : kInternalError);
    if (verified) r.value = x;
    else r.message = std::string(kUncheckedMessage);
    r.si = call.si();
    r.phrase = description(ts);
    // The list is moved out here, so call.assumptions must not be read afterwards; echo_inputs
    // below uses only the other fields.
    r.assumptions = std::move(call.assumptions);
    // The conditions under which the relation holds are joined into one more assumption, so the
    // answer states them.
    if (!rel.requires_.empty()) {
        std::vector<std::string> situation;
        for (const std::string& s : rel.requires_) situation.push_back(spaced(s));
        r.assumptions.push_back("the situation is: " + join_texts(situation, ", "));
    }
    r.name = rel.name;
    r.equation = rel.equation;
    r.echo = echo_inputs(call);
    r.unit = kind_unit_text(pack, ts.kind);
    r.solved_for = asked;
    r.target = asked;
    return r;
}

}  // namespace qn
