// Questions that several readings would answer alike: two lists of one type written without
// names, placed by their order, whose exchange leaves the asked output alone; capabilities that
// take the same data and give the same value for it. An answer must not depend on which.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/engine/compute_json.h"

namespace dsml {
namespace {

using qn::Json;

// The answered output's value, or null for a reply that answers nothing.
Json answered(const Json& reply) {
    if (text_of(reply["outcome"]) != "SOLVED") return Json();
    return output_value(reply["answer"]["values"], text_of(reply["answer"]["solved_for"]));
}

std::string question(const qn::Procedure& p, const std::vector<ExampleInput>& inputs, const std::vector<std::size_t>& lists) {
    std::string bare, named;
    for (std::size_t k = 0; k < lists.size(); ++k)
        bare += (k == 0 ? "" : k + 1 == lists.size() ? " and " : ", ") + inputs[lists[k]].written;
    std::vector<ExampleInput> rest;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (std::find(lists.begin(), lists.end(), i) == lists.end()) rest.push_back(inputs[i]);
    std::string q = "What is the " + in_sentence(p.name) + " of " + bare;
    if (!rest.empty()) q += " with " + written_with_symbols(rest);
    return q + "?";
}

TEST(AskSameAnswers, AnAnswerDoesNotDependOnTheOrderOfItsLists) {
    const qn::ModelPack& pack = model_accessor();
    constexpr int kFreshDraws = 4;
    int pairs = 0, asked = 0, answered_both = 0, answered_one = 0, wrong = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> example = example_inputs(p);
        std::vector<std::size_t> lists;
        for (std::size_t i = 0; i < example.size(); ++i)
            if (const qn::InputSpec* in = input_of(p, example[i].symbol); in != nullptr && is_list(*in)) lists.push_back(i);
        std::mt19937 rng(static_cast<std::uint32_t>(std::hash<std::string>{}(p.key)));
        for (std::size_t a = 0; a < lists.size(); ++a)
            for (std::size_t b = a + 1; b < lists.size(); ++b) {
                const qn::InputSpec& in_a = *input_of(p, example[lists[a]].symbol);
                const qn::InputSpec& in_b = *input_of(p, example[lists[b]].symbol);
                if (in_a.type != in_b.type) continue;
                ++pairs;
                for (int draw = 0; draw <= kFreshDraws; ++draw) {
                    std::vector<ExampleInput> values = example;
                    if (draw > 0) {
                        for (const auto& [at, in] : {std::pair{lists[a], &in_a}, std::pair{lists[b], &in_b}}) {
                            values[at].value = fresh_list(*in, example[at].value, rng);
                            values[at].written = values[at].value.to_string();
                        }
                    }
                    std::vector<ExampleInput> swapped = values;
                    std::swap(swapped[lists[a]], swapped[lists[b]]);
                    const std::string q = question(p, values, lists), q_swapped = question(p, swapped, lists);
                    const Json first = answered(qn::ask(pack, q)), second = answered(qn::ask(pack, q_swapped));
                    asked += 2;
                    if (first.is_null() && second.is_null()) continue;
                    if (first.is_null() || second.is_null()) {
                        ++answered_one;
                        continue;
                    }
                    ++answered_both;
                    if (first == second) continue;
                    ++wrong;
                    ADD_FAILURE() << q << "\n  answered " << first.to_string() << "\n" << q_swapped << "\n  answered "
                                  << second.to_string();
                }
            }
    }
    std::cout << "list swaps: " << pairs << " pairs, " << asked << " questions; both orders answered " << answered_both
              << " times, one order " << answered_one << ", " << wrong << " wrong\n";
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(pairs, 40);
    // The count answered in both orders when this test was made: fewer is a loss to look into.
    EXPECT_GE(answered_both, 136);
}

// Each row answered right, or refused where it states no output: lists whose exchange changes
// nothing asked, whole names, and capabilities that give the same value for the asked output.
TEST(AskSameAnswers, TableRowsAreAnsweredRightOrRefused) {
    const qn::ModelPack& pack = model_accessor();
    for (const AskRow& row : read_ask_table("ask_same_answers")) {
        const Json reply = qn::ask(pack, row.question);
        const AskJudgement j = judge_ask_reply(pack, row, reply);
        if (row.output.empty()) {
            EXPECT_NE(j.verdict, AskVerdict::SolvedWrong) << row.question << "\n  " << j.why;
            continue;
        }
        EXPECT_EQ(j.verdict, AskVerdict::SolvedRight) << row.question << "\n  " << j.why << "\n  " << reply.to_string();
    }
}

}  // namespace
}  // namespace dsml
