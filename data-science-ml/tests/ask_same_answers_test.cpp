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

// The numbers of a list, at any depth.
void numbers_of(const Json& v, std::vector<double>& out) {
    if (v.is_number()) out.push_back(*v.as_double());
    if (v.is_array())
        for (const Json& x : v.items()) numbers_of(x, out);
}

// A list of the same shape whose numbers come from `draw`.
Json reshaped(const Json& v, const std::function<Json()>& draw) {
    if (!v.is_array()) return draw();
    Json out = Json::array();
    for (const Json& x : v.items()) out.push_back(reshaped(x, draw));
    return out;
}

// Fresh values for a list: the same shape, the range its example values span (whole numbers
// where the data declare them), drawn anew rather than shuffled, so that two label lists need
// not hold the same classes as often.
Json fresh_list(const qn::InputSpec& in, const Json& example, std::mt19937& rng) {
    std::vector<double> seen;
    numbers_of(example, seen);
    const double lo = seen.empty() ? 0.0 : *std::min_element(seen.begin(), seen.end());
    const double hi = std::max(seen.empty() ? 1.0 : *std::max_element(seen.begin(), seen.end()), lo + 1.0);
    if (in.whole || in.labels) {
        std::uniform_int_distribution<long> pick(std::lround(lo), std::lround(hi));
        return reshaped(example, [&] { return *Json::number_from_text(std::to_string(pick(rng))); });
    }
    std::uniform_real_distribution<double> pick(lo, hi);
    return reshaped(example, [&] {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", pick(rng));
        return *Json::number_from_text(text);
    });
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
    EXPECT_GE(answered_both, 121);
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
