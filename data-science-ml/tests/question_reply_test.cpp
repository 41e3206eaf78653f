// Replies of readings over the shipped model: an unclean reading says why, a clean one is
// computed by the model's procedure.
#include <gtest/gtest.h>

#include "dsml/model.h"
#include "qn/ask/bind_question.h"
#include "qn/ask/index_cache.h"
#include "qn/ask/reading_reply.h"

namespace dsml {
namespace {

using qn::CapabilityReading;
using qn::InputValue;
using qn::Json;

// The text must be valid JSON: the parse result is unwrapped on the spot, so a typo in a literal
// shows up here and not as a failed expectation.
InputValue list(std::string_view text) { return InputValue::json(qn::parse_json(text).value()); }

// The clean reading that the Brier tests start from. It leaves needs, unread and doubts at their
// defaults, and a test that wants an unclean reading spoils its own copy. The two lists pair up by
// position: label 1 goes with 0.9 and label 0 with 0.2.
CapabilityReading brier_reading() {
    CapabilityReading r;
    r.key = "ml_brier_score";
    r.inputs.emplace_back("y_true", list("[1, 0]"));
    r.inputs.emplace_back("p", list("[0.9, 0.2]"));
    r.target = "brier";
    return r;
}

// Keeps the order in which the object holds its members, so a comparison with a vector checks the
// order of the fields as well as their presence.
std::vector<std::string> keys_of(const Json& o) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : o.members()) keys.push_back(k);
    return keys;
}

TEST(QuestionReply, ACleanReadingIsComputed) {
    const Json reply = qn::reading_reply(model_accessor(), brier_reading(), "reader", Json::array());
    // The full list is compared, so a field that is added, dropped or moved fails here. An empty
    // array of alternatives leaves no field behind, and a clean reading has no "needs".
    EXPECT_EQ(keys_of(reply), (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request",
                                                         "reading", "outcome", "message", "answer"}));
    EXPECT_EQ(reply["outcome"].as_string(), "SOLVED");
    EXPECT_EQ(reply["message"].as_string(), "Brier score.");
    EXPECT_EQ(reply["kind"].as_string(), "procedure");
    EXPECT_EQ(reply["target"].as_string(), "brier");
    // A procedure's request asks for no target.
    EXPECT_TRUE(reply["request"]["target"].is_null());
    // The computed result sits nested under "answer" with an outcome and message of its own. The
    // outer message is just the capability's name, so the inner one has to differ from it.
    EXPECT_EQ(reply["answer"]["outcome"].as_string(), "SOLVED");
    EXPECT_NE(reply["answer"]["message"].as_string(), "Brier score.");
    // (0.1^2 + 0.2^2) / 2
    EXPECT_DOUBLE_EQ(*reply["answer"]["value"].as_double(), 0.025);
}

TEST(QuestionReply, AnUncleanReadingSaysWhatItLacks) {
    // Spoils the reading in three ways at once, so that the message must give all three reasons in
    // a fixed order: missing inputs, the count of unplaced values, then the doubts, joined by
    // semicolons.
    CapabilityReading r = brier_reading();
    r.needs = {"p"};
    r.unread = 1;
    r.doubts = {"the word 'not' changes the meaning in a way this reader does not read"};
    r.inputs.emplace_back("y_true", list("[0, 1]"));
    // "nope" is the key of no capability. It stays in the list with an empty name instead of being
    // dropped or failing the reply.
    const std::vector<std::string> alternatives = {"ml_log_loss_binary", "nope"};
    const Json reply = qn::reading_reply(model_accessor(), r, "reader", qn::alternatives_list(model_accessor(), alternatives));
    EXPECT_EQ(reply["outcome"].as_string(), "NEEDS_INPUT");
    EXPECT_EQ(reply["message"].as_string(),
              "This looks like Brier score, but the question could not be read completely (it needs: p; 1 stated "
              "value(s) could not be placed; the word 'not' changes the meaning in a way this reader does not read). "
              "Check the inputs and solve it from the form.");
    EXPECT_EQ(reply["needs"].to_string(), R"(["p"])");
    // The symbol given twice keeps its place and takes the later value.
    EXPECT_EQ(reply["inputs"].to_string(), R"({"y_true":[0,1],"p":[0.9,0.2]})");
    const std::string listed =
        R"j([{"capability":"ml_log_loss_binary","name":"Binary log loss (cross-entropy)"},{"capability":"nope","name":""}])j";
    EXPECT_EQ(reply["alternatives"].to_string(), listed);
    // An unclean reading is not computed, so the field is absent and not merely null.
    EXPECT_FALSE(reply.contains("answer"));

    // One doubt is enough to make a reading unclean, even with every input in place. "needs" is
    // then still written, as an empty list, while empty alternatives are left out.
    CapabilityReading doubt_only = brier_reading();
    doubt_only.doubts = {"a list that is not a list of numbers"};
    const Json r2 = qn::reading_reply(model_accessor(), doubt_only, "form", Json::array());
    EXPECT_EQ(r2["needs"].to_string(), "[]");
    EXPECT_FALSE(r2.contains("alternatives"));
}

TEST(QuestionReply, PlainRepliesAndTakingTheAnswerOut) {
    EXPECT_EQ(qn::simple_reply("OUT_OF_SCOPE", "No.").to_string(),
              R"({"outcome":"OUT_OF_SCOPE","capability":null,"inputs":{},"target":null,"message":"No."})");
    // Taking the answer out moves the last member into the gap: "message" takes the second place
    // and "alternatives" stays third. A second call finds nothing to take, and when the answer is
    // itself the last member nothing moves.
    Json reply = Json::object({{"outcome", "x"}, {"answer", 1}, {"alternatives", 2}, {"message", "m"}});
    EXPECT_EQ(qn::remove_answer(reply)->to_string(), "1");
    EXPECT_EQ(keys_of(reply), (std::vector<std::string>{"outcome", "message", "alternatives"}));
    EXPECT_EQ(qn::remove_answer(reply), std::nullopt);
    Json last = Json::object({{"outcome", "x"}, {"answer", 1}});
    qn::remove_answer(last);
    EXPECT_EQ(last.to_string(), R"({"outcome":"x"})");
    // Value and unit are left unset here and must still be written, as null, so that the record
    // keeps its fields.
    qn::EngineResult bare;
    bare.outcome = "SOLVED";
    bare.message = "ok";
    bare.solved_for = "x";
    EXPECT_EQ(qn::answer_record(bare).to_string(), R"({"outcome":"SOLVED","message":"ok","value":null,"unit":null,"solved_for":"x"})");
}

// A question in words read and answered end to end, as the question entry will.
TEST(QuestionReply, AQuestionInWordsIsAnsweredByItsProcedure) {
    const qn::ModelPack& pack = model_accessor();
    const auto tokens = qn::tokenize_question("What is the Matthews correlation coefficient with TP = 6, FP = 1, FN = 2, TN = 3?");
    CapabilityReading r = qn::bind_question(*qn::ask_index(pack), pack, *qn::find_procedure(pack.procedures, "ml_matthews_correlation"), tokens);
    // Stops the test here if the words were not fully read, because an unclean reply has no answer
    // and the value below is dereferenced unchecked.
    ASSERT_TRUE(qn::is_clean(r));
    const Json reply = qn::reading_reply(pack, r, "reader", Json::array());
    EXPECT_EQ(reply["outcome"].as_string(), "SOLVED");
    // (6*3 - 1*2) / sqrt(7 * 8 * 4 * 5)
    EXPECT_NEAR(*reply["answer"]["value"].as_double(), 0.478091443734, 1e-11);
}

}  // namespace
}  // namespace dsml
