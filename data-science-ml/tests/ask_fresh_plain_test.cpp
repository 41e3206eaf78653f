// Plain questions written from the capability data alone, by someone who had not read the
// reader (tests/data/ask_fresh_plain.jsonl): every input given, in the shapes people type
// ("<name> for <values>", the name run straight into the labels, "what is the <output> of …",
// abbreviations, labels with ":" or no "=", an output asked by its own name). Each row states its
// capability, output, inputs and the value computed from those inputs.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "ask_tables.h"
#include "capability_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"

namespace dsml {
namespace {

using qn::Json;

// Rows the reader refused when the table was made; each counts toward the floor once answered
// right, and is not failed while refused.
const std::set<std::string> kRefusedWhenMade = {
    "kmeans X = [[1, 1], [2, 1], [8, 8], [9, 8]], C = [[1, 1], [9, 9]]",
};

// Rows answered with a wrong capability, output, inputs or value when the table was made: reported,
// not failed, until the reader is mended. Empty: none was.
const std::set<std::string> kKnownWrong = {};

// The value a row states is what its own request computes: the table's answers stay true.
TEST(AskFreshPlain, EveryRowStatesTheValueItsRequestComputes) {
    const qn::ModelPack& pack = model_accessor();
    const std::vector<AskRow> rows = read_ask_table("ask_fresh_plain");
    EXPECT_GE(rows.size(), 250u);
    std::set<std::string> capabilities;
    for (const AskRow& row : rows) {
        SCOPED_TRACE("data-science-ml/tests/data/ask_fresh_plain.jsonl: " + row.question);
        capabilities.insert(row.capability);
        const Json result = row_request_result(pack, row);
        ASSERT_EQ(result["outcome"].as_string(), "SOLVED") << result.to_string();
        Json computed;
        for (const Json& entry : result["values"].items())
            if (entry[0].as_string() == row.output) computed = entry[1];
        EXPECT_EQ(computed.to_string(), row.value.to_string());
    }
    for (const qn::Procedure& p : pack.procedures)
        EXPECT_TRUE(capabilities.contains(p.key))
            << missing_from_table(p.key, "data-science-ml/tests/data/ask_fresh_plain.jsonl",
                                  "add two or three plain questions written from its data alone, each a JSON line "
                                  "{\"q\", \"capability\", \"output\", \"inputs\", \"value\"} whose value is the output's as "
                                  "echo '{\"key\": \"" + p.key + "\", \"inputs\": {...}}' | build/bin/qn-cli compute prints it",
                                  "ctest --test-dir build -R AskFreshPlain --output-on-failure");
}

TEST(AskFreshPlain, NoneIsAnsweredWrongAndTheRightShareHolds) {
    const qn::ModelPack& pack = model_accessor();
    int right = 0, wrong = 0, refused = 0;
    for (const AskRow& row : read_ask_table("ask_fresh_plain")) {
        const Json reply = qn::ask(pack, row.question);
        const AskJudgement j = judge_ask_reply(pack, row, reply);
        switch (j.verdict) {
            case AskVerdict::SolvedRight:
                ++right;
                if (kRefusedWhenMade.contains(row.question)) std::cout << "  answered now: " << row.question << "\n";
                break;
            case AskVerdict::SolvedWrong:
                ++wrong;
                if (kKnownWrong.contains(row.question))
                    std::cout << "  known wrong: " << row.question << "\n    " << j.why << "\n";
                else
                    ADD_FAILURE() << row.question << "\n  " << j.why << "\n  " << reply.to_string();
                break;
            default:
                ++refused;
                if (!kRefusedWhenMade.contains(row.question))
                    ADD_FAILURE() << "refused, answered right before: " << row.question << "\n  "
                                  << reply["message"].as_string().value_or("");
                else
                    std::cout << "  refused: " << row.question << "\n    "
                              << reply["message"].as_string().value_or("") << "\n";
                break;
        }
    }
    std::cout << "fresh plain questions: " << right << " right, " << wrong << " wrong, " << refused << " refused\n";
    // Counted last: 264 of 265 right (99.6 %), 0 wrong, 1 refused.
    EXPECT_GE(right, 264);
}

}  // namespace
}  // namespace dsml
