// Every word that changes a result is read or refuses the reading: a word or sign written onto a
// value, a modifier before a list, an axis or order phrase, an input asked for as if it were a
// result. Each such question is refused, never answered as if the word were not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/question_terms.h"

namespace dsml {
namespace {

using qn::Json;

TEST(AskWordReading, TheTableIsAnsweredRightOrRefused) {
    const qn::ModelPack& pack = model_accessor();
    const std::vector<AskRow> rows = read_ask_table("ask_word_reading");
    EXPECT_GE(rows.size(), 30u);
    for (const AskRow& row : rows) {
        ASSERT_NE(qn::find_procedure(pack.procedures, row.capability), nullptr) << row.capability;
        const Json reply = qn::ask(pack, row.question);
        const AskJudgement j = judge_ask_reply(pack, row, reply);
        if (row.output.empty())
            EXPECT_NE(text_of(reply["outcome"]), "SOLVED")
                << row.question << "\n  answered " << text_of(reply["capability"]) << " "
                << text_of(reply["answer"]["solved_for"]);
        else
            EXPECT_EQ(j.verdict, AskVerdict::SolvedRight) << row.question << "\n  " << j.why;
    }
}

// "the <input> for the <capability>: <values>" asks for a value the question gives: answered
// only by an output that shares the input's name, never by another quantity.
TEST(AskWordReading, AnInputAskedForIsNeverAnsweredWithAnotherQuantity) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, answered = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        const std::string values = written_with_symbols(inputs);
        for (const qn::InputSpec& in : p.inputs) {
            // The meaning up to its bracket or colon: "momentum buffer before the step".
            std::string meaning = in.meaning.substr(0, std::min(in.meaning.find(" ("), in.meaning.find(':')));
            for (const std::string& said : {in.symbol, meaning}) {
                const std::string q = "the " + said + " for the " + in_sentence(p.name) + ": " + values;
                ++asked;
                const Json reply = qn::ask(pack, q);
                if (text_of(reply["outcome"]) != "SOLVED") continue;
                ++answered;
                const std::string output = text_of(reply["answer"]["solved_for"]);
                bool itself = text_of(reply["capability"]) == p.key && output == in.symbol;
                for (const qn::OutputSpec& out : p.outputs)
                    if (out.symbol == output && text_of(reply["capability"]) == p.key)
                        for (const std::string& name : names_of(out))
                            itself = itself || qn::phrase_terms(name) == qn::phrase_terms(said);
                EXPECT_TRUE(itself) << q << "\n  answered " << text_of(reply["capability"]) << " " << output;
            }
        }
    }
    std::cout << "inputs asked for: " << asked << " asked, " << answered << " answered\n";
    EXPECT_GE(asked, 600);
}

}  // namespace
}  // namespace dsml
