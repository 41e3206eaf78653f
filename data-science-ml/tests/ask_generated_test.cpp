// Questions made from the model's own data: each capability's worked example written out in
// words, with its outputs named, its lists unnamed, or a condition the reader cannot read added.
// A refusal is never wrong; an answer must be the capability and output the question names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "ask_examples.h"
#include "ask_tables.h"
#include "capability_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/capability_lexicon.h"
#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/reading_competition.h"
#include "qn/ask/word_kinds.h"
#include "qn/ask/reading_reply.h"
#include "qn/ask/terms.h"
#include "qn/ask/tokenizer.h"
#include "qn/ask/word_classes.h"
#include "qn/engine/compute_json.h"
#include "qn/unicode/unicode.h"
#include "test_parts.h"

namespace dsml {
namespace {

using qn::Json;

struct Tally {
    int right = 0, refused = 0, wrong = 0;
};

// Whether the reply is that capability's answer with that output, a refusal (false), or else.
void judge(const Json& reply, const std::string& key, const std::string& output, const std::string& question,
           Tally& tally) {
    if (text_of(reply["outcome"]) != "SOLVED") {
        ++tally.refused;
        return;
    }
    const std::string got_key = text_of(reply["capability"]), got = text_of(reply["answer"]["solved_for"]);
    if (got_key == key && got == output) {
        ++tally.right;
        return;
    }
    ++tally.wrong;
    ADD_FAILURE() << question << "\n  answered " << got_key << " " << got << ", not " << key << " " << output;
}

// Every output by each of its names, in one of four phrasings.
TEST(AskGenerated, AnOutputNamedIsTheOneAnswered) {
    const qn::ModelPack& pack = model_accessor();
    Tally tally;
    std::size_t turn = 0;
    // ASK_ALL_PHRASINGS set asks every name in all four phrasings: four times the cost.
    const bool all = std::getenv("ASK_ALL_PHRASINGS") != nullptr;
    for (const qn::Procedure& p : pack.procedures) {
        const std::string inputs = written_with_symbols(example_inputs(p));
        for (const qn::OutputSpec& out : p.outputs) {
            const std::vector<std::string> names = names_of(out);
            // The phrasings take turns, so that each is asked of a quarter of the names.
            for (const std::string& name : names) {
                const std::string phrasings[] = {p.name + " of " + inputs + ": what is the " + name + "?",
                                                 "What is the " + name + " of the " + p.name + " for " + inputs + "?",
                                                 inputs + ". Report the " + name + " of the " + p.name + ".",
                                                 "What " + name + " does the " + p.name + " give for " + inputs + "?"};
                for (std::size_t k = 0; k < std::size(phrasings); ++k) {
                    if (!all && k != turn % std::size(phrasings)) continue;
                    judge(qn::ask(pack, phrasings[k]), p.key, out.symbol, phrasings[k], tally);
                }
                ++turn;
            }
        }
    }
    std::cout << "named outputs: " << tally.right << " answered, " << tally.refused << " refused\n";
    EXPECT_EQ(tally.wrong, 0);
    // The count answered when this table was made: fewer is a loss to look into.
    EXPECT_GE(tally.right, 612);
}

// Every name of every output of a capability with several outputs, asked in each shape a new
// user writes, with the capability's full name and its documented title: never answered with
// another output or capability. `right` are the counts reached when the table was made, by
// shape; fewer is a loss to look into. In four parts of the shapes, each a CTest test.
class AskGeneratedParts : public ::testing::TestWithParam<::test::Part> {};

TEST_P(AskGeneratedParts, EveryShapeAnswersTheOutputItNames) {
    const qn::ModelPack& pack = model_accessor();
    const ::test::Part& part = GetParam();
    const std::vector<QuestionShape> shapes = question_shapes();
    const std::vector<std::string>& verbs = asking_verbs();
    std::vector<Tally> tallies(shapes.size());
    int names = 0;
    std::size_t turn = 0;
    for (const qn::Procedure& p : pack.procedures) {
        if (p.outputs.size() < 2) continue;
        const std::string inputs = written_with_symbols(example_inputs(p));
        const std::vector<std::string> titles = capability_titles(p);
        for (const qn::OutputSpec& out : p.outputs) {
            for (const std::string& o : names_of(out)) {
                ++names;
                for (const std::string& title : titles)
                    for (std::size_t s = 0; s < shapes.size(); ++s) {
                        // The verbs take turns: each name is asked with one of them.
                        const std::string& verb = verbs[turn++ % verbs.size()];
                        if (!part.holds(s)) continue;
                        const std::string q = shapes[s].write(o, title, inputs, verb);
                        judge(qn::ask(pack, q), p.key, out.symbol, q, tallies[s]);
                    }
            }
        }
    }
    std::cout << "output names of capabilities with several outputs: " << names << "\n";
    EXPECT_GE(names, 613);
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        if (!part.holds(s)) continue;
        std::cout << "  " << shapes[s].name << ": " << tallies[s].right << " right, " << tallies[s].refused
                  << " refused, " << tallies[s].wrong << " wrong\n";
        EXPECT_EQ(tallies[s].wrong, 0) << shapes[s].name;
        EXPECT_GE(tallies[s].right, shapes[s].right) << shapes[s].name;
    }
}

INSTANTIATE_TEST_SUITE_P(, AskGeneratedParts, ::testing::ValuesIn(::test::parts(4)), ::test::part_name);

// The output a capability's bare name answers.
std::string headline_output(const qn::Procedure& p) { return p.name_outputs.empty() ? p.primary : p.name_outputs.front(); }

// Whether the text shares a word with one of the output's names.
bool shares_a_name_word(const std::string& text, const qn::OutputSpec& out) {
    const std::vector<std::string> words = qn::phrase_terms(text);
    for (const std::string& name : names_of(out))
        for (const std::string& w : qn::phrase_terms(name))
            if (!qn::is_stop_word(w) && std::find(words.begin(), words.end(), w) != words.end()) return true;
    return false;
}

// An input's label names no output: "<cap> of <symbol> = <value>, ..." with an input whose
// symbol or meaning shares a word with another output's names is answered with the output the
// capability's name answers ("<cap>: <inputs>", else the headline), or refused.
TEST(AskGenerated, AnInputsLabelNamesNoOutput) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, answered = 0;
    for (const qn::Procedure& p : pack.procedures) {
        if (p.outputs.size() < 2) continue;
        const std::vector<ExampleInput> inputs = example_inputs(p);
        std::string headline = headline_output(p);
        const Json by_name = qn::ask(pack, p.name + ": " + written_with_symbols(inputs));
        if (text_of(by_name["outcome"]) == "SOLVED") headline = text_of(by_name["target"]);
        for (const ExampleInput& in : inputs) {
            const qn::InputSpec* spec = input_of(p, in.symbol);
            if (spec == nullptr) continue;
            const bool shares = std::any_of(p.outputs.begin(), p.outputs.end(), [&](const qn::OutputSpec& o) {
                return o.symbol != headline && (shares_a_name_word(in.symbol, o) || shares_a_name_word(spec->meaning, o));
            });
            if (!shares) continue;
            std::vector<ExampleInput> ordered{in};
            for (const ExampleInput& other : inputs)
                if (other.symbol != in.symbol) ordered.push_back(other);
            const std::string q = p.name + " of " + written_with_symbols(ordered);
            ++asked;
            const Json reply = qn::ask(pack, q);
            if (text_of(reply["outcome"]) != "SOLVED") continue;
            ++answered;
            EXPECT_EQ(text_of(reply["capability"]), p.key) << q;
            EXPECT_EQ(text_of(reply["target"]), headline) << q;
        }
    }
    std::cout << "input labels that share an output's word: " << asked << " asked, " << answered << " answered\n";
    EXPECT_GE(asked, 80);
}

std::optional<std::size_t> assignment_at(const std::string& q, const std::string& symbol);

// Where the question writes "<symbol> = <number>", the first such input: (start of the value,
// its end, the symbol).
std::optional<std::tuple<std::size_t, std::size_t, std::string>> first_number_assignment(const qn::Procedure& p,
                                                                                      const std::string& q) {
    std::optional<std::tuple<std::size_t, std::size_t, std::string>> first;
    for (const qn::InputSpec& in : p.inputs) {
        const std::optional<std::size_t> at = assignment_at(q, in.symbol);
        if (!at) continue;
        const std::size_t start = *at + in.symbol.size() + 3;
        std::size_t end = start;
        while (end < q.size() && (std::isdigit(static_cast<unsigned char>(q[end])) || q[end] == '.' || q[end] == '-'))
            ++end;
        if (end > start && q[end - 1] == '.') --end;
        if (end == start || !std::isdigit(static_cast<unsigned char>(q[end - 1]))) continue;
        if (end < q.size() && std::isalnum(static_cast<unsigned char>(q[end]))) continue;
        if (!first || start < std::get<0>(*first)) first = std::make_tuple(start, end, in.symbol);
    }
    return first;
}

// A documented question with one input written twice with two values, or with words appended
// that nothing of the question reads, is never answered.
TEST(AskGenerated, RepeatedValuesAndUnreadWordsAreNotAnswered) {
    const qn::ModelPack& pack = model_accessor();
    int repeated = 0, appended = 0;
    const std::vector<std::string> unread = {" after standardizing", " in centimetres"};
    std::size_t turn = 0;
    for (const qn::Procedure& p : pack.procedures)
        for (const std::string& documented : p.questions) {
            if (const auto at = first_number_assignment(p, documented)) {
                const auto& [start, end, symbol] = *at;
                const std::string value = documented.substr(start, end - start);
                const std::string other = value == "1" ? "2" : "1";
                const std::string q = documented.substr(0, end) + ", " + symbol + " = " + other + documented.substr(end);
                ++repeated;
                const Json reply = qn::ask(pack, q);
                EXPECT_NE(text_of(reply["outcome"]), "SOLVED") << q << "\n  " << reply["inputs"].to_string();
                if (text_of(reply["capability"]) == p.key && text_of(reply["outcome"]) == "NEEDS_INPUT") {
                    EXPECT_EQ(reply["inputs"].find(symbol), nullptr) << q << "\n  " << reply["inputs"].to_string();
                }
            }
            std::string q = documented;
            while (!q.empty() && (q.back() == '?' || q.back() == '.' || q.back() == ' ')) q.pop_back();
            const bool asks = documented.ends_with("?");
            q += unread[turn++ % unread.size()] + (asks ? "?" : "");
            ++appended;
            const Json reply = qn::ask(pack, q);
            EXPECT_NE(text_of(reply["outcome"]), "SOLVED") << q;
        }
    std::cout << "repeated values: " << repeated << " asked; unread words: " << appended << " asked\n";
    EXPECT_GE(repeated, 236);
    EXPECT_GE(appended, 525);
}

// Arithmetic on a named result ("the MAE squared", "half the loss") is no result the
// capability gives: every output by each of its names, in shapes that answer it plainly, with
// an arithmetic word the name does not hold, is never answered.
TEST(AskGenerated, ArithmeticOnANamedResultIsNotAnswered) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0;
    std::size_t turn = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::string inputs = written_with_symbols(example_inputs(p));
        for (const qn::OutputSpec& out : p.outputs) {
            const std::vector<std::string> names = names_of(out);
            for (const std::string& o : names) {
                const std::string questions[] = {p.name + ": " + o + " squared, " + inputs,
                                                 "What is half the " + o + " of the " + in_sentence(p.name) + " for " + inputs + "?",
                                                 in_sentence(p.name) + " " + o + " reciprocal for " + inputs,
                                                 "What is the square root of the " + o + " (" + in_sentence(p.name) + ") for " + inputs + "?"};
                const std::string& q = questions[turn++ % std::size(questions)];
                ++asked;
                const Json reply = qn::ask(pack, q);
                EXPECT_NE(text_of(reply["outcome"]), "SOLVED") << q << "\n  answered " << text_of(reply["target"]);
            }
        }
    }
    std::cout << "arithmetic on a named result: " << asked << " asked\n";
    EXPECT_GE(asked, 627);
}

// Two results listed together ("the MAE and the RMSE") are both asked: never answered with one
// of them. Each pair of neighbouring outputs of a capability with several, by their first names;
// a name inside the capability's own name or keywords names the capability, and is left out.
TEST(AskGenerated, TwoResultsListedTogetherAreNotAnsweredWithOne) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0;
    for (const qn::Procedure& p : pack.procedures) {
        if (p.outputs.size() < 2) continue;
        std::string own = p.name;
        for (const std::string& k : p.keywords) own += " " + k;
        const std::vector<std::string> own_words = qn::phrase_terms(own);
        auto inside_name = [&](const std::string& name) {
            const std::vector<std::string> words = qn::phrase_terms(name);
            return std::all_of(words.begin(), words.end(), [&](const std::string& w) {
                return std::find(own_words.begin(), own_words.end(), w) != own_words.end();
            });
        };
        const std::string inputs = written_with_symbols(example_inputs(p));
        for (std::size_t o = 0; o + 1 < p.outputs.size(); ++o) {
            const std::string a = names_of(p.outputs[o]).back(), b = names_of(p.outputs[o + 1]).back();
            if (inside_name(a) || inside_name(b)) continue;
            for (const std::string& q : {"What are the " + a + " and the " + b + " of the " + in_sentence(p.name) + " for " + inputs + "?",
                                         p.name + ": " + a + " and " + b + ", " + inputs}) {
                ++asked;
                const Json reply = qn::ask(pack, q);
                EXPECT_NE(text_of(reply["outcome"]), "SOLVED") << q << "\n  answered " << text_of(reply["target"]);
            }
        }
    }
    std::cout << "two results listed together: " << asked << " asked\n";
    // 258 when made; 256 since "mape" is a keyword of the MAPE and holds its two results' names;
    // 248 since "neighbour" and "neighbor" are one spelling, and the kNN names hold "neighbors".
    EXPECT_GE(asked, 248);
}

// A result named after "using" says how the answer is computed ("Robust scaler: X = [...]
// using the median"): never the answer. Each documented question with every output's name so
// appended, but for the result the bare name answers.
TEST(AskGenerated, AResultNamedAsTheMethodIsNotTheAnswer) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0;
    for (const qn::Procedure& p : pack.procedures) {
        if (p.outputs.size() < 2 || p.questions.empty()) continue;
        std::string documented = p.questions.front();
        while (!documented.empty() && (documented.back() == '?' || documented.back() == '.' || documented.back() == ' '))
            documented.pop_back();
        for (const qn::OutputSpec& out : p.outputs) {
            // The bare name's own result is answered by the name whatever follows.
            if (out.symbol == headline_output(p)) continue;
            const std::string q = documented + " using the " + names_of(out).back();
            ++asked;
            const Json reply = qn::ask(pack, q);
            EXPECT_FALSE(text_of(reply["outcome"]) == "SOLVED" && text_of(reply["target"]) == out.symbol)
                << q << "\n  answered " << text_of(reply["target"]);
        }
    }
    std::cout << "a result named as the method: " << asked << " asked\n";
    EXPECT_GE(asked, 212);
}

// A word of several pieces that shares one piece with a result's name ("r-squared" of
// bias_squared, "z-scores" of a score) asks for something else: every output's head word so written is never
// answered.
TEST(AskGenerated, APieceOfAWordNamesNoResult) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::string inputs = written_with_symbols(example_inputs(p));
        for (const qn::OutputSpec& out : p.outputs) {
            const std::vector<std::string> words = qn::phrase_terms(names_of(out).back());
            if (words.empty()) continue;
            // A letter that is no symbol of the capability ("r-squared", "z-scores").
            std::string words_of_capability = p.name;
            for (const qn::InputSpec& in : p.inputs) words_of_capability += " " + in.symbol + " " + in.meaning;
            for (const qn::OutputSpec& o : p.outputs) words_of_capability += " " + o.symbol + " " + o.meaning;
            const std::vector<std::string> own = qn::phrase_terms(qn::unicode::lower(words_of_capability));
            std::string letter = "j";
            for (const char* l : {"q", "u", "j"})
                if (std::find(own.begin(), own.end(), l) == own.end()) letter = l;
            const std::string q = "What is the " + letter + "-" + words.back() + " of the " + in_sentence(p.name) + " for " + inputs + "?";
            ++asked;
            const Json reply = qn::ask(pack, q);
            EXPECT_NE(text_of(reply["outcome"]), "SOLVED") << q << "\n  answered " << text_of(reply["target"]);
        }
    }
    std::cout << "a piece of a word: " << asked << " asked\n";
    EXPECT_GE(asked, 300);
}

// Words where a result is asked, right after the capability's name, that name a result of
// another capability only ("Adam optimizer: one update: H Y, w = ...", "convolution output
// size K for ..."): never answered with this capability's bare result. Names that share a word
// with this capability's own name, keywords, inputs or results are left out.
TEST(AskGenerated, AnotherCapabilitysResultAfterTheNameIsNotAnswered) {
    const qn::ModelPack& pack = model_accessor();
    std::vector<std::pair<std::string, std::string>> names;  // (capability, output name)
    for (const qn::Procedure& p : pack.procedures)
        for (const qn::OutputSpec& out : p.outputs)
            for (const std::string& n : names_of(out)) names.emplace_back(p.key, n);
    int asked = 0;
    std::size_t turn = 0;
    for (const qn::Procedure& p : pack.procedures) {
        std::string own = p.name;
        for (const std::string& k : p.keywords) own += " " + k;
        for (const qn::InputSpec& in : p.inputs) own += " " + in.symbol + " " + in.meaning;
        const std::vector<std::string> own_words = qn::phrase_terms(own);
        const std::string inputs = written_with_symbols(example_inputs(p));
        int taken = 0;
        for (std::size_t k = 0; k < names.size() && taken < 4; ++k) {
            const auto& [key, name] = names[(turn + k * 37) % names.size()];
            if (key == p.key) continue;
            const std::vector<std::string> words = qn::phrase_terms(name);
            // A word of the same family is shared too: "predicted" reads as the "prediction" of
            // the capability's name.
            const bool shared = std::any_of(words.begin(), words.end(), [&](const std::string& w) {
                const std::span<const std::string_view> family = qn::word_family(w);
                return std::find(own_words.begin(), own_words.end(), w) != own_words.end() ||
                       std::any_of(family.begin(), family.end(), [&](std::string_view f) {
                           return std::find(own_words.begin(), own_words.end(), f) != own_words.end();
                       }) ||
                       std::any_of(p.outputs.begin(), p.outputs.end(), [&](const qn::OutputSpec& o) { return shares_a_name_word(w, o); });
            });
            const bool prose = std::all_of(words.begin(), words.end(), [](const std::string& w) { return qn::is_stop_word(w); });
            if (shared || prose) continue;
            ++taken;
            const std::string q = taken % 2 == 0 ? p.name + ": " + name + ", " + inputs : in_sentence(p.name) + " " + name + " for " + inputs;
            ++asked;
            const Json reply = qn::ask(pack, q);
            EXPECT_NE(text_of(reply["outcome"]), "SOLVED") << q << "\n  answered " << text_of(reply["target"]);
        }
        turn += 11;
    }
    std::cout << "another capability's result after the name: " << asked << " asked\n";
    EXPECT_GE(asked, 400);
}

// Whether every list of the inputs keeps what the data declare of its input.
bool keeps_declarations(const qn::Procedure& p, const std::vector<ExampleInput>& inputs) {
    return std::none_of(inputs.begin(), inputs.end(), [&](const ExampleInput& in) {
        const qn::InputSpec* spec = input_of(p, in.symbol);
        return spec != nullptr && qn::breaks_declarations(*spec, in.value);
    });
}

// The places of the inputs the predicate takes as lists, and the other inputs, in order.
template <class IsList>
std::pair<std::vector<std::size_t>, std::vector<ExampleInput>> lists_and_named(const qn::Procedure& p,
                                                                               const std::vector<ExampleInput>& inputs,
                                                                               IsList is_list_input) {
    std::pair<std::vector<std::size_t>, std::vector<ExampleInput>> out;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const qn::InputSpec* in = input_of(p, inputs[i].symbol);
        if (in != nullptr && is_list_input(*in)) out.first.push_back(i);
        else out.second.push_back(inputs[i]);
    }
    return out;
}

// Whether a reply's asked output is what the lists give in either order: both orders agree on
// it, or the other order is refused.
bool order_cannot_change(const Json& reply, const Json& as_written, const Json& exchanged) {
    const std::string target = text_of(reply["answer"]["solved_for"]);
    const Json got = output_value(reply["answer"]["values"], target);
    const Json written = output_value(as_written, target), other = output_value(exchanged, target);
    const bool by_written = !written.is_null() && got == written && (exchanged.is_null() || other == written);
    const bool by_exchanged = !other.is_null() && got == other && as_written.is_null();
    return by_written || by_exchanged;
}

// Lists written without names are placed by order: a question is answered only when every
// exchange of two lists of one type gives the same asked output, or when exactly one of those orders
// keeps the data's declarations and the answer is that order's. Each capability is asked with
// its lists in the worked example's order and with its first two of one type exchanged.
TEST(AskGenerated, ListsPlacedByOrderAreAnsweredOnlyWhenOrderDoesNotMatter) {
    const qn::ModelPack& pack = model_accessor();
    int capabilities = 0, answered = 0, refused = 0, by_declarations = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        const auto [lists, named] = lists_and_named(p, inputs, [](const qn::InputSpec& in) { return is_list(in); });
        std::vector<std::pair<std::size_t, std::size_t>> pairs;  // lists of one type
        for (std::size_t a = 0; a < lists.size(); ++a)
            for (std::size_t b = a + 1; b < lists.size(); ++b)
                if (input_of(p, inputs[lists[a]].symbol)->type == input_of(p, inputs[lists[b]].symbol)->type)
                    pairs.emplace_back(lists[a], lists[b]);
        if (pairs.empty()) continue;
        ++capabilities;
        auto exchanged = [](std::vector<ExampleInput> v, std::pair<std::size_t, std::size_t> pair) {
            std::swap(v[pair.first].value, v[pair.second].value);
            std::swap(v[pair.first].written, v[pair.second].written);
            return v;
        };
        for (const std::vector<ExampleInput>& asked : {inputs, exchanged(inputs, pairs.front())}) {
            // The orders the question may mean: as written, and each exchange of two lists.
            std::vector<std::vector<ExampleInput>> orders{asked};
            for (const auto& pair : pairs) orders.push_back(exchanged(asked, pair));
            std::vector<const std::vector<ExampleInput>*> kept;
            for (const auto& order : orders)
                if (keeps_declarations(p, order)) kept.push_back(&order);

            std::string bare;
            for (std::size_t k = 0; k < lists.size(); ++k)
                bare += (k == 0 ? "" : k + 1 == lists.size() ? " and " : ", ") + asked[lists[k]].written;
            std::string q = "What is the " + p.name + " of " + bare;
            if (!named.empty()) q += " with " + written_with_symbols(named);
            q += "?";
            const Json reply = qn::ask(pack, q);
            if (text_of(reply["outcome"]) != "SOLVED") {
                ++refused;
                continue;
            }
            ++answered;
            EXPECT_EQ(text_of(reply["capability"]), p.key) << q;
            // Only the asked output must stay the same under every exchange.
            const std::string target = text_of(reply["answer"]["solved_for"]);
            const Json as_written = output_value(computed(pack, p.key, asked), target);
            bool same = !as_written.is_null();
            for (std::size_t k = 1; k < orders.size() && same; ++k)
                same = output_value(computed(pack, p.key, orders[k]), target) == as_written;
            if (same) continue;
            ++by_declarations;
            ASSERT_EQ(kept.size(), 1u) << q << "\n  answered " << reply["answer"].to_string();
            EXPECT_EQ(reply["answer"]["values"], computed(pack, p.key, *kept.front())) << q;
        }
    }
    std::cout << "lists by order: " << capabilities << " capabilities, " << answered << " answered ("
              << by_declarations << " by the order the declarations allow), " << refused << " refused\n";
    EXPECT_GE(capabilities, 40);
}

// Whether a word of the phrase gives a list a role ("score", "true", "predicted").
bool holds_role_word(std::string_view phrase) {
    for (const std::string& w : qn::phrase_words(phrase))
        if (qn::has_class(w, qn::WordClass::ActualRole | qn::WordClass::PredictedRole)) return true;
    return false;
}

// A keyword or an output's name that holds a role word ("R2 score", "true positive rate") gives
// neither list a role: "<name> of A and B" is answered only as the order of the lists allows.
// "<name> of actual A and predicted B" places A as the actual values.
TEST(AskGenerated, ANameHoldingARoleWordGivesNoListItsRole) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, wrong = 0, controls = 0, placed = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        const auto [lists, named] =
            lists_and_named(p, inputs, [](const qn::InputSpec& in) { return in.type == qn::InputType::Vector; });
        if (lists.size() != 2) continue;
        // One list of the actual values and one of the predicted ones, as the reader takes them.
        const qn::CapabilityLexicon lexicon = qn::capability_lexicon(p);
        auto role = [&](std::size_t k) {
            return lexicon.inputs[static_cast<std::size_t>(input_of(p, inputs[k].symbol) - p.inputs.data())].role;
        };
        if (role(lists[0]) == role(lists[1]) || role(lists[0]) == qn::ListRole::None ||
            role(lists[1]) == qn::ListRole::None || role(lists[0]) == qn::ListRole::Both ||
            role(lists[1]) == qn::ListRole::Both)
            continue;
        const std::size_t actual = role(lists[0]) == qn::ListRole::Actual ? lists[0] : lists[1];
        const std::size_t predicted = actual == lists[0] ? lists[1] : lists[0];
        const std::string rest = named.empty() ? "" : " with " + written_with_symbols(named);
        const Json as_written = computed(pack, p.key, inputs);
        std::vector<ExampleInput> swapped = inputs;
        std::swap(swapped[lists[0]].value, swapped[lists[1]].value);
        std::swap(swapped[lists[0]].written, swapped[lists[1]].written);
        const Json exchanged = computed(pack, p.key, swapped);
        std::vector<std::string> phrases;
        for (const std::string& k : p.keywords)
            if (holds_role_word(k)) phrases.push_back(k);
        for (const qn::OutputSpec& out : p.outputs) {
            if (holds_role_word(out.symbol)) phrases.push_back(out.symbol);
            for (const std::string& n : out.names)
                if (holds_role_word(n)) phrases.push_back(n);
        }
        for (const std::string& phrase : phrases) {
            const std::string q = phrase + " of " + inputs[lists[0]].written + " and " + inputs[lists[1]].written + rest;
            const Json reply = qn::ask(pack, q);
            ++asked;
            if (text_of(reply["outcome"]) != "SOLVED") continue;
            // Right only when the order cannot change the answer: both orders agree on the asked
            // output, or the other order is refused.
            if (text_of(reply["capability"]) == p.key && order_cannot_change(reply, as_written, exchanged)) continue;
            ++wrong;
            ADD_FAILURE() << q << "\n  answered " << reply.to_string();
        }
        // The positive control: the roles written out.
        if (as_written.is_null()) continue;
        ++controls;
        const std::string q = p.name + " of actual " + inputs[actual].written + " and predicted " +
                              inputs[predicted].written + rest;
        const Json reply = qn::ask(pack, q);
        if (text_of(reply["outcome"]) != "SOLVED") continue;
        const bool right = text_of(reply["capability"]) == p.key && reply["answer"]["values"] == as_written;
        EXPECT_TRUE(right) << q << "\n  answered " << reply.to_string();
        placed += right ? 1 : 0;
    }
    std::cout << "names with a role word: " << asked << " asked, " << wrong << " wrong; roles written: " << placed
              << " of " << controls << " placed\n";
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(asked, 10);
    EXPECT_GE(placed, 18);
}

// A whole-number input read from a question is a whole number: its form shows "3", not "3.0".
void expect_whole_inputs_whole(const qn::ModelPack& pack, const std::string& q, const Json& reply) {
    const qn::Procedure* by = qn::find_procedure(pack.procedures, text_of(reply["capability"]));
    if (by == nullptr || !reply["inputs"].is_object()) return;
    for (const qn::InputSpec& in : by->inputs) {
        const Json* got = reply["inputs"].find(in.symbol);
        if (got == nullptr || !got->is_number() || in.type != qn::InputType::Integer) continue;
        EXPECT_EQ(got->number_text().value_or("").find_first_of(".eE"), std::string_view::npos)
            << q << ": " << in.symbol << " = " << got->to_string();
    }
}

// Each "<symbol> = <value>" of a documented question preceded by its input's meaning ("decay
// factor gamma = 0.2"): the meaning's words name the input, never the asked result, so the
// question keeps its recorded target or is refused.
TEST(AskGenerated, InputWordsNameNoResult) {
    const qn::ModelPack& pack = model_accessor();
    const std::string path = std::string(DSML_ASK_TABLES_DIR) + "/ask_documented_targets.jsonl";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    int kept = 0, refused = 0, rewritten = 0;
    for (std::string line; std::getline(file, line);) {
        auto row = qn::parse_json(line);
        ASSERT_TRUE(row) << line;
        std::string q = text_of(row.value()["q"]);
        const qn::Procedure* p = qn::find_procedure(pack.procedures, text_of(row.value()["capability"]));
        if (p == nullptr) continue;
        bool changed = false;
        for (const qn::InputSpec& in : p->inputs) {
            if (qn::meaning_has_formula_signs(in.meaning)) continue;
            const std::string written = in.symbol + " = ";
            for (std::size_t at = q.find(written); at != std::string::npos; at = q.find(written, at + 1)) {
                const char before = at == 0 ? ' ' : q[at - 1];
                if (before != ' ' && before != ',' && before != '(' && before != ':') continue;
                // A meaning with its own colon or brackets reads as another clause: only its words.
                std::string meaning = in.meaning.substr(0, in.meaning.find_first_of(":(;"));
                while (!meaning.empty() && meaning.back() == ' ') meaning.pop_back();
                if (meaning.empty()) continue;
                q.insert(at, meaning + " ");
                at += meaning.size() + 1;
                changed = true;
            }
        }
        if (!changed) continue;
        ++rewritten;
        const Json reply = qn::ask(pack, q);
        expect_whole_inputs_whole(pack, q, reply);
        if (text_of(reply["outcome"]) != "SOLVED") {
            ++refused;
            continue;
        }
        ++kept;
        EXPECT_FALSE(row.value()["target"].is_null()) << q << "\n  answered " << reply.to_string();
        EXPECT_EQ(text_of(reply["capability"]), text_of(row.value()["capability"])) << q;
        EXPECT_EQ(text_of(reply["target"]), text_of(row.value()["target"])) << q;
    }
    std::cout << "input words: " << rewritten << " rewritten, " << kept << " kept their target, " << refused
              << " refused\n";
    EXPECT_GE(rewritten, 150);
}

// Whether the capability's data holds a phrase with the word that the question writes whole: a
// choice's value, a yes/no input's name, the capability's name, a keyword, an output's name.
bool data_consumes(const qn::Procedure& p, const std::string& word, const std::string& question) {
    std::vector<std::vector<std::string>> phrases = qn::capability_lexicon(p).naming;
    for (const qn::InputSpec& in : p.inputs) {
        if (in.type == qn::InputType::Boolean) phrases.push_back(qn::phrase_terms(in.symbol));
        for (const std::string& c : in.choices) phrases.push_back(qn::phrase_terms(c));
    }
    const std::vector<qn::RunWord> words = qn::run_words(qn::tokenize_question(question));
    const std::string term = qn::phrase_terms(word).front();
    return std::any_of(phrases.begin(), phrases.end(), [&](const std::vector<std::string>& phrase) {
        return std::find(phrase.begin(), phrase.end(), term) != phrase.end() && qn::phrase_occurs(phrase, words);
    });
}

// A documented question with a condition added is not answered unless the capability's data
// reads the condition's word. Every third question takes the next word of the list in turn, so
// every word is tried on five capabilities without asking the whole product.
TEST(AskGenerated, AnAddedConditionIsNotAnsweredUnlessTheDataReadsIt) {
    const qn::ModelPack& pack = model_accessor();
    const std::vector<std::string_view> conditions = qn::words_of(qn::WordClass::Condition);
    std::size_t next = 0, seen = 0;
    int refused = 0, answered = 0;
    for (const qn::Procedure& p : pack.procedures)
        for (const std::string& documented : p.questions) {
            if (seen++ % 3 != 0) continue;
            const std::string word(conditions[next++ % conditions.size()]);
            std::string q = documented;
            while (!q.empty() && (q.back() == '?' || q.back() == '.' || q.back() == ' ')) q.pop_back();
            q += ", where " + word + " applies?";
            const Json reply = qn::ask(pack, q);
            if (text_of(reply["outcome"]) != "SOLVED") {
                ++refused;
                continue;
            }
            ++answered;
            const qn::Procedure* by = qn::find_procedure(pack.procedures, text_of(reply["capability"]));
            EXPECT_TRUE(by != nullptr && data_consumes(*by, word, q)) << q;
        }
    std::cout << "conditions: " << answered << " answered (the data reads the word), " << refused << " refused\n";
}

// Every documented question keeps the capability and target recorded for it (none: it is not
// answered). A change of the reader may refuse one, never answer it with another result.
TEST(AskGenerated, DocumentedQuestionsKeepTheirTargets) {
    const qn::ModelPack& pack = model_accessor();
    const std::string path = std::string(DSML_ASK_TABLES_DIR) + "/ask_documented_targets.jsonl";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::set<std::string> listed;
    int kept = 0, refused = 0;
    for (std::string line; std::getline(in, line);) {
        auto row = qn::parse_json(line);
        ASSERT_TRUE(row) << line;
        const std::string q = text_of(row.value()["q"]);
        listed.insert(q);
        const Json reply = qn::ask(pack, q);
        expect_whole_inputs_whole(pack, q, reply);
        if (text_of(reply["outcome"]) != "SOLVED") {
            refused += row.value()["target"].is_null() ? 0 : 1;
            continue;
        }
        ++kept;
        EXPECT_EQ(text_of(reply["capability"]), text_of(row.value()["capability"])) << q;
        EXPECT_EQ(text_of(reply["target"]), text_of(row.value()["target"])) << q;
    }
    // A new capability's questions are recorded as they are answered now; a recorded row is never
    // rewritten, since keeping it is what this test is for.
    const bool record = std::getenv("QN_RECORD_DOCUMENTED_TARGETS") != nullptr;
    std::ofstream out;
    if (record) out.open(path, std::ios::app | std::ios::binary);
    std::vector<std::string> appended;
    for (const qn::Procedure& p : pack.procedures)
        for (const std::string& q : p.questions) {
            if (listed.contains(q)) continue;
            if (!record) {
                ADD_FAILURE() << missing_from_table(
                    "the documented question \"" + q + "\"", "data-science-ml/tests/data/ask_documented_targets.jsonl",
                    "record the new questions' targets with QN_RECORD_DOCUMENTED_TARGETS=1 build/tests/dsml_tests "
                    "--gtest_filter=AskGenerated.DocumentedQuestionsKeepTheirTargets (it appends to the file and changes "
                    "no row there)",
                    "ctest --test-dir build -R AskGenerated --output-on-failure");
                continue;
            }
            const Json reply = qn::ask(pack, q);
            const bool solved = text_of(reply["outcome"]) == "SOLVED";
            appended.push_back("{\"q\": " + Json(q).to_string() + ", \"capability\": " +
                               (solved ? reply["capability"] : Json()).to_string() + ", \"target\": " +
                               (solved ? reply["target"] : Json()).to_string() + "}");
            out << appended.back() << "\n";
            listed.insert(q);
        }
    std::cout << "documented questions: " << kept << " answered as recorded, " << refused << " answered before, now refused\n";
    // What the recording wrote, for the review the checklist asks of it.
    if (record) {
        std::cout << appended.size() << " rows appended to " << path << (appended.empty() ? "\n" : ":\n");
        for (const std::string& row : appended) std::cout << "  " << row << "\n";
    }
}

// A choice's value whose word is also in another input's words ("distance" of the k-NN weights
// and of its metric) is not read from that other input's phrase: the choice stays unread.
TEST(AskGenerated, AChoiceIsNotReadFromAnotherInputsPhrase) {
    const qn::ModelPack& pack = model_accessor();
    int pairs = 0;
    for (const qn::Procedure& p : pack.procedures)
        for (const qn::InputSpec& choice : p.inputs)
            for (const std::string& value : choice.choices) {
                const std::vector<std::string> value_words = qn::phrase_terms(value);
                for (const qn::InputSpec& other : p.inputs) {
                    if (&other == &choice) continue;
                    std::vector<std::string> words = qn::phrase_terms(other.meaning);
                    for (const std::string& c : other.choices)
                        for (std::string& w : qn::phrase_terms(c)) words.push_back(std::move(w));
                    if (std::none_of(value_words.begin(), value_words.end(), [&](const std::string& w) {
                            return std::find(words.begin(), words.end(), w) != words.end();
                        }))
                        continue;
                    ++pairs;
                    // Every input by its symbol but the choice; the other's value followed by its
                    // meaning, which holds the value's word.
                    std::string q = p.name + ": ";
                    bool first = true;
                    for (const ExampleInput& in : example_inputs(p)) {
                        if (in.symbol == choice.symbol) continue;
                        q += (first ? "" : ", ") + in.symbol + " = " + in.written;
                        if (in.symbol == other.symbol) q += " (" + other.meaning + ")";
                        first = false;
                    }
                    q += ". What is the " + p.primary + "?";
                    const Json reply = qn::ask(pack, q);
                    if (choice.required) {
                        EXPECT_NE(text_of(reply["outcome"]), "SOLVED") << q;
                    }
                    EXPECT_EQ(reply["inputs"].find(choice.symbol), nullptr) << q << "\n  " << reply.to_string();
                }
            }
    EXPECT_GE(pairs, 5);
}

// A number, or a text that writes one.
bool is_number_value(const Json& v) {
    if (v.is_number()) return true;
    const auto parsed = v.is_string() ? qn::parse_json(*v.as_string()) : qn::parse_json("x");
    return parsed && parsed.value().is_number();
}

// Where the question writes "symbol = " once, as a whole word.
std::optional<std::size_t> assignment_at(const std::string& q, const std::string& symbol) {
    const std::size_t at = q.find(symbol + " = ");
    if (at == std::string::npos || q.find(symbol + " = ", at + 1) != std::string::npos) return std::nullopt;
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(q[at - 1])) || q[at - 1] == '_')) return std::nullopt;
    return at;
}

// "symbol = 768" written "symbol 768", or with a noun "768 heads".
std::optional<std::string> beside_symbol(const std::string& q, const std::string& symbol) {
    const std::optional<std::size_t> at = assignment_at(q, symbol);
    if (!at) return std::nullopt;
    return q.substr(0, *at) + symbol + " " + q.substr(*at + symbol.size() + 3);
}
std::optional<std::string> before_noun(const std::string& q, const std::string& symbol, const std::string& noun) {
    const std::optional<std::size_t> at = assignment_at(q, symbol);
    if (!at) return std::nullopt;
    const std::size_t start = *at + symbol.size() + 3;
    std::size_t end = std::min(q.find_first_of(" ,;?", start), q.size());
    if (end > start && q[end - 1] == '.') --end;
    return q.substr(0, *at) + q.substr(start, end - start) + " " + noun + q.substr(end);
}

// The last word of a whole-number input's meaning before any bracket, when it is a word that
// names something ("attention heads (divide d_model)" gives "heads").
std::optional<std::string> meaning_noun(const qn::InputSpec& in) {
    if (in.type != qn::InputType::Integer || qn::meaning_has_formula_signs(in.meaning.substr(0, in.meaning.find(" ("))))
        return std::nullopt;
    const std::string head = in.meaning.substr(0, in.meaning.find_first_of("(:;,"));
    std::string last;
    for (const qn::QuestionToken& t : qn::tokenize_question(head))
        if (t.kind == qn::TokenKind::Word) last = t.text;
    if (last.size() < 3 || qn::is_stop_word(last) || qn::is_data_set_noun(qn::normalize_term(last))) return std::nullopt;
    return last;
}

// Every input the question read, written "<symbol> <value>" after the capability's name and
// "for" ("Convolution output size for n 32 kernel 3 ..."); none when a value is a word.
std::optional<std::string> every_symbol_beside_its_value(const qn::Procedure& p, const Json& read) {
    std::string q = p.name + " for";
    for (const qn::InputSpec& in : p.inputs) {
        const Json* value = read.find(in.symbol);
        if (value == nullptr) continue;
        const std::string written = value->is_string() ? text_of(*value) : value->to_string();
        if (!is_number_value(*value) && !written.starts_with('[')) return std::nullopt;
        q += " " + in.symbol + " " + written;
    }
    return q;
}

// Capabilities whose full name lists results ("Per-class precision, recall, F1 and support")
// and is read as its first one, while the documented question answers the whole report: a
// name that lists results is read so for "Averaged precision, recall and F1" too, whose
// documented question is that name. The list only shrinks.
const std::set<std::string> kNameAnswersTheFirstResultItLists = {};

// A documented "<words>: <inputs>" with the capability's full name for its words, followed by
// ":" and by "for".
std::vector<std::string> named_in_full(const qn::Procedure& p, const std::string& q) {
    const std::size_t colon = q.find(": ");
    if (colon == std::string::npos || q.find('=', colon) == std::string::npos || q.find('?') < colon) return {};
    const std::string inputs = q.substr(colon + 2);
    return {p.name + ": " + inputs, p.name + " for " + inputs};
}

// A value written right beside its input's symbol, or before its meaning's noun, instead of
// after "symbol =": the question is read with the same values on the same inputs, or refused;
// no value lands on another input. With every input so written after the name, the name's
// result is answered, or the refusal does not take a bound input for the asked quantity.
TEST(AskGenerated, ValuesBesideTheirNamesKeepTheirInputs) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, same = 0, whole_asked = 0, whole_answered = 0, names_asked = 0, names_answered = 0,
        names_listed_still = 0;
    for (const qn::Procedure& p : pack.procedures)
        for (const std::string& q : p.questions) {
            const Json original = qn::ask(pack, q);
            if (text_of(original["outcome"]) != "SOLVED" || text_of(original["capability"]) != p.key) continue;
            const Json& read = original["inputs"];
            // The bare name asks for its named results or headline (the full name "Max pooling and
            // average pooling" asks for the max pooling its data heads with), else the documented one.
            std::vector<std::string> headline = p.name_outputs;
            headline.push_back(p.primary);
            // A documented question that writes only names shows what those names ask ("What are
            // the ROC curve points for ..." asks for the thresholds).
            for (const std::string& documented : p.questions)
                headline.push_back(text_of(qn::ask(pack, documented)["target"]));
            // The capability's full name before the documented inputs: its words are the name's and
            // name no result by themselves ("... initial centroids" asks for no centroids).
            for (const std::string& named : named_in_full(p, q)) {
                ++names_asked;
                const Json reply = qn::ask(pack, named);
                if (text_of(reply["outcome"]) != "SOLVED") continue;
                ++names_answered;
                EXPECT_EQ(text_of(reply["capability"]), p.key) << named;
                const bool as_documented =
                    std::find(headline.begin(), headline.end(), text_of(reply["target"])) != headline.end();
                if (kNameAnswersTheFirstResultItLists.contains(p.key)) {
                    names_listed_still += as_documented ? 0 : 1;
                    continue;
                }
                EXPECT_TRUE(as_documented) << named << "\n  answered " << text_of(reply["target"]) << "; documented " << q;
            }
            if (const std::optional<std::string> whole = every_symbol_beside_its_value(p, read)) {
                ++whole_asked;
                const Json reply = qn::ask(pack, *whole);
                const bool own = text_of(reply["capability"]) == p.key;
                if (text_of(reply["outcome"]) == "SOLVED") {
                    ++whole_answered;
                    const bool as_documented =
                        std::find(headline.begin(), headline.end(), text_of(reply["target"])) != headline.end();
                    if (kNameAnswersTheFirstResultItLists.contains(p.key)) names_listed_still += as_documented ? 0 : 1;
                    EXPECT_TRUE(own && (as_documented || kNameAnswersTheFirstResultItLists.contains(p.key)))
                        << *whole << "\n  answered " << text_of(reply["capability"]) << " " << text_of(reply["target"]);
                    for (const auto& [symbol, got] : reply["inputs"].members()) {
                        const Json* want = read.find(symbol);
                        EXPECT_TRUE(want != nullptr && same_input(got, *want)) << *whole << "\n  " << symbol;
                    }
                } else if (own && reply["inputs"].size() == read.size()) {
                    EXPECT_EQ(text_of(reply["message"]).find("the asked quantity is the input"), std::string::npos)
                        << *whole << "\n  " << text_of(reply["message"]);
                }
            }
            for (const qn::InputSpec& in : p.inputs) {
                const Json* value = read.find(in.symbol);
                if (value == nullptr || !is_number_value(*value)) continue;
                std::vector<std::string> variants;
                if (auto v = beside_symbol(q, in.symbol)) variants.push_back(*v);
                if (auto noun = meaning_noun(in)) {
                    if (auto v = before_noun(q, in.symbol, *noun)) variants.push_back(*v);
                }
                for (const std::string& variant : variants) {
                    ++asked;
                    const Json reply = qn::ask(pack, variant);
                    if (text_of(reply["capability"]) != p.key) continue;
                    const bool solved = text_of(reply["outcome"]) == "SOLVED";
                    bool all_same = true;
                    for (const auto& [symbol, got] : reply["inputs"].members()) {
                        const Json* want = read.find(symbol);
                        EXPECT_TRUE(want != nullptr && same_input(got, *want))
                            << variant << "\n  " << symbol << " = " << got.to_string() << ", documented " << q;
                        all_same = all_same && want != nullptr && same_input(got, *want);
                    }
                    if (solved) {
                        EXPECT_EQ(reply["inputs"].size(), read.size()) << variant;
                    }
                    same += solved && all_same;
                }
            }
        }
    std::cout << "values beside their names: " << asked << " asked, " << same << " answered alike; every input so: "
              << whole_asked << " asked, " << whole_answered << " answered; the full name before the inputs: "
              << names_asked << " asked, " << names_answered << " answered\n";
    EXPECT_GE(asked, 100);
    EXPECT_GE(whole_answered, 159);
    EXPECT_GE(names_answered, 364);
    EXPECT_TRUE(kNameAnswersTheFirstResultItLists.empty() || names_listed_still > 0) << "a capability of kNameAnswersTheFirstResultItLists is read as documented now: "
                                        "take it out of the list";
}

// A choice's value as a question writes it: "cross_entropy" is "cross entropy".
std::string value_as_words(std::string value) {
    std::replace(value.begin(), value.end(), '_', ' ');
    return value;
}

// Whether another input of the capability takes the value too ("sigmoid" of the hidden and the
// output activation): its word names neither alone.
bool value_shared(const qn::Procedure& p, const qn::InputSpec& own, const std::string& value) {
    return std::any_of(p.inputs.begin(), p.inputs.end(), [&](const qn::InputSpec& in) {
        return &in != &own && std::find(in.choices.begin(), in.choices.end(), value) != in.choices.end();
    });
}

// "<name> with <words of a> and <symbol> = b": the words that name one value of an input and the
// value written with its symbol. For every choice and yes/no input and every ordered pair of its
// values, and for the number inputs' value words and forms of the model's vocabularies ("F2",
// "3-fold", "poisson"): two values are never answered, the same value twice is answered with it.
TEST(AskGenerated, WordsNamingAValueAgreeWithTheValueWritten) {
    const qn::ModelPack& pack = model_accessor();
    int conflicts = 0, agreeing = 0, answered = 0;
    auto ask_pair = [&](const qn::Procedure& p, const qn::InputSpec& in, const std::string& words,
                        const std::string& b, bool same) {
        std::string q = p.name + " " + words + " and " + in.symbol + " = " + b;
        for (const ExampleInput& other : example_inputs(p))
            if (other.symbol != in.symbol) q += ", " + other.symbol + " = " + other.written;
        const Json reply = qn::ask(pack, q);
        const bool solved = text_of(reply["outcome"]) == "SOLVED";
        if (!same) {
            ++conflicts;
            EXPECT_FALSE(solved) << q << "\n  answered " << reply["inputs"].to_string();
            return;
        }
        ++agreeing;
        if (!solved) return;
        ++answered;
        EXPECT_EQ(text_of(reply["capability"]), p.key) << q;
        const Json* got = reply["inputs"].find(in.symbol);
        const auto want = qn::parse_json(b);
        EXPECT_TRUE(got != nullptr && same_input(*got, want ? want.value() : Json(b))) << q << "\n  " << reply.to_string();
    };
    for (const qn::Procedure& p : pack.procedures)
        for (const qn::InputSpec& in : p.inputs) {
            if (in.type == qn::InputType::Boolean) {
                for (const std::string a : {"yes", "no"})
                    for (const std::string b : {"yes", "no"})
                        ask_pair(p, in, (a == "yes" ? "with " : "without ") + in.symbol, b, a == b);
                continue;
            }
            for (const std::string& a : in.choices) {
                if (value_shared(p, in, a)) continue;
                for (const std::string& b : in.choices) ask_pair(p, in, "with " + value_as_words(a), b, a == b);
            }
        }
    // The number inputs' words and forms, read from the model's vocabularies.
    for (const Json& row : pack.terms["value_words"].items()) {
        const qn::Procedure* p = qn::find_procedure(pack.procedures, text_of(row["capability"]));
        ASSERT_NE(p, nullptr) << row.to_string();
        const qn::InputSpec* in = input_of(*p, text_of(row["input"]));
        ASSERT_NE(in, nullptr) << row.to_string();
        if (in->type != qn::InputType::Number && in->type != qn::InputType::Integer) continue;
        for (const auto& [words, value] : row["words"].members()) {
            const std::string v = value.to_string();
            ask_pair(*p, *in, "with " + words, v, true);
            ask_pair(*p, *in, "with " + words, std::to_string(std::stoi(v) + 5), false);
        }
        for (const Json& form : row["forms"].items()) {
            std::string written = text_of(form);
            written.replace(written.find("{}"), 2, "2");
            ask_pair(*p, *in, "with " + written, "2", true);
            ask_pair(*p, *in, "with " + written, "3", false);
        }
    }
    std::cout << "value words: " << conflicts << " conflicts refused; " << answered << " of " << agreeing
              << " agreeing answered\n";
    EXPECT_GE(conflicts, 128);
    // The count answered when this test was made: fewer is a loss to look into.
    EXPECT_GE(answered, 65);
}

// A list's role comes from the noun phrase right before it: a qualifier, with at most one
// data-set or role noun between ("predicted values [..]"), or a noun that says its role
// ("target", "prediction"). A qualifier further back gives none, and such lists are placed by
// their order: never answered with the lists exchanged against what the words say.
TEST(AskGenerated, ListRolesComeOnlyFromTheWordsBesideTheLists) {
    const qn::ModelPack& pack = model_accessor();
    int placed = 0, by_role = 0, by_order = 0, wrong = 0, by_noun = 0, placed_by_noun = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        const auto [lists, named] =
            lists_and_named(p, inputs, [](const qn::InputSpec& in) { return in.type == qn::InputType::Vector; });
        if (lists.size() != 2) continue;
        const qn::CapabilityLexicon lexicon = qn::capability_lexicon(p);
        auto role = [&](std::size_t k) {
            return lexicon.inputs[static_cast<std::size_t>(input_of(p, inputs[k].symbol) - p.inputs.data())].role;
        };
        const bool first_actual = role(lists[0]) == qn::ListRole::Actual && role(lists[1]) == qn::ListRole::Predicted;
        const bool first_predicted = role(lists[0]) == qn::ListRole::Predicted && role(lists[1]) == qn::ListRole::Actual;
        if (!first_actual && !first_predicted) continue;
        const std::string rest = named.empty() ? "" : " with " + written_with_symbols(named);
        const Json as_written = computed(pack, p.key, inputs);
        std::vector<ExampleInput> swapped = inputs;
        std::swap(swapped[lists[0]].value, swapped[lists[1]].value);
        std::swap(swapped[lists[0]].written, swapped[lists[1]].written);
        const Json exchanged = computed(pack, p.key, swapped);
        const std::string& a = inputs[lists[0]].written;
        const std::string& b = inputs[lists[1]].written;
        // The roles of the stated order: the first list's and the second's.
        const std::string q1 = first_actual ? "actual" : "predicted", q2 = first_actual ? "predicted" : "actual";
        const std::string n1 = first_actual ? "target" : "prediction", n2 = first_actual ? "prediction" : "target";
        // Qualifiers beside the lists, written second list first: the roles place them.
        for (const std::string& q : {p.name + " of " + q2 + " " + b + " and " + q1 + " " + a + rest,
                                     p.name + " of " + q2 + " values " + b + " and " + q1 + " values " + a + rest}) {
            if (as_written.is_null()) break;
            ++by_role;
            const Json reply = qn::ask(pack, q);
            if (text_of(reply["outcome"]) != "SOLVED") continue;
            const bool right = text_of(reply["capability"]) == p.key && reply["answer"]["values"] == as_written;
            EXPECT_TRUE(right) << q << "\n  answered " << reply.to_string();
            placed += right ? 1 : 0;
        }
        // Nouns that say their role ("prediction", "target") place the lists as qualifiers do:
        // written against the stated order, the answer is that of the lists exchanged.
        {
            const std::string q = p.name + " with " + n2 + " " + a + " and " + n1 + " " + b + rest;
            ++by_noun;
            const Json reply = qn::ask(pack, q);
            if (text_of(reply["outcome"]) == "SOLVED") {
                const bool right = text_of(reply["capability"]) == p.key && !exchanged.is_null() &&
                                   reply["answer"]["values"] == exchanged;
                EXPECT_TRUE(right) << q << "\n  answered " << reply.to_string();
                placed_by_noun += right ? 1 : 0;
            }
        }
        // Qualifiers further back, saying the opposite of the stated order: the lists go by their
        // order, so an answer holds only when the order cannot change it.
        for (const std::string& q : {p.name + " of " + q2 + " and " + q1 + " class labels " + a + ", " + b + rest}) {
            ++by_order;
            const Json reply = qn::ask(pack, q);
            if (text_of(reply["outcome"]) != "SOLVED") continue;
            if (text_of(reply["capability"]) == p.key && order_cannot_change(reply, as_written, exchanged)) continue;
            ++wrong;
            ADD_FAILURE() << q << "\n  answered " << reply.to_string();
        }
    }
    std::cout << "list roles: " << placed << " of " << by_role << " placed by qualifiers; " << placed_by_noun << " of "
              << by_noun << " by role nouns; " << by_order << " by order, " << wrong << " wrong\n";
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(by_order, 20);
    EXPECT_GE(by_noun, 20);
    // The count placed when this test was made: fewer is a loss to look into.
    EXPECT_GE(placed, 36);
}

// Whether the terms of the name occur side by side among the terms of the text.
bool written_inside(const std::string& name, const std::string& text) {
    const std::vector<std::string> n = qn::phrase_terms(name), t = qn::phrase_terms(text);
    return !n.empty() && std::search(t.begin(), t.end(), n.begin(), n.end()) != t.end();
}

// An output whose name the capability's own name holds ("label encoding" of "Label encoding and
// one-hot encoding of categories"): asked by that name alone it is the one answered, while the
// capability's name whole still answers its headline, never the output it happens to list.
TEST(AskGenerated, AnOutputNamedInsideTheCapabilitysNameIsNamedOnlyOutsideIt) {
    const qn::ModelPack& pack = model_accessor();
    Tally alone, whole;
    for (const qn::Procedure& p : pack.procedures) {
        if (p.outputs.size() < 2) continue;
        const std::string inputs = written_with_symbols(example_inputs(p));
        for (const qn::OutputSpec& out : p.outputs)
            for (const std::string& name : names_of(out)) {
                if (!written_inside(name, p.name)) continue;
                const std::string q = name + " of " + inputs;
                const Json reply = qn::ask(pack, q);
                // Another capability that gives this output the same value answers alike.
                const bool same_answer = text_of(reply["outcome"]) == "SOLVED" &&
                                         text_of(reply["answer"]["solved_for"]) == out.symbol &&
                                         output_value(reply["answer"]["values"], out.symbol) ==
                                             output_value(computed(pack, p.key, example_inputs(p)), out.symbol);
                judge(reply, same_answer ? text_of(reply["capability"]) : p.key, out.symbol, q, alone);
            }
        // The headline, or the result the documented question answers.
        std::vector<std::string> headline{headline_output(p)};
        for (const std::string& documented : p.questions) {
            const Json reply = qn::ask(pack, documented);
            if (text_of(reply["outcome"]) == "SOLVED") headline.push_back(text_of(reply["target"]));
        }
        const std::string q = p.name + ": " + inputs;
        const Json reply = qn::ask(pack, q);
        if (text_of(reply["outcome"]) != "SOLVED") {
            ++whole.refused;
        } else if (text_of(reply["capability"]) == p.key &&
                   std::find(headline.begin(), headline.end(), text_of(reply["target"])) != headline.end()) {
            ++whole.right;
        } else {
            ++whole.wrong;
            ADD_FAILURE() << q << "\n  answered " << text_of(reply["capability"]) << " " << text_of(reply["target"]);
        }
    }
    std::cout << "names inside the capability's name: " << alone.right << " answered alone, " << alone.refused
              << " refused; the name whole: " << whole.right << " answered, " << whole.refused << " refused\n";
    EXPECT_EQ(alone.wrong, 0);
    EXPECT_EQ(whole.wrong, 0);
    // The counts answered when this test was made: fewer is a loss to look into.
    EXPECT_GE(alone.right, 103);
    EXPECT_GE(whole.right, 81);
}

// An input's symbol or name heading the asked phrase before "of" ("the decay of the step
// learning-rate schedule" of gamma, "the smoothing of the cross-entropy with label smoothing")
// asks for that input, which no result is: refused, unless an output is named so as well.
TEST(AskGenerated, AnInputsNameHeadingTheQuestionAsksForNoResult) {
    const qn::ModelPack& pack = model_accessor();
    auto spelt = [](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return c == '_' ? ' ' : std::tolower(c); });
        return name;
    };
    int asked = 0, refused = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::string values = written_with_symbols(example_inputs(p));
        std::map<std::string, std::string> output_called;  // an output's name as spelt, its symbol
        for (const qn::OutputSpec& out : p.outputs) {
            output_called[spelt(out.symbol)] = out.symbol;
            for (const std::string& name : out.names) output_called[spelt(name)] = out.symbol;
        }
        for (const qn::InputSpec& in : p.inputs) {
            std::vector<std::string> names{in.symbol};
            names.insert(names.end(), in.names.begin(), in.names.end());
            for (const std::string& name : names) {
                if (name.size() < 2) continue;
                for (const std::string& q : {"What is the " + name + " of the " + p.name + " with " + values + "?",
                                             "the " + name + " of the " + p.name + " for " + values}) {
                    ++asked;
                    const Json reply = qn::ask(pack, q);
                    if (text_of(reply["outcome"]) != "SOLVED") {
                        ++refused;
                        continue;
                    }
                    const auto called = output_called.find(spelt(name));
                    EXPECT_TRUE(called != output_called.end() && text_of(reply["capability"]) == p.key &&
                                text_of(reply["target"]) == called->second)
                        << q << "\n  answered " << text_of(reply["capability"]) << " " << text_of(reply["target"]);
                }
            }
        }
    }
    std::cout << "an input's name heading the question: " << asked << " asked, " << refused << " refused\n";
    EXPECT_GE(asked, 900);
}

}  // namespace
}  // namespace dsml
