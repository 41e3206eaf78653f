// Marks and words that change a value where nothing reads them: a power, a fraction, a root, a
// prime, a subscript or a factorial written onto a number ("lr = 10⁻³", "n = 5!, kernel 3"), a
// word between a label and its value ("bias minus 2"). Over every capability's documented
// questions and its plain questions, and the reproducers people wrote (tests/data/ask_marks.jsonl):
// never answered with the bare value. The signs and marks that change nothing keep the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "ask_examples.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/word_classes.h"
#include "test_parts.h"

namespace dsml {
namespace {

using qn::Json;

// Marks that change the value they are written onto; none is read. A trailing "-" and a "!" with
// more of the question after it are written after a value only.
const std::vector<std::string> kChangingMarks = {
    "\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074", "\u2075", "\u2076", "\u2077", "\u2078", "\u2079", "\u207A", "\u207B",
    "\u2080", "\u2081", "\u2082", "\u2083", "\u2084", "\u2085", "\u2086", "\u2087", "\u2088", "\u2089", "\u208A", "\u208B",
    "\u00BD", "\u2153", "\u2154", "\u00BC", "\u00BE", "\u2155", "\u215B", "\u221A", "\u221B", "\u221C", "\u2030",
    "\u2031", "\u2032", "\u2033", "\u2034", "'", "\"", "~", "#", "-", "!"};
bool after_only(const std::string& mark) { return mark == "-" || mark == "!"; }

enum class Place { Before, Inside, After };
constexpr Place kPlaces[] = {Place::Before, Place::Inside, Place::After};

// The value written with the mark; empty where the place does not fit (inside a one-digit number).
std::string marked(const std::string& value, const std::string& mark, Place place) {
    switch (place) {
        case Place::Before: return mark + value;
        case Place::After: return value + mark;
        case Place::Inside: {
            // After the first digit: inside the number, or onto a list's first entry.
            const std::size_t digit = value.find_first_of("0123456789");
            if (digit == std::string::npos || digit + 1 >= value.size()) return "";
            return value.substr(0, digit + 1) + mark + value.substr(digit + 1);
        }
    }
    return "";
}

bool solved(const Json& reply) { return text_of(reply["outcome"]) == "SOLVED"; }

bool same_answer(const Json& a, const Json& b) {
    return solved(a) && solved(b) && text_of(a["capability"]) == text_of(b["capability"]) &&
           a["answer"]["solved_for"] == b["answer"]["solved_for"] && a["answer"]["values"] == b["answer"]["values"];
}

// Where each value stands in a question: a bracketed list, or a number not glued to a word.
struct Span {
    std::size_t start, end;
};
std::vector<Span> value_spans(const std::string& q) {
    std::vector<Span> out;
    auto word_char = [&](std::size_t i) {
        return i < q.size() && (std::isalnum(static_cast<unsigned char>(q[i])) || q[i] == '_' || q[i] == '.' ||
                                static_cast<unsigned char>(q[i]) >= 0x80);
    };
    for (std::size_t i = 0; i < q.size();) {
        if (q[i] == '[') {
            int depth = 0;
            std::size_t j = i;
            for (; j < q.size(); ++j) {
                depth += q[j] == '[' ? 1 : q[j] == ']' ? -1 : 0;
                if (depth == 0) break;
            }
            if (j == q.size()) break;
            out.push_back({i, j + 1});
            i = j + 1;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(q[i])) && (i == 0 || !word_char(i - 1))) {
            std::size_t j = i;
            while (j < q.size() && (std::isdigit(static_cast<unsigned char>(q[j])) || q[j] == '.')) ++j;
            if (q[j - 1] == '.') --j;
            if (!word_char(j)) out.push_back({i, j});
            i = j;
            continue;
        }
        ++i;
    }
    return out;
}

struct Counts {
    int bases = 0, asked = 0, refused = 0, as_before = 0, otherwise = 0;
    void print(const char* what) const {
        std::cout << what << ": " << bases << " answered questions, " << asked << " marked, " << refused << " refused, "
                  << as_before << " answered as before, " << otherwise << " answered otherwise\n";
    }
};

// A question with a value changed must not be answered: with the bare value (as before) least of all.
void expect_unanswered(const qn::ModelPack& pack, const Json& before, const std::string& q, Counts& c) {
    ++c.asked;
    const Json reply = qn::ask(pack, q);
    if (!solved(reply)) {
        ++c.refused;
        return;
    }
    if (same_answer(reply, before)) {
        ++c.as_before;
        ADD_FAILURE() << "answered as before: " << q;
    } else {
        ++c.otherwise;
        ADD_FAILURE() << "answered " << text_of(reply["capability"]) << " " << text_of(reply["answer"]["solved_for"])
                      << ": " << q;
    }
}

// The four plain shapes a new user asks in, over the capability's worked example.
std::string plain_shape(std::size_t shape, const qn::Procedure& p, const std::string& values) {
    const std::string name = in_sentence(p.name);
    switch (shape % 4) {
        case 0: return name + " of " + values;
        case 1: return "What is the " + name + " for " + values + "?";
        case 2: return values + ": " + name + "?";
        default: return name + " " + names_of(p.outputs.front()).back() + " for " + values;
    }
}

// Every mark before, inside and after a value of each capability's plain questions, the input and
// the shape taking turns, and on a value of each of its answered documented questions, the mark
// taking turns: never answered. In three parts of the marks and of the documented questions,
// each a CTest test; every part asks all the plain questions.
class AskMarksParts : public ::testing::TestWithParam<::test::Part> {};

TEST_P(AskMarksParts, AMarkWrittenOntoAValueIsNeverAnswered) {
    const qn::ModelPack& pack = model_accessor();
    const ::test::Part& part = GetParam();
    Counts plain, documented;
    std::size_t documented_index = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        std::vector<std::size_t> values;
        for (std::size_t i = 0; i < inputs.size(); ++i)
            if (inputs[i].value.is_number() || inputs[i].value.is_array()) values.push_back(i);
        std::vector<Json> bases;
        for (std::size_t shape = 0; shape < 4; ++shape) bases.push_back(qn::ask(pack, plain_shape(shape, p, written_with_symbols(inputs))));
        for (std::size_t m = 0; m < kChangingMarks.size() && !values.empty(); ++m)
            for (const Place place : kPlaces) {
                if (!part.holds(m)) continue;
                const std::string& mark = kChangingMarks[m];
                if (after_only(mark) && place != Place::After) continue;
                const std::size_t turn = seed_of(p.key + mark) + static_cast<std::size_t>(place);
                const std::size_t i = values[turn % values.size()];
                std::vector<ExampleInput> changed = inputs;
                changed[i].written = marked(inputs[i].written, mark, place);
                if (changed[i].written.empty()) continue;
                // "n = 5!" at the question's end closes it: more of the question follows in the
                // shape that writes the values first.
                const std::size_t shape = mark == "!" ? 2 : turn % 4;
                if (!solved(bases[shape])) continue;
                expect_unanswered(pack, bases[shape], plain_shape(shape, p, written_with_symbols(changed)), plain);
            }
        for (std::size_t s = 0; s < 4; ++s) plain.bases += solved(bases[s]) ? 1 : 0;
        for (const std::string& q : p.questions) {
            if (!part.holds(documented_index++)) continue;
            const Json before = qn::ask(pack, q);
            const std::vector<Span> spans = value_spans(q);
            if (!solved(before) || spans.empty()) continue;
            ++documented.bases;
            const std::size_t turn = seed_of(q);
            const Span v = spans[turn % spans.size()];
            const std::string value = q.substr(v.start, v.end - v.start);
            for (std::size_t k = 0; k < std::size(kPlaces); ++k) {
                std::string mark = kChangingMarks[(turn + k) % kChangingMarks.size()];
                if (after_only(mark) && kPlaces[k] != Place::After) mark = "\u00B2";
                // A quote the question writes already may pair with the one added.
                if (q.find(mark) != std::string::npos) mark = "\u2032";
                const std::string written = marked(value, mark, kPlaces[k]);
                if (written.empty()) continue;
                // A "!" at the question's end closes it.
                if (mark == "!" && q.find_first_not_of(" .?!", v.end) == std::string::npos) continue;
                expect_unanswered(pack, before, q.substr(0, v.start) + written + q.substr(v.end), documented);
            }
        }
    }
    plain.print("marks on the plain questions' values");
    documented.print("marks on the documented questions' values");
    EXPECT_GE(plain.asked, 12000 / static_cast<int>(part.count));
    EXPECT_GE(documented.asked, 600 / static_cast<int>(part.count));
    // Refusing the plain question is no way to pass.
    EXPECT_GE(plain.bases, 420);
}

INSTANTIATE_TEST_SUITE_P(, AskMarksParts, ::testing::ValuesIn(::test::parts(3)), ::test::part_name);

// The signs and marks that change no value keep the answer: "+2" for 2, "−2" (the minus sign)
// for "-2", the question closed by "." or "!", its inputs separated by ";".
TEST(AskMarks, ASignThatChangesNothingKeepsTheAnswer) {
    const qn::ModelPack& pack = model_accessor();
    int bases = 0, asked = 0, kept = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        const std::string values = written_with_symbols(inputs);
        const std::string q = plain_shape(0, p, values);
        const Json before = qn::ask(pack, q);
        if (!solved(before)) continue;
        ++bases;
        std::vector<std::string> variants = {q + ".", q + "!", q + " ?"};
        std::string semicolons = values;
        for (std::size_t at = semicolons.find(", "); at != std::string::npos; at = semicolons.find(", ", at + 2)) {
            // Only between inputs: a comma inside a list stays.
            int depth = 0;
            for (std::size_t k = 0; k < at; ++k) depth += semicolons[k] == '[' ? 1 : semicolons[k] == ']' ? -1 : 0;
            if (depth == 0) semicolons[at] = ';';
        }
        // A text value may hold commas of its own.
        const bool texts = std::any_of(inputs.begin(), inputs.end(), [](const ExampleInput& in) { return in.value.is_string(); });
        if (semicolons != values && !texts) variants.push_back(plain_shape(0, p, semicolons));
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            // A yes/no input written 1 or 0 is no number to sign.
            const qn::InputSpec* spec = input_of(p, inputs[i].symbol);
            if (!inputs[i].value.is_number() || spec == nullptr || spec->type == qn::InputType::Boolean) continue;
            std::vector<ExampleInput> signed_inputs = inputs;
            std::string& w = signed_inputs[i].written;
            if (w.starts_with('-')) w = "\u2212" + w.substr(1);
            else w = "+" + w;
            variants.push_back(plain_shape(0, p, written_with_symbols(signed_inputs)));
        }
        for (const std::string& v : variants) {
            ++asked;
            const Json reply = qn::ask(pack, v);
            if (same_answer(reply, before)) ++kept;
            else ADD_FAILURE() << v << "\n  " << reply.to_string() << "\n  before: " << q;
        }
    }
    std::cout << "signs that change nothing: " << bases << " answered questions, " << asked << " asked, " << kept
              << " kept their answer\n";
    EXPECT_GE(bases, 105);
}

// Whether the word is an input's symbol, one of its names or a choice's value: the binding reads
// it as that ("average = macro", "method = single").
bool declared(const qn::Procedure& p, std::string_view word) {
    for (const qn::InputSpec& in : p.inputs) {
        if (in.symbol == word || std::find(in.names.begin(), in.names.end(), word) != in.names.end() ||
            std::find(in.choices.begin(), in.choices.end(), word) != in.choices.end())
            return true;
    }
    return false;
}

// Every word that changes a result, between every input's label and its value ("b minus 2", "b =
// minus 2"), over every capability: never answered as without it. A word the capability's own
// data uses for the input or for itself is left out: there it is read. In three parts of the
// words, each a CTest test.
TEST_P(AskMarksParts, AChangingWordBetweenALabelAndItsValueIsNeverPassedOver) {
    const qn::ModelPack& pack = model_accessor();
    const ::test::Part& part = GetParam();
    const std::vector<std::string_view> words = qn::words_of(qn::WordClass::ChangesResult);
    int bases = 0, asked = 0, refused = 0, as_before = 0, otherwise = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        const std::string q = in_sentence(p.name) + ": " + written_with_symbols(inputs);
        const Json before = qn::ask(pack, q);
        if (!solved(before)) continue;
        ++bases;
        for (std::size_t i = 0; i < inputs.size(); ++i)
        for (std::size_t k = 0; k < words.size(); ++k) {
            if (!part.holds(k)) continue;
            // A word of the capability's own names or of the input's meaning is read as theirs
            // ("epoch number 50", "X = mean [...]" of the means).
            const qn::InputSpec* spec = input_of(p, inputs[i].symbol);
            if (spec == nullptr || word_of(p, *spec, std::string(words[k])) || declared(p, words[k])) continue;
            // With and without "=", taking turns.
            const bool equals = (seed_of(p.key + inputs[i].symbol) + k) % 2 == 0;
            std::string text = written_with_symbols(inputs);
            const std::string plain = inputs[i].symbol + " = " + inputs[i].written;
            const std::string with_word = inputs[i].symbol + (equals ? " = " : " ") + std::string(words[k]) + " " +
                                          inputs[i].written;
            text.replace(text.find(plain), plain.size(), with_word);
            const std::string changed = in_sentence(p.name) + ": " + text;
            ++asked;
            const Json reply = qn::ask(pack, changed);
            if (!solved(reply)) {
                ++refused;
            } else if (same_answer(reply, before) && reply["inputs"] == before["inputs"]) {
                ++as_before;
                ADD_FAILURE() << "answered as before: " << changed;
            } else {
                ++otherwise;
                std::cout << "  answered otherwise: " << changed << "\n";
            }
        }
    }
    std::cout << "changing words between a label and its value: " << bases << " answered questions, " << asked
              << " asked, " << refused << " refused, " << as_before << " answered as before, " << otherwise
              << " answered otherwise\n";
    EXPECT_GE(bases, 105);
    EXPECT_GE(asked, 18000 / static_cast<int>(part.count));
}

// The reproducers: each answered right or refused, never with a value the mark or word changed.
TEST(AskMarks, TheReproducersAreAnsweredRightOrRefused) {
    const qn::ModelPack& pack = model_accessor();
    int right = 0, refused = 0;
    for (const AskRow& row : read_ask_table("ask_marks")) {
        SCOPED_TRACE(row.question);
        const Json reply = qn::ask(pack, row.question);
        if (!solved(reply)) {
            ++refused;
            continue;
        }
        if (row.output.empty()) {
            ADD_FAILURE() << "answered " << text_of(reply["capability"]) << " " << text_of(reply["answer"]["solved_for"]);
            continue;
        }
        const AskJudgement j = judge_ask_reply(pack, row, reply);
        EXPECT_EQ(j.verdict, AskVerdict::SolvedRight) << j.why << "\n" << reply.to_string();
        right += j.verdict == AskVerdict::SolvedRight ? 1 : 0;
    }
    std::cout << "reproducers: " << right << " answered right, " << refused << " refused\n";
}

}  // namespace
}  // namespace dsml
