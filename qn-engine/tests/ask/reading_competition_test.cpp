/*
 * Checks which readings of a question count as rivals of the best one, how negation words become
 * doubts on readings, and what the debug trace prints about them. Readings are built by hand with
 * a key, a score and perhaps a target, so that scores and claims are exact. The competition cases
 * run through an index built from a small pack whose output meanings are set per test, while the
 * trace cases compare whole strings. The last test changes an environment variable of the process
 * and removes it before it ends.
 */
#include "qn/ask/reading_competition.h"

#include <gtest/gtest.h>

#include "search_fixture.h"

namespace qn {
namespace {

// Fields not passed here keep the defaults of CapabilityReading; the trace test relies on this
// when it expects "complete false".
CapabilityReading reading(std::string key, float score, std::optional<std::string> target = std::nullopt) {
    CapabilityReading r;
    r.key = std::move(key);
    r.score = score;
    r.target = std::move(target);
    return r;
}

// The fixture gives each procedure the same output, "the computed value", which would make their
// targets read alike. The replacements let kappa and acc share the words agreement and score,
// while b shares neither with them. The positions 0, 1 and 2 are Cohen's kappa, balanced accuracy
// and Brier score.
ModelPack pack_with_targets() {
    ModelPack pack = testing::search_fixture_pack();
    pack.procedures[0].outputs = {OutputSpec{"kappa", "number", "the agreement score", nullptr}};
    pack.procedures[1].outputs = {OutputSpec{"acc", "number", "agreement scores", nullptr}};
    pack.procedures[2].outputs = {OutputSpec{"b", "number", "mean squared error", nullptr}};
    return pack;
}

// Drains the competition into a list of keys. The loop ends at the first null, so the state must
// move on with each call. The index and the pointers into others stay alive for the whole loop,
// and the keys are copied out before they go.
std::vector<std::string> competitors(const ModelPack& pack, const CapabilityReading& best,
                                     const std::vector<CapabilityReading>& others) {
    std::vector<const CapabilityReading*> rest;
    for (const CapabilityReading& r : others) rest.push_back(&r);
    const SearchIndex index = build_search_index(pack);
    CompetitionState state{index, best, rest};
    std::vector<std::string> keys;
    while (const CapabilityReading* r = next_competing_reading(state)) keys.push_back(r->key);
    return keys;
}

TEST(ReadingCompetition, CloseScoresOrTheSameQuantityCompete) {
    const ModelPack pack = pack_with_targets();
    struct Case {
        CapabilityReading best;
        std::vector<CapabilityReading> others;
        std::vector<std::string> want;
    };
    // Without a shared target the cut against 10 falls between 8.3 and 8.4, and 2.0 against 2.4, a
    // ratio of 0.833, still competes. A shared target widens it: b at 8.3 competes in the second
    // row, but c at 4.9 is too far even so. There d also has 8.3 but no target, so it is judged by
    // closeness alone and drops out. In the fourth row "mean squared error" shares no word with
    // "the agreement score", so 8.3 is again too low.
    const Case cases[] = {
        {reading("a", 10.0f), {reading("b", 8.4f), reading("c", 8.3f), reading("d", 4.9f)}, {"b"}},
        {reading("a", 10.0f, "t"), {reading("b", 8.3f, "t"), reading("c", 4.9f, "t"), reading("d", 8.3f)}, {"b"}},
        // Different symbols whose meanings read alike ("agreement score").
        {reading("ml_cohen_kappa", 10.0f, "kappa"), {reading("ml_balanced_accuracy", 8.3f, "acc")}, {"ml_balanced_accuracy"}},
        {reading("ml_cohen_kappa", 10.0f, "kappa"), {reading("ml_brier_score", 8.3f, "b")}, {}},
        {reading("a", 2.4f), {reading("b", 2.0f)}, {"b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(competitors(pack, c.best, c.others), c.want) << c.best.key;
    const SearchIndex index = build_search_index(pack);
    // "the agreement score" loses its stop word and leaves two words. The score of 0 shows that
    // the words come from the target alone; a reading with no target gives no list at all, which
    // differs from an empty one.
    EXPECT_EQ(target_meaning_words(index, reading("ml_cohen_kappa", 0, "kappa")),
              (std::vector<std::string>{"agreement", "score"}));
    EXPECT_EQ(target_meaning_words(index, reading("ml_cohen_kappa", 0)), std::nullopt);
}

TEST(ReadingCompetition, TheFirstNegationWordIsNotedOnEveryReading) {
    struct Case {
        const char* question;
        const char* word;  // null: none
    };
    // The first question holds both "not" and "without", yet one doubt is expected, for the
    // earlier word. "don't" must come through as a single word, apostrophe included.
    const Case cases[] = {
        {"What is the kappa, not the score, without ties?", "not"},
        {"Rotate counter-clockwise", "clockwise"},
        {"Why don't they agree?", "don't"},
        {"What is the kappa?", nullptr},
    };
    for (const Case& c : cases) {
        std::vector<CapabilityReading> rs = {reading("a", 1), reading("b", 2)};
        note_negation_words(tokenize_question(c.question), rs);
        for (const CapabilityReading& r : rs) {
            // A null word must be handled apart, since it cannot be joined into the expected text.
            if (c.word == nullptr) EXPECT_TRUE(r.doubts.empty());
            else
                EXPECT_EQ(r.doubts, std::vector<std::string>{std::string("the word '") + c.word +
                                                            "' changes the meaning in a way this reader does not read"});
        }
    }
    std::vector<CapabilityReading> none;
    note_negation_words(tokenize_question("not"), none);
    EXPECT_TRUE(none.empty());
    // A negation a binding claimed ("no" of "no bias" read as the flag) is no doubt of that
    // reading; the other reading, which did not claim it, still notes it.
    const std::vector<QuestionToken> tokens = tokenize_question("a layer with no bias");
    std::vector<CapabilityReading> rs = {reading("a", 1), reading("b", 2)};
    // The claims need one slot per token before any can be set. Counting from 0, "no" is token 3
    // of "a layer with no bias". The second reading keeps its default claims and must still get
    // its doubt.
    rs[0].claims = WordClaims(tokens.size());
    rs[0].claims.claim(3, Claim::Negation, "bias");
    note_negation_words(tokens, rs);
    EXPECT_TRUE(rs[0].doubts.empty());
    EXPECT_EQ(rs[1].doubts.size(), 1u);
}

TEST(ReadingCompetition, KeysNamesAndTheTrace) {
    const ModelPack pack = testing::search_fixture_pack();
    const SearchIndex index = build_search_index(pack);
    // Each candidate holds a position in the index and a score, so 2 is Brier score and 0 is
    // Cohen's kappa. The keys keep the order of the candidates, and a limit of 4 over two
    // candidates gives just the two.
    const std::vector<ScoredEntry> candidates = {{2, 3.0f}, {0, 1.0f}};
    EXPECT_EQ(candidate_keys(candidates, index, 4), (std::vector<std::string>{"ml_brier_score", "ml_cohen_kappa"}));
    EXPECT_EQ(candidate_keys(candidates, index, 1), (std::vector<std::string>{"ml_brier_score"}));
    EXPECT_EQ(capability_name(pack, "ml_brier_score"), std::make_pair(std::string("Brier score"), std::string("procedure")));
    // An unknown key gives a pair of empty strings rather than a failure.
    EXPECT_EQ(capability_name(pack, "nope"), std::make_pair(std::string(), std::string()));

    CapabilityReading r = reading("ml_brier_score", 2.5f, "b\"x");
    r.needs = {"p"};
    r.unread = 1;
    // The quote inside the target is escaped, and the score is printed with three decimals.
    EXPECT_EQ(ask_trace_block(r),
              "ml_brier_score                           score   2.500"
              " complete false needs [\"p\"] unread 1 doubt [] target Some(\"b\\\"x\")\n");
    EXPECT_EQ(debug_option(std::nullopt), "None");
    // The newline is written as a backslash and an n, so a listed text cannot split a trace line.
    EXPECT_EQ(debug_list(std::vector<std::string>{"a\nb", "c"}), "[\"a\\nb\", \"c\"]");
}

// Under its line, a reading shows what claimed each word, what it bound, the values no label holds,
// the words it left unread and which check stopped it.
TEST(ReadingCompetition, TheTraceShowsClaimsBoundInputsAndTheStoppingCheck) {
    const std::vector<QuestionToken> tokens = tokenize_question("recall for TP = 40 in centimetres");
    CapabilityReading r = reading("ml_counts", 1.0f);
    r.claims = WordClaims(tokens.size());
    // The equals sign is a token too, which puts TP at 2 and 40 at 4. Tokens without a claim are
    // left out of the claims line.
    r.claims.claim(2, Claim::InputLabel, "TP");
    r.claims.claim(4, Claim::InputValue, "TP");
    r.inputs.emplace_back("TP", InputValue::number(40));
    r.inputs.emplace_back("FP", InputValue::number(10));
    r.placed_in_doubt = {"FP"};
    r.doubts = {"'centimetres' is not read: no name, input or result of this capability reads it"};
    r.unread_words = {"centimetres"};
    r.refused_by = "content words";
    EXPECT_EQ(ask_trace_details(r, tokens),
              "    claims \"TP\":label:TP \"40\":value:TP\n"
              "    bound [TP, FP]\n"
              "    held by no label [FP]\n"
              "    unread \"centimetres\"\n"
              "    stopped by the content words check\n");
    // With neither a refusing check nor a doubt left, the last line changes to "stopped by
    // nothing".
    r.refused_by.clear();
    r.doubts.clear();
    EXPECT_NE(ask_trace_details(r, tokens).find("stopped by nothing"), std::string::npos);
}

TEST(ReadingCompetition, TheTraceNeedsExactlyOne) {
    // Near misses of "1" must leave the trace off, including one with a trailing space. The
    // variable is read anew on each call, as the answers change within one process.
    for (const char* v : {"true", "01", "1 ", ""}) {
        setenv("QN_ASK_DEBUG", v, 1);
        EXPECT_FALSE(ask_debug_enabled()) << v;
    }
    setenv("QN_ASK_DEBUG", "1", 1);
    EXPECT_TRUE(ask_debug_enabled());
    // Ten readings go in and eight lines come out, so the trace is cut at eight readings with one
    // line each.
    std::vector<CapabilityReading> rs(10, reading("k", 1.0f));
    ::testing::internal::CaptureStderr();
    write_ask_trace(rs);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 8);
    // The environment belongs to the whole process, so a value left here would turn the trace on
    // for tests that run later.
    unsetenv("QN_ASK_DEBUG");
    EXPECT_FALSE(ask_debug_enabled());
}

}  // namespace
}  // namespace qn
