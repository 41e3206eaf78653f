// What the explanations of the model's data say: filled with every count at 1 and at 2 and each
// yes/no input both ways, no count stands beside the wrong number of its noun; and the k-NN, SGD
// and RNN sentences hold for the numbers the capability computes.
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compute/capability_form.h"
#include "compute/compute_bridge.h"
#include "compute/data_forms.h"
#include "dsml/model.h"
#include "qn/engine/compute_json.h"
#include "qn/base/number_text.h"
#include "qn/engine/explain.h"

namespace desk {
namespace {

// Checks the wording of the shipped model's explanations against the numbers they speak of. The
// first two tests fill the templates with chosen counts and search the result with regular
// expressions for a count beside the wrong form of its noun. The later ones run the capability
// itself through computed, recalculate its outputs from the inputs, and look for the sentence that
// fits. Forms come from data_forms, and most tests also demand a minimum number of cases, so that
// they can't pass by checking nothing.
const ModelEntry& shipped() { return *find_model_entry("data_science_ml"); }

// The capability's form with the inputs of each SOLVED form of the model's data.
std::vector<CapabilityForm> data_forms(const std::string& key) {
    // A key with no form gives an empty list, so a loop over it simply runs zero times.
    const std::optional<CapabilityForm> form = build_capability_form(key);
    return form ? test::data_forms(*form) : std::vector<CapabilityForm>{};
}

// The data the page fills its templates from; null when the form is not solved.
qn::Json explanation_data(const CapabilityForm& form) {
    const WrittenRequest request = write_request(form);
    // The form goes through the same JSON text request and reply that a caller outside the engine
    // would use, and the reply is parsed back.
    const auto parsed = qn::parse_json(qn::compute_request_text(shipped().accessor(), request.text));
    if (!parsed.ok() || parsed.value()["outcome"].as_string() != "SOLVED") return nullptr;
    qn::Json outputs = qn::Json::object();
    // Each reply item is a triple of name, value and unit; it is regrouped by name, the shape in
    // which render_explanation looks values up.
    for (const qn::Json& item : parsed.value()["values"].items())
        outputs.set(std::string(item[0].as_string().value_or("")), qn::Json::object({{"value", item[1]}, {"unit", item[2]}}));
    return qn::Json::object({{"inputs", request.explain_inputs}, {"outputs", std::move(outputs)}});
}

// The data with every whole number set to `count` and every yes/no value to `yes`.
qn::Json with_counts(const qn::Json& data, int count, bool yes) {
    // Builds a changed copy, so one solved form can be refilled for every count. The outer level
    // is the inputs or outputs side, the inner one the named entries. Fractions, strings and lists
    // keep their values, and units stay as they were.
    qn::Json out = qn::Json::object();
    for (const auto& [side, entries] : data.members()) {
        qn::Json changed = qn::Json::object();
        for (const auto& [name, entry] : entries.members()) {
            qn::Json e = entry;
            const qn::Json& v = entry["value"];
            if (v.as_int64()) e.set("value", count);
            else if (v.is_bool()) e.set("value", yes);
            changed.set(name, std::move(e));
        }
        out.set(side, std::move(changed));
    }
    return out;
}

// The nouns the templates count, plural and singular.
constexpr const char* kPlurals =
    "votes|rows|layers|groups|positives|negatives|entries|coefficients|predictors|zeros|epochs|samples|folds|items|bins|"
    "positions|weights|biases|parameters|filters|channels|decays|steps|updates|violations|predictions|hits|terms|"
    "neighbours|distances|units|blocks|outputs|features|heads|ones|scores|classes";
// Some plurals, such as "positives" and "classes", have no partner here, so "2 positive" alone is
// not reported.
constexpr const char* kSingulars =
    "vote|row|layer|group|entry|coefficient|predictor|zero|epoch|sample|fold|item|bin|position|weight|bias|parameter|"
    "filter|channel|step|update|violation|prediction|hit|term|neighbour|distance|unit|block|output|feature|head|score";

TEST(ExplanationTruth, NoCountStandsBesideTheWrongNumberOfItsNoun) {
    const ModelManifest* manifest = model_manifest("data_science_ml");
    ASSERT_TRUE(manifest);
    // Up to two words between the count and its noun ("1 true positive"); "1 of the samples" and
    // "is 1 and entries fall" count nothing.
    const std::string between = R"((?:(?!(?:of|the|and|or|to)\b)[A-Za-z-]+ ){0,2})";
    // At 1 a plural is the fault, at 2 a singular. "1 rows" and "1 true positives" match the first
    // pattern; "1 of the rows" does not, because "of" may not stand between. The word boundaries
    // keep "11 rows" out of the first and "2 rows" out of the second.
    const std::regex one("\\b1 " + between + "(" + kPlurals + ")\\b"), two("\\b2 " + between + "(" + kSingulars + ")\\b");
    std::vector<std::string> faults;
    // Counts the texts really rendered, for the floor checked at the end.
    std::size_t filled = 0;
    for (const auto& [key, templates] : manifest->explain)
        for (const CapabilityForm& form : data_forms(key)) {
            const qn::Json data = explanation_data(form);
            if (data.is_null()) continue;
            // Two counts by two flag values by two templates: up to eight texts for each solved
            // form. The flags matter because a template may word its sentence differently for yes
            // and no.
            for (const int count : {1, 2})
                for (const bool yes : {true, false})
                    for (const std::optional<std::string>* t : {&templates.standard, &templates.short_text}) {
                        // Either template may be absent, and one that can't be filled from this
                        // data is passed over too.
                        if (!*t) continue;
                        const std::optional<std::string> text = qn::render_explanation(**t, with_counts(data, count, yes));
                        if (!text) continue;
                        ++filled;
                        std::smatch m;
                        if (std::regex_search(*text, m, count == 1 ? one : two))
                            faults.push_back(key + ": \"" + m.str() + "\" in " + *text);
                    }
        }
    // Without this floor, forms that stopped solving or templates that stopped filling would leave
    // the fault list empty and the test green.
    EXPECT_GE(filled, 600u);
    std::string listed;
    for (const std::string& f : faults) listed += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed;
}

// Every count placeholder of every template, filled alone at each count whose words differ
// (0 where its declared minimum allows it: an output declares none): the count stands beside
// the right number of its noun, 0 has a phrase of its own, 1 is never "1 times", and an ordinal
// is written as the count's own ("2nd", never "2-th").
TEST(ExplanationTruth, EveryCountPhraseReadsAtEachCount) {
    const ModelManifest* manifest = model_manifest("data_science_ml");
    ASSERT_TRUE(manifest);
    const std::string between = R"((?:(?!(?:of|the|and|or|to)\b)[A-Za-z-]+ ){0,2})";
    // The pattern for 1 also takes "times", and the one for larger counts accepts any digits,
    // since this test goes beyond 2. The ordinal pattern has three branches: digits with a suffix,
    // a bare "-th", and a leftover "#". Only the first fills group 1, which the check below relies
    // on.
    const std::regex one("\\b1 " + between + "(" + kPlurals + "|times)\\b"), many("\\b[0-9]+ " + between + "(" + kSingulars + ")\\b"),
        zero(R"(\b0\b)"), ordinals(R"(\b([0-9]+)(st|nd|rd|th)\b|-th\b|#)");
    std::vector<std::string> faults;
    std::size_t placeholders = 0;
    for (const auto& [key, templates] : manifest->explain) {
        const qn::Procedure* procedure = nullptr;
        // The procedure is needed for the declared minimum of its inputs; a template key with no
        // procedure stops the test.
        for (const qn::Procedure& p : shipped().accessor().procedures)
            if (p.key == key) procedure = &p;
        ASSERT_TRUE(procedure) << key;
        for (const std::optional<std::string>* t : {&templates.standard, &templates.short_text}) {
            if (!*t) continue;
            // Each opening brace is tried as the start of a placeholder. The parser is given the
            // text after the brace, so its length leaves the brace out and one is added to cut the
            // whole placeholder.
            for (std::size_t open = (*t)->find('{'); open != std::string::npos; open = (*t)->find('{', open + 1)) {
                const std::optional<qn::Placeholder> ph = qn::parse_placeholder(std::string_view(**t).substr(open + 1));
                // A phrase for one is what marks a placeholder as a count; the others are left
                // alone.
                if (!ph || !ph->when_one) continue;
                ++placeholders;
                const std::string name(ph->name), text = (*t)->substr(open, ph->length + 1);
                // Stays true for outputs and for inputs without a minimum. An input whose minimum
                // is 1 turns it false, and then neither a phrase for 0 nor a rendering at 0 is
                // asked for.
                bool zero_allowed = true;
                if (ph->kind == qn::PlaceholderKind::In)
                    for (const qn::InputSpec& in : procedure->inputs)
                        if (in.symbol == name && in.min) zero_allowed = in.min->value <= 0;
                if (zero_allowed && !ph->when_zero) faults.push_back(key + ": " + text + " has no phrase for 0");
                // 1, 2, 3 and 21 need the endings st, nd, rd and st, while 11, 12 and 13 all take
                // th despite their last digits.
                for (const int n : {0, 1, 2, 3, 11, 12, 13, 21}) {
                    if (n == 0 && !zero_allowed) continue;
                    // The same entry is offered as input and as output, so the placeholder finds
                    // its value whichever side it reads.
                    const qn::Json entry = qn::Json::object({{name, qn::Json::object({{"value", n}, {"unit", ""}})}});
                    const std::optional<std::string> said =
                        qn::render_explanation(text, qn::Json::object({{"inputs", entry}, {"outputs", entry}}));
                    if (!said) {
                        // Only this one value is supplied, so a placeholder that can't be filled
                        // from its own count alone is a fault here, not a case to skip.
                        faults.push_back(key + ": " + text + " unfilled at " + std::to_string(n));
                        continue;
                    }
                    std::smatch m;
                    // At 0 a bare digit is wrong, because the phrase should say it in words. At 1
                    // a plural or "1 times" is wrong, and above that a singular.
                    bool wrong = std::regex_search(*said, m, n == 0 ? zero : n == 1 ? one : many);
                    // Looks at the ordinals only if the count itself read well. "2th" gives group
                    // 1 the value 2 and is compared with the engine's own ordinal for 2; a "-th"
                    // or "#" leaves the group empty and is wrong at once.
                    for (auto it = std::sregex_iterator(said->begin(), said->end(), ordinals); !wrong && it != std::sregex_iterator(); ++it)
                        wrong = (*it)[1].str().empty() || (*it)[0].str() != qn::ordinal(std::stoull((*it)[1].str()));
                    if (wrong) faults.push_back(key + ": " + text + " at " + std::to_string(n) + " says \"" + *said + "\"");
                }
            }
        }
    }
    EXPECT_GE(placeholders, 98u);
    // The list is built inside the message, which GoogleTest evaluates only when the check fails.
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << [&] {
        std::string listed;
        for (const std::string& f : faults) listed += f + "\n";
        return listed;
    }();
}

// ---- Sentences against the numbers ----

std::vector<double> numbers_in(const std::string& text) {
    // Picks the numbers out of a list or a single value and ignores brackets and commas: "[0, 1.5,
    // -2e-3]" gives 0, 1.5 and -0.002. A minus directly before a digit is read as its sign.
    static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?(e[-+]?[0-9]+)?)");
    std::vector<double> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        out.push_back(std::stod(it->str()));
    return out;
}

struct Computed {
    ComputeResult result;
    // Reads the exact text of an output, not a rounded display. A missing output records a failure
    // and returns an empty list, on which the callers' at(0) throws instead of reading past the
    // end.
    std::vector<double> value(const std::string& name) const {
        for (const ResultValue& v : result.values)
            if (v.name == name) return numbers_in(v.exact);
        ADD_FAILURE() << "no output " << name;
        return {};
    }
};

// The form is taken by value, so the caller's copy keeps its data and can be run again with other
// settings. A name that matches no row changes nothing.
Computed computed(CapabilityForm form, const std::vector<std::pair<std::string, std::string>>& inputs) {
    for (const auto& [name, value] : inputs)
        for (InputRow& r : form.rows)
            if (r.name == name) r.value_text = value;
    return {run_compute(shipped(), form).result};
}

// An unknown name gives "", which numbers_in turns into an empty list.
std::string input_of(const CapabilityForm& form, const std::string& name) {
    for (const InputRow& r : form.rows)
        if (r.name == name) return r.value_text;
    return "";
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ExplanationTruth, KnnNamesTheLabelsOfTheNeighboursItCounts) {
    std::size_t checked = 0;
    for (const CapabilityForm& form : data_forms("ml_knn_classify"))
        for (const char* k : {"1", "3"}) {
            const Computed c = computed(form, {{"k", k}});
            // A data form that can't be solved with this k is skipped; the floor after the loop
            // sees to it that enough remain.
            if (!c.result.solved) continue;
            ++checked;
            const std::vector<double> y = numbers_in(input_of(form, "y"));
            const std::vector<double> rows = c.value("neighbors");
            const double prediction = c.value("prediction").at(0), votes = c.value("votes").at(0);
            double counted = 0;
            // The neighbours are zero-based row numbers into y, and each comparison adds 0 or 1.
            // With y = [0, 1, 1], neighbours 2, 0, 1 and prediction 1, the count is 2, which must
            // equal the votes reported. at() throws if a row lies outside y.
            for (double r : rows) counted += y.at(static_cast<std::size_t>(r)) == prediction;
            EXPECT_EQ(counted, votes) << input_of(form, "y");
            ASSERT_TRUE(c.result.explanation);
            const std::string& text = *c.result.explanation;
            // y is named, never quoted whole as if every label voted.
            EXPECT_FALSE(has(text, input_of(form, "y"))) << text;
            // One neighbour needs the singular sentence and three need the plural, which is why k
            // is run at both.
            const std::string vote = std::string(k) == "1" ? "The label that y gives that row votes" : "The labels that y gives those rows vote";
            EXPECT_TRUE(has(text, vote)) << text;
            const long n = std::lround(votes);
            EXPECT_TRUE(has(text, "wins with " + std::to_string(n) + (n == 1 ? " vote." : " votes."))) << text;
        }
    EXPECT_GE(checked, 4u);
    for (const CapabilityForm& form : data_forms("ml_knn_regress")) {
        const Computed c = computed(form, {});
        if (!c.result.solved) continue;
        ASSERT_TRUE(c.result.explanation);
        // Regression averages its targets and holds no vote, so only the wording is checked: y is
        // named here too, not copied out.
        EXPECT_FALSE(has(*c.result.explanation, input_of(form, "y"))) << *c.result.explanation;
        EXPECT_TRUE(has(*c.result.explanation, "targets that y gives those rows are averaged")) << *c.result.explanation;
    }
}

TEST(ExplanationTruth, SgdSaysAlongWhatTheParametersMove) {
    std::size_t checked = 0;
    for (const CapabilityForm& form : data_forms("ml_sgd_momentum_step"))
        for (const bool nesterov : {false, true}) {
            // Each form runs with the flag off and on, so both update rules are checked on the
            // same numbers.
            const Computed c = computed(form, {{"nesterov", nesterov ? "true" : "false"}});
            ASSERT_TRUE(c.result.solved) << c.result.message;
            ++checked;
            const std::vector<double> w = numbers_in(input_of(form, "w")), g = numbers_in(input_of(form, "grad")),
                                      buf = numbers_in(input_of(form, "buf"));
            const double lr = std::stod(input_of(form, "lr")), mu = std::stod(input_of(form, "momentum")),
                         wd = std::stod(input_of(form, "weight_decay"));
            const std::vector<double> buf_new = c.value("buf_new"), w_new = c.value("w_new");
            // Has to hold before the loop, which indexes w_new by the length of w.
            ASSERT_EQ(w_new.size(), w.size());
            for (std::size_t i = 0; i < w.size(); ++i) {
                // Weight decay joins the gradient before the momentum. With w 2, g 0.5, wd 0.1, mu
                // 0.9, buf 1 and lr 0.1, d is 0.7 and the new buffer 1.6. The plain step then
                // gives 2 - 0.16 = 1.84, and the Nesterov step moves along 0.7 + 0.9 * 1.6 = 2.14
                // to 1.786.
                const double d = g[i] + wd * w[i];
                EXPECT_NEAR(buf_new[i], mu * buf[i] + d, 1e-9);
                // The sentence's direction: the new buffer, or the gradient plus momentum times it.
                const double along = nesterov ? d + mu * buf_new[i] : buf_new[i];
                EXPECT_NEAR(w_new[i], w[i] - lr * along, 1e-9) << "nesterov " << nesterov;
            }
            ASSERT_TRUE(c.result.explanation);
            // The two phrases exclude each other: exactly the one that describes the rule just
            // verified may appear.
            EXPECT_EQ(has(*c.result.explanation, "plus the momentum times this new buffer"), nesterov) << *c.result.explanation;
            EXPECT_EQ(has(*c.result.explanation, "using this accumulated direction"), !nesterov) << *c.result.explanation;
        }
    EXPECT_GE(checked, 4u);
}

TEST(ExplanationTruth, RnnCountsFollowFromTheSentence) {
    const std::vector<CapabilityForm> forms = data_forms("ml_rnn_parameter_count");
    // The test takes the first form as its base, so an empty list must stop it here.
    ASSERT_FALSE(forms.empty());
    struct Cell {
        const char* name;
        double gates;
    };
    // Three cells, one or two directions and one or two layers make twelve runs. The gates are the
    // factor by which each cell multiplies its weight sets.
    for (const Cell cell : {Cell{"lstm", 4}, Cell{"gru", 3}, Cell{"rnn", 1}})
        for (const bool both : {false, true})
            for (const char* layers : {"1", "2"}) {
                const Computed c = computed(forms.front(), {{"cell", cell.name}, {"input_size", "100"}, {"hidden_size", "128"},
                                                            {"num_layers", layers}, {"bidirectional", both ? "true" : "false"}});
                ASSERT_TRUE(c.result.solved) << c.result.message;
                ASSERT_TRUE(c.result.explanation);
                const std::string& text = *c.result.explanation;
                // One weight set per gate, each direction its own: in, h by h, two biases.
                const double h = 128, dirs = both ? 2 : 1;
                const std::vector<double> per_layer = c.value("per_layer");
                // One count per layer; a wrong length would make the comparison below meaningless.
                ASSERT_EQ(per_layer.size(), std::stoul(layers));
                for (std::size_t l = 0; l < per_layer.size(); ++l) {
                    // The first layer reads the 100 inputs. A later one reads the hidden outputs
                    // of the layer below, from both directions if there are two: 256 instead of
                    // 128.
                    const double reads = l == 0 ? 100 : dirs * h;
                    // For an lstm in one direction, layer 0 has 4 * (12800 + 16384 + 256) = 117760
                    // parameters. In both directions that doubles to 235520, and layer 1 has 2 * 4
                    // * (32768 + 16384 + 256) = 395264. These are whole numbers far within a
                    // double's exact range, so plain equality is right.
                    EXPECT_EQ(per_layer[l], dirs * cell.gates * (h * reads + h * h + 2 * h)) << cell.name << " layer " << l;
                }
                EXPECT_TRUE(has(text, "4 gates for lstm, 3 for gru, 1 for a plain rnn")) << text;
                // The sentence about directions must be there when there are two and absent when
                // there is one.
                EXPECT_EQ(has(text, "each direction has its own weight sets"), both) << text;
                EXPECT_TRUE(has(text, "any later layer")) << text;
                // Catches a cell name put straight after the article, as in "a lstm"; "a plain
                // rnn" passes because a word stands between.
                EXPECT_FALSE(std::regex_search(text, std::regex(R"(\ba (lstm|gru|rnn)\b)"))) << text;
                // The layer count must agree with its noun in the finished text as well, here with
                // real results instead of substituted counts.
                EXPECT_TRUE(has(text, std::string(layers) == "1" ? "Over 1 layer that" : "Over 2 layers that")) << text;
            }
}

}  // namespace
}  // namespace desk
