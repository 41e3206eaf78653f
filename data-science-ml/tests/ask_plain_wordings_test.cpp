// The plain question as people type it: every input given, short, in the wordings people use,
// with values drawn anew from each capability's worked example. Each answered question is checked
// against the engine's own compute of the same request; a refusal is counted with its cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ask_examples.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/question_terms.h"
#include "qn/engine/compute_json.h"

namespace dsml {
namespace {

using qn::Json;

// A value as a question writes it: lists with ", " between entries.
std::string written(const Json& v) {
    if (!v.is_array()) return v.is_string() ? text_of(v) : v.to_string();
    std::string out = "[";
    for (const Json& x : v.items()) out += (out.size() > 1 ? ", " : "") + written(x);
    return out + "]";
}

Json number(double x, bool whole) {
    char text[32];
    std::snprintf(text, sizeof text, whole ? "%.0f" : "%.3g", x);
    return *Json::number_from_text(text);
}

// A number near the example's, within the input's declared bounds: a whole number moved by a
// step or two, any other scaled; a tiny one (an epsilon) and a 0 stay.
Json fresh_number(const qn::InputSpec& in, const Json& example, std::mt19937& rng) {
    const double x = example.as_double().value_or(0);
    double y = x;
    if (in.type == qn::InputType::Integer) {
        std::uniform_int_distribution<int> step(-2, 3);
        y = x + step(rng);
    } else if (std::abs(x) >= 0.01) {
        const double factors[] = {0.5, 0.8, 1.2, 1.5, 2.0};
        y = x * factors[std::uniform_int_distribution<std::size_t>(0, std::size(factors) - 1)(rng)];
    }
    if (in.min && y < in.min->value) y = in.min->value;
    if (in.max && y > in.max->value) y = in.max->value;
    if (x >= 0 && y < 0) y = x;
    return number(y, in.type == qn::InputType::Integer || (std::floor(x) == x && std::floor(y) == y));
}

// The same list with each row's entries in another order: a distribution stays one.
Json permuted(const Json& v, std::mt19937& rng) {
    if (!v.is_array() || v.empty()) return v;
    std::vector<Json> items(v.items().begin(), v.items().end());
    if (items.front().is_array())
        for (Json& row : items) row = permuted(row, rng);
    else
        std::shuffle(items.begin(), items.end(), rng);
    Json out = Json::array();
    for (Json& x : items) out.push_back(std::move(x));
    return out;
}

bool computes(const qn::ModelPack& pack, const std::string& key, const std::vector<ExampleInput>& inputs) {
    Json values = Json::object();
    for (const ExampleInput& in : inputs) values.set(in.symbol, in.value);
    const Json request = Json::object({{"key", key}, {"inputs", values}});
    const auto result = qn::parse_json(qn::compute_request_text(pack, request.to_string()));
    return result && text_of(result.value()["outcome"]) == "SOLVED";
}

// Inputs other than the worked example's that the capability computes: lists drawn anew over
// the example's range (then, when none of those computes, the example's entries reordered) and
// numbers moved; choices, yes/no and texts as the example writes them. The example's own values
// when nothing else computes.
std::vector<ExampleInput> fresh_inputs(const qn::ModelPack& pack, const qn::Procedure& p, std::mt19937& rng) {
    const std::vector<ExampleInput> example = example_inputs(p);
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<ExampleInput> inputs = example;
        for (ExampleInput& in : inputs) {
            const qn::InputSpec* spec = input_of(p, in.symbol);
            if (spec == nullptr) continue;
            if (is_list(*spec))
                in.value = attempt < 5 ? fresh_list(*spec, in.value, rng) : permuted(in.value, rng);
            else if ((spec->type == qn::InputType::Number || spec->type == qn::InputType::Integer) && in.value.is_number())
                in.value = fresh_number(*spec, in.value, rng);
            in.written = written(in.value);
        }
        if (computes(pack, p.key, inputs)) return inputs;
    }
    return example;
}

std::string with_labels(const std::vector<ExampleInput>& inputs, const std::string& sign) {
    std::string out;
    for (const ExampleInput& in : inputs) out += (out.empty() ? "" : ", ") + in.symbol + sign + in.written;
    return out;
}

// The names people give the capability: its name, its name before a bracket or a colon, its
// documented title, and its keywords.
std::vector<std::string> names_people_use(const qn::Procedure& p) {
    std::vector<std::string> names = capability_titles(p);
    // A title that is an output's name ("Adjusted Rand index") asks for that output.
    std::erase_if(names, [&](const std::string& title) {
        return std::any_of(p.outputs.begin(), p.outputs.end(), [&](const qn::OutputSpec& o) {
            const std::vector<std::string> named = names_of(o);
            return std::any_of(named.begin(), named.end(), [&](const std::string& n) { return qn::phrase_terms(n) == qn::phrase_terms(title); });
        });
    });
    const std::string before = p.name.substr(0, std::min(p.name.find(" ("), p.name.find(':')));
    if (std::find(names.begin(), names.end(), before) == names.end()) names.push_back(before);
    names.insert(names.end(), p.keywords.begin(), p.keywords.end());
    return names;
}

struct Wording {
    const char* name;
    bool names_output;  // the wording asks for an output by its name, not for the name's headline
    int right;          // answered right when this table was made; fewer is a loss to look into
    std::string (*write)(const std::string& cap, const std::string& output, const std::vector<ExampleInput>& inputs);
};

const Wording kWordings[] = {
    {"<name> for <inputs>", false, 102,
     [](const std::string& c, const std::string&, const std::vector<ExampleInput>& i) {
         return in_sentence(c) + " for " + with_labels(i, " = ");
     }},
    {"<name>: <inputs>", false, 101,
     [](const std::string& c, const std::string&, const std::vector<ExampleInput>& i) { return c + ": " + with_labels(i, " = "); }},
    {"<name> <inputs>", false, 60,
     [](const std::string& c, const std::string&, const std::vector<ExampleInput>& i) { return c + " " + with_labels(i, " = "); }},
    {"<name> of <inputs without =>", false, 87,
     [](const std::string& c, const std::string&, const std::vector<ExampleInput>& i) {
         return in_sentence(c) + " of " + with_labels(i, " ");
     }},
    {"compute the <name> for <inputs>", false, 104,
     [](const std::string& c, const std::string&, const std::vector<ExampleInput>& i) {
         return "compute the " + in_sentence(c) + " for " + with_labels(i, "=");
     }},
    {"What is the <output> of the <name> for <inputs>?", true, 98,
     [](const std::string& c, const std::string& o, const std::vector<ExampleInput>& i) {
         return "What is the " + o + " of the " + in_sentence(c) + " for " + with_labels(i, " = ") + "?";
     }},
    {"<name>: <inputs>: <output>?", true, 102,
     [](const std::string& c, const std::string& o, const std::vector<ExampleInput>& i) {
         return c + ": " + with_labels(i, " = ") + ": " + o + "?";
     }},
    {"<name> <output> for <inputs>", true, 98,
     [](const std::string& c, const std::string& o, const std::vector<ExampleInput>& i) {
         return in_sentence(c) + " " + o + " for " + with_labels(i, " = ");
     }},
};

// Names that the reader answers with another output than the one they ask for, a fault of the
// asked output mended elsewhere: a documented title answered by its form's own output ("Gini
// split"). Counted apart; any other wrong answer fails.
const std::set<std::pair<std::string, std::string>> kAnsweredWithAnotherOutput = {
    {"ml_gini_split", "Gini split"},
};

// A refusal's cause: the first reason its message gives, without the quoted words, numbers and
// the names of capabilities.
std::string cause_of(const std::string& message) {
    std::string reason = message;
    if (const std::size_t open = reason.find("completely ("); open != std::string::npos) {
        reason = reason.substr(open + 12);
        reason = reason.substr(0, std::min(reason.find("; "), reason.rfind(")")));
    }
    for (const char* cut : {", which tells this capability from ", "This looks like "})
        if (const std::size_t at = reason.find(cut); at != std::string::npos)
            reason = reason.substr(0, at) + cut + "…" + (cut[0] == ',' ? "" : reason.substr(reason.find(", but", at)));
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < reason.size(); ++i) {
        const char c = reason[i];
        if (c == '\'' && (quoted || i == 0 || reason[i - 1] == ' ' || reason[i - 1] == '(')) {
            if (!quoted) out += "'…'";
            quoted = !quoted;
            continue;
        }
        if (!quoted && !std::isdigit(static_cast<unsigned char>(c))) out += c;
    }
    return out;
}

// Every capability in every wording, its name taken in turn from the names people use, the output
// a wording names taken in turn from its outputs and their names.
TEST(AskPlainWordings, PlainQuestionsInTheWordingsPeopleUse) {
    const qn::ModelPack& pack = model_accessor();
    struct Count {
        int right = 0, refused = 0, wrong = 0, known = 0;
    };
    std::vector<Count> counts(std::size(kWordings));
    std::map<std::string, std::vector<std::string>> causes;
    std::map<std::string, int> answered;
    std::size_t turn = 0;
    for (const qn::Procedure& p : pack.procedures) {
        std::mt19937 rng(static_cast<std::mt19937::result_type>(seed_of(p.key)));
        const std::vector<ExampleInput> inputs = fresh_inputs(pack, p, rng);
        const std::vector<std::string> names = names_people_use(p);
        answered[p.key] = 0;
        for (std::size_t w = 0; w < std::size(kWordings); ++w, ++turn) {
            const qn::OutputSpec& out = kWordings[w].names_output ? p.outputs[turn % p.outputs.size()] : headline(p);
            const std::vector<std::string> output_names = names_of(out);
            const std::string& name = names[turn % names.size()];
            const std::string q = kWordings[w].write(name, output_names[turn % output_names.size()], inputs);
            const Json reply = qn::ask(pack, q);
            // A name that asks for the whole result (the data name no output for it) is answered
            // with all of it: any of its outputs may head the reply.
            std::string asked = out.symbol;
            const std::string head = text_of(reply["answer"]["solved_for"]);
            if (!kWordings[w].names_output && p.name_outputs.empty() && text_of(reply["capability"]) == p.key &&
                std::any_of(p.outputs.begin(), p.outputs.end(), [&](const qn::OutputSpec& o) { return o.symbol == head; }))
                asked = head;
            std::string why;
            switch (verdict(pack, reply, p, asked, inputs, why)) {
                case Verdict::Right:
                    ++counts[w].right;
                    ++answered[p.key];
                    break;
                case Verdict::Refused:
                    ++counts[w].refused;
                    causes[cause_of(why)].push_back(q);
                    break;
                case Verdict::Wrong:
                    if (kAnsweredWithAnotherOutput.contains({p.key, name})) {
                        ++counts[w].known;
                        std::cout << "  known: " << q << "\n    " << why << "\n";
                        break;
                    }
                    ++counts[w].wrong;
                    ADD_FAILURE() << q << "\n  " << why;
                    break;
            }
        }
    }
    int right = 0, asked = 0;
    for (std::size_t w = 0; w < std::size(kWordings); ++w) {
        const Count& c = counts[w];
        std::cout << "  " << kWordings[w].name << ": " << c.right << " right, " << c.refused << " refused, " << c.wrong
                  << " wrong, " << c.known << " answered with another output (listed)\n";
        EXPECT_EQ(c.wrong, 0) << kWordings[w].name;
        EXPECT_GE(c.right, kWordings[w].right) << kWordings[w].name;
        right += c.right;
        asked += c.right + c.refused + c.wrong + c.known;
    }
    std::cout << "plain wordings: " << right << " of " << asked << " right\n";
    // When made: 753 of 856 (88 %).
    EXPECT_GE(right, 753);
    std::vector<std::pair<std::string, std::vector<std::string>>> ranked(causes.begin(), causes.end());
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.second.size() != b.second.size() ? a.second.size() > b.second.size() : a.first < b.first;
    });
    std::cout << "refusal causes:\n";
    for (const auto& [cause, questions] : ranked)
        std::cout << "  " << questions.size() << "  " << cause << "\n      e.g. " << questions.front() << "\n";
    std::cout << "capabilities answering none:";
    for (const auto& [key, n] : answered)
        if (n == 0) std::cout << " " << key;
    std::cout << "\n";
}

}  // namespace
}  // namespace dsml
