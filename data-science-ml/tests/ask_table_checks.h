// The check of a question table whose rows are answered or refused, for the tests (the tables'
// reader, ask_tables.h, serves the benchmarks too, which link no test framework).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask_tables.h"
#include "qn/ask/ask.h"

namespace dsml {

// Each row asked: one with an output is answered right; one without is refused by the form of
// the row's capability, which holds only values the question wrote for those inputs, each held
// by its label or a names list.
inline void expect_answered_or_refused(const qn::ModelPack& pack, const std::vector<AskRow>& rows) {
    auto text = [](const qn::Json& v) { return std::string(v.as_string().value_or("")); };
    for (const AskRow& row : rows) {
        SCOPED_TRACE(row.question);
        const qn::Json reply = qn::ask(pack, row.question);
        if (!row.output.empty()) {
            const AskJudgement j = judge_ask_reply(pack, row, reply);
            EXPECT_EQ(j.verdict, AskVerdict::SolvedRight) << j.why;
            continue;
        }
        EXPECT_NE(text(reply["outcome"]), "SOLVED") << reply.to_string();
        if (!row.capability.empty()) {
            EXPECT_EQ(text(reply["capability"]), row.capability);
        }
        EXPECT_EQ(wrongly_filled(reply, row.inputs.is_null() ? qn::Json::object() : row.inputs), "") << reply.to_string();
        EXPECT_EQ(unheld_prefills(pack, row.question, reply), "") << reply.to_string();
    }
}

// A rewritten documented question: counted as asked, and when answered, answered as the
// documented one (same capability, result and inputs).
inline void expect_asked_as_documented(const qn::ModelPack& pack, const std::string& question, const qn::Json& documented,
                                       int& asked, int& answered) {
    auto text = [](const qn::Json& v) { return std::string(v.as_string().value_or("")); };
    SCOPED_TRACE(question);
    ++asked;
    const qn::Json reply = qn::ask(pack, question);
    if (text(reply["outcome"]) != "SOLVED") return;
    ++answered;
    EXPECT_EQ(text(reply["capability"]), text(documented["capability"]));
    EXPECT_EQ(text(reply["target"]), text(documented["target"]));
    EXPECT_EQ(reply["inputs"].size(), documented["inputs"].size()) << reply.to_string();
    for (const auto& [symbol, value] : documented["inputs"].members()) {
        const qn::Json* read = reply["inputs"].find(symbol);
        EXPECT_TRUE(read != nullptr && same_input(*read, value)) << symbol << ": " << reply.to_string();
    }
}

}  // namespace dsml
