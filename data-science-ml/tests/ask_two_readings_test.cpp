// Questions with two readings of the same words, answered only when the readings agree: names
// listed before their values, order words with the values written beside the names, a value
// labelled with a sibling capability's input, a result added by "including" or joined by "and",
// a list between the labels of two inputs ("y_pred and [..] y and [..]"), names after the lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask_examples.h"
#include "ask_table_checks.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/form_reader.h"
#include "qn/ask/question_values.h"
#include "qn/ask/tokenizer.h"

namespace dsml {
namespace {

TEST(AskTwoReadings, EachQuestionIsAnsweredRightOrRefusedWithItsValues) {
    const std::vector<AskRow> rows = read_ask_table("ask_two_readings");
    EXPECT_GE(rows.size(), 39u);
    expect_answered_or_refused(model_accessor(), rows);
}

// A documented form's slot is checked as any value placed otherwise than by its label: slots
// written after no symbol are exchanged, and answered only when the exchange changes nothing.
TEST(AskTwoReadings, DocumentedSlotsAfterNoSymbolAreExchanged) {
    struct Case {
        std::string key, question, first, second;
        bool answered;
    };
    const Case cases[] = {
        {"ml_mape", "MAPE of [100, 200, 300] and [110, 190, 330]", "y_true", "y_pred", false},
        {"ml_distance_metrics", "cosine similarity of [1, 2, 3] and [4, 5, 6]", "x", "z", true},
        {"ml_mape", "MAPE with y_true = [100, 200, 300] and y_pred = [110, 190, 330]", "y_true", "y_pred", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const std::vector<qn::QuestionToken> tokens = qn::tokenize_question(c.question);
        qn::FormReader form;
        form.key = c.key;
        form.outcome = "SOLVED";
        form.tokens = qn::trimmed_question_tokens(c.question);
        qn::DocumentedMatch match{&form, {}};
        for (std::size_t at = 0; at < form.tokens.size(); ++at) {
            if (form.tokens[at].kind != qn::TokenKind::List) continue;
            const std::string& symbol = match.values.empty() ? c.first : c.second;
            form.inputs.emplace_back(symbol, qn::FormSlot{at, qn::WholeList{}});
            match.values.emplace_back(symbol, qn::InputValue::json(*qn::read_value_text(form.tokens[at].text)));
        }
        const qn::Json reply = qn::answer_from_forms(model_accessor(), std::span(&match, 1), tokens);
        EXPECT_EQ(reply["outcome"].as_string().value_or("") == "SOLVED", c.answered) << reply.to_string();
        if (!c.answered) {
            EXPECT_NE(reply["message"].to_string().find("(" + c.first + " or " + c.second + ")"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace dsml
