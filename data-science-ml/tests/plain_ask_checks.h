// The checks every table of questions written from the capability data alone makes
// (tests/data/ask_outside_*.jsonl, ask_*_plain.jsonl): each row's value is what its own request
// computes, and the reader answers no row wrong (and, for plain questions, keeps its count of
// right answers).
#pragma once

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

// Every row with an output states the value its request computes. Returns the capabilities with
// no row, each for the caller to report through missing_from_table() with its table's file.
[[nodiscard]] inline std::vector<std::string> expect_rows_state_their_values(const std::string& table, size_t min_rows) {
    const qn::ModelPack& pack = model_accessor();
    const std::string file = "data-science-ml/tests/data/" + table + ".jsonl";
    const std::vector<AskRow> rows = read_ask_table(table);
    EXPECT_GE(rows.size(), min_rows);
    std::set<std::string> capabilities;
    for (const AskRow& row : rows) {
        SCOPED_TRACE(file + ": " + row.question);
        capabilities.insert(row.capability);
        if (row.output.empty()) continue;  // a question that must be refused states no value
        const qn::Json result = row_request_result(pack, row);
        EXPECT_EQ(result["outcome"].as_string(), "SOLVED") << result.to_string();
        if (result["outcome"].as_string() != "SOLVED") continue;
        qn::Json computed;
        for (const qn::Json& entry : result["values"].items())
            if (entry[0].as_string() == row.output) computed = entry[1];
        EXPECT_EQ(computed.to_string(), row.value.to_string());
    }
    std::vector<std::string> missing;
    for (const qn::Procedure& p : pack.procedures)
        if (!capabilities.contains(p.key)) missing.push_back(p.key);
    return missing;
}

// The row a table of plain questions written by hand wants, each a JSON line: `shapes` says in
// which shapes that table asks.
inline std::string plain_rows_to_add(const std::string& key, const std::string& shapes) {
    return "add by hand two or three plain questions written from its data alone (" + shapes +
           "), each a JSON line {\"q\", \"capability\", \"output\", \"inputs\", \"value\"} whose value is the output's as "
           "echo '{\"key\": \"" + key + "\", \"inputs\": {...}}' | build/bin/qn-cli compute prints it";
}

// The rows of a table its script writes whole: added to the script, then the table written again,
// since a row added to the table by hand is lost the next time the script writes it.
inline std::string scripted_rows_to_add(const std::string& script, const std::string& asks) {
    return "add its questions (" + asks + ") to " + script +
           ", each R(question, capability, output, inputs, value) with the value computed there, or "
           "X(question, capability) for one that must be refused, then write the table again: /usr/bin/python3 " +
           script + " build/bin/qn-cli (a row added to the table by hand is lost the next time it is written)";
}

// A row refused when the table was made is reported while refused and counts once answered
// right; a known wrong one is reported, any other wrong or newly refused row fails.
inline void expect_answers_hold(const std::string& table, const std::string& label,
                                const std::set<std::string>& refused_when_made,
                                const std::set<std::string>& known_wrong, int min_right) {
    const qn::ModelPack& pack = model_accessor();
    int right = 0, wrong = 0, refused = 0;
    for (const AskRow& row : read_ask_table(table)) {
        const qn::Json reply = qn::ask(pack, row.question);
        const AskJudgement j = judge_ask_reply(pack, row, reply);
        switch (j.verdict) {
            case AskVerdict::SolvedRight:
                ++right;
                if (refused_when_made.contains(row.question)) std::cout << "  answered now: " << row.question << "\n";
                break;
            case AskVerdict::SolvedWrong:
                ++wrong;
                if (known_wrong.contains(row.question))
                    std::cout << "  known wrong: " << row.question << "\n    " << j.why << "\n";
                else
                    ADD_FAILURE() << row.question << "\n  " << j.why << "\n  " << reply.to_string();
                break;
            default:
                ++refused;
                if (!refused_when_made.contains(row.question))
                    ADD_FAILURE() << "refused, answered right before: " << row.question << "\n  "
                                  << reply["message"].as_string().value_or("");
                else
                    std::cout << "  refused: " << row.question << "\n    "
                              << reply["message"].as_string().value_or("") << "\n";
                break;
        }
    }
    std::cout << label << ": " << right << " right, " << wrong << " wrong, " << refused << " refused\n";
    EXPECT_GE(right, min_right);
}

// Hard questions: each row is answered right or refused, never wrong. A row without an output
// must be refused; a row with one may be refused. A wrong row not listed in known_wrong fails; a
// listed one that is no longer wrong is reported so that the list shrinks.
inline void expect_right_or_refused(const std::string& table, const std::string& label,
                                    const std::set<std::string>& known_wrong) {
    const qn::ModelPack& pack = model_accessor();
    int right = 0, refused_rightly = 0, refused = 0, wrong = 0;
    for (const AskRow& row : read_ask_table(table)) {
        const qn::Json reply = qn::ask(pack, row.question);
        const AskJudgement j = judge_ask_reply(pack, row, reply);
        const bool listed = known_wrong.contains(row.question);
        if (j.verdict == AskVerdict::SolvedWrong) {
            ++wrong;
            if (listed)
                std::cout << "  known wrong: " << row.question << "\n    " << j.why << "\n";
            else
                ADD_FAILURE() << "answered wrong: " << row.question << "\n  " << j.why << "\n  " << reply.to_string();
            continue;
        }
        if (listed) std::cout << "  no longer wrong, take it off the list: " << row.question << "\n";
        if (j.verdict == AskVerdict::SolvedRight)
            ++right;
        else if (row.output.empty())
            ++refused_rightly;
        else
            ++refused;
    }
    std::cout << label << ": " << right << " answered right, " << refused_rightly << " refused rightly, " << refused
              << " refused though answerable, " << wrong << " wrong\n";
}

}  // namespace dsml
