// A word the reading does not read refuses it: answered questions with one word or phrase put in
// that changes the result (a quantifier, a selector, a number word, an operator, a negation, a
// count, another result's or capability's name) are never answered as before, and two results
// asked together are never answered with one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/terms.h"
#include "test_parts.h"

namespace dsml {
namespace {

using qn::Json;

// The words and phrases that change a result, each read only inside a run a reading claims.
const std::vector<std::string> kChangingWords = {
    // quantifiers
    "each", "every", "per", "all", "any", "both", "total", "sum", "average", "mean", "overall",
    // selectors and ordinals
    "first", "second", "last", "final", "initial", "smallest", "largest", "minimum", "maximum", "top", "bottom",
    "best", "worst",
    // number words
    "one", "two", "three", "single", "double", "twice", "half", "pair",
    // operators
    "log of", "square root of", "derivative of", "in percent", "%", "exp", "square", "squared", "cubed", "inverse",
    "reciprocal", "gradient", "difference", "ratio", "minus", "plus", "times",
    // negations and conditions
    "not", "no", "without", "except", "excluding", "unless", "if", "only",
    // comparisons
    "more", "less", "than", "above", "below",
    // counts
    "how many", "number of", "count of"};

const std::vector<std::string> kAxisNouns = {"sample", "feature", "row", "column", "point"};
const std::vector<std::string> kOrderWords = {"in reverse order", "from output to input"};

// An answered question with the place of the words that name its answered output.
struct Base {
    std::string question;
    std::size_t run_start = 0, run_end = 0;  // the output's run in the question; end 0: not found
    const qn::Procedure* procedure = nullptr;
    Json reply;  // the SOLVED reply
};

std::string lower(std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// The first whole-word place of any of the texts in the question, case aside.
std::pair<std::size_t, std::size_t> find_run(const std::string& question, const std::vector<std::string>& texts) {
    const std::string q = lower(question);
    auto word_char = [&](std::size_t at) {
        return at < q.size() && (std::isalnum(static_cast<unsigned char>(q[at])) || q[at] == '_');
    };
    for (const std::string& text : texts) {
        const std::string t = lower(text);
        for (std::size_t at = q.find(t); !t.empty() && at != std::string::npos; at = q.find(t, at + 1))
            if ((at == 0 || !word_char(at - 1)) && !word_char(at + t.size())) return {at, at + t.size()};
    }
    return {0, 0};
}

bool same_answer(const Json& a, const Json& b) {
    return text_of(a["outcome"]) == "SOLVED" && text_of(b["outcome"]) == "SOLVED" && a["capability"] == b["capability"] &&
           a["answer"]["solved_for"] == b["answer"]["solved_for"] && a["inputs"] == b["inputs"];
}

// The questions to insert into: every third shaped question of the capabilities with several
// outputs, and the stored tables' rows with an answer; of them, the part's.
std::vector<Base> base_questions(const qn::ModelPack& pack, const ::test::Part& part, int& candidates) {
    std::vector<Base> bases;
    candidates = 0;
    std::size_t index = 0;
    auto add = [&](const qn::Procedure& p, std::string q, std::pair<std::size_t, std::size_t> run) {
        if (!part.holds(index++)) return;
        ++candidates;
        Json reply = qn::ask(pack, q);
        if (text_of(reply["outcome"]) == "SOLVED") bases.push_back({std::move(q), run.first, run.second, &p, std::move(reply)});
    };
    const std::vector<QuestionShape> shapes = question_shapes();
    std::size_t turn = 0;
    for (const qn::Procedure& p : pack.procedures) {
        if (p.outputs.size() < 2) continue;
        const std::string inputs = written_with_symbols(example_inputs(p));
        for (const qn::OutputSpec& out : p.outputs)
            for (const std::string& o : names_of(out))
                for (const QuestionShape& shape : shapes) {
                    if (turn++ % 3 != 0) continue;
                    // The output's place, by a marker no name holds.
                    const std::string marked = shape.write("\x01", p.name, inputs, asking_verbs()[turn % asking_verbs().size()]);
                    const std::size_t at = marked.find('\x01');
                    add(p, marked.substr(0, at) + o + marked.substr(at + 1), {at, at + o.size()});
                }
    }
    for (const char* table : {"ask_natural", "ask_adversarial"})
        for (const AskRow& row : read_ask_table(table)) {
            const qn::Procedure* p = qn::find_procedure(pack.procedures, row.capability);
            if (p == nullptr || row.output.empty()) continue;
            std::vector<std::string> names;
            for (const qn::OutputSpec& out : p->outputs)
                if (out.symbol == row.output) names = names_of(out);
            names.push_back(p->name);
            add(*p, row.question, find_run(row.question, names));
        }
    return bases;
}

// The question with the text put in before the run, right after it, or at the end (before a
// closing "?" or ".").
std::string inserted(const Base& b, const std::string& text, int place) {
    const std::string& q = b.question;
    if (place == 0 && b.run_end > 0) return q.substr(0, b.run_start) + text + " " + q.substr(b.run_start);
    if (place == 1 && b.run_end > 0) return q.substr(0, b.run_end) + " " + text + q.substr(b.run_end);
    std::size_t end = q.size();
    while (end > 0 && (q[end - 1] == '?' || q[end - 1] == '.' || q[end - 1] == ' ')) --end;
    return q.substr(0, end) + " " + text + q.substr(end);
}

// Where the question's first value starts: its first list, else the value of its first "=".
std::size_t first_value(const std::string& q) {
    if (const std::size_t list = q.find('['); list != std::string::npos) return list;
    std::size_t at = q.find('=');
    if (at == std::string::npos) return std::string::npos;
    for (++at; at < q.size() && q[at] == ' ';) ++at;
    return at < q.size() ? at : std::string::npos;
}

// Whether the output's run stands right before "=" or before the symbol of a value ("initial
// centroids C = ..."): it is that value's label there.
bool labels_a_value(const Base& b) {
    std::size_t at = b.run_end;
    const std::string& q = b.question;
    while (at < q.size() && q[at] == ' ') ++at;
    if (at < q.size() && q[at] == '=') return true;
    while (at < q.size() && (std::isalnum(static_cast<unsigned char>(q[at])) || q[at] == '_')) ++at;
    while (at < q.size() && q[at] == ' ') ++at;
    return at < q.size() && q[at] == '=';
}

// Whether a claim reads the word put in, as the question means it: a count before the name of an
// output that counts ("how many FN"), "%" written after a number (a percentage).
bool read_by_a_claim(const qn::Procedure& p, const Base& b, const std::string& text, int place, const qn::OutputSpec* out,
                     const std::string& q) {
    const std::string& base = b.question;
    const bool count = text == "how many" || text == "number of" || text == "count of";
    const bool counts = out != nullptr && (out->symbol.starts_with("n_") || out->meaning.starts_with("number of") ||
                                           std::any_of(out->names.begin(), out->names.end(), [](const std::string& n) {
                                               return n.find("count") != std::string::npos;
                                           }));
    if (count && place <= 1 && counts) return true;
    // A name of the answered output or of its capability names it again.
    std::vector<std::string> names = capability_titles(p);
    names.insert(names.end(), p.keywords.begin(), p.keywords.end());
    if (const std::size_t bracket = p.name.find(" ("); bracket != std::string::npos) names.push_back(p.name.substr(0, bracket));
    if (out != nullptr) {
        const std::vector<std::string> outputs = names_of(*out);
        names.insert(names.end(), outputs.begin(), outputs.end());
    }
    std::string named = lower(text);
    if (named.ends_with(" of")) named.resize(named.size() - 3);
    if (std::any_of(names.begin(), names.end(), [&](const std::string& n) { return lower(n) == named; })) return true;
    // The words put in complete a name of the capability ("parameter count" before "of a dense
    // network").
    auto written = [&](const std::string& in) {
        int n = 0;
        for (const std::string& name : names)
            for (std::size_t at = lower(in).find(lower(name)); at != std::string::npos; at = lower(in).find(lower(name), at + 1)) ++n;
        return n;
    };
    if (written(q) > written(base)) return true;
    // The words put in and the output's name begin its meaning ("mean" before "log loss", and
    // before "log loss bits" of "mean log loss in bits").
    auto without_in = [](std::string m) {
        for (std::size_t at = m.find(" in "); at != std::string::npos; at = m.find(" in ")) m.erase(at, 3);
        return m;
    };
    if (out != nullptr && place == 0 && b.run_end > 0) {
        const std::string said = lower(text + " " + b.question.substr(b.run_start, b.run_end - b.run_start));
        if (lower(out->meaning).starts_with(said) || without_in(lower(out->meaning)).starts_with(without_in(said))) return true;
    }
    const std::size_t at = q.find(" " + text);
    return text == "%" && at != std::string::npos && at > 0 && std::isdigit(static_cast<unsigned char>(q[at - 1]));
}

// The output the base question is answered with.
const qn::OutputSpec* answered_output(const Base& b) {
    const std::string answered = text_of(b.reply["answer"]["solved_for"]);
    for (const qn::OutputSpec& o : b.procedure->outputs)
        if (o.symbol == answered) return &o;
    return nullptr;
}

// The capability of the question's topic whose name is put in: of those whose names are not
// all words of its own ("Softmax" of "Softmax with temperature" names it too), the one the
// question's own text ranks first with the sibling's key. A capability added to the topic
// changes the pick only of the questions it ranks first for, never of the others.
std::optional<std::string> sibling_to_insert(std::span<const qn::Procedure> procedures, const Base& b) {
    const qn::Procedure& p = *b.procedure;
    const std::vector<std::string> own_words = qn::phrase_terms(p.name);
    std::optional<std::string> sibling;
    std::size_t best = 0;
    for (const qn::Procedure& s : procedures) {
        const std::vector<std::string> words = qn::phrase_terms(s.name);
        const bool inside = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
            return std::find(own_words.begin(), own_words.end(), w) != own_words.end();
        });
        if (s.topic != p.topic || s.key == p.key || inside) continue;
        const std::size_t rank = seed_of(b.question + "\n" + s.key);
        if (!sibling || rank < best) sibling = s.name, best = rank;
    }
    return sibling;
}

// The words put into the base question, chosen by its own text and its own capability: two
// changing words, another output's name, a sibling capability's name, an axis phrase and an
// order phrase.
std::vector<std::string> texts_to_insert(std::span<const qn::Procedure> procedures, const Base& b) {
    const qn::Procedure& p = *b.procedure;
    const std::size_t turn = seed_of(b.question);
    std::vector<std::string> texts = {kChangingWords[turn % kChangingWords.size()],
                                      kChangingWords[(turn + 29) % kChangingWords.size()]};
    const qn::OutputSpec* out = answered_output(b);
    std::vector<std::string> others;
    for (const qn::OutputSpec& o : p.outputs)
        if (&o != out)
            for (const std::string& n : o.names) others.push_back(n);
    if (!others.empty()) texts.push_back(others[turn % others.size()]);
    if (const std::optional<std::string> sibling = sibling_to_insert(procedures, b)) texts.push_back(*sibling);
    // An output given per sample or per feature reads some axis phrases: it is left out.
    const bool per_item = out != nullptr && std::any_of(kAxisNouns.begin(), kAxisNouns.end(), [&](const std::string& n) {
        return lower(out->meaning).find("each " + n) != std::string::npos || lower(out->meaning).starts_with(n);
    });
    if (!per_item) texts.push_back(kAxisPhrases[turn % kAxisPhrases.size()]);
    // "from output to input" turns round a list whose input says "from input to output".
    const bool ordered = std::any_of(p.inputs.begin(), p.inputs.end(), [](const qn::InputSpec& in) {
        return lower(in.meaning).find("from input to output") != std::string::npos;
    });
    texts.push_back(kOrderWords[ordered ? turn % kOrderWords.size() : 0]);
    return texts;
}

// Each answered question takes, by turns, two of the changing words, one other output's name
// and one name of a capability of its topic, each at the three places. Counted when made: before
// the final check read only what a claim reads, 2,135 of 20,171 insertions were answered as
// before and 1,819 of 1,973 questions were answered; after, none of 19,263 and 1,807 of 1,977.
// In eight parts of the questions, each a CTest test.
class AskInsertionParts : public ::testing::TestWithParam<::test::Part> {};

TEST_P(AskInsertionParts, AWordPutInIsNeverAnsweredAsBefore) {
    const qn::ModelPack& pack = model_accessor();
    int candidates = 0;
    const std::vector<Base> bases = base_questions(pack, GetParam(), candidates);
    int asked = 0, same = 0;
    for (const Base& b : bases) {
        const qn::Procedure& p = *b.procedure;
        const std::size_t turn = seed_of(b.question);
        const std::vector<std::string> texts = texts_to_insert(pack.procedures, b);
        const qn::OutputSpec* out = answered_output(b);
        for (const std::string& text : texts)
            for (int place = 0; place < 3; ++place) {
                if (place < 2 && b.run_end == 0) continue;
                // Beside a value's label the words put in would be the label of the value.
                if (place < 2 && labels_a_value(b)) continue;
                const std::string q = inserted(b, text, place);
                if (read_by_a_claim(p, b, text, place, out, q)) continue;
                ++asked;
                if (!same_answer(qn::ask(pack, q), b.reply)) continue;
                ++same;
                ADD_FAILURE() << "'" << text << "' put in, answered as before: " << q;
            }
        // A word or a sign written onto the first value.
        if (const std::size_t at = first_value(b.question); at != std::string::npos) {
            const std::string word = kValueModifiers[turn % kValueModifiers.size()];
            const std::string sign = kGluedSigns[turn % kGluedSigns.size()];
            for (const std::string& q : {b.question.substr(0, at) + word + " " + b.question.substr(at),
                                         b.question.substr(0, at) + sign + b.question.substr(at)}) {
                ++asked;
                if (!same_answer(qn::ask(pack, q), b.reply)) continue;
                ++same;
                ADD_FAILURE() << "written onto a value, answered as before: " << q;
            }
        }
    }
    std::cout << "insertion: " << candidates << " questions, " << bases.size() << " answered, " << asked
              << " insertions, " << same << " answered as before\n";
    EXPECT_GE(asked, 8000 / static_cast<int>(GetParam().count));
    EXPECT_EQ(same, 0);
    // Refusing is not how this passes: of the questions answered when the count was made, at
    // least 90 % are still answered, in each part as its share of the questions.
    constexpr long kAnsweredBefore = 1819, kQuestionsBefore = 1973;
    EXPECT_GE(10 * kQuestionsBefore * static_cast<long>(bases.size()), 9 * kAnsweredBefore * candidates);
}

INSTANTIATE_TEST_SUITE_P(, AskInsertionParts, ::testing::ValuesIn(::test::parts(8)), ::test::part_name);

// The sibling put into a question is chosen by the question's own text: a capability added to a
// topic changes the sibling of no question but those it is itself picked for.
TEST(AskInsertion, AnAddedCapabilityChangesNoOtherSiblingPicked) {
    const qn::ModelPack& pack = model_accessor();
    std::vector<Base> bases;
    for (const char* table : {"ask_natural", "ask_adversarial"})
        for (const AskRow& row : read_ask_table(table))
            if (const qn::Procedure* p = qn::find_procedure(pack.procedures, row.capability)) bases.push_back({row.question, 0, 0, p, {}});
    ASSERT_GT(bases.size(), 300u);
    std::vector<std::string> topics;
    for (const qn::Procedure& p : pack.procedures)
        if (std::find(topics.begin(), topics.end(), p.topic) == topics.end()) topics.push_back(p.topic);
    std::size_t picked = 0;
    for (const std::string& topic : topics) {
        // A copy of the topic's last capability under a new key and name, listed after it.
        std::vector<qn::Procedure> added = pack.procedures;
        std::size_t last = 0;
        for (std::size_t i = 0; i < added.size(); ++i)
            if (added[i].topic == topic) last = i;
        qn::Procedure fresh = added[last];
        fresh.key = "ml_added_for_the_test";
        fresh.name = "Added sibling capability";
        added.insert(added.begin() + static_cast<std::ptrdiff_t>(last + 1), fresh);
        for (const Base& b : bases) {
            const std::optional<std::string> before = sibling_to_insert(pack.procedures, b), after = sibling_to_insert(added, b);
            if (after == fresh.name) ++picked;
            else EXPECT_EQ(before, after) << topic << ": " << b.question;
        }
    }
    // The added one is put into questions of its topic all the same.
    EXPECT_GT(picked, 0u);
}

// Whether "<a> and <b>" is written inside a name of the capability ("hinge and squared hinge").
bool spells_a_name(const qn::Procedure& p, const std::string& a, const std::string& b) {
    std::vector<std::string> names = capability_titles(p);
    names.insert(names.end(), p.keywords.begin(), p.keywords.end());
    const std::string pair = lower(a + " and " + b), reversed = lower(b + " and " + a);
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
        return lower(n).find(pair) != std::string::npos || lower(n).find(reversed) != std::string::npos;
    });
}

// "column means" and "column deviations" as "column means and deviations"; "first moment" and
// "second moment" as "first and second moment". Empty when the names share no end word.
std::string shared_head(const std::string& a, const std::string& b) {
    const std::size_t sa = a.find(' '), sb = b.find(' ');
    if (sa == std::string::npos || sb == std::string::npos) return {};
    // Symbols written as words ("h xy", "n test") share no head a question writes.
    for (const std::string& w : qn::phrase_terms(a + " " + b))
        if (w.size() < 3) return {};
    if (lower(a.substr(0, sa)) == lower(b.substr(0, sb))) return a + " and " + b.substr(sb + 1);
    const std::size_t ea = a.rfind(' '), eb = b.rfind(' ');
    if (lower(a.substr(ea)) == lower(b.substr(eb))) return a.substr(0, ea) + " and " + b;
    return {};
}

// Every pair of a capability's outputs, by names taking turns, joined every way a question lists
// two results: never answered with one of them. In the eight parts, of the pairs.
TEST_P(AskInsertionParts, TwoResultsNamedAreNeverAnsweredWithOne) {
    const qn::ModelPack& pack = model_accessor();
    const std::vector<std::string> joiners = {" and ",         " or ",      " plus ",           " & ",
                                              ", ",            "; ",        " as well as ",     " and also ",
                                              " together with ", " vs ",    " and its ",        " with "};
    int asked = 0, answered = 0;
    std::size_t turn = 0;
    for (const qn::Procedure& p : pack.procedures) {
        if (p.outputs.size() < 2) continue;
        const std::string inputs = written_with_symbols(example_inputs(p));
        for (std::size_t i = 0; i < p.outputs.size(); ++i)
            for (std::size_t j = i + 1; j < p.outputs.size(); ++j) {
                const std::vector<std::string> as = names_of(p.outputs[i]), bs = names_of(p.outputs[j]);
                const std::string& a = as[turn % as.size()];
                const std::string& b = bs[turn % bs.size()];
                ++turn;
                if (!GetParam().holds(turn) || lower(a) == lower(b) || spells_a_name(p, a, b)) continue;
                std::vector<std::string> pairs;
                for (const std::string& joiner : joiners) pairs.push_back(a + joiner + b);
                if (const std::string head = shared_head(a, b); !head.empty()) pairs.push_back(head);
                for (std::size_t k = 0; k < pairs.size(); ++k) {
                    const std::string q = k % 2 == 0 ? pairs[k] + " for " + inputs
                                                     : "What is the " + pairs[k] + " of the " + in_sentence(p.name) +
                                                           " for " + inputs + "?";
                    ++asked;
                    const Json reply = qn::ask(pack, q);
                    if (text_of(reply["outcome"]) != "SOLVED") continue;
                    ++answered;
                    ADD_FAILURE() << q << "\n  answered with " << text_of(reply["answer"]["solved_for"])
                                  << " alone, though it names two outputs of resources/model/capabilities/" << p.key << ".json: "
                                  << p.outputs[i].symbol << " (as \"" << a << "\") and " << p.outputs[j].symbol << " (as \"" << b
                                  << "\"). There, reword one of the two names so that it shares no run of words with the other "
                                  << "(an entry of its output's \"names\", or its symbol): then the two read as two results";
                }
            }
    }
    std::cout << "two results named: " << asked << " asked, " << answered << " answered\n";
    EXPECT_GE(asked, 1000 / static_cast<int>(GetParam().count));
}

// A stricter reading refuses more; the stored tables say how much refusing is allowed. Counted
// when the final check began to read only what a claim reads (before: natural 202 right,
// adversarial 79): natural 193 right of 231, the right capability for 230; adversarial 76.
TEST(AskInsertion, TheStoredTablesKeepTheirFloors) {
    const qn::ModelPack& pack = model_accessor();
    int natural = 0, right = 0, own_capability = 0, adversarial = 0;
    for (const AskRow& row : read_ask_table("ask_natural")) {
        const Json reply = qn::ask(pack, row.question);
        ++natural;
        right += judge_ask_reply(pack, row, reply).verdict == AskVerdict::SolvedRight ? 1 : 0;
        // Answered, or its form opened, by the row's capability.
        own_capability += text_of(reply["capability"]) == row.capability ? 1 : 0;
    }
    for (const AskRow& row : read_ask_table("ask_adversarial"))
        adversarial += judge_ask_reply(pack, row, qn::ask(pack, row.question)).verdict == AskVerdict::SolvedRight ? 1 : 0;
    std::cout << "stored tables: natural " << right << " of " << natural << " right, " << own_capability
              << " with the right capability; adversarial " << adversarial << " right\n";
    EXPECT_GE(right, 201);
    EXPECT_GE(100 * own_capability, 95 * natural);
    EXPECT_GE(adversarial, 88);
}

// A word no claim reads refuses the reading with a message that quotes it as written; a count,
// "each" and "%" are read where a claim reads them.
TEST(AskInsertion, AnUnreadWordIsQuotedInTheRefusal) {
    const qn::ModelPack& pack = model_accessor();
    const struct {
        const char* question;
        const char* word;  // quoted as unread; empty: answered with the output
        const char* output;
    } cases[] = {
        {"What is the hinge loss of each point for y_true = [1, -1, 1], scores = [0.5, -2, -0.3]?", "each", ""},
        {"How many thresholds does the ROC curve have for y_true = [0, 0, 1, 1], scores = [0.1, 0.4, 0.35, 0.8]?", "many", ""},
        {"k-fold sizes for n = 10, k = 3: smallest test fold size?", "smallest", ""},
        {"Sigmoid: derivative of the log at z = 0", "log", ""},
        {"What is the entropy in shannons for p = [0.5, 0.25, 0.25], unit = nats?", "shannons", ""},
        {"Scale X = [[1, 2], [3, 6], [5, 10]] by the column medians", "by", ""},
        {"What is the support of each class for y_true = [0, 1, 2, 2, 1, 0, 2, 1], y_pred = [0, 2, 2, 2, 1, 0, 1, 1]?", "",
         "support"},
        {"What is the MAPE in % for y_true = [100, 200, 300], y_pred = [110, 190, 330]?", "", "mape_percent"},
        {"How many test samples does a train/test split of n = 100 with test_size = 0.2 give?", "", "n_test"},
        {"What are the k-fold test sizes for three folds when n = 10 and k = 3?", "", "test_sizes"},
        {"What are the k-fold test sizes for three folds when n = 10 and k = 4?", "three", ""},
    };
    for (const auto& c : cases) {
        const Json reply = qn::ask(pack, c.question);
        if (*c.word == '\0') {
            EXPECT_EQ(text_of(reply["outcome"]), "SOLVED") << c.question << "\n  " << text_of(reply["message"]);
            EXPECT_EQ(text_of(reply["answer"]["solved_for"]), c.output) << c.question;
            continue;
        }
        EXPECT_EQ(text_of(reply["outcome"]), "NEEDS_INPUT") << c.question;
        EXPECT_NE(text_of(reply["message"]).find("'" + std::string(c.word) + "' is not read: "), std::string::npos)
            << c.question << "\n  " << text_of(reply["message"]);
    }
}

}  // namespace
}  // namespace dsml

