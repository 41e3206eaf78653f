// The stored questions (every ask table and every capability's documented questions) changed in
// ways whose effect is known, each change rotated over the questions by a hash of the question:
// a change that says nothing new (a word that changes nothing put in at a gap, "=" written ":" or
// left out, the labels listed before their values, the answered output's two arguments written as
// a direction phrase in its order) keeps the answer or refuses; a change that alters the question
// (a mark no rule reads, spaced or glued at a gap; a labelled input of a sibling capability; the
// values of two labels exchanged; the direction phrase in the other order) never keeps the
// answer. The questions are cut into parts that run apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/asked_output.h"
#include "qn/ask/capability_lexicon.h"
#include "qn/ask/tokenizer.h"
#include "qn/ask/word_classes.h"
#include "qn/unicode/unicode.h"
#include "test_parts.h"

namespace dsml {
namespace {

using qn::Json;

// Every stored question once, in a fixed order.
const std::vector<std::string>& stored_questions() {
    static const std::vector<std::string> questions = [] {
        std::set<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(DSML_ASK_TABLES_DIR)) {
            const std::string file = entry.path().filename().string();
            if (!file.starts_with("ask_") || !file.ends_with(".jsonl")) continue;
            for (const AskRow& row : read_ask_table(file.substr(0, file.size() - 6))) all.insert(row.question);
        }
        for (const qn::Procedure& p : model_accessor().procedures) all.insert(p.questions.begin(), p.questions.end());
        return std::vector<std::string>(all.begin(), all.end());
    }();
    return questions;
}

std::vector<std::string> part_of(const ::test::Part& part) {
    std::vector<std::string> mine;
    const std::vector<std::string>& all = stored_questions();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (part.holds(i)) mine.push_back(all[i]);
    return mine;
}

bool solved(const Json& reply) { return text_of(reply["outcome"]) == "SOLVED"; }

bool same_answer(const Json& a, const Json& b) {
    return solved(a) && solved(b) && text_of(a["capability"]) == text_of(b["capability"]) &&
           a["answer"]["solved_for"] == b["answer"]["solved_for"] && a["answer"]["values"] == b["answer"]["values"];
}

const qn::Procedure* answered_by(const Json& reply) {
    return qn::find_procedure(model_accessor().procedures, text_of(reply["capability"]));
}

// The part's questions answered as they stand, with their replies and capabilities.
struct Answered {
    std::string question;
    Json reply;
    const qn::Procedure* capability;
};
std::vector<Answered> answered_in(const ::test::Part& part) {
    std::vector<Answered> out;
    for (const std::string& q : part_of(part)) {
        Json reply = qn::ask(model_accessor(), q);
        const qn::Procedure* p = answered_by(reply);
        if (solved(reply) && p != nullptr) out.push_back({q, std::move(reply), p});
    }
    return out;
}

// The question cut at its spaces, and after which pieces a gap stands outside every bracket.
struct Pieces {
    std::vector<std::string> pieces;
    std::vector<std::size_t> gaps;  // k: between pieces k - 1 and k (0: before the first)
};
Pieces pieces_of(const std::string& q) {
    Pieces p;
    std::string current;
    for (char c : q) {
        if (c == ' ') {
            if (!current.empty()) p.pieces.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) p.pieces.push_back(current);
    int depth = 0;
    p.gaps.push_back(0);
    for (std::size_t k = 0; k < p.pieces.size(); ++k) {
        for (char c : p.pieces[k]) depth += (c == '[' || c == '(') ? 1 : (c == ']' || c == ')') ? -1 : 0;
        if (depth == 0 && k + 1 < p.pieces.size()) p.gaps.push_back(k + 1);
    }
    return p;
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string q;
    for (const std::string& piece : pieces) q += (q.empty() ? "" : " ") + piece;
    return q;
}

std::string with_piece_at(const Pieces& p, std::size_t gap, const std::string& piece) {
    std::vector<std::string> out = p.pieces;
    out.insert(out.begin() + std::ptrdiff_t(gap), piece);
    return joined(out);
}

// The words of the capability's own data, lower-cased: there a word may be read.
std::set<std::string> data_words(const qn::Procedure& p) {
    std::set<std::string> words;
    auto add = [&](const std::string& text) {
        std::string w;
        for (char c : qn::unicode::lower(text) + " ") {
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') {
                w += c;
            } else {
                if (!w.empty()) words.insert(w);
                w.clear();
            }
        }
    };
    add(p.name);
    for (const std::string& k : p.keywords) add(k);
    for (const qn::InputSpec& in : p.inputs) {
        add(in.symbol);
        for (const std::string& n : in.names) add(n);
        for (const std::string& c : in.choices) add(c);
    }
    for (const qn::OutputSpec& out : p.outputs) {
        add(out.symbol);
        for (const std::string& n : out.names) add(n);
    }
    return words;
}

// Words of the classes that change nothing, of no class that does anything else, and of no
// capability's own data ("train", "new", "point" of "split point" are read there).
std::vector<std::string> words_that_change_nothing() {
    std::set<std::string> held;
    for (const qn::Procedure& p : model_accessor().procedures) held.merge(data_words(p));
    using W = qn::WordClass;
    constexpr qn::WordClasses kNothing = W::Neutral | W::Filler | W::Harmless | W::Ordinary | W::Stop | W::Article;
    constexpr qn::WordClasses kAlsoNothing = kNothing | W::DataSetNoun | W::Opening | W::PhraseEnd | W::ComplementSkip;
    std::set<std::string> found;
    for (qn::WordClasses cls : {W::Neutral, W::Filler, W::Harmless, W::Ordinary, W::Stop, W::Article})
        for (std::string_view w : qn::words_of(cls)) {
            const qn::WordClasses all = qn::word_classes(w);
            const qn::WordClasses rest{all.low & ~kAlsoNothing.low, all.high & ~kAlsoNothing.high};
            if (!rest.any() && !held.contains(std::string(w))) found.insert(std::string(w));
        }
    return std::vector<std::string>(found.begin(), found.end());
}

// "=" written ":" or left out, and a label's ":" written "=": one of the two, taking turns.
std::string label_signs_changed(const Pieces& p, std::size_t turn) {
    std::vector<std::string> out;
    bool changed = false;
    for (std::size_t k = 0; k < p.pieces.size(); ++k) {
        const std::string& piece = p.pieces[k];
        const bool value_next = k + 1 < p.pieces.size() &&
                                (std::isdigit(static_cast<unsigned char>(p.pieces[k + 1][0])) || p.pieces[k + 1][0] == '[' ||
                                 p.pieces[k + 1][0] == '-');
        if (piece == "=" && k > 0 && std::isalpha(static_cast<unsigned char>(out.back().back()))) {
            if (turn % 2 == 0) out.back() += ":";
            changed = true;
            continue;
        }
        if (piece.size() > 1 && piece.back() == ':' && value_next && std::isalpha(static_cast<unsigned char>(piece[0]))) {
            out.push_back(piece.substr(0, piece.size() - 1));
            out.push_back("=");
            changed = true;
            continue;
        }
        out.push_back(piece);
    }
    return changed ? joined(out) : "";
}

// Marks no rule reads: each refuses the question wherever it stands.
const std::vector<std::string> kUnreadMarks = {
    "\u00B2", "\u00B3", "\u00B9", "\u2070", "\u2074", "\u2075", "\u2076", "\u2077", "\u2078", "\u2079", "\u207A", "\u207B",
    "\u2080", "\u2081", "\u2082", "\u2083", "\u221A", "\u221B", "\u221C", "\u2207", "\u2202", "\u2211", "\u220F", "\u222B",
    "\u00B1", "\u2213", "\u2248", "\u2260", "\u2261", "\u221D", "\u221E", "\u2208", "\u2209", "\u222A", "\u2229", "\u2227",
    "\u2228", "\u00AC", "\u2200", "\u2203", "\u00F7", "~",      "#",      "$",      "\u20AC", "\u00A3", "\u00A5", "\u00A7",
    "\u00B6", "\u2020", "\u2021", "\u2022", "\u00BD", "\u00BC", "\u00BE", "\u2153", "\u2030", "\u2032", "\u2033", "\u2034",
    "\\",     "\u2190", "\u2191", "\u2193", "\u21D2", "\u21D4", "\u2282", "\u2286", "\u22A5", "\u2220", "\u2605", "\u00A9",
    "\u00AE", "<",      ">",      "'",      "|"};

// A glued quote after a word's "s" is its plural's possessive, read with it.
bool glue_fits(const std::string& before, const std::string& mark) {
    return !(mark == "'" && !before.empty() && std::tolower(static_cast<unsigned char>(before.back())) == 's');
}

struct Tally {
    int bases = 0, asked = 0, kept = 0, refused = 0, changed = 0, broken = 0;
    void print(const char* what, const ::test::Part& part) const {
        std::cout << what << " (part " << part.index + 1 << " of " << part.count << "): " << bases << " answered questions, " << asked << " changed, " << kept
                  << " kept, " << changed << " answered otherwise, " << refused << " refused, " << broken << " broken\n";
    }
};

class AskChangedQuestions : public testing::TestWithParam<::test::Part> {};

// What a changed question must give: the answer it gave before, or another one (another answer
// or other inputs, when the values were moved between inputs); a refusal is always allowed.
// A refusal: no answer is right. The same inputs: any answer, with the values where they were.
enum class Follows { TheAnswer, AnotherAnswer, AnotherAnswerOrInputs, Refusal, TheInputs };

// The same values in the same inputs, however each was written ("[1, 2]" as text or a list).
bool same_inputs(const Json& read, const Json& expected) {
    if (read.size() != expected.size()) return false;
    for (const auto& [symbol, value] : expected.members()) {
        const Json* mine = read.find(symbol);
        if (mine == nullptr || !same_input(*mine, value)) return false;
    }
    return true;
}

// Changed questions that a fault of the reader answers against their rule, found when a new table
// brought their stored question in: reported, not failed, until the reader is mended.
const std::set<std::string> kKnownBroken = {};

// Asks the changed question and counts it; a SOLVED reply that breaks the rule fails with both
// readings.
void expect_follows(Tally& t, const Json& before, const std::string& q, Follows rule) {
    ++t.asked;
    const Json reply = qn::ask(model_accessor(), q);
    if (!solved(reply)) {
        ++t.refused;
        return;
    }
    const bool same = same_answer(reply, before) && (rule != Follows::AnotherAnswerOrInputs || reply["inputs"] == before["inputs"]);
    same ? ++t.kept : ++t.changed;
    const bool follows = rule == Follows::TheInputs ? same_inputs(reply["inputs"], before["inputs"])
                                                    : rule != Follows::Refusal && same == (rule == Follows::TheAnswer);
    const bool known = kKnownBroken.contains(q);
    if (known) std::cout << (follows ? "  no longer broken, take it off the list: " : "  known broken: ") << q << "\n";
    if (follows || known) return;
    ++t.broken;
    ADD_FAILURE() << (same ? "answered as before: " : "answered otherwise: ") << q << "\n  " << text_of(reply["capability"]) << " "
                  << text_of(reply["answer"]["solved_for"]) << " " << reply["inputs"].to_string() << "\n  before: "
                  << text_of(before["capability"]) << " " << text_of(before["answer"]["solved_for"]) << " "
                  << before["inputs"].to_string();
}

// A changes-nothing word put in at a gap, and the label's sign written otherwise: never another
// answer.
TEST_P(AskChangedQuestions, AChangeThatSaysNothingKeepsTheAnswerOrRefuses) {
    const std::vector<std::string> words = words_that_change_nothing();
    ASSERT_GE(words.size(), 40u);
    Tally t;
    for (const auto& [q, before, p] : answered_in(GetParam())) {
        ++t.bases;
        const Pieces pieces = pieces_of(q);
        const std::size_t seed = seed_of(q);
        // Two words at two gaps.
        for (std::size_t k = 0; k < 2; ++k) {
            const std::string& word = words[(seed + 7 * k) % words.size()];
            expect_follows(t, before, with_piece_at(pieces, pieces.gaps[(seed / 3 + 5 * k) % pieces.gaps.size()], word),
                           Follows::TheAnswer);
        }
        if (const std::string signs = label_signs_changed(pieces, seed); !signs.empty()) expect_follows(t, before, signs, Follows::TheAnswer);
    }
    t.print("changes that say nothing", GetParam());
    EXPECT_EQ(t.broken, 0);
}

// A mark no rule reads, a sibling's labelled input, two labels' values exchanged: never the
// answer given before.
TEST_P(AskChangedQuestions, AChangeThatAltersTheQuestionNeverKeepsTheAnswer) {
    const qn::ModelPack& pack = model_accessor();
    Tally marks, siblings, swaps;
    for (const auto& [q, before, p] : answered_in(GetParam())) {
        ++marks.bases;
        const Pieces pieces = pieces_of(q);
        const std::size_t seed = seed_of(q);
        // Marks spaced at a gap and glued onto the piece before a gap.
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string& mark = kUnreadMarks[(seed + 11 * k) % kUnreadMarks.size()];
            const std::size_t gap = pieces.gaps[(seed / 7 + 3 * k) % pieces.gaps.size()];
            if (k < 2) {
                expect_follows(marks, before, with_piece_at(pieces, gap, mark), Follows::AnotherAnswer);
            } else if (gap > 0 && glue_fits(pieces.pieces[gap - 1], mark)) {
                std::vector<std::string> glued = pieces.pieces;
                glued[gap - 1] += mark;
                expect_follows(marks, before, joined(glued), Follows::AnotherAnswer);
            }
        }
        // A sign spaced before a value.
        for (std::size_t k = 0; k < pieces.pieces.size(); ++k) {
            const std::string& piece = pieces.pieces[(seed + k) % pieces.pieces.size()];
            const std::size_t at = (seed + k) % pieces.pieces.size();
            // A value: a list, or a number ("2-D" is a word, and a dash before a word is read).
            if (piece[0] != '[' && piece.find_first_not_of("0123456789.,?") != std::string::npos) continue;
            if (std::find(pieces.gaps.begin(), pieces.gaps.end(), at) == pieces.gaps.end()) continue;
            expect_follows(marks, before, with_piece_at(pieces, at, seed % 2 == 0 ? "-" : "\u2212"), Follows::AnotherAnswer);
            break;
        }
        // A labelled input of a capability of the same topic that this one does not take.
        const std::set<std::string> own = data_words(*p);
        std::vector<std::pair<const qn::Procedure*, const qn::InputSpec*>> foreign;
        for (const qn::Procedure& s : pack.procedures) {
            if (s.topic != p->topic || s.key == p->key) continue;
            for (const qn::InputSpec& in : s.inputs) {
                const std::string label = qn::unicode::lower(in.symbol);
                if (!own.contains(label) && q.find(in.symbol) == std::string::npos) foreign.emplace_back(&s, &in);
            }
        }
        if (!foreign.empty()) {
            const auto& [s, in] = foreign[seed % foreign.size()];
            // A number or a list: a choice's word may name a result of this capability too
            // ("metric = euclidean" beside the euclidean distance), which is a fault of its own.
            for (const ExampleInput& e : example_inputs(*s))
                if (e.symbol == in->symbol && (e.value.is_number() || e.value.is_array())) {
                    std::string changed = q;
                    const std::size_t end = changed.find_last_not_of(" ?.!");
                    changed.insert(end + 1, ", " + e.symbol + " = " + e.written);
                    ++siblings.bases;
                    expect_follows(siblings, before, changed, Follows::AnotherAnswer);
                }
        }
        // Two labels of the answered capability written "label = value", their values exchanged.
        std::vector<std::size_t> labelled;
        for (std::size_t k = 0; k + 2 < pieces.pieces.size(); ++k) {
            if (pieces.pieces[k + 1] != "=") continue;
            const qn::InputSpec* in = input_of(*p, pieces.pieces[k]);
            std::string v = pieces.pieces[k + 2];
            if (in != nullptr && (v[0] == '[' || std::isdigit(static_cast<unsigned char>(v[0])))) labelled.push_back(k);
        }
        for (std::size_t a = 0; a < labelled.size(); ++a)
            for (std::size_t b = a + 1; b < labelled.size(); ++b) {
                if ((seed + a + b) % 2 != 0) continue;
                std::vector<std::string> out = pieces.pieces;
                std::string& va = out[labelled[a] + 2];
                std::string& vb = out[labelled[b] + 2];
                // Whole values only: one piece each, with the comma after it kept in place.
                const bool comma_a = va.back() == ',', comma_b = vb.back() == ',';
                std::string xa = comma_a ? va.substr(0, va.size() - 1) : va, xb = comma_b ? vb.substr(0, vb.size() - 1) : vb;
                if (xa == xb || xa.find_first_of("[]") != xb.find_first_of("[]") || xa.back() == '?' || xb.back() == '?')
                    continue;
                if (std::count(xa.begin(), xa.end(), '[') != std::count(xa.begin(), xa.end(), ']') ||
                    std::count(xb.begin(), xb.end(), '[') != std::count(xb.begin(), xb.end(), ']'))
                    continue;
                va = xb + (comma_a ? "," : "");
                vb = xa + (comma_b ? "," : "");
                ++swaps.bases;
                expect_follows(swaps, before, joined(out), Follows::AnotherAnswerOrInputs);
                a = b = labelled.size();
            }
    }
    marks.print("unread marks", GetParam());
    siblings.print("a sibling's input added", GetParam());
    swaps.print("two labels' values exchanged", GetParam());
    EXPECT_EQ(marks.broken + siblings.broken + swaps.broken, 0);
}

// "label = value" written as the pieces [label, value): the value may span pieces ("[1,", "2]")
// and keeps the mark after it ("," "?") apart.
struct LabelledValue {
    std::size_t label = 0, end = 0;
    std::string value, mark;
};
std::vector<LabelledValue> labelled_values(const Pieces& p, const qn::Procedure& cap) {
    std::vector<LabelledValue> found;
    for (std::size_t k = 0; k + 2 < p.pieces.size(); ++k) {
        if (p.pieces[k + 1] != "=" || input_of(cap, p.pieces[k]) == nullptr) continue;
        const char first = p.pieces[k + 2][0];
        if (first != '[' && first != '-' && !std::isdigit(static_cast<unsigned char>(first))) continue;
        LabelledValue v{k, k + 2, "", ""};
        int depth = 0;
        do {
            for (char c : p.pieces[v.end]) depth += c == '[' ? 1 : c == ']' ? -1 : 0;
            v.value += (v.value.empty() ? "" : " ") + p.pieces[v.end];
            ++v.end;
        } while (depth > 0 && v.end < p.pieces.size());
        if (depth != 0) continue;
        // A list written without brackets runs on over its commas ("kernels = 3, 3, 5; ...").
        const auto number = [](const std::string& piece) {
            return !piece.empty() && (piece[0] == '-' || std::isdigit(static_cast<unsigned char>(piece[0])));
        };
        if (first != '[' && is_list(*input_of(cap, p.pieces[k])))
            while (v.value.ends_with(",") && v.end < p.pieces.size() && number(p.pieces[v.end]))
                v.value += " " + p.pieces[v.end++];
        const std::size_t cut = v.value.find_last_not_of(",.?!;:");
        v.mark = v.value.substr(cut + 1);
        v.value.resize(cut + 1);
        found.push_back(v);
        k = v.end - 1;
    }
    return found;
}

// Two labelled values next to each other ("a = 1, b = 2"), as pieces of the question.
std::optional<std::pair<LabelledValue, LabelledValue>> neighbours(const Pieces& p, const qn::Procedure& cap, std::size_t seed) {
    const std::vector<LabelledValue> mentions = labelled_values(p, cap);
    std::vector<std::size_t> pairs;
    for (std::size_t m = 0; m + 1 < mentions.size(); ++m) {
        const LabelledValue &a = mentions[m], &b = mentions[m + 1];
        const bool next = b.label == a.end || (b.label == a.end + 1 && p.pieces[a.end] == "and");
        if (next && (a.mark.empty() || a.mark == ",") && p.pieces[a.label] != p.pieces[b.label]) pairs.push_back(m);
    }
    if (pairs.empty()) return std::nullopt;
    const std::size_t m = pairs[seed % pairs.size()];
    return std::pair{mentions[m], mentions[m + 1]};
}

// The question with the two mentions [a.label, b.end) written as `written` (b's mark kept).
std::string with_mentions_as(const Pieces& p, const LabelledValue& a, const LabelledValue& b, const std::string& written) {
    std::vector<std::string> out(p.pieces.begin(), p.pieces.begin() + std::ptrdiff_t(a.label));
    out.push_back(written + b.mark);
    out.insert(out.end(), p.pieces.begin() + std::ptrdiff_t(b.end), p.pieces.end());
    return joined(out);
}

// Two labelled values one after the other ("a = 1, b = 2", "a = 1 and b = 2") written as the
// labels first and the values after them, in the same order: "a and b: 1, 2".
std::string labels_listed_first(const Pieces& p, const qn::Procedure& cap, std::size_t seed) {
    const auto pair = neighbours(p, cap, seed);
    if (!pair) return "";
    const auto& [a, b] = *pair;
    const bool turned = (seed / 5) % 2 == 1;  // "b and a: vb, va" names them in the other order
    const std::string& la = p.pieces[(turned ? b : a).label];
    const std::string& lb = p.pieces[(turned ? a : b).label];
    const std::string& va = (turned ? b : a).value;
    const std::string& vb = (turned ? a : b).value;
    static const char* const kShapes[] = {"%a and %b: %x, %y", "%a and %b = %x, %y", "%a, %b = %x, %y", "%a and %b %x and %y"};
    std::string shape = kShapes[(seed / 11) % std::size(kShapes)], written;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] != '%') {
            written += shape[i];
            continue;
        }
        const char which = shape[++i];
        written += which == 'a' ? la : which == 'b' ? lb : which == 'x' ? va : vb;
    }
    return with_mentions_as(p, a, b, written);
}

// The two arguments of the answered output ("KL(q || p)": q, then p) written with their values
// as a direction phrase (or with the words `between` them), in that order or the other: "of q =
// [...] from p = [...]", "y = [...] given x = [...]", "of p = [...] and q = [...]" for "H(p, q)".
// Empty when the question does not label both with values.
std::string direction_phrase(const Pieces& p, const qn::Procedure& cap, const qn::WrittenArguments& args, bool other_order,
                             std::size_t seed, const char* between = nullptr) {
    const std::vector<LabelledValue> mentions = labelled_values(p, cap);
    auto find = [&](const std::string& symbol) -> const LabelledValue* {
        for (const LabelledValue& m : mentions)
            if (qn::unicode::lower(p.pieces[m.label]) == qn::unicode::lower(symbol)) return &m;
        return nullptr;
    };
    const LabelledValue* first = find(other_order ? args.second : args.first);
    const LabelledValue* second = find(other_order ? args.first : args.second);
    if (first == nullptr || second == nullptr || first->value == second->value) return "";
    const std::string sign = seed % 3 == 2 ? ":" : " =";
    auto said = [&](const LabelledValue& m) { return p.pieces[m.label] + sign + " " + m.value; };
    const char* joiner = between != nullptr                      ? between
                         : args.join == qn::ArgumentJoin::DoubleBar ? " from "
                         : args.join == qn::ArgumentJoin::Bar       ? " given "
                                                                    : " and ";
    std::string phrase = (args.join == qn::ArgumentJoin::Bar && between == nullptr ? "" : "of ") + said(*first) + joiner + said(*second);
    const LabelledValue& earlier = first->label < second->label ? *first : *second;
    const LabelledValue& later = first->label < second->label ? *second : *first;
    std::vector<std::string> out(p.pieces.begin(), p.pieces.begin() + std::ptrdiff_t(earlier.label));
    // "for of q ..." reads as no one writes: the phrase's own "of" stands for the word before it.
    // "KL divergence: of q ..." too.
    if (phrase.starts_with("of ") && !out.empty() && (out.back() == "for" || out.back() == "with" || out.back() == "of"))
        out.pop_back();
    else if (phrase.starts_with("of ") && !out.empty() && out.back().size() > 1 && out.back().back() == ':')
        out.back().pop_back();
    out.push_back(phrase + earlier.mark);
    for (std::size_t k = earlier.end; k < later.label; ++k) out.push_back(p.pieces[k]);
    // The later mention goes, with the "and" before it; the end of the sentence stays.
    if (!out.empty() && out.back() == "and") out.pop_back();
    if (later.mark != "," && !later.mark.empty()) {
        while (!out.back().empty() && out.back().back() == ',') out.back().pop_back();
        out.back() += later.mark;
    }
    out.insert(out.end(), p.pieces.begin() + std::ptrdiff_t(later.end), p.pieces.end());
    return joined(out);
}

// The same mentions written otherwise: the labels listed before their values, or the answered
// output's two arguments as a direction phrase in its own order, keep the answer or refuse; the
// phrase in the other order never keeps it.
TEST_P(AskChangedQuestions, MentionsWrittenInAnotherShapeKeepTheirRolesOrRefuse) {
    Tally listed, along, against;
    for (const auto& [q, before, p] : answered_in(GetParam())) {
        const Pieces pieces = pieces_of(q);
        const std::size_t seed = seed_of(q);
        if (const std::string changed = labels_listed_first(pieces, *p, seed); !changed.empty()) {
            ++listed.bases;
            expect_follows(listed, before, changed, Follows::TheAnswer);
        }
        const std::string asked = text_of(before["answer"]["solved_for"]);
        const auto out = std::find_if(p->outputs.begin(), p->outputs.end(), [&](const qn::OutputSpec& o) { return o.symbol == asked; });
        const std::optional<qn::WrittenArguments> args = out != p->outputs.end() ? qn::meaning_arguments(out->meaning) : std::nullopt;
        if (!args) continue;
        if (const std::string same = direction_phrase(pieces, *p, *args, false, seed); !same.empty()) {
            ++along.bases;
            expect_follows(along, before, same, Follows::TheAnswer);
        }
        if (const std::string other = direction_phrase(pieces, *p, *args, true, seed); !other.empty()) {
            ++against.bases;
            expect_follows(against, before, other, Follows::AnotherAnswer);
        }
    }
    listed.print("labels listed before their values", GetParam());
    along.print("a direction phrase in the answered order", GetParam());
    against.print("a direction phrase in the other order", GetParam());
    EXPECT_EQ(listed.broken + along.broken + against.broken, 0);
}

// A changed question that must not be answered at all.
void expect_refused(Tally& t, const std::string& q) {
    ++t.asked;
    const Json reply = qn::ask(model_accessor(), q);
    if (!solved(reply)) {
        ++t.refused;
        return;
    }
    ++t.broken;
    ADD_FAILURE() << "answered: " << q << "\n  " << text_of(reply["capability"]) << " "
                  << text_of(reply["answer"]["solved_for"]) << " " << reply["inputs"].to_string();
}

// The words an output is asked by: its first name, else its symbol's words.
std::string output_words(const qn::OutputSpec& out) {
    std::string words = out.names.empty() ? out.symbol : out.names.front();
    std::replace(words.begin(), words.end(), '_', ' ');
    return words;
}

// Whether the question writes the words as words of their own, case aside.
std::size_t words_at(const std::string& q, const std::string& words) {
    const std::string lq = qn::unicode::lower(q), lw = qn::unicode::lower(words);
    for (std::size_t at = lq.find(lw); at != std::string::npos; at = lq.find(lw, at + 1)) {
        const bool starts = at == 0 || !std::isalnum(static_cast<unsigned char>(lq[at - 1]));
        const std::size_t end = at + lw.size();
        const bool ends = end == lq.size() || !std::isalnum(static_cast<unsigned char>(lq[end]));
        if (starts && ends) return at;
    }
    return std::string::npos;
}

// Whether the question opens with a question word: an asking verb that names only the
// capability ("Give me balanced class weights …") asks nothing of its own.
bool opened_by_asking_word(const std::string& q) {
    const std::string first = qn::unicode::lower(q.substr(0, q.find(' ')));
    return qn::has_class(first, qn::WordClass::Interrogative);
}

// A second question after the first, or a title naming another result before it: refused,
// whatever either asks, unless both ask one result. A choice's value written as an adjective of
// the answered result's name chooses nothing and is refused.
TEST_P(AskChangedQuestions, ASecondQuestionOrAChoiceBesideTheResultIsRefused) {
    Tally second, titled, adjective, title, in_place;
    for (const auto& [q, before, p] : answered_in(GetParam())) {
        const std::string asked = text_of(before["answer"]["solved_for"]);
        const auto answered = std::find_if(p->outputs.begin(), p->outputs.end(), [&](const qn::OutputSpec& o) { return o.symbol == asked; });
        if (answered == p->outputs.end()) continue;
        const std::size_t seed = seed_of(q);
        const std::size_t end = q.find_last_not_of(" ?.!");
        const std::string body = q.substr(0, end + 1);
        // Another result, by words the answered one's names do not hold, nor the capability's
        // name (a title naming the capability asks nothing), and not the result its name asks.
        const std::string& bare = p->name_outputs.empty() ? p->primary : p->name_outputs.front();
        std::vector<const qn::OutputSpec*> others;
        for (const qn::OutputSpec& o : p->outputs)
            if (o.symbol != asked && o.symbol != bare && words_at(q, output_words(o)) == std::string::npos &&
                words_at(p->name, output_words(o)) == std::string::npos &&
                words_at(output_words(*answered), output_words(o)) == std::string::npos &&
                words_at(output_words(o), output_words(*answered)) == std::string::npos && output_words(o).size() > 2)
                others.push_back(&o);
        if (opened_by_asking_word(q) && !others.empty()) {
            const std::string other = output_words(*others[seed % others.size()]);
            ++second.bases;
            expect_refused(second, body + ", and what is its " + other + "?");
            expect_refused(second, body + "? What is the " + other + "?");
            expect_refused(second, body + ". Also, what is the " + other + "?");
            ++titled.bases;
            std::string lowered = q;
            lowered[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowered[0])));
            expect_refused(titled, other + ": " + lowered);
        }
        // The capability's name as a title, every input labelled, then the question: the answer.
        const Pieces pieces = pieces_of(q);
        const std::vector<LabelledValue> mentions = labelled_values(pieces, *p);
        std::string title_name = p->name.substr(0, p->name.find_first_of("(["));
        while (!title_name.empty() && title_name.back() == ' ') title_name.pop_back();
        if (!mentions.empty() && mentions.size() == before["inputs"].size()) {
            std::string values;
            for (const LabelledValue& m : mentions) values += (values.empty() ? "" : ", ") + pieces.pieces[m.label] + " = " + m.value;
            ++title.bases;
            const std::string titled_q = title_name + ": " + values + ". What is the " + output_words(*answered) + "?";
            const int refused = title.refused;
            expect_follows(title, before, titled_q, Follows::TheAnswer);
            // A title naming the capability asks nothing: the question after it is answered.
            if (title.refused > refused) {
                ++title.broken;
                ADD_FAILURE() << "refused: " << titled_q << "\n  before: " << q;
            }
        }
        // A choice's value written beside its label ("average method"): that choice; another
        // value there: that one.
        for (std::size_t k = 0; k + 2 < pieces.pieces.size(); ++k) {
            const qn::InputSpec* in = pieces.pieces[k + 1] == "=" ? input_of(*p, pieces.pieces[k]) : nullptr;
            if (in == nullptr || in->type != qn::InputType::Choice) continue;
            const std::string& written = pieces.pieces[k + 2];
            const std::size_t cut = written.find_last_not_of(",.?!;:");
            const std::string value = written.substr(0, cut + 1), mark = written.substr(cut + 1);
            if (std::find(in->choices.begin(), in->choices.end(), value) == in->choices.end()) continue;
            auto placed = [&](const std::string& choice) {
                std::vector<std::string> out(pieces.pieces.begin(), pieces.pieces.begin() + std::ptrdiff_t(k));
                out.push_back(choice);
                out.push_back(pieces.pieces[k] + mark);
                out.insert(out.end(), pieces.pieces.begin() + std::ptrdiff_t(k + 3), pieces.pieces.end());
                return joined(out);
            };
            ++in_place.bases;
            expect_follows(in_place, before, placed(value), Follows::TheInputs);
            const std::string& other = in->choices[seed % in->choices.size()];
            if (other != value) expect_follows(in_place, before, placed(other), Follows::AnotherAnswerOrInputs);
            break;
        }
        // Each value of each choice right before the answered result's name, where no output is
        // named by the two together.
        const std::size_t at = words_at(q, output_words(*answered));
        const std::size_t after = at == std::string::npos ? at : q.find_first_not_of(' ', at + output_words(*answered).size());
        // An input's label of the same words ("loss = mse") is no result.
        if (at == std::string::npos || (after != std::string::npos && (q[after] == '=' || q[after] == ':')) || std::none_of(p->inputs.begin(), p->inputs.end(), [](const qn::InputSpec& in) { return in.type == qn::InputType::Choice; }))
            continue;
        for (const qn::InputSpec& in : p->inputs) {
            if (in.type != qn::InputType::Choice) continue;
            for (const std::string& choice : in.choices) {
                const std::string together = choice + " " + output_words(*answered);
                bool named = false;
                for (const qn::OutputSpec& o : p->outputs)
                    for (const std::string& n : o.names) named = named || words_at(n, together) != std::string::npos;
                if (named || words_at(q, choice) != std::string::npos) continue;
                ++adjective.bases;
                std::string changed = q;
                changed.insert(at, choice + " ");
                expect_refused(adjective, changed);
            }
        }
    }
    second.print("a second question", GetParam());
    titled.print("a title naming another result", GetParam());
    adjective.print("a choice beside the asked result", GetParam());
    title.print("the capability's name as a title, then the question", GetParam());
    in_place.print("a choice's value beside its label", GetParam());
    EXPECT_EQ(second.broken + titled.broken + adjective.broken + title.broken + in_place.broken, 0);
}

// A question naming its capability whole, with a sibling's input added by its symbol, a name or
// its meaning, after "=", ":" or nothing: the capability named takes no such input, and the
// sibling is not the one asked for.
TEST_P(AskChangedQuestions, ASiblingsInputBesideANamedCapabilityIsRefused) {
    const qn::ModelPack& pack = model_accessor();
    Tally t;
    for (const auto& [q, before, p] : answered_in(GetParam())) {
        if (words_at(q, p->name) == std::string::npos &&
            std::none_of(p->keywords.begin(), p->keywords.end(), [&](const std::string& k) { return words_at(q, k) != std::string::npos; }))
            continue;
        std::set<std::string> own = data_words(*p);
        // A sibling named by a longer run holding this one's name ("softmax … tau 0.1" of the
        // softmax with temperature) reads its own labels: they are no foreign input.
        for (const qn::Procedure& s : pack.procedures)
            if (s.key != p->key && words_at(s.name, p->name) != std::string::npos)
                for (const qn::InputSpec& in : s.inputs) {
                    own.insert(qn::unicode::lower(in.symbol));
                    for (const std::string& n : in.names) own.insert(qn::unicode::lower(n));
                }
        const std::size_t seed = seed_of(q);
        std::vector<std::pair<std::string, std::string>> added;  // (label, value)
        for (const qn::Procedure& s : pack.procedures) {
            // A sibling named by a longer run holding this one's name ("softmax … temperature
            // T = 2" of the softmax with temperature) is the one asked for.
            if (s.topic != p->topic || s.key == p->key || words_at(s.name, p->name) != std::string::npos) continue;
            for (const ExampleInput& e : example_inputs(s)) {
                const qn::InputSpec* in = input_of(s, e.symbol);
                if (in == nullptr || !e.value.is_number() || own.contains(qn::unicode::lower(e.symbol))) continue;
                std::vector<std::string> labels{e.symbol};
                labels.insert(labels.end(), in->names.begin(), in->names.end());
                if (in->meaning.find_first_of("(),=<>") == std::string::npos) labels.push_back(in->meaning);
                for (const std::string& label : labels)
                    if (!own.contains(qn::unicode::lower(label)) && words_at(q, label) == std::string::npos) added.emplace_back(label, e.written);
            }
        }
        if (added.empty()) continue;
        const std::size_t end = q.find_last_not_of(" ?.!");
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& [label, value] = added[(seed + 5 * k) % added.size()];
            const char* sign = k == 0 ? " = " : k == 1 ? ": " : " ";
            std::string changed = q;
            changed.insert(end + 1, ", " + label + sign + value);
            ++t.bases;
            expect_refused(t, changed);
        }
    }
    t.print("a sibling's input beside a named capability", GetParam());
    EXPECT_EQ(t.broken, 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, AskChangedQuestions, testing::ValuesIn(::test::parts(6)), ::test::part_name);

class AskNamesAndOrders : public testing::TestWithParam<::test::Part> {};

const char* const kNameJoiners[] = {" and ", ", ", " then ", ", then ", " and then ", " followed by ", "/", " / ", " & ", "; ", "()"};
const char* const kListSigns[] = {": ", " = ", " ", " are ", " of "};

// Two names listed with the joiner k of kNameJoiners ("()": inside brackets, ", " between).
std::string names_listed(const std::string& a, const std::string& b, std::size_t k) {
    const std::string joiner = kNameJoiners[k];
    return joiner == "()" ? "(" + a + ", " + b + ")" : a + joiner + b;
}

// Words that give a list the role of the actual or of the predicted values.
const char* const kActualWords[] = {"true values", "actual", "actual values", "the true values", "observed values"};
const char* const kPredictedWords[] = {"predicted values", "predictions", "predicted", "fitted values", "the predicted values"};

// What a list of names may call the input: its symbol, each of its names, and, when the
// capability has one input of the actual values and one of the predicted ones, its role's words.
std::vector<std::string> callings(const qn::Procedure& p, const qn::InputSpec& in) {
    std::vector<std::string> out{in.symbol};
    out.insert(out.end(), in.names.begin(), in.names.end());
    static std::map<std::string, qn::CapabilityLexicon> lexicons;
    auto found = lexicons.find(p.key);
    if (found == lexicons.end()) found = lexicons.emplace(p.key, qn::capability_lexicon(p)).first;
    const std::vector<qn::InputLexicon>& inputs = found->second.inputs;
    auto count = [&](qn::ListRole role) {
        return std::count_if(inputs.begin(), inputs.end(), [&](const qn::InputLexicon& l) { return l.role == role; });
    };
    if (count(qn::ListRole::Actual) != 1 || count(qn::ListRole::Predicted) != 1) return out;
    const qn::ListRole role = inputs[static_cast<std::size_t>(&in - p.inputs.data())].role;
    if (role == qn::ListRole::Actual) out.insert(out.end(), std::begin(kActualWords), std::end(kActualWords));
    if (role == qn::ListRole::Predicted) out.insert(out.end(), std::begin(kPredictedWords), std::end(kPredictedWords));
    return out;
}

// Two labels listed, then their values: in the values' order the answer as before; the names in
// the other order the exchanged values; a value more or fewer, or a name of another capability's
// input, no answer. The names are the inputs' symbols, names or role words, taking turns.
TEST_P(AskNamesAndOrders, NamesListedBeforeTheirValuesTakeThemInOrderOrRefuse) {
    const qn::ModelPack& pack = model_accessor();
    Tally along, turned, counts, foreign, roles;
    for (const auto& [q, before, p] : answered_in(GetParam())) {
        const Pieces pieces = pieces_of(q);
        const std::size_t seed = seed_of(q);
        const auto pair = neighbours(pieces, *p, seed);
        if (!pair) continue;
        const auto& [a, b] = *pair;
        const qn::InputSpec* ina = input_of(*p, pieces.pieces[a.label]);
        const qn::InputSpec* inb = input_of(*p, pieces.pieces[b.label]);
        if (ina == nullptr || inb == nullptr) continue;
        const std::vector<std::string> ca = callings(*p, *ina), cb = callings(*p, *inb);
        const std::string la = ca[(seed / 7) % ca.size()], lb = cb[(seed / 13) % cb.size()];
        if (qn::unicode::lower(la) == qn::unicode::lower(lb)) continue;
        const std::size_t joiner = (seed / 3) % std::size(kNameJoiners);
        const std::string sign = kListSigns[(seed / 17) % std::size(kListSigns)];
        const std::string values = a.value + (seed % 4 == 0 ? " and " : ", ") + b.value;
        ++along.bases;
        expect_follows(along, before, with_mentions_as(pieces, a, b, names_listed(la, lb, joiner) + sign + values), Follows::TheAnswer);
        if (a.value != b.value) {
            ++turned.bases;
            expect_follows(turned, before, with_mentions_as(pieces, a, b, names_listed(lb, la, joiner) + sign + values),
                           Follows::AnotherAnswerOrInputs);
        }
        ++counts.bases;
        expect_follows(counts, before, with_mentions_as(pieces, a, b, names_listed(la, lb, joiner) + sign + a.value), Follows::Refusal);
        expect_follows(counts, before, with_mentions_as(pieces, a, b, names_listed(la, lb, joiner) + sign + values + ", " + a.value),
                       Follows::Refusal);
        // A symbol no input of this capability is called by, of another capability of the topic.
        const std::set<std::string> own = data_words(*p);
        std::vector<std::string> others;
        for (const qn::Procedure& s : pack.procedures)
            if (s.topic == p->topic && s.key != p->key)
                for (const qn::InputSpec& in : s.inputs)
                    if (!own.contains(qn::unicode::lower(in.symbol)) && in.symbol.size() > 1) others.push_back(in.symbol);
        if (!others.empty()) {
            ++foreign.bases;
            expect_follows(foreign, before,
                           with_mentions_as(pieces, a, b, names_listed(la, others[seed % others.size()], joiner) + sign + values),
                           Follows::Refusal);
        }
        // The actual and the predicted values named by their roles' words, with every joiner.
        if (ca.size() <= 1 + ina->names.size() || cb.size() <= 1 + inb->names.size()) continue;
        const std::size_t role_a = 1 + ina->names.size() + (seed / 19) % (ca.size() - 1 - ina->names.size());
        const std::size_t role_b = 1 + inb->names.size() + (seed / 23) % (cb.size() - 1 - inb->names.size());
        for (std::size_t k = 0; k < std::size(kNameJoiners); ++k) {
            const std::string& sign_k = kListSigns[(seed + k) % std::size(kListSigns)];
            ++roles.bases;
            expect_follows(roles, before, with_mentions_as(pieces, a, b, names_listed(ca[role_a], cb[role_b], k) + sign_k + values),
                           Follows::TheAnswer);
            if (a.value != b.value)
                expect_follows(roles, before, with_mentions_as(pieces, a, b, names_listed(cb[role_b], ca[role_a], k) + sign_k + values),
                               Follows::AnotherAnswerOrInputs);
        }
    }
    along.print("names listed in the values' order", GetParam());
    turned.print("names listed in the other order", GetParam());
    counts.print("a value more or fewer than the names", GetParam());
    foreign.print("another capability's input named", GetParam());
    roles.print("role words listed, in either order", GetParam());
    EXPECT_EQ(along.broken + turned.broken + counts.broken + foreign.broken + roles.broken, 0);
}

// Words that say no order a rule reads, between an ordered output's two labelled arguments: no
// answer. "from", "to" and "given", which rules read, keep the values where their labels put them.
const char* const kUnreadOrderWords[] = {
    "versus",   "vs",          "vs.",        "over",         "with",        "on",        "relative to", "compared with",
    "compared to", "against",  "w.r.t.",     "wrt",          "in terms of", "measured from", "as opposed to", "beside",
    "next to",  "under",       "than",       "toward",       "along with",  "unlike",    "besides",     "alongside",
    "contrasted with", "opposite"};
const char* const kReadOrderWords[] = {"from", "to", "given"};

TEST_P(AskNamesAndOrders, WordsBetweenOrderedArgumentsRefuseUnlessARuleReadsThem) {
    Tally unread, read;
    for (const auto& [q, before, p] : answered_in(GetParam())) {
        const std::string asked = text_of(before["answer"]["solved_for"]);
        const auto out = std::find_if(p->outputs.begin(), p->outputs.end(), [&](const qn::OutputSpec& o) { return o.symbol == asked; });
        const std::optional<qn::WrittenArguments> args = out != p->outputs.end() ? qn::meaning_arguments(out->meaning) : std::nullopt;
        if (!args) continue;
        // An order written elsewhere ("KL(p‖q) of p = [...] versus q = [...]") is read there.
        // So is one of the arguments named apart from its value ("the cross-entropy of p and q of p = ...").
        const std::vector<qn::QuestionToken> tokens = qn::tokenize_question(q);
        auto written = [&](const std::string& symbol) {
            return std::count_if(tokens.begin(), tokens.end(), [&](const qn::QuestionToken& t) { return t.lower == qn::unicode::lower(symbol); });
        };
        if (!qn::direction_words(tokens).empty() || written(args->first) > 1 || written(args->second) > 1) continue;
        const Pieces pieces = pieces_of(q);
        const std::size_t seed = seed_of(q);
        for (std::size_t k = 0; k < std::size(kUnreadOrderWords); ++k) {
            const std::string word = std::string(" ") + kUnreadOrderWords[k] + " ";
            for (const bool other : {false, true}) {
                const std::string changed = direction_phrase(pieces, *p, *args, other, seed + k, word.c_str());
                if (changed.empty()) continue;
                ++unread.bases;
                expect_follows(unread, before, changed, Follows::Refusal);
            }
        }
        for (const char* w : kReadOrderWords) {
            const std::string word = std::string(" ") + w + " ";
            const std::string changed = direction_phrase(pieces, *p, *args, seed % 2 == 1, seed, word.c_str());
            if (changed.empty()) continue;
            ++read.bases;
            expect_follows(read, before, changed, Follows::TheInputs);
        }
    }
    unread.print("a word no order rule reads between the arguments", GetParam());
    read.print("a word an order rule reads between the arguments", GetParam());
    EXPECT_EQ(unread.broken + read.broken, 0);
}

// The input's meaning as a label people write: a short phrase of words alone ("true
// positives"), not a formula or a description with brackets.
std::optional<std::string> meaning_label(const qn::InputSpec& in) {
    if (in.meaning.empty() || in.meaning.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ -") != std::string::npos ||
        std::count(in.meaning.begin(), in.meaning.end(), ' ') > 3)
        return std::nullopt;
    return in.meaning;
}

// Words of no capability's data and of no class: read by no rule.
const char* const kUnreadWords[] = {"yellow", "monthly", "regional", "wooden"};

// "lr = 0.1" written with the input's own name or its meaning for its label, before or after the
// value ("learning rate 0.1", "40 true positives"): the values where they were, or no answer. The
// last word of a meaning another input's meaning ends with too ("40 positives"), or the label
// with a word no rule reads inside it ("40 yellow true positives"), holds nothing: no answer.
TEST_P(AskNamesAndOrders, AValueHeldByItsMeaningPhraseKeepsItsInput) {
    Tally before_value, after_value, extra, shared;
    for (const auto& [q, before, p] : answered_in(GetParam())) {
        const Pieces pieces = pieces_of(q);
        const std::vector<LabelledValue> mentions = labelled_values(pieces, *p);
        if (mentions.empty()) continue;
        const std::size_t seed = seed_of(q);
        const LabelledValue& m = mentions[seed % mentions.size()];
        const qn::InputSpec* in = input_of(*p, pieces.pieces[m.label]);
        if (in == nullptr) continue;
        std::vector<std::string> labels;
        for (const std::string& n : in->names)
            if (qn::unicode::lower(n) != qn::unicode::lower(in->symbol)) labels.push_back(n);
        const std::optional<std::string> meaning = meaning_label(*in);
        if (meaning) labels.push_back(*meaning);
        if (labels.empty()) continue;
        const std::string& name = labels[(seed / 5) % labels.size()];
        auto rewritten = [&](const std::string& written) {
            std::vector<std::string> out(pieces.pieces.begin(), pieces.pieces.begin() + std::ptrdiff_t(m.label));
            out.push_back(written + m.mark);
            out.insert(out.end(), pieces.pieces.begin() + std::ptrdiff_t(m.end), pieces.pieces.end());
            return joined(out);
        };
        ++before_value.bases;
        expect_follows(before_value, before, rewritten(name + " " + m.value), Follows::TheInputs);
        ++after_value.bases;
        expect_follows(after_value, before, rewritten(m.value + " " + name), Follows::TheInputs);
        if (!meaning || meaning->find(' ') == std::string::npos) continue;
        const bool value_first = (seed / 11) % 2 == 0;
        // A word no rule reads inside the meaning, before its last word.
        std::string unread = *meaning;
        unread.insert(unread.find_last_of(' ') + 1, std::string(kUnreadWords[(seed / 3) % std::size(kUnreadWords)]) + " ");
        ++extra.bases;
        expect_follows(extra, before, rewritten(value_first ? m.value + " " + unread : unread + " " + m.value), Follows::Refusal);
        // The meaning's last word alone, when another input's meaning ends with it too.
        const std::string head = meaning->substr(meaning->find_last_of(' ') + 1);
        auto lowered = [](const std::string& w) { return qn::unicode::lower(w); };
        const bool two = std::any_of(p->inputs.begin(), p->inputs.end(), [&](const qn::InputSpec& other) {
            const std::optional<std::string> theirs = meaning_label(other);
            return &other != in && theirs && lowered(theirs->substr(theirs->find_last_of(' ') + 1)) == lowered(head);
        });
        const bool named = std::any_of(p->inputs.begin(), p->inputs.end(), [&](const qn::InputSpec& any) {
            return lowered(any.symbol) == lowered(head) ||
                   std::any_of(any.names.begin(), any.names.end(), [&](const std::string& n) { return lowered(n) == lowered(head); });
        });
        // A number: a list beside such a word is still placed by its order ("y_true = [...] and
        // values [...]"), which this check does not judge.
        if (!two || named || m.value[0] == '[') continue;
        ++shared.bases;
        expect_follows(shared, before, rewritten(value_first ? m.value + " " + head : head + " " + m.value), Follows::Refusal);
    }
    before_value.print("a name or meaning phrase before its value", GetParam());
    after_value.print("a name or meaning phrase after its value", GetParam());
    extra.print("a word no rule reads inside the meaning phrase", GetParam());
    shared.print("a word two inputs' meanings share", GetParam());
    EXPECT_EQ(before_value.broken + after_value.broken + extra.broken + shared.broken, 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, AskNamesAndOrders, testing::ValuesIn(::test::parts(8)), ::test::part_name);

// Each mark the changes above take turns with is one the tokenizer keeps as a mark, never a word
// or a folded sign a rule reads.
TEST(AskChangedQuestionsMarks, AtLeastSixtyMarksNoRuleReads) {
    std::set<std::string> marks(kUnreadMarks.begin(), kUnreadMarks.end());
    EXPECT_GE(marks.size(), 60u);
    const qn::ModelPack& pack = model_accessor();
    for (const std::string& mark : marks) {
        const std::string q = "What is the sigmoid " + mark + " at z = 2?";
        EXPECT_FALSE(solved(qn::ask(pack, q))) << q;
    }
}

}  // namespace
}  // namespace dsml
