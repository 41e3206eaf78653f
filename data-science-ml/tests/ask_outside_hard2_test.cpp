// A second table of hard questions written from the capability data alone, by someone who had read
// neither the reader nor the other question tables (tests/data/ask_outside_hard2.jsonl, made by
// ask_outside_hard2_reference.py). Every capability is asked in the same shapes: inputs after a
// 'where', 'if', 'given' or 'when' clause, the asked result last, a result set aside, two results
// at once, a value stated twice (the same, or contradicted), an input no capability has, a result
// another capability gives; beside them inputs by other spellings, casings and Greek letters,
// scale words and units, lists and matrices in other notations, choices written as adjectives,
// and plain short questions. A row with an output states its value; a row without one must be
// refused.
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
TEST(AskOutsideHard2, EveryAnsweredRowStatesTheValueItsRequestComputes) {
    for (const std::string& key : expect_rows_state_their_values("ask_outside_hard2", 1000u))
        ADD_FAILURE() << missing_from_table(key, "data-science-ml/tests/data/ask_outside_hard2.jsonl",
                                           scripted_rows_to_add("data-science-ml/tests/ask_outside_hard2_reference.py",
                                                                "its inputs after a 'where' or 'if' clause, the result asked last, "
                                                                "two results at once, a value stated twice"),
                                           "build/tests/dsml_tests --gtest_filter='AskOutsideHard2.*'");
}

TEST(AskOutsideHard2, EveryRowIsAnsweredRightOrRefused) {
    // Counted last: of 1,029 rows (735 with a value), 390 answered right, 294 refused rightly,
    // 345 refused though answerable, 0 wrong (15 when the table was made).
    expect_right_or_refused("ask_outside_hard2", "second outside hard questions", kWrongWhenMade);
}

}  // namespace
}  // namespace dsml
