// Pass 4, bind (map: README.md here).
// bind_question and its first three phases: values written after a symbol, lists written
// without one, and the placing of those lists on the list inputs.
#include "qn/ask/bind_question.h"

#include <algorithm>
#include <cmath>

#include "binding_state.h"
#include "qn/ask/asked_output.h"
#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/symbol_table.h"
#include "qn/ask/value_agreement.h"
#include "qn/ask/value_assignment.h"
#include "qn/engine/number_text.h"
#include "qn/libm/qn_libm.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace binding {

namespace {

constexpr std::size_t kMaxRunNumbers = 2000;
constexpr float kListRatio = 1.25f;

bool is_list_type(InputType type) {
    return type == InputType::Vector || type == InputType::Matrix || type == InputType::Edges;
}
bool is_scalar_type(InputType type) { return type == InputType::Number || type == InputType::Integer; }

const QuantityKind* kind_of(const ModelPack& pack, const InputSpec& input) {
    auto it = pack.kinds.find(input.kind);
    return it == pack.kinds.end() ? nullptr : &it->second;
}

// 0 for a non-array; 1 + the depth of the first element when that is an array.
std::size_t list_depth(const Json& v) {
    if (!v.is_array()) return 0;
    return 1 + (v.empty() ? 0 : list_depth(v.items()[0]));
}

std::size_t depth_taken(const InputSpec& input) { return input.type == InputType::Vector ? 1 : 2; }

// The shape test of the scoring by words: a flat list for a vector, rows of numbers otherwise.
bool shape_fits(const Json& v, const InputSpec& input) {
    if (!v.is_array()) return false;
    if (v.empty()) return true;
    const Json& first = v.items()[0];
    if (input.type == InputType::Vector) return !first.is_array();
    return first.is_array() && (first.empty() || !first.items()[0].is_array());
}

// A text value written without brackets keeps every word of its list ("categories = a, b, a"
// is "[a, b, a]"), or nothing when the list runs on into other words. The input claims its words.
std::optional<std::string> written_word_list(BindingState& s, const InputSpec& input, std::size_t v) {
    const auto& tk = s.tokens;
    std::vector<std::size_t> words{v};
    std::size_t at = v + 1;  // the token after the last word read
    while (at < tk.size()) {
        std::size_t next = at;
        if (symbol_has(tk[next].text, SymbolUse::SeparatesItems)) ++next;
        const bool last = next < tk.size() && tk[next].kind == TokenKind::Word && has_class(tk[next].lower, WordClass::ListJoiner);
        if (last) ++next;
        if (next == at || next >= tk.size() || tk[next].kind != TokenKind::Word) break;
        words.push_back(next);
        at = next + 1;
        if (last) break;
    }
    // "categories = red, green, red: one-hot encoding?": a colon ends the list too.
    const std::size_t end = words.back() + 1;
    if (!ends_a_word_value(tk, end) && !(end < tk.size() && tk[end].text == ":")) return std::nullopt;
    if (words.size() == 1) return tk[v].text;
    std::string list = "[";
    for (std::size_t k = 0; k < words.size(); ++k) {
        list += (k == 0 ? "" : ", ") + tk[words[k]].text;
        s.claims.claim(words[k], Claim::InputValue, input.symbol);
    }
    return list + "]";
}

// The value of an assignment "symbol = token" for this input, or nothing (a doubt may be noted).
std::optional<InputValue> assigned_value(BindingState& s, const InputSpec& input, std::size_t v) {
    const QuestionToken& tok = s.tokens[v];
    const std::optional<UnitReading> unit = read_unit_text(s.tokens, v);
    switch (tok.kind) {
        case TokenKind::Word:
            // A flag is written yes or no (true or false), as the engine reads it, or in the words
            // that set or clear it ("bias = off", "causal: turned on").
            if (input.type == InputType::Boolean) {
                const std::optional<FlagValueWords> said = flag_value_at(s.tokens, v);
                // "causal = no: Q = [...]": a colon after the flag's value ends it too.
                const bool colon = said && said->end < s.tokens.size() && s.tokens[said->end].text == ":";
                if (!said || !(colon || ends_a_word_value(s.tokens, said->end))) return std::nullopt;
                s.claims.claim_range(v + 1, said->end, Claim::InputValue, input.symbol);
                return InputValue::text(is_flag_word(tok.lower) ? tok.lower : said->yes ? "yes" : "no");
            }
            if (input.type != InputType::Choice && input.type != InputType::Text) return std::nullopt;
            {
                // A choice's value in another case is the value as the choice lists it ("COMPLETE").
                const auto listed = std::find_if(input.choices.begin(), input.choices.end(),
                                                 [&](const std::string& c) { return unicode::lower(c) == tok.lower; });
                const std::string value = listed != input.choices.end() ? *listed : tok.text;
                // "uniform weights: X = [...]": the word after the colon is the next input's name;
                // one of the choice's own values before a colon ends there ("weights = none: kappa?").
                if (v + 1 < s.tokens.size() &&
                    (s.tokens[v + 1].text == "=" || (s.tokens[v + 1].text == ":" && listed == input.choices.end())))
                    return std::nullopt;
                if (listed != input.choices.end() && v + 1 < s.tokens.size() && s.tokens[v + 1].text == ":")
                    return InputValue::text(value);
                if (input.type == InputType::Text) {
                    if (std::optional<std::string> list = written_word_list(s, input, v)) return InputValue::text(*list);
                } else if (ends_a_word_value(s.tokens, v + 1)) {
                    // "output activation: identity, sigmoid" lists another input's values: a word
                    // that is none of this choice's values is not its value.
                    if (listed == input.choices.end() && !input.choices.empty()) return std::nullopt;
                    return InputValue::text(value);
                }
            }
            s.doubt(input.symbol + " is written as an expression this reader does not read");
            return std::nullopt;
        case TokenKind::Number:
            // A flag written 1 or 0, as the worked examples write it.
            if (input.type == InputType::Boolean && (tok.text == "1" || tok.text == "0"))
                return InputValue::text(tok.text == "1" ? "yes" : "no");
            if (!is_scalar_type(input.type)) return std::nullopt;
            if (kind_has_dimensions(s.pack, input)) {
                if (!unit || unit->unit.dim != kind_of(s.pack, input)->dim) {
                    s.doubt(input.symbol + " needs a unit of its kind");
                    return std::nullopt;
                }
                s.claims.claim_range(v + 1, v + 1 + unit->token_count, Claim::InputValue, input.symbol);
                return InputValue::text(tok.text + " " + unit->unit_text);
            }
            if (unit && !is_dimensionless(unit->unit)) {
                s.doubt(input.symbol + " is a pure number, but a unit is written after it");
                return std::nullopt;
            }
            if (percent_follows(s.tokens, v)) {
                s.claims.claim(v + 1, Claim::InputValue, input.symbol);
                return InputValue::number(percent_fraction(tok.text).value_or(tok.value / 100.0));
            }
            if (std::optional<NumberScale> scale = read_number_scale(s.tokens, v)) {
                if (scale->readable) {
                    s.claims.claim_range(v + 1, v + 1 + scale->token_count, Claim::InputValue, input.symbol);
                    return plain_number_value(input, scale->value, scale->text);
                }
                s.doubt(unread_number_doubt(*scale));
                s.claims.claim_range(v, v + 1 + scale->token_count, Claim::StatedValue);  // no later phase reads it bare
                return std::nullopt;
            }
            return plain_number_value(input, tok.value, tok.text);
        case TokenKind::List:
            // A text input takes a bracketed list of words as written ("[red, green, red]").
            if (input.type == InputType::Text) return InputValue::text(tok.text);
            if (is_scalar_type(input.type)) return std::nullopt;
            if (std::optional<Json> list = read_value_text(tok.text)) return InputValue::json(std::move(*list));
            return std::nullopt;
        case TokenKind::Symbol: return std::nullopt;
    }
    return std::nullopt;
}

// The input that "symbol = value" at token i names: the symbol as written first; a symbol in
// another case only when the value has the input's shape ("y_true" is no matrix "Y_true").
const InputSpec* assigned_input(const BindingState& s, std::size_t i, std::size_t v) {
    for (const InputSpec& in : s.proc.inputs)
        if (in.symbol == s.tokens[i].text) return &in;
    for (const InputSpec& in : s.proc.inputs) {
        if (unicode::lower(in.symbol) != s.tokens[i].lower) continue;
        if (!is_list_type(in.type) || s.tokens[v].kind != TokenKind::List) return &in;
        const std::optional<Json> list = read_value_text(s.tokens[v].text);
        if (list && shape_fits(*list, in)) return &in;
    }
    // "k = 3": a name people give the input, when no symbol is written so.
    const InputSpec* named = called_by(s, s.tokens[i]);
    return named != nullptr && unicode::lower(named->symbol) != s.tokens[i].lower ? named : nullptr;
}

// "the feature y = [...] for labels x = [...]": a noun right before the symbol that is a word of
// another input's and none of this one's says the value is that other input's, against its letter.
void role_noun_contradicts(BindingState& s, std::size_t i, const InputSpec& input) {
    if (i == 0) return;
    const QuestionToken& w = s.tokens[i - 1];
    if (w.kind != TokenKind::Word || is_stop_word(w.lower) || s.claims.has(i - 1, Claim::CapabilityName) ||
        s.claims.has(i - 1, Claim::OutputName))
        return;
    const bool noun = has_class(w.lower, WordClass::ActualRole | WordClass::PredictedRole | WordClass::DataSetNoun |
                                             WordClass::Neutral) ||
                      is_data_set_noun(normalize_term(w.lower));
    const std::string term = normalize_term(without_apostrophes(w.lower));
    if (!noun || input_terms(input).contains(term)) return;
    for (const InputSpec& other : s.proc.inputs)
        if (&other != &input && input_terms(other).contains(term)) {
            s.doubt("the word " + quoted_word(w.text) + " before " + input.symbol + " names " + other.symbol);
            return;
        }
}

// The numbers of a run «1, 2, 3» or «1, 2 and 3» starting at t; the positions of its numbers.
std::vector<std::size_t> number_run(const BindingState& s, std::size_t t) {
    const auto& tk = s.tokens;
    auto free_number = [&](std::size_t q) {
        // "1, 2, 3k" ends before the scaled number, which is no element as written.
        return q < tk.size() && tk[q].kind == TokenKind::Number && !s.taken(q) && std::isfinite(tk[q].value) &&
               !read_number_scale(tk, q);
    };
    std::vector<std::size_t> run;
    if (!free_number(t)) return run;
    run.push_back(t);
    for (std::size_t p = t; run.size() < kMaxRunNumbers;) {
        std::size_t q = p + 1;
        const bool comma = q < tk.size() && symbol_has(tk[q].text, SymbolUse::SeparatesItems);
        if (comma) ++q;
        const bool and_word = q < tk.size() && tk[q].kind == TokenKind::Word && has_class(tk[q].lower, WordClass::ListJoiner);
        if (and_word) ++q;
        if (!comma && !and_word) break;
        if (and_word && q + 1 < tk.size() && symbol_has(tk[q + 1].text, SymbolUse::SeparatesItems)) break;
        if (!free_number(q)) break;
        run.push_back(q);
        if (and_word) break;
        p = q;
    }
    return run;
}

// The role the words written right before a list give it ("actual [3, 5]", "predicted: [2, 4]").
// The capability's own name gives none, nor a keyword or an output's name written whole: the
// "score" of "Brier score of [...]" or "R2 score of [...]" is no role, while the "true" of
// "true [1, 0]" is.
// The tokens of the words that may give the list at `start` its role, nearest first.
std::vector<std::size_t> role_word_tokens(const BindingState& s, std::size_t start, std::span<const std::string> name) {
    std::vector<std::size_t> at;
    for (std::size_t j = start; j > 0 && at.size() < 4; --j) {
        const QuestionToken& t = s.tokens[j - 1];
        if (t.kind == TokenKind::Symbol && (t.text == "=" || t.text == ":")) continue;
        if (t.kind != TokenKind::Word || has_class(t.lower, WordClass::ListJoiner)) break;
        if (s.claims.has(j - 1, Claim::CapabilityName) || s.claims.has(j - 1, Claim::OutputName)) continue;
        if (std::find(name.begin(), name.end(), normalize_term(t.lower)) == name.end()) at.push_back(j - 1);
    }
    return at;
}

// Nouns that say a list's role by themselves ("preds [...] vs targets [...]"); "labels" and
// "scores" name the data of either role and say none alone.
bool says_its_role(std::string_view word) {
    return has_class(word, WordClass::RoleNoun);
}

// The start of the joiner of two listed names that ends right before token `end`: the earliest
// token from which the one joiner (past_name_joiner) reads up to it; `end` when none does.
std::size_t joiner_start(std::span<const QuestionToken> tk, std::size_t end, bool directed) {
    std::size_t start = end;
    for (std::size_t j = end; j-- > 0 && end - j <= 8;) {
        if (past_name_joiner(tk, j, directed) == end) start = j;
        else if (tk[j].kind == TokenKind::Word && !passed_in_joiner(tk[j])) break;
    }
    return start;
}

// Between role phrases no direction word joins them.
std::size_t name_joiner_before(const BindingState& s, std::size_t end) { return joiner_start(s.tokens, end, false); }

// The role the nearest noun phrase before the list gives it: a qualifier written right before
// it ("actual [3, 5]", "predicted: [2, 4]") or with one data-set or role noun between ("true
// labels [1, 0]"), or a noun that says its role ("preds [...]"). A phrase whose words point at
// both roles ("the actual predictions") gives Both. A role noun such as "scores" alone, a word
// further back and a word of a name ("Brier score [...]") give none: such lists go by their order.
// With any_noun, the kind of data a list holds: "labels [...]" are actual values, written in a name
// or not.
// Here the role of the phrase that ends right before token `end`, and the phrase's first token.
std::pair<ListRole, std::size_t> phrase_role(const BindingState& s, std::size_t end, std::span<const std::string> name, bool any_noun) {
    bool actual = false, predicted = false, loosely_actual = false, loosely_predicted = false;
    std::size_t j = end, first = end;
    // The sign of a names list before its values, and its closing bracket: "(true values,
    // predictions) are [...]", "true values then predictions of [...]"; only a names list is
    // written so.
    while (j > 0 && (s.tokens[j - 1].text == ")" ||
                     (s.tokens[j - 1].kind == TokenKind::Word && has_class(s.tokens[j - 1].lower, WordClass::OfLead | WordClass::ListCopula))))
        --j;
    const bool listed_sign = j != end;
    for (int words = 0; j > 0 && words < 2;) {
        const QuestionToken& t = s.tokens[--j];
        if (t.kind == TokenKind::Symbol && (t.text == "=" || t.text == ":")) continue;
        if (t.kind != TokenKind::Word) break;
        // A word of a name gives no role, but the qualifier before it still does: "the actual
        // predictions" are actual values to a capability named for predictions.
        if (!any_noun && (s.claims.has(j, Claim::CapabilityName) || s.claims.has(j, Claim::OutputName) ||
                          std::find(name.begin(), name.end(), normalize_term(t.lower)) != name.end())) {
            ++words;
            continue;
        }
        const bool actual_q = has_class(t.lower, WordClass::ActualQualifier);
        const bool predicted_q = has_class(t.lower, WordClass::PredictedQualifier);
        if (actual_q || predicted_q) {
            actual = actual || actual_q;
            predicted = predicted || predicted_q;
            first = j;
            break;
        }
        const bool noun = has_class(t.lower, WordClass::ActualRole | WordClass::PredictedRole | WordClass::DataSetNoun) ||
                          is_data_set_noun(normalize_term(t.lower));
        if (!noun) break;
        ++words;
        first = j;
        bool& a = says_its_role(t.lower) ? actual : loosely_actual;
        bool& p = says_its_role(t.lower) ? predicted : loosely_predicted;
        a = a || has_class(t.lower, WordClass::ActualRole);
        p = p || has_class(t.lower, WordClass::PredictedRole);
    }
    // "scores" and "probabilities" may be logits or a distribution as well; "labels" are no such data.
    if (any_noun && !actual && !predicted) actual = loosely_actual && !loosely_predicted;
    const ListRole role = actual && predicted ? ListRole::Both : actual ? ListRole::Actual : predicted ? ListRole::Predicted : ListRole::None;
    if (listed_sign && (first == end || name_joiner_before(s, first) == first)) return {ListRole::None, end};
    return {role, first};
}

// The role phrases listed before the lists ("true values and predicted values: [...], [...]"):
// the first is the first list's input's label, the last the second's; neither asks for anything.
// False when no such list is written before the first list.
bool claim_listed_roles(BindingState& s, std::size_t start, const std::string& first_input, const std::string& second_input) {
    const auto [role, first] = phrase_role(s, start, s.lexicon->name, false);
    if (role == ListRole::None || first == start) return false;
    const std::size_t joiner = name_joiner_before(s, first);
    if (joiner == first || joiner == 0) return false;
    const std::size_t earlier = called_by(s, s.tokens[joiner - 1]) != nullptr ? joiner - 1 : phrase_role(s, joiner, s.lexicon->name, false).second;
    for (std::size_t t = earlier; t < joiner; ++t)
        if (s.tokens[t].kind == TokenKind::Word && !is_stop_word(s.tokens[t].lower)) s.claims.claim(t, Claim::Role, first_input);
    for (std::size_t t = first; t < start; ++t)
        if (s.tokens[t].kind == TokenKind::Word && !is_stop_word(s.tokens[t].lower) && !has_class(s.tokens[t].lower, WordClass::OfLead | WordClass::ListCopula))
            s.claims.claim(t, Claim::Role, second_input);
    return true;
}

ListRole input_role(const BindingState& s, const InputSpec& in) {
    return s.lexicon->inputs[static_cast<std::size_t>(&in - s.proc.inputs.data())].role;
}

ListRole written_role(const BindingState& s, std::size_t start, std::span<const std::string> name, bool any_noun = false) {
    const auto [role, first] = phrase_role(s, start, name, any_noun);
    if (role == ListRole::None || role == ListRole::Both || first == start) return role;
    // The last of two role phrases listed before the lists ("true values and predicted values:
    // [...], [...]") holds no list: the list is the first phrase's; the same role twice is in doubt.
    // An input's symbol or name listed first gives its input's role ("y_pred then true values: ...").
    const std::size_t joiner = name_joiner_before(s, first);
    if (joiner == first) return role;
    const InputSpec* named = called_by(s, s.tokens[joiner - 1]);
    const ListRole before = named != nullptr ? input_role(s, *named) : phrase_role(s, joiner, name, any_noun).first;
    if (before == ListRole::None) return role;
    return before == role ? ListRole::Both : before;
}

// The words right before a placed list, up to a function word, are that input's: they describe
// the data ("true labels [...]"); "recall for actual [...]" leaves the asked "recall" alone. Only
// role nouns and words of the input's meaning: "the inverted scores" are no scores as given.
// Placed by order, the words before the lists describe them together: "the clusterings [...] and
// [...]" holds a word of the second one's meaning.
void claim_role_words(BindingState& s, std::size_t start, const std::string& input,
                      std::span<const InputSpec* const> together = {}) {
    const InputLexicon* own = nullptr;
    for (const InputLexicon& in : s.lexicon->inputs)
        if (in.symbol == input) own = &in;
    auto of_another = [&](const std::vector<RunWord>& words, std::size_t j) {
        return std::any_of(together.begin(), together.end(), [&](const InputSpec* other) {
            const InputLexicon& lex = s.lexicon->inputs[static_cast<std::size_t>(other - s.proc.inputs.data())];
            return other->symbol != input && labels_a_value(*s.lexicon, s.tokens, words, j, &lex);
        });
    };
    const std::vector<RunWord> words = run_words(s.tokens);
    for (std::size_t j : role_word_tokens(s, start, s.lexicon->name)) {
        // Nor a word another binding holds ("p" of "p [0.2, 0.7]" placed by order elsewhere).
        const std::vector<std::string> owners = s.claims.owners(j);
        if (is_stop_word(s.tokens[j].lower) ||
            (!owners.empty() && std::find(owners.begin(), owners.end(), input) == owners.end()))
            break;
        if (own != nullptr && !labels_a_value(*s.lexicon, s.tokens, words, j, own) && !of_another(words, j)) continue;
        s.claims.claim(j, Claim::Role, input);
    }
}

// Two inputs of this capability, one for the actual values and one for the predicted ones.
std::optional<std::pair<const InputSpec*, const InputSpec*>> role_inputs(const BindingState& s,
                                                                        std::span<const InputSpec* const> open) {
    const InputSpec* actual = nullptr;
    const InputSpec* predicted = nullptr;
    for (const InputSpec* in : open) {
        const ListRole role = input_role(s, *in);
        if (role == ListRole::Actual) {
            if (actual != nullptr) return std::nullopt;
            actual = in;
        } else if (role == ListRole::Predicted) {
            if (predicted != nullptr) return std::nullopt;
            predicted = in;
        }
    }
    if (actual == nullptr || predicted == nullptr) return std::nullopt;
    return std::pair{actual, predicted};
}

// The one list input of the role, where the capability has one list input of each role.
const InputSpec* input_of_role(const BindingState& s, ListRole role) {
    const auto inputs = role_inputs(s, unbound_list_inputs(s.proc.inputs, {}));
    if (!inputs || (role != ListRole::Actual && role != ListRole::Predicted)) return nullptr;
    return role == ListRole::Actual ? inputs->first : inputs->second;
}

// The list input a word names by itself: its symbol or a name, or a word that says a role alone
// ("predicted", "targets") where one list input holds each role.
const InputSpec* list_input_named(const BindingState& s, std::size_t at) {
    const QuestionToken& t = s.tokens[at];
    if (t.kind != TokenKind::Word) return nullptr;
    if (const InputSpec* in = called_by(s, t)) return is_list_type(in->type) ? in : nullptr;
    const bool actual = has_class(t.lower, WordClass::ActualQualifier) || (says_its_role(t.lower) && has_class(t.lower, WordClass::ActualRole));
    const bool predicted = has_class(t.lower, WordClass::PredictedQualifier) || (says_its_role(t.lower) && has_class(t.lower, WordClass::PredictedRole));
    if (actual == predicted) return nullptr;
    return input_of_role(s, actual ? ListRole::Actual : ListRole::Predicted);
}

// The list input whose label stands right before the list at `at`, joined to it by nothing,
// "=", ":", "is" or "and": its symbol, a name or a role phrase ("true labels [...]").
const InputSpec* list_label_before(const BindingState& s, std::size_t at) {
    const auto& tk = s.tokens;
    std::size_t end = at;
    if (end > 0 && (tk[end - 1].text == "=" || tk[end - 1].text == ":" ||
                    (tk[end - 1].kind == TokenKind::Word && has_class(tk[end - 1].lower, WordClass::Copula | WordClass::ListJoiner))))
        --end;
    if (end == 0 || tk[end - 1].kind != TokenKind::Word) return nullptr;
    if (const InputSpec* in = called_by(s, tk[end - 1])) return is_list_type(in->type) ? in : nullptr;
    return input_of_role(s, phrase_role(s, end, s.lexicon->name, false).first);
}

// The list input whose label stands right after the list at `at` and is not the next list's own
// label: "[...] y" at the clause's end or before "and [...]" may label the list before it, while
// "[...] y = [...]", "[...] y: [...]", "[...] y [...]" or "[...] predicted values [...]" label the next.
const InputSpec* list_label_after(const BindingState& s, std::size_t at) {
    const auto& tk = s.tokens;
    if (at + 1 >= tk.size()) return nullptr;
    const InputSpec* in = list_input_named(s, at + 1);
    if (in == nullptr) return nullptr;
    std::size_t e = at + 2;
    if (e < tk.size() && tk[e].kind == TokenKind::Word &&
        (has_class(tk[e].lower, WordClass::DataSetNoun) || is_data_set_noun(normalize_term(tk[e].lower))))
        ++e;
    if (e < tk.size() && (tk[e].text == "=" || tk[e].text == ":" ||
                          (tk[e].kind == TokenKind::Word && has_class(tk[e].lower, WordClass::Copula))))
        ++e;
    return e < tk.size() && tk[e].kind == TokenKind::List ? nullptr : in;
}

// A list whose words point at both roles ("the actual predictions [...]") goes to no input of a
// capability that has one of each, nor does any other list: which is which is in doubt.
bool lists_in_doubt(BindingState& s, std::span<const InputSpec* const> open) {
    const auto inputs = role_inputs(s, open);
    if (!inputs) return false;
    for (const auto& [start, value] : s.loose)
        if (written_role(s, start, s.lexicon->name) == ListRole::Both) {
            s.doubt("the words before " + s.tokens[start].text + " point at both the actual and the predicted values");
            s.reading.in_doubt = {inputs->first->symbol, inputs->second->symbol};
            s.loose.clear();  // read, but placed nowhere: the doubt keeps the reading from an answer
            return true;
        }
    return false;
}

// Two lists whose words say which is actual and which predicted go to the inputs of those roles;
// a role written before one list alone gives the other list the other role.
bool place_lists_by_role(BindingState& s, std::span<const InputSpec* const> open) {
    if (s.loose.size() != 2) return false;
    const auto inputs = role_inputs(s, open);
    if (!inputs) return false;
    ListRole first = written_role(s, s.loose[0].first, s.lexicon->name);
    ListRole second = written_role(s, s.loose[1].first, s.lexicon->name);
    if (first == ListRole::None && (second == ListRole::Actual || second == ListRole::Predicted))
        first = second == ListRole::Actual ? ListRole::Predicted : ListRole::Actual;
    if (second == ListRole::None && (first == ListRole::Actual || first == ListRole::Predicted))
        second = first == ListRole::Actual ? ListRole::Predicted : ListRole::Actual;
    const bool forward = first == ListRole::Actual && second == ListRole::Predicted;
    const bool backward = first == ListRole::Predicted && second == ListRole::Actual;
    if (!forward && !backward) return false;
    const InputSpec* to_first = forward ? inputs->first : inputs->second;
    const InputSpec* to_second = forward ? inputs->second : inputs->first;
    // Roles written that the lists' shapes do not take: which is which is in doubt.
    if (!shape_fits(s.loose[0].second, *to_first) || !shape_fits(s.loose[1].second, *to_second)) {
        s.doubt("the words before the lists give them roles their shapes do not take");
        s.reading.in_doubt = {inputs->first->symbol, inputs->second->symbol};
        s.loose.clear();
        return true;
    }
    if (!claim_listed_roles(s, s.loose[0].first, to_first->symbol, to_second->symbol))
        claim_role_words(s, s.loose[0].first, to_first->symbol);
    claim_role_words(s, s.loose[1].first, to_second->symbol);
    s.bind(to_first->symbol, InputValue::json(std::move(s.loose[0].second)), s.loose[0].first);
    s.bind(to_second->symbol, InputValue::json(std::move(s.loose[1].second)), s.loose[1].first);
    s.loose.clear();
    return true;
}

}  // namespace

// A list held from both sides by the labels of two inputs ("y_pred and [...] y and [...]"):
// which of the two it is, its words do not say.
void check_lists_between_labels(BindingState& s) {
    for (std::size_t t = 0; t < s.tokens.size(); ++t) {
        if (s.tokens[t].kind != TokenKind::List) continue;
        const InputSpec* before = list_label_before(s, t);
        const InputSpec* after = before != nullptr ? list_label_after(s, t) : nullptr;
        // A vector and a matrix are told apart by their shapes.
        if (after == nullptr || after == before || after->type != before->type) continue;
        s.doubt(s.tokens[t].text + " is written between the labels of " + before->symbol + " and " + after->symbol);
        s.reading.in_doubt = {before->symbol, after->symbol};
    }
}

InputValue plain_number_value(const InputSpec& input, double value, const std::string& written) {
    // A count past 2^53 has lost digits as a float; the engine refuses the text as typed.
    if (input.type == InputType::Integer && std::fabs(value) >= 9007199254740992.0) return InputValue::text(written);
    // A whole count stays an integer, so the form shows "3", not "3.0".
    if (input.type == InputType::Integer && std::trunc(value) == value) return InputValue::integer(static_cast<std::int64_t>(value));
    return InputValue::number(value);
}

bool kind_has_dimensions(const ModelPack& pack, const InputSpec& input) {
    const QuantityKind* kind = kind_of(pack, input);
    return kind != nullptr && !kind->dim.is_dimensionless();
}

bool unit_fits(const ModelPack& pack, const InputSpec& input, const std::optional<UnitReading>& unit) {
    if (kind_has_dimensions(pack, input)) return unit && unit->unit.dim == kind_of(pack, input)->dim;
    return !unit || is_dimensionless(unit->unit);
}

void bind_assignments(BindingState& s) {
    const auto& tk = s.tokens;
    if (tk.size() < 3) return;
    for (std::size_t i = 0; i + 1 < tk.size(); ++i) {
        if (tk[i].kind != TokenKind::Word) continue;
        // "p [1, 0, 1]": a list right after an input's symbol or name is that input's, as with "=";
        // not after a word that qualifies it ("the actual predictions [...]"), which the roles read.
        const bool opens = i == 0 || tk[i - 1].kind != TokenKind::Word || is_stop_word(tk[i - 1].lower) ||
                           s.claims.has(i - 1, Claim::CapabilityName) || s.claims.has(i - 1, Claim::OutputName);
        // "p values [0.9, 0.2]", "y_true list = [1, 0]": one data-set noun after a list input's
        // symbol or name is part of its label; "above", "given", "sample" say more than a noun.
        const InputSpec* named = called_by(s, tk[i]);
        const bool noun = i + 2 < tk.size() && named != nullptr && is_list_type(named->type) && tk[i + 1].kind == TokenKind::Word &&
                          is_data_set_noun(normalize_term(tk[i + 1].lower)) && !s.taken(i + 1) &&
                          !has_class(tk[i + 1].lower, WordClass::ChangesResult | WordClass::Direction | WordClass::Opening | WordClass::Condition);
        const std::size_t k = noun ? i + 2 : i + 1;  // the token after the label
        const bool bare = tk[k].kind == TokenKind::List && opens && !s.claims.has(i, Claim::CapabilityName) &&
                          !s.claims.has(i, Claim::OutputName);
        const std::size_t v = bare ? k : k + 1;
        // "y_true is [...]": a copula before a list signs it as "=" does.
        const bool copula = named != nullptr && is_list_type(named->type) && tk[k].kind == TokenKind::Word &&
                            has_class(tk[k].lower, WordClass::Copula) && v < tk.size() && tk[v].kind == TokenKind::List;
        if ((!bare && !copula && tk[k].text != "=" && tk[k].text != ":") || v >= tk.size() || s.taken(v)) continue;
        const InputSpec* input = assigned_input(s, i, v);
        if (bare && (input == nullptr || !is_list_type(input->type))) continue;
        // The last of names listed with a role's words ("true values and y_pred: [...], [...]")
        // holds no value of its own: the roles read the lists.
        if (input != nullptr && tk[v].kind == TokenKind::List) {
            const std::size_t joiner = name_joiner_before(s, i);
            if (joiner != i && joiner > 0 && called_by(s, tk[joiner - 1]) == nullptr &&
                phrase_role(s, joiner, s.lexicon->name, false).first != ListRole::None)
                continue;
        }
        // Bound by its letter, which the form shows; the doubt keeps it from an answer.
        if (input != nullptr) role_noun_contradicts(s, i, *input);
        if (input == nullptr) {
            // Another capability's input: its value is stated but not read here.
            const bool value = tk[i + 2].kind == TokenKind::Number || tk[i + 2].kind == TokenKind::List;
            // "test sizes: 3 folds": a colon after this capability's own name opens its values.
            const bool own_name = tk[i + 1].text == ":" && (s.claims.has(i, Claim::CapabilityName) || s.claims.has(i, Claim::OutputName));
            if (s.index.input_symbols.contains(tk[i].lower) && value && !own_name) {
                s.claims.claim(i + 2, Claim::StatedValue);
                ++s.reading.unread;
            }
            continue;
        }
        // "no bias = yes": a word before the name says another value than the one after it.
        if (input->type == InputType::Boolean && flag_words_at(tk, i).read == FlagRead::Hedged) continue;
        std::optional<InputValue> value = assigned_value(s, *input, v);
        // A list written after the symbol of an input that takes one number is that input's,
        // wrongly written: it goes to no other input ("y = [0, 1]" is no list of logits).
        if (!value && tk[v].kind == TokenKind::List && is_scalar_type(input->type)) {
            s.doubt(input->symbol + " takes one number, but a list is written after it");
            s.claims.claim(v, Claim::StatedValue);
            ++s.reading.unread;
        }
        if (!value) continue;
        if (s.bind(input->symbol, std::move(*value), v)) s.doubt(input->symbol + " is given twice");
        // The symbol and its sign are the value's as well: no later phase reads them again.
        s.claims.claim(i, Claim::InputLabel, input->symbol);
        s.claims.claim_range(i, v, Claim::Assignment, input->symbol);
        claim_meaning_after(s, v, *input);
    }
}

void collect_loose_lists(BindingState& s) {
    const auto& tk = s.tokens;
    const bool has_list_input =
        std::any_of(s.proc.inputs.begin(), s.proc.inputs.end(), [](const InputSpec& in) { return is_list_type(in.type); });
    const auto pairs = std::count_if(tk.begin(), tk.end(), [](const QuestionToken& t) {
        return t.kind == TokenKind::List && t.text.starts_with("(");
    });
    // "between (1, 2) and (4, 6)": each pair is a vector when the open vector inputs take them all;
    // more pairs than that are points, which only a documented form reads, and so are pairs beside
    // inputs of labels or scores ("ROC AUC of (1, 0) and (0.5, 0.2)" may be points of a curve).
    const auto vectors = std::count_if(s.proc.inputs.begin(), s.proc.inputs.end(), [&](const InputSpec& in) {
        return in.type == InputType::Vector && !s.bound.contains(in.symbol) && !in.labels &&
               input_role(s, in) == ListRole::None;
    });
    const bool pairs_are_vectors = pairs <= vectors;
    for (std::size_t t = 0; t < tk.size(); ++t) {
        if (s.taken(t)) continue;
        if (tk[t].kind == TokenKind::List) {
            if (list_in_name(s, t)) continue;
            // "z = - [1, 2]": the sign standing apart is unread, so the list is no input's.
            if (t > 0 && sign_apart_before_value(tk, t - 1)) {
                s.claims.claim(t, Claim::StatedValue);
                ++s.reading.unread;
                continue;
            }
            if (tk[t].text.starts_with("(") && pairs >= 2 && !pairs_are_vectors)
                s.doubt("points written as pairs are read only by a documented form");
            if (std::optional<Json> list = read_value_text(tk[t].text)) s.loose.emplace_back(t, std::move(*list));
            else if (bind_word_list(s, t)) continue;
            else if (commas_may_group_thousands(tk[t].text)) s.doubt("the commas of " + quoted_word(tk[t].text) + " may separate thousands");
            else s.doubt("a list that is not a list of numbers");
            s.claims.claim(t, Claim::StatedValue);
        } else if (tk[t].kind == TokenKind::Number && has_list_input) {
            const std::vector<std::size_t> run = number_run(s, t);
            // "class counts 3, 1", "query 2.2": numbers right after a vector input's symbol or
            // name are its entries, however few; one number after its symbol is read as with "="
            // ("y 0" as "y = 0", which a vector does not take).
            const InputSpec* label = t > 0 ? called_by(s, tk[t - 1]) : nullptr;
            const bool one_after_symbol = label != nullptr && run.size() == 1 && tk[t - 1].lower == unicode::lower(label->symbol);
            if (!run.empty() && label != nullptr && label->type == InputType::Vector && !s.bound.contains(label->symbol) &&
                !s.taken(t - 1) && !one_after_symbol) {
                Json list = Json::array();
                for (std::size_t q : run) list.push_back(Json::number_from_text(tk[q].text).value_or(Json(tk[q].value)));
                for (std::size_t q : run) s.claims.claim(q, Claim::InputValue, label->symbol);
                s.bind(label->symbol, InputValue::json(std::move(list)), t);
                s.claims.claim(t - 1, Claim::InputLabel, label->symbol);
                t = run.back();
                continue;
            }
            if (run.size() < 3) continue;
            Json list = Json::array();
            for (std::size_t q : run) {
                // As written when it is JSON ("1" stays an integer, as in a bracketed list).
                list.push_back(Json::number_from_text(tk[q].text).value_or(Json(tk[q].value)));
                s.claims.claim(q, Claim::StatedValue);
            }
            s.loose.emplace_back(t, std::move(list));
            t = run.back();
        }
    }
}

void place_loose_lists(BindingState& s) {
    const std::vector<const InputSpec*> open = unbound_list_inputs(s.proc.inputs, s.bound);
    if (lists_in_doubt(s, open) || place_lists_by_role(s, open)) return;
    if (s.loose.size() >= 2 && open.size() >= 2) {
        ScoreTable table(s.loose.size(), std::vector<float>(open.size(), 0.0f));
        for (std::size_t r = 0; r < s.loose.size(); ++r) {
            const std::vector<TermWeight> nearby = nearby_terms(s.tokens, s.loose[r].first, 0, &s.claims);
            for (std::size_t c = 0; c < open.size(); ++c) {
                if (!shape_fits(s.loose[r].second, *open[c])) continue;
                table[r][c] = term_overlap_score(nearby, input_terms(*open[c]), s.index.idf);
            }
        }
        const MarginAssignment a = assign_by_score(table, kListRatio);
        if (a.rows.empty()) {
            for (const auto& [r, c] : a.pairs) {
                claim_role_words(s, s.loose[r].first, open[c]->symbol);
                s.bind(open[c]->symbol, InputValue::json(std::move(s.loose[r].second)), s.loose[r].first);
            }
            s.loose.clear();
        }
    }
    // By order: each list goes to the next input that takes its depth; an optional input that
    // does not take it is passed over, a required one stops the cursor. A list right after the
    // symbol of the input it went to is placed by its label.
    std::size_t cursor = 0;
    // Fewer lists than the required inputs that take their depth: which of those inputs a list
    // is, its order does not say ("the mean of [1, 2, 3]" is no y_true of an error).
    std::vector<std::size_t> depths;
    for (const auto& l : s.loose) depths.push_back(list_depth(l.second));
    auto too_few = [&](std::size_t depth) {
        const auto lists = std::count(depths.begin(), depths.end(), depth);
        const auto inputs = std::count_if(open.begin(), open.end(), [&](const InputSpec* in) {
            return in->required && depth_taken(*in) == depth;
        });
        return inputs >= 2 && lists < inputs;
    };
    // More lists of a depth than inputs take: which of them are meant is a guess ("the distance
    // between (1, 2), (4, 6) and (0, 0)"), so none is placed.
    auto too_many = [&](std::size_t depth) {
        const auto lists = std::count(depths.begin(), depths.end(), depth);
        const auto inputs = std::count_if(open.begin(), open.end(), [&](const InputSpec* in) { return depth_taken(*in) == depth; });
        return inputs >= 1 && lists > inputs;
    };
    struct ByOrder {
        const InputSpec* input;
        std::size_t list;
        bool after_symbol;
        bool role;  // its words give it its input's role ("true labels [...]")
    };
    std::vector<ByOrder> placed;
    bool refused = false;
    for (std::size_t l = 0; l < s.loose.size(); ++l) {
        const auto& [start, value] = s.loose[l];
        const std::size_t depth = list_depth(value);
        if (too_few(depth) || too_many(depth)) {
            ++s.reading.unread;
            continue;
        }
        while (cursor < open.size() && depth_taken(*open[cursor]) != depth && !open[cursor]->required) ++cursor;
        // A list whose words say it holds actual or predicted values is no other kind of data:
        // "the actual predictions [...]" are no weights, "labels [...]" no logits.
        const ListRole role = written_role(s, start, s.lexicon->name, true);
        // "labels [...]" are the data of an input that takes labels of no role ("mutual
        // information of labels [...] and [...]"); only a word that says a role contradicts it.
        const bool label_data = cursor < open.size() && open[cursor]->labels &&
                                input_role(s, *open[cursor]) == ListRole::None &&
                                written_role(s, start, s.lexicon->name) == ListRole::None;
        // "class counts [6, 2]": counts are the data only of an input whose words say counts.
        const std::string noun = start > 0 && s.tokens[start - 1].kind == TokenKind::Word ? normalize_term(s.tokens[start - 1].lower) : "";
        const bool counts = cursor < open.size() && has_class(noun, WordClass::CountNoun) && !input_terms(*open[cursor]).contains(noun);
        if (cursor < open.size() && ((role != ListRole::None && !label_data && input_role(s, *open[cursor]) != role) || counts)) {
            s.doubt("the words before " + s.tokens[start].text + " name no input of this capability");
            ++s.reading.unread;
            refused = true;
            // The input it would have gone to stays empty: the next list is not moved up into it.
            if (depth_taken(*open[cursor]) == depth) ++cursor;
            continue;
        }
        if (cursor < open.size() && depth_taken(*open[cursor]) == depth) {
            const bool after_symbol = start > 0 && s.tokens[start - 1].kind == TokenKind::Word &&
                                      s.tokens[start - 1].text == open[cursor]->symbol;
            placed.push_back({open[cursor], l, after_symbol, role != ListRole::None});
            ++cursor;
        } else {
            ++s.reading.unread;
        }
    }
    // One list its words refuse leaves the order of the others telling nothing ("neighbours of
    // [1.5, 1.5] in X = ... (labels [...])"): only a list after its own symbol or its role's words
    // is placed.
    for (const ByOrder& p : placed) {
        auto& [start, value] = s.loose[p.list];
        if (refused && !p.after_symbol && !p.role) {
            ++s.reading.unread;
            continue;
        }
        claim_role_words(s, start, p.input->symbol, open);
        s.bind(p.input->symbol, InputValue::json(std::move(value)), start);
    }
    s.loose.clear();
}

namespace {

// The token where a label before the value at `at` ends: past one "=", ":", "is" or "are".
std::size_t label_end(const BindingState& s, std::size_t at) {
    if (at == 0) return at;
    const QuestionToken& t = s.tokens[at - 1];
    const bool sign = t.text == "=" || t.text == ":" || (t.kind == TokenKind::Word && has_class(t.lower, WordClass::Copula | WordClass::ListCopula));
    return sign ? at - 1 : at;
}

// The first token of the input's label ending right before token `end`: its symbol or a name
// (with one data-set noun after a list input's, "p values"), a list input's role phrase ("true
// labels"), a number input's whole meaning phrase; nothing when none ends there.
std::optional<std::size_t> label_of(const BindingState& s, std::size_t end, const InputSpec& in) {
    const auto& tk = s.tokens;
    if (end == 0 || tk[end - 1].kind != TokenKind::Word) return std::nullopt;
    if (input_called(in, tk[end - 1].lower)) return end - 1;
    if (const std::optional<std::size_t> first = label_before_value(s, end, in)) return first;
    if (!is_list_type(in.type)) return std::nullopt;
    if (end > 1 && is_data_set_noun(normalize_term(tk[end - 1].lower)) && input_called(in, tk[end - 2].lower)) return end - 2;
    const auto [role, first] = phrase_role(s, end, s.lexicon->name, false);
    if (first < end && input_of_role(s, role) == &in) return first;
    return std::nullopt;
}

struct Label {
    const InputSpec* input = nullptr;
    std::size_t first = 0;
};

Label label_ending_at(const BindingState& s, std::size_t end) {
    for (const InputSpec& in : s.proc.inputs)
        if (const std::optional<std::size_t> first = label_of(s, end, in)) return {&in, *first};
    return {};
}

// The start of the joiner of listed names ending right before `first`; `first` when none.
std::size_t listed_joiner_before(const BindingState& s, std::size_t first) {
    return joiner_start(s.tokens, first, takes_ordered_arguments(s.proc));
}

// A number, a list, or a yes/no word where the capability takes a yes/no input.
bool is_value_token(const BindingState& s, const QuestionToken& t) {
    if (t.kind == TokenKind::Number || t.kind == TokenKind::List) return true;
    return t.kind == TokenKind::Word && is_flag_word(t.lower) &&
           std::any_of(s.proc.inputs.begin(), s.proc.inputs.end(), [](const InputSpec& in) { return in.type == InputType::Boolean; });
}

// Whether the label from token `first` on follows another input's label: by the joiner of listed
// names (a names list then holds the values, not its last name), or by other words ("preds
// against targets", "y_true with predicted values"), which make neither a list nor a label.
bool follows_another_label(const BindingState& s, std::size_t first, const InputSpec& own) {
    // A label written right after a value is that value's ("32 output channels, groups = 1").
    // Nor is a yes/no input's name or a choice's, which qualify what follows ("a bidirectional
    // GRU with input size 32").
    auto label_before = [&](std::size_t end) -> const InputSpec* {
        const Label other = label_ending_at(s, end);
        if (other.input == nullptr || other.input->type == InputType::Boolean || other.input->type == InputType::Choice) return nullptr;
        // A word of the capability's name labels nothing ("SGD momentum step w = [...]").
        if (s.claims.has(end - 1, Claim::CapabilityName) || s.lexicon->name_terms.contains(normalize_term(s.tokens[end - 1].lower)))
            return nullptr;
        if (other.first == 0) return other.input;
        // "5x5 kernel with dilation 3": a shape's glued side is a value too.
        const QuestionToken& before = s.tokens[other.first - 1];
        const bool shape_side = before.kind == TokenKind::Word && !before.after_space && other.first > 1 &&
                                s.tokens[other.first - 2].kind == TokenKind::Number;
        return is_value_token(s, before) || shape_side ? nullptr : other.input;
    };
    const std::size_t joiner = listed_joiner_before(s, first);
    if (joiner != first) {
        if (joiner > 0 && label_before(joiner) != nullptr) return true;
        // A role word in the phrase before the joiner ("the true result values; fitted values")
        // lists it with this one, though no input is named whole there.
        for (std::size_t k = joiner; k > 0 && joiner - k < 3 && s.tokens[k - 1].kind == TokenKind::Word; --k)
            if (has_class(s.tokens[k - 1].lower, WordClass::ActualQualifier | WordClass::PredictedQualifier | WordClass::RoleNoun)) return true;
        return false;
    }
    std::size_t between = 0;
    for (std::size_t k = first; k > 0 && s.tokens[k - 1].kind == TokenKind::Word && between <= 3; --k) {
        if (has_class(s.tokens[k - 1].lower, WordClass::Article)) continue;
        if (between > 0)
            if (const InputSpec* other = label_before(k)) return other != &own;
        ++between;
    }
    return false;
}

// The value next to the one at `t` in a run of values ("40, 10, 5 and 45"), before it or after it.
std::optional<std::size_t> next_value(const BindingState& s, std::size_t t, bool before) {
    const auto& tk = s.tokens;
    std::size_t j = t;
    if (before) {
        while (j > 0 && joins_values(tk[j - 1])) --j;
        if (j == t || j == 0 || !is_value_token(s, tk[j - 1])) return std::nullopt;
        return j - 1;
    }
    ++j;
    while (j < tk.size() && joins_values(tk[j])) ++j;
    if (j == t + 1 || j >= tk.size() || !is_value_token(s, tk[j])) return std::nullopt;
    return j;
}

// Whether a names list places the value at `at` on the input: two or more labels joined only by
// the joiner of listed names, then as many values in their order ("TP, FP, FN, TN of 40, 10, 5,
// 45", "true values then predictions: [...], [...]").
// The input a names list places the value at `at` on ("TP, FP, FN, TN of 40, 10, 5, 45"), or none.
const InputSpec* listed_for(const BindingState& s, std::size_t at, std::vector<const InputSpec*>* bracketed);

bool held_by_names_list(const BindingState& s, std::size_t at, const InputSpec& in) {
    const auto& tk = s.tokens;
    // "(40, 10, 5, 45)": the values in one bracketed list.
    if (tk[at].kind == TokenKind::List && tk[at].text.starts_with("(")) {
        std::vector<const InputSpec*> labels;
        return listed_for(s, at, &labels) == &in || std::find(labels.begin(), labels.end(), &in) != labels.end();
    }
    return listed_for(s, at, nullptr) == &in;
}

const InputSpec* listed_for(const BindingState& s, std::size_t at, std::vector<const InputSpec*>* bracketed) {
    const auto& tk = s.tokens;
    std::size_t first = at, index = 0, count = 1;
    for (std::optional<std::size_t> b; (b = next_value(s, first, true)); ++index) first = *b;
    for (std::optional<std::size_t> a = next_value(s, at, false); a; a = next_value(s, *a, false)) ++count;
    count += index;
    std::size_t end = first;
    if (end > 0 && (symbol_has(tk[end - 1].text, SymbolUse::LabelsValue) || ends_clause_only(tk[end - 1].text) ||
                    (tk[end - 1].kind == TokenKind::Word && has_class(tk[end - 1].lower, WordClass::Copula | WordClass::ListCopula | WordClass::OfLead))))
        --end;
    if (end > 0 && tk[end - 1].text == ")") --end;
    std::vector<const InputSpec*> labels;
    for (Label l; (l = label_ending_at(s, end)).input != nullptr;) {
        // A label right after a value is that value's ("2 bins, predicted and actual: ...").
        if (l.first > 0 && is_value_token(s, tk[l.first - 1])) break;
        // Nor does a number's label list names with lists' ("4 bins, predicted and actual: [...]").
        // "(40, 10, 5, 45)" may hold numbers listed by their names.
        if (!tk[at].text.starts_with("(") && is_list_type(l.input->type) != (tk[at].kind == TokenKind::List)) break;
        labels.insert(labels.begin(), l.input);
        const std::size_t j = listed_joiner_before(s, l.first);
        if (j == l.first) break;
        end = j;
    }
    if (labels.size() < 2) return nullptr;
    if (count == 1 && bracketed != nullptr) {
        *bracketed = labels;
        return nullptr;
    }
    return labels.size() == count ? labels[index] : nullptr;
}

// Whether the input's value is held: by its label right before it (its symbol, a name, its role
// phrase or whole meaning phrase, with "=", ":", "is", "are" or nothing between) that follows no
// other input's label, by its symbol, a name or its whole meaning phrase right after it, or by a
// names list; a yes/no input by its name beside its word ("no bias").
bool holds(const BindingState& s, const InputSpec& in) {
    const std::optional<std::size_t> at = s.value_at(in.symbol);
    if (at && held_by_names_list(s, *at, in)) return true;
    // "(TP, FP, FN, TN) = (40, 10, 5, 45)": values listed in one bracketed list.
    if (!at)
        for (std::size_t t = 0; t < s.tokens.size(); ++t)
            if (s.tokens[t].kind == TokenKind::List && s.tokens[t].text.starts_with("(") && held_by_names_list(s, t, in)) return true;
    if (in.type == InputType::Boolean)
        for (std::size_t t = 0; t < s.tokens.size(); ++t)
            if (s.claims.has(t, Claim::Flag, in.symbol) && names_flag(s.tokens[t], in)) return true;
    if (!at) return false;
    // A number between its label and another input's whole label after it, which is not the next
    // value's, is in doubt ("learning rate 0.1 L2 weight decay, ...").
    const bool labelled_after_by_another = is_scalar_type(in.type) && std::any_of(s.proc.inputs.begin(), s.proc.inputs.end(), [&](const InputSpec& other) {
        if (&other == &in || !is_scalar_type(other.type) || !number_label_after(s, *at, other)) return false;
        const std::optional<std::size_t> next = s.value_at(other.symbol);
        return !next || *next < *at || *next > *at + 4;
    });
    if (const std::optional<std::size_t> first = label_of(s, label_end(s, *at), in); first && !follows_another_label(s, *first, in))
        return !labelled_after_by_another;
    if (is_list_type(in.type)) {
        // "[...] y, [...]", "[...] true values, [...]": a label between two lists may be either's.
        std::size_t next = *at + 1;
        while (next < s.tokens.size() && s.tokens[next].kind == TokenKind::Word) ++next;
        const bool between_lists = next + 1 < s.tokens.size() && symbol_has(s.tokens[next].text, SymbolUse::SeparatesItems) &&
                                   s.tokens[next + 1].kind == TokenKind::List;
        return list_label_after(s, *at) == &in && !between_lists;
    }
    return is_scalar_type(in.type) && (number_label_after(s, *at, in) || held_by_shape(s, *at, in));
}

}  // namespace

void note_holders(BindingState& s) {
    for (const auto& [symbol, value] : s.reading.inputs)
        for (const InputSpec& in : s.proc.inputs) {
            if (in.symbol != symbol || in.type == InputType::Choice || holds(s, in)) continue;
            note_in_doubt(s.reading, symbol);
            // A names list that gives the value to another input: no exchange settles it.
            if (const std::optional<std::size_t> at = s.value_at(symbol))
                if (const InputSpec* listed = listed_for(s, *at, nullptr); listed != nullptr && listed != &in)
                    s.doubt(s.tokens[*at].text + " is listed for " + listed->symbol + ", not " + symbol);
        }
}

}  // namespace binding

std::optional<InputValue> bind_value(BoundInputs& bound, const std::string& symbol, InputValue value) {
    auto [it, inserted] = bound.try_emplace(symbol, std::move(value));
    if (inserted) return std::nullopt;
    std::optional<InputValue> old = std::move(it->second);
    it->second = std::move(value);
    return old;
}

namespace {

template <class Pred>
std::vector<const InputSpec*> unbound_of(std::span<const InputSpec> inputs, const BoundInputs& bound, Pred type_ok) {
    std::vector<const InputSpec*> out;
    for (const InputSpec& in : inputs)
        if (type_ok(in.type) && !bound.contains(in.symbol)) out.push_back(&in);
    return out;
}

}  // namespace

std::vector<const InputSpec*> unbound_list_inputs(std::span<const InputSpec> inputs, const BoundInputs& bound) {
    return unbound_of(inputs, bound, binding::is_list_type);
}
std::vector<const InputSpec*> unbound_scalar_inputs(std::span<const InputSpec> inputs, const BoundInputs& bound) {
    return unbound_of(inputs, bound, binding::is_scalar_type);
}
std::vector<const InputSpec*> unbound_choice_inputs(std::span<const InputSpec> inputs, const BoundInputs& bound) {
    return unbound_of(inputs, bound, [](InputType type) { return type == InputType::Choice; });
}

CapabilityReading bind_question(const SearchIndex& index, const ModelPack& pack, const Procedure& procedure,
                                std::span<const QuestionToken> tokens) {
    return bind_question(index, pack, procedure, tokens, read_asked_words(tokens, &index.input_labels));
}

CapabilityReading bind_question(const SearchIndex& index, const ModelPack& pack, const Procedure& procedure,
                                std::span<const QuestionToken> tokens, const AskedWords& asked) {
    // The capability's words from the index; a procedure the index lacks has its own made.
    const CapabilityLexicon* indexed = procedure_lexicon(index, procedure.key);
    CapabilityLexicon own;
    if (indexed == nullptr) own = capability_lexicon(procedure);
    const CapabilityLexicon& lexicon = indexed != nullptr ? *indexed : own;
    binding::BindingState s{index, pack, procedure, &lexicon, tokens, asked, {}, {}, {},
                            claim_named_words(lexicon, procedure, tokens), {}, 0.0f};
    s.reading.key = procedure.key;
    const float n = static_cast<float>(index.entries.size());
    s.idf_floor = libm::logf(n / 15.0f + 1.0f);
    binding::check_lists_between_labels(s);
    binding::bind_listed_values(s);
    binding::bind_assignments(s);
    binding::collect_size_chains(s);
    binding::collect_loose_lists(s);
    binding::place_loose_lists(s);
    binding::bind_value_words(s);
    binding::check_shape_beside_list(s);
    binding::bind_square_shape(s);
    binding::bind_value_after_name(s);
    binding::bind_free_numbers(s);
    binding::bind_choices(s);
    binding::bind_flags(s);
    binding::claim_input_words(s);
    binding::collect_inputs(s);
    binding::note_holders(s);
    binding::read_asked_output(s);
    binding::check_unknown_words(s);
    binding::check_same_inputs(s);
    binding::check_asked_phrase(s);
    s.reading.claims = std::move(s.claims);
    check_value_agreement(procedure, lexicon, tokens, s.reading);
    return std::move(s.reading);
}

}  // namespace qn
