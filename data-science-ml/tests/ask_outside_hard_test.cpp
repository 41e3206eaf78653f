// Hard questions written from the capability data alone, by someone who had read neither the
// reader nor the other question tables (tests/data/ask_outside_hard.jsonl, made by
// ask_outside_hard_reference.py): names or role words listed before the lists, lists in the
// other order than the capability takes them, direction words between the two arguments of an
// ordered output, two questions in one, a title naming another result, a capability named with a
// sibling's setting, a choice word as an adjective of a result, head nouns that name no result,
// values held by meaning words, 'if' clauses, units, percentages, scientific notation and other
// spellings. A row with an output states its value; a row without one must be refused.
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
TEST(AskOutsideHard, EveryAnsweredRowStatesTheValueItsRequestComputes) {
    for (const std::string& key : expect_rows_state_their_values("ask_outside_hard", 1000u))
        ADD_FAILURE() << missing_from_table(key, "data-science-ml/tests/data/ask_outside_hard.jsonl",
                                           scripted_rows_to_add("data-science-ml/tests/ask_outside_hard_reference.py",
                                                                "its values where they are easy to place wrongly: names or role "
                                                                "words before the lists, the lists in the other order, units"),
                                           "build/tests/dsml_tests --gtest_filter='AskOutsideHard.*'");
}

TEST(AskOutsideHard, EveryRowIsAnsweredRightOrRefused) {
    // Counted last: of 1,091 rows (640 with a value), 337 answered right, 451 refused rightly,
    // 303 refused though answerable, 0 wrong (27 when the table was made).
    expect_right_or_refused("ask_outside_hard", "outside hard questions", kWrongWhenMade);
}

}  // namespace
}  // namespace dsml
