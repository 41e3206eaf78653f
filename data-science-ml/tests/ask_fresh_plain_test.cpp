// Plain questions written from the capability data alone, by someone who had not read the
// reader (tests/data/ask_fresh_plain.jsonl): every input given, in the shapes people type
// ("<name> for <values>", the name run straight into the labels, "what is the <output> of …",
// abbreviations, labels with ":" or no "=", an output asked by its own name). Each row states its
// capability, output, inputs and the value computed from those inputs.
#include <set>
#include <string>

#include "plain_ask_checks.h"

namespace dsml {
namespace {

// Rows the reader refused when the table was made; each counts toward the floor once answered
// right, and is not failed while refused.
const std::set<std::string> kRefusedWhenMade = {
    "kmeans X = [[1, 1], [2, 1], [8, 8], [9, 8]], C = [[1, 1], [9, 9]]",
};

// Rows answered with a wrong capability, output, inputs or value when the table was made: reported,
// not failed, until the reader is mended. Empty: none was.
const std::set<std::string> kKnownWrong = {};

// The value a row states is what its own request computes: the table's answers stay true.
TEST(AskFreshPlain, EveryRowStatesTheValueItsRequestComputes) {
    for (const std::string& key : expect_rows_state_their_values("ask_fresh_plain", 250u))
        ADD_FAILURE() << missing_from_table(key, "data-science-ml/tests/data/ask_fresh_plain.jsonl",
                                           plain_rows_to_add(key, "\"<name> for <values>\", \"what is the <output> of …\", "
                                                                  "labels with \":\" or no \"=\"; each must be answered right"),
                                           "build/tests/dsml_tests --gtest_filter='AskFreshPlain.*'");
}

TEST(AskFreshPlain, NoneIsAnsweredWrongAndTheRightShareHolds) {
    // Counted last: 264 of 265 right (99.6 %), 0 wrong, 1 refused.
    expect_answers_hold("ask_fresh_plain", "fresh plain questions", kRefusedWhenMade, kKnownWrong, 264);
}

}  // namespace
}  // namespace dsml
