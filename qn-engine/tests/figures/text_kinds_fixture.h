// Capabilities of the tests' own whose answers are complex roots or depend on the letters of
// their word inputs, as few shipped capabilities do.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "figures/figure_fixture.h"
#include "figures/kinds_fixture.h"
#include "qn/engine/compute.h"
#include "qn/engine/model_pack.h"
#include "qn/figures/budget.h"
#include "qn/figures/figure.h"
#include "qn/figures/svg.h"

namespace qn::figures::test {

inline Json complex_json(double re, double im) { return Json::object({{"re", Json(re)}, {"im", Json(im)}}); }

inline std::size_t vowels_in(const std::string& word) {
    return static_cast<std::size_t>(std::count_if(word.begin(), word.end(), [](char c) {
        return std::string_view("aeiouAEIOU").find(c) != std::string_view::npos;
    }));
}

inline std::string caesar(std::string text, std::int64_t k) {
    const std::int64_t s = ((k % 26) + 26) % 26;
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>('a' + (c - 'a' + s) % 26);
        if (c >= 'A' && c <= 'Z') c = static_cast<char>('A' + (c - 'A' + s) % 26);
    }
    return text;
}

// fx_quadratic: the roots of a x^2 + b x + c (a double root once) and their largest modulus,
// whose meaning names a radius.
// fx_vowels: the vowels of a word. fx_shared: how many letters of one word occur in another.
// fx_caesar: a text with every letter moved k places along the alphabet.
inline const ModelPack& text_kinds_pack() {
    static const ModelPack pack = [] {
        ModelPack p;
        p.procedures.push_back(procedure("fx_quadratic",
                                         {input("a", "number", "number", "the leading coefficient"),
                                          input("b", "number", "number", "the linear coefficient"),
                                          input("c", "number", "number", "the constant term")},
                                         {{"x1", "number", "the first root", nullptr},
                                          {"x2", "number", "the second root", nullptr},
                                          {"rho", "number", "the spectral radius of the roots", nullptr}}));
        p.procedures.push_back(procedure("fx_vowels", {input("word", "text", "number", "the word")},
                                         {{"vowels", "number", "the number of vowels", nullptr}}));
        p.procedures.push_back(procedure("fx_shared",
                                         {input("first", "text", "number", "the first word"),
                                          input("second", "text", "number", "the second word")},
                                         {{"shared", "number", "the letters in common", nullptr}}));
        p.procedures.push_back(procedure("fx_caesar",
                                         {input("plain", "text", "number", "the message"),
                                          input("k", "integer", "number", "the shift")},
                                         {{"cipher", "text", "the enciphered message", nullptr}}));
        p.native = [](std::string_view key, const TypedInputs& in) -> NativeOutcome {
            ++native_calls();
            using Items = std::vector<std::pair<std::string, Json>>;
            if (key == "fx_quadratic") {
                const double a = number_of(in, "a"), b = number_of(in, "b"), c = number_of(in, "c");
                if (a == 0) return {NativeOutcome::Error{"a must not be 0"}};
                const double d = b * b - 4 * a * c;
                const double re = -b / (2 * a), part = std::sqrt(std::fabs(d)) / (2 * a);
                const Json x1 = d < 0 ? complex_json(re, part) : complex_json(re + part, 0);
                const Json x2 = d < 0 ? complex_json(re, -part) : complex_json(re - part, 0);
                const double rho = d < 0 ? std::hypot(re, part) : std::max(std::fabs(re + part), std::fabs(re - part));
                // A double root is answered once.
                if (d == 0) return {NativeOutcome::Results{Items{{"x1", x1}, {"rho", Json(rho)}}, 0.0}};
                return {NativeOutcome::Results{Items{{"x1", x1}, {"x2", x2}, {"rho", Json(rho)}}, 0.0}};
            }
            if (key == "fx_vowels")
                return {NativeOutcome::Results{Items{{"vowels", Json(vowels_in(*in.at("word").as_text()))}}, 0.0}};
            if (key == "fx_shared") {
                const std::string &first = *in.at("first").as_text(), &second = *in.at("second").as_text();
                const auto n = std::count_if(first.begin(), first.end(),
                                             [&](char c) { return c != ' ' && second.find(c) != std::string::npos; });
                return {NativeOutcome::Results{Items{{"shared", Json(static_cast<std::int64_t>(n))}}, 0.0}};
            }
            const std::int64_t k = std::get<std::int64_t>(in.at("k").v);
            return {NativeOutcome::Results{Items{{"cipher", Json(caesar(*in.at("plain").as_text(), k))}}, 0.0}};
        };
        return p;
    }();
    return pack;
}

// The planner over one of these capabilities, given the caller's own SOLVED result, so that every
// evaluation counted is one the figures made. The clock stands still.
inline std::vector<Figure> text_kinds_run(const char* key, const InputPairs& inputs) {
    StillClock clock;
    EngineResult prior = compute(text_kinds_pack(), key, inputs);
    EXPECT_EQ(prior.outcome, "SOLVED") << key << ": " << prior.message;
    native_calls() = 0;
    return build_figures(text_kinds_pack(), key, inputs, 0, std::nullopt, false, 0, false, PriorResult{prior, 0});
}

inline EvalBudget text_kinds_budget(const char* key, std::uint64_t cap = kMaxEvaluations) {
    return fresh_budget(text_kinds_pack(), key, cap);
}

// The draft as a whole document, compared byte for byte with its stored file; a mismatch leaves
// the new document in the test's temporary folder to be looked at and copied over the old one.
inline void expect_golden(const FigureDraft& draft, std::string_view stored, const char* file) {
    std::vector<Figure> figs;
    finish_figure(" Your inputs: a = 1.", "fx-kind", figs, draft);
    ASSERT_EQ(figs.size(), 1u);
    expect_golden_svg(figs.front().svg, stored, file);
}

}  // namespace qn::figures::test
