// A capability or a result is named by a whole run of one of its names: a piece of a longer name
// names nothing, and a result that a capability's name lists is named by its name there.
// Questions made from the model's own data; a refusal is never wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/terms.h"
#include "qn/ask/tokenizer.h"

namespace dsml {
namespace {

using qn::Json;
using Phrase = std::vector<std::string>;

std::string text_of(const Json& v) { return std::string(v.as_string().value_or("")); }

bool holds(const Phrase& outer, const Phrase& inner) {
    return !inner.empty() && std::search(outer.begin(), outer.end(), inner.begin(), inner.end()) != outer.end();
}

// The names a question may give the capability: its name, the name before its bracket, its
// keywords and its documented titles (the words before ":" of a documented question).
std::vector<std::string> capability_names(const qn::Procedure& p) {
    std::vector<std::string> names{p.name};
    if (const std::size_t open = p.name.find('('); open != std::string::npos) names.push_back(p.name.substr(0, open));
    names.insert(names.end(), p.keywords.begin(), p.keywords.end());
    for (const std::string& q : p.questions) {
        const std::size_t colon = q.find(':');
        if (colon != std::string::npos && q.substr(0, colon).find_first_of("=[?") == std::string::npos)
            names.push_back(q.substr(0, colon));
    }
    return names;
}

// Every whole name of the model: each capability's names, and each output's names and the
// phrase of its meaning.
std::set<Phrase> whole_names(const qn::ModelPack& pack) {
    std::set<Phrase> whole;
    for (const qn::Procedure& p : pack.procedures) {
        for (const std::string& name : capability_names(p)) whole.insert(qn::phrase_terms(name));
        for (const qn::OutputSpec& out : p.outputs) {
            for (const std::string& name : names_of(out)) whole.insert(qn::phrase_terms(name));
            whole.insert(qn::phrase_terms(out.meaning));
        }
    }
    return whole;
}

std::string joined(const Phrase& words, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t k = from; k < to; ++k) out += (out.empty() ? "" : " ") + words[k];
    return out;
}

// The words of a name as it writes them, lower-case, split at blanks and hyphens.
Phrase written_words(const std::string& name) {
    Phrase words;
    for (const qn::QuestionToken& t : qn::tokenize_question(name)) {
        if (t.kind != qn::TokenKind::Word) continue;
        std::size_t from = 0;
        for (std::size_t dash = t.lower.find('-'); ; dash = t.lower.find('-', from)) {
            const std::string part = t.lower.substr(from, dash == std::string::npos ? std::string::npos : dash - from);
            if (!part.empty()) words.push_back(part);
            if (dash == std::string::npos) break;
            from = dash + 1;
        }
    }
    return words;
}

bool writes_a_name(const Phrase& question, const qn::Procedure& p) {
    const std::vector<std::string> names = capability_names(p);
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return holds(question, qn::phrase_terms(n)); });
}

// Each proper contiguous piece of every name of two words or more that is no whole name of any
// capability or result ("absolute error" of "mean absolute error", "divergence" alone), asked
// with the capability's worked example: never answered.
TEST(AskNames, APieceOfALongerNameNamesNothing) {
    const qn::ModelPack& pack = model_accessor();
    const std::set<Phrase> whole = whole_names(pack);
    int asked = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::string inputs = written_with_symbols(example_inputs(p));
        std::set<std::string> pieces;
        for (const std::string& name : capability_names(p)) {
            const Phrase words = qn::phrase_terms(name), written = written_words(name);
            if (written.size() != words.size()) continue;
            for (std::size_t from = 0; from < words.size(); ++from)
                for (std::size_t to = from + 1; to <= words.size(); ++to) {
                    if (to - from == words.size()) continue;
                    const Phrase piece(words.begin() + from, words.begin() + to);
                    // A piece that opens or ends on a joining word, or a lone letter or number, is
                    // no wording anyone asks by.
                    if (qn::is_stop_word(piece.front()) || qn::is_stop_word(piece.back())) continue;
                    if (piece.size() == 1 && (piece[0].size() < 2 || std::isdigit(static_cast<unsigned char>(piece[0][0]))))
                        continue;
                    // A piece that holds a whole name names what that name names.
                    bool holds_a_name = false;
                    for (std::size_t a = 0; a < piece.size() && !holds_a_name; ++a)
                        for (std::size_t b = a + 1; b <= piece.size() && !holds_a_name; ++b)
                            holds_a_name = whole.contains(Phrase(piece.begin() + a, piece.begin() + b));
                    if (!holds_a_name) pieces.insert(joined(written, from, to));
                }
        }
        for (const std::string& piece : pieces)
            for (const std::string& q : {"What is the " + piece + " for " + inputs + "?", piece + " " + inputs}) {
                // A piece followed by an input's label may write a whole name again ("impurity
                // from class" and "counts = [9, 5]").
                if (writes_a_name(qn::phrase_terms(q), p)) continue;
                ++asked;
                const Json reply = qn::ask(pack, q);
                EXPECT_NE(text_of(reply["outcome"]), "SOLVED")
                    << q << "\n  answered " << text_of(reply["capability"]) << " " << text_of(reply["answer"]["solved_for"]);
            }
    }
    std::cout << "pieces of names: " << asked << " asked\n";
    // 473 of them were answered while pieces still named (the MAPE for "absolute error"). 1370
    // until "neighbour" and "neighbor" were one spelling: the kNN names' pieces with "neighbour"
    // now hold the output "neighbors", a whole name. 1357 before the names added beside
    // it ("max pooling", "fold sizes") held more pieces whole.
    EXPECT_GE(asked, 1349);
}

// Each result a capability's name lists, by its name written there ("KL divergence" of "KL
// divergence, Jensen-Shannon divergence and cross-entropy ..."), asked in three shapes with the
// worked example: answered with that result, or refused; never with another.
TEST(AskNames, AResultTheNameListsIsNamedByItsName) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, right = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::string inputs = written_with_symbols(example_inputs(p));
        const Phrase name = qn::phrase_terms(p.name);
        for (const qn::OutputSpec& out : p.outputs) {
            if (std::find(p.listed_outputs.begin(), p.listed_outputs.end(), out.symbol) == p.listed_outputs.end()) continue;
            for (const std::string& result : names_of(out)) {
                if (!holds(name, qn::phrase_terms(result))) continue;
                for (const std::string& q : {result + " " + inputs, result + ": " + inputs,
                                             "What is the " + result + " for " + inputs + "?"}) {
                    ++asked;
                    const Json reply = qn::ask(pack, q);
                    if (text_of(reply["outcome"]) != "SOLVED") continue;
                    const bool same = text_of(reply["capability"]) == p.key && text_of(reply["answer"]["solved_for"]) == out.symbol;
                    right += same ? 1 : 0;
                    EXPECT_TRUE(same) << q << "\n  answered " << text_of(reply["capability"]) << " "
                                      << text_of(reply["answer"]["solved_for"]) << ", not " << out.symbol;
                }
            }
        }
    }
    std::cout << "results a name lists: " << right << " of " << asked << " answered\n";
    // The counts when the table was made: fewer asked is a capability no longer marked in the data,
    // fewer answered a loss to look into.
    EXPECT_GE(asked, 174);
    EXPECT_GE(right, 162);
}

}  // namespace
}  // namespace dsml
