// Questions with two readings of the same words, answered only when the readings agree: names
// listed before their values, order words with the values written beside the names, a value
// labelled with a sibling capability's input, a result added by "including" or joined by "and".
#include <gtest/gtest.h>

#include <vector>

#include "ask_examples.h"
#include "ask_table_checks.h"
#include "ask_tables.h"
#include "dsml/model.h"

namespace dsml {
namespace {

TEST(AskTwoReadings, EachQuestionIsAnsweredRightOrRefusedWithItsValues) {
    const std::vector<AskRow> rows = read_ask_table("ask_two_readings");
    EXPECT_GE(rows.size(), 39u);
    expect_answered_or_refused(model_accessor(), rows);
}

}  // namespace
}  // namespace dsml
