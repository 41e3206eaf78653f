// Questions people wrote that the reader once refused or answered wrongly, each completed with real
// values (tests/data/ask_issue_quotes.jsonl): a row with an output is answered right; one without
// is refused, its form holding only the values the row lists. A row marked "skip" names the fault
// that keeps it from passing yet; it is still asked, and counted, so that the mark can go.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"

namespace dsml {
namespace {

using qn::Json;

TEST(AskQuotes, EveryQuotedQuestionIsAnsweredRightOrRefused) {
    const qn::ModelPack& pack = model_accessor();
    const std::vector<AskRow> rows = read_ask_table("ask_issue_quotes");
    EXPECT_GE(rows.size(), 100u);
    int skipped = 0, skipped_passing = 0;
    for (const AskRow& row : rows) {
        SCOPED_TRACE(row.question);
        if (!row.capability.empty()) {
            ASSERT_NE(qn::find_procedure(pack.procedures, row.capability), nullptr);
        }
        const Json reply = qn::ask(pack, row.question);
        const bool solved = text_of(reply["outcome"]) == "SOLVED";
        bool right = false;
        std::string why;
        if (!row.output.empty()) {
            const AskJudgement j = judge_ask_reply(pack, row, reply);
            right = j.verdict == AskVerdict::SolvedRight;
            why = j.why;
        } else {
            // Where the row lists inputs, the form may hold those values only.
            if (solved) why = "answered " + text_of(reply["capability"]) + " " + text_of(reply["answer"]["solved_for"]);
            else if (row.inputs.is_object()) why = wrongly_filled(reply, row.inputs);
            right = why.empty();
        }
        if (!row.skip.empty()) {
            ++skipped;
            skipped_passing += right;
            if (right) std::cout << "skipped, but passes: " << row.question << "\n";
            // A skipped row answered wrongly is still a wrong answer.
            if (solved) {
                EXPECT_TRUE(right) << why;
            }
            continue;
        }
        EXPECT_TRUE(right) << why << "\n  " << reply.to_string();
    }
    std::cout << "quoted questions: " << rows.size() << " rows, " << skipped << " skipped (" << skipped_passing
              << " of them already pass)\n";
}

}  // namespace
}  // namespace dsml
