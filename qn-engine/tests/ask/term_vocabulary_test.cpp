/*
 * Checks how the wording tables of a model pack are read from its JSON terms into a typed
 * vocabulary. One test reads a well-formed fixture with a few odd entries, the other feeds valid
 * JSON of the wrong shape. Together they fix the rule that reading does not fail: a table of the
 * wrong type is empty, and a bad entry within a good table stays, with defaults.
 */
#include "qn/ask/term_vocabulary.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../engine/fixture_packs.h"
#include "qn/embedded/vocabulary_model.h"

namespace qn {
namespace {

using Strings = std::vector<std::string>;

TEST(TermVocabulary, ReadsEveryTableOfTheFixture) {
    const ModelPack pack = test::load_fixture(embedded_vocabulary_model());
    const TermVocabulary v = read_term_vocabulary(pack.terms);
    EXPECT_EQ(v.unsupported, (Strings{"per unit", "relativistic"}));  // the number 7 is no wording
    EXPECT_EQ(v.sign, (Strings{"clockwise", "spin"}));
    EXPECT_EQ(v.refine, (Strings{"normalis"}));

    // Bad entries keep their place, so the list has five items and positions still match the
    // source.
    ASSERT_EQ(v.context.size(), 5u);
    EXPECT_EQ(v.context[0].phrase, "on the moon");
    EXPECT_EQ(v.context[0].tag, "other_planet");
    // No phrase, or not an object: the empty phrase, which never occurs.
    EXPECT_EQ(v.context[3].phrase, "");
    EXPECT_EQ(v.context[3].tag, "never_stated");
    EXPECT_EQ(v.context[4].phrase, "");
    EXPECT_EQ(v.context[4].tag, "");

    ASSERT_EQ(v.kind_tags.size(), 3u);  // in the object's order, unknown kinds kept
    EXPECT_EQ(v.kind_tags[0], (std::pair<std::string, std::string>{"temperature", "thermal"}));
    EXPECT_EQ(v.kind_tags[2].first, "unknown_kind");
    EXPECT_EQ(v.role_default_tags, (Strings{"thermal", ""}));  // a number reads as the empty tag

    ASSERT_EQ(v.implied.size(), 2u);
    EXPECT_EQ(v.implied[0].phrase, "on earth");
    EXPECT_EQ(v.implied[0].role, "plain");
    EXPECT_EQ(v.implied[0].value, 9.81);
    EXPECT_EQ(v.implied[0].unit, "m/s^2");
    EXPECT_EQ(v.implied[1].role, "initial");
    EXPECT_EQ(v.implied[1].unit, "");
}

TEST(TermVocabulary, MalformedTablesReadAsEmptyOrDefaults) {
    const struct {
        // Each text parses as JSON, so what is tested is the shape: first terms that are no object
        // at all, then an object whose tables have the wrong type.
        const char* terms;
    } cases[] = {
        {"null"},
        {"[\"per unit\"]"},
        {"\"context\""},
        {R"({"unsupported": "per unit", "sign": {}, "refine": 3, "context": {}, "kind_tags": [],
            "role_default_tags": "x", "implied": {}})"},
    };
    for (const auto& c : cases) {
        const TermVocabulary v = read_term_vocabulary(parse_json(c.terms).value());
        EXPECT_TRUE(v.unsupported.empty() && v.sign.empty() && v.refine.empty() && v.context.empty() &&
                    v.kind_tags.empty() && v.role_default_tags.empty() && v.implied.empty())
            << c.terms;
    }

    // The first entry is an object whose fields all have the wrong type, the second is the bare
    // number 5. Both remain, with the same defaults: "plain" for the role, not-a-number for the
    // value and empty text elsewhere.
    const TermVocabulary v = read_term_vocabulary(
        parse_json(R"({"implied": [{"phrase": 4, "kind": 1, "role": null, "value": "9.81", "unit": []}, 5],
                       "kind_tags": {"mass": 2}})")
            .value());
    ASSERT_EQ(v.implied.size(), 2u);
    for (const ImpliedValue& iv : v.implied) {
        EXPECT_EQ(iv.phrase, "");
        EXPECT_EQ(iv.kind, "");
        EXPECT_EQ(iv.role, "plain");
        EXPECT_TRUE(std::isnan(iv.value));  // a text is not a number, even one that reads as one
        EXPECT_EQ(iv.unit, "");
    }
    // The kind "mass" is kept although its tag is a number, which reads as the empty tag.
    EXPECT_EQ(v.kind_tags[0].second, "");
}

}  // namespace
}  // namespace qn
