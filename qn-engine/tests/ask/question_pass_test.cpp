/*
 * Checks the one pass over a question that comes before any formula is tried. It collects the
 * stated values with their dimensions, the situations given as tags, the label of the asked
 * quantity and notes on wordings that cannot be read. Tokens, a pack and the term vocabulary read
 * from that pack go in, and one result comes out. Most tests use the shared fixture vocabulary,
 * while the last builds small packs to control which labels compete.
 */
#include "qn/ask/question_pass.h"

#include <gtest/gtest.h>

#include "../engine/fixture_packs.h"
#include "qn/embedded/vocabulary_model.h"

namespace qn {
namespace {

using Strings = std::vector<std::string>;

const ModelPack& vocabulary_pack() {
    static const ModelPack pack = test::load_fixture(embedded_vocabulary_model());
    return pack;
}

// The vocabulary is read from the same pack on every call, so a test that passes or changes its
// own pack gets matching terms.
QuestionPass pass_of(std::string_view question, const ModelPack& pack = vocabulary_pack()) {
    return read_question_pass(tokenize_question(question), pack, read_term_vocabulary(pack.terms));
}

// Notes are compared as whole strings, so this sentence must match the reader's character for
// character.
std::string wording(std::string_view w) { return "the wording '" + std::string(w) + "' is not read by this reader"; }

TEST(PhraseOccurs, NeedsTheWholeRunOfWords) {
    const Strings words{"cost", "per", "unit", "length"};
    EXPECT_TRUE(phrase_occurs("per unit", words));
    EXPECT_TRUE(phrase_occurs("Per_Unit", words));  // read as the question's words are
    EXPECT_FALSE(phrase_occurs("per length", words));
    // An empty phrase must not count as found, or an empty entry would match every question.
    EXPECT_FALSE(phrase_occurs("", words));
    EXPECT_FALSE(phrase_occurs("cost per unit length more", words));
    EXPECT_FALSE(phrase_occurs("un", words));  // words, not letters
}

TEST(QuestionPass, NotesTheWordingsItDoesNotRead) {
    // The fixture: "unsupported" ["per unit", "relativistic"], "sign" ["clockwise", "spin"],
    // "refine" ["normalis"].
    const struct {
        // Notes follow the order of the wording groups, and a question can collect several. The
        // length of a sign wording matters: "clockwise" is found in "clockwisely", but "spin" is
        // not found in "spinning".
        const char* question;
        Strings notes;
    } cases[] = {
        {"the cost per unit length", {wording("per unit")}},
        {"the cost per length", {}},
        {"turning clockwisely", {wording("clockwise")}},  // a long sign wording begins a word
        {"turning anti-clockwise", {wording("clockwise")}},
        {"a spinning top", {}},  // a short one only matches whole words
        {"a spin test", {wording("spin")}},
        {"relativisticness", {}},  // an unsupported wording only matches whole words
        {"relativistic spin", {wording("relativistic"), wording("spin")}},
        {"normalised counts", {wording("normalis")}},
    };
    for (const auto& c : cases) EXPECT_EQ(pass_of(c.question).notes, c.notes) << c.question;
}

TEST(QuestionPass, ReadsStatedValuesAndListsInQuestionOrder) {
    // Each list leaves its own note, so two lists give the same note twice, and their elements do
    // not become stated values.
    const QuestionPass lists = pass_of("the mean of [1, 2] and [3, 4]");
    EXPECT_EQ(lists.notes, (Strings{"a list of values", "a list of values"}));
    EXPECT_TRUE(lists.values.empty());

    const QuestionPass q = pass_of("x^2 = 9 m and the speed is 3 m/s, 7");
    ASSERT_EQ(q.values.size(), 3u);  // the exponent 2 is no stated value
    EXPECT_EQ(q.values[0].text, "9 m");
    Dimension metre;
    metre[BaseDim::M] = Exponent(1);
    EXPECT_EQ(q.values[0].dimension, metre);
    EXPECT_EQ(q.values[1].text, "3 m/s");
    // Asserted first because the next lines index the first nearby term. The word "speed" before
    // the value is what later ties 3 m/s to an input.
    ASSERT_EQ(q.values[1].nearby.size(), 1u);
    EXPECT_EQ(q.values[1].nearby[0].term, "speed");
    EXPECT_EQ(q.values[1].nearby[0].weight, 1.0f);
    EXPECT_EQ(q.values[2].text, "7");
    EXPECT_TRUE(q.values[2].dimension.is_dimensionless());
    // A scale is read exactly or the value is not stated at all.
    const QuestionPass scaled = pass_of("x = 40k, y = 2 million, z = 5 percent, w = 4 hundred, v = 2^2");
    // Five amounts are written and three are kept. "40k" becomes 40 times 1000 and "2 million" is
    // written out likewise, while "5 percent" keeps its number with a percent sign. The other two
    // each leave a note instead of a wrong value.
    ASSERT_EQ(scaled.values.size(), 3u);
    EXPECT_EQ(scaled.values[0].text, "40000.0");
    EXPECT_EQ(scaled.values[1].text, "2000000.0");
    EXPECT_EQ(scaled.values[2].text, "5 %");
    EXPECT_EQ(scaled.notes, (Strings{"'4 hundred' is not a number this reader reads", "'2^2' is not a number this reader reads"}));
}

TEST(QuestionPass, StatesSituationsFromPhrasesAndValueKinds) {
    using Tags = std::unordered_set<std::string>;
    // Expected once per question, together with the "thermal" tag, whether or not other tags are
    // present.
    const std::string state_note = "the wording sets which state a stated quantity belongs to";
    const struct {
        const char* question;
        Tags tags;
        Strings notes;
    } cases[] = {
        {"a stone dropped on the moon", {"other_planet"}, {}},
        {"the moon", {}, {}},
        // "temperature" is tagged "thermal", which sets the state of a quantity.
        {"water warmed to 300 K", {"thermal"}, {state_note}},
        // A dimensionless kind tags nothing.
        {"a count of 3", {}, {}},
        {"at a steady pace while speeding up, 300 K", {"constant_speed", "accelerating", "thermal"}, {state_note}},
    };
    for (const auto& c : cases) {
        const QuestionPass q = pass_of(c.question);
        // Tags are a set, so their order does not matter, whereas the notes are compared in order.
        EXPECT_EQ(q.tags, c.tags) << c.question;
        EXPECT_EQ(q.notes, c.notes) << c.question;
    }
}

// The label is the longest run of asked words that the pack knows, and the words outside it become
// the remainder. In "speed initial" the order does not fit the longer label, so "speed" is taken
// and "initial" is left over. Without a label all asked words remain.
TEST(QuestionPass, FindsTheLongestLabelOfTheAskedWords) {
    const struct {
        const char* question;
        Strings asked;
        Strings label;  // empty: no label
        std::string kind, role;
        Strings remainder;
    } cases[] = {
        {"what is the final speed of the car?", {"final", "speed"}, {"final", "speed"}, "speed", "final", {}},
        {"what is the speed", {"speed"}, {"speed"}, "speed", "plain", {}},
        {"what is the speed initial", {"speed", "initial"}, {"speed"}, "speed", "plain", {"initial"}},
        {"Find the kinetic-energy", {"kinetic", "energy"}, {"kinetic", "energy"}, "energy", "plain", {}},
        {"what is the kinetic energy mass", {"kinetic", "energy", "mass"}, {"kinetic", "energy"}, "energy", "plain",
         {"mass"}},
        {"is the mass 3 kg?", {}, {}, "", "", {}},
        {"what is the weight", {"weight"}, {}, "", "", {"weight"}},
    };
    for (const auto& c : cases) {
        const QuestionPass q = pass_of(c.question);
        EXPECT_EQ(q.asked_words, c.asked) << c.question;
        EXPECT_EQ(q.remainder, c.remainder) << c.question;
        // Stops the case when presence differs, since the label is dereferenced below.
        ASSERT_EQ(q.label.has_value(), !c.label.empty()) << c.question;
        if (!q.label) continue;
        EXPECT_EQ(q.label->words, c.label) << c.question;
        EXPECT_EQ(q.label->kind, c.kind) << c.question;
        EXPECT_EQ(q.label->role, c.role) << c.question;
    }
}

TEST(QuestionPass, TwoLongestLabelsOfDifferentQuantitiesCancel) {
    ModelPack pack;
    // "peak speed" and "speed gain" are both two words long and overlap in the question, but their
    // roles differ. The shorter "gain" also matches, yet it does not step in when the two cancel.
    pack.labels = {{"peak speed", {"speed", "final"}}, {"speed gain", {"speed", "initial"}}, {"gain", {"number", "plain"}}};
    EXPECT_FALSE(pass_of("what is the peak speed gain", pack).label);

    // Of the same quantity: the first by phrase stays.
    pack.labels["speed gain"] = {"speed", "final"};
    // Both labels now mean the final speed. "peak speed" sorts before "speed gain", so it is kept
    // and "gain" is left as the remainder.
    const QuestionPass same = pass_of("what is the peak speed gain", pack);
    ASSERT_TRUE(same.label);
    EXPECT_EQ(same.label->words, (Strings{"peak", "speed"}));
    EXPECT_EQ(same.remainder, (Strings{"gain"}));

    // "how" opens the asked words, so a label may begin with it.
    pack.labels = {{"how long", {"time", "plain"}}};
    // The asked words end before "is", so the label covers them completely and nothing remains.
    const QuestionPass how = pass_of("how long is the fall?", pack);
    EXPECT_EQ(how.asked_words, (Strings{"how", "long"}));
    ASSERT_TRUE(how.label);
    EXPECT_EQ(how.label->kind, "time");
    EXPECT_TRUE(how.remainder.empty());
}

}  // namespace
}  // namespace qn
