/*
 * Turns a typed question into one of two records by handing its trimmed text to the engine and
 * sorting the JSON reply. A reply that names a capability becomes a QuestionReading, with the
 * values read, other candidates and a score found by a second search. Any other reply becomes an
 * UnreadQuestion with a message and hits to try. Both paths build their hits through
 * make_search_hit, and nothing is kept here between calls.
 */
#include "search/question_wrapper.h"

#include <algorithm>

#include "data/catalog.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/capability_search.h"
#include "qn/unicode/unicode.h"

namespace desk {

namespace {

constexpr std::size_t kMostHits = 6;
// A capability ranked below this many results is shown with score 0.
constexpr std::size_t kScoreSearchLimit = 20;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the number that s begins with, or 0: a sign, a run of digits and points, an
// exponent only when digits follow its e; at least one digit somewhere.
std::size_t number_length(std::string_view s) {
    std::size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t run = i;
    for (; i < s.size() && (is_digit(s[i]) || s[i] == '.'); ++i) digits += is_digit(s[i]);
    if (i == run) return 0;
    // The e is taken only with digits after it: "2e3" gives 3, while "5eV" stops before the e and
    // gives 1.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const std::size_t exp = j;
        while (j < s.size() && is_digit(s[j])) ++j;
        if (j > exp) {
            digits += j - exp;
            i = j;
        }
    }
    // A sign and points alone, such as "-.", hold no digit and count as no number.
    return digits ? i : 0;
}

bool is_scalar(const qn::Json& v) { return !v.is_array() && !v.is_object(); }

std::string_view string_or_empty(const qn::Json& v) { return v.as_string().value_or(std::string_view()); }

// The caller must have checked that "capability" is a string, since it is dereferenced unchecked.
// The empty topic is filled in from the catalog where the capability is listed there.
SearchHit named_hit(const qn::Json& item) {
    return make_search_hit(kModelId, *item["capability"].as_string(), string_or_empty(item["name"]), 0, "");
}

// Searches the question again and takes the score of the entry whose key equals the capability; 0
// when it is not among the results or its score is no number.
float reading_score(const qn::ModelPack& pack, std::string_view question, std::string_view capability) {
    for (const qn::Json& r : qn::search_capabilities(pack, question, kScoreSearchLimit)) {
        if (r["key"].as_string() != capability) continue;
        const std::optional<double> d = r["score"].as_double();
        return d ? static_cast<float>(*d) : 0.0f;
    }
    return 0;
}

QuestionReading reading_of(const qn::Json& reply, std::string_view question, std::string_view capability) {
    QuestionReading r;
    r.hit = make_search_hit(kModelId, capability, string_or_empty(reply["name"]),
                            reading_score(dsml::model_accessor(), question, capability), "");
    const qn::Json& request = reply["request"];
    // The inputs of the request win when they form an object; otherwise those at the top level of
    // the reply are used.
    const qn::Json& inputs = request["inputs"].is_object() ? request["inputs"] : reply["inputs"];
    for (const auto& [name, value] : inputs.members()) r.values.push_back(read_value(name, value));
    if (auto t = request["target"].as_string()) r.target = std::string(*t);
    for (const qn::Json& item : reply["alternatives"].items()) {
        if (!item["capability"].is_string()) continue;
        SearchHit h = named_hit(item);
        // Identity is model and key, not label, so the main hit never appears among its own
        // alternatives and a repeated one is listed once.
        auto same = [&](const SearchHit& o) { return o.model_id == h.model_id && o.key == h.key; };
        if (same(r.hit)) continue;
        if (std::any_of(r.alternatives.begin(), r.alternatives.end(), same)) continue;
        if (r.alternatives.size() == kMostHits) break;
        r.alternatives.push_back(std::move(h));
    }
    r.outcome = std::string(string_or_empty(reply["outcome"]));
    const qn::Json* answer = reply.find("answer");
    // An ambiguous reply counts as unanswered even when it carries an answer.
    r.answered = r.outcome != "AMBIGUOUS" && answer && !answer->is_null();
    r.message = std::string(string_or_empty(reply["message"]));
    for (const qn::Json& item : reply["needs"].items())
        if (auto n = item.as_string()) r.needs.emplace_back(*n);
    return r;
}

UnreadQuestion unread_of(const qn::Json& reply, std::string_view question) {
    UnreadQuestion u;
    for (const qn::Json& item : reply["alternatives"].items())
        if (item["capability"].is_string()) u.hits.push_back(named_hit(item));
    // Only the reader's choice between documented questions is worth showing; other failures
    // get the fixed advice.
    if (reply["outcome"].as_string() == "AMBIGUOUS") u.message = std::string(string_or_empty(reply["message"]));
    // The panel's search steps in only when the reply offered no usable alternative; these hits
    // are ranked, while the reply's keep its order.
    if (u.hits.empty()) u.hits = search_hits(question, kMostHits);
    if (u.hits.size() > kMostHits) u.hits.resize(kMostHits);
    if (u.message.empty()) u.message = std::string(kUnreadMessage);
    return u;
}

}  // namespace

// Strings are split only at a number followed by a blank: "3.5 kg" has a number of length 3, so
// value is "3.5" and unit "kg". "12" has nothing after it and stays whole with an empty unit.
ReadValue read_value(std::string_view name, const qn::Json& value) {
    ReadValue v{std::string(name), "", ""};
    if (value.is_null()) return v;
    if (auto b = value.as_bool()) {
        v.value = *b ? "true" : "false";
    } else if (auto n = value.number_text()) {
        v.value = std::string(*n);
    } else if (auto text = value.as_string()) {
        const std::string_view s = qn::unicode::trim_white_space(*text);
        const std::size_t n = number_length(s);
        const std::string_view after = s.substr(n);
        const std::string_view rest = qn::unicode::trim_white_space(after);
        // A blank must part the number from the unit: "3kg" is one word.
        const bool parted = n > 0 && qn::unicode::trim_white_space(after, true, false).size() < after.size();
        if (parted && !rest.empty()) {
            v.value = std::string(s.substr(0, n));
            v.unit = std::string(rest);
        } else {
            v.value = std::string(s);
        }
    } else if (value.is_array() && std::all_of(value.items().begin(), value.items().end(), is_scalar)) {
        // A flat list is joined with commas, its strings without quotes; an empty list gives an
        // empty value. A list holding a list or object is written as JSON below.
        bool first = true;
        for (const qn::Json& item : value.items()) {
            if (!first) v.value += ", ";
            first = false;
            v.value += item.is_string() ? std::string(*item.as_string()) : item.to_string();
        }
    } else {
        v.value = value.to_string();
    }
    return v;
}

AskOutcome outcome_of_reply(const qn::Json& reply, std::string_view question) {
    // The capability alone decides, not the outcome: an ambiguous reply that names one still
    // becomes a reading.
    if (auto capability = reply["capability"].as_string()) return reading_of(reply, question, *capability);
    return unread_of(reply, question);
}

AskOutcome ask_question(std::string_view question) {
    const std::string_view q = qn::unicode::trim_white_space(question);
    if (q.empty()) return UnreadQuestion{std::string(kBlankQuestionMessage), {}};
    const qn::Json reply = qn::ask(dsml::model_accessor(), q);
    return outcome_of_reply(reply, q);
}

}  // namespace desk
