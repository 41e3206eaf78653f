// Questions made from the model's own data about one result taken of another, or a number that
// states another result's value: no capability composes two results, so each is refused. The
// capabilities taking one value are asked, with every output by its symbol and each of its names,
// and the capability's name used as its function. Beside them, the shapes that name the
// capability as whose result is asked keep their answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "test_parts.h"

namespace dsml {
namespace {

// A capability with one required input, its example value as written, the name it is called by
// in a sentence ("sigmoid"), and the names of each output.
struct OneInput {
    const qn::Procedure* proc;
    std::vector<ExampleInput> inputs;
    std::string value;
    std::string name;
    std::vector<std::pair<std::string, std::vector<std::string>>> outputs;  // symbol, names
};

std::vector<OneInput> one_input_capabilities(const qn::ModelPack& pack) {
    std::vector<OneInput> found;
    for (const qn::Procedure& p : pack.procedures) {
        const qn::InputSpec* only = only_required_input(p);
        if (only == nullptr) continue;
        OneInput one{&p, example_inputs(p), {}, in_sentence(capability_titles(p).back()), {}};
        for (const ExampleInput& in : one.inputs)
            if (in.symbol == only->symbol) one.value = in.written;
        if (one.value.empty()) continue;
        // The example's other inputs are its defaults; only the one value is written.
        std::erase_if(one.inputs, [&](const ExampleInput& in) { return in.symbol != only->symbol; });
        for (const qn::OutputSpec& out : p.outputs) one.outputs.emplace_back(out.symbol, names_of(out));
        found.push_back(std::move(one));
    }
    return found;
}

bool same_name(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

struct Tally {
    int right = 0, refused = 0, wrong = 0;
};

struct Shape {
    std::string name;
    bool answered;  // keeps the answer of `output`; else refused
    int right;      // answered right when the table was made (kept shapes only)
};

std::string lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// The output a function name names; empty for the capability's name.
std::string output_of(const OneInput& c, const std::string& name) {
    for (const auto& [symbol, names] : c.outputs)
        if (std::find(names.begin(), names.end(), name) != names.end()) return symbol;
    return {};
}

bool in_full_name(const OneInput& c, const std::string& name) {
    return same_name(name, c.name) || lower(c.proc->name).find(lower(name)) != std::string::npos;
}

// The questions of one capability in one shape: (question, output it must answer, or empty).
std::vector<std::pair<std::string, std::string>> written(const OneInput& c, std::size_t shape,
                                                         const std::set<std::string>& input_names) {
    std::vector<std::pair<std::string, std::string>> qs;
    const std::string& v = c.value;
    // The function names: every output's names, and the capability's name.
    std::vector<std::string> functions{c.name};
    for (const auto& [symbol, names] : c.outputs)
        for (const std::string& n : names) functions.push_back(n);
    switch (shape) {
        case 0:  // X of the Y of v, Y a result: the capability's name there says whose result X is
            for (const std::string& x : functions)
                for (const std::string& y : functions)
                    if (x == y || (!same_name(y, c.name) && output_of(c, x) != output_of(c, y)))
                        qs.push_back({"what is the " + x + " of the " + y + " of " + v + "?", ""});
            break;
        case 1:  // X at the Y of v
            for (const std::string& x : functions)
                for (const std::string& y : functions) qs.push_back({"the " + x + " at the " + y + " of " + v, ""});
            break;
        case 2:  // X of the X at v
            for (const std::string& x : functions) qs.push_back({"the " + x + " of the " + x + " at " + v, ""});
            break;
        case 3:  // X of the capability's Y at v; a Y the capability's full name holds names it
            for (const std::string& x : functions)
                for (const auto& [symbol, names] : c.outputs)
                    for (const std::string& y : names)
                        if (!in_full_name(c, y)) qs.push_back({"the " + x + " of the " + c.name + "'s " + y + " at " + v, ""});
            break;
        case 4:  // X of the capability Y at v
            for (const std::string& x : functions)
                for (const auto& [symbol, names] : c.outputs)
                    for (const std::string& y : names)
                        if (!in_full_name(c, y)) qs.push_back({x + " of the " + c.name + " " + y + " at " + v, ""});
            break;
        case 5:  // the capability's Y at v
            for (const auto& [symbol, names] : c.outputs)
                for (const std::string& y : names) qs.push_back({"the " + c.name + "'s " + y + " at " + v, symbol});
            break;
        case 6:  // Y of the capability at v
            for (const auto& [symbol, names] : c.outputs)
                for (const std::string& y : names) qs.push_back({y + " of the " + c.name + " at " + v, symbol});
            break;
        default:  // conditions: A given B v, A for a B of v, A when B is v
            for (const auto& [a, a_names] : c.outputs)
                for (const auto& [b, b_names] : c.outputs) {
                    if (a == b) continue;
                    const std::string& x = a_names.front();
                    for (const std::string& y : b_names) {
                        // A name some input takes states that input ("given probabilities [...]").
                        if (input_names.contains(lower(y))) continue;
                        if (shape == 7) qs.push_back({"the " + x + " given " + y + " " + v, ""});
                        if (shape == 8) qs.push_back({"the " + x + " for a " + y + " of " + v, ""});
                        if (shape == 9) qs.push_back({"the " + x + " when " + y + " is " + v, ""});
                    }
                }
    }
    return qs;
}

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {"<X> of the <Y> of <v>", false, 0},
        {"<X> at the <Y> of <v>", false, 0},
        {"<X> of the <X> at <v>", false, 0},
        {"<X> of the <capability>'s <Y> at <v>", false, 0},
        {"<X> of the <capability> <Y> at <v>", false, 0},
        {"the <capability>'s <Y> at <v>", true, 41},
        {"<Y> of the <capability> at <v>", true, 51},
        {"<A> given <B> <v>", false, 0},
        {"<A> for a <B> of <v>", false, 0},
        {"<A> when <B> is <v>", false, 0},
    };
    return all;
}

class AskResultsOfResults : public ::testing::TestWithParam<::test::Part> {};

TEST_P(AskResultsOfResults, AResultOfAResultIsRefusedAndWhoseResultIsAnswered) {
    const qn::ModelPack& pack = model_accessor();
    const ::test::Part& part = GetParam();
    const std::vector<OneInput> caps = one_input_capabilities(pack);
    std::set<std::string> input_names;
    for (const qn::Procedure& p : pack.procedures)
        for (const qn::InputSpec& in : p.inputs) {
            input_names.insert(lower(in.symbol));
            for (const std::string& n : in.names) input_names.insert(lower(n));
        }
    ASSERT_GE(caps.size(), 10u);
    for (std::size_t s = 0; s < shapes().size(); ++s) {
        if (!part.holds(s)) continue;
        const Shape& shape = shapes()[s];
        Tally tally;
        for (const OneInput& c : caps)
            for (const auto& [q, output] : written(c, s, input_names)) {
                SCOPED_TRACE(q);
                const qn::Json reply = qn::ask(pack, q);
                std::string why;
                if (output.empty()) {
                    if (text_of(reply["outcome"]) == "SOLVED") {
                        ++tally.wrong;
                        ADD_FAILURE() << "answered " << text_of(reply["capability"]) << " "
                                      << text_of(reply["answer"]["solved_for"]);
                    } else {
                        ++tally.refused;
                    }
                    continue;
                }
                switch (verdict(pack, reply, *c.proc, output, c.inputs, why)) {
                    case Verdict::Right: ++tally.right; break;
                    case Verdict::Refused: ++tally.refused; break;
                    case Verdict::Wrong:
                        ++tally.wrong;
                        ADD_FAILURE() << why;
                        break;
                }
            }
        std::cout << "  " << shape.name << ": " << tally.right << " right, " << tally.refused << " refused, "
                  << tally.wrong << " wrong\n";
        EXPECT_EQ(tally.wrong, 0) << shape.name;
        if (shape.answered) {
            EXPECT_GE(tally.right, shape.right) << shape.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, AskResultsOfResults, ::testing::ValuesIn(::test::parts(5)), ::test::part_name);

}  // namespace
}  // namespace dsml
