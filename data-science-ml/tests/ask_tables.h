// The public tables of questions in words (tests/data/*.jsonl): each row names the capability,
// the output and the inputs that a reading of its question must state, and a reply to it is
// judged against that. A row without an output is a question that must not be answered.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qn/engine/model_pack.h"
#include "qn/json/json.h"

namespace dsml {

struct AskRow {
    std::string question;
    std::string capability;  // empty: the question is about nothing of the model
    std::string output;      // empty: no answer is right
    qn::Json inputs;         // as the reply states them; null without an output
    std::string skip;        // why the row is not asked yet: a fault another change mends
    qn::Json value;          // the output's value when the row states it, else null
};

enum class AskVerdict { SolvedRight, SolvedWrong, NeedsInput, Other };

struct AskJudgement {
    AskVerdict verdict = AskVerdict::Other;
    std::string why;  // what a wrong answer got wrong, or the outcome of an unanswered one
};

// Whether a value read equals the one expected: a whole number may come back as its text and
// the reverse, a yes/no input as a truth value or its word.
bool same_input(const qn::Json& read, const qn::Json& expected);

// The inputs a reply fills that the question did not write so: "" when there is none.
std::string wrongly_filled(const qn::Json& reply, const qn::Json& written);

// The inputs a refused reply prefills that nothing in the question holds: "" when there is none.
// Held means a word of the input's label (its symbol, a name, a word of its meaning, a role
// word of a list) right before the written value (past "=", ":", "is", "are", "of") or right
// after it, or the input named among the labels listed right before a run of values. A choice,
// set by its word anywhere, and a yes/no input named anywhere count as held; so does a value
// the question writes in no number or list of its own ("40k", "5-fold"). Looser than the
// reader's own check, so it flags only a value surely taken from another input's words.
std::string unheld_prefills(const qn::ModelPack& pack, const std::string& question, const qn::Json& reply);

// "ask_natural" or "ask_adversarial"; a row that does not read stops the reader with its line.
std::vector<AskRow> read_ask_table(std::string_view name);

// Computes the row's own request {capability, inputs}: its result's "values" hold the output
// that a reply must match.
qn::Json row_request_result(const qn::ModelPack& pack, const AskRow& row);

// A SOLVED reply is right only with the row's capability, output, inputs and value.
AskJudgement judge_ask_reply(const qn::ModelPack& pack, const AskRow& row, const qn::Json& reply);

}  // namespace dsml
