/*
 * Checks how a question is matched against formulas to give readings: a target, the inputs found,
 * the inputs still needed and any doubts. Candidates are picked by key instead of by search, so
 * their order and score are known. They go with the tokenized question through one call, which
 * returns the readings and the notes on the question. The tests share one constant fixture pack
 * and its index, and a test that needs another pack works on a copy.
 */
#include "qn/ask/formula_readings.h"

#include <gtest/gtest.h>

#include <optional>

#include "../engine/fixture_packs.h"
#include "qn/ask/question_terms.h"
#include "qn/embedded/vocabulary_model.h"

namespace qn {
namespace {

using Strings = std::vector<std::string>;
using Inputs = std::vector<std::pair<std::string, std::string>>;

// The pack must stay declared before the index: members are initialized in declaration order, and
// the index is built from the pack.
struct Fixture {
    ModelPack pack = test::load_fixture(embedded_vocabulary_model());
    SearchIndex index = build_search_index(pack);

    // The candidates of these keys, in this order, each with the score 2.5.
    std::vector<ScoredEntry> candidates(std::initializer_list<std::string_view> keys) const {
        std::vector<ScoredEntry> out;
        for (std::string_view key : keys) {
            // An unknown key fails the test and is left out, so the list may be shorter than the
            // keys but holds only real positions.
            const std::optional<std::size_t> at = entry_position(index, key);
            EXPECT_TRUE(at) << key;
            if (at) out.push_back({static_cast<std::uint32_t>(*at), 2.5f});
        }
        return out;
    }

    // Runs the whole path from raw question to readings, leaving out only the search that would
    // choose and score the candidates.
    FormulaPass read(std::string_view question, std::initializer_list<std::string_view> keys) const {
        return apply_terms(pack, index, tokenize_question(question), candidates(keys));
    }
};

// Built on first use and shared afterwards, so the embedded model is loaded and indexed once for
// this file. It is constant so that no test can change what another one sees.
const Fixture& fixture() {
    static const Fixture f;
    return f;
}

Inputs texts_of(const InputPairs& inputs) {
    Inputs out;
    for (const auto& [symbol, value] : inputs) {
        // A value of another type becomes a marker text, so the comparison fails with a readable
        // difference instead of throwing.
        const std::string* text = std::get_if<std::string>(&value.v);
        out.emplace_back(symbol, text ? *text : "<not a text>");
    }
    return out;
}

TEST(ApplyTerms, ReadsFormulaQuestions) {
    // Inputs and needs are compared in order, and that order is the formula's, not the question's:
    // "after 3 s at 2 m/s" gives v before t. An input without a value appears in the needs unless
    // a usable default covers it. That is why g is missing from both lists for a plain fall and is
    // needed on the moon. A stated value goes before an implied one: with g = 3.7 m/s^2 "on earth"
    // does not bring in 9.81.
    const struct {
        const char* question;
        const char* key;
        std::optional<std::string> target;  // nothing: the formula gives no reading
        Inputs inputs;
        Strings needs;
        Strings doubts;
    } cases[] = {
        {"what is the kinetic energy of a 2 kg body moving at 3 m/s?", "kinetic_energy", "E",
         {{"m", "2 kg"}, {"v", "3 m/s"}}, {}, {}},
        {"what is the kinetic energy", "kinetic_energy", "E", {}, {"m", "v"}, {}},
        {"what is the kinetic energy mass", "kinetic_energy", "E", {}, {"m", "v"},
         {"the asked 'mass' is not part of kinetic energy"}},
        // Data-set nouns are never reported.
        {"what is the kinetic energy sample", "kinetic_energy", "E", {}, {"m", "v"}, {}},
        {"what is the kinetic energy measurements", "kinetic_energy", "E", {}, {"m", "v"}, {}},
        // Three values for two inputs: one finds no input.
        {"what is the kinetic energy of 2 kg at 3 m/s and 4 m/s", "kinetic_energy", std::nullopt, {}, {}, {}},
        // A value of a dimension no input has.
        {"what is the kinetic energy after 2 s", "kinetic_energy", std::nullopt, {}, {}, {}},
        // The question's notes become every reading's doubts, in the order made.
        {"what is the kinetic energy per unit mass of [2, 3]", "kinetic_energy", "E", {}, {"m", "v"},
         {"the wording 'per unit' is not read by this reader", "a list of values"}},

        // "speed" names both speeds of the formula and neither more than the other.
        {"what is the speed", "speed_change", std::nullopt, {}, {}, {}},
        {"what is the speed initial", "speed_change", "v_i", {}, {"v_f", "a", "t"}, {}},
        {"what is the final speed", "speed_change", "v_f", {}, {"v_i", "a", "t"}, {}},
        // Two speeds, each placed by the words before it.
        {"what is the acceleration if the initial speed is 3 m/s and the final speed is 9 m/s after 2 s",
         "speed_change", "a", {{"v_f", "9 m/s"}, {"v_i", "3 m/s"}, {"t", "2 s"}}, {}, {}},
        {"what is the acceleration if one speed is 3 m/s and another speed is 9 m/s after 2 s", "speed_change",
         std::nullopt, {}, {}, {}},
        // "from rest" implies the initial speed, 0 with no unit.
        {"what is the final speed from rest after 2 s with an acceleration of 3 m/s^2", "speed_change", "v_f",
         {{"v_i", "0.0 "}, {"a", "3 m/s^2"}, {"t", "2 s"}}, {}, {}},

        // g has a default that does not hold on another planet; "on earth" implies it.
        {"what is the fall time from 20 m", "free_fall", "t", {{"h", "20 m"}}, {}, {}},
        {"what is the fall time from 20 m on the moon", "free_fall", "t", {{"h", "20 m"}}, {"g"}, {}},
        {"what is the fall time from 20 m on earth", "free_fall", "t", {{"h", "20 m"}, {"g", "9.81 m/s^2"}}, {}, {}},
        {"what is the fall time from 20 m with g = 3.7 m/s^2 on earth", "free_fall", "t",
         {{"h", "20 m"}, {"g", "3.7 m/s^2"}}, {}, {}},

        // steady_travel requires constant_speed and excludes accelerating.
        {"what is the distance after 3 s at 2 m/s", "steady_travel", "d", {{"v", "2 m/s"}, {"t", "3 s"}}, {},
         {"the situation 'constant speed' is not stated"}},
        {"what is the distance after 3 s at a steady pace of 2 m/s", "steady_travel", "d",
         {{"v", "2 m/s"}, {"t", "3 s"}}, {}, {}},
        {"what is the distance after 3 s at a steady pace while speeding up", "steady_travel", std::nullopt, {}, {},
         {}},
    };
    for (const auto& c : cases) {
        const FormulaPass pass = fixture().read(c.question, {c.key});
        // One candidate gives at most one reading. The count is asserted first because the code
        // below indexes the first reading.
        ASSERT_EQ(pass.readings.size(), c.target ? 1u : 0u) << c.question;
        if (!c.target) continue;
        const CapabilityReading& r = pass.readings[0];
        EXPECT_EQ(r.key, c.key) << c.question;
        EXPECT_EQ(r.target, c.target) << c.question;
        EXPECT_EQ(texts_of(r.inputs), c.inputs) << c.question;
        EXPECT_EQ(r.needs, c.needs) << c.question;
        EXPECT_EQ(r.doubts, c.doubts) << c.question;
        // The same for every formula reading here: nothing is left unread, the score is the
        // candidate's own 2.5 and no bonus is added.
        EXPECT_EQ(r.unread, 0u);
        EXPECT_EQ(r.score, 2.5f);
        EXPECT_EQ(r.bonus, 0.0f);
    }
}

TEST(ApplyTerms, OneReadingPerFormulaCandidateInCandidateOrder) {
    // "speed" names the one speed of kinetic_energy but two of speed_change; the procedure's
    // candidate gives nothing.
    const FormulaPass pass = fixture().read("what is the speed", {"speed_change", "ml_mean", "kinetic_energy"});
    // Three candidates go in and one reading comes out, so a candidate that gives nothing leaves
    // no empty entry behind.
    ASSERT_EQ(pass.readings.size(), 1u);
    EXPECT_EQ(pass.readings[0].key, "kinetic_energy");
    EXPECT_EQ(pass.readings[0].target, "v");
    // A candidate that is passed over leaves no trace in the notes either; they concern the
    // question.
    EXPECT_TRUE(pass.notes.empty());
}

TEST(ApplyTerms, ReadsOnlyTheFirstFortyCandidates) {
    const Fixture& f = fixture();
    const std::vector<ScoredEntry> mean = f.candidates({"ml_mean"});
    const std::vector<ScoredEntry> energy = f.candidates({"kinetic_energy"});
    // Tests both sides of the limit. With 39 fillers the energy formula is the 40th candidate and
    // is read; with 40 it is the 41st and is not. The fillers repeat one procedure, which gives no
    // reading but still uses up a place.
    for (const std::size_t before : {39u, 40u}) {
        std::vector<ScoredEntry> candidates(before, mean[0]);
        candidates.push_back(energy[0]);
        const FormulaPass pass = apply_terms(f.pack, f.index, tokenize_question("what is the kinetic energy"), candidates);
        EXPECT_EQ(pass.readings.size(), before < 40 ? 1u : 0u) << before;
    }
}

TEST(ApplyTerms, WithoutLabelsNoFormulaReadsAndTheQuestionIsNotedOnce) {
    const Fixture& f = fixture();
    // "weight" has no label in the fixture. Two candidates are tried, yet the note comes once
    // because it belongs to the question and not to a formula.
    EXPECT_EQ(f.read("what is the weight of a 2 kg body", {"kinetic_energy", "free_fall"}).notes,
              (Strings{"the asked quantity is not named"}));

    // A copy, since the shared fixture must keep its labels. Without labels and terms even
    // "kinetic energy" names no quantity.
    ModelPack bare = f.pack;
    bare.labels.clear();
    bare.terms = parse_json("{}").value();
    const SearchIndex index = build_search_index(bare);
    // These positions come from the fixture's index but are used with the new one, so both must
    // number the entries alike for them to mean the four formulas.
    const std::vector<ScoredEntry> all = f.candidates({"kinetic_energy", "speed_change", "free_fall", "steady_travel"});
    const FormulaPass pass =
        apply_terms(bare, index, tokenize_question("what is the kinetic energy of a 2 kg body at 3 m/s"), all);
    EXPECT_TRUE(pass.readings.empty());
    EXPECT_EQ(pass.notes, (Strings{"the asked quantity is not named"}));

    const FormulaPass listed = apply_terms(bare, index, tokenize_question("the kinetic energy of [1, 2]"), all);
    // Notes made while reading the question come first, and the missing quantity is added after
    // them.
    EXPECT_EQ(listed.notes, (Strings{"a list of values", "the asked quantity is not named"}));
}

}  // namespace
}  // namespace qn
