/*
 * Reads the tables of questions and judges what the question reader replies to them. A solved
 * reply is checked against its row in steps: capability, output, inputs, and last the value, which
 * is computed afresh from the row's own request. A refused reply has no value to compare, so its
 * form is checked instead: its inputs against those the row writes, or against the question's
 * tokens, where a value must stand beside words of its own input. The checks give their verdict as
 * text, and an empty string means nothing was found. They all rest on one tolerant comparison of
 * input values, which takes a number for its text and a truth value for its word.
 */
#include "ask_tables.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <cctype>
#include <stdexcept>

#include "qn/ask/capability_lexicon.h"
#include "qn/ask/form_values.h"
#include "qn/ask/question_lexicon.h"
#include "qn/ask/terms.h"
#include "qn/ask/tokenizer.h"
#include "qn/ask/word_classes.h"
#include "qn/engine/compute_json.h"

namespace dsml {

namespace {

using qn::Json;

// Anything that is not a string reads as "", so a caller can compare an absent field as an empty
// one without testing for it first.
std::string text_of(const Json& v) { return std::string(v.as_string().value_or("")); }

// A yes/no input may come back as a truth value or as the word the question wrote.
std::optional<bool> yes_no(const Json& v) {
    if (auto b = v.as_bool()) return b;
    // The words are matched exactly and in lower case: "yes" and "true" agree, while "Yes" or any
    // other text gives no truth value at all.
    const std::string t = text_of(v);
    if (t == "yes" || t == "true") return true;
    if (t == "no" || t == "false") return false;
    return std::nullopt;
}

// Results are tidied to 12 significant digits, so equal inputs give equal texts; the margin
// only forgives inputs that the reader read to within its own tolerance.
bool same_value(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = *a.as_double(), y = *b.as_double();
        // The margin is relative to the larger magnitude: 1000000 and 1000000.0005 are equal,
        // since 0.0005 is below 0.001. Near zero it all but vanishes, so 0 and 1e-12 differ.
        return std::fabs(x - y) <= 1e-9 * std::max({std::fabs(x), std::fabs(y), 1e-300});
    }
    if (a.is_array() && b.is_array()) {
        // Lists match item by item in order, nested ones by the same rule, so the same numbers in
        // another order are a different value.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same_value(a.items()[i], b.items()[i])) return false;
        return true;
    }
    // Strings, truth values, nulls and pairs of different types must be equal exactly; a number
    // does not match its text here, only in same_input.
    return a == b;
}

// A result's entry [symbol, value, unit] for one output: its "value" is the primary's.
Json named_value(const Json& result, const std::string& symbol) {
    // Gives the whole entry, so that a comparison of two entries covers the symbol and the unit
    // along with the value. Null when the result holds no entry for the symbol.
    for (const Json& entry : result["values"].items())
        if (entry[0].as_string() == symbol) return entry;
    return Json();
}

std::string wrong_inputs(const Json& read, const Json& expected) {
    // The counts must agree and each expected symbol is looked up below, so an input the reply
    // adds of its own is caught as well as one it lacks.
    if (!read.is_object() || read.size() != expected.size()) return "read the inputs " + read.to_string();
    for (const auto& [symbol, value] : expected.members()) {
        const Json* got = read.find(symbol);
        if (!got) return "did not read " + symbol;
        if (!same_input(*got, value)) return "read " + symbol + " = " + got->to_string() + ", not " + value.to_string();
    }
    return {};
}

}  // namespace

// A whole number the row writes as a number may come back as its text, and the reverse.
bool same_input(const Json& read, const Json& expected) {
    if (qn::input_values_equal(read, expected, false)) return true;
    auto a = yes_no(read), b = yes_no(expected);
    if (a && b) return *a == *b;
    // Tries both directions, as either side may hold the text. The text is parsed as JSON and
    // compared by number, so "5" and "5.0" both match 5, but "five" matches nothing. No margin
    // applies here.
    for (const auto& [number, text] : {std::pair{&read, &expected}, std::pair{&expected, &read}}) {
        if (!number->is_number() || !text->is_string()) continue;
        auto parsed = qn::parse_json(*text->as_string());
        if (parsed && parsed.value().is_number() && parsed.value().as_double() == number->as_double()) return true;
    }
    return false;
}

// Looks only at what the reply filled: a written input that the form leaves empty is not reported,
// unlike in wrong_inputs, where the counts must agree.
std::string wrongly_filled(const Json& reply, const Json& written) {
    std::string wrong;
    for (const auto& [symbol, got] : reply["inputs"].members()) {
        const Json* want = written.find(symbol);
        if (want == nullptr || !same_input(got, *want)) wrong += " " + symbol + " = " + got.to_string();
    }
    return wrong;
}

namespace {

using qn::QuestionToken;
using qn::TokenKind;

bool is_word(const QuestionToken& t, std::string_view w) { return t.kind == TokenKind::Word && t.lower == w; }

// The terms a question may label the input by.
std::set<std::string> label_terms(const qn::InputSpec& in, const qn::InputLexicon& lex) {
    std::set<std::string> terms;
    // Cuts a text at every character that is not a letter or digit, so "y_true" adds "y" and
    // "true". The space appended to the text ends its last word, which would otherwise never be
    // inserted.
    auto add_words = [&](const std::string& text) {
        std::string word;
        for (const char c : text + " ") {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            } else if (!word.empty()) {
                terms.insert(qn::normalize_term(word));
                word.clear();
            }
        }
    };
    terms.insert(qn::normalize_term(lex.lower));
    add_words(in.symbol);
    // A list's role says more than its meaning, whose words often name the other list's too.
    if (lex.role == qn::ListRole::None) add_words(in.meaning);
    for (const std::string& name : in.names) add_words(name);
    for (const std::string& name : lex.called) add_words(name);
    for (const std::string& noun : lex.choice_nouns) add_words(noun);
    return terms;
}

bool labels_word(const std::set<std::string>& terms, const qn::InputLexicon& lex, const std::string& word) {
    // The terms were normalised when they were gathered, so the word must be normalised the same
    // way to be found. The word classes further down are asked with the word as written.
    const std::string term = qn::normalize_term(word);
    if (terms.contains(term)) return true;
    // "pred" of "predicted", "prob" of "probabilities".
    if (term.size() >= 3 && term.size() <= 5 && std::any_of(terms.begin(), terms.end(), [&](const std::string& x) { return x.starts_with(term); }))
        return true;
    using W = qn::WordClass;
    // A list whose role is Both takes the words of either side, which is why the two role tests
    // are not exclusive.
    if (lex.role == qn::ListRole::Actual || lex.role == qn::ListRole::Both)
        if (qn::has_class(word, W::ActualRole | W::ActualQualifier)) return true;
    if (lex.role == qn::ListRole::Predicted || lex.role == qn::ListRole::Both)
        if (qn::has_class(word, W::PredictedRole | W::PredictedQualifier)) return true;
    // A list with any role also answers to a general noun for data, unless that noun tells the
    // role itself. An input without a role never gets this far on such a noun.
    return lex.role != qn::ListRole::None && ((qn::has_class(word, W::DataSetNoun) && !qn::has_class(word, W::RoleNoun)) || qn::is_data_set_noun(term));
}

// A word labels the input whole, with its "_" or "-" left out ("beta_1"), or by one of its pieces
// ("x_train", "n_samples", "y-prob").
bool labels(const std::set<std::string>& terms, const qn::InputLexicon& lex, const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return false;
    // "x_train" is tried as "x_train", then "xtrain", then as "x" and "train".
    std::string joined;
    std::vector<std::string> pieces(1);
    for (const char c : t.lower) {
        if (c == '_' || c == '-') {
            pieces.emplace_back();
            continue;
        }
        joined += c;
        pieces.back() += c;
    }
    if (labels_word(terms, lex, t.lower) || labels_word(terms, lex, joined)) return true;
    // Without a separator the only piece is the word already tried. A leading or doubled separator
    // leaves empty pieces, which are passed over.
    return pieces.size() > 1 && std::any_of(pieces.begin(), pieces.end(), [&](const std::string& p) {
               return !p.empty() && labels_word(terms, lex, p);
           });
}

// The value a number or list token writes; null for any other token.
Json token_value(const QuestionToken& t) {
    if (t.kind == TokenKind::Number) return Json(t.value);
    if (t.kind != TokenKind::List) return Json();
    // Round brackets become square ones so that "(1, 2)" parses as a JSON array. A list that still
    // does not parse gives null, and callers then treat the token as no value.
    std::string text = t.text;
    std::replace(text.begin(), text.end(), '(', '[');
    std::replace(text.begin(), text.end(), ')', ']');
    auto parsed = qn::parse_json(text);
    return parsed ? std::move(parsed).value() : Json();
}

bool joins_values(const QuestionToken& t) { return t.text == "," || t.text == ";" || is_word(t, "and"); }
bool labels_a_value(const QuestionToken& t) {
    return t.text == "=" || t.text == ":" || is_word(t, "is") || is_word(t, "are") || is_word(t, "of");
}
// What may stand between the names of a list without ending it, as in "y_pred followed by the
// y_true".
bool joins_names(const QuestionToken& t) {
    return t.text == "," || t.text == ";" || t.text == "/" || t.text == "&" || t.text == "(" || t.text == ")" ||
           is_word(t, "and") || is_word(t, "then") || is_word(t, "followed") || is_word(t, "by") ||
           (t.kind == TokenKind::Word && qn::has_class(t.lower, qn::WordClass::Article));
}

}  // namespace

std::string unheld_prefills(const qn::ModelPack& pack, const std::string& question, const Json& reply) {
    const std::string key = text_of(reply["capability"]);
    const auto p = std::find_if(pack.procedures.begin(), pack.procedures.end(), [&](const qn::Procedure& x) { return x.key == key; });
    // With no known capability or no inputs object there is no form to check, which gives the same
    // "" as a form whose values are all held.
    if (p == pack.procedures.end() || !reply["inputs"].is_object()) return {};
    const qn::CapabilityLexicon lexicon = qn::capability_lexicon(*p);
    const std::vector<QuestionToken> tk = qn::tokenize_question(question);
    auto lexicon_of = [&](const std::string& symbol) -> const qn::InputLexicon* {
        for (const qn::InputLexicon& l : lexicon.inputs)
            if (l.symbol == symbol) return &l;
        return nullptr;
    };
    // Holds pointers into the procedure's inputs. An input without a lexicon entry is left out:
    // its own value is not checked, and it is no rival to the others.
    std::vector<std::pair<const qn::InputSpec*, std::set<std::string>>> all;
    for (const qn::InputSpec& in : p->inputs)
        if (const qn::InputLexicon* l = lexicon_of(in.symbol)) all.emplace_back(&in, label_terms(in, *l));
    std::string unheld;
    for (const auto& [symbol, value] : reply["inputs"].members()) {
        const auto own = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.first->symbol == symbol; });
        if (own == all.end() || own->first->type == qn::InputType::Choice) continue;
        // A value no other input could take is in no other input's place.
        const bool alone = std::none_of(all.begin(), all.end(), [&](const auto& e) {
            // Number and Integer count as one type, since a number in the question could be meant
            // for either.
            const auto scalar = [](qn::InputType x) { return x == qn::InputType::Number || x == qn::InputType::Integer; };
            return e.first != own->first && (e.first->type == own->first->type || (scalar(e.first->type) && scalar(own->first->type)));
        });
        if (alone) continue;
        const qn::InputLexicon& lex = *lexicon_of(symbol);
        // Checks the range because it is also asked about the place after a value, which may lie
        // past the last token. labels_another is asked only about tokens before the value.
        auto own_label = [&](std::size_t i) { return i < tk.size() && labels(own->second, lex, tk[i]); };
        auto labels_another = [&](std::size_t i) {
            return std::any_of(all.begin(), all.end(), [&](const auto& e) {
                return e.first != own->first && labels(e.second, *lexicon_of(e.first->symbol), tk[i]);
            });
        };
        if (own->first->type == qn::InputType::Boolean) {
            if (std::none_of(tk.begin(), tk.end(), [&](const QuestionToken& t) { return labels(own->second, lex, t); }))
                unheld += " " + symbol + " = " + value.to_string();
            continue;
        }
        // A value may be written several times, and one held occurrence is enough. One never found
        // as a number or list token stays unwritten and is not reported.
        bool written = false, held = false;
        for (std::size_t t = 0; t < tk.size() && !held; ++t) {
            const Json v = token_value(tk[t]);
            if (v.is_null() || !same_input(v, value)) continue;
            written = true;
            // A value glued to a word by "-" is written in a form of its input ("top-5").
            if (t > 1 && tk[t - 1].text == "-" && !tk[t].after_space && !tk[t - 1].after_space && tk[t - 2].kind == TokenKind::Word) {
                held = true;
                break;
            }
            // Marks the end of the phrase before the value, past one linking token at most: in
            // "classes are [1, 0]" the phrase ends at "classes".
            std::size_t before = t;
            if (before > 0 && labels_a_value(tk[before - 1])) --before;
            // A phrase of up to three words ending right before it ("the true classes are"), up
            // to a word of another input's label alone.
            for (std::size_t k = before; k > 0 && before - k < 3 && tk[k - 1].kind == TokenKind::Word && !held; --k) {
                // The input's own label is tried first, so a word shared with another input still
                // holds the value. In "preds against targets: [100, 200, 300]" the walk for y_pred
                // stops at "targets"; without the break it would reach "preds" and accept the
                // wrong list.
                held = own_label(k - 1);
                if (!held && labels_another(k - 1)) break;
            }
            // Steps over a "%" or "-" after the value, so in "128-unit" the word tested is "unit".
            std::size_t after = t + 1;
            if (after < tk.size() && (tk[after].text == "%" || tk[after].text == "-")) ++after;
            // "3x3 kernel": past the shape's glued side.
            if (after < tk.size() && tk[after].kind == TokenKind::Word && !tk[after].after_space && tk[after].lower.starts_with("x")) ++after;
            held = held || own_label(after);
            // "10 warm-up steps".
            if (!held && after + 2 < tk.size() && tk[after].kind == TokenKind::Word && tk[after + 1].text == "-" &&
                tk[after + 2].kind == TokenKind::Word) {
                // Joins the two words into "warmup" on a copy of the first token; labels reads
                // only a token's kind and its lower text, so nothing else needs changing.
                QuestionToken glued = tk[after];
                glued.lower += tk[after + 2].lower;
                held = labels(own->second, lex, glued);
            }
            // A names list: the labels listed right before the run of values the value is in.
            std::size_t start = t;
            while (start > 1 && joins_values(tk[start - 1]) && !token_value(tk[start - 2]).is_null()) start -= 2;
            // Walks left from the first value of the run, past links and joining words, while the
            // words label some input. In "preds and targets: [...], [...]" it passes "targets" and
            // "and" to reach "preds", so y_pred is held. In "preds against targets" the word
            // "against" labels nothing and ends the walk.
            for (std::size_t i = start; !held && i > 0; --i) {
                const QuestionToken& w = tk[i - 1];
                if (labels_a_value(w) || joins_names(w)) continue;
                if (std::none_of(all.begin(), all.end(), [&](const auto& e) { return labels(e.second, *lexicon_of(e.first->symbol), w); }))
                    break;
                held = own_label(i - 1);
            }
        }
        if (written && !held) unheld += " " + symbol + " = " + value.to_string();
    }
    return unheld;
}

std::vector<AskRow> read_ask_table(std::string_view name) {
    // The name is given without directory or extension; the directory is fixed when the program is
    // built.
    const std::string path = std::string(DSML_ASK_TABLES_DIR) + "/" + std::string(name) + ".jsonl";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<AskRow> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        auto parsed = qn::parse_json(line);
        // Only the question is required to be a string. Lines are counted from 1, so the message
        // points at the line as an editor shows it.
        if (!parsed || !parsed.value()["q"].is_string())
            throw std::runtime_error(path + ":" + std::to_string(number) + ": not a row");
        const Json& r = parsed.value();
        // The braces fill AskRow by position, so this order must follow the order of its fields.
        rows.push_back({text_of(r["q"]), text_of(r["capability"]), text_of(r["output"]), r["inputs"], text_of(r["skip"]),
                        r["value"]});
    }
    return rows;
}

Json row_request_result(const qn::ModelPack& pack, const AskRow& row) {
    const Json request = Json::object({{"key", row.capability}, {"inputs", row.inputs}, {"target", row.output}});
    auto result = qn::parse_json(qn::compute_request_text(pack, request.to_string()));
    // A result that does not parse becomes null, whose outcome is not SOLVED, so the judge reports
    // the row's request rather than comparing values.
    return result ? std::move(result).value() : Json();
}

AskJudgement judge_ask_reply(const qn::ModelPack& pack, const AskRow& row, const Json& reply) {
    const std::string outcome = text_of(reply["outcome"]);
    // Any refusal leaves here and is never a wrong answer; its outcome is kept as the reason.
    if (outcome != "SOLVED")
        return {outcome == "NEEDS_INPUT" ? AskVerdict::NeedsInput : AskVerdict::Other, outcome};
    const std::string capability = text_of(reply["capability"]), output = text_of(reply["answer"]["solved_for"]);
    auto wrong = [](std::string why) { return AskJudgement{AskVerdict::SolvedWrong, std::move(why)}; };
    // The checks run from the coarsest to the finest and the first mismatch is the reason given,
    // so a wrong capability is not reported as wrong inputs.
    if (row.output.empty()) return wrong("answered " + capability + " " + output + ", which no answer is");
    if (capability != row.capability) return wrong("answered by " + capability + ", not " + row.capability);
    if (output != row.output) return wrong("answered " + output + ", not " + row.output);
    if (std::string why = wrong_inputs(reply["inputs"], row.inputs); !why.empty()) return wrong(why);
    // The expected value comes from computing the row's request now, not from the value the row
    // may state. It is computed only once everything else agrees.
    const Json expected = row_request_result(pack, row);
    if (text_of(expected["outcome"]) != "SOLVED") return wrong("the row's own request is " + expected.to_string());
    const Json got = named_value(reply["answer"], output), want = named_value(expected, row.output);
    // The null test matters when the computed result lacks the output: without it, two absent
    // entries could pass as equal.
    if (want.is_null() || !same_value(got, want)) return wrong("answered " + got.to_string() + ", not " + want.to_string());
    return {AskVerdict::SolvedRight, {}};
}

}  // namespace dsml
