// Questions with one reading or none (tests/data/ask_one_reading.jsonl): a mark no rule reads
// refuses wherever it stands ("z = - [1, 2, 3]", "threshold > 0.5", "Sigmoid ' at z = 2"); a word
// that changes nothing chooses no output ("the point x" of kNN, "the value of the Gini split");
// a word the capability's own data holds is read; a clear question whose words a rule reads is
// answered ("if TP 50", "a 3x3 conv layer", "100 samples with 3 folds", "GaussianNB predict x = ..."). A row with an output must be answered so (one
// marked "skip" at least never wrongly), one without must not be answered.
#include <gtest/gtest.h>

#include <string>

#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"

namespace dsml {
namespace {

using qn::Json;

TEST(AskOneReading, EachRowIsAnsweredAsItSaysOrRefused) {
    const qn::ModelPack& pack = model_accessor();
    const std::vector<AskRow> rows = read_ask_table("ask_one_reading");
    ASSERT_FALSE(rows.empty());
    for (const AskRow& row : rows) {
        SCOPED_TRACE(row.question);
        const Json reply = qn::ask(pack, row.question);
        const AskJudgement j = judge_ask_reply(pack, row, reply);
        if (row.output.empty()) {
            EXPECT_NE(reply["outcome"].as_string(), "SOLVED") << j.why;
            EXPECT_EQ(unheld_prefills(pack, row.question, reply), "") << reply.to_string();
        } else if (!row.skip.empty())
            // Refused for now, never answered wrong.
            EXPECT_NE(j.verdict, AskVerdict::SolvedWrong) << j.why;
        else
            EXPECT_EQ(j.verdict, AskVerdict::SolvedRight) << j.why << "\n  " << reply["message"].to_string();
    }
}

// A refusal names the word really left unread, not one the reading claims as its output.
TEST(AskOneReading, ARefusalQuotesTheWordLeftUnread) {
    const qn::ModelPack& pack = model_accessor();
    struct Case {
        const char* question;
        const char* quoted;  // must be named
        const char* blamed;  // must not be
    };
    const Case cases[] = {
        {"What is the F1 scoreWhat is the F1 score for TP = 40, FP = 10 and FN = 5?", "'scoreWhat'", "'F1' is not a word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const Json reply = qn::ask(pack, c.question);
        ASSERT_NE(reply["outcome"].as_string(), "SOLVED");
        const std::string message(reply["message"].as_string().value_or(""));
        EXPECT_NE(message.find(c.quoted), std::string::npos) << message;
        EXPECT_EQ(message.find(c.blamed), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace dsml
