// What the words before the values ask stands: a result added after them ("…, with intercept")
// is no second question, and the capability's name run straight into an input's label asks as
// it does with "for" between them. Generated from the model data, every capability.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "ask_table_checks.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/word_classes.h"

namespace dsml {
namespace {

using qn::Json;

struct Tally {
    int asked = 0, right = 0, refused = 0, wrong = 0;
};

void print(const char* what, const Tally& t) {
    std::cout << what << ": " << t.asked << " asked, " << t.right << " right, " << t.wrong << " wrong, " << t.refused
              << " refused\n";
}

// "<cap> <output A> for <inputs>, with <output B>": the plain question asks for A; B after the
// values behind "with" or "including" is never the answer.
TEST(AskAskedModifiers, AResultAddedAfterTheValuesIsNeverTheAnswer) {
    const qn::ModelPack& pack = model_accessor();
    const char* joiners[] = {"with", "including"};
    Tally tally;
    std::size_t turn = 0;
    for (const qn::Procedure& p : pack.procedures) {
        if (p.outputs.size() < 2) continue;
        const std::string inputs = written_with_symbols(example_inputs(p));
        for (const qn::OutputSpec& a : p.outputs)
            for (const qn::OutputSpec& b : p.outputs) {
                if (&a == &b) continue;
                const std::string q = in_sentence(p.name) + " " + names_of(a).back() + " for " + inputs + ", " +
                                      joiners[turn++ % std::size(joiners)] + " " + names_of(b).back();
                ++tally.asked;
                const Json reply = qn::ask(pack, q);
                if (text_of(reply["outcome"]) != "SOLVED") {
                    ++tally.refused;
                    continue;
                }
                const std::string key = text_of(reply["capability"]), got = text_of(reply["answer"]["solved_for"]);
                if (key == p.key && got == a.symbol) {
                    ++tally.right;
                    continue;
                }
                ++tally.wrong;
                ADD_FAILURE() << q << "\n  answered " << key << " " << got << ", not " << a.symbol;
            }
    }
    print("a result added after the values", tally);
    EXPECT_EQ(tally.wrong, 0);
    // When this test was made: 416 of 850 answered with the result asked before the values, the
    // rest refused.
    EXPECT_GE(tally.right, 416);
}

// The names the capability is asked by: its name in a sentence and each keyword.
std::vector<std::string> names_asked_by(const qn::Procedure& p) {
    std::vector<std::string> names{in_sentence(p.name)};
    names.insert(names.end(), p.keywords.begin(), p.keywords.end());
    return names;
}

// The question counted against the reply of its other wording: the same capability and answer,
// refused, or wrong.
void count_as_answered(const qn::ModelPack& pack, const std::string& q, const Json& other, const char* wording,
                       Tally& tally) {
    SCOPED_TRACE(q);
    ++tally.asked;
    const Json reply = qn::ask(pack, q);
    if (text_of(reply["outcome"]) != "SOLVED") {
        ++tally.refused;
        return;
    }
    if (text_of(reply["capability"]) == text_of(other["capability"]) &&
        reply["answer"].to_string() == other["answer"].to_string()) {
        ++tally.right;
        return;
    }
    ++tally.wrong;
    ADD_FAILURE() << "answered " << text_of(reply["capability"]) << " " << text_of(reply["answer"]["solved_for"]) << ", "
                  << wording << " " << text_of(other["capability"]) << " " << text_of(other["answer"]["solved_for"]);
}

// "<name> <label> = <value>, …" with each input first, answered as "<name> for <label> = …":
// the same outcome, capability, result and value; refused where "for" is answered counts against
// the floor, answered otherwise is wrong.
TEST(AskAskedModifiers, TheNameRunIntoAnInputsLabelAsksAsWithFor) {
    const qn::ModelPack& pack = model_accessor();
    Tally tally;
    int with_for = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        for (const std::string& name : names_asked_by(p))
            for (std::size_t first = 0; first < inputs.size(); ++first) {
                std::vector<ExampleInput> ordered{inputs[first]};
                for (std::size_t i = 0; i < inputs.size(); ++i)
                    if (i != first) ordered.push_back(inputs[i]);
                const std::string values = written_with_symbols(ordered);
                const Json plain = qn::ask(pack, name + " for " + values);
                if (text_of(plain["outcome"]) != "SOLVED") continue;
                ++with_for;
                count_as_answered(pack, name + " " + values, plain, "with 'for'", tally);
            }
    }
    print("the name run into an input's label", tally);
    EXPECT_EQ(tally.wrong, 0);
    EXPECT_GE(tally.asked, with_for);
    // At least 95 % of the questions answered with "for" are answered the same without it.
    EXPECT_GE(tally.right * 100, tally.asked * 95);
}

// "<name> <label> <value>, …" without "=", answered as "<name> <label> = <value>, …": the label
// written at once before its value ends the asked phrase either way.
TEST(AskAskedModifiers, LabelsWithoutEqualsAskAsWithEquals) {
    const qn::ModelPack& pack = model_accessor();
    Tally tally;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        std::string bare;
        for (const ExampleInput& in : inputs) bare += (bare.empty() ? "" : ", ") + in.symbol + " " + in.written;
        for (const std::string& name : names_asked_by(p)) {
            const Json with_equals = qn::ask(pack, name + " " + written_with_symbols(inputs));
            if (text_of(with_equals["outcome"]) != "SOLVED") continue;
            count_as_answered(pack, name + " " + bare, with_equals, "with '='", tally);
        }
    }
    print("labels without '='", tally);
    EXPECT_EQ(tally.wrong, 0);
    // When this test was made: 282 of 310 right, the rest refused (a flag or a choice written as
    // "bias 1", "criterion gini").
    EXPECT_GE(tally.right, 282);
}

// "<output's noun> after the <capability's name> for …" for every output whose meaning says
// "after" or "before" ("weights after the epoch"): that output, the word read in any order; the
// other word never answers it.
TEST(AskAskedModifiers, TheTimeWordOfAnOutputsMeaningIsReadInAnyOrder) {
    const qn::ModelPack& pack = model_accessor();
    const std::vector<std::pair<std::string, std::string>> times = {{"after", "before"}, {"before", "after"}};
    Tally tally, other;
    for (const qn::Procedure& p : pack.procedures) {
        const std::string inputs = written_with_symbols(example_inputs(p));
        for (const qn::OutputSpec& out : p.outputs)
            for (const auto& [time, opposite] : times) {
                const std::size_t at = out.meaning.find(" " + time + " ");
                if (at == std::string::npos) continue;
                // A noun phrase before the word, not a clause ("distinct scores, descending (one …").
                const std::string noun = out.meaning.substr(0, at);
                if (noun.find_first_of(",(") != std::string::npos) continue;
                for (const std::string& name : names_asked_by(p)) {
                    const std::string q = noun + " " + time + " the " + name + " for " + inputs;
                    SCOPED_TRACE(q);
                    ++tally.asked;
                    const Json reply = qn::ask(pack, q);
                    if (text_of(reply["outcome"]) != "SOLVED") {
                        ++tally.refused;
                    } else if (text_of(reply["capability"]) == p.key && text_of(reply["answer"]["solved_for"]) == out.symbol) {
                        ++tally.right;
                    } else {
                        ++tally.wrong;
                        ADD_FAILURE() << "answered " << text_of(reply["capability"]) << " "
                                      << text_of(reply["answer"]["solved_for"]) << ", not " << out.symbol;
                    }
                    const std::string flipped = noun + " " + opposite + " the " + name + " for " + inputs;
                    ++other.asked;
                    const Json turned = qn::ask(pack, flipped);
                    if (text_of(turned["outcome"]) != "SOLVED") {
                        ++other.refused;
                    } else if (text_of(turned["answer"]["solved_for"]) == out.symbol) {
                        ++other.wrong;
                        ADD_FAILURE() << flipped << "\n  answered " << out.symbol;
                    } else {
                        ++other.right;
                    }
                }
            }
    }
    print("the output's time word", tally);
    print("the other time word", other);
    EXPECT_EQ(tally.wrong, 0);
    EXPECT_EQ(other.wrong, 0);
    // When this test was made: 19 of 26 right, the rest refused.
    EXPECT_GE(tally.right, 19);
}

// "<output> of the best <keyword> for …" where the capability's name opens with that selecting
// word ("Best decision-tree split"): answered as without it; another selecting word there
// ("the worst …") selects what no result gives and is never answered.
TEST(AskAskedModifiers, TheNamesFirstWordBeforeAKeywordNamesTheCapability) {
    const qn::ModelPack& pack = model_accessor();
    Tally tally;
    int other_answered = 0, other_asked = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::string first = in_sentence(p.name.substr(0, p.name.find(' ')));
        if (!qn::has_class(first, qn::WordClass::Selector)) continue;
        const std::string inputs = written_with_symbols(example_inputs(p));
        for (const std::string& keyword : p.keywords)
            for (const qn::OutputSpec& out : p.outputs) {
                const std::string asked = names_of(out).back() + " of the ";
                const Json plain = qn::ask(pack, asked + keyword + " for " + inputs);
                if (text_of(plain["outcome"]) != "SOLVED") continue;
                count_as_answered(pack, asked + first + " " + keyword + " for " + inputs, plain, "without it", tally);
                const std::string other = asked + (first == "worst" ? "best" : "worst") + " " + keyword + " for " + inputs;
                ++other_asked;
                if (text_of(qn::ask(pack, other)["outcome"]) == "SOLVED") {
                    ++other_answered;
                    ADD_FAILURE() << other;
                }
            }
    }
    print("the name's first word before a keyword", tally);
    std::cout << "another selecting word: " << other_asked << " asked, " << other_answered << " answered\n";
    EXPECT_EQ(tally.wrong, 0);
    // When this test was made: 25 of 25 right.
    EXPECT_GE(tally.right, 25);
}

// The reproducers (tests/data/ask_asked_modifiers.jsonl): a result added after the values, two
// results joined after them, the name run into the first label, the whole name after an opening
// verb.
TEST(AskAskedModifiers, ReproducersAreAnsweredRightOrRefused) {
    expect_answered_or_refused(model_accessor(), read_ask_table("ask_asked_modifiers"));
}

}  // namespace
}  // namespace dsml
