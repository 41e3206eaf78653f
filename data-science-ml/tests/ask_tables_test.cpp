// The public question tables over the shipped model: no question of either table may be
// answered with a wrong capability, output, inputs or value. Natural questions the reader
// still refuses are listed, not failed: a refusal is never wrong.
#include "ask_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "capability_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "test_parts.h"

namespace dsml {
namespace {

using qn::Json;

const qn::Procedure* procedure_of(const qn::ModelPack& pack, const std::string& key) {
    return qn::find_procedure(pack.procedures, key);
}

// Every row states a real capability, one of its outputs and every one of its inputs, and
// its own request computes: a broken row would pass for a refusal.
void expect_sound_rows(const std::vector<AskRow>& rows, bool every_row_answerable) {
    const qn::ModelPack& pack = model_accessor();
    for (const AskRow& row : rows) {
        SCOPED_TRACE(row.question);
        if (row.capability.empty()) {
            EXPECT_TRUE(row.output.empty());
            continue;
        }
        const qn::Procedure* p = procedure_of(pack, row.capability);
        ASSERT_NE(p, nullptr) << row.capability;
        EXPECT_TRUE(!every_row_answerable || !row.output.empty());
        if (row.output.empty()) {
            EXPECT_TRUE(row.inputs.is_null());
            continue;
        }
        bool known = false;
        for (const qn::OutputSpec& out : p->outputs) known |= out.symbol == row.output;
        EXPECT_TRUE(known) << row.output;
        ASSERT_EQ(row.inputs.size(), p->inputs.size());
        for (const qn::InputSpec& in : p->inputs) EXPECT_NE(row.inputs.find(in.symbol), nullptr) << in.symbol;
        const Json result = row_request_result(pack, row);
        EXPECT_EQ(result["outcome"].as_string(), "SOLVED") << result.to_string();
        bool computed = false;
        for (const Json& entry : result["values"].items()) computed |= entry[0].as_string() == row.output;
        EXPECT_TRUE(computed) << row.output;
    }
}

TEST(AskTables, RowsStateRealCapabilitiesOutputsAndInputs) {
    const std::vector<AskRow> natural = read_ask_table("ask_natural"), adversarial = read_ask_table("ask_adversarial");
    EXPECT_GE(natural.size(), 214u);
    EXPECT_GE(adversarial.size(), 60u);
    expect_sound_rows(natural, true);
    expect_sound_rows(adversarial, false);
    // At least two natural questions for every capability of the model.
    std::map<std::string, int> per_capability;
    for (const AskRow& row : natural) ++per_capability[row.capability];
    for (const qn::Procedure& p : model_accessor().procedures)
        EXPECT_GE(per_capability[p.key], 2)
            << missing_from_table(p.key, "data-science-ml/tests/data/ask_natural.jsonl",
                                  "it has " + std::to_string(per_capability[p.key]) +
                                      " of the two natural questions it needs: add them, each a JSON line "
                                      "{\"q\", \"capability\", \"output\", \"inputs\"}",
                                  "ctest --test-dir build -R AskTables --output-on-failure");
}

// Capabilities none of whose natural questions the reader answers yet; each is refused with its
// own form open. The list only shrinks: a capability answered again must leave it.
const std::set<std::string> kNoNaturalQuestionAnswered = {};

// The words a message quotes that the question does not write (as a word, a run of words or a
// piece of a hyphenated word, in any case). A doubt that quotes what tells the capability from
// another ("the question does not say 'X'", "the result is the 'X' one") quotes the data's word.
std::vector<std::string> quoted_words_not_written(const std::string& message, const std::string& question) {
    auto lower = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    const std::string q = lower(question);
    std::vector<std::string> missing;
    for (std::size_t open = message.find('\''); open != std::string::npos; open = message.find('\'', open + 1)) {
        // An apostrophe inside a word ("Lloyd's") opens no quote.
        if (open > 0 && std::isalnum(static_cast<unsigned char>(message[open - 1]))) continue;
        const std::size_t close = message.find('\'', open + 1);
        if (close == std::string::npos) break;
        std::string quoted = message.substr(open + 1, close - open - 1);
        const std::string before = message.substr(0, open);
        open = close;
        if (before.ends_with("does not say ") || before.ends_with("the result is the ")) continue;
        if (const std::size_t cut = quoted.find("\u2026"); cut != std::string::npos) quoted.resize(cut);
        if (quoted.empty() || q.find(lower(quoted)) == std::string::npos) missing.push_back(quoted);
    }
    return missing;
}

// The check of a refused form's values, on forms filled by hand: a value beside another input's
// words is flagged, one beside its own label or in a names list is not.
TEST(AskTables, APrefillBesideAnotherInputsWordsIsFlagged) {
    const qn::ModelPack& pack = model_accessor();
    struct Case {
        const char* question;
        const char* reply;
        const char* unheld;
    };
    const Case cases[] = {
        {"MAPE for preds against targets: [100, 200, 300], [110, 190, 330]",
         R"({"capability": "ml_mape", "inputs": {"y_pred": [100, 200, 300], "y_true": [110, 190, 330]}})", " y_pred = [100,200,300]"},
        {"MAPE for preds and targets: [100, 200, 300], [110, 190, 330]",
         R"({"capability": "ml_mape", "inputs": {"y_pred": [100, 200, 300], "y_true": [110, 190, 330]}})", ""},
        {"128-unit LSTM on 100-dimensional inputs, 1 layer, parameters",
         R"({"capability": "ml_rnn_parameter_count", "inputs": {"cell": "lstm", "hidden_size": 100, "num_layers": 1}})", " hidden_size = 100"},
        {"n_test for n < 100 and test_size = 0.2", R"({"capability": "ml_train_test_split_sizes", "inputs": {"n": 100, "test_size": 0.2}})",
         " n = 100"},
        {"recall for TP = 40, FP = 10, 5 false negatives", R"({"capability": "ml_binary_metrics_from_counts", "inputs": {"TP": 40, "FP": 10, "FN": 5}})", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(unheld_prefills(pack, c.question, qn::parse_json(c.reply).value()), c.unheld) << c.question;
}

class AskTablesPrefills : public ::testing::TestWithParam<::test::Part> {};

// Every refused row of every stored table: the form holds only values their labels or a names
// list hold, or choices; never a value another input's words stand beside.
TEST_P(AskTablesPrefills, ARefusedFormHoldsOnlyHeldValues) {
    const qn::ModelPack& pack = model_accessor();
    std::vector<std::string> tables;
    for (const auto& entry : std::filesystem::directory_iterator(DSML_ASK_TABLES_DIR))
        if (entry.path().extension() == ".jsonl") tables.push_back(entry.path().stem().string());
    std::sort(tables.begin(), tables.end());
    ASSERT_GT(tables.size(), 10u);
    std::size_t n = 0;
    for (const std::string& table : tables)
        for (const AskRow& row : read_ask_table(table)) {
            if (!GetParam().holds(n++)) continue;
            const Json reply = qn::ask(pack, row.question);
            if (reply["outcome"].as_string() == "SOLVED") continue;
            EXPECT_EQ(unheld_prefills(pack, row.question, reply), "") << table << ": " << row.question << "\n  " << reply.to_string();
        }
}

INSTANTIATE_TEST_SUITE_P(, AskTablesPrefills, ::testing::ValuesIn(::test::parts(4)), ::test::part_name);

TEST(AskTables, NoQuestionIsAnsweredWrong) {
    const qn::ModelPack& pack = model_accessor();
    std::vector<std::string> not_yet;
    std::map<std::string, int> right;
    for (const char* table : {"ask_natural", "ask_adversarial"}) {
        for (const AskRow& row : read_ask_table(table)) {
            const Json reply = qn::ask(pack, row.question);
            const AskJudgement j = judge_ask_reply(pack, row, reply);
            // A message quotes the question's words as written, never a normalised term ("bia").
            for (const std::string& word :
                 quoted_words_not_written(std::string(reply["message"].as_string().value_or("")), row.question))
                ADD_FAILURE() << table << ": " << row.question << "\n  quotes '" << word << "': "
                              << reply["message"].as_string().value_or("");
            if (j.verdict == AskVerdict::SolvedWrong) ADD_FAILURE() << table << ": " << row.question << "\n  " << j.why;
            if (std::string(table) != "ask_natural" || row.output.empty()) continue;
            if (j.verdict == AskVerdict::SolvedRight)
                ++right[row.capability];
            else
                not_yet.push_back(j.why + ": " + row.question);
        }
    }
    // A capability whose every natural question goes unanswered would pass the line above.
    for (const qn::Procedure& p : pack.procedures) {
        const bool listed = kNoNaturalQuestionAnswered.contains(p.key);
        if (right[p.key] == 0 && !listed)
            ADD_FAILURE() << p.key << ": none of its natural questions in data-science-ml/tests/data/ask_natural.jsonl "
                          << "is answered right; `build/bin/ask_rates --rows` lists each row with the reply it got: add "
                          << "the words people use to `keywords` or an output's `names` (for a word about an input, "
                          << "the input's `meaning`) in resources/model/capabilities/" << p.key
                          << ".json (the checklist's step 7)";
        if (right[p.key] > 0 && listed) ADD_FAILURE() << p.key << " is answered now: take it out of kNoNaturalQuestionAnswered";
    }
    std::cout << not_yet.size() << " natural questions not yet answered:\n";
    for (const std::string& line : not_yet) std::cout << "  " << line << "\n";
}

}  // namespace
}  // namespace dsml
