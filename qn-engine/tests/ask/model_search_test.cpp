// The search and the documented questions over the model the application ships, so that
// every capability added to it is covered without a new test.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <variant>

#include "qn/ask/capability_search.h"
#include "qn/ask/form_match.h"
#include "qn/ask/form_values.h"
#include "qn/ask/index_cache.h"
#include "qn/embedded/model_distribution.h"

namespace qn {
namespace {

const ModelPack& model() {
    static const ModelPack pack = [] {
        auto loaded = load_pack(embedded_model_distribution());
        EXPECT_TRUE(loaded.ok());
        return loaded.ok() ? std::move(loaded).value() : ModelPack{};
    }();
    return pack;
}

TEST(ModelSearch, TheDistinctiveWordsOfANameRankItsCapabilityFirst) {
    const SearchIndex& index = *ask_index(model());
    ASSERT_FALSE(model().procedures.empty());
    // How many names hold each name term.
    std::map<std::string, int> names_with;
    for (const NameTerms& nt : index.name_terms)
        for (const std::string& t : nt.terms) ++names_with[t];
    for (std::size_t i = 0; i < index.entries.size(); ++i) {
        std::string query;
        for (const std::string& t : index.name_terms[i].terms)
            if (names_with[t] == 1) query += t + " ";
        if (query.empty()) query = index.entries[i].name;
        std::vector<Json> results = search_capabilities(model(), query, 3);
        ASSERT_FALSE(results.empty()) << query;
        EXPECT_EQ(results[0]["key"].as_string(), index.entries[i].key) << query;
    }
}

TEST(ModelSearch, EveryCapabilityIsFoundByItsKeyAndName) {
    for (const Procedure& p : model().procedures) {
        std::string spaced = p.key;
        std::replace(spaced.begin(), spaced.end(), '_', ' ');
        for (const std::string& query : {spaced, p.name}) {
            std::vector<Json> results = search_capabilities(model(), query, 1);
            ASSERT_EQ(results.size(), 1u) << query;
            EXPECT_EQ(results[0]["key"].as_string(), p.key) << query;
        }
    }
}

// An output's symbol finds its capability: "precision" and "f1" are outputs of the metrics
// from counts, which no name or meaning of it spells out.
TEST(ModelSearch, AnOutputSymbolFindsItsCapability) {
    for (const char* query : {"precision", "f1", "npv", "fnr"}) {
        const std::vector<Json> results = search_capabilities(model(), query, 10);
        const bool listed = std::any_of(results.begin(), results.end(), [](const Json& r) {
            return r["key"].as_string() == "ml_binary_metrics_from_counts";
        });
        EXPECT_TRUE(listed) << query;
    }
}

// The names people use for a capability or its result, other spellings and abbreviations,
// rank it first.
TEST(ModelSearch, TheNamesPeopleUseRankTheirCapabilityFirst) {
    struct Case {
        const char* query;
        const char* key;
    } cases[] = {
        {"standardize", "ml_standard_scaler"},  {"standardise", "ml_standard_scaler"},
        {"z-score", "ml_standard_scaler"},      {"normalize features", "ml_minmax_scaler"},
        {"one hot", "ml_one_hot_encoding"},
        // A whole name of an output finds the capability that gives it, not one that has it as
        // a by-product (the adjusted R^2 reports the plain one too).
        {"r2", "ml_regression_metrics"},        {"r squared", "ml_regression_metrics"},
        {"false positive rate", "ml_binary_metrics_from_counts"},
        {"entropy", "ml_entropy"},
    };
    for (const Case& c : cases) {
        const std::vector<Json> results = search_capabilities(model(), c.query, 3);
        ASSERT_FALSE(results.empty()) << c.query;
        EXPECT_EQ(results[0]["key"].as_string(), c.key) << c.query;
    }
}

// A documented question reads back the inputs it documents, and each of its checks reads
// into the check's inputs or is not read at all: a reader never misreads.
const std::string_view kStepScheduleFirst =
    "Step learning rate schedule: lr0 = 0.1, step_size = 30, gamma = 0.1, epoch = 65";
// The same list for y and x: neither gets a slot, and the form reads only itself.
const std::string_view kInformationGainSecond = "Information gain: y = [0, 0, 1, 1], x = [0, 0, 1, 1]";

TEST(ModelSearch, DocumentedQuestionsReadIntoTheirForms) {
    const SearchIndex& index = *ask_index(model());
    // Every documented question of the model is well formed, so each has its reader.
    ASSERT_EQ(index.form_readers.size(), model().forms.size());
    std::size_t solved = 0, checks_read = 0;
    for (std::size_t i = 0; i < model().forms.size(); ++i) {
        const Json& form = model().forms[i];
        const FormReader& own = index.form_readers[i];
        EXPECT_EQ(own.outcome, *form["outcome"].as_string());
        if (own.outcome != "SOLVED") continue;
        ++solved;
        EXPECT_EQ(own.key, *form["key"].as_string());
        std::optional<InputPairs> back = read_with_form(own, own.tokens);
        ASSERT_TRUE(back.has_value()) << *form["q"].as_string();
        ASSERT_EQ(back->size(), form["inputs"].size());
        for (const auto& [name, value] : *back)
            EXPECT_TRUE(input_values_equal(input_value_to_json(value), form["inputs"][name], false)) << name;

        std::size_t slots = 0;
        for (const auto& [name, input] : own.inputs) slots += std::holds_alternative<FormSlot>(input);
        // The step schedule's first form writes lr0 = 0.1 and gamma = 0.1 (one value twice, no
        // slot for either) and its whole numbers as text (fixed wording): it reads only itself.
        // The one-hot forms carry no checks: a list of words is no slot, and the binder reads
        // such a question with other words.
        if ((own.key != "ml_step_lr_schedule" || *form["q"].as_string() != kStepScheduleFirst) &&
            *form["q"].as_string() != kInformationGainSecond && own.key != "ml_one_hot_encoding") {
            EXPECT_GT(slots, 0u) << *form["q"].as_string();
        }
        for (const Json& check : form["checks"].items()) {
            std::optional<InputPairs> read = read_with_form(own, trimmed_question_tokens(*check["q"].as_string()));
            if (!read) continue;
            ++checks_read;
            for (const auto& [name, value] : *read)
                EXPECT_TRUE(input_values_equal(input_value_to_json(value), check["inputs"][name], false))
                    << *check["q"].as_string() << ": " << name;
        }
    }
    EXPECT_GT(solved, 0u);
    EXPECT_GT(checks_read, 0u);
}

}  // namespace
}  // namespace qn
