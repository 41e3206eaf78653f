// Small capabilities whose native functions the figure kind tests write themselves.
#pragma once

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "qn/engine/model_pack.h"

namespace qn::figures::test {

// type says what form the value takes, such as vector or choice, while kind names a quantity such
// as length. Choices and bounds are not set here; callers add them to the returned spec.
inline InputSpec input(const char* symbol, const char* type, const char* kind = "number", const char* meaning = "") {
    InputSpec s;
    s.symbol = symbol;
    s.kind = kind;
    s.meaning = meaning;
    s.set_type(type);
    return s;
}

// The key also serves as the name. native marks the procedure as answered by the pack's native
// function, which finds its branch by the same key, so a new procedure needs a matching branch
// there.
inline Procedure procedure(const char* key, std::vector<InputSpec> inputs, std::vector<OutputSpec> outputs) {
    Procedure p;
    p.key = key;
    p.name = key;
    p.native = true;
    p.inputs = std::move(inputs);
    p.outputs = std::move(outputs);
    // Read from p.outputs, because the parameter has already been moved from. The list must hold
    // at least one output, since front() of an empty vector is undefined.
    p.primary = p.outputs.front().symbol;
    return p;
}

// Accepts a double or a 64-bit integer, so a branch works whichever of the two an input arrives
// as. Any other alternative makes std::get throw.
inline double number_of(const TypedInputs& in, const char* name) {
    const TypedInput& t = in.at(name);
    if (const double* x = std::get_if<double>(&t.v)) return *x;
    return static_cast<double>(std::get<std::int64_t>(t.v));
}

// How many times the native functions ran.
inline std::atomic<int>& native_calls() {
    // A static inside an inline function is one object for the whole program, so the tests and the
    // pack share this count. It keeps growing until a test sets it to 0.
    static std::atomic<int> n{0};
    return n;
}

inline const ModelPack& kinds_pack() {
    // Built once, on the first call, and constant afterwards, so the returned reference stays
    // valid for every later test.
    static const ModelPack pack = [] {
        ModelPack p;
        QuantityKind length{"length", "m", {}, false};
        length.dim[BaseDim::M] = Exponent(1);
        p.kinds["length"] = length;
        p.kinds["mass"] = QuantityKind{"mass", "g", {}, false};
        // Every declared type, for the descriptors and sweep inputs.
        InputSpec bounded = input("x", "number", "mass", "the load");
        // Each bound is given as a number and as its text, and the two have to agree.
        bounded.min = Bound{0, "0"};
        bounded.max = Bound{10, "10"};
        InputSpec choice = input("c", "choice", "number", "a choice");
        choice.choices = {"a", "b"};
        p.procedures.push_back(procedure("fx_inputs",
                                         {bounded, input("k", "integer"), input("note", "text"), input("v", "vector"),
                                          input("M", "matrix"), input("g", "edges"), choice, input("flag", "boolean"),
                                          input("plain", "")},
                                         {{"out", "number", "", nullptr}}));
        // z = x * x moves with x and not with y.
        p.procedures.push_back(procedure("fx_move",
                                         {input("x", "number", "length", "the side"), input("y", "number", "number", "the bystander")},
                                         {{"z", "number", "the square", nullptr}}));
        // A level that jumps from 1 to 4 at x = 2.3 and bends at x = 2.9, where it starts to rise.
        p.procedures.push_back(procedure("fx_step", {input("x", "number", "number", "the threshold")},
                                         {{"level", "number", "the level", nullptr}}));
        // A whole number of n that moves by one every 1/n of x: ceil(x n).
        p.procedures.push_back(procedure("fx_count", {input("x", "number", "number", "the share"), input("n", "integer", "number", "the total")},
                                         {{"count", "number", "the count", nullptr}}));
        InputSpec weighting = input("w", "choice", "number", "weighting");
        weighting.choices = {"none", "linear", "quadratic"};
        p.procedures.push_back(procedure("fx_choice", {weighting}, {{"score", "number", "the score", nullptr}}));
        p.procedures.push_back(procedure("fx_switch", {input("on", "boolean", "number", "the switch")},
                                         {{"score", "number", "the score", nullptr}}));
        // Inside the disc a^2 + b^2 < 8: a yes/no answer over two inputs.
        p.procedures.push_back(procedure("fx_grid", {input("a", "number"), input("b", "number")},
                                         {{"inside", "number", "inside the disc", nullptr}}));
        InputSpec classes = input("y", "vector", "number", "class labels");
        // y holds class labels: whole numbers that name a class and do not measure anything.
        classes.whole = classes.labels = true;
        p.procedures.push_back(procedure("fx_plane",
                                         {input("X", "matrix"), classes, input("w", "vector"), input("b", "number"),
                                          input("q", "vector", "number", "query point"), input("C", "matrix"),
                                          input("g", "edges"), input("gamma", "vector", "number", "scale per feature"),
                                          input("v", "vector")},
                                         {{"pred", "number", "", nullptr}}));
        // Counts the call before looking at the key, so the fallback at the end is counted too.
        // Each branch names its result with the output symbol its procedure declares, and the two
        // must be kept in step.
        p.native = [](std::string_view key, const TypedInputs& in) -> NativeOutcome {
            ++native_calls();
            using Items = std::vector<std::pair<std::string, Json>>;
            if (key == "fx_move") {
                // Only x is read, so no change of y can move z.
                const double x = number_of(in, "x");
                return {NativeOutcome::Results{Items{{"z", Json(x * x)}}, 0.0}};
            }
            if (key == "fx_step") {
                const double x = number_of(in, "x");
                // x = 2.2 gives 1, 2.5 gives 4 and 3.4 gives 4.5. At 2.9 both sides meet at 4, so
                // only the slope changes there, whereas 2.3 is a real jump. The branches share the
                // type double, so the flat levels are doubles as well.
                return {NativeOutcome::Results{Items{{"level", Json(x < 2.3 ? 1 : x < 2.9 ? 4 : 4 + (x - 2.9))}}, 0.0}};
            }
            if (key == "fx_count") {
                const double x = number_of(in, "x"), n = number_of(in, "n");
                // The cast makes the count a whole number in JSON too. With n = 100, x = 0.201
                // gives ceil(20.1) = 21.
                return {NativeOutcome::Results{Items{{"count", Json(static_cast<std::int64_t>(std::ceil(x * n)))}}, 0.0}};
            }
            if (key == "fx_choice") {
                const std::string& w = *in.at("w").as_text();
                // The comparison is exact and the last branch takes every other word, so an entry
                // such as " Linear " scores 2 only if it arrives here trimmed and in lower case.
                const double s = w == "none" ? 1 : w == "linear" ? 2 : 3;
                return {NativeOutcome::Results{Items{{"score", Json(s)}}, 0.0}};
            }
            if (key == "fx_switch") {
                // Booleans arrive in their own wrapper type, so number_of cannot read them.
                const bool on = std::get<TypedInput::Boolean>(in.at("on").v).value;
                return {NativeOutcome::Results{Items{{"score", Json(on ? 2 : 1)}}, 0.0}};
            }
            if (key == "fx_grid") {
                const double a = number_of(in, "a"), b = number_of(in, "b");
                // The result is a JSON boolean, which makes this a yes/no answer although the
                // output is declared a number. a = b = 1 gives 2 and lies inside; a = b = 2 gives
                // exactly 8 and lies outside.
                return {NativeOutcome::Results{Items{{"inside", Json(a * a + b * b < 8)}}, 0.0}};
            }
            // Reached by keys without a branch of their own, such as fx_inputs, which is there for
            // its input descriptions and not for its answer.
            return {NativeOutcome::Results{Items{{"out", Json(1)}}, 0.0}};
        };
        return p;
    }();
    return pack;
}

}  // namespace qn::figures::test
