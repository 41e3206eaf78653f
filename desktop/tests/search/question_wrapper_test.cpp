/*
 * Checks how a question's JSON reply turns into one of two results: a QuestionReading when the
 * reply names a capability as a string, an UnreadQuestion otherwise. Most tests feed hand-written
 * replies straight to outcome_of_reply, so each rule for values, alternatives, messages and scores
 * can be pinned without running the engine. The last test goes through ask_question and covers the
 * whole path from raw text. Expected search results are computed at run time with the same search
 * functions, so those checks hold whatever the search ranks first.
 */
#include "search/question_wrapper.h"

#include <gtest/gtest.h>

#include "data/catalog.h"
#include "dsml/model.h"
#include "qn/ask/capability_search.h"

namespace desk {
namespace {

// A text that does not parse is recorded as a failure but does not stop the test: the caller goes
// on with a default Json.
qn::Json json(std::string_view text) {
    auto parsed = qn::parse_json(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? parsed.value() : qn::Json();
}

// Joins the keys with single blanks, so one string comparison covers order, count and repeats. An
// empty list gives "".
std::string keys(const std::vector<SearchHit>& hits) {
    std::string out;
    for (const SearchHit& h : hits) out += (out.empty() ? "" : " ") + h.key;
    return out;
}

// A string is split only if, after leading blanks, it starts with a complete number that is
// followed by a blank and more text: "-4.5e3  m/s" gives "-4.5e3" and "m/s". In "2e kg" the
// exponent has no digits, so the whole text stays the value and the unit is empty. JSON numbers
// keep their spelling, so 1.50 does not become 1.5.
TEST(QuestionWrapper, ValueTexts) {
    struct Case {
        const char* name;
        const char* json;
        const char *value, *unit;
    } cases[] = {
        {"null", "null", "", ""},
        {"boolean", "false", "false", ""},
        {"number as written", "1.50", "1.50", ""},
        {"exponent as written", "2E+3", "2E+3", ""},
        {"number and unit", R"("3 kg")", "3", "kg"},
        {"signed exponent, two blanks", R"("-4.5e3  m/s")", "-4.5e3", "m/s"},
        {"no blank before the unit", R"("3kg")", "3kg", ""},
        {"trailing blank only", R"("3 ")", "3", ""},
        {"e without digits", R"("2e kg")", "2e kg", ""},
        {"no digit at all", R"(". kg")", ". kg", ""},
        {"blanks around, unit of two words", R"("  +2.5E-3 \t kg m ")", "+2.5E-3", "kg m"},
        {"ideographic space parts them", "\"3\xE3\x80\x80kg\"", "3", "kg"},
        {"words first", R"("about 3 kg")", "about 3 kg", ""},
        {"scalars joined", R"([1, 2.5, "x"])", "1, 2.5, x", ""},
        {"null and booleans joined", "[true, null]", "true, null", ""},
        {"empty array", "[]", "", ""},
        {"nested arrays compact", "[[1, 2], [3, 4]]", "[[1,2],[3,4]]", ""},
        {"object compact", R"({"a": 1, "b": "x"})", R"({"a":1,"b":"x"})", ""},
    };
    for (const Case& c : cases) {
        const ReadValue v = read_value("n", json(c.json));
        EXPECT_EQ(v.name, "n") << c.name;
        EXPECT_EQ(v.value, c.value) << c.name;
        EXPECT_EQ(v.unit, c.unit) << c.name;
    }
}

// The inputs inside "request" win over those at the top level, which serve when the request has
// none: the first case drops "other", the third takes w and t from outside. A member of the wrong
// kind counts as absent instead of failing the reading.
TEST(QuestionWrapper, ReadingReplies) {
    struct Case {
        const char* name;
        const char* reply;
        const char* outcome;
        // True needs both the outcome SOLVED and an answer that is not null; an AMBIGUOUS reply
        // with answer 1 stays false.
        bool answered;
        std::vector<ReadValue> values;
        // Empty when the target is missing, null or not a string.
        std::optional<std::string> target;
        // Keys as keys() joins them. Filtering comes before the limit of six: in the ambiguous
        // case the reading's own key, the repeat and the key 3 drop out first, so a5 still fits
        // and only a6 is cut.
        const char* alternatives;
        // Entries that are not strings are skipped, so ["grad", 4, "lr"] leaves two.
        std::vector<std::string> needs;
    } cases[] = {
        {"solved",
         R"({"capability": "ml_fbeta_score", "name": "F-beta", "outcome": "SOLVED", "message": "F-beta score.",
             "request": {"inputs": {"TP": 6, "beta": "0.5 x"}, "target": "fbeta"}, "inputs": {"other": 1},
             "answer": {"value": 0.8}})",
         "SOLVED", true, {{"TP", "6", ""}, {"beta", "0.5", "x"}}, "fbeta", "", {}},
        {"solved with a null answer",
         R"({"capability": "ml_fbeta_score", "outcome": "SOLVED", "request": {"inputs": {}}, "answer": null})",
         "SOLVED", false, {}, std::nullopt, "", {}},
        {"needs input, values from the top level",
         R"({"capability": "ml_adam_step", "outcome": "NEEDS_INPUT", "message": "m",
             "request": {"target": null}, "inputs": {"w": "1 kg", "t": 3}, "needs": ["grad", 4, "lr"]})",
         "NEEDS_INPUT", false, {{"w", "1", "kg"}, {"t", "3", ""}}, std::nullopt, "", {"grad", "lr"}},
        {"ambiguous is never answered; alternatives once each, without itself, at most six",
         R"({"capability": "ml_fbeta_score", "outcome": "AMBIGUOUS", "message": "Choose.", "answer": 1,
             "request": {"inputs": {"TP": 6}},
             "alternatives": [{"capability": "ml_brier_score", "name": "B"}, {"capability": "ml_fbeta_score"},
                              {"capability": "ml_brier_score"}, {"capability": 3}, {"capability": "a1"},
                              {"capability": "a2"}, {"capability": "a3"}, {"capability": "a4"},
                              {"capability": "a5"}, {"capability": "a6"}]})",
         "AMBIGUOUS", false, {{"TP", "6", ""}}, std::nullopt, "ml_brier_score a1 a2 a3 a4 a5", {}},
        {"members of other kinds take their defaults",
         R"({"capability": "ml_brier_score", "outcome": 5, "message": [], "request": {"inputs": [1], "target": 2},
             "inputs": "x", "needs": "w", "alternatives": {}})",
         "", false, {}, std::nullopt, "", {}},
    };
    for (const Case& c : cases) {
        const AskOutcome outcome = outcome_of_reply(json(c.reply), "a question");
        const auto* r = std::get_if<QuestionReading>(&outcome);
        // Must stop here, since the lines below dereference r. It leaves the whole test, so later
        // cases do not run.
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->outcome, c.outcome) << c.name;
        EXPECT_EQ(r->answered, c.answered) << c.name;
        EXPECT_EQ(r->values, c.values) << c.name;
        EXPECT_EQ(r->target, c.target) << c.name;
        EXPECT_EQ(keys(r->alternatives), c.alternatives) << c.name;
        // Alternatives are taken from the reply and not from a search, so they carry no score.
        for (const SearchHit& h : r->alternatives) EXPECT_EQ(h.score, 0) << c.name;
        EXPECT_EQ(r->needs, c.needs) << c.name;
        EXPECT_EQ(r->hit.model_id, kModelId) << c.name;
    }
}

// The catalog's label takes precedence over the name in the reply; a key the catalog does not list
// falls back to that name. A reply without a message reads as "".
TEST(QuestionWrapper, TheReadingIsLabelledFromTheCatalog) {
    const AskOutcome outcome = outcome_of_reply(
        json(R"({"capability": "ml_brier_score", "name": "engine name", "alternatives": [{"capability": "ml_unlisted", "name": "Unlisted"}]})"),
        "q");
    const auto& r = std::get<QuestionReading>(outcome);
    EXPECT_EQ(r.hit.label, "Brier score");
    EXPECT_EQ(r.hit.topic, "Classification metrics");
    EXPECT_EQ(r.hit.model_display, "Data Science and Machine Learning");
    ASSERT_EQ(r.alternatives.size(), 1u);
    EXPECT_EQ(r.alternatives[0].label, "Unlisted");
    EXPECT_EQ(r.message, "");
}

// The reply's own message is kept only for AMBIGUOUS and only if it is text; otherwise the fixed
// message is used. Hits are the first six alternatives with a string key, and here repeats stay,
// unlike in a reading. With no such alternative, the search for the question supplies them.
TEST(QuestionWrapper, UnreadReplies) {
    const std::string question = "Sigmoid:";  // a documented question that the model does not answer
    const std::string closest = keys(search_hits(question, 6));
    // With an empty list the fallback cases would pass even if no search were made.
    ASSERT_FALSE(closest.empty());
    const std::string fixed(kUnreadMessage);
    struct Case {
        const char* name;
        const char* reply;
        std::string message;
        std::string hits;
    } cases[] = {
        {"ambiguous between documented questions",
         R"({"capability": null, "outcome": "AMBIGUOUS", "message": "Which one?",
             "alternatives": [{"capability": "ml_brier_score"}, {"capability": "ml_fbeta_score", "name": "F"},
                              {"capability": "ml_brier_score"}]})",
         "Which one?", "ml_brier_score ml_fbeta_score ml_brier_score"},
        {"out of scope with five alternatives: those five, not the search's six",
         R"({"capability": null, "outcome": "OUT_OF_SCOPE", "message": "reader's own",
             "alternatives": [{"capability": "e"}, {"capability": "d"}, {"capability": "c"}, {"name": "no key"},
                              {"capability": "b"}, {"capability": "a"}]})",
         fixed, "e d c b a"},
        {"at most six alternatives",
         R"({"outcome": "OUT_OF_SCOPE", "alternatives": [{"capability": "a1"}, {"capability": "a2"},
             {"capability": "a3"}, {"capability": "a4"}, {"capability": "a5"}, {"capability": "a6"},
             {"capability": "a7"}]})",
         fixed, "a1 a2 a3 a4 a5 a6"},
        {"unrecognised: the six closest by search", R"({"capability": null, "outcome": "UNRECOGNIZED_FORMAT", "message": "no"})",
         fixed, closest},
        {"ambiguous without a message text", R"({"outcome": "AMBIGUOUS", "message": 4})", fixed, closest},
        {"capability of another kind", R"({"capability": 7, "outcome": "SOLVED"})", fixed, closest},
        {"not an object", "[1, 2]", fixed, closest},
    };
    for (const Case& c : cases) {
        const AskOutcome outcome = outcome_of_reply(json(c.reply), question);
        const auto* u = std::get_if<UnreadQuestion>(&outcome);
        ASSERT_NE(u, nullptr) << c.name;
        EXPECT_EQ(u->message, c.message) << c.name;
        EXPECT_EQ(keys(u->hits), c.hits) << c.name;
    }
}

// The score is looked up by key among the first twenty search results for the question, and is 0
// when the key is not there.
TEST(QuestionWrapper, TheReadingsScoreComesFromASearchOfTwenty) {
    const std::string question = "brier score of the predicted probabilities";
    const std::vector<qn::Json> results = qn::search_capabilities(dsml::model_accessor(), question, 20);
    ASSERT_FALSE(results.empty());
    const std::string best(*results.front()["key"].as_string());
    const float best_score = static_cast<float>(*results.front()["score"].as_double());
    // A best score of 0 could not be told from the value for a key that was not found.
    ASSERT_GT(best_score, 0);
    bool adam_listed = false;
    for (const qn::Json& r : results) adam_listed |= r["key"].as_string() == "ml_adam_step";
    ASSERT_FALSE(adam_listed) << "the fixture needs a capability outside the first twenty";
    struct Case {
        const char* name;
        std::string capability;
        float score;
    } cases[] = {{"among the twenty", best, best_score}, {"not among them", "ml_adam_step", 0}};
    for (const Case& c : cases) {
        // The capability alone is enough to make a reading.
        qn::Json reply = qn::Json::object({{"capability", c.capability}});
        const AskOutcome outcome = outcome_of_reply(reply, question);
        EXPECT_FLOAT_EQ(std::get<QuestionReading>(outcome).hit.score, c.score) << c.name;
    }
}

TEST(QuestionWrapper, AskingTheEngine) {
    // Taken before the blank questions, so the later comparison shows that none of them raised the
    // count.
    const std::size_t before = search_engine_calls();
    // The last one is the ideographic space U+3000 in UTF-8, which counts as blank as the ASCII
    // ones do.
    for (const char* blank : {"", "  \t", "\xE3\x80\x80"}) {
        const AskOutcome outcome = ask_question(blank);
        const auto& u = std::get<UnreadQuestion>(outcome);
        EXPECT_EQ(u.message, kBlankQuestionMessage);
        EXPECT_TRUE(u.hits.empty());
    }
    EXPECT_EQ(search_engine_calls(), before) << "a blank question reaches no engine";

    const AskOutcome read = ask_question("  F-beta score: TP = 6, FP = 1, FN = 2, beta = 0.5 \n");
    const auto* r = std::get_if<QuestionReading>(&read);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->hit.key, "ml_fbeta_score");
    EXPECT_EQ(r->hit.label, "F-beta score");
    EXPECT_GT(r->hit.score, 0);
    EXPECT_EQ(r->outcome, "SOLVED");
    EXPECT_TRUE(r->answered);
    // The values come in byte order of their names, capitals before small letters, and not in the
    // order of the question, which starts with TP.
    const std::vector<ReadValue> values{{"FN", "2", ""}, {"FP", "1", ""}, {"TP", "6", ""}, {"beta", "0.5", ""}};
    EXPECT_EQ(r->values, values);

    // The word picks out a capability but gives no values, so the reading lists what is needed,
    // beginning with w.
    const AskOutcome needs = ask_question("adam");
    const auto* n = std::get_if<QuestionReading>(&needs);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->outcome, "NEEDS_INPUT");
    EXPECT_FALSE(n->answered);
    ASSERT_FALSE(n->needs.empty());
    EXPECT_EQ(n->needs.front(), "w");

    const AskOutcome unread = ask_question("Sigmoid:");
    const auto* u = std::get_if<UnreadQuestion>(&unread);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->message, kUnreadMessage);
    EXPECT_FALSE(u->hits.empty());
    // The same six hits as the fallback for hand-written replies, now reached through the engine.
    EXPECT_EQ(keys(u->hits), keys(search_hits("Sigmoid:", 6)));
}

}  // namespace
}  // namespace desk
