/*
 * Checks the search index built from a model pack, from the weighted term fields of each entry to
 * the term weights, input symbols and input signatures derived from the whole pack. Most
 * expectations are worked out from the wording and order of the fixture pack, so an edit there can
 * change numbers here. The cache tests then check when two requests share one index, and the last
 * test covers the byte-order string helpers.
 */
#include "qn/ask/search_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ask/search_fixture.h"
#include "qn/ask/index_cache.h"

namespace qn {
namespace {

using testing::search_fixture_pack;

// Finds an entry by key and returns a reference into the index, so the caller has to keep the
// index in a variable for as long as it uses the entry.
const IndexEntry& entry(const SearchIndex& index, std::string_view key) {
    auto it = std::find_if(index.entries.begin(), index.entries.end(), [&](const IndexEntry& e) { return e.key == key; });
    EXPECT_NE(it, index.entries.end()) << key;
    return *it;
}

TEST(SearchIndex, EntriesCarrySevenWeightedFieldsInOrder) {
    SearchIndex index = build_search_index(search_fixture_pack());
    ASSERT_EQ(index.entries.size(), 7u);
    const IndexEntry& kappa = entry(index, "ml_cohen_kappa");
    EXPECT_EQ(kappa.kind, "procedure");
    EXPECT_EQ(kappa.topic, "classification metrics");
    ASSERT_EQ(kappa.fields.size(), 7u);
    // The order is name, key, keywords, topic, input and output meanings, templates, method. A
    // term in the name thus weighs 4.0, and the same term in the method 0.7.
    const float weights[] = {4.0f, 3.5f, 3.0f, 2.0f, 1.5f, 1.0f, 0.7f};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(kappa.fields[i].weight, weights[i]);
    // The possessive ending is dropped from "Cohen's", the key is split at its underscores, and a
    // hyphenated keyword is kept whole as well as in parts.
    EXPECT_EQ(kappa.fields[0].terms, (TermSet{"cohen", "kappa"}));
    EXPECT_EQ(kappa.fields[1].terms, (TermSet{"ml", "cohen", "kappa"}));
    EXPECT_EQ(kappa.fields[2].terms, (TermSet{"agreement", "inter-rater", "inter", "rater"}));
    EXPECT_TRUE(kappa.fields[4].terms.contains("rater"));   // an input's meaning
    EXPECT_TRUE(kappa.fields[4].terms.contains("computed"));  // the output's meaning
    EXPECT_TRUE(kappa.fields[5].terms.contains("rating"));   // the template
    EXPECT_TRUE(kappa.fields[6].terms.contains("p_o"));
    // Phrases keep their original text, the templates first and the method after them.
    EXPECT_EQ(kappa.phrases, (std::vector<std::string>{"Cohen's kappa of ratings [0, 1, 1] and [0, 1, 0]",
                                                       "kappa = (p_o - p_e) / (1 - p_e)"}));
    EXPECT_EQ(kappa.method, "kappa = (p_o - p_e) / (1 - p_e)");

    // No topic and no keywords: the fields are still there, empty.
    const IndexEntry& t = entry(index, "stat_t_test");
    // The fallback topic "other" is only a label: the topic field stays without terms, so a search
    // for "other" does not hit it there.
    EXPECT_EQ(t.topic, "other");
    ASSERT_EQ(t.fields.size(), 7u);
    EXPECT_TRUE(t.fields[2].terms.empty());
    EXPECT_TRUE(t.fields[3].terms.empty());
}

TEST(SearchIndex, TermWeightsFollowDocumentFrequency) {
    SearchIndex index = build_search_index(search_fixture_pack());
    struct Case {
        const char* term;
        float idf;  // ln(7 / df + 1) in single precision
    };
    // An entry counts once for a term however many of its fields hold it. "kappa" is in the name,
    // key and method of one entry, which gives ln(7 / 1 + 1) = ln 8 = 2.079; "true" is in four
    // entries, which gives ln(7 / 4 + 1) = ln 2.75 = 1.012.
    const Case cases[] = {
        {"kappa", 2.079441547393799f},      // 1 of 7
        {"accuracy", 1.504077434539795f},   // 2 of 7
        {"true", 1.0116009712219238f},      // 4 of 7: three meanings, and a meaning and method of one
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(index.idf.at(c.term), c.idf) << c.term;
    EXPECT_FALSE(index.idf.contains("the"));  // a stop word is never a term

    // The vocabulary is every term once, in byte order.
    ASSERT_EQ(index.vocabulary.size(), index.idf.size());
    EXPECT_TRUE(std::is_sorted(index.vocabulary.begin(), index.vocabulary.end()));
    // Looking at neighbours is enough to find repeats because the order was checked just before.
    EXPECT_EQ(std::adjacent_find(index.vocabulary.begin(), index.vocabulary.end()), index.vocabulary.end());
    // Equal sizes, no repeats and each word found in the weights together show that both hold the
    // same terms.
    for (const std::string& t : index.vocabulary) EXPECT_TRUE(index.idf.contains(t)) << t;

    ModelPack one;
    one.procedures = {search_fixture_pack().procedures[0]};
    SearchIndex single = build_search_index(one);
    // With one entry each term has a document frequency of 1 of 1, so each weight is ln 2.
    for (const auto& [term, idf] : single.idf) EXPECT_FLOAT_EQ(idf, 0.6931471824645996f) << term;
}

TEST(SearchIndex, NameTermsAreSortedDistinctWithTheirWeightSum) {
    SearchIndex index = build_search_index(search_fixture_pack());
    // The two lists run in parallel: position i of name_terms belongs to entry i.
    ASSERT_EQ(index.name_terms.size(), index.entries.size());
    const NameTerms& kappa = index.name_terms[0];
    EXPECT_EQ(kappa.terms, (std::vector<std::string>{"cohen", "kappa"}));
    // Both words occur in this entry alone, so the sum is twice ln 8.
    EXPECT_FLOAT_EQ(kappa.idf_sum, 2 * 2.079441547393799f);
    const NameTerms& topk = index.name_terms[4];
    // "Top-k" gives the whole word and both parts, and byte order puts "top" before the longer
    // "top-k".
    EXPECT_EQ(topk.terms, (std::vector<std::string>{"accuracy", "k", "top", "top-k"}));
}

TEST(SearchIndex, InputSymbolsAndSignatures) {
    SearchIndex index = build_search_index(search_fixture_pack());
    for (const char* s : {"y_a", "s", "k", "lr", "grad"}) EXPECT_TRUE(index.input_symbols.contains(s)) << s;
    EXPECT_FALSE(index.input_symbols.contains("S"));  // lower-cased

    // A signature is a list of type and kind pairs. Capabilities that share one are listed in pack
    // order.
    const InputSignature two_vectors = {{"vector", "number"}, {"vector", "number"}};
    EXPECT_EQ(index.signatures.at(two_vectors),
              (std::vector<std::string>{"ml_cohen_kappa", "ml_balanced_accuracy", "ml_brier_score", "ml_average_precision"}));
    // All inputs optional: the empty required signature. An empty type counts as "number".
    EXPECT_EQ(index.signatures.at(InputSignature{}), (std::vector<std::string>{"stat_t_test"}));
    // The extra pair marks a signature over all inputs, optional ones included, which keeps it
    // apart from that of a capability requiring two numbers.
    const InputSignature all = {{"number", "number"}, {"number", "number"}, {"*", "all"}};
    EXPECT_EQ(index.signatures.at(all), (std::vector<std::string>{"stat_t_test"}));
    // The step declares its inputs as vector, vector, number, but the signature starts with the
    // number: the pairs are sorted, so the order of declaration does not matter.
    const InputSignature adam = {{"number", "number"}, {"vector", "number"}, {"vector", "number"}};
    EXPECT_EQ(input_signature(search_fixture_pack().procedures[6].inputs, true), adam);
}

TEST(SearchIndex, FormulaEntriesComeFirstWithSixFields) {
    ModelPack pack = search_fixture_pack();
    auto formula = parse_json(R"({"key": "ohm_law", "name": "Ohm's law", "family": "",
        "equation": "V = I * R", "examples": ["voltage across 5 ohm at 2 A"], "assumptions": ["linear resistor"],
        "forms": {}, "residual_terms": [], "residual_bounded": [],
        "order": ["V", "I"], "symbols": {"V": {"kind": "electric_potential", "desc": "voltage"},
                                         "I": {"kind": "current", "desc": "current through it"}}})");
    ASSERT_TRUE(formula.ok());
    // Though pushed after the procedures were set, the formula becomes entry 0, and the procedures
    // move up by one.
    pack.relations.push_back(read_relation(formula.value()).value());
    SearchIndex index = build_search_index(pack);
    ASSERT_EQ(index.entries.size(), 8u);
    const IndexEntry& f = index.entries[0];
    EXPECT_EQ(f.key, "ohm_law");
    EXPECT_EQ(f.kind, "formula");
    // The empty family falls back to "formulas".
    EXPECT_EQ(f.topic, "formulas");
    EXPECT_EQ(f.method, "V = I * R");
    EXPECT_EQ(f.phrases, (std::vector<std::string>{"voltage across 5 ohm at 2 A", "V = I * R"}));
    ASSERT_EQ(f.fields.size(), 6u);
    EXPECT_TRUE(f.fields[3].terms.contains("potential"));  // "voltage electric potential"
    EXPECT_TRUE(f.fields[5].terms.contains("resistor"));
    EXPECT_EQ(f.fields[5].weight, 0.7f);
    EXPECT_TRUE(index.input_symbols.contains("v"));
    // A formula adds its symbols to the input symbols but no signature.
    EXPECT_EQ(index.signatures.size(), build_search_index(search_fixture_pack()).signatures.size());
}

TEST(IndexCache, FingerprintIsSipHash13OfThePackOutline) {
    // Reference values: CPython's bytes hash with PYTHONHASHSEED=0 is SipHash-1-3 with zero keys.
    EXPECT_EQ(pack_fingerprint(ModelPack{}), 10665899291700332550ull);
    // This value depends on the fixture, so changing its outline calls for a new number here.
    EXPECT_EQ(pack_fingerprint(search_fixture_pack()), 10793927408133952909ull);
}

TEST(IndexCache, OnePackGetsOneSharedIndex) {
    // Static packs live until the program ends, so no two of them can have the same address while
    // the cache may still know them.
    static const ModelPack pack = search_fixture_pack();
    std::shared_ptr<const SearchIndex> first = ask_index(pack);
    EXPECT_EQ(ask_index(pack).get(), first.get());
    std::shared_ptr<const SearchIndex> other_thread;
    // The join must come before the comparison, as the other thread writes the pointer.
    std::thread([&] { other_thread = ask_index(pack); }).join();
    EXPECT_EQ(other_thread.get(), first.get());

    // Another pack, or the same pack changed in outline, gets its own.
    static const ModelPack other = search_fixture_pack();
    // This pack equals the first in content and still gets its own index, so content alone does
    // not decide what is shared.
    EXPECT_NE(ask_index(other).get(), first.get());
    static ModelPack changing = search_fixture_pack();
    // Holding the old index keeps its memory in use; otherwise the new one could land at the same
    // address and the comparison would mean nothing.
    std::shared_ptr<const SearchIndex> before = ask_index(changing);
    changing.procedures.pop_back();
    std::shared_ptr<const SearchIndex> after = ask_index(changing);
    EXPECT_NE(after.get(), before.get());
    EXPECT_EQ(after->entries.size(), 6u);
}

TEST(StringLists, SortByBytesAndDropRepeats) {
    // Upper case comes before lower case, and the accented letter, whose first byte is 0xC3, comes
    // last because bytes compare as unsigned. Sorting keeps both copies of "a"; dropping repeats
    // then leaves six of the seven.
    std::vector<std::string> texts = {"b", "ab", "a", "\xC3\xA9", "B", "a", "abc"};
    sort_strings(texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"B", "a", "a", "ab", "abc", "b", "\xC3\xA9"}));
    dedup_strings(texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"B", "a", "ab", "abc", "b", "\xC3\xA9"}));
}

}  // namespace
}  // namespace qn
