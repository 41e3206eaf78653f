// Passes 6 and 7, compete and reply (map: README.md here): the one acceptance of a reading, which
// the competition reads too, and the reply: a plain outcome with its message, or one reading's
// reply, computed with its answer or saying what it still lacks.
#include "qn/ask/reading_reply.h"

#include <algorithm>
#include <cmath>

#include "qn/ask/form_values.h"
#include "qn/ask/reading_competition.h"
#include "qn/base/join.h"
#include "qn/engine/compute.h"

namespace qn {

namespace {

std::vector<std::string> unclean_reasons(const CapabilityReading& r) {
    std::vector<std::string> reasons;
    if (!r.needs.empty()) reasons.push_back("it needs: " + join_texts(r.needs, ", "));
    if (r.unread > 0) reasons.push_back(std::to_string(r.unread) + " stated value(s) could not be placed");
    reasons.insert(reasons.end(), r.doubts.begin(), r.doubts.end());
    return reasons;
}

// The answer is the output the question asked for; every output stays in "values".
void show_target_output(EngineResult& result, const std::string& target) {
    for (const ResultItem& item : result.values)
        if (item.name == target) {
            result.value = item.value.as_double();
            result.solved_for = target;
            return;
        }
}

// The asked output of a computation (every output when none is asked), or nothing when it is
// refused.
std::optional<Json> computed_values(const ModelPack& pack, const CapabilityReading& r, const InputPairs& inputs) {
    const EngineResult result = compute(pack, r.key, inputs, std::nullopt);
    if (result.outcome != kSolved) return std::nullopt;
    const Json values = answer_record(result)["values"];
    if (!r.target) return values;
    for (const Json& item : values.items())
        if (item.is_array() && item.size() >= 2 && item.items()[0] == Json(*r.target)) return item.items()[1];
    return values;
}

// A value as JSON: a list as read, a number as a JSON number; nothing for a text.
std::optional<Json> value_as_json(const InputValue& value) {
    if (const Json* j = value.as_json()) return *j;
    if (const std::int64_t* i = value.as_int()) return Json(static_cast<double>(*i));
    if (const double* x = value.as_float()) return Json(*x);
    return std::nullopt;
}

bool breaks_any_declaration(const Procedure& p, const InputPairs& inputs) {
    for (const auto& [symbol, value] : inputs)
        for (const InputSpec& in : p.inputs) {
            if (in.symbol != symbol) continue;
            const std::optional<Json> j = value_as_json(value);
            if (j && breaks_declarations(in, *j)) return true;
        }
    return false;
}

// Whether two inputs could take each other's values: two numbers of any kind, two vectors, two
// matrices, two yes/no inputs.
bool exchangeable(const InputSpec& x, const InputSpec& y) {
    auto number = [](const InputSpec& in) { return in.type == InputType::Number || in.type == InputType::Integer; };
    return x.type == y.type || (number(x) && number(y));
}

// The inputs with the values of x and y exchanged; nothing when either is not given.
std::optional<InputPairs> exchanged(const InputPairs& inputs, const std::string& x, const std::string& y) {
    InputPairs swapped = inputs;
    InputValue* first = nullptr;
    InputValue* second = nullptr;
    for (auto& [symbol, value] : swapped) {
        if (symbol == x) first = &value;
        if (symbol == y) second = &value;
    }
    if (first == nullptr || second == nullptr) return std::nullopt;
    std::swap(*first, *second);
    return swapped;
}

// Whether the inputs as read with the values of x and y exchanged give the same asked output;
// an exchange that is not computed gives another.
bool same_when_exchanged(const ModelPack& pack, const CapabilityReading& r, const InputPairs& inputs, const std::string& x,
                         const std::string& y) {
    const std::optional<InputPairs> other = exchanged(inputs, x, y);
    if (!other) return false;
    const std::optional<Json> theirs = computed_values(pack, r, *other);
    const std::optional<Json> ours = theirs ? computed_values(pack, r, inputs) : std::nullopt;
    return ours && *ours == *theirs;
}

// The nesting depth of a list value as written or read: 1 for "[1, 2]", 2 for "[[1], [2]]", 0
// for anything else.
int list_depth(const InputValue& v) {
    if (const Json* j = v.as_json()) {
        int depth = 0;
        for (const Json* at = j; at->is_array(); at = &(*at)[0], ++depth)
            if (at->empty()) return depth + 1;
        return depth;
    }
    const std::string* text = v.as_text();
    if (text == nullptr) return 0;
    const std::size_t first = text->find_first_not_of(" [");
    int depth = 0;
    for (std::size_t i = 0; i < text->size() && i < first; ++i) depth += (*text)[i] == '[';
    return depth;
}

// Whether a list read as JSON holds an entry that is no whole number, at any depth.
bool holds_fraction(const Json& j) {
    if (j.is_array()) return std::any_of(j.items().begin(), j.items().end(), holds_fraction);
    const std::optional<double> x = j.as_double();
    return x && *x != std::floor(*x);
}

const InputSpec* input_named(const Procedure& p, const std::string& symbol) {
    for (const InputSpec& in : p.inputs)
        if (in.symbol == symbol) return &in;
    return nullptr;
}

// Whether a question is answered by a clean reading is decided here alone, for every path that
// reads one: the other readings its words allow must give its asked value. Each two values of one
// type placed in doubt are exchanged: a reading the data's declarations rule out gives way to the
// other, else both must give the same asked output; so must two inputs mentioned in the other
// order exchanged. An exchange the engine refuses counts as another answer: the refusal may be
// about an input the question never named. `inputs` are the ones to compute; `refusal` names the
// two inputs whose exchange differs.
struct Acceptance {
    InputPairs inputs;
    std::optional<std::string> refusal;
};

Acceptance accept_reading(const ModelPack& pack, const CapabilityReading& r) {
    Acceptance a{r.inputs, std::nullopt};
    // Refused, the form opens without the values whose exchange it refuses.
    auto refuse = [&](std::string why, std::span<const std::string> doubted) {
        std::erase_if(a.inputs, [&](const auto& in) { return std::find(doubted.begin(), doubted.end(), in.first) != doubted.end(); });
        a.refusal = std::move(why);
        return std::move(a);
    };
    const Procedure* p = find_procedure(pack.procedures, r.key);
    const std::vector<std::string>& doubted = r.placed_in_doubt;
    // Every pair is compared, so the form leaves out only the values some exchange changes: a
    // value whose every exchange agrees is as settled as one held by its label.
    std::optional<std::string> why;
    std::vector<std::string> unsettled;
    auto unsettle = [&](const std::string& symbol) {
        if (std::find(unsettled.begin(), unsettled.end(), symbol) == unsettled.end()) unsettled.push_back(symbol);
    };
    for (std::size_t i = 0; p != nullptr && i < doubted.size(); ++i)
        for (std::size_t j = i + 1; j < doubted.size(); ++j) {
            const InputSpec *x = input_named(*p, doubted[i]), *y = input_named(*p, doubted[j]);
            std::optional<InputPairs> swapped = exchanged(a.inputs, doubted[i], doubted[j]);
            if (x == nullptr || y == nullptr || !exchangeable(*x, *y) || !swapped) continue;
            const bool read_breaks = breaks_any_declaration(*p, a.inputs);
            if (read_breaks != breaks_any_declaration(*p, *swapped)) {
                if (read_breaks) a.inputs = std::move(*swapped);
            } else if (!same_when_exchanged(pack, r, a.inputs, x->symbol, y->symbol)) {
                const bool numbers = x->type == InputType::Number || x->type == InputType::Integer;
                if (!why)
                    why = std::string(numbers ? "which value is which is not clear from the words beside them"
                                              : "which list is which is not clear from the words before them") +
                          " (" + x->symbol + " or " + y->symbol + ")";
                unsettle(x->symbol);
                unsettle(y->symbol);
            }
        }
    if (why) return refuse(std::move(*why), unsettled);
    const std::vector<std::string>& other = r.mentioned_in_other_order;
    if (other.size() == 2 && !same_when_exchanged(pack, r, a.inputs, other[0], other[1]))
        return refuse("'" + other[0] + "' and '" + other[1] + "' are named in another order than their values stand", other);
    return a;
}

// The value of the reading's asked output, with the inputs its acceptance settles; nothing
// without a target, when the reading is refused, or when the engine refuses.
std::optional<Json> asked_value(const ModelPack& pack, const CapabilityReading& r) {
    if (!r.target) return std::nullopt;
    const Acceptance a = accept_reading(pack, r);
    if (a.refusal) return std::nullopt;
    return computed_values(pack, r, a.inputs);
}

}  // namespace

bool values_fit_types(const ModelPack& pack, const CapabilityReading& r) {
    const Procedure* p = find_procedure(pack.procedures, r.key);
    if (p == nullptr) return true;
    for (const auto& [symbol, value] : r.inputs)
        for (const InputSpec& in : p->inputs) {
            if (in.symbol != symbol) continue;
            const int depth = list_depth(value);
            if ((in.type == InputType::Matrix && depth == 1) || (in.type == InputType::Vector && depth == 2)) return false;
            if (in.whole && value.as_json() != nullptr && holds_fraction(*value.as_json())) return false;
        }
    return true;
}

bool rival_agrees(const ModelPack& pack, const CapabilityReading& r, const CapabilityReading& rival) {
    const Procedure* theirs = find_procedure(pack.procedures, rival.key);
    // A choice it lacks is a setting, not a value it cannot read.
    const bool lacks_data = theirs != nullptr && std::any_of(rival.needs.begin(), rival.needs.end(), [&](const std::string& n) {
        return std::any_of(theirs->inputs.begin(), theirs->inputs.end(),
                           [&](const InputSpec& in) { return in.symbol == n && in.type != InputType::Choice; });
    });
    if (lacks_data || rival.unread > 0 || !values_fit_types(pack, rival) ||
        (rival.needs.empty() && compute(pack, rival.key, rival.inputs, std::nullopt).outcome != kSolved))
        return true;
    const CapabilityReading* both[] = {&r, &rival};
    return one_asked_value(pack, both).has_value();
}

std::optional<Json> one_asked_value(const ModelPack& pack, std::span<const CapabilityReading* const> readings) {
    std::optional<Json> value;
    for (const CapabilityReading* r : readings) {
        std::optional<Json> theirs = asked_value(pack, *r);
        if (!theirs || (value && !(*theirs == *value))) return std::nullopt;
        value = std::move(theirs);
    }
    return value;
}

Json simple_reply(std::string_view outcome, std::string message) {
    Json reply = Json::object();
    reply.set("outcome", outcome);
    reply.set("capability", nullptr);
    reply.set("inputs", Json::object());
    reply.set("target", nullptr);
    reply.set("message", std::move(message));
    return reply;
}

Json alternatives_list(const ModelPack& pack, std::span<const std::string> keys) {
    Json list = Json::array();
    for (const std::string& key : keys) list.push_back(Json::object({{"capability", key}, {"name", capability_name(pack, key).first}}));
    return list;
}

Json reading_reply(const ModelPack& pack, const CapabilityReading& read, std::string_view source, Json alternatives) {
    // Every reading is first accepted: its values in doubt may leave it refused, and a refused
    // form opens without them.
    CapabilityReading r = read;
    Acceptance a = accept_reading(pack, read);
    r.inputs = std::move(a.inputs);
    if (a.refusal) r.doubts.push_back(std::move(*a.refusal));
    // A refused form holds only the values their labels hold.
    if (!is_clean(r))
        std::erase_if(r.inputs, [&](const auto& in) {
            return std::find(r.placed_in_doubt.begin(), r.placed_in_doubt.end(), in.first) != r.placed_in_doubt.end();
        });
    const auto [name, kind] = capability_name(pack, r.key);
    // A symbol given twice keeps its first place and its last value (set() does both).
    Json inputs = Json::object();
    for (const auto& [symbol, value] : r.inputs) inputs.set(symbol, input_value_to_json(value));
    const bool formula = kind == "formula";
    const Json target = r.target ? Json(*r.target) : Json(nullptr);

    Json reply = Json::object();
    reply.set("capability", r.key);
    reply.set("name", name);
    reply.set("kind", kind);
    reply.set("inputs", inputs);
    reply.set("target", target);
    reply.set("request", Json::object({{"key", r.key}, {"inputs", inputs}, {"target", formula ? target : Json(nullptr)}}));
    reply.set("reading", source);
    if (!alternatives.empty()) reply.set("alternatives", std::move(alternatives));

    if (!is_clean(r)) {
        Json needs = Json::array();
        for (const std::string& n : r.needs) needs.push_back(n);
        reply.set("outcome", kNeedsInput);
        reply.set("needs", std::move(needs));
        reply.set("message", "This looks like " + name + ", but the question could not be read completely (" +
                                 join_texts(unclean_reasons(r), "; ") + "). Check the inputs and solve it from the form.");
        return reply;
    }
    EngineResult result = compute(pack, r.key, r.inputs, formula ? r.target : std::nullopt);
    if (r.target) show_target_output(result, *r.target);
    reply.set("outcome", result.outcome);
    reply.set("message", result.outcome == kSolved ? name + "." : result.message);
    reply.set("answer", answer_record(result));
    return reply;
}

bool breaks_declarations(const InputSpec& in, const Json& list) {
    if (list.is_number()) {
        const double v = *list.as_double();
        return (in.type == InputType::Integer && v != std::trunc(v)) || (in.min && v < in.min->value) ||
               (in.max && v > in.max->value);
    }
    if (!list.is_array()) return false;
    std::vector<const Json*> entries;
    std::size_t rows = 0, columns = 0;
    for (const Json& item : list.items()) {
        if (!item.is_array()) {
            entries.push_back(&item);
            continue;
        }
        ++rows;
        columns = std::max(columns, item.size());
        for (const Json& x : item.items()) entries.push_back(&x);
    }
    const std::size_t length = list.size();
    if ((in.min_length && length < *in.min_length) || (in.max_length && length > *in.max_length)) return true;
    if ((in.max_rows && rows > *in.max_rows) || (in.max_cols && columns > *in.max_cols)) return true;
    for (const Json* x : entries) {
        if (!x->is_number()) return false;
        const double v = *x->as_double();
        if ((in.whole || in.labels) && v != std::trunc(v)) return true;
        if ((in.min && v < in.min->value) || (in.max && v > in.max->value)) return true;
    }
    return false;
}

InputValue clone_input_value(const InputValue& value) { return value; }

InputPairs clone_named_values(const InputPairs& values) {
    InputPairs out;
    out.reserve(values.size());
    for (const auto& [symbol, value] : values) out.emplace_back(symbol, clone_input_value(value));
    return out;
}

Json answer_record(const EngineResult& result) { return result_to_json(result); }

std::optional<Json> remove_answer(Json& reply) {
    const auto members = reply.members();
    std::size_t at = members.size();
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].first == "answer") at = i;
    if (at == members.size()) return std::nullopt;
    std::optional<Json> answer = members[at].second;
    Json rebuilt = Json::object();
    for (std::size_t i = 0; i + 1 < members.size(); ++i) {
        const Json::Member& m = i == at ? members.back() : members[i];
        rebuilt.set(m.first, m.second);
    }
    reply = std::move(rebuilt);
    return answer;
}

}  // namespace qn
