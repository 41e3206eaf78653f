/*
 * Tests how a question becomes a reply: the input limits, the search terms, the bound on
 * candidates, the choice among documented forms and among scored readings, the debug trace and
 * formula questions. Some tests send text through ask with a whole pack. Others build matches or
 * readings by hand and call the deciding step directly, so that scores and conflicts can be set
 * exactly. Replies are checked as JSON, mostly by outcome, message, capability and alternatives.
 */
#include "qn/ask/ask.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../engine/fixture_packs.h"
#include "qn/ask/reading_competition.h"
#include "qn/embedded/vocabulary_model.h"
#include "qn/ask/reading_reply.h"
#include "search_fixture.h"

namespace qn {
namespace {

std::string repeat(std::string_view piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
}

// Keeps the order of the reply, so comparing the result checks the ranking too. It is also called
// on replies without an alternatives member, where the tests expect an empty list.
std::vector<std::string> alternative_keys(const Json& reply) {
    std::vector<std::string> keys;
    for (const Json& a : reply["alternatives"].items()) keys.emplace_back(*a["capability"].as_string());
    return keys;
}

// A reading counts as clean here when its needs are empty; an unclean one gets a single made-up
// need.
CapabilityReading reading(std::string key, float score, bool clean = true) {
    CapabilityReading r;
    r.key = std::move(key);
    r.score = score;
    if (!clean) r.needs = {"p"};
    return r;
}

TEST(Ask, LengthAndTokenLimits) {
    const ModelPack pack = testing::search_fixture_pack();
    const std::string too_long = "The question is longer than 2000 characters.";
    struct Case {
        std::string question;
        bool over_length;
    };
    // Each kind of character is tried at 2000 and 2001, the last length accepted and the first
    // refused. The last case is far over the limit, with 12 x 10000 = 120000 characters.
    const Case cases[] = {
        {repeat("b", 2000), false},
        {repeat("b", 2001), true},
        // Characters, not bytes: two-byte and four-byte characters.
        {repeat("\u00e9", 2000), false},
        {repeat("\u00e9", 2001), true},
        {repeat("\U0001F600", 2000), false},
        {repeat("\U0001F600", 2001), true},
        // A byte that starts no character counts as one.
        {repeat("\xff", 2000), false},
        {repeat("\xff", 2001), true},
        {repeat("brier score ", 10000), true},
    };
    for (const Case& c : cases) {
        const Json reply = ask(pack, c.question);
        // Compares two truths, so a question within the limit fails the test if it gets this
        // message, but may get any other.
        EXPECT_EQ(reply["message"].as_string() == too_long, c.over_length) << c.question.size();
        if (c.over_length) {
            EXPECT_EQ(reply["outcome"].as_string(), "INVALID_INPUT");
        }
    }

    // 400 tokens are one too many; 399 are read.
    const Json long_reply = ask(pack, repeat("ab ", 400));
    // 400 repeats are only 1200 characters, so the length limit cannot be what refuses them. The
    // whole reply is compared, not just its message.
    EXPECT_EQ(long_reply.to_string(), simple_reply("INVALID_INPUT", "The question is too long to read.").to_string());
    // Only the absence of the refusal is checked, as the reply to 399 accepted tokens is not the
    // point here.
    EXPECT_NE(ask(pack, repeat("ab ", 399))["message"].as_string(), "The question is too long to read.");
}

TEST(Ask, QuestionsWithoutWordsItKnows) {
    const ModelPack pack = testing::search_fixture_pack();
    // Expected for an empty or blank question. Any other character, even punctuation or a control
    // character, leads to the second message instead.
    const std::string type_one = "Type a question, e.g. one of the documented examples.";
    const std::string unknown =
        "No capability of this model matches these words. Search the capabilities or use one of the documented "
        "examples.";
    struct Case {
        std::string question;
        std::string message;
    };
    // The case with a NUL passes its length, 8, because a string built from the bare literal would
    // end at the NUL.
    const Case cases[] = {
        {"", type_one},
        {" \t\n ", type_one},
        {"?!?...;;", unknown},
        {"what is the weather in Paris", unknown},
        {"\x01\x02\x7f", unknown},
        {std::string("nul\0byte", 8), unknown},
        {"\U0001F600\U0001F680", unknown},
        {"42 17 [1, 2]", unknown},
    };
    for (const Case& c : cases) {
        const Json reply = ask(pack, c.question);
        // Comparing the full text also catches a member that a simple reply should not have.
        EXPECT_EQ(reply.to_string(), simple_reply("UNRECOGNIZED_FORMAT", c.message).to_string()) << c.question;
    }
}

TEST(Ask, QueryTermsAreDistinctNormalisedAndFew) {
    // "score" and "scores" become one term, "Brier's" joins "brier", and "means" is reduced to
    // "mean". Terms stay in the order of their first appearance.
    EXPECT_EQ(query_terms(tokenize_question("What's the Brier score of these scores? Brier's means")),
              (std::vector<std::string>{"brier", "score", "mean"}));
    // With its apostrophe gone, "don't" equals "dont" and is listed once. The number gives no
    // term, but the single letter does.
    EXPECT_EQ(query_terms(tokenize_question("don't dont 3.5 x")), (std::vector<std::string>{"dont", "x"}));
    std::string many;
    // Makes 70 distinct words, w0z to w69z. The first 60 are kept, so the last term is w59z.
    for (int i = 0; i < 70; ++i) many += "w" + std::to_string(i) + "z ";
    const std::vector<std::string> terms = query_terms(tokenize_question(many));
    ASSERT_EQ(terms.size(), 60u);
    EXPECT_EQ(terms.back(), "w59z");
}

TEST(Ask, CandidatesBoundAreFewAndCloseToTheBest) {
    struct Case {
        std::vector<float> scores;
        std::size_t bound;
    };
    // With a best score of 10, 3.1 is still bound and 2.9 is not, so the cutoff lies between them.
    // Thirteen equal scores give 12, which shows the cap on the count.
    const Case cases[] = {
        {{}, 0},
        {{10.0f, 3.5f, 2.9f}, 2},
        {{10.0f, 3.5f, 3.1f, 2.9f, 5.0f}, 3},  // the walk stops at the first one below
        {std::vector<float>(13, 1.0f), 12},
    };
    for (const Case& c : cases) {
        std::vector<ScoredEntry> candidates;
        // The entry index is 0 throughout, since the cases differ only in their scores.
        for (float s : c.scores) candidates.push_back({0, s});
        EXPECT_EQ(candidates_to_bind(candidates), c.bound);
    }
}

TEST(Ask, DocumentedQuestionsThatDisagree) {
    const ModelPack pack = testing::search_fixture_pack();
    // Builds a reader with just the fields that these cases vary; leaving out the target means
    // that none is set.
    const auto reader = [](std::string key, std::string outcome, std::optional<std::string> target = std::nullopt) {
        FormReader r;
        r.key = std::move(key);
        r.outcome = std::move(outcome);
        r.target = std::move(target);
        return r;
    };
    // The matches below hold pointers to these readers, so they must stay alive until the last
    // case has run.
    const FormReader brier = reader("ml_brier_score", "SOLVED");
    // Differs from the reader above only in its target, to show that a target alone is enough for
    // a disagreement.
    const FormReader brier_target = reader("ml_brier_score", "SOLVED", "b");
    const FormReader kappa = reader("ml_cohen_kappa", "SOLVED");
    // This reader and the next have no key: they stand for documented questions that name no
    // capability.
    const FormReader needs = reader("", "NEEDS_INPUT");
    const FormReader blank = reader("", "");
    const auto values = [](std::int64_t k) { return InputPairs{{"k", InputValue::integer(k)}}; };
    const std::vector<QuestionToken> tokens = tokenize_question("Brier score of [1, 0]");
    const std::string differ =
        "This question matches documented questions of different capabilities, or reads its values differently: "
        "choose one.";
    const std::string not_answered =
        "This documented question is not answered by the package: see the capability's guide for what it computes.";

    struct Case {
        std::vector<DocumentedMatch> matches;
        std::string outcome, message;
        std::vector<std::string> alternatives;
    };
    // In the first three cases no match has a key, so the reader's outcome is passed on, an empty
    // one becoming UNRECOGNIZED_FORMAT. The next three share a key but differ in a value, in the
    // target or in having a value at all, and the key is offered once.
    const Case cases[] = {
        {{{&needs, {}}}, "NEEDS_INPUT", not_answered, {}},
        {{{&needs, {}}, {&needs, {}}}, "NEEDS_INPUT", not_answered, {}},
        {{{&blank, {}}}, "UNRECOGNIZED_FORMAT", not_answered, {}},
        {{{&brier, values(1)}, {&brier, values(2)}}, "AMBIGUOUS", differ, {"ml_brier_score"}},
        {{{&brier, values(1)}, {&brier_target, values(1)}}, "AMBIGUOUS", differ, {"ml_brier_score"}},
        {{{&brier, values(1)}, {&brier, {}}}, "AMBIGUOUS", differ, {"ml_brier_score"}},
        // Keys sorted by bytes, the "!" keys of unanswered questions left out.
        {{{&kappa, {}}, {&needs, {}}, {&brier, {}}}, "AMBIGUOUS", differ, {"ml_brier_score", "ml_cohen_kappa"}},
    };
    for (const Case& c : cases) {
        const Json reply = answer_from_forms(pack, c.matches, tokens);
        EXPECT_EQ(reply["outcome"].as_string(), c.outcome);
        EXPECT_EQ(reply["message"].as_string(), c.message);
        // None of these cases settles on a capability, not even those where a single key is
        // offered.
        EXPECT_TRUE(reply["capability"].is_null());
        EXPECT_EQ(reply["reading"].as_string(), "form");
        // The member must be missing, not just empty, when there is nothing to choose from.
        EXPECT_EQ(reply.contains("alternatives"), c.outcome == "AMBIGUOUS");
        EXPECT_EQ(alternative_keys(reply), c.alternatives);
    }
}

TEST(Ask, DocumentedQuestionsThatAgree) {
    const ModelPack pack = testing::search_fixture_pack();
    FormReader whole, fraction;
    // Key and outcome are equal and neither reader has a target, so only the input values could
    // make the two matches disagree.
    whole.key = fraction.key = "ml_top_k_accuracy";
    whole.outcome = fraction.outcome = "SOLVED";
    const std::vector<QuestionToken> tokens = tokenize_question("Top-k accuracy: k = 2, S = [[1, 2]]");
    // One reader read "2" as an integer, the other, whose form held 0.5, as a float: one value.
    const std::vector<DocumentedMatch> matches = {
        {&whole, {{"k", InputValue::integer(2)}, {"S", InputValue::json(parse_json("[[1, 2]]").value())}}},
        {&fraction, {{"k", InputValue::number(2.0)}, {"S", InputValue::json(parse_json("[[1.0, 2]]").value())}}},
    };
    // The integer 2 and the float 2.0 must compare equal, and so must 1 and 1.0 inside the nested
    // list. Otherwise this would be reported as ambiguous.
    const Json reply = answer_from_forms(pack, matches, tokens);
    EXPECT_EQ(reply["capability"].as_string(), "ml_top_k_accuracy");
    EXPECT_EQ(reply["reading"].as_string(), "form");
    // The first match's values.
    EXPECT_EQ(reply["inputs"].to_string(), R"({"k":2,"S":[[1,2]]})");
    // Matches that agree leave nothing to choose.
    EXPECT_FALSE(reply.contains("alternatives"));
}

TEST(Ask, ChoosingBetweenReadings) {
    const ModelPack pack = testing::search_fixture_pack();
    const SearchIndex index = build_search_index(pack);
    std::vector<ScoredEntry> candidates;
    // Gives the entries 0 to 5 the scores 6 down to 1, so the list is already ordered best first.
    for (std::uint32_t i = 0; i < 6; ++i) candidates.push_back({i, 6.0f - static_cast<float>(i)});
    // Taken from the index itself, so the expected keys do not depend on how the fixture orders
    // its entries.
    const std::vector<std::string> first_four = candidate_keys(candidates, index, 4);

    // Nothing read: the first four candidates, whatever their score, and the pass's notes.
    const std::vector<std::string> notes = {"a list of values", "the asked quantity is not named"};
    // The empty list means that no reading was made. The notes should appear in the message in the
    // given order, joined by "; ".
    Json reply = answer_from_readings(pack, index, candidates, {}, notes);
    EXPECT_EQ(reply["outcome"].as_string(), "OUT_OF_SCOPE");
    EXPECT_EQ(reply["message"].as_string(),
              "No capability of this model reads this question (a list of values; the asked quantity is not named). "
              "Search the capabilities, or use a documented example.");
    EXPECT_EQ(alternative_keys(reply), first_four);
    // Without notes the parentheses must go as well.
    EXPECT_EQ(answer_from_readings(pack, index, candidates, {}, {})["message"].as_string(),
              "No capability of this model reads this question. Search the capabilities, or use a documented example.");

    // No clean reading: the top one that the question is about (its name is written) says what
    // it lacks; the others, other keys, at most 4.
    const std::vector<CapabilityReading> unclean = {
        reading("ml_brier_score", 5, false),  reading("ml_brier_score", 4, false), reading("ml_cohen_kappa", 3, false),
        reading("ml_adam_step", 3, false),    reading("stat_t_test", 2, false),    reading("ml_top_k_accuracy", 2, false),
        reading("ml_average_precision", 1, false)};
    // A question no reading is about (no required input taken, no name written) is out of scope.
    EXPECT_EQ(answer_from_readings(pack, index, candidates, unclean, {})["outcome"].as_string(), "OUT_OF_SCOPE");
    // The same readings as before, now with tokens that spell out a capability's name. That alone
    // turns the outcome from out of scope into a request for input.
    const std::vector<QuestionToken> named = tokenize_question("the Brier score");
    reply = answer_from_readings(pack, index, candidates, unclean, {}, named);
    EXPECT_EQ(reply["outcome"].as_string(), "NEEDS_INPUT");
    EXPECT_EQ(reply["capability"].as_string(), "ml_brier_score");
    // Seven readings leave four alternatives: the second Brier reading repeats the chosen key, and
    // average precision would be the fifth.
    EXPECT_EQ(alternative_keys(reply),
              (std::vector<std::string>{"ml_cohen_kappa", "ml_adam_step", "stat_t_test", "ml_top_k_accuracy"}));

    struct Case {
        std::vector<CapabilityReading> readings;
        std::string capability;  // of the reply
        std::string message;     // empty: the clean reading is computed
        std::vector<std::string> alternatives;
    };
    // The second and fourth cases lie just beyond the ratios. 2.0 x 1.2 = 2.4 falls short of 2.5,
    // so the weaker clean reading does not compete. 2.1 x 1.5 = 3.15 is more than 3.0, so the
    // unclean reading on top gives way to the clean one.
    const Case cases[] = {
        // 2.0 x 1.2 reaches 2.4: both clean readings compete.
        {{reading("ml_brier_score", 2.4f), reading("ml_cohen_kappa", 2.0f)},
         "ml_brier_score",
         "This question can be read by several capabilities (ml_brier_score, ml_cohen_kappa): choose one.",
         {"ml_cohen_kappa"}},
        {{reading("ml_brier_score", 2.5f), reading("ml_cohen_kappa", 2.0f)}, "ml_brier_score", "", {}},
        // An unclean reading at 1.5 times the clean one or more.
        {{reading("ml_adam_step", 3.0f, false), reading("ml_brier_score", 2.0f)},
         "ml_adam_step",
         "This could be Adam step or Brier score: choose one.",
         {"ml_brier_score"}},
        {{reading("ml_adam_step", 3.0f, false), reading("ml_brier_score", 2.1f)}, "ml_brier_score", "", {}},
        // The clean reading on top is computed, however strong the unclean one after it.
        {{reading("ml_brier_score", 2.0f), reading("ml_adam_step", 1.9f, false)}, "ml_brier_score", "", {}},
    };
    for (const Case& c : cases) {
        reply = answer_from_readings(pack, index, candidates, c.readings, {});
        EXPECT_EQ(reply["capability"].as_string(), c.capability);
        EXPECT_EQ(alternative_keys(reply), c.alternatives);
        if (c.message.empty()) {
            // These readings carry no inputs, so the exact outcome of the computation is left
            // open. It is enough that an answer is present and no choice is asked for.
            EXPECT_NE(reply["outcome"].as_string(), "AMBIGUOUS");
            EXPECT_TRUE(reply.contains("answer"));
        } else {
            EXPECT_EQ(reply["outcome"].as_string(), "AMBIGUOUS");
            EXPECT_EQ(reply["message"].as_string(), c.message);
            // Nothing is computed until the user has chosen.
            EXPECT_FALSE(reply.contains("answer"));
        }
    }
}

TEST(Ask, TheTraceShowsOneLinePerReadingAndItsClaims) {
    const ModelPack pack = testing::search_fixture_pack();
    // The variable must be set before ask runs, and stderr captured around that call only.
    setenv("QN_ASK_DEBUG", "1", 1);
    ::testing::internal::CaptureStderr();
    const Json reply = ask(pack, "accuracy score of the labels");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Cleared before the first assertion, because a failing ASSERT leaves the test at once and
    // would keep the trace on for later tests.
    unsetenv("QN_ASK_DEBUG");
    ASSERT_FALSE(err.empty());
    // One line per reading, at most eight; the indented lines under each show its claims.
    std::size_t lines = 0;
    // at is the start of each line in turn. After a final newline it equals the size of the text,
    // which ends the loop.
    for (std::size_t at = 0; at < err.size(); at = err.find('\n', at) + 1) {
        if (err.compare(at, 4, "    ") != 0) ++lines;
        // Needed when the last line has no newline: find returns npos, and npos + 1 wraps to 0,
        // which would start the count again without end.
        if (err.find('\n', at) == std::string::npos) break;
    }
    EXPECT_LE(lines, 8u);
    // The newline in the pattern ties the four spaces to the start of a line, so the text must be
    // one of the indented lines and not part of a reading's own line.
    EXPECT_NE(err.find("\n    claims"), std::string::npos);
    EXPECT_NE(err.find("\n    stopped by "), std::string::npos);
    EXPECT_NE(err.find(" score "), std::string::npos);
    EXPECT_NE(err.find(" complete "), std::string::npos);
    ::testing::internal::CaptureStderr();
    // The same question with the variable gone must write nothing, so the setting may not be
    // remembered from the first call.
    ask(pack, "accuracy score of the labels");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// A model with formula capabilities and vocabularies, beside one procedure.
TEST(Ask, FormulaReadings) {
    const ModelPack pack = test::load_fixture(embedded_vocabulary_model());
    struct Case {
        std::string question, outcome, capability;
        std::string in_message;
    };
    // An empty outcome means that the question is computed and only the presence of an answer is
    // checked. An empty capability stands for a reply that names none.
    const Case cases[] = {
        // Computed (the fixture's relation is no formula the engine solves; the outcome is its own).
        {"what is the kinetic energy of a 2 kg body moving at 3 m/s?", "", "kinetic_energy", ""},
        {"what is the kinetic energy", "NEEDS_INPUT", "kinetic_energy", "it needs: m, v"},
        // A refused wording is a doubt of the procedure's reading too.
        {"what is the mean per unit of [2, 3]", "NEEDS_INPUT", "ml_mean",
         "the wording 'per unit' is not read by this reader"},
        // No formula names the asked quantity: the pass's notes say why nothing reads it.
        {"what is the travel of a relativistic 2 kg body", "OUT_OF_SCOPE", "",
         "No capability of this model reads this question (the wording 'relativistic' is not read by this reader; "
         "the asked quantity is not named). Search the capabilities, or use a documented example."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const Json reply = ask(pack, c.question);
        if (c.outcome.empty()) {
            EXPECT_TRUE(reply.contains("answer")) << reply.to_string();
        } else {
            EXPECT_EQ(reply["outcome"].as_string(), c.outcome) << reply.to_string();
        }
        // value_or turns a null capability into the empty string that the table uses.
        EXPECT_EQ(reply["capability"].as_string().value_or(""), c.capability);
        // Looks for a part of the message only. An empty in_message is found at position 0, so it
        // accepts any message, or none.
        EXPECT_NE(reply["message"].as_string().value_or("").find(c.in_message), std::string::npos)
            << reply["message"].to_string();
    }
    // A formula's request carries its target.
    const Json computed = ask(pack, cases[0].question);
    EXPECT_EQ(computed["kind"].as_string(), "formula");
    // The inputs keep their units as text, just as the question wrote them. The target is checked
    // apart from them, in the request.
    EXPECT_EQ(computed["inputs"].to_string(), R"({"m":"2 kg","v":"3 m/s"})");
    EXPECT_EQ(computed["request"]["target"].as_string(), "E");
}

}  // namespace
}  // namespace qn
