// Who holds a value, read from the words beside it. Two list inputs of one capability that take
// each other's values, named with a word between them and their values after ("y_true against
// y_pred: [...], [...]"): a word of the joiner of listed names places the values in the written
// order; any other word makes neither a names list nor a label, so both values are in doubt and
// the question is refused, its form holding neither value. Never answered with the values
// exchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "ask_examples.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/asked_output.h"
#include "qn/ask/capability_lexicon.h"
#include "qn/ask/reading_reply.h"
#include "qn/ask/word_classes.h"
#include "qn/engine/compute_json.h"
#include "test_parts.h"

namespace dsml {
namespace {

using qn::Json;

// The words written between two names: the joiner of listed names, and words that join no names.
struct Between {
    std::string word;
    bool joins;
};
const std::vector<Between>& betweens() {
    static const std::vector<Between> words = {
        {"and", true},          {"then", true},         {", then", true},     {"and then", true},     {",", true},
        {"against", false},     {"with", false},        {"over", false},      {"for", false},         {"from", false},
        {"on", false},          {"to", false},          {"given", false},     {"versus", false},      {"vs", false},
        {"relative to", false}, {"compared to", false}, {"plus", false},      {"along with", false},  {"as well as", false},
    };
    return words;
}

// How a question names an input: its symbol, and a role phrase where the input holds a role.
std::vector<std::string> labels_of(const qn::InputLexicon& in) {
    std::vector<std::string> out = {in.symbol};
    if (in.role == qn::ListRole::Actual) out.push_back("the true values");
    if (in.role == qn::ListRole::Predicted) out.push_back("the predicted values");
    return out;
}

struct Pair {
    const qn::Procedure* p;
    std::vector<ExampleInput> inputs;
    std::size_t a, b;  // places in inputs
    Json written, exchanged;
    bool declared_out;  // the exchanged values break what the data declare of their inputs
};

// Every two list inputs of one type whose exchange changes a result of the worked example.
const std::vector<Pair>& pairs() {
    static const std::vector<Pair> all = [] {
        const qn::ModelPack& pack = model_accessor();
        std::vector<Pair> out;
        for (const qn::Procedure& p : pack.procedures) {
            const std::vector<ExampleInput> inputs = example_inputs(p);
            const Json written = computed(pack, p.key, inputs);
            if (written.is_null()) continue;
            for (std::size_t a = 0; a < inputs.size(); ++a)
                for (std::size_t b = a + 1; b < inputs.size(); ++b) {
                    const qn::InputSpec *x = input_of(p, inputs[a].symbol), *y = input_of(p, inputs[b].symbol);
                    if (x == nullptr || y == nullptr || !is_list(*x) || x->type != y->type) continue;
                    std::vector<ExampleInput> swapped = inputs;
                    std::swap(swapped[a].value, swapped[b].value);
                    std::swap(swapped[a].written, swapped[b].written);
                    const Json exchanged = computed(pack, p.key, swapped);
                    if (exchanged == written) continue;
                    const bool declared_out =
                        qn::breaks_declarations(*x, inputs[b].value) || qn::breaks_declarations(*y, inputs[a].value);
                    out.push_back({&p, inputs, a, b, written, exchanged, declared_out});
                }
        }
        return out;
    }();
    return all;
}

struct Tally {
    int tried = 0, written = 0, refused = 0, wrong = 0;
};

class AskHoldersParts : public ::testing::TestWithParam<::test::Part> {};

TEST_P(AskHoldersParts, AWordThatJoinsNoNamesLeavesBothValuesInDoubt) {
    const qn::ModelPack& pack = model_accessor();
    const ::test::Part& part = GetParam();
    Tally joined, other;
    std::size_t n = 0;
    for (const Pair& pair : pairs()) {
        const qn::Procedure& p = *pair.p;
        const qn::CapabilityLexicon lex = qn::capability_lexicon(p);
        auto lexicon_of = [&](const std::string& symbol) -> const qn::InputLexicon& {
            return *std::find_if(lex.inputs.begin(), lex.inputs.end(), [&](const qn::InputLexicon& l) { return l.symbol == symbol; });
        };
        std::string others;
        for (std::size_t i = 0; i < pair.inputs.size(); ++i)
            if (i != pair.a && i != pair.b) others += ", " + pair.inputs[i].symbol + " = " + pair.inputs[i].written;
        const ExampleInput &a = pair.inputs[pair.a], &b = pair.inputs[pair.b];
        const bool directed = std::any_of(p.outputs.begin(), p.outputs.end(),
                                          [](const qn::OutputSpec& o) { return qn::meaning_arguments(o.meaning).has_value(); });
        for (const std::string& name_a : labels_of(lexicon_of(a.symbol)))
            for (const std::string& name_b : labels_of(lexicon_of(b.symbol)))
                for (const Between& w : betweens())
                    for (const bool a_first : {true, false})
                        for (const char* values_joiner : {", ", " and "})
                            for (const char* lead : {" of ", " for ", " "}) {
                            if (!part.holds(n++)) continue;
                            const ExampleInput& first = a_first ? a : b;
                            const ExampleInput& second = a_first ? b : a;
                            const std::string space = w.word.starts_with(",") ? "" : " ";
                            const std::string q = in_sentence(p.name) + lead + (a_first ? name_a : name_b) + space + w.word + " " +
                                                  (a_first ? name_b : name_a) + ": " + first.written + values_joiner + second.written +
                                                  others;
                            // A word of direction ("from", "given", "against") between the names of a
                            // result that takes its arguments in order is read by the order rules.
                            const bool direction =
                                directed && qn::has_class(w.word, qn::WordClass::Source | qn::WordClass::Conditioned);
                            Tally& tally = w.joins ? joined : other;
                            ++tally.tried;
                            const Json reply = qn::ask(pack, q);
                            if (text_of(reply["outcome"]) != "SOLVED") {
                                ++tally.refused;
                                if (!direction) EXPECT_EQ(unheld_prefills(pack, q, reply), "") << q << "\n  " << reply["inputs"].to_string();
                                continue;
                            }
                            const std::string target = text_of(reply["answer"]["solved_for"]);
                            const Json got = output_value(reply["answer"]["values"], target);
                            const bool right = text_of(reply["capability"]) == p.key && got == output_value(pair.written, target);
                            // Of the words that join no names, only a word of direction of a result
                            // that takes its arguments in order reads them in the written order; any
                            // other leaves the question answered only where the exchange gives the
                            // same asked value or breaks the data's declarations.
                            const bool same = output_value(pair.exchanged, target) == output_value(pair.written, target);
                            const bool may_answer =
                                w.joins || same || pair.declared_out || direction;
                            if (right && may_answer) {
                                ++tally.written;
                                continue;
                            }
                            ++tally.wrong;
                            ADD_FAILURE() << q << "\n  answered " << target << " = " << got.to_string() << " by "
                                          << text_of(reply["capability"]) << "; written order "
                                          << output_value(pair.written, target).to_string();
                        }
    }
    std::cout << "pairs: " << pairs().size() << "\n";
    for (const auto& [name, t] : {std::pair{"joined by a joiner of names", joined}, std::pair{"by any other word", other}})
        std::cout << "  " << name << ": " << t.tried << " tried, " << t.written << " written order, " << t.refused << " refused, "
                  << t.wrong << " wrong\n";
    EXPECT_GT(pairs().size(), 10u);
    EXPECT_GT(joined.written, 0);
}

INSTANTIATE_TEST_SUITE_P(, AskHoldersParts, ::testing::ValuesIn(::test::parts(12)), ::test::part_name);

}  // namespace
}  // namespace dsml
