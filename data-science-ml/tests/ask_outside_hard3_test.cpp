// A third table of hard questions written from the capability data alone, by someone who had read
// neither the reader nor the other question tables (tests/data/ask_outside_hard3.jsonl, made by
// ask_outside_hard3_reference.py). It aims where a careless reading goes wrong in value: the base
// of a logarithm, a fraction or a percentage, a sample or a population, ordinals, counts and number
// words, 0- and 1-based positions, one element of a listed result, the negative class; an input's
// own value asked back; two same-shaped inputs not said apart; sibling capabilities told apart by a
// far word, a negation or an adjective; and plain short questions. A row with an output states its
// value; a row without one must be refused.
#include <set>
#include <string>

#include "plain_ask_checks.h"

namespace dsml {
namespace {

// Rows answered with a wrong capability, output, inputs or value when the table was made:
// reported, not failed, until the reader is mended; any other wrong row fails.
const std::set<std::string> kWrongWhenMade = {
};

// The value a row states is what its own request computes: the table's answers stay true.
TEST(AskOutsideHard3, EveryAnsweredRowStatesTheValueItsRequestComputes) {
    for (const std::string& key : expect_rows_state_their_values("ask_outside_hard3", 500u))
        ADD_FAILURE() << missing_from_table(key, "data-science-ml/tests/data/ask_outside_hard3.jsonl",
                                           scripted_rows_to_add("data-science-ml/tests/ask_outside_hard3_reference.py",
                                                                "where a careless reading goes wrong in value: a base, a fraction "
                                                                "or a percentage, a position, a sibling told apart by one word"),
                                           "build/tests/dsml_tests --gtest_filter='AskOutsideHard3.*'");
}

TEST(AskOutsideHard3, EveryRowIsAnsweredRightOrRefused) {
    // Counted when the table was made: of 786 rows (582 with a value), 228 answered right, 204
    // refused rightly, 354 refused though answerable, 0 wrong.
    expect_right_or_refused("ask_outside_hard3", "third outside hard questions", kWrongWhenMade);
}

}  // namespace
}  // namespace dsml
