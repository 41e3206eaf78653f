// Two arguments written in an order ("KL(q‖p)", "KL(q, p)", "the KL divergence of q from p",
// "X given Y") answer the output that takes them in that order, or refuse; never the output of the
// other order. "from … to …" is read both ways by different conventions and refuses
// (tests/data/ask_direction_words.jsonl holds the reproducers people wrote).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "ask_table_checks.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"

namespace dsml {
namespace {

using qn::Json;

TEST(AskDirectionWords, TheTableIsAnsweredRightOrRefused) {
    const std::vector<AskRow> rows = read_ask_table("ask_direction_words");
    EXPECT_GE(rows.size(), 20u);
    expect_answered_or_refused(model_accessor(), rows);
}

// The function and its two one-word arguments an output's meaning writes, read here on their own
// so that a fault of the reader's parse cannot hide a case: "KL(p || q)", "H(Y | X)", "H(p, q)".
struct Arguments {
    std::string function, first, second, join;  // join: "||", "|" or ","
};

bool one_word(const std::string& w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::optional<Arguments> arguments_of(const std::string& meaning) {
    for (std::size_t open = meaning.find('('); open != std::string::npos; open = meaning.find('(', open + 1)) {
        std::size_t f = open;
        while (f > 0 && std::isalnum(static_cast<unsigned char>(meaning[f - 1]))) --f;
        const std::size_t close = meaning.find(')', open);
        if (f == open || close == std::string::npos) continue;
        const std::string inside = meaning.substr(open + 1, close - open - 1);
        for (const char* join : {" || ", " | ", ", "}) {
            const std::size_t at = inside.find(join);
            if (at == std::string::npos) continue;
            const std::string a = inside.substr(0, at), b = inside.substr(at + std::strlen(join));
            std::string bare = join;
            bare.erase(std::remove(bare.begin(), bare.end(), ' '), bare.end());
            if (one_word(a) && one_word(b)) return Arguments{meaning.substr(f, open - f), a, b, bare};
        }
    }
    return std::nullopt;
}

// The ways a question writes the arguments a, b in that order, for the join of the meaning: a
// divergence's double bar as "‖", "||", "|" or ",", and in words "of a from b"; a condition's
// bar; a function of two arguments' comma.
std::vector<std::string> written(const Arguments& m, const std::string& a, const std::string& b) {
    const std::string& f = m.function;
    if (m.join == "||")
        return {f + "(" + a + "\u2016" + b + ")", f + "(" + a + " || " + b + ")", f + "(" + a + " | " + b + ")",
                f + "(" + a + ", " + b + ")", "the " + f + " of " + a + " from " + b};
    if (m.join == "|") return {f + "(" + a + " | " + b + ")", f + "(" + a + "|" + b + ")"};
    return {f + "(" + a + ", " + b + ")"};
}

struct Tally {
    int asked = 0, right = 0, refused = 0, wrong = 0;
};

// Every capability whose outputs take the same two arguments in either order (the KL divergence
// both ways, the conditional entropy both ways), each order written every way: the output of that
// order, with its value. Every output that takes two arguments in an order no output takes the
// other way round, written reversed, and every divergence written "from a to b": never answered.
TEST(AskDirectionWords, TheOrderWrittenAnswersTheOutputOfThatOrder) {
    const qn::ModelPack& pack = model_accessor();
    Tally ordered, reversed;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        const std::string values = " for " + written_with_symbols(inputs);
        std::vector<std::optional<Arguments>> meant;
        for (const qn::OutputSpec& out : p.outputs) meant.push_back(arguments_of(out.meaning));
        auto taken = [&](const Arguments& m, const std::string& a, const std::string& b) {
            return std::any_of(meant.begin(), meant.end(), [&](const std::optional<Arguments>& o) {
                return o && o->function == m.function && o->join == m.join && o->first == a && o->second == b;
            });
        };
        for (std::size_t o = 0; o < p.outputs.size(); ++o) {
            if (!meant[o]) continue;
            const Arguments& m = *meant[o];
            const bool paired = taken(m, m.second, m.first);
            if (paired)
                for (const std::string& said : written(m, m.first, m.second)) {
                    const std::string question = said + values;
                    SCOPED_TRACE(question);
                    ++ordered.asked;
                    std::string why;
                    const Verdict v = verdict(pack, qn::ask(pack, question), p, p.outputs[o].symbol, inputs, why);
                    (v == Verdict::Right ? ordered.right : v == Verdict::Refused ? ordered.refused : ordered.wrong) += 1;
                    EXPECT_EQ(v, Verdict::Right) << why;
                }
            std::vector<std::string> never = paired ? std::vector<std::string>{} : written(m, m.second, m.first);
            if (m.join == "||") never.push_back("the " + m.function + " from " + m.first + " to " + m.second);
            for (const std::string& said : never) {
                const std::string question = said + values;
                SCOPED_TRACE(question);
                ++reversed.asked;
                const Json reply = qn::ask(pack, question);
                const bool solved = text_of(reply["outcome"]) == "SOLVED";
                (solved ? reversed.wrong : reversed.refused) += 1;
                EXPECT_FALSE(solved) << reply.to_string();
            }
        }
    }
    std::cout << "written in order: " << ordered.asked << " asked, " << ordered.right << " right, " << ordered.refused
              << " refused, " << ordered.wrong << " wrong; reversed: " << reversed.asked << " asked, "
              << reversed.refused << " refused, " << reversed.wrong << " answered\n";
    // The KL divergence and the conditional entropy, each both ways.
    EXPECT_GE(ordered.asked, 14);
    EXPECT_GE(reversed.asked, 3);
}

}  // namespace
}  // namespace dsml
