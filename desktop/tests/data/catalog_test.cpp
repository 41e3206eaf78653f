/*
 * Checks the model catalogue at two levels: the index embedded in the program, held against the
 * procedures of the computing model, and small JSON texts assembled here for the reader. A text
 * that reads gives an index filtered by model id; one that does not gives an error and no models.
 * Lookups run on the resulting index and answer with a null pointer or an empty optional when
 * nothing matches. The last test takes a bad text through the loader that ends the process.
 */
#include "data/catalog.h"

#include <gtest/gtest.h>

#include "dsml/model.h"

namespace desk {
namespace {

// Complete in its fields, so a reader that drops it does so for the id and not for a broken
// record.
const char* const kOtherModel =
    R"({"id":"other_model","display":"Other","field":"F","summary":"S","version":"1","topics":[]})";
// Three capabilities in two topics. ml_c sits in the second, so finding it means going past the
// first topic.
const char* const kModel =
    R"({"id":"data_science_ml","display":"D","field":"F","summary":"S","version":"1.0.3",)"
    R"("topics":[{"name":"T1","caps":[["ml_a","A label","procedure"],["ml_b","B label","procedure"]]},)"
    R"({"name":"T2","caps":[["ml_c","C label","formula"]]}]})";

std::string catalog(std::initializer_list<std::string> models) {
    std::string out = "[";
    // The size is 1 while only the bracket is there, so the first model gets no comma: two models
    // a and b give [a,b], and an empty list gives [].
    for (const std::string& m : models) out += (out.size() > 1 ? "," : "") + m;
    return out + "]";
}

TEST(Catalog, EmbeddedIndexHoldsTheOneModel) {
    const CatalogIndex& index = catalog_index();
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index[0].id, "data_science_ml");
    EXPECT_EQ(index[0].display, "Data Science and Machine Learning");
    EXPECT_EQ(index[0].version, "1.0.3");
    // Every capability the model computes is listed once.
    EXPECT_EQ(capability_count(index), dsml::model_accessor().procedures.size());
    // With the counts equal, a label found for each procedure shows that none is missing from the
    // index, and comparing it with the name keeps the two sources in step.
    for (const qn::Procedure& p : dsml::model_accessor().procedures) {
        EXPECT_EQ(capability_label(index, "data_science_ml", p.key), p.name) << p.key;
        // The label and topic lookups do not give the kind, so the triples are walked to reach
        // their third element.
        for (const IndexTopic& t : index[0].topics)
            for (const CapabilityTriple& c : t.caps)
                if (c[0] == p.key) {
                    EXPECT_EQ(c[2], "procedure") << p.key;
                }
    }
    EXPECT_EQ(capability_label(index, "data_science_ml", "ml_fbeta_score"), "F-beta score");
    EXPECT_EQ(capability_topic(index, "data_science_ml", "ml_fbeta_score"), "Classification metrics");
    // Ids match exactly: case is not folded and a leading space is not trimmed.
    EXPECT_EQ(find_index_model(index, "Data_science_ml"), nullptr);
    EXPECT_EQ(find_index_model(index, " data_science_ml"), nullptr);
}

TEST(Catalog, LookupsAnswerNoneOutsideTheIndex) {
    CatalogRead read = read_catalog(catalog({kModel, R"({"id":"data_science_ml","display":"Second","field":"F",)"
                                                     R"("summary":"S","version":"1","topics":[]})"}));
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.index.size(), 2u);  // both kept, in order; lookups find the first
    EXPECT_EQ(find_index_model(read.index, "data_science_ml")->display, "D");
    EXPECT_EQ(capability_label(read.index, "data_science_ml", "ml_c"), "C label");
    EXPECT_EQ(capability_topic(read.index, "data_science_ml", "ml_c"), "T2");
    // An unknown capability of a known model and a known capability key under an unknown model
    // both give an empty optional.
    EXPECT_EQ(capability_label(read.index, "data_science_ml", "ml_z"), std::nullopt);
    EXPECT_EQ(capability_label(read.index, "other_model", "ml_a"), std::nullopt);
    // Two in T1, one in T2 and none in the second record, which has no topics.
    EXPECT_EQ(capability_count(read.index), 3u);

    // Here the model itself is found, and the search then has no topics to go through.
    CatalogRead empty_topics = read_catalog(catalog({R"({"id":"data_science_ml","display":"D","field":"F",)"
                                                     R"("summary":"S","version":"1","topics":[]})"}));
    EXPECT_EQ(capability_label(empty_topics.index, "data_science_ml", "ml_a"), std::nullopt);
}

TEST(Catalog, ReadingRules) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t kept;   // models kept when the text reads
        const char* error;  // the start of the error, "" when it reads
    };
    const Case cases[] = {
        {"other models dropped", catalog({kOtherModel, kModel}), 1, ""},
        {"only other models", catalog({kOtherModel}), 0, ""},
        {"unknown keys skipped",
         catalog({R"({"id":"data_science_ml","extra":{"deep":[1,{"x":null}]},"display":"D","field":"F",)"
                  R"("summary":"S","version":"1","topics":[{"name":"T","more":true,"caps":[]}]})"}),
         1, ""},
        {"array record", catalog({R"(["data_science_ml","D","F","S","1",[["T",[["ml_a","A","procedure"]]]]])"}), 1, ""},
        {"white space after", catalog({kModel}) + " \n\t\r", 1, ""},
        {"missing summary", catalog({R"({"id":"x","display":"D","field":"F","version":"1","topics":[]})"}), 0,
         "missing field `summary` at line 1 column "},
        {"id twice", catalog({R"({"id":"x","id":"y","display":"D","field":"F","summary":"S","version":"1","topics":[]})"}),
         0, "duplicate field `id` at line 1 column "},
        {"triple of four",
         catalog({R"({"id":"x","display":"D","field":"F","summary":"S","version":"1",)"
                  R"("topics":[{"name":"T","caps":[["a","b","c","d"]]}]})"}),
         0, "trailing characters at line 1 column "},
        {"triple of two",
         catalog({R"({"id":"x","display":"D","field":"F","summary":"S","version":"1",)"
                  R"("topics":[{"name":"T","caps":[["a","b"]]}]})"}),
         0, "invalid length 2, expected a tuple of size 3 at line 1 column "},
        {"short array record", catalog({R"(["x","D","F"])"}), 0,
         "invalid length 3, expected struct IndexModel with 6 elements"},
        {"long array record", catalog({R"(["x","D","F","S","1",[],7])"}), 0, "trailing characters"},
        {"short topic", catalog({R"(["x","D","F","S","1",[["T"]]])"}), 0,
         "invalid length 1, expected struct IndexTopic with 2 elements"},
        {"number for a text", catalog({R"({"id":3})"}), 0, "invalid type: integer `3`, expected a string"},
        {"text for a record", catalog({R"("model")"}), 0, R"(invalid type: string "model", expected struct IndexModel)"},
        {"object at the top", R"({"id":"x"})", 0, "invalid type: map, expected a sequence"},
        {"text for a triple",
         catalog({R"({"id":"x","display":"D","field":"F","summary":"S","version":"1","topics":[{"name":"T","caps":["a"]}]})"}),
         0, R"(invalid type: string "a", expected a tuple of size 3)"},
        {"text after the array", catalog({kModel}) + " x", 0, "trailing characters at line 1 column "},
        {"broken JSON in a skipped key", catalog({R"({"id":"x","extra":[1,}])"}), 0, "line 1, column "},
        {"error on the second line", "[\n{\"id\":1}]", 0, "invalid type: integer `1`, expected a string at line 2 column "},
    };
    for (const Case& c : cases) {
        CatalogRead read = read_catalog(c.text);
        // Only the start is compared, which leaves the exact column out of the expectations.
        EXPECT_EQ(read.error.substr(0, std::string(c.error).size()), c.error) << c.name << ": " << read.error;
        // An expected "" matches the start of any error, so this line is what catches an error in
        // a case that should read.
        EXPECT_EQ(read.error.empty(), std::string(c.error).empty()) << c.name;
        // Zero kept models does not imply an error: a catalogue of other models reads well and
        // leaves an empty index.
        EXPECT_EQ(read.index.size(), c.kept) << c.name;
    }
}

TEST(CatalogDeathTest, BrokenCatalogStopsTheProgram) {
    // EXPECT_DEATH runs the call in a child process and matches what it writes to stderr, so the
    // test program itself goes on. The record has its id, which makes display the first field
    // found missing.
    EXPECT_DEATH(load_catalog_index(catalog({R"({"id":"x"})"})), "the bundled index is valid: missing field `display`");
}

}  // namespace
}  // namespace desk
