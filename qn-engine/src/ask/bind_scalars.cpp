// Pass 4, bind (map: README.md here).
// Phases 4 to 6 of bind_question: numbers written without a symbol go to the scalar inputs
// whose words stand next to them, choices are recognised by their words, and the reading
// lists what was found and what is missing.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "binding_state.h"
#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/symbol_table.h"
#include "qn/ask/value_agreement.h"
#include "qn/ask/value_assignment.h"
#include "qn/engine/number_text.h"
#include "qn/unicode/unicode.h"

namespace qn::binding {

namespace {

constexpr float kNumberRatio = 1.5f;

struct FreeNumber {
    std::size_t at = 0;
    double value = 0;  // scaled when a scale is written after it ("40k")
    std::string text;  // as written, with its scale
    bool percent = false;
    std::optional<UnitReading> unit;
    std::vector<TermWeight> nearby;
    std::size_t skip = 0;  // tokens of its percent sign, unit or scale
};

bool is_whole(double x) { return x - std::trunc(x) == 0.0; }

std::int64_t truncated_int(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9.223372036854775e18) return INT64_MAX;
    if (x <= -9.223372036854775e18) return INT64_MIN;
    return static_cast<std::int64_t>(std::trunc(x));
}

// The input's meaning says it is given in percent: "20 %" is then twenty, not a fraction.
bool meaning_in_percent(const InputSpec& input) {
    const std::vector<std::string> meaning = phrase_words(input.meaning);
    return std::any_of(meaning.begin(), meaning.end(), [](const std::string& w) { return has_class(w, WordClass::PercentName); });
}

InputValue free_number_value(const BindingState& s, const FreeNumber& num, const InputSpec& input) {
    const QuestionToken& tok = s.tokens[num.at];
    if (kind_has_dimensions(s.pack, input)) return InputValue::text(tok.text + " " + num.unit->unit_text);
    if (num.percent && !meaning_in_percent(input))
        return InputValue::number(percent_fraction(tok.text).value_or(num.value / 100.0));
    if (input.type == InputType::Integer && std::fabs(num.value) < 9007199254740992.0)
        return InputValue::integer(truncated_int(num.value));
    return plain_number_value(input, num.value, num.text);
}

// A number the question names by the words written right after it: every content word of the
// input's meaning ("30 true positives"; the head noun alone also fits false positives), or, for
// a count of data-set items alone, its noun ("100 samples" of the number of samples).
bool named_after(std::span<const QuestionToken> tk, std::size_t at, std::size_t skip, const InputSpec& input) {
    TermSet after;
    for (std::size_t j = at + 1 + skip; j < tk.size() && j <= at + skip + 6 && tk[j].kind == TokenKind::Word; ++j) {
        if (is_stop_word(tk[j].lower) || has_class(tk[j].lower, WordClass::PhraseEnd)) break;
        term_set_insert(after, normalize_term(without_apostrophes(tk[j].lower)));
    }
    bool any = false;
    const std::vector<std::string> meaning = add_text_terms(input.meaning);
    for (const std::string& t : meaning) {
        if (is_data_set_noun(t)) continue;
        if (!after.contains(t)) return false;
        any = true;
    }
    const bool counts_items = meaning.size() == 2 && has_class(meaning.front(), WordClass::CountNoun);
    return any || (counts_items && after.contains(meaning.back()) && at + 1 + skip < tk.size() &&
                   normalize_term(tk[at + 1 + skip].lower) == meaning.back());
}

// The terms around a number that may speak for an input: the words written after the number
// only when the input's words hold every word of the noun right after it. "30 true positives"
// names no threshold, though its meaning speaks of a positive.
std::vector<TermWeight> noun_after_fits(const std::vector<TermWeight>& nearby, const TermSet& input) {
    const bool fits = std::all_of(nearby.begin(), nearby.end(), [&](const TermWeight& tw) {
        return tw.weight != kNounAfterWeight || input.contains(tw.term);
    });
    if (fits) return nearby;
    std::vector<TermWeight> before;
    for (const TermWeight& tw : nearby)
        if (tw.weight >= kEarlierWordWeight && tw.weight <= kWordBeforeWeight) before.push_back(tw);
    return before;
}

// "a batch size of 32": the words right before "of" are the number's label; a label with a word
// that is none of the input's says the number is another quantity, whatever words stand further
// back ("the learning rate for a batch size of 32").
bool labelled_otherwise(std::span<const QuestionToken> tk, std::size_t at, const TermSet& input) {
    if (at < 2 || tk[at - 1].kind != TokenKind::Word || !has_class(tk[at - 1].lower, WordClass::OfLead)) return false;
    for (std::size_t j = at - 1; j-- > 0 && j + 4 > at;) {
        if (tk[j].kind != TokenKind::Word || is_stop_word(tk[j].lower)) break;
        const std::vector<std::string> parts = split_terms(tk[j].lower, '-');
        if (std::none_of(parts.begin(), parts.end(),
                         [&](const std::string& p) { return input.contains(normalize_term(without_apostrophes(p))); }))
            return true;
    }
    return false;
}

// "top-2", "top 2": the count of an input about the top ones.
bool top_count(std::span<const QuestionToken> tk, std::size_t at, const InputSpec& input) {
    std::size_t j = at;
    if (j > 0 && tk[j - 1].text == "-") --j;
    return j > 0 && tk[j - 1].kind == TokenKind::Word && has_class(tk[j - 1].lower, WordClass::Top) &&
           input_terms(input).contains("top");
}

// "2-D", "3-d": a dimension written into a name ("a 2-D convolution layer"), not a value.
bool dimension_word(std::span<const QuestionToken> tk, std::size_t at) {
    return at + 2 < tk.size() && tk[at + 1].text == "-" && !tk[at + 1].after_space && tk[at + 2].lower == "d" &&
           !tk[at + 2].after_space;
}

// Far above any score of words around a number, so that the assignment keeps it.
constexpr float kNamedScore = 1000.0f;

// The head noun of a meaning: its last word before any bracket, colon or clause mark
// ("attention heads (divide d_model)" is "head"); nothing when that word says nothing. A noun
// of the data ("samples") names an input only written right after its number ("100 samples").
std::optional<std::string> meaning_head(const std::string& meaning, bool data_noun) {
    std::optional<std::string> head;
    for (const QuestionToken& t : tokenize_question(meaning)) {
        if (t.kind == TokenKind::Symbol &&
            (t.text == "(" || t.text == ":" || symbol_has(t.text, SymbolUse::EndsClause | SymbolUse::SeparatesItems)))
            break;
        if (t.kind == TokenKind::List) break;
        if (t.kind == TokenKind::Word) head = normalize_term(without_apostrophes(t.lower));
    }
    if (head && (is_stop_word(*head) || (!data_noun && is_data_set_noun(*head)))) return std::nullopt;
    return head;
}

// The one input that the word at token i names: its symbol written whole ("d_model", "TP"),
// with the word before it when the symbol's pieces are written apart ("step size"), or the
// head noun of its meaning ("heads"). A word that names two inputs names none.
const InputSpec* input_named_at(const BindingState& s, std::size_t i, bool data_noun = false) {
    const QuestionToken& t = s.tokens[i];
    if (t.kind != TokenKind::Word || s.taken(i) || is_stop_word(t.lower)) return nullptr;
    const std::string term = normalize_term(without_apostrophes(t.lower));
    const std::string pair = i > 0 && s.tokens[i - 1].kind == TokenKind::Word ? s.tokens[i - 1].lower + "_" + t.lower : "";
    // A symbol names its input before any meaning does: "epoch" is the epoch, though the
    // schedule's length is counted in epochs.
    for (const bool by_symbol : {true, false}) {
        const InputSpec* found = nullptr;
        for (const InputSpec& in : s.proc.inputs) {
            const std::string symbol = unicode::lower(in.symbol);
            const bool names = by_symbol ? input_called(in, t.lower) || normalize_term(symbol) == term || symbol == pair ||
                                               (!pair.empty() && input_called(in, pair))
                                         : meaning_head(in.meaning, data_noun) == term;
            if (!names) continue;
            if (found != nullptr) return nullptr;
            found = &in;
        }
        if (found != nullptr) return found;
    }
    return nullptr;
}

// Whether the token ends a run of words and numbers: ",", ";", ":", "and", a value given with
// "=", or the end of a sentence.
bool ends_run(const BindingState& s, std::size_t i) {
    const QuestionToken& t = s.tokens[i];
    if (t.kind == TokenKind::Word) return has_class(t.lower, WordClass::ListJoiner);
    if (t.kind == TokenKind::List) return true;
    if (t.kind == TokenKind::Number) return s.taken(i);
    return symbol_has(t.text, SymbolUse::EndsClause | SymbolUse::SeparatesItems) || t.text == ":" || t.text == "=";
}

// Whether a word of the run before the number names an input: a symbol written after the
// number then names the next value, not this one.
bool named_earlier(const BindingState& s, std::size_t at) {
    // A noun right after an earlier number is that number's ("3 folds of 11 samples").
    for (std::size_t j = at; j-- > 0 && !ends_run(s, j);)
        if (input_named_at(s, j) != nullptr && !(j > 0 && s.tokens[j - 1].kind == TokenKind::Number)) return true;
    return false;
}

// The words that label a number written "<words> = 0.8": a number so written is read by its
// label alone, not by the words of the sentence around it.
std::optional<std::vector<TermWeight>> label_terms(const BindingState& s, std::size_t at) {
    const auto& tk = s.tokens;
    if (at < 2 || (tk[at - 1].text != "=" && tk[at - 1].text != ":") || tk[at - 2].kind != TokenKind::Word) return std::nullopt;
    // "Train/test split: 100 samples": a colon after a name opens the values, labels none.
    if (tk[at - 1].text == ":" && (s.claims.has(at - 2, Claim::CapabilityName) || s.claims.has(at - 2, Claim::OutputName)))
        return std::nullopt;
    std::vector<TermWeight> label;
    for (std::size_t j = at - 1; j-- > 0 && label.size() < 3;) {
        if (tk[j].kind != TokenKind::Word || is_stop_word(tk[j].lower)) break;
        for (const std::string& part : split_terms(tk[j].lower, '-'))
            if (!is_stop_word(part)) label.push_back({normalize_term(part), 1.0f});
    }
    return label;
}

// The input each number goes to by the names written beside it. Numbers and names that
// alternate ("40 TP 10 FP 5 FN 45 TN") form a chain read in the one direction that pairs more
// numbers with names; a chain that pairs as many both ways is read neither way, and a number
// of a chain with no name on its side is left out. Gives nothing for a number left out, a null
// input for one no name places.
std::vector<std::optional<const InputSpec*>> names_beside(BindingState& s, const std::vector<FreeNumber>& numbers) {
    const auto& tk = s.tokens;
    const std::size_t n = numbers.size();
    std::vector<const InputSpec*> before(n, nullptr), after(n, nullptr);
    for (std::size_t r = 0; r < n; ++r) {
        if (numbers[r].at > 0) before[r] = input_named_at(s, numbers[r].at - 1);
        // "if TP is 50", "a delta of 2": the label before the copula or "of" names the number; a
        // label a number stands before is that number's ("3 folds of 11 samples").
        const bool after_number = numbers[r].at > 2 && (tk[numbers[r].at - 3].kind == TokenKind::Number ||
                                                        tk[numbers[r].at - 3].kind == TokenKind::List);
        if (before[r] == nullptr && numbers[r].at > 1 && tk[numbers[r].at - 1].kind == TokenKind::Word &&
            (has_class(tk[numbers[r].at - 1].lower, WordClass::Copula) ||
             (has_class(tk[numbers[r].at - 1].lower, WordClass::OfLead) && !after_number)))
            if ((before[r] = input_named_at(s, numbers[r].at - 2)) != nullptr)
                s.claims.claim(numbers[r].at - 2, Claim::InputLabel, before[r]->symbol);
        const std::size_t next = numbers[r].at + numbers[r].skip + 1;
        if (next < tk.size()) after[r] = input_named_at(s, next, true);
        // A choice's name with its own value written after it ("k 3 metric manhattan") takes no
        // number before it.
        if (after[r] != nullptr && after[r]->type == InputType::Choice && next + 1 < tk.size() &&
            std::find(after[r]->choices.begin(), after[r]->choices.end(), tk[next + 1].lower) != after[r]->choices.end())
            after[r] = nullptr;
    }
    std::vector<std::optional<const InputSpec*>> named(n, nullptr);
    for (std::size_t first = 0; first < n;) {
        std::size_t last = first;
        while (last + 1 < n && after[last] != nullptr && after[last] == before[last + 1] &&
               numbers[last + 1].at == numbers[last].at + numbers[last].skip + 2)
            ++last;
        std::size_t by_before = 0, by_after = 0;
        for (std::size_t r = first; r <= last; ++r) {
            by_before += before[r] != nullptr;
            by_after += after[r] != nullptr;
        }
        const bool alone = first == last;
        if (by_before != by_after || (alone && before[first] == after[first])) {
            for (std::size_t r = first; r <= last; ++r) {
                named[r] = by_before >= by_after ? before[r] : after[r];
                // A chain's number with no name on its side stands among the others' names.
                if (!alone && *named[r] == nullptr) named[r] = std::nullopt;
            }
            if (alone && by_after > by_before && named_earlier(s, numbers[first].at)) named[first] = nullptr;
        } else if (by_before > 0) {
            std::string written, names = before[first] != nullptr ? before[first]->symbol : "";
            for (std::size_t r = first; r <= last; ++r) {
                written += (r == first ? "" : r == last ? " and " : ", ") + tk[numbers[r].at].text;
                if (after[r] != nullptr) names += (names.empty() ? "" : r == last ? " and " : ", ") + after[r]->symbol;
                named[r] = std::nullopt;
            }
            s.doubt(written + (alone ? " is" : " are") + " written between the names of " + names);
        }
        first = last + 1;
    }
    return named;
}

// The phrases that label an input when written right before its number: its meaning up to any
// colon or comma, without its bracket or with the bracket's one word for the word before it
// ("initial (maximum) learning rate": "initial learning rate", "maximum learning rate"), and its
// symbol and names of two words or more written apart ("step size", "learning rate").
std::vector<std::vector<std::string>> label_phrases(const InputSpec& in) {
    std::vector<std::vector<std::string>> out;
    const std::string meaning = in.meaning.substr(0, in.meaning.find_first_of(":;,"));
    const std::size_t open = meaning.find('('), close = meaning.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) {
        out.push_back(phrase_terms(meaning));
    } else {
        const std::vector<std::string> before = phrase_terms(meaning.substr(0, open)),
                                       inside = phrase_terms(meaning.substr(open + 1, close - open - 1)),
                                       after = phrase_terms(meaning.substr(close + 1));
        std::vector<std::string> without = before;
        without.insert(without.end(), after.begin(), after.end());
        out.push_back(without);
        if (inside.size() == 1 && !before.empty()) {
            std::vector<std::string> instead(before.begin(), before.end() - 1);
            instead.push_back(inside.front());
            instead.insert(instead.end(), after.begin(), after.end());
            out.push_back(std::move(instead));
        }
    }
    std::vector<std::string> names{in.symbol};
    names.insert(names.end(), in.names.begin(), in.names.end());
    for (const std::string& n : names)
        if (std::vector<std::string> terms = phrase_terms(n); terms.size() >= 2) out.push_back(std::move(terms));
    std::erase_if(out, [](const std::vector<std::string>& p) { return p.size() < 2; });
    return out;
}

// Whether the phrase is written from run word `first` on, its words in adjacent tokens.
bool phrase_written_at(const std::vector<RunWord>& words, std::size_t first, const std::vector<std::string>& phrase) {
    if (first + phrase.size() > words.size()) return false;
    for (std::size_t k = 0; k < phrase.size(); ++k)
        if (words[first + k].term != phrase[k] || (k > 0 && words[first + k].token > words[first + k - 1].token + 1)) return false;
    return true;
}

// "initial learning rate 0.1", "step size 10": the first token of the words right before the
// number that write one of the input's label phrases whole; nothing when none is written there.
std::optional<std::size_t> label_phrase_before(const BindingState& s, std::size_t at, const InputSpec& in) {
    const std::vector<RunWord> words = run_words(s.tokens);
    std::size_t last = 0;  // one past the word right before the number; 0 for none
    for (std::size_t w = 0; w < words.size(); ++w)
        if (words[w].token + 1 == at) last = w + 1;
    if (last == 0) return std::nullopt;
    for (const std::vector<std::string>& phrase : label_phrases(in))
        if (phrase.size() <= last && phrase_written_at(words, last - phrase.size(), phrase)) return words[last - phrase.size()].token;
    return std::nullopt;
}

// The words of a label phrase written whole right before a number it gave to an input are that
// input's label.
void claim_label_before(BindingState& s, std::size_t at, const InputSpec& in) {
    if (const std::optional<std::size_t> first = label_phrase_before(s, at, in))
        for (std::size_t t = *first; t < at; ++t)
            if (s.tokens[t].kind == TokenKind::Word) s.claims.claim(t, Claim::InputLabel, in.symbol);
}

// "16 input channels": one past the last token of a label phrase of the input written whole
// right after the number; nothing when none is written there.
std::optional<std::size_t> label_phrase_after(const BindingState& s, std::size_t at, std::size_t skip, const InputSpec& in) {
    const std::vector<RunWord> words = run_words(s.tokens);
    std::size_t first = 0;
    while (first < words.size() && words[first].token <= at + skip) ++first;
    if (first == words.size() || words[first].token != at + skip + 1) return std::nullopt;
    for (const std::vector<std::string>& phrase : label_phrases(in))
        if (phrase_written_at(words, first, phrase)) return words[first + phrase.size() - 1].token + 1;
    return std::nullopt;
}

// The labels on each side of a number: the one input whose label stands right before it (its
// symbol, a name, its head noun or its whole label phrase) and the one whose whole meaning
// phrase stands right after it, with the token where that phrase ends. A part two meanings share
// names neither input.
struct SideLabels {
    const InputSpec* before = nullptr;
    std::size_t before_from = 0;
    const InputSpec* after = nullptr;
    std::size_t after_end = 0;
};

SideLabels side_labels(const BindingState& s, const FreeNumber& num) {
    SideLabels out;
    const std::size_t at = num.at;
    if (at > 0 && (out.before = input_named_at(s, at - 1)) != nullptr) out.before_from = at - 1;
    bool two_after = false;
    for (const InputSpec& in : s.proc.inputs) {
        if (in.type != InputType::Number && in.type != InputType::Integer) continue;
        // The longest label phrase written before it is the label ("initial learning rate").
        if (const std::optional<std::size_t> from = label_phrase_before(s, at, in);
            from && (out.before == nullptr || *from < out.before_from)) {
            out.before = &in;
            out.before_from = *from;
        }
        const std::optional<std::size_t> end = label_phrase_after(s, at, num.skip, in);
        if (!end && !named_after(s.tokens, at, num.skip, in)) continue;
        two_after = two_after || out.after != nullptr;
        out.after = &in;
        out.after_end = end.value_or(at + num.skip + 2);
    }
    if (two_after) out.after = nullptr;
    return out;
}

// Which input holds each number by a label read alone: the label right before it, else the
// whole meaning phrase right after it ("40 true positives"); words before it that are the
// meaning phrase after the number before ("16 input channels 32 output channels") hold that
// one, not this. A label after a number held before it, and not the label of the next number,
// holds it from the other side: that number is left in doubt.
struct Held {
    std::vector<const InputSpec*> by;
    std::vector<LabelSide> side;
    std::vector<bool> both_sides;
};

Held held_by_label(BindingState& s, const std::vector<FreeNumber>& numbers) {
    Held h{std::vector<const InputSpec*>(numbers.size(), nullptr), std::vector<LabelSide>(numbers.size(), LabelSide::Both),
           std::vector<bool>(numbers.size(), false)};
    std::vector<const InputSpec*>& held = h.by;
    std::vector<SideLabels> sides;
    for (const FreeNumber& num : numbers) sides.push_back(side_labels(s, num));
    for (std::size_t r = 0; r < numbers.size(); ++r) {
        SideLabels& side = sides[r];
        if (r > 0 && held[r - 1] != nullptr && held[r - 1] == sides[r - 1].after && sides[r - 1].after_end > side.before_from)
            side.before = nullptr;
        if (side.before == nullptr) {
            held[r] = side.after;
            h.side[r] = LabelSide::After;
            continue;
        }
        held[r] = side.before;
        h.side[r] = LabelSide::Before;
        const bool next_label = r + 1 < numbers.size() && numbers[r + 1].at == side.after_end;
        if (side.after != nullptr && side.after != side.before && !next_label) {
            s.doubt(s.tokens[numbers[r].at].text + " is written between the labels of " + side.before->symbol + " and " +
                    side.after->symbol);
            held[r] = nullptr;
            h.both_sides[r] = true;
        }
    }
    return h;
}

// "the threshold that gives precision 0.8": a number right after an output's name, a word of no
// input, is a condition on that output, never an input's value.
bool condition_on_output(BindingState& s, std::size_t at) {
    if (at == 0) return false;
    if (condition_on_result(s, at)) return true;
    const std::size_t w = at - 1;
    if (s.tokens[w].kind != TokenKind::Word || !s.claims.has(w, Claim::OutputName) || s.claims.has(w, Claim::CapabilityName))
        return false;
    const std::string term = normalize_term(without_apostrophes(s.tokens[w].lower));
    if (std::any_of(s.proc.inputs.begin(), s.proc.inputs.end(),
                    [&](const InputSpec& in) { return input_terms(in).contains(term); }))
        return false;
    s.doubt(quoted_word(s.tokens[w].text + " " + s.tokens[at].text) + " is a condition on a result, not an input's value");
    return true;
}

// "precision weight 2" of the F-beta score: a word right before the number that names a result
// and is also a word of the input's meaning is shared by two meanings and labels neither.
std::optional<std::size_t> result_word_before(const BindingState& s, std::size_t at, const InputSpec& in) {
    // "maximum learning rate 0.1": the input's label phrase written whole holds it.
    if (label_phrase_before(s, at, in)) return std::nullopt;
    const TermSet terms = input_terms(in);
    for (std::size_t j = at; j-- > 0 && s.tokens[j].kind == TokenKind::Word && !ends_run(s, j);)
        if (s.claims.has(j, Claim::OutputName) && !s.claims.has(j, Claim::CapabilityName) &&
            terms.contains(normalize_term(without_apostrophes(s.tokens[j].lower))))
            return j;
    return std::nullopt;
}

// "FN = 5, negatives 3": a word right beside the number (before it, or after it) that is a word
// of the input's meaning and of another input's, with the meaning not written whole there, is
// shared by two meanings and labels neither.
std::optional<std::size_t> shared_word_beside(const BindingState& s, const FreeNumber& num, const InputSpec& in) {
    const auto& tk = s.tokens;
    if (label_phrase_before(s, num.at, in) || named_after(tk, num.at, num.skip, in)) return std::nullopt;
    auto shared = [&](std::size_t j) { return j < tk.size() && shared_by_meanings(s, j, &in); };
    std::size_t before = num.at;
    while (before > 0 && (tk[before - 1].text == "=" || tk[before - 1].text == ":")) --before;
    if (before > 0 && shared(before - 1)) return before - 1;
    if (shared(num.at + 1 + num.skip)) return num.at + 1 + num.skip;
    return std::nullopt;
}

// "epoch 25 of 100": the number after "of" is the total of what the first one counts, the one
// other whole-number input whose words hold the label's ("T_max", the length in epochs).
void of_a_total(const BindingState& s, const std::vector<FreeNumber>& numbers,
                std::vector<std::optional<const InputSpec*>>& named) {
    for (std::size_t r = 0; r + 1 < numbers.size(); ++r) {
        const std::size_t at = numbers[r].at;
        if (!named[r] || *named[r] == nullptr || !named[r + 1] || *named[r + 1] != nullptr || at == 0 ||
            numbers[r + 1].at != at + numbers[r].skip + 2 || !has_class(s.tokens[at + numbers[r].skip + 1].lower, WordClass::OfLead))
            continue;
        const std::string label = normalize_term(without_apostrophes(s.tokens[at - 1].lower));
        std::vector<const InputSpec*> totals;
        for (const InputSpec& in : s.proc.inputs) {
            if (&in == *named[r] || in.type != InputType::Integer || s.bound.contains(in.symbol)) continue;
            const std::vector<std::string> words = add_text_terms(in.meaning);
            if (std::find(words.begin(), words.end(), label) != words.end()) totals.push_back(&in);
        }
        if (totals.size() == 1) named[r + 1] = totals.front();
    }
}

}  // namespace

bool condition_on_result(BindingState& s, std::size_t at) {
    // "when precision is 0.8" states it as well.
    std::optional<std::size_t> name = name_before_value(s, at);
    if (!name && at > 1 && (s.tokens[at - 1].text == "=" || (s.tokens[at - 1].kind == TokenKind::Word &&
                                                              has_class(s.tokens[at - 1].lower, WordClass::Copula))) &&
        s.tokens[at - 2].kind == TokenKind::Word &&
        (s.claims.has(at - 2, Claim::OutputName) || s.claims.has(at - 2, Claim::CapabilityName)))
        name = at - 2;
    if (!name) return false;
    std::size_t start = *name;
    while (start > 0 && s.tokens[start - 1].kind == TokenKind::Word &&
           (s.claims.has(start - 1, Claim::OutputName) || s.claims.has(start - 1, Claim::CapabilityName)))
        --start;
    auto word_of = [&](std::size_t t, WordClasses cls) {
        return s.tokens[t].kind == TokenKind::Word && has_class(s.tokens[t].lower, cls);
    };
    // A word leading to what a result is computed for, or supposing it, that is neither "of"
    // nor "at" (which join the name to its own value).
    auto leads = [&](std::size_t t, WordClasses cls) {
        return word_of(t, cls) && !word_of(t, WordClass::OfLead | WordClass::PointLead);
    };
    const bool stated = (start > 0 && leads(start - 1, WordClass::ValueLead | WordClass::Supposition)) ||
                        (start > 1 && word_of(start - 1, WordClass::Article) && leads(start - 2, WordClass::ValueLead));
    if (!stated) return false;
    std::string written;
    for (std::size_t t = start; t <= at; ++t) written += (written.empty() || !s.tokens[t].after_space ? "" : " ") + s.tokens[t].text;
    s.doubt(quoted_word(written) + " is a condition on a result, not an input's value");
    s.claims.claim(at, Claim::StatedValue);
    return true;
}

std::optional<std::size_t> label_before_value(const BindingState& s, std::size_t end, const InputSpec& in) {
    const auto& tk = s.tokens;
    if (end == 0 || tk[end - 1].kind != TokenKind::Word) return std::nullopt;
    if (input_called(in, tk[end - 1].lower)) return end - 1;
    // "step size 10": a symbol whose pieces are written apart.
    if (end > 1 && tk[end - 2].kind == TokenKind::Word && unicode::lower(in.symbol) == tk[end - 2].lower + "_" + tk[end - 1].lower)
        return end - 2;
    if (top_count(tk, end, in)) return end - 1;
    return label_phrase_before(s, end, in);
}

bool number_label_after(const BindingState& s, std::size_t at, const InputSpec& in) {
    const auto& tk = s.tokens;
    // Past its percent sign, unit or scale ("40k true positives").
    std::size_t skip = 0;
    if (percent_follows(tk, at)) skip = 1;
    else if (const std::optional<UnitReading> unit = read_unit_text(tk, at)) skip = unit->token_count;
    else if (const std::optional<NumberScale> scale = read_number_scale(tk, at)) skip = scale->token_count;
    const std::size_t next = at + 1 + skip;
    if (next >= tk.size()) return false;
    return (tk[next].kind == TokenKind::Word && input_called(in, tk[next].lower)) || label_phrase_after(s, at, skip, in);
}

bool shared_by_meanings(const BindingState& s, std::size_t token, const InputSpec* own) {
    const QuestionToken& t = s.tokens[token];
    if (t.kind != TokenKind::Word || is_stop_word(t.lower) || called_by(s, t) != nullptr ||
        std::any_of(s.proc.inputs.begin(), s.proc.inputs.end(), [&](const InputSpec& in) { return unicode::lower(in.symbol) == t.lower; }))
        return false;
    const std::string term = normalize_term(without_apostrophes(t.lower));
    auto holds = [&](const InputSpec& x) {
        const std::vector<std::string> words = add_text_terms(x.meaning);
        return std::find(words.begin(), words.end(), term) != words.end();
    };
    if (own != nullptr && !holds(*own)) return false;
    return std::count_if(s.proc.inputs.begin(), s.proc.inputs.end(), holds) >= 2;
}

void claim_meaning_after(BindingState& s, std::size_t at, const InputSpec& in) {
    const auto& tk = s.tokens;
    if (tk[at].kind != TokenKind::Number) return;
    // The meaning's phrase whole, less the "number of" that the number itself says; its terms as
    // runs match them ("neighbors" is the word of "number of neighbours").
    const std::string& m = in.meaning;
    std::vector<RunWord> phrase = run_words(tokenize_question(std::string_view(m).substr(0, m.find_first_of("(:,;"))));
    if (phrase.size() > 2 && has_class(phrase[0].written, WordClass::CountNoun) && is_stop_word(phrase[1].written))
        phrase.erase(phrase.begin(), phrase.begin() + 2);
    if (phrase.empty()) return;
    const std::vector<RunWord> words = run_words(tk);
    auto first = std::find_if(words.begin(), words.end(), [&](const RunWord& w) { return w.token > at; });
    // Words of the capability's name may stand before it ("3 nearest neighbours").
    std::size_t expected = at + 1;
    while (first != words.end() && first->token == expected && first->term != phrase[0].term &&
           s.lexicon->name_terms.contains(first->term) && called_by(s, tk[first->token]) == nullptr) {
        ++first;
        ++expected;
    }
    for (const RunWord& p : phrase) {
        if (first == words.end() || first->token != expected || first->term != p.term) return;
        ++first;
        ++expected;
    }
    // The phrase ends there: "TN = 45 true negative rate" goes on to another noun.
    if (expected < tk.size() && tk[expected].kind == TokenKind::Word && !is_stop_word(tk[expected].lower)) return;
    for (std::size_t j = at + 1; j < expected; ++j) s.claims.claim(j, Claim::InputLabel, in.symbol);
}

void bind_free_numbers(BindingState& s) {
    const auto& tk = s.tokens;
    std::vector<FreeNumber> numbers;
    for (std::size_t i = 0; i < tk.size(); ++i) {
        if (tk[i].kind != TokenKind::Number || s.taken(i) || (i > 0 && tk[i - 1].text == "^") || dimension_word(tk, i))
            continue;
        // "z = - 2": the sign standing apart is unread, so the value is no input's; "n < 100",
        // "at most 5": a bound is no value.
        const bool bound = i > 0 && ((tk[i - 1].kind == TokenKind::Symbol && symbol_has(tk[i - 1].text, SymbolUse::Compares)) ||
                                     (tk[i - 1].kind == TokenKind::Word && has_class(tk[i - 1].lower, WordClass::Bound)));
        if (i > 0 && (sign_apart_before_value(tk, i - 1) || bound)) {
            s.claims.claim(i, Claim::StatedValue);
            ++s.reading.unread;
            continue;
        }
        FreeNumber num{i, tk[i].value, tk[i].text, percent_follows(tk, i), read_unit_text(tk, i), {}};
        std::size_t skip = num.percent ? 1 : num.unit ? num.unit->token_count : 0;
        if (std::optional<NumberScale> scale = num.percent || num.unit ? std::nullopt : read_number_scale(tk, i)) {
            s.claims.claim_range(i + 1, i + 1 + scale->token_count, Claim::StatedValue);
            if (!scale->readable) {
                s.doubt(unread_number_doubt(*scale));
                continue;
            }
            num.value = scale->value;
            num.text = scale->text;
            skip = scale->token_count;
        }
        const std::optional<std::vector<TermWeight>> label = label_terms(s, i);
        // "128-unit LSTM on 100-dimensional inputs": a number glued to the word after it counts
        // that word alone; the words before it are another phrase's.
        const bool glued = skip == 0 && i + 2 < tk.size() && tk[i + 1].text == "-" && !tk[i + 1].after_space &&
                           tk[i + 2].kind == TokenKind::Word && !tk[i + 2].after_space;
        num.nearby = label ? *label : glued ? nearby_terms(tk.subspan(i, 3), 0, 1, nullptr) : nearby_terms(tk, i, skip, &s.claims);
        num.skip = skip;
        numbers.push_back(std::move(num));
    }
    // A number that the names beside it leave in doubt is not placed.
    std::vector<const InputSpec*> named, held;
    std::vector<LabelSide> held_side;
    {
        std::vector<std::optional<const InputSpec*>> beside = names_beside(s, numbers);
        of_a_total(s, numbers, beside);
        const Held sides = held_by_label(s, numbers);
        std::vector<FreeNumber> kept;
        for (std::size_t r = 0; r < numbers.size(); ++r) {
            if (sides.both_sides[r]) beside[r] = std::nullopt;
            if (beside[r] && *beside[r] == nullptr && condition_on_output(s, numbers[r].at)) {
                s.claims.claim(numbers[r].at, Claim::StatedValue);
                beside[r] = std::nullopt;
            }
            if (!beside[r]) {
                ++s.reading.unread;
                continue;
            }
            named.push_back(*beside[r]);
            held.push_back(sides.by[r]);
            held_side.push_back(sides.side[r]);
            kept.push_back(std::move(numbers[r]));
        }
        numbers = std::move(kept);
    }
    const std::vector<const InputSpec*> scalars = unbound_scalar_inputs(s.proc.inputs, s.bound);
    ScoreTable table(numbers.size(), std::vector<float>(scalars.size(), 0.0f));
    for (std::size_t r = 0; r < numbers.size(); ++r)
        for (std::size_t c = 0; c < scalars.size(); ++c) {
            const FreeNumber& num = numbers[r];
            const InputSpec& in = *scalars[c];
            if (!unit_fits(s.pack, in, num.unit)) continue;
            if (in.type == InputType::Integer && (!is_whole(num.value) || num.percent)) continue;
            // An input named right beside the number takes it, and no other input does.
            if (named[r] != nullptr) {
                table[r][c] = named[r] == &in ? kNamedScore : 0.0f;
                continue;
            }
            const TermSet terms = input_terms(in);
            if (labelled_otherwise(tk, num.at, terms)) continue;
            table[r][c] = term_overlap_score(noun_after_fits(num.nearby, terms), terms, s.index.idf);
            if (held[r] == &in || top_count(tk, num.at, in)) table[r][c] += kNamedScore;
        }
    MarginAssignment a = scalars.empty() ? MarginAssignment{{}, {}, {}} : assign_by_score(table, kNumberRatio);
    if (scalars.empty())
        for (std::size_t r = 0; r < numbers.size(); ++r) a.rows.push_back(r);

    // A number no label holds is left out of the form, not given to the input in doubt.
    std::vector<std::size_t> unheld;
    for (const auto& [r, c] : a.pairs) {
        const FreeNumber& num = numbers[r];
        if (const std::optional<std::size_t> shared = result_word_before(s, num.at, *scalars[c]); shared && named[r] == nullptr) {
            s.doubt(quoted_word(tk[*shared].text) + " before " + tk[num.at].text + " names a result and a word of " +
                    scalars[c]->symbol + "; a word two meanings share holds no value");
            unheld.push_back(r);
            continue;
        }
        // "16 input channels 32 output channels": the phrase after 32 holds it; the word before it is the last one's.
        if (const std::optional<std::size_t> shared = shared_word_beside(s, num, *scalars[c]);
            shared && named[r] == nullptr && held[r] != scalars[c]) {
            s.doubt(quoted_word(tk[*shared].text) + " beside " + tk[num.at].text + " is a word of " + scalars[c]->symbol +
                    " and of another input; a word two meanings share holds no value");
            unheld.push_back(r);
            continue;
        }
        for (const OutputLexicon& out : s.lexicon->outputs)
            if (term_overlap_score(num.nearby, out.described, s.index.idf) > table[r][c]) {
                s.doubt("the words before " + tk[num.at].text + " describe a result, not " + scalars[c]->symbol);
                break;
            }
    }
    for (const auto& [r, c] : a.pairs) {
        if (std::find(unheld.begin(), unheld.end(), r) != unheld.end()) {
            ++s.reading.unread;
            continue;
        }
        const std::size_t at = numbers[r].at;
        s.bind(scalars[c]->symbol, free_number_value(s, numbers[r], *scalars[c]), at);
        if (held[r] == scalars[c]) s.label_side[scalars[c]->symbol] = held_side[r];
        claim_label_before(s, at, *scalars[c]);
        claim_meaning_after(s, at, *scalars[c]);
        // "tau 0.1": the symbol or name right before it that placed it is its label.
        if (named[r] == scalars[c] && at > 0 && input_named_at(s, at - 1) == scalars[c])
            s.claims.claim(at - 1, Claim::InputLabel, scalars[c]->symbol);
    }
    s.reading.unread += a.rows.size();
}

namespace {

// Whether a word of the value is a word of another input's meaning or choices: "distance" of
// the weights is also the metric's "distance".
bool shared_with_another_input(const Procedure& p, const InputSpec& own, std::span<const std::string> value) {
    for (const InputSpec& in : p.inputs) {
        if (&in == &own) continue;
        std::vector<std::string> words = phrase_terms(in.meaning);
        for (const std::string& c : in.choices)
            for (std::string& w : phrase_terms(c)) words.push_back(std::move(w));
        for (const std::string& v : value)
            if (std::find(words.begin(), words.end(), v) != words.end()) return true;
    }
    return false;
}

}  // namespace

void bind_choices(BindingState& s) {
    const std::vector<RunWord> words = run_words(s.tokens);
    // A word a choice of this phase took binds nothing else.
    auto consumed = [&](std::size_t w) { return s.claims.owned(words[w].token, Claim::Choice); };
    auto any_consumed = [&](const WordRun& run) {
        for (std::size_t w = run.start; w < run.end; ++w)
            if (consumed(w)) return true;
        return false;
    };
    const std::vector<const InputSpec*> open = unbound_choice_inputs(s.proc.inputs, s.bound);
    std::vector<bool> settled(open.size(), false);
    // First the values written beside their input's noun ("euclidean distance", "distance
    // weighting"): they consume that noun, so it binds nothing else. Then the values written
    // alone, when no other input could mean their words.
    for (const bool beside_noun : {true, false}) {
        for (std::size_t k = 0; k < open.size(); ++k) {
            if (settled[k]) continue;
            const InputSpec& in = *open[k];
            const std::vector<std::string> nouns = choice_nouns(in);
            const std::vector<ChoicePhrase> phrases = choice_phrases(in, s.lexicon->inputs[static_cast<std::size_t>(&in - s.proc.inputs.data())]);
            const std::string* written = nullptr;
            std::vector<std::size_t> taken;
            std::optional<std::size_t> negation;
            std::size_t count = 0;
            for (const ChoicePhrase& phrase : phrases) {
                if (!beside_noun && shared_with_another_input(s.proc, in, phrase.terms)) continue;
                for (const WordRun& run : phrase_runs(phrase.terms, words)) {
                    if (any_consumed(run)) continue;
                    std::vector<std::size_t> these;
                    for (std::size_t w = run.start; w < run.end; ++w) these.push_back(w);
                    if (beside_noun) {
                        if (run.end < words.size() && !consumed(run.end) && is_choice_noun(words[run.end].term, nouns))
                            these.push_back(run.end);
                        else if (run.start > 0 && !consumed(run.start - 1) && is_choice_noun(words[run.start - 1].term, nouns))
                            these.push_back(run.start - 1);
                        else
                            continue;
                    }
                    // "not distance-weighted" names the other of two values, and nothing of more.
                    const NamedChoice named = named_choice(in, *phrase.choice, words, run);
                    if (named.choice == nullptr) continue;
                    if (written != named.choice) ++count;
                    written = named.choice;
                    if (named.negation) negation = named.negation;
                    taken.insert(taken.end(), these.begin(), these.end());
                    break;
                }
            }
            if (count == 0) continue;
            settled[k] = true;
            // Another of its values written as well ("macro and micro averaging"): no choice.
            for (const ChoicePhrase& phrase : phrases)
                for (const WordRun& run : phrase_runs(phrase.terms, words)) {
                    if (any_consumed(run)) continue;
                    const NamedChoice named = named_choice(in, *phrase.choice, words, run);
                    if (named.choice != nullptr && named.choice != written) count = 2;
                }
            if (count > 1) {
                s.doubt("several values of " + in.symbol + " are written");
                continue;
            }
            bind_value(s.bound, in.symbol, InputValue::text(*written));
            for (std::size_t w : taken) s.claims.claim(words[w].token, Claim::Choice, in.symbol);
            if (negation) s.claims.claim(*negation, Claim::Negation, in.symbol);
        }
    }
}

void claim_input_words(BindingState& s) {
    // The words of an input's meaning written beside its placed value are that input's label.
    for (const InputLexicon& in : s.lexicon->inputs)
        if (const std::optional<std::size_t> at = s.value_at(in.symbol))
            claim_meaning_before(s.claims, *s.lexicon, in, s.tokens, *at,
                                 s.label_side.contains(in.symbol) ? s.label_side.at(in.symbol) : LabelSide::Both);
    // A word two bindings claim reads both ways: neither value is offered.
    for (std::size_t t : s.claims.claimed_twice()) {
        const std::vector<std::string> owners = s.claims.owners(t);
        s.doubt("the word '" + s.tokens[t].text + "' is read for both " + owners[0] + " and " + owners[1]);
        for (const std::string& symbol : owners) s.bound.erase(symbol);
    }
}

void collect_inputs(BindingState& s) {
    for (std::string& w : question_words(s.tokens)) s.question_terms.insert(normalize_term(w));
    for (const InputSpec& in : s.proc.inputs) {
        // A value left in doubt ("y_pred and [...] y and [...]") is no reading's: the form opens without it.
        const bool doubted = std::find(s.reading.in_doubt.begin(), s.reading.in_doubt.end(), in.symbol) != s.reading.in_doubt.end();
        if (auto it = s.bound.find(in.symbol); it != s.bound.end() && !doubted) {
            s.reading.inputs.emplace_back(in.symbol, it->second);
            continue;
        }
        if (in.required) {
            s.reading.needs.push_back(in.symbol);
            continue;
        }
        if (in.type == InputType::Choice) continue;
        for (const std::string& t : add_text_terms(in.meaning)) {
            if (is_data_set_noun(t) || !s.question_terms.contains(t)) continue;
            auto idf = s.index.idf.find(t);
            if (idf == s.index.idf.end() || idf->second < s.idf_floor) continue;
            s.doubt("the question mentions '" + written_term(s.tokens, t) + "' of the optional input " + in.symbol + ", which is not read");
            break;
        }
    }
}

}  // namespace qn::binding
