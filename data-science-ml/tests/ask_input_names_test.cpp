// An input labelled with a name people write for it ("y_pred = [...]" for the predicted
// probabilities) is the same input as under its symbol: the worked example asked with one input
// so labelled must get the very answer the symbols get, or a refusal; never another answer.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"

namespace dsml {
namespace {

using qn::Json;

std::string answer_of(const Json& reply) {
    if (text_of(reply["outcome"]) != "SOLVED") return {};
    return text_of(reply["capability"]) + " " + text_of(reply["answer"]["solved_for"]) + " " +
           reply["answer"]["values"].to_string();
}

TEST(AskInputNames, AnInputLabelledByItsNameIsAnsweredAsByItsSymbol) {
    const qn::ModelPack& pack = model_accessor();
    int right = 0, refused = 0, wrong = 0, unasked = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        // The bare name, or, where it asks for no single output, the primary output of it.
        std::string cap = in_sentence(p.name);
        std::string expected = answer_of(qn::ask(pack, cap + " for " + written_with_symbols(inputs)));
        for (const qn::OutputSpec& out : p.outputs)
            if (expected.empty() && out.symbol == p.primary) {
                cap = "the " + names_of(out).front() + " of the " + cap;
                expected = answer_of(qn::ask(pack, cap + " for " + written_with_symbols(inputs)));
            }
        if (expected.empty()) {
            ++unasked;
            continue;
        }
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const qn::InputSpec* in = input_of(p, inputs[i].symbol);
            if (in == nullptr) continue;
            for (const std::string& name : in->names) {
                std::vector<ExampleInput> labelled = inputs;
                labelled[i].symbol = name;
                const std::string q = cap + " for " + written_with_symbols(labelled);
                const std::string got = answer_of(qn::ask(pack, q));
                if (got.empty()) {
                    ++refused;
                    std::cout << "refused: " << q << "\n";
                } else if (got == expected) {
                    ++right;
                } else {
                    ++wrong;
                    ADD_FAILURE() << q << "\n  answered " << got << "\n  symbols " << expected;
                }
            }
        }
    }
    std::cout << "inputs by their names: " << right << " right, " << refused << " refused, " << wrong << " wrong; "
              << unasked << " capabilities unanswered by the symbols\n";
    EXPECT_EQ(wrong, 0);
    // 24 right while only 13 capabilities named some of their inputs.
    EXPECT_GE(right, 310);
    EXPECT_EQ(refused, 0);
}

}  // namespace
}  // namespace dsml
