/*
 * Turns a procedure's structured example into symbol and value pairs, rewrites them as questions
 * in several wordings, and judges the replies to those questions. The parsed inputs serve twice:
 * as text they go into a question, and as JSON values they go to the engine, whose result is the
 * yardstick for the reply. List inputs can be redrawn at random in the same shape, from a
 * generator the caller owns and seeds. Apart from that generator, the functions work from their
 * arguments and change no shared state.
 */
#include "ask_examples.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "qn/engine/compute_json.h"
#include "qn/ask/terms.h"
#include "qn/ask/word_kinds.h"

namespace dsml {

using qn::Json;

// Text up to the first comma is dropped, so "f(key, a=[1, 2], b=3)" gives a with "[1, 2]" and b
// with "3", and an example with no comma gives no inputs. Nothing is trimmed around '=', so a
// space before it would become part of the symbol.
std::vector<ExampleInput> example_inputs(const qn::Procedure& p) {
    const std::string& ex = p.structured_example;
    std::size_t at = ex.find(',');
    std::vector<ExampleInput> inputs;
    while (at != std::string::npos && at < ex.size()) {
        std::size_t start = at + 1;
        while (start < ex.size() && ex[start] == ' ') ++start;
        int depth = 0;
        bool quoted = false;
        std::size_t end = start;
        for (; end < ex.size(); ++end) {
            const char c = ex[end];
            // Commas and brackets between single quotes belong to the value, so they neither end
            // the item nor change the depth.
            if (c == '\'') quoted = !quoted;
            if (quoted) continue;
            if (c == '[' || c == '(') ++depth;
            if (c == ']' || c == ')') {
                // A closing bracket at depth 0 is the one that closes the whole call. It ends the
                // last item, and since it is no comma the outer loop stops there too.
                if (depth == 0) break;
                --depth;
            }
            if (c == ',' && depth == 0) break;
        }
        const std::string item = ex.substr(start, end - start);
        const std::size_t eq = item.find('=');
        // An item without '=' ends the parse, and the inputs read before it are kept.
        if (eq == std::string::npos) break;
        ExampleInput in{item.substr(0, eq), item.substr(eq + 1), Json()};
        // The quotes go from both the text and the value, so a question shows m='abc' as "m = abc"
        // and the engine gets the string abc.
        if (in.written.size() >= 2 && in.written.front() == '\'') {
            in.written = in.written.substr(1, in.written.size() - 2);
            in.value = Json(in.written);
        } else {
            auto parsed = qn::parse_json(in.written);
            // Text that is no JSON, such as a bare word, is kept as a string rather than dropped.
            in.value = parsed ? std::move(parsed).value() : Json(in.written);
        }
        inputs.push_back(std::move(in));
        at = end < ex.size() && ex[end] == ',' ? end : std::string::npos;
    }
    return inputs;
}

std::string written_with_symbols(const std::vector<ExampleInput>& inputs) {
    std::string out;
    for (const ExampleInput& in : inputs) out += (out.empty() ? "" : ", ") + in.symbol + " = " + in.written;
    return out;
}

// The pointer is into p.inputs, so it must not outlive p; null means no input has that symbol.
const qn::InputSpec* input_of(const qn::Procedure& p, const std::string& symbol) {
    for (const qn::InputSpec& in : p.inputs)
        if (in.symbol == symbol) return &in;
    return nullptr;
}

// Null stands for two cases: no required input, or more than one.
const qn::InputSpec* only_required_input(const qn::Procedure& p) {
    const qn::InputSpec* only = nullptr;
    for (const qn::InputSpec& in : p.inputs) {
        if (!in.required) continue;
        if (only != nullptr) return nullptr;
        only = &in;
    }
    return only;
}

bool is_list(const qn::InputSpec& in) { return in.type == qn::InputType::Vector || in.type == qn::InputType::Matrix; }

// Gives the second element of the first row whose first element is the name, or null when no row
// matches; shorter rows are skipped.
Json output_value(const Json& values, const std::string& name) {
    for (const Json& item : values.items())
        if (item.is_array() && item.size() >= 2 && text_of(item.items()[0]) == name) return item.items()[1];
    return Json();
}

namespace {

// The numbers of a list, at any depth.
void numbers_of(const Json& v, std::vector<double>& out) {
    if (v.is_number()) out.push_back(*v.as_double());
    if (v.is_array())
        for (const Json& x : v.items()) numbers_of(x, out);
}

// A list of the same shape whose numbers come from `draw`.
Json reshaped(const Json& v, const std::function<Json()>& draw) {
    // Whatever is not a list is replaced, strings included, while an empty list stays empty.
    if (!v.is_array()) return draw();
    Json out = Json::array();
    for (const Json& x : v.items()) out.push_back(reshaped(x, draw));
    return out;
}

}  // namespace

// The numbers are drawn between the example's smallest and largest, with the range widened to at
// least 1: [5, 5] draws from 5 to 6. An example without numbers draws from 0 to 1.
Json fresh_list(const qn::InputSpec& in, const Json& example, std::mt19937& rng) {
    std::vector<double> seen;
    numbers_of(example, seen);
    const double lo = seen.empty() ? 0.0 : *std::min_element(seen.begin(), seen.end());
    const double hi = std::max(seen.empty() ? 1.0 : *std::max_element(seen.begin(), seen.end()), lo + 1.0);
    // Both ends are included here, so labels [0, 1, 1] are redrawn as 0s and 1s, written without a
    // decimal point.
    if (in.whole || in.labels) {
        std::uniform_int_distribution<long> pick(std::lround(lo), std::lround(hi));
        return reshaped(example, [&] { return *Json::number_from_text(std::to_string(pick(rng))); });
    }
    std::uniform_real_distribution<double> pick(lo, hi);
    return reshaped(example, [&] {
        char text[32];
        // The value is parsed back from its two-decimal text, so the number computed with is the
        // same one a question can show.
        std::snprintf(text, sizeof text, "%.2f", pick(rng));
        return *Json::number_from_text(text);
    });
}

// The same text gives the same seed on each run, which std::hash does not promise. The
// multiplication wraps modulo 2^64, as unsigned arithmetic defines, and reading bytes as unsigned
// keeps non-ASCII text independent of the sign of char.
std::size_t seed_of(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return static_cast<std::size_t>(h >> 7);
}

std::string text_of(const Json& v) { return std::string(v.as_string().value_or("")); }

// Null covers both a reply that does not parse and an outcome other than SOLVED. Otherwise the
// result is the list of rows that output_value and entry_of search.
Json computed(const qn::ModelPack& pack, const std::string& key, const std::vector<ExampleInput>& inputs) {
    Json values = Json::object();
    for (const ExampleInput& in : inputs) values.set(in.symbol, in.value);
    const Json request = Json::object({{"key", key}, {"inputs", values}});
    auto result = qn::parse_json(qn::compute_request_text(pack, request.to_string()));
    if (!result || text_of(result.value()["outcome"]) != "SOLVED") return Json();
    return result.value()["values"];
}


// The symbol comes first with underscores as spaces, "log_loss" as "log loss", then the listed
// names in their order.
std::vector<std::string> names_of(const qn::OutputSpec& out) {
    std::string symbol_words = out.symbol;
    std::replace(symbol_words.begin(), symbol_words.end(), '_', ' ');
    std::vector<std::string> names{symbol_words};
    names.insert(names.end(), out.names.begin(), out.names.end());
    return names;
}

// Gives the procedure's name and at most one more title, the words before the colon of the first
// question that has usable ones.
std::vector<std::string> capability_titles(const qn::Procedure& p) {
    std::vector<std::string> titles{p.name};
    for (const std::string& q : p.questions) {
        const std::size_t colon = q.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        const std::string title = q.substr(0, colon);
        // Such an opening holds values or a question of its own, as in "x = [1, 2]: ...", and is
        // no title.
        if (title.find_first_of("=[?") != std::string::npos) continue;
        if (std::find(titles.begin(), titles.end(), title) == titles.end()) titles.push_back(title);
        // The search stops at the first usable title even when it only repeats the name.
        break;
    }
    return titles;
}

// "Brier score" becomes "brier score", but "ROC AUC" and "F-beta" keep their capital because the
// second character is not a lowercase letter.
std::string in_sentence(const std::string& name) {
    std::string out = name;
    if (out.size() >= 2 && std::isupper(static_cast<unsigned char>(out[0])) &&
        std::islower(static_cast<unsigned char>(out[1])))
        out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
    return out;
}

// The builders take output, capability title, inputs and verb, in that order. Just one shape uses
// the verb; the others leave that parameter unnamed. The two shapes starting with <Cap> keep the
// title as given, while the rest pass it through in_sentence.
std::vector<QuestionShape> question_shapes() {
    return {
        {"What is the <o> of the <cap> for <inputs>?", 1022,
         [](const std::string& o, const std::string& c, const std::string& i, const std::string&) {
             return "What is the " + o + " of the " + in_sentence(c) + " for " + i + "?";
         }},
        {"<o> of <cap> with <inputs>", 1020,
         [](const std::string& o, const std::string& c, const std::string& i, const std::string&) {
             return o + " of " + in_sentence(c) + " with " + i;
         }},
        {"Compute the <o> (<cap>) for <inputs>", 1025,
         [](const std::string& o, const std::string& c, const std::string& i, const std::string&) {
             return "Compute the " + o + " (" + in_sentence(c) + ") for " + i;
         }},
        {"<inputs>: what is the <o> of the <cap>?", 999,
         [](const std::string& o, const std::string& c, const std::string& i, const std::string&) {
             return i + ": what is the " + o + " of the " + in_sentence(c) + "?";
         }},
        {"What <o> does <cap> <verb> for <inputs>?", 1007,
         [](const std::string& o, const std::string& c, const std::string& i, const std::string& v) {
             return "What " + o + " does " + in_sentence(c) + " " + v + " for " + i + "?";
         }},
        {"<Cap>: <o>, <inputs>", 1125,
         [](const std::string& o, const std::string& c, const std::string& i, const std::string&) {
             return c + ": " + o + ", " + i;
         }},
        {"<Cap>: <o> for <inputs>", 1125,
         [](const std::string& o, const std::string& c, const std::string& i, const std::string&) {
             return c + ": " + o + " for " + i;
         }},
        {"<cap> <o> for <inputs>", 1103,
         [](const std::string& o, const std::string& c, const std::string& i, const std::string&) {
             return in_sentence(c) + " " + o + " for " + i;
         }},
    };
}

const std::vector<std::string>& asking_verbs() {
    static const std::vector<std::string> verbs = {"calculate", "compute", "determine", "estimate", "evaluate",
                                                   "express",   "find",    "give",      "obtain",   "predict",
                                                   "state",     "return",  "produce",   "yield",    "report"};
    return verbs;
}

// Falls back to the first output when none has the chosen symbol, so p must have at least one
// output. The reference is into p.
const qn::OutputSpec& headline(const qn::Procedure& p) {
    const std::string& symbol = p.name_outputs.empty() ? p.primary : p.name_outputs.front();
    for (const qn::OutputSpec& out : p.outputs)
        if (out.symbol == symbol) return out;
    return p.outputs.front();
}

// Returns the whole row, where output_value returns just its second element, so verdict compares
// everything the row holds.
Json entry_of(const Json& values, const std::string& symbol) {
    for (const Json& e : values.items())
        if (text_of(e[0]) == symbol) return e;
    return Json();
}

// The checks run from coarse to fine: solved at all, then the capability and output asked for,
// then the value. `why` is filled in each case, even for Right.
Verdict verdict(const qn::ModelPack& pack, const Json& reply, const qn::Procedure& p, const std::string& output,
                const std::vector<ExampleInput>& inputs, std::string& why) {
    if (text_of(reply["outcome"]) != "SOLVED") {
        why = text_of(reply["message"]);
        return Verdict::Refused;
    }
    why = "answered " + text_of(reply["capability"]) + " " + text_of(reply["answer"]["solved_for"]);
    if (text_of(reply["capability"]) != p.key || text_of(reply["answer"]["solved_for"]) != output) return Verdict::Wrong;
    // The yardstick is computed from the inputs the question was built with, not those the reply
    // read. A reply that read 40 as 4 thus counts as Wrong if that changes the output's row.
    Json values = Json::object();
    for (const ExampleInput& in : inputs) values.set(in.symbol, in.value);
    const Json request = Json::object({{"key", p.key}, {"inputs", values}});
    const auto expected = qn::parse_json(qn::compute_request_text(pack, request.to_string()));
    const Json want = expected ? entry_of(expected.value()["values"], output) : Json();
    const Json got = entry_of(reply["answer"]["values"], output);
    // Rows are compared as text, so the match is exact, with no tolerance. A null yardstick is
    // Wrong even when the reply has no row either, since two nulls would otherwise compare equal.
    if (want.is_null() || got.to_string() != want.to_string()) {
        why += " = " + got.to_string() + ", not " + want.to_string() + " from " + reply["inputs"].to_string();
        return Verdict::Wrong;
    }
    return Verdict::Right;
}

// The vocabulary is the procedure's name, keywords and output names plus the meaning of this one
// input; a word found just in another input's meaning does not count.
bool word_of(const qn::Procedure& p, const qn::InputSpec& in, const std::string& word) {
    qn::TermSet own;
    for (const std::string& text : {p.name, in.meaning}) qn::term_set_extend(own, qn::add_text_terms(text));
    for (const std::string& k : p.keywords) qn::term_set_extend(own, qn::add_text_terms(k));
    for (const qn::OutputSpec& out : p.outputs)
        for (const std::string& n : names_of(out)) qn::term_set_extend(own, qn::add_text_terms(n));
    return qn::contains_family(own, qn::normalize_term(word));
}

}  // namespace dsml
