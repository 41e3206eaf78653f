// Pass 2, documented forms (map: README.md here): a question read with a documented question's
// reader, token by token, each slot giving its value.
#include "qn/ask/form_match.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "qn/ask/form_values.h"
#include "qn/ask/formula_records.h"
#include "qn/ask/question_values.h"
#include "qn/ask/terms.h"
#include "qn/base/utf8.h"
#include "qn/engine/number_text.h"
#include "qn/engine/units.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

// Whole numbers are read only while every integer up to them is exact in a double, with a
// margin (9e15 < 2^53).
constexpr double kMaxWholeNumber = 9e15;

// Guards the casts to std::int64_t in read_slot, because converting a NaN, an infinity or an
// out-of-range double is undefined. Those values fail here, as does 2.5, while 3.0 passes.
bool is_whole(double x) { return std::isfinite(x) && std::trunc(x) == x && std::fabs(x) <= kMaxWholeNumber; }

std::string without_white_space(std::string_view s) {
    std::string out;
    for (char32_t c : decode_utf8(s))
        if (!unicode::is_white_space(c)) append_utf8(out, c);
    return out;
}

// 1, plus one level for each first element that is itself an array.
int list_depth(const Json& list) {
    int depth = 1;
    // Only first elements are followed, so "[[1, 2], 3]" has depth 2 and "[3, [1, 2]]" depth 1.
    // Emptiness is tested first because an empty list has no first item to look at.
    for (const Json* v = &list; !v->empty() && v->items()[0].is_array(); v = &v->items()[0]) ++depth;
    return depth;
}

// Case counts inside a unit and for a symbol word, as "mW" and "MW" are different units; other
// tokens agree when their kind and lower-cased text do. The symbol test looks at both sides, so a
// symbol in either the form or the question demands the exact text.
bool tokens_agree(const FormReader& reader, std::size_t i, const QuestionToken& q) {
    const QuestionToken& f = reader.tokens[i];
    bool agree;
    if (i < reader.unit_mask.size() && reader.unit_mask[i]) agree = f.text == q.text;
    else if (is_symbol_word(f) || is_symbol_word(q)) agree = f.text == q.text;
    else agree = f.kind == q.kind && f.lower == q.lower;
    if (agree) return true;
    // The same list written with other spacing: "[1,2]" and "[1, 2]".
    return f.kind == TokenKind::List && q.kind == TokenKind::List &&
           without_white_space(f.lower) == without_white_space(q.lower);
}

// The fixed elements of a list that carries element slots must agree.
bool list_elements_agree(const QuestionToken& f, const QuestionToken& q, const std::vector<std::size_t>& slots) {
    std::optional<Json> lf = read_value_text(f.text), lq = read_value_text(q.text);
    if (!lf || !lq || !lf->is_array() || !lq->is_array() || lf->size() != lq->size()) return false;
    // With slots {1}, "[1, 2, 3]" and "[1, 7, 3]" agree, while "[4, 7, 3]" does not. Elements in
    // slots are skipped here and left to read_slot.
    for (std::size_t k = 0; k < lf->size(); ++k)
        if (std::find(slots.begin(), slots.end(), k) == slots.end() &&
            !json_values_match(lf->items()[k], lq->items()[k]))
            return false;
    return true;
}

std::string negated_text(std::string_view text) {
    while (text.starts_with('+')) text.remove_prefix(1);
    // A minus is put in front and each pair of minuses then cancels: "5" gives "-5", and "-5"
    // gives "--5", then "5". Leading plus signs go first, or "+5" would become "-+5".
    std::string s = "-" + std::string(text);
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "--") == 0) {
            ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

// The list a question writes in a list slot, of the same depth as the form's.
std::optional<Json> read_list_like(const QuestionToken& form_token, const QuestionToken& q) {
    std::optional<Json> lq = read_value_text(q.text), lf = read_value_text(form_token.text);
    if (!lq || !lf || !lq->is_array() || !lf->is_array() || list_depth(*lq) != list_depth(*lf)) return std::nullopt;
    return lq;
}

// An empty result means the token does not fit the slot, and read_with_form then refuses the whole
// form. The kinds are tested in turn; what is left after ListElement is WholeList or ListText,
// which share the depth check.
std::optional<InputValue> read_slot(const FormReader& reader, const FormSlot& slot, const QuestionToken& q) {
    const QuestionToken& f = reader.tokens[slot.position];
    const SlotKind& kind = slot.kind;
    if (const auto* k = std::get_if<PlainNumber>(&kind)) {
        // A token joined by percents_as_fractions carries the fraction as its value, so only its
        // text still shows that it was a percentage.
        if (k->whole && q.text.ends_with('%')) return std::nullopt;  // "100%" is no count
        if (!k->whole) {
            if (!std::isfinite(q.value)) return std::nullopt;
            return InputValue::number(q.value);
        }
        if (!is_whole(q.value)) return std::nullopt;
        return InputValue::integer(static_cast<std::int64_t>(q.value));
    }
    // The token holds just the number, the sign being fixed wording after it: 5 gives 0.05.
    if (std::holds_alternative<Percent>(kind)) return InputValue::number(q.value / 100.0);
    if (const auto* k = std::get_if<NumberWithUnit>(&kind)) {
        Result<UnitValue> unit = parse_unit(k->unit);
        if (!unit.ok()) return std::nullopt;
        return InputValue::number(q.value * unit.value().scale + unit.value().offset);
    }
    if (const auto* k = std::get_if<QuantityText>(&kind)) {
        // The unit is part of the form's wording, not of the slot's token, so it is put back from
        // the slot: "3" with unit "km" gives "3 km", or "-3 km" when negated.
        std::string text = k->negated ? negated_text(q.text) : q.text;
        if (!k->unit.empty()) text += " " + k->unit;
        return InputValue::text(std::move(text));
    }
    if (const auto* k = std::get_if<ListElement>(&kind)) {
        std::optional<Json> list = read_value_text(q.text);
        if (!list || !list->is_array() || k->index >= list->size()) return std::nullopt;
        const Json& e = list->items()[k->index];
        std::optional<double> x = e.is_number() ? e.as_double() : std::nullopt;
        if (!x || !std::isfinite(*x)) return std::nullopt;
        if (!k->whole) return InputValue::number(*x);
        if (!is_whole(*x)) return std::nullopt;
        return InputValue::integer(static_cast<std::int64_t>(*x));
    }
    std::optional<Json> list = read_list_like(f, q);
    if (!list) return std::nullopt;
    if (std::holds_alternative<WholeList>(kind)) return InputValue::json(std::move(*list));
    // ListText: the question's list in the form's bracket style; "(1, 2)" becomes "[1, 2]".
    std::u32string cps = decode_utf8(unicode::trim_white_space(q.text));
    // Leaving out the first and last code points removes the question's own brackets; the spacing
    // between them stays as written.
    std::string inner;
    for (std::size_t i = 1; i + 1 < cps.size(); ++i) append_utf8(inner, cps[i]);
    if (std::get<ListText>(kind).bracketed) inner = "[" + inner + "]";
    return InputValue::text(std::move(inner));
}

// A formula quantity read as text ("3 km") in base units, as checks state it.
Json as_si_quantity(const InputValue& read, const CheckContext& check, std::string_view symbol) {
    // The plain value is the fallback whenever no text, formula, known kind or leading number is
    // there to convert.
    Json plain = input_value_to_json(read);
    const std::string* text = read.as_text();
    const Relation* formula = find_formula(check.pack, check.key);
    if (!text || !formula) return plain;
    const QuantityKind* kind = nullptr;
    for (const RelationSymbol& s : formula->symbols)
        if (s.name == symbol) {
            auto it = check.pack.kinds.find(s.kind);
            if (it != check.pack.kinds.end()) kind = &it->second;
            break;
        }
    std::vector<QuestionToken> tokens = tokenize_question(*text);
    if (!kind || tokens.empty() || tokens[0].kind != TokenKind::Number) return plain;
    double x = tokens[0].value;
    // The offset applies to a point on a scale but not to a difference: 20 °C is 293.15 K as a
    // temperature, 20 K as a temperature difference.
    if (std::optional<UnitReading> unit = read_unit_text(tokens, 0))
        x = x * unit->unit.scale + (kind->difference ? 0.0 : unit->unit.offset);
    return Json::object({{"si", Json(x)}});
}

}  // namespace

std::vector<QuestionToken> percents_as_fractions(std::span<const QuestionToken> tokens) {
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        out.push_back(tokens[i]);
        if (tokens[i].kind != TokenKind::Number || !percent_follows(tokens, i)) continue;
        QuestionToken& t = out.back();
        // The fraction is read before the sign is appended to the text. "5" and "%" become one
        // token "5%" of value 0.05, so the result is shorter than the input and later positions
        // move down.
        t.value = percent_fraction(t.text).value_or(t.value / 100.0);
        t.text += "%";
        t.lower = t.text;
        ++i;
    }
    return out;
}

// Equal token counts let form and question be compared position by position. The first loop over
// the tokens checks the wording, and only then are values read; one failure gives no reading at
// all, never a partial one. The pairs come out in the order of the reader's inputs.
std::optional<InputPairs> read_with_form(const FormReader& reader, std::span<const QuestionToken> tokens) {
    const std::size_t n = tokens.size();
    if (n != reader.tokens.size()) return std::nullopt;
    // Slots by token position: one whole-token slot, or element slots of one list.
    std::vector<const FormSlot*> whole_slot(n, nullptr);
    std::vector<std::vector<std::size_t>> element_slots(n);
    std::vector<bool> is_slot(n, false);
    for (const auto& [name, input] : reader.inputs) {
        const FormSlot* slot = std::get_if<FormSlot>(&input);
        if (!slot || slot->position >= n) continue;
        is_slot[slot->position] = true;
        // Several inputs may each take an element of the same list, so their indexes are gathered
        // per token; list_elements_agree then knows which elements may vary.
        if (const auto* e = std::get_if<ListElement>(&slot->kind)) element_slots[slot->position].push_back(e->index);
        else whole_slot[slot->position] = slot;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const QuestionToken &f = reader.tokens[i], &q = tokens[i];
        if (is_slot[i]) {
            if (f.kind != q.kind) return std::nullopt;
            if (!element_slots[i].empty() && !list_elements_agree(f, q, element_slots[i])) return std::nullopt;
        } else if (!tokens_agree(reader, i, q)) {
            return std::nullopt;
        }
    }
    InputPairs reading;
    reading.reserve(reader.inputs.size());
    for (const auto& [name, input] : reader.inputs) {
        if (const Json* fixed = std::get_if<Json>(&input)) {
            reading.emplace_back(name, json_to_input(*fixed));
            continue;
        }
        const FormSlot& slot = std::get<FormSlot>(input);
        if (slot.position >= n) return std::nullopt;
        std::optional<InputValue> v = read_slot(reader, slot, tokens[slot.position]);
        if (!v) return std::nullopt;
        reading.emplace_back(name, std::move(*v));
    }
    return reading;
}

bool match_documented_question(std::string_view symbol, const FormSlot& slot, const CheckContext& check) {
    // A check that leaves this input as it was proves nothing about the slot.
    if (std::find(check.changed.begin(), check.changed.end(), symbol) == check.changed.end()) return false;
    // The check's own tokens as fixed wording, so only the slot is tested.
    FormReader one;
    // With the slot as the single input, a successful reading holds exactly one pair, which is why
    // front() may be used below.
    one.tokens.assign(check.tokens.begin(), check.tokens.end());
    one.unit_mask.assign(one.tokens.size(), 0);
    one.outcome = "SOLVED";
    one.key = std::string(check.key);
    one.inputs.emplace_back(std::string(symbol), slot);
    std::optional<InputPairs> reading = read_with_form(one, check.tokens);
    const Json* expected = check.inputs.find(symbol);
    if (!reading || !expected) return false;
    const InputValue& read = reading->front().second;
    Json got = check.formula ? as_si_quantity(read, check, symbol) : input_value_to_json(read);
    return input_values_equal(got, *expected, check.formula);
}

bool is_symbol_word(const QuestionToken& token) {
    if (token.kind != TokenKind::Word || is_stop_word(token.lower)) return false;
    std::u32string cps = decode_utf8(token.text);
    // One or two characters count as a symbol, so "F" and "f" do not agree in tokens_agree.
    if (cps.size() < 3) return true;
    // A word in capitals throughout ("ADAM", "RMSE") is shouting, not a symbol: only mixed
    // case such as "AdamW" or "ReLU" marks one.
    auto upper = [](char32_t c) { return (c >= U'A' && c <= U'Z') || unicode::is_uppercase(c); };
    auto lower = [](char32_t c) { return (c >= U'a' && c <= U'z') || unicode::is_lowercase(c); };
    // The capital must come after the first character, so "Force" at the start of a sentence stays
    // an ordinary word.
    return std::any_of(cps.begin() + 1, cps.end(), upper) && std::any_of(cps.begin(), cps.end(), lower);
}

}  // namespace qn
