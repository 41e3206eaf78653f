// Pass 0, the index (map: README.md here): documented questions made into readers (fixed wording and
// value slots), and the trimming of a question's ends that pass 2 reads with.
#include "qn/ask/form_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "qn/ask/form_match.h"
#include "qn/ask/form_values.h"
#include "qn/ask/formula_records.h"
#include "qn/ask/question_values.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

// Openings tried in this order, again from the first after each cut.
constexpr std::string_view kOpenings[][2] = {
    {"please", ""},   {"can", "you"},    {"could", "you"}, {"what", "is"},       {"what", "are"},
    {"what's", ""},   {"whats", ""},     {"find", ""},     {"compute", ""},      {"calculate", ""},
    {"determine", ""}, {"evaluate", ""}, {"give", ""},     {"get", ""},          {"obtain", ""},
    {"tell", "me"},   {"work", "out"},   {"me", ""},       {"the", ""},
};

// At most this many checks of a form are tried.
constexpr std::size_t kMaxChecks = 32;

bool is_symbol(const QuestionToken& t, std::string_view text) { return t.kind == TokenKind::Symbol && t.text == text; }

// A token right after "^" is an exponent of a unit, never a value.
bool is_exponent(std::span<const QuestionToken> tokens, std::size_t p) { return p > 0 && is_symbol(tokens[p - 1], "^"); }

// True when the number's text is a 64-bit integer, signed or not.
bool is_whole_text(const Json& v) {
    // The signed reading comes first; a number above its range, such as 18446744073709551615, is
    // still whole and is caught by the unsigned one. The parse must use up the text, so "1.5",
    // which stops at the point, is refused.
    if (v.as_int64()) return true;
    std::optional<std::string_view> text = v.number_text();
    std::uint64_t u = 0;
    if (!text || text->empty()) return false;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), u);
    return ec == std::errc() && end == text->data() + text->size();
}

// A possible link between one input and one token. The element is set only for a ListElement,
// where it repeats the kind's index so that unique_candidates can compare places without opening
// the kind.
struct Candidate {
    std::string name;
    std::size_t position;
    std::optional<std::size_t> element;
    SlotKind kind;
};

// Pairs number and list tokens with the inputs whose documented values they could have given. A
// null formula selects plain values, otherwise quantities in base units are compared. The members
// are references and a borrowed pointer, so a finder must not outlive what it was built from.
class SlotFinder {
public:
    SlotFinder(const FormReader& reader, const Json& inputs, const ModelPack& pack, const Relation* formula)
        : r_(reader), inputs_(inputs), pack_(pack), formula_(formula) {}

    // Every token is tried against every input, so one input may turn up several times and one
    // token may serve several inputs; unique_candidates settles that afterwards. List tokens give
    // nothing when there is a formula.
    std::vector<Candidate> candidates() {
        std::vector<Candidate> out;
        for (std::size_t p = 0; p < r_.tokens.size(); ++p) {
            const QuestionToken& t = r_.tokens[p];
            if ((t.kind != TokenKind::Number && t.kind != TokenKind::List) || is_exponent(r_.tokens, p)) continue;
            for (const Json::Member& m : inputs_.members()) {
                if (t.kind == TokenKind::List) {
                    if (!formula_) list_candidates(p, m.first, m.second, out);
                } else if (formula_) {
                    if (std::optional<SlotKind> k = quantity_candidate(p, m.first, m.second))
                        out.push_back({m.first, p, std::nullopt, std::move(*k)});
                } else if (std::optional<SlotKind> k = number_candidate(p, m.second)) {
                    out.push_back({m.first, p, std::nullopt, std::move(*k)});
                }
            }
        }
        return out;
    }

private:
    std::optional<SlotKind> quantity_candidate(std::size_t p, const std::string& name, const Json& value) {
        const QuantityKind* kind = nullptr;
        for (const RelationSymbol& s : formula_->symbols)
            if (s.name == name) {
                auto it = pack_.kinds.find(s.kind);
                if (it != pack_.kinds.end()) kind = &it->second;
                break;
            }
        const Json* si = value.find("si");
        std::optional<double> target = si && si->is_number() ? si->as_double() : std::nullopt;
        if (!kind || !target) return std::nullopt;
        const double v = r_.tokens[p].value;
        double x = v;
        std::string unit_text;
        if (std::optional<UnitReading> unit = read_unit_text(r_.tokens, p)) {
            // A unit of another dimension rules the token out even if the numbers happen to match,
            // and a number without a unit can only stand for a dimensionless quantity.
            if (unit->unit.dim != kind->dim) return std::nullopt;
            x = v * unit->unit.scale + (kind->difference ? 0.0 : unit->unit.offset);
            unit_text = unit->unit_text;
        } else if (!kind->dim.is_dimensionless()) {
            return std::nullopt;
        }
        if (numbers_match(x, *target)) return QuantityText{unit_text, false};
        // The documented value may have the opposite sign to the wording: "3 km" with a target of
        // -3000 gives a negated slot, through which read_slot turns a later 4 into "-4 km". The
        // unnegated match is tried first, so zero is never negated.
        if (numbers_match(-x, *target)) return QuantityText{unit_text, true};
        return std::nullopt;
    }

    std::optional<SlotKind> number_candidate(std::size_t p, const Json& value) {
        const QuestionToken& t = r_.tokens[p];
        if (value.is_number()) {
            std::optional<double> v = value.as_double();
            if (!v) return std::nullopt;
            // The plain reading is tried before percent and unit. For the token 5, a value of 5
            // gives PlainNumber, and 0.05 gives Percent if "%" follows. The whole flag comes from
            // the documented value, so an input documented as 10 will later refuse 2.5.
            if (numbers_match(t.value, *v)) return PlainNumber{is_whole_text(value)};
            if (p + 1 < r_.tokens.size() && is_symbol(r_.tokens[p + 1], "%") && numbers_match(t.value / 100.0, *v))
                return Percent{};
            if (std::optional<UnitReading> unit = read_unit_text(r_.tokens, p))
                if (numbers_match(t.value * unit->unit.scale + unit->unit.offset, *v))
                    return NumberWithUnit{unit->unit_text};
            return std::nullopt;
        }
        if (!value.is_string()) return std::nullopt;
        // A quantity written as text, «5 kg»: the same number, then exactly the unit read here.
        std::string_view s = *value.as_string();
        std::vector<QuestionToken> own = tokenize_question(s);
        if (own.empty() || own[0].kind != TokenKind::Number || !numbers_match(own[0].value, t.value)) return std::nullopt;
        // What follows the number's text must be the unit and nothing else: "5 kg" leaves "kg",
        // while a bare "5" leaves nothing and is refused.
        const std::size_t at = s.find(own[0].text);
        if (at == std::string_view::npos) return std::nullopt;
        std::string rest(unicode::trim_white_space(s.substr(at + own[0].text.size())));
        std::optional<UnitReading> unit = read_unit_text(r_.tokens, p);
        if (rest.empty() || !unit || unit->unit_text != rest) return std::nullopt;
        return QuantityText{rest, false};
    }

    void list_candidates(std::size_t p, const std::string& name, const Json& value, std::vector<Candidate>& out) {
        std::optional<Json> list = read_value_text(r_.tokens[p].text);
        if (!list) return;
        if (value.is_string()) {
            std::string_view s = *value.as_string();
            // A list kept as text may lack brackets, as in "1, 2"; they are added only so that it
            // can be read. The flag records the documented style, which read_slot follows when it
            // writes the question's list.
            const bool bracketed = unicode::trim_white_space(s).starts_with('[');
            std::optional<Json> written = read_value_text(bracketed ? std::string(s) : "[" + std::string(s) + "]");
            if (written && json_values_match(*written, *list)) out.push_back({name, p, std::nullopt, ListText{bracketed}});
        } else if (value.is_array() && json_values_match(value, *list)) {
            out.push_back({name, p, std::nullopt, WholeList{}});
        }
        if (!value.is_number()) return;
        std::optional<double> v = value.as_double();
        if (!v) return;
        // For the value 2, "[1, 2, 3]" gives one candidate at index 1. "[2, 2]" gives two for the
        // same input, which unique_candidates then drops.
        for (std::size_t k = 0; k < list->size(); ++k) {
            const Json& e = list->items()[k];
            std::optional<double> x = e.is_number() ? e.as_double() : std::nullopt;
            if (x && numbers_match(*x, *v)) out.push_back({name, p, k, ListElement{k, is_whole_text(value)}});
        }
    }

    const FormReader& r_;
    const Json& inputs_;
    const ModelPack& pack_;
    const Relation* formula_;
};

// A candidate is kept only when nothing else could claim its token, its input or its
// wording: a value written twice in the question cannot be told apart. An input with
// several candidates is fixed, so it claims no token ("k = 3" beside a list holding 3
// leaves the list to its own input).
std::vector<Candidate> unique_candidates(const std::vector<Candidate>& all, std::span<const QuestionToken> tokens) {
    // Rivals are counted among these alone, so an input that already failed the name test cannot
    // block another input's token.
    std::vector<Candidate> single;
    for (const Candidate& c : all)
        if (std::count_if(all.begin(), all.end(), [&](const Candidate& o) { return o.name == c.name; }) == 1)
            single.push_back(c);
    std::vector<Candidate> kept;
    for (const Candidate& c : single) {
        // The count includes the candidate itself, so 1 means no rival. Elements 0 and 1 of one
        // list can both stay, but a whole-list candidate and an element of that list rule each
        // other out.
        std::size_t same_place = 0;
        for (const Candidate& o : single)
            if (o.position == c.position && (!o.element || !c.element || *o.element == *c.element)) ++same_place;
        if (same_place != 1) continue;
        const QuestionToken& t = tokens[c.position];
        bool repeated = false;
        // The same number or list elsewhere in the wording drops the candidate. Exponents do not
        // count, so the 2 of "m^2" leaves a value of 2 alone.
        for (std::size_t i = 0; i < tokens.size() && !repeated; ++i)
            repeated = i != c.position && !is_exponent(tokens, i) && t.kind != TokenKind::Symbol &&
                       tokens[i].kind == t.kind && tokens[i].lower == t.lower;
        if (!repeated) kept.push_back(c);
    }
    return kept;
}

// The input names a check changes: the form's, in its order, that the check drops or
// states otherwise, then those only the check has.
std::vector<std::string> changed_inputs(const Json& form_inputs, const Json& check_inputs, bool formula) {
    std::vector<std::string> changed;
    for (const Json::Member& m : form_inputs.members()) {
        // An input the check drops counts as changed, yet match_documented_question finds no
        // expected value for it, so such a check cannot prove its slot.
        const Json* c = check_inputs.find(m.first);
        if (!c || !input_values_equal(m.second, *c, formula)) changed.push_back(m.first);
    }
    for (const Json::Member& m : check_inputs.members())
        if (!form_inputs.contains(m.first)) changed.push_back(m.first);
    return changed;
}

// A slot stays only when a check varies it alone and reads back what the check states.
std::vector<Candidate> proven_slots(const std::vector<Candidate>& slots, const FormReader& reader, const Json& form,
                                    const ModelPack& pack, bool formula) {
    // One failed check outweighs any number of passed ones, and a slot that no usable check varies
    // is in neither set and is dropped too.
    std::set<std::string> confirmed, failed;
    const Json& checks = form["checks"];
    const std::size_t count = std::min(checks.size(), kMaxChecks);
    for (std::size_t ci = 0; ci < count; ++ci) {
        const Json& check = checks.items()[ci];
        const Json* q = check.find("q");
        const Json* inputs = check.find("inputs");
        if (!q || !q->is_string() || !inputs || !inputs->is_object()) continue;
        // Checks are trimmed as the form was, so token positions can be compared directly.
        std::vector<QuestionToken> tokens = trimmed_question_tokens(*q->as_string());
        if (tokens.size() != reader.tokens.size()) continue;
        std::optional<std::size_t> differs;
        std::size_t differences = 0;
        // Exact text is compared, case included. A check with no difference, or with two or more,
        // says nothing certain about a single slot and is passed over.
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i].text != reader.tokens[i].text) {
                differs = i;
                ++differences;
            }
        if (differences != 1) continue;
        // Several slots can share the changed token when they are elements of one list, so they
        // are proved or refused together.
        std::vector<const Candidate*> here;
        for (const Candidate& s : slots)
            if (s.position == *differs) here.push_back(&s);
        if (here.empty()) continue;
        const std::vector<std::string> changed = changed_inputs(form["inputs"], *inputs, formula);
        const CheckContext context{changed, pack, reader.key, tokens, *inputs, formula};
        // Slot names are unique, and match_documented_question requires each to be among the
        // changed inputs. Equal counts therefore mean that the check changes exactly the inputs
        // read from this token and no others.
        bool proved = changed.size() == here.size();
        for (const Candidate* s : here) {
            if (!proved) break;
            proved = match_documented_question(s->name, FormSlot{s->position, s->kind}, context);
        }
        for (const Candidate* s : here) (proved ? confirmed : failed).insert(s->name);
    }
    std::vector<Candidate> kept;
    for (const Candidate& s : slots)
        if (confirmed.contains(s.name) && !failed.contains(s.name)) kept.push_back(s);
    return kept;
}

}  // namespace

// Returns a half-open range of token positions. "What is the mass?" loses "what is", then "the",
// then the question mark, which leaves [3, 4).
std::pair<std::size_t, std::size_t> trim_question(std::span<const QuestionToken> tokens) {
    const std::size_t n = tokens.size();
    std::size_t start = 0;
    for (bool cut = true; cut;) {
        cut = false;
        for (const auto& phrase : kOpenings) {
            const std::size_t words = phrase[1].empty() ? 1 : 2;
            // An opening is cut only when a token remains after it, so a question made up of the
            // single word "find" keeps it. Each cut moves the start forward, so the loop ends.
            if (words >= n - start) continue;
            bool same = true;
            for (std::size_t w = 0; w < words && same; ++w)
                same = tokens[start + w].kind == TokenKind::Word && tokens[start + w].lower == phrase[w];
            if (same) {
                start += words;
                cut = true;
                break;
            }
        }
    }
    std::size_t end = n;
    // Closing marks have no such limit: a question that is only "?" ends up with an empty range.
    while (end > start && (is_symbol(tokens[end - 1], ".") || is_symbol(tokens[end - 1], "?") ||
                           is_symbol(tokens[end - 1], "!")))
        --end;
    return {start, end};
}

std::vector<QuestionToken> trimmed_question_tokens(std::string_view question) {
    std::vector<QuestionToken> tokens = tokenize_question(question);
    auto [start, end] = trim_question(tokens);
    return {tokens.begin() + static_cast<std::ptrdiff_t>(start), tokens.begin() + static_cast<std::ptrdiff_t>(end)};
}

// An empty result means the form cannot be used. A form whose outcome is not "SOLVED" still gives
// a reader, with its wording and outcome but no key, inputs or target.
std::optional<FormReader> build_form_reader(const Json& form, const ModelPack& pack) {
    const Json* q = form.find("q");
    if (!q || !q->is_string()) return std::nullopt;
    FormReader reader;
    reader.tokens = trimmed_question_tokens(*q->as_string());
    reader.unit_mask.assign(reader.tokens.size(), 0);
    reader.outcome = json_text(form, "outcome");
    if (reader.outcome != "SOLVED") return reader;

    reader.key = json_text(form, "key");
    const Json* inputs = form.find("inputs");
    if (reader.key.empty() || !inputs || !inputs->is_object()) return std::nullopt;
    const Relation* formula = find_formula(pack, reader.key);

    std::vector<Candidate> slots =
        unique_candidates(SlotFinder(reader, *inputs, pack, formula).candidates(), reader.tokens);
    // Without an array of checks, the slots stand on uniqueness alone. With an empty array none
    // can be confirmed, so all the inputs become fixed values.
    if (form["checks"].is_array()) slots = proven_slots(slots, reader, form, pack, formula != nullptr);

    // The form's input order is kept, as read_with_form returns its pairs in this order. An input
    // without a slot stays fixed, and its value is repeated for each question that matches the
    // form.
    for (const Json::Member& m : inputs->members()) {
        auto slot = std::find_if(slots.begin(), slots.end(), [&](const Candidate& c) { return c.name == m.first; });
        if (slot != slots.end()) {
            const std::string* unit = nullptr;
            if (const auto* k = std::get_if<QuantityText>(&slot->kind)) unit = &k->unit;
            if (const auto* k = std::get_if<NumberWithUnit>(&slot->kind)) unit = &k->unit;
            // The tokens of the unit after the number are marked so that tokens_agree compares
            // them with their case. For "3 km" the mark falls on the token after the 3, not on the
            // slot itself.
            if (unit && !unit->empty())
                if (std::optional<UnitReading> read = read_unit_text(reader.tokens, slot->position))
                    for (unsigned i = 1; i <= read->token_count; ++i) reader.unit_mask[slot->position + i] = 1;
            reader.inputs.emplace_back(m.first, FormSlot{slot->position, slot->kind});
            continue;
        }
        if (!m.second.is_object()) {
            reader.inputs.emplace_back(m.first, m.second);
            continue;
        }
        // A fixed quantity is stored as its bare number in base units: {"si": 3000} becomes 3000.
        // An object without a numeric "si" makes the whole form unusable.
        const Json* si = m.second.find("si");
        if (!si || !si->is_number()) return std::nullopt;
        reader.inputs.emplace_back(m.first, *si);
    }
    if (const Json* target = form.find("target"); target && target->is_string())
        reader.target = std::string(*target->as_string());
    return reader;
}

}  // namespace qn
