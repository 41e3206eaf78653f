// Each class of word that changes a result, or changes nothing, tried over every capability it
// applies to, on values drawn afresh rather than the worked example's: a modifier or a sign
// written onto a value, an axis phrase beside a result's name, an order word, a neutral joiner.
// A word that changes the result is never answered as if it were not there; a neutral word never
// changes an answer. And the plain ways people write values, over every capability they fit:
// the result's name after the values, names listed before their values, one value right after
// the name, yes or no after a label. Each capability's lists are drawn from a seed of its key,
// so the questions are the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/terms.h"
#include "qn/ask/word_kinds.h"

namespace dsml {
namespace {

using qn::Json;

// An answered question: the capability's name, then its inputs, lists drawn afresh.
struct Base {
    const qn::Procedure* procedure;
    std::vector<ExampleInput> inputs;
    std::string question;
    Json reply;
};

std::string plain_question(const qn::Procedure& p, const std::vector<ExampleInput>& inputs) {
    return in_sentence(p.name) + ": " + written_with_symbols(inputs);
}

bool solved(const Json& reply) { return text_of(reply["outcome"]) == "SOLVED"; }

// The same capability, output and values.
bool same_answer(const Json& a, const Json& b) {
    return solved(a) && solved(b) && text_of(a["capability"]) == text_of(b["capability"]) &&
           a["answer"]["solved_for"] == b["answer"]["solved_for"] && a["answer"]["values"] == b["answer"]["values"];
}

// The value of the output a reply answers.
Json asked_of(const Json& reply) { return output_value(reply["answer"]["values"], text_of(reply["answer"]["solved_for"])); }

// Every capability asked `draws` times with its lists drawn afresh; the answered ones.
std::vector<Base> fresh_bases(const qn::ModelPack& pack, int draws, int& asked) {
    std::vector<Base> bases;
    for (const qn::Procedure& p : pack.procedures) {
        std::mt19937 rng(static_cast<std::uint32_t>(seed_of(p.key)));
        const std::vector<ExampleInput> example = example_inputs(p);
        for (int draw = 0; draw < draws; ++draw) {
            std::vector<ExampleInput> inputs = example;
            for (ExampleInput& in : inputs)
                if (const qn::InputSpec* spec = input_of(p, in.symbol); spec != nullptr && is_list(*spec)) {
                    in.value = fresh_list(*spec, in.value, rng);
                    in.written = in.value.to_string();
                }
            const std::string q = plain_question(p, inputs);
            ++asked;
            Json reply = qn::ask(model_accessor(), q);
            if (solved(reply)) bases.push_back({&p, std::move(inputs), q, std::move(reply)});
        }
    }
    return bases;
}

// The question with the text put right before the value of the input (after "symbol = ").
std::string before_value(const Base& b, std::size_t input, const std::string& text, bool spaced) {
    std::vector<ExampleInput> inputs = b.inputs;
    inputs[input].written = text + (spaced ? " " : "") + inputs[input].written;
    return plain_question(*b.procedure, inputs);
}

// A word that changes a value ("minus", "doubled", "inverted") or a sign glued onto it ("-", "*",
// "|", "!"), written onto each list of every answered capability: before the list, before its
// symbol, and in the noun phrase that labels it ("the inverted predictions [...]"); "-<symbol>"
// asked for where the symbol's value is given. None is answered as if it were not written.
// Counted when made: 196 of 214 draws answered; 1,592 questions, none answered at all.
TEST(AskWordClasses, AWordOrSignWrittenOntoAValueIsNeverPassedOver) {
    const qn::ModelPack& pack = model_accessor();
    int drawn = 0, asked = 0, as_before = 0, otherwise = 0;
    const std::vector<Base> bases = fresh_bases(pack, 2, drawn);
    auto check = [&](const Base& b, const std::string& q) {
        ++asked;
        const Json reply = qn::ask(pack, q);
        if (!solved(reply)) return;
        if (same_answer(reply, b.reply)) {
            ++as_before;
            ADD_FAILURE() << "answered as before: " << q;
        } else {
            ++otherwise;
            ADD_FAILURE() << "answered " << text_of(reply["capability"]) << " "
                          << text_of(reply["answer"]["solved_for"]) << ": " << q;
        }
    };
    for (const Base& b : bases) {
        const qn::Procedure& p = *b.procedure;
        for (std::size_t i = 0; i < b.inputs.size(); ++i) {
            const qn::InputSpec* in = input_of(p, b.inputs[i].symbol);
            if (in == nullptr || !is_list(*in)) continue;
            const std::size_t turn = seed_of(b.question + b.inputs[i].symbol);
            std::string word = kValueModifiers[turn % kValueModifiers.size()];
            for (std::size_t k = 1; word_of(p, *in, word) && k < kValueModifiers.size(); ++k)
                word = kValueModifiers[(turn + k) % kValueModifiers.size()];
            check(b, before_value(b, i, word, true));
            check(b, before_value(b, i, kGluedSigns[turn % kGluedSigns.size()], false));
            std::vector<ExampleInput> labelled = b.inputs;
            labelled[i].symbol = word + " " + labelled[i].symbol;
            check(b, plain_question(p, labelled));
            const std::string rest = written_with_symbols(b.inputs);
            // As the noun phrase that labels the list: a plain word people call the input
            // ("predictions", "logits"), else its symbol.
            std::string label = b.inputs[i].symbol;
            for (const std::string& n : in->names)
                if (n.size() > 2 && n.find('_') == std::string::npos) label = n;
            const std::string noun = "the " + word + " " + label + " " + b.inputs[i].written;
            std::string phrase = rest;
            phrase.replace(phrase.find(b.inputs[i].symbol + " = " + b.inputs[i].written),
                           b.inputs[i].symbol.size() + 3 + b.inputs[i].written.size(), noun);
            check(b, in_sentence(p.name) + ": " + phrase);
        }
        // "sigmoid of -z for z = 2": the symbol asked for with a sign it has no value with.
        const ExampleInput& first = b.inputs[seed_of(b.question) % b.inputs.size()];
        check(b, in_sentence(p.name) + " of -" + first.symbol + " for " + written_with_symbols(b.inputs));
    }
    std::cout << "written onto a value: " << bases.size() << " of " << drawn << " draws answered, " << asked
              << " questions, " << as_before << " answered as before, " << otherwise << " answered otherwise\n";
    EXPECT_GE(asked, 1000);
    EXPECT_EQ(as_before, 0);
    EXPECT_EQ(otherwise, 0);
    // Refusing the plain question is no way to pass.
    EXPECT_GE(static_cast<int>(bases.size()), 196);
}

// The item an output is given for, from its meaning: "feature" (a column of X), "sample" (a
// row), or "" for an output over the whole data.
std::string item_of(const qn::OutputSpec& out) {
    const std::string m = out.meaning;
    for (const char* f : {"each feature", "column "})
        if (m.find(f) != std::string::npos) return "feature";
    for (const char* s : {"each sample", "each point", "each centred sample"})
        if (m.find(s) != std::string::npos) return "sample";
    return "";
}

// The item an axis phrase gives a result for: "of each column" and "per feature" a feature,
// "over the rows" and "across the samples" a feature too (taken over the samples); "of the
// samples" a sample.
std::string item_said(const std::string& phrase) {
    const bool over = phrase.starts_with("over ") || phrase.starts_with("across ");
    const bool feature = phrase.find("feature") != std::string::npos || phrase.find("column") != std::string::npos;
    return feature != over ? "feature" : "sample";
}

// "<output name> <axis phrase> for the <capability>: <inputs>": a phrase that names another
// axis than the output's item, or an axis at all for an output over the whole data, is never
// answered as if it were not written. Each output by its last name, two phrases each, taking
// turns by the question's seed. Counted when made: 0 of 542 answered as before; of the phrases
// that agree, 27 of 57 answered as without them (the rest refused); "X of the Y" asking a result
// of another result keeps them ("per-sample silhouettes of the samples" is one name and an axis).
TEST(AskWordClasses, AnAxisPhraseIsReadOnlyWhereTheOutputsItemAgrees) {
    const qn::ModelPack& pack = model_accessor();
    int drawn = 0, outputs = 0, asked = 0, as_before = 0, agreeing_asked = 0, agreeing_kept = 0;
    std::vector<std::string> all = kAxisPhrases;
    for (const char* more : {"per sample", "of each row", "over the columns", "across the samples"}) all.push_back(more);
    for (const Base& b : fresh_bases(pack, 1, drawn)) {
        const qn::Procedure& p = *b.procedure;
        const std::string values = written_with_symbols(b.inputs);
        for (const qn::OutputSpec& out : p.outputs) {
            const std::string name = names_of(out).back();
            const std::string plain = name + " for the " + in_sentence(p.name) + ": " + values;
            const Json before = qn::ask(pack, plain);
            if (!solved(before) || text_of(before["answer"]["solved_for"]) != out.symbol) continue;
            ++outputs;
            std::vector<std::string> agree, other;
            for (const std::string& a : all) (item_said(a) == item_of(out) ? agree : other).push_back(a);
            const std::size_t turn = seed_of(plain);
            for (std::size_t k = 0; k < 2; ++k) {
                const std::string q = name + " " + other[(turn + 3 * k) % other.size()] + " for the " +
                                      in_sentence(p.name) + ": " + values;
                ++asked;
                if (!same_answer(qn::ask(pack, q), before)) continue;
                ++as_before;
                ADD_FAILURE() << "an axis the output is not given over, answered as before: " << q;
            }
            for (const std::string& a : agree) {
                ++agreeing_asked;
                const std::string q = name + " " + a + " for the " + in_sentence(p.name) + ": " + values;
                if (same_answer(qn::ask(pack, q), before))
                    ++agreeing_kept;
                else
                    std::cout << "  agreeing, not kept: " << q << "\n";
            }
        }
    }
    std::cout << "axis phrases: " << outputs << " outputs answered by name, " << asked << " other axes, " << as_before
              << " answered as before; agreeing phrases " << agreeing_kept << " of " << agreeing_asked << " kept\n";
    EXPECT_GE(asked, 300);
    EXPECT_EQ(as_before, 0);
    EXPECT_GE(agreeing_kept, 27);
}

// Two lists of one type named in the other order than the capability takes them ("the
// cross-entropy of q and p for p = ..., q = ..."), or a list written "in reverse order": where
// exchanging them changes the answered output, never answered as if the order were the
// capability's. Named in the capability's own order they answer as the plain question. Counted
// when made: 42 pairs whose exchange changes the answered output; of 215 questions, 28 answered
// as before while only an output's written arguments ("H(p, q)") were checked, none after; 26
// of the 42 named in their own order answered.
TEST(AskWordClasses, OrderWordsAreRead) {
    const qn::ModelPack& pack = model_accessor();
    int drawn = 0, pairs = 0, asked = 0, as_before = 0, in_order = 0, in_order_kept = 0;
    for (const Base& b : fresh_bases(pack, 1, drawn)) {
        const qn::Procedure& p = *b.procedure;
        const std::string values = written_with_symbols(b.inputs);
        const std::string name = in_sentence(p.name);
        std::vector<std::size_t> lists;
        for (std::size_t i = 0; i < b.inputs.size(); ++i)
            if (const qn::InputSpec* in = input_of(p, b.inputs[i].symbol); in != nullptr && is_list(*in)) lists.push_back(i);
        for (std::size_t x = 0; x + 1 < lists.size(); ++x) {
            const ExampleInput &first = b.inputs[lists[x]], &second = b.inputs[lists[x + 1]];
            if (input_of(p, first.symbol)->type != input_of(p, second.symbol)->type) continue;
            // Whether the exchange changes the answer: the plain question with the values exchanged.
            std::vector<ExampleInput> exchanged = b.inputs;
            std::swap(exchanged[lists[x]].written, exchanged[lists[x + 1]].written);
            const Json other = qn::ask(pack, plain_question(p, exchanged));
            if (solved(other) && asked_of(other) == asked_of(b.reply)) continue;
            ++pairs;
            const std::string q = "the " + name + " of " + second.symbol + " and " + first.symbol + " for " + values;
            ++asked;
            if (same_answer(qn::ask(pack, q), b.reply)) {
                ++as_before;
                ADD_FAILURE() << "named in the other order, answered as before: " << q;
            }
            ++in_order;
            in_order_kept += same_answer(
                qn::ask(pack, "the " + name + " of " + first.symbol + " and " + second.symbol + " for " + values), b.reply);
        }
        for (std::size_t i : lists) {
            std::vector<ExampleInput> reversed = b.inputs;
            reversed[i].written += " in reverse order";
            const std::string q = plain_question(p, reversed);
            ++asked;
            if (!same_answer(qn::ask(pack, q), b.reply)) continue;
            ++as_before;
            ADD_FAILURE() << "a list in reverse order, answered as before: " << q;
        }
    }
    std::cout << "order words: " << pairs << " pairs whose exchange changes the answer, " << asked << " questions, "
              << as_before << " answered as before; in their own order " << in_order_kept << " of " << in_order
              << " answered as plainly\n";
    EXPECT_GE(asked, 150);
    EXPECT_EQ(as_before, 0);
    EXPECT_GE(in_order_kept, 26);
}

// Words that change nothing: "; " between two values, "if" before them, ", then report it" after
// them, "vs" or "versus" between two lists. Each answered question reads the same with them:
// never another answer; a refusal is counted against the floor. Counted when made: 326 of 332
// read as without them, none answered otherwise.
TEST(AskWordClasses, NeutralWordsChangeNoAnswer) {
    const qn::ModelPack& pack = model_accessor();
    int drawn = 0, asked = 0, kept = 0, changed = 0;
    for (const Base& b : fresh_bases(pack, 1, drawn)) {
        const qn::Procedure& p = *b.procedure;
        const std::string values = written_with_symbols(b.inputs), name = in_sentence(p.name);
        std::vector<std::string> questions = {name + " if " + values, name + ": " + values + ", then report it"};
        if (const std::size_t comma = values.find(", "); comma != std::string::npos)
            questions.push_back(name + ": " + std::string(values).replace(comma, 2, "; "));
        // Two lists written bare: "and" as the plain joiner, "vs" and "versus" as the same.
        if (b.inputs.size() == 2 && b.inputs[0].written.starts_with("[") && b.inputs[1].written.starts_with("[")) {
            const std::string plain = name + " of " + b.inputs[0].written + " and " + b.inputs[1].written;
            const Json before = qn::ask(pack, plain);
            for (const char* joiner : {" vs ", " versus "}) {
                const std::string q = name + " of " + b.inputs[0].written + joiner + b.inputs[1].written;
                const Json reply = qn::ask(pack, q);
                ++asked;
                if (same_answer(reply, before) || (!solved(reply) && !solved(before))) {
                    ++kept;
                } else if (solved(reply)) {
                    ++changed;
                    ADD_FAILURE() << "answered otherwise than '" << plain << "': " << q;
                }
            }
        }
        for (const std::string& q : questions) {
            const Json reply = qn::ask(pack, q);
            ++asked;
            if (same_answer(reply, b.reply)) {
                ++kept;
            } else if (solved(reply)) {
                ++changed;
                ADD_FAILURE() << "answered otherwise than '" << b.question << "': " << q;
            }
        }
    }
    std::cout << "neutral words: " << asked << " questions, " << kept << " read as without them, " << changed
              << " answered otherwise\n";
    EXPECT_EQ(changed, 0);
    EXPECT_GE(asked, 300);
    EXPECT_GE(kept, 326);
}

// The name after the values: "<inputs>: <output name>?" asks for that output. Every output of every
// capability by its last name: answered only with the value the capability gives for it (by
// this capability, or by another whose output of that name gives the same value), or refused.
// Counted when made: 247 of 283 answered right, none wrong.
TEST(AskWordClasses, ANameAfterTheValuesAsksForThatOutput) {
    const qn::ModelPack& pack = model_accessor();
    int drawn = 0, asked = 0, right = 0, wrong = 0;
    for (const Base& b : fresh_bases(pack, 1, drawn)) {
        const qn::Procedure& p = *b.procedure;
        if (text_of(b.reply["capability"]) != p.key) continue;
        for (const qn::OutputSpec& out : p.outputs) {
            const std::string q = written_with_symbols(b.inputs) + ": " + names_of(out).back() + "?";
            const Json reply = qn::ask(pack, q);
            ++asked;
            if (!solved(reply)) continue;
            if (text_of(reply["answer"]["solved_for"]) == out.symbol &&
                asked_of(reply) == output_value(b.reply["answer"]["values"], out.symbol)) {
                ++right;
                continue;
            }
            ++wrong;
            ADD_FAILURE() << q << "\n  answered " << text_of(reply["capability"]) << " "
                          << text_of(reply["answer"]["solved_for"]) << " = " << asked_of(reply).to_string();
        }
    }
    std::cout << "names after the values: " << asked << " asked, " << right << " right, " << wrong << " wrong\n";
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(right, 247);
}

// Names listed, then their values in the same order ("TP, FP, FN, TN are 40, 10, 5, 45", "(b, lr)
// = (1, 0.1)"): every capability with two or more number inputs, its numbers so written and the
// rest after "with". Answered only with each value in its own input; one value fewer than the
// names refuses, and the form then holds no value in another input's place.
// Counted when made: 72 questions, 33 answered right, none wrong; 0 forms filled wrongly (7
// before one value after "are" was read as a count that differs); 40 right once a bracket after
// a word that is some input's symbol ("sizes (n, k) = ...") opened a list of names again.
TEST(AskWordClasses, ListedNamesTakeListedValuesInOrder) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, right = 0, wrong = 0, filled_wrongly = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> example = example_inputs(p);
        std::vector<ExampleInput> numbers, rest;
        for (const ExampleInput& in : example) (in.value.is_number() ? numbers : rest).push_back(in);
        if (numbers.size() < 2) continue;
        std::string names, values, fewer;
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            names += (k == 0 ? "" : ", ") + numbers[k].symbol;
            values += (k == 0 ? "" : ", ") + numbers[k].written;
            if (k + 1 < numbers.size()) fewer += (k == 0 ? "" : ", ") + numbers[k].written;
        }
        const std::string with = rest.empty() ? "" : " with " + written_with_symbols(rest), name = in_sentence(p.name);
        Json written = Json::object();
        for (const ExampleInput& in : example) written.set(in.symbol, in.value);
        const std::string questions[] = {name + " where " + names + " are " + values + with,
                                         name + " (" + names + ") = (" + values + ")" + with,
                                         name + " where " + names + " are " + fewer + with};
        for (std::size_t shape = 0; shape < std::size(questions); ++shape) {
            const std::string& q = questions[shape];
            const Json reply = qn::ask(pack, q);
            ++asked;
            const std::string wrongly = wrongly_filled(reply, written);
            if (!wrongly.empty()) {
                ++filled_wrongly;
                ADD_FAILURE() << q << "\n  filled" << wrongly;
            }
            if (!solved(reply)) continue;
            if (shape < 2 && text_of(reply["capability"]) == p.key && wrongly.empty() &&
                reply["inputs"].size() == example.size()) {
                ++right;
            } else {
                ++wrong;
                ADD_FAILURE() << q << "\n  answered " << reply.to_string();
            }
        }
    }
    std::cout << "listed names: " << asked << " questions, " << right << " answered right, " << wrong << " wrong, "
              << filled_wrongly << " forms filled wrongly\n";
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(filled_wrongly, 0);
    EXPECT_GE(right, 42);
}

// One value right after the name of a capability with one required input is that input: every
// such capability, its value drawn afresh where it is a list, written "<name> of <value>",
// "<name>(<value>)", "<name>: <value>" and "What is the <name> of <value>?" (the name up to a
// bracket). Answered by that capability with that value, or refused. Counted when made: 48
// questions, 48 answered right.
TEST(AskWordClasses, OneValueAfterTheNameIsItsOneInput) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, right = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const qn::InputSpec* only = only_required_input(p);
        if (only == nullptr) continue;
        ExampleInput value;
        for (const ExampleInput& in : example_inputs(p))
            if (in.symbol == only->symbol) value = in;
        std::mt19937 rng(static_cast<std::uint32_t>(seed_of(p.key)));
        if (is_list(*only)) value.written = fresh_list(*only, value.value, rng).to_string();
        // A text input is written as a list of its words.
        else if (value.value.is_string()) value.written = "[" + value.written + "]";
        const std::string name = in_sentence(p.name.substr(0, p.name.find(" (")));
        for (const std::string& q : {name + " of " + value.written, name + "(" + value.written + ")",
                                     name + ": " + value.written, "What is the " + name + " of " + value.written + "?"}) {
            const Json reply = qn::ask(pack, q);
            ++asked;
            if (!solved(reply)) continue;
            const Json* read = reply["inputs"].find(only->symbol);
            const auto written = qn::parse_json(value.written);
            const bool same = read != nullptr && written && same_input(*read, written.value());
            if (text_of(reply["capability"]) == p.key && (same || value.value.is_string())) {
                ++right;
                continue;
            }
            ADD_FAILURE() << q << "\n  answered " << reply.to_string();
        }
    }
    std::cout << "one value after the name: " << asked << " asked, " << right << " answered right\n";
    EXPECT_GE(right, 48);
}

// Yes and no after a yes/no input's label: every such input, with "= yes", "= no", "= true",
// "= false" and the word written bare after its label ("and bias no"). Answered with that
// value, or refused (a causal mask needs as many queries as keys); never with another value,
// and the form never holds another. Counted when made: 40 questions, 31 answered before "false"
// bound to its input stopped counting as a word the question asks about, 36 after.
TEST(AskWordClasses, YesAndNoAfterALabelAreItsValue) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, right = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> example = example_inputs(p);
        for (const qn::InputSpec& flag : p.inputs) {
            if (flag.type != qn::InputType::Boolean) continue;
            std::vector<ExampleInput> others;
            for (const ExampleInput& in : example)
                if (in.symbol != flag.symbol) others.push_back(in);
            const std::string name = in_sentence(p.name) + ": " + written_with_symbols(others);
            for (const auto& [word, yes] : {std::pair{"yes", true}, {"no", false}, {"true", true}, {"false", false}})
                for (const std::string& q : {name + ", " + flag.symbol + " = " + word, name + " and " + flag.symbol + " " + word}) {
                    const Json reply = qn::ask(pack, q);
                    ++asked;
                    const Json* read = reply["inputs"].find(flag.symbol);
                    const Json want(yes ? "yes" : "no");
                    EXPECT_TRUE(read == nullptr || same_input(*read, want)) << q << "\n  " << reply.to_string();
                    if (!solved(reply)) continue;
                    EXPECT_EQ(text_of(reply["capability"]), p.key) << q;
                    right += read != nullptr && same_input(*read, want) && text_of(reply["capability"]) == p.key;
                }
        }
    }
    std::cout << "yes and no after a label: " << asked << " asked, " << right << " answered right\n";
    EXPECT_GE(right, 36);
}

// Two lists placed by order after a role noun ("<name> of labels A and B"): where the noun gives
// the first a role its input does not have, that list is refused, and the second stays the
// second input's, never moved up into the first. Every capability with two lists of one type
// among its first inputs. Counted when made: 15 of 45 forms held the second list in the first
// input ("distances of labels A and B": x = B) before a doubted list kept its input empty, 0 after.
TEST(AskWordClasses, ADoubtedListMovesNoOtherListUp) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, filled_wrongly = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> example = example_inputs(p);
        if (example.size() < 2) continue;
        const qn::InputSpec *a = input_of(p, example[0].symbol), *b = input_of(p, example[1].symbol);
        if (a == nullptr || b == nullptr || !is_list(*a) || a->type != b->type) continue;
        const std::vector<ExampleInput> rest(example.begin() + 2, example.end());
        const std::string q = in_sentence(p.name) + " of labels " + example[0].written + " and " + example[1].written +
                              (rest.empty() ? "" : " with " + written_with_symbols(rest));
        Json written = Json::object();
        for (const ExampleInput& in : example) {
            const qn::InputSpec* spec = input_of(p, in.symbol);
            const bool yes_no = spec != nullptr && spec->type == qn::InputType::Boolean && in.value.is_number();
            written.set(in.symbol, yes_no ? Json(*in.value.as_double() != 0 ? "yes" : "no") : in.value);
        }
        const Json reply = qn::ask(pack, q);
        ++asked;
        if (const std::string wrongly = wrongly_filled(reply, written); !wrongly.empty()) {
            ++filled_wrongly;
            ADD_FAILURE() << q << "\n  filled" << wrongly;
        }
    }
    std::cout << "lists after a role noun: " << asked << " asked, " << filled_wrongly << " forms filled wrongly\n";
    EXPECT_GE(asked, 30);
    EXPECT_EQ(filled_wrongly, 0);
}

}  // namespace
}  // namespace dsml
