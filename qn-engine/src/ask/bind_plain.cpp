// Pass 4, bind (map: README.md here).
// The plain question: one value written right after the capability's name ("sigmoid of 0.5",
// "sigmoid(2)") is the value of its one required input; names listed, then their values (numbers
// or yes/no words); sizes written as a chain ("784 -> 128"), a square shape ("3x3 kernel", "kernel 3 by 3"), a
// shape beside a list ("4x4 image [[...]]") and a list of words.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "binding_state.h"
#include "qn/ask/asked_output.h"
#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/question_values.h"
#include "qn/ask/symbol_table.h"
#include "qn/ask/terms.h"
#include "qn/unicode/unicode.h"

namespace qn::binding {

namespace {

// Whole without a cast: a number past the integers' range (1e29) is whole too, and no cast of it is defined.
bool is_whole(double v) { return std::isfinite(v) && v == std::floor(v); }

bool names_this(const BindingState& s, std::size_t t) {
    return s.claims.has(t, Claim::CapabilityName) || s.claims.has(t, Claim::OutputName);
}

}  // namespace

std::optional<std::size_t> name_before_value(const BindingState& s, std::size_t at) {
    if (at == 0) return std::nullopt;
    std::size_t j = at - 1;
    const QuestionToken& joint = s.tokens[j];
    if ((joint.kind == TokenKind::Word && has_class(joint.lower, WordClass::OfLead | WordClass::PointLead)) ||
        joint.text == "(" || joint.text == ":") {
        if (j == 0) return std::nullopt;
        --j;
    }
    if (!names_this(s, j)) return std::nullopt;
    return j;
}

bool joins_values(const QuestionToken& t) {
    return symbol_has(t.text, SymbolUse::SeparatesItems) ||
           (t.kind == TokenKind::Word && has_class(t.lower, WordClass::ListJoiner));
}

namespace {

}  // namespace

bool passed_in_joiner(const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return false;
    return has_class(t.lower, WordClass::Article) || (says_nothing(t) && !has_class(t.lower, WordClass::Filler));
}

std::size_t past_name_joiner(std::span<const QuestionToken> tk, std::size_t i, bool directed) {
    auto word = [&](std::size_t at, WordClasses cls) { return at < tk.size() && tk[at].kind == TokenKind::Word && has_class(tk[at].lower, cls); };
    auto nothing = [&](std::size_t at) { return at < tk.size() && passed_in_joiner(tk[at]); };
    auto mark = [&](std::size_t at) {
        return at < tk.size() && symbol_has(tk[at].text, SymbolUse::SeparatesItems | SymbolUse::JoinsClauses | SymbolUse::JoinsNames);
    };
    const std::size_t start = i;
    while (nothing(i)) ++i;
    const std::size_t joiner = i;
    if (mark(i)) {
        ++i;
        // "true values, please, then predicted values": a word that says nothing set off by commas.
        while (nothing(i) && mark(i + 1)) i += 2;
    }
    std::size_t words = 0;
    for (; words < 2 && word(i, WordClass::NameJoiner); ++words) ++i;
    if (words > 0 && word(i, WordClass::By)) ++i;
    else if (words == 0 && directed && word(i, WordClass::Source | WordClass::Conditioned)) ++i;
    if (i == joiner) return start;
    while (nothing(i)) ++i;
    return i;
}

namespace {

struct Listed {
    std::vector<std::size_t> labels;  // the tokens of the labels, in order
    std::size_t end = 0;              // the token after the labels (and a closing bracket)
    bool own = true;                  // every label names a number input of this capability
};

// A number or yes/no input of this capability ("lr, momentum, nesterov are 0.1, 0.9, no").
bool own_scalar(const BindingState& s, const QuestionToken& t) {
    const InputSpec* in = called_by(s, t);
    return in != nullptr && (in->type == InputType::Number || in->type == InputType::Integer || in->type == InputType::Boolean);
}

// A label of a listed value: a symbol or name of this capability's input ("preds"), or any
// capability's input symbol.
bool is_label(const BindingState& s, const QuestionToken& t) {
    return called_by(s, t) != nullptr || (t.kind == TokenKind::Word && s.index.input_symbols.contains(t.lower));
}

// Labels written as a list at token t: "TP, FP, FN and TN", or "(TP, FP, FN, TN)".
std::optional<Listed> listed_labels(const BindingState& s, std::size_t t) {
    const auto& tk = s.tokens;
    const bool bracket = tk[t].text == "(";
    Listed l;
    std::size_t i = bracket ? t + 1 : t, after_last = i;
    // A word of the capability's or an output's name that calls none of its inputs is no label
    // ("class weights, y = [...]", "K, X = [...]"), nor is a value of one of its choices
    // ("method = average, X = [...]").
    auto names_no_input = [&](std::size_t at) {
        return called_by(s, tk[at]) == nullptr &&
               (names_this(s, at) || std::any_of(s.proc.outputs.begin(), s.proc.outputs.end(), [&](const OutputSpec& o) {
                    return unicode::lower(o.symbol) == tk[at].lower;
                }) || std::any_of(s.proc.inputs.begin(), s.proc.inputs.end(), [&](const InputSpec& in) {
                    return std::find(in.choices.begin(), in.choices.end(), tk[at].lower) != in.choices.end();
                }));
    };
    while (i < tk.size() && is_label(s, tk[i]) && !s.taken(i) && !names_no_input(i)) {
        l.own = l.own && own_scalar(s, tk[i]);
        l.labels.push_back(i++);
        after_last = i;
        // Names are listed with joiners between them ("labels y" is one input's label).
        i = past_name_joiner(tk, i, takes_ordered_arguments(s.proc));
        if (i == after_last) break;
        // A ";" with no name after it ends the clause of the names ("y_true and y_pred; [...]").
        if (i == after_last + 1 && symbol_has(tk[after_last].text, SymbolUse::JoinsClauses) &&
            (i >= tk.size() || !is_label(s, tk[i]))) {
            i = after_last;
            break;
        }
    }
    // The last label ends the list: no joiner after it.
    if (l.labels.size() < 2 || i != after_last || i >= tk.size()) return std::nullopt;
    if (bracket) {
        if (tk[i].text != ")") return std::nullopt;
        ++i;
    }
    l.end = i;
    return l;
}

// A "/" or "&" between names that took their values is read as their joiner ("y_true/y_pred: ...").
void claim_name_joiners(BindingState& s, const Listed& l) {
    for (std::size_t t = l.labels.front(); t < l.labels.back(); ++t)
        if (symbol_has(s.tokens[t].text, SymbolUse::JoinsNames)) s.claims.claim(t, Claim::Assignment);
}

bool is_list_input(const InputSpec& in) {
    return in.type == InputType::Vector || in.type == InputType::Matrix || in.type == InputType::Edges;
}

// Names of this capability's list inputs listed, then as many lists in the same order ("MAPE for
// y_true and y_pred: [100, 200], [110, 190]"): each name takes its list. The end of the values,
// or nothing when the question is not written so.
std::optional<std::size_t> bind_listed_lists(BindingState& s, const Listed& l) {
    const auto& tk = s.tokens;
    std::size_t v = l.end;
    if (v >= tk.size()) return std::nullopt;
    const bool of = tk[v].kind == TokenKind::Word && has_class(tk[v].lower, WordClass::OfLead);
    const std::size_t sign = v;
    const bool signed_off = tk[v].kind != TokenKind::List;
    if (signed_off && !symbol_has(tk[v].text, SymbolUse::LabelsValue) && !ends_clause_only(tk[v].text) && !of &&
        !(tk[v].kind == TokenKind::Word && has_class(tk[v].lower, WordClass::ListCopula)))
        return std::nullopt;
    if (signed_off) ++v;
    std::vector<std::size_t> lists;
    std::size_t i = v;
    while (i < tk.size() && tk[i].kind == TokenKind::List && !s.taken(i)) {
        lists.push_back(i++);
        const std::size_t before = i;
        if (i < tk.size() && (symbol_has(tk[i].text, SymbolUse::SeparatesItems) || ends_clause_only(tk[i].text))) ++i;
        if (i < tk.size() && tk[i].kind == TokenKind::Word && has_class(tk[i].lower, WordClass::ListJoiner)) ++i;
        while (i > before && i < tk.size() && says_nothing(tk[i])) ++i;
        if (i == before) break;
    }
    // One list after names that begin with a word of a name is the last name's own: "grad w, X =
    // [...]" names an output, then labels X.
    if (lists.empty() || (lists.size() == 1 && names_this(s, l.labels.front()))) return std::nullopt;
    // Names listed, then lists: the names take them in order, or none is placed; the last name
    // holds no list of its own ("y_true then y_pred: [...], [...]").
    auto placed_nowhere = [&](const std::string& why) {
        s.doubt(why);
        for (const std::size_t at : lists) s.claims.claim(at, Claim::StatedValue);
        s.reading.unread += lists.size();
        return lists.back() + 1;
    };
    std::vector<const InputSpec*> inputs;
    for (const std::size_t at : l.labels) {
        const InputSpec* in = called_by(s, tk[at]);
        if (in == nullptr || !is_list_input(*in) || std::find(inputs.begin(), inputs.end(), in) != inputs.end()) {
            // Numbers listed after names of number inputs are read elsewhere; a name twice lists nothing.
            if (in != nullptr) return std::nullopt;
            return placed_nowhere("the names listed before the lists are not each an input of this capability");
        }
        inputs.push_back(in);
    }
    if (lists.size() != inputs.size())
        return placed_nowhere(std::to_string(inputs.size()) + " names are listed with " + std::to_string(lists.size()) + " lists");
    std::vector<Json> values;
    for (const std::size_t at : lists) {
        std::optional<Json> list = read_value_text(tk[at].text);
        if (!list || !list->is_array()) return std::nullopt;
        values.push_back(std::move(*list));
    }
    for (std::size_t k = 0; k < lists.size(); ++k) {
        s.claims.claim(l.labels[k], Claim::InputLabel, inputs[k]->symbol);
        s.bind(inputs[k]->symbol, InputValue::json(std::move(values[k])), lists[k]);
    }
    if (signed_off) s.claims.claim(sign, Claim::Assignment);
    claim_name_joiners(s, l);
    return lists.back() + 1;
}

// Names of this capability's list and number inputs listed together, then values ("X, then C 1
// and [[...]]"): the last name holds no value of its own, and no order places them.
bool lists_and_numbers_named(const BindingState& s, const Listed& l) {
    const auto& tk = s.tokens;
    bool lists = false, numbers = false;
    for (const std::size_t at : l.labels) {
        const InputSpec* in = called_by(s, tk[at]);
        if (in == nullptr) return false;
        (is_list_input(*in) ? lists : numbers) = true;
    }
    std::size_t v = l.end;
    if (v < tk.size() && (symbol_has(tk[v].text, SymbolUse::LabelsValue) ||
                          (tk[v].kind == TokenKind::Word && has_class(tk[v].lower, WordClass::ListCopula | WordClass::OfLead))))
        ++v;
    if (!lists || !numbers) return false;
    // As many values as names, or more: one value is the last name's own ("grad b, X = [...], y = ...").
    std::size_t values = 0;
    while (v < tk.size() && (tk[v].kind == TokenKind::Number || tk[v].kind == TokenKind::List)) {
        ++values;
        ++v;
        if (v < tk.size() && symbol_has(tk[v].text, SymbolUse::SeparatesItems)) ++v;
        if (v < tk.size() && tk[v].kind == TokenKind::Word && has_class(tk[v].lower, WordClass::ListJoiner)) ++v;
    }
    return values >= l.labels.size();
}

}  // namespace

bool takes_ordered_arguments(const Procedure& p) {
    return std::any_of(p.outputs.begin(), p.outputs.end(), [](const OutputSpec& o) { return meaning_arguments(o.meaning).has_value(); });
}

bool says_nothing(const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return false;
    using W = WordClass;
    constexpr WordClasses kNothing = W::Neutral | W::Filler | W::Harmless | W::Ordinary | W::Stop | W::Article;
    // Classes that only end or open a phrase, or name data, say nothing of their own beside them.
    constexpr WordClasses kAlso = kNothing | W::DataSetNoun | W::Opening | W::PhraseEnd | W::ComplementSkip;
    const WordClasses all = word_classes(t.lower);
    return (all & kNothing).any() && !WordClasses{all.low & ~kAlso.low, all.high & ~kAlso.high}.any();
}

const InputSpec* called_by(const BindingState& s, const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return nullptr;
    const InputSpec* found = nullptr;
    for (const InputSpec& in : s.proc.inputs) {
        if (!input_called(in, t.lower)) continue;
        if (found != nullptr) return nullptr;
        found = &in;
    }
    return found;
}

void bind_listed_values(BindingState& s) {
    const auto& tk = s.tokens;
    for (std::size_t t = 0; t < tk.size(); ++t) {
        // Not from inside a list of names; a bracket opens a list of its own ("sizes (n, k) = ...").
        // A label right before, with no joiner, lists nothing with this one ("SGD with momentum
        // w and grad: ...").
        if (t > 1 && tk[t].text != "(" && joins_values(tk[t - 1]) && is_label(s, tk[t - 2])) continue;
        // "40k, FP = 10": a word glued to a number is its scale or unit, no name.
        if (t > 0 && tk[t - 1].kind == TokenKind::Number) continue;
        const std::optional<Listed> l = listed_labels(s, t);
        if (!l) continue;
        if (const std::optional<std::size_t> end = bind_listed_lists(s, *l)) {
            t = *end - 1;
            continue;
        }
        if (lists_and_numbers_named(s, *l)) {
            s.doubt("the names listed before the values take lists and numbers, which their order does not place");
            continue;
        }
        std::size_t v = l->end;
        // "TP, FP, FN, TN of 40, 10, 5, 45": after "of" only as many values as names.
        const bool of = v < tk.size() && tk[v].kind == TokenKind::Word && has_class(tk[v].lower, WordClass::OfLead);
        if (v >= tk.size() || !((tk[v].kind == TokenKind::Word && has_class(tk[v].lower, WordClass::ListCopula)) ||
                                symbol_has(tk[v].text, SymbolUse::LabelsValue) || of))
            continue;
        const std::size_t sign = v++;
        // The values: a bracketed list, or numbers joined by commas and "and".
        std::vector<std::pair<std::size_t, double>> values;
        std::vector<std::string> texts;
        // "(40, 10, 5, 45)": a bracketed list of the values; "[...]" is one list value.
        if (v < tk.size() && tk[v].kind == TokenKind::List) {
            if (!tk[v].text.starts_with("(")) continue;
            const std::optional<Json> list = read_value_text(tk[v].text);
            if (!list || !list->is_array()) continue;
            for (const Json& x : list->items()) {
                if (!x.is_number()) break;
                values.emplace_back(v, *x.as_double());
                texts.push_back(x.to_string());
            }
            if (values.size() != list->size()) continue;
        } else {
            for (std::size_t i = v; i < tk.size() && (tk[i].kind == TokenKind::Number || is_flag_word(tk[i].lower)) && !s.taken(i);) {
                values.emplace_back(i, tk[i].kind == TokenKind::Number ? tk[i].value : 0.0);
                texts.push_back(tk[i].text);
                ++i;
                if (i < tk.size() && symbol_has(tk[i].text, SymbolUse::SeparatesItems)) ++i;
                if (i < tk.size() && tk[i].kind == TokenKind::Word && has_class(tk[i].lower, WordClass::ListJoiner)) ++i;
            }
        }
        // One value is the last name's own ("TP, TP = 40, FP = 10" names an output, then assigns);
        // after "are" it is one value for all the names ("gamma, alpha are 2").
        if (values.empty() || (values.size() < 2 && !has_class(tk[sign].lower, WordClass::ListCopula))) continue;
        if (of && values.size() != l->labels.size()) continue;
        // Values of another capability's inputs, or fewer or more values than names: read, placed nowhere.
        if (!l->own || values.size() != l->labels.size()) {
            if (l->own)
                s.doubt(std::to_string(l->labels.size()) + " names are listed with " + std::to_string(values.size()) + " values");
            for (const auto& [at, x] : values) s.claims.claim(at, Claim::StatedValue);
            s.reading.unread += values.size();
            continue;
        }
        // A yes/no input takes a yes/no word and a number input a number, each in its place.
        bool kinds_agree = true;
        for (std::size_t k = 0; k < values.size(); ++k)
            kinds_agree = kinds_agree && (called_by(s, tk[l->labels[k]])->type == InputType::Boolean) ==
                                             (tk[values[k].first].kind == TokenKind::Word);
        if (!kinds_agree) {
            s.doubt("the listed values do not fit the listed names in their order");
            for (const auto& [at, x] : values) s.claims.claim(at, Claim::StatedValue);
            s.reading.unread += values.size();
            continue;
        }
        for (std::size_t k = 0; k < values.size(); ++k) {
            const InputSpec& in = *called_by(s, tk[l->labels[k]]);
            if (in.type == InputType::Boolean) {
                const std::string& w = tk[values[k].first].lower;
                s.claims.claim(l->labels[k], Claim::InputLabel, in.symbol);
                s.bind(in.symbol, InputValue::text(has_class(w, WordClass::YesValue) ? "yes" : "no"), values[k].first);
                continue;
            }
            const bool shared = values[k].first == v && tk[v].kind == TokenKind::List;
            s.claims.claim(l->labels[k], Claim::InputLabel, in.symbol);
            if (shared) bind_value(s.bound, in.symbol, plain_number_value(in, values[k].second, texts[k]));
            else s.bind(in.symbol, plain_number_value(in, values[k].second, texts[k]), values[k].first);
        }
        if (tk[v].kind == TokenKind::List) s.claims.claim(v, Claim::StatedValue);
        s.claims.claim(sign, Claim::Assignment);
        // "TN: 40" of "TP, FP, FN, TN: 40, …" is the list's, no value written after its symbol.
        s.claims.claim(l->labels.back(), Claim::Assignment);
        claim_name_joiners(s, *l);
        t = l->end;
    }
}

bool list_in_name(BindingState& s, std::size_t t) {
    // Right after the name's words, or with one word between ("scaling to [0, 1]").
    const bool after_name = t > 0 && (names_this(s, t - 1) || (t > 1 && s.tokens[t - 1].kind == TokenKind::Word && names_this(s, t - 2)));
    if (!after_name) return false;
    for (const QuestionToken& n : tokenize_question(s.proc.name))
        if (n.kind == TokenKind::List && n.text == s.tokens[t].text) {
            s.claims.claim(t, Claim::CapabilityName, s.proc.key);
            return true;
        }
    return false;
}

bool bind_word_list(BindingState& s, std::size_t t) {
    const InputSpec* text = nullptr;
    for (const InputSpec& in : s.proc.inputs) {
        if (in.type != InputType::Text) continue;
        if (text != nullptr) return false;
        text = &in;
    }
    if (text == nullptr || s.bound.contains(text->symbol) || !s.tokens[t].text.starts_with("[")) return false;
    s.bind(text->symbol, InputValue::text(s.tokens[t].text), t);
    return true;
}

void collect_size_chains(BindingState& s) {
    const auto& tk = s.tokens;
    const bool sizes = std::any_of(s.proc.inputs.begin(), s.proc.inputs.end(), [&](const InputSpec& in) {
        return in.type == InputType::Vector && in.whole && !s.bound.contains(in.symbol);
    });
    if (!sizes) return;
    auto whole = [&](std::size_t i) {
        return i < tk.size() && tk[i].kind == TokenKind::Number && !s.taken(i) && tk[i].value >= 1 &&
               is_whole(tk[i].value);
    };
    // The joint after the number at i: "->" or a "-" with no blank around it; the next number's position.
    auto joined = [&](std::size_t i) -> std::optional<std::size_t> {
        if (i + 3 < tk.size() && tk[i + 1].text == "-" && tk[i + 2].text == ">" && !tk[i + 2].after_space &&
            whole(i + 3))
            return i + 3;
        if (i + 2 < tk.size() && tk[i + 1].text == "-" && !tk[i + 1].after_space && !tk[i + 2].after_space && whole(i + 2))
            return i + 2;
        return std::nullopt;
    };
    for (std::size_t t = 0; t < tk.size(); ++t) {
        if (!whole(t) || !joined(t)) continue;
        // Written without any joint "100-50" between two whole numbers only as a chain of sizes.
        std::vector<std::size_t> chain{t};
        for (std::optional<std::size_t> next = joined(t); next; next = joined(*next)) chain.push_back(*next);
        Json list = Json::array();
        for (std::size_t i : chain) list.push_back(Json::number_from_text(tk[i].text).value_or(Json(tk[i].value)));
        s.claims.claim_range(t, chain.back() + 1, Claim::StatedValue);
        s.loose.emplace_back(t, std::move(list));
        t = chain.back();
    }
}

namespace {

// A shape written "3x3" or "3 by 3" at token i: its sides as written and the count of its tokens.
struct WrittenShape {
    std::string rows, cols;
    std::size_t tokens = 0;
};

std::optional<WrittenShape> shape_at(const BindingState& s, std::size_t i) {
    const auto& tk = s.tokens;
    if (i + 1 >= tk.size() || tk[i].kind != TokenKind::Number || s.taken(i) || !is_whole(tk[i].value)) return std::nullopt;
    const QuestionToken& x = tk[i + 1];
    if (x.kind == TokenKind::Word && !x.after_space && x.lower.size() >= 2 && x.lower.size() <= 7 && x.lower[0] == 'x' &&
        x.lower.find_first_not_of("0123456789", 1) == std::string::npos)
        return WrittenShape{tk[i].text, x.lower.substr(1), 2};
    if (x.kind == TokenKind::Word && has_class(x.lower, WordClass::By) && i + 2 < tk.size() && tk[i + 2].kind == TokenKind::Number &&
        !s.taken(i + 2) && is_whole(tk[i + 2].value) && tk[i + 2].text.find_first_not_of("0123456789") == std::string::npos)
        return WrittenShape{tk[i].text, tk[i + 2].text, 3};
    return std::nullopt;
}

// The whole-number inputs the noun at token `at` names ("kernel": the kernel, or its height and width).
std::vector<const InputSpec*> shape_inputs(const BindingState& s, std::size_t at) {
    std::vector<const InputSpec*> named;
    if (at >= s.tokens.size() || s.tokens[at].kind != TokenKind::Word) return named;
    const std::string noun = normalize_term(s.tokens[at].lower);
    // A name's pieces count too: "image" of "image_size".
    auto in_a_name = [&](const InputSpec& in) {
        return std::any_of(in.names.begin(), in.names.end(), [&](const std::string& name) {
            const std::vector<std::string> pieces = split_terms(unicode::lower(name), '_');
            return std::any_of(pieces.begin(), pieces.end(), [&](const std::string& p) { return normalize_term(p) == noun; });
        });
    };
    for (const InputSpec& in : s.proc.inputs)
        if (in.type == InputType::Integer && !s.bound.contains(in.symbol) && (input_terms(in).contains(noun) || in_a_name(in)))
            named.push_back(&in);
    return named;
}

// "a 3x3 conv layer": a shape right before a word of the capability's name or keywords is its one
// pair of unbound whole-number inputs whose meanings differ in their last word alone ("kernel
// height", "kernel width"); none where the capability has no such pair, or more than one.
std::vector<const InputSpec*> own_shape_pair(const BindingState& s, std::size_t at) {
    if (at >= s.tokens.size() || s.tokens[at].kind != TokenKind::Word ||
        !s.lexicon->name_terms.contains(normalize_term(s.tokens[at].lower)))
        return {};
    std::vector<const InputSpec*> pair;
    std::size_t pairs = 0;
    for (std::size_t a = 0; a < s.proc.inputs.size(); ++a)
        for (std::size_t b = a + 1; b < s.proc.inputs.size(); ++b) {
            const InputSpec& x = s.proc.inputs[a];
            const InputSpec& y = s.proc.inputs[b];
            if (x.type != InputType::Integer || y.type != InputType::Integer) continue;
            const std::vector<std::string> mx = phrase_words(x.meaning), my = phrase_words(y.meaning);
            if (mx.size() < 2 || mx.size() != my.size() || mx.back() == my.back() ||
                !std::equal(mx.begin(), mx.end() - 1, my.begin()))
                continue;
            ++pairs;
            pair = {&x, &y};
        }
    if (pairs != 1 || s.bound.contains(pair[0]->symbol) || s.bound.contains(pair[1]->symbol)) return {};
    return pair;
}

}  // namespace

bool held_by_shape(const BindingState& s, std::size_t at, const InputSpec& in) {
    const auto& tk = s.tokens;
    // The shape's first token: the value itself, or the number before its "x5" or "by 5".
    std::size_t i = at;
    if (tk[at].kind == TokenKind::Word && at > 0) i = at - 1;
    else if (at > 1 && tk[at - 1].kind == TokenKind::Word && has_class(tk[at - 1].lower, WordClass::By)) i = at - 2;
    if (tk[i].kind != TokenKind::Number || i + 1 >= tk.size()) return false;
    const QuestionToken& x = tk[i + 1];
    const bool glued = x.kind == TokenKind::Word && !x.after_space && x.lower.size() >= 2 && x.lower[0] == 'x' &&
                       x.lower.find_first_not_of("0123456789", 1) == std::string::npos;
    const bool by = x.kind == TokenKind::Word && has_class(x.lower, WordClass::By) && i + 2 < tk.size() && tk[i + 2].kind == TokenKind::Number;
    const std::size_t end = glued ? i + 2 : by ? i + 3 : i;
    if (at >= end || end >= tk.size() || tk[end].kind != TokenKind::Word) return false;
    const std::string noun = normalize_term(tk[end].lower);
    return input_called(in, tk[end].lower) || input_terms(in).contains(noun) ||
           std::any_of(in.names.begin(), in.names.end(), [&](const std::string& name) {
               const std::vector<std::string> pieces = split_terms(unicode::lower(name), '_');
               return std::any_of(pieces.begin(), pieces.end(), [&](const std::string& p) { return normalize_term(p) == noun; });
           });
}

void bind_square_shape(BindingState& s) {
    const auto& tk = s.tokens;
    for (std::size_t i = 0; i + 1 < tk.size(); ++i) {
        const std::optional<WrittenShape> shape = shape_at(s, i);
        if (!shape) continue;
        // The noun after it ("3x3 kernel"), else its label before it ("kernel 3x3").
        std::size_t noun = i + shape->tokens;
        std::vector<const InputSpec*> named = shape_inputs(s, noun);
        if (named.empty() && i > 0) named = shape_inputs(s, noun = i - 1);
        // The capability's word stays its name's, no label.
        const bool by_name = named.empty();
        if (by_name) named = own_shape_pair(s, noun = i + shape->tokens);
        if (named.empty() || named.size() > 2 || (named.size() == 1 && shape->rows != shape->cols)) continue;
        const std::size_t last = i + shape->tokens - 1;
        const double r = tk[i].value, c = static_cast<double>(std::stoll(shape->cols));
        s.bind(named[0]->symbol, plain_number_value(*named[0], r, shape->rows), i);
        if (named.size() == 2) s.bind(named[1]->symbol, plain_number_value(*named[1], c, shape->cols), last);
        else s.claims.claim(last, Claim::InputValue, named[0]->symbol);
        if (shape->tokens == 3) s.claims.claim(i + 1, Claim::InputValue, named[0]->symbol);
        if (!by_name) s.claims.claim(noun, Claim::InputLabel, named[0]->symbol);
    }
}

namespace {

// The rows and columns of a list as written: a flat list is one row; nothing for a ragged one.
std::optional<std::pair<std::size_t, std::size_t>> list_shape(const Json& list) {
    const std::span<const Json> rows = list.items();
    if (rows.empty()) return std::nullopt;
    if (!rows[0].is_array()) return std::pair<std::size_t, std::size_t>{1, rows.size()};
    const std::size_t cols = rows[0].items().size();
    for (const Json& row : rows)
        if (!row.is_array() || row.items().size() != cols) return std::nullopt;
    return std::pair<std::size_t, std::size_t>{rows.size(), cols};
}

}  // namespace

void check_shape_beside_list(BindingState& s) {
    const auto& tk = s.tokens;
    for (std::size_t i = 0; i + 2 < tk.size(); ++i) {
        const QuestionToken& x = tk[i + 1];
        if (tk[i].kind != TokenKind::Number || s.taken(i) || !is_whole(tk[i].value) || x.kind != TokenKind::Word ||
            x.after_space || x.lower.size() < 2 || x.lower.size() > 7 || x.lower[0] != 'x' ||
            x.lower.find_first_not_of("0123456789", 1) != std::string::npos)
            continue;
        // The list the shape stands beside: right after it, or after the one or two words that
        // label the list ("4x4 image [[...]]", "3x3 kernel K = [[...]]").
        std::size_t at = i + 2;
        while (at < tk.size() && at < i + 4 && tk[at].kind == TokenKind::Word) ++at;
        if (at < tk.size() && tk[at].text == "=") ++at;
        if (at >= tk.size() || tk[at].kind != TokenKind::List) continue;
        const std::vector<std::string> owners = s.claims.owners(at);
        const auto value = owners.size() == 1 ? s.bound.find(owners[0]) : s.bound.end();
        if (value == s.bound.end()) continue;
        const std::optional<Json> list = read_value_text(tk[at].text);
        const std::optional<std::pair<std::size_t, std::size_t>> shape = list ? list_shape(*list) : std::nullopt;
        const std::pair<std::size_t, std::size_t> said{static_cast<std::size_t>(tk[i].value),
                                                       static_cast<std::size_t>(std::stoll(x.lower.substr(1)))};
        // A shape that agrees with the list says nothing more; one that differs is a question
        // about another list.
        if (!shape || *shape != said)
            s.doubt(quoted_word(tk[i].text + x.text) + " is not the shape of " + quoted_word(tk[at].text));
        s.claims.claim_range(i, i + 2, Claim::StatedValue);
        s.claims.claim_range(i, i + 2, Claim::InputLabel, owners[0]);
    }
}

void bind_value_after_name(BindingState& s) {
    const InputSpec* only = nullptr;
    for (const InputSpec& in : s.proc.inputs) {
        if (!in.required) continue;
        if (only != nullptr) return;
        only = &in;
    }
    if (only == nullptr || s.bound.contains(only->symbol)) return;
    if (only->type != InputType::Number && only->type != InputType::Integer) return;
    // The question holds this one value and no other.
    std::optional<std::size_t> at;
    for (std::size_t t = 0; t < s.tokens.size(); ++t) {
        if (s.tokens[t].kind != TokenKind::Number && s.tokens[t].kind != TokenKind::List) continue;
        if (at) return;
        at = t;
    }
    if (!at || s.tokens[*at].kind != TokenKind::Number || s.taken(*at) || !name_before_value(s, *at)) return;
    if (condition_on_result(s, *at)) return;
    // "(2)" closes where it opened; a unit, a percent sign or a scale after it is not this plain value.
    const std::size_t next = *at + 1;
    const bool opened = *at > 0 && s.tokens[*at - 1].text == "(";
    if (opened && (next >= s.tokens.size() || s.tokens[next].text != ")")) return;
    if (kind_has_dimensions(s.pack, *only) || percent_follows(s.tokens, *at) || read_number_scale(s.tokens, *at)) return;
    if (const std::optional<UnitReading> unit = read_unit_text(s.tokens, *at); unit && !is_dimensionless(unit->unit)) return;
    if (only->type == InputType::Integer && !is_whole(s.tokens[*at].value))
        return;
    s.bind(only->symbol, plain_number_value(*only, s.tokens[*at].value, s.tokens[*at].text), *at);
}

}  // namespace qn::binding
