// The words written beside a value belong to it and to nothing else: a shape beside a list
// checks that list, a role or meaning word labels its own value, and an input's meaning words
// elsewhere name no result. A list its order cannot place fills no input of the form.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "ask_table_checks.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/capability_lexicon.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/terms.h"
#include "qn/ask/word_classes.h"
#include "qn/ask/word_kinds.h"

namespace dsml {
namespace {

using qn::Json;

// What a reader gives: the capability, the output answered and its values.
std::string reading_of(const Json& reply) {
    return text_of(reply["outcome"]) + " " + text_of(reply["capability"]) + " " + text_of(reply["target"]) + " " +
           reply["answer"]["values"].to_string();
}

std::string question_for(const qn::Procedure& p, const std::string& values) { return in_sentence(p.name) + ": " + values; }

// A row with an output is answered right; one without is refused, its form holding only values
// the question wrote for those inputs.
TEST(AskBesideValues, TheTableIsAnsweredRightOrRefusedWithItsValues) {
    const qn::ModelPack& pack = model_accessor();
    const std::vector<AskRow> rows = read_ask_table("ask_beside_values");
    EXPECT_GE(rows.size(), 15u);
    expect_answered_or_refused(pack, rows);
}

// One list written after the name of a capability with two or more required list inputs of its
// depth: its order does not say which it is, so it fills none of them.
TEST(AskBesideValues, ALoneListFillsNoInputItsOrderCannotTell) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        for (qn::InputType type : {qn::InputType::Vector, qn::InputType::Matrix}) {
            std::vector<const qn::InputSpec*> same;
            for (const qn::InputSpec& in : p.inputs)
                if (in.required && in.type == type) same.push_back(&in);
            if (same.size() < 2) continue;
            for (const ExampleInput& e : inputs) {
                if (e.symbol != same.front()->symbol) continue;
                const std::string q = "the " + in_sentence(p.name) + " of " + e.written;
                ++asked;
                SCOPED_TRACE(q);
                const Json reply = qn::ask(pack, q);
                EXPECT_NE(text_of(reply["outcome"]), "SOLVED") << reply.to_string();
                for (const qn::InputSpec* in : same)
                    EXPECT_EQ(reply["inputs"].find(in->symbol), nullptr) << in->symbol << ": " << reply.to_string();
            }
        }
    }
    std::cout << "lone lists: " << asked << " asked\n";
    EXPECT_GE(asked, 30);
}

// "<rows>x<cols>" written before a matrix's symbol: the shape the matrix has reads as if it were
// not written; any other shape refuses the reading.
TEST(AskBesideValues, AShapeBesideAListChecksIt) {
    const qn::ModelPack& pack = model_accessor();
    int matched = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        const std::string plain = question_for(p, written_with_symbols(inputs));
        const std::string plain_reading = reading_of(qn::ask(pack, plain));
        for (const ExampleInput& e : inputs) {
            const qn::InputSpec* in = input_of(p, e.symbol);
            if (in == nullptr || in->type != qn::InputType::Matrix || !e.value.is_array() || e.value.empty() ||
                !e.value.items()[0].is_array())
                continue;
            const std::size_t rows = e.value.size(), cols = e.value.items()[0].size();
            const std::string label = e.symbol + " = " + e.written;
            auto shaped = [&](std::size_t r, std::size_t c) {
                std::string q = plain;
                q.insert(q.find(label), std::to_string(r) + "x" + std::to_string(c) + " ");
                return q;
            };
            ++matched;
            const std::string same = shaped(rows, cols), other = shaped(rows + 1, cols);
            EXPECT_EQ(reading_of(qn::ask(pack, same)), plain_reading) << same;
            EXPECT_NE(text_of(qn::ask(pack, other)["outcome"]), "SOLVED") << other;
        }
    }
    EXPECT_GE(matched, 30);
}

// The words an input's meaning starts with ("weight of the positive class") written as a
// qualifier of the capability's name, not beside the input's value: what they ask about is no
// result the reading gives, so the question is not answered.
TEST(AskBesideValues, AnInputsMeaningOutsideItsLabelNamesNoResult) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const qn::CapabilityLexicon lex = qn::capability_lexicon(p);
        qn::TermSet named = lex.name_terms;
        for (const std::vector<std::string>& n : lex.naming) named.insert(n.begin(), n.end());
        for (const qn::OutputSpec& out : p.outputs)
            for (const std::vector<std::string>& n : qn::output_names(out)) named.insert(n.begin(), n.end());
        for (const qn::InputSpec& in : p.inputs) {
            const qn::TermSet symbol = qn::input_terms(in);
            std::string head = in.meaning.substr(0, in.meaning.find_first_of("(:;,"));
            std::vector<std::string> words;
            for (std::size_t at = 0; at < head.size();) {
                const std::size_t end = std::min(head.find(' ', at), head.size());
                if (end > at) words.push_back(head.substr(at, end - at));
                at = end + 1;
            }
            if (words.size() < 2) continue;
            // Its last two words, each a content word that no name of the capability holds, nor a
            // word of its family ("cluster" of "clusterings").
            const std::vector<std::string> said(words.end() - 2, words.end());
            bool telling = true;
            for (const std::string& w : said) {
                const std::vector<std::string> terms = qn::phrase_terms(w);
                telling = telling && terms.size() == 1 && !qn::is_stop_word(w) &&
                          !qn::has_class(w, qn::WordClass::Neutral | qn::WordClass::DataSetNoun) &&
                          !qn::contains_family(named, terms.front());
            }
            if (!telling) continue;
            const std::string q = in_sentence(p.name) + " on the " + said[0] + " " + said[1] + " for " +
                                  written_with_symbols(example_inputs(p));
            ++asked;
            EXPECT_NE(text_of(qn::ask(pack, q)["outcome"]), "SOLVED") << q;
        }
    }
    std::cout << "meanings outside their labels: " << asked << " asked\n";
    EXPECT_GE(asked, 30);
}

// A role word written right before the symbol of the input of that role ("predicted y_pred =")
// labels that value: the question reads as it did without it.
TEST(AskBesideValues, ARoleWordBesideItsValueReadsAsWithout) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const qn::CapabilityLexicon lex = qn::capability_lexicon(p);
        const std::vector<ExampleInput> inputs = example_inputs(p);
        const std::string plain = question_for(p, written_with_symbols(inputs));
        std::string plain_reading;
        for (const ExampleInput& e : inputs) {
            const qn::InputSpec* in = input_of(p, e.symbol);
            if (in == nullptr) continue;
            const qn::ListRole role = lex.inputs[static_cast<std::size_t>(in - p.inputs.data())].role;
            if (role != qn::ListRole::Actual && role != qn::ListRole::Predicted) continue;
            if (plain_reading.empty()) plain_reading = reading_of(qn::ask(pack, plain));
            for (const char* word : role == qn::ListRole::Actual ? std::vector<const char*>{"actual", "true"}
                                                                  : std::vector<const char*>{"predicted", "predictions"}) {
                std::string q = plain;
                q.insert(q.find(e.symbol + " = " + e.written), std::string(word) + " ");
                ++asked;
                EXPECT_EQ(reading_of(qn::ask(pack, q)), plain_reading) << q;
            }
        }
    }
    EXPECT_GE(asked, 40);
}

// A word that changes a result written right before the name of the answered output ("the exp
// logsumexp"): the question is never answered as it is without that word.
TEST(AskBesideValues, AChangingWordBeforeAnOutputsNameIsNotPassedOver) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::string values = question_for(p, written_with_symbols(example_inputs(p)));
        for (const qn::OutputSpec& out : p.outputs)
            for (const std::string& name : names_of(out)) {
                const Json plain = qn::ask(pack, values + ". Report the " + name + ".");
                if (text_of(plain["outcome"]) != "SOLVED" || text_of(plain["target"]) != out.symbol) continue;
                for (const char* word : {"exp", "log", "sqrt"}) {
                    const std::string q = values + ". Report the " + word + " " + name + ".";
                    ++asked;
                    EXPECT_NE(reading_of(qn::ask(pack, q)), reading_of(plain)) << q;
                }
            }
    }
    std::cout << "changing words before a name: " << asked << " asked\n";
    EXPECT_GE(asked, 300);
}

}  // namespace
}  // namespace dsml
