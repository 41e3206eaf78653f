/*
 * Checks which inputs of a capability get offered for a sweep, in what order and under what label.
 * The tests read the descriptors of one fixture capability, fx_inputs, and hand them to
 * sweep_inputs with name and value pairs and a budget. What comes back is compared by label, value
 * and unit, and one result is passed on to with_swept_value to see its text rewritten. A budget of
 * 400 is used wherever the budget itself is not under test.
 */
#include <gtest/gtest.h>

#include "figures/kinds_fixture.h"
#include "qn/figures/kinds.h"
#include "qn/figures/sweep.h"

namespace qn::figures {
namespace {

using test::kinds_pack;

// The list is built on the first call and then shared by the tests as a const reference. The
// static keeps it alive until the program ends, so references to its elements stay valid.
const std::vector<InputDescriptor>& descriptors() {
    static const std::vector<InputDescriptor> d = input_descriptors(kinds_pack(), "fx_inputs");
    return d;
}

TEST(InputDescriptors, FromTheDeclaration) {
    const auto& d = descriptors();
    // ASSERT rather than EXPECT: with fewer than nine descriptors the indexing below would run
    // past the end.
    ASSERT_EQ(d.size(), 9u);
    EXPECT_EQ(d[0].name, "x");
    EXPECT_EQ(d[0].label, "the load");
    EXPECT_EQ(d[0].unit, "g");
    EXPECT_EQ(d[0].min, 0);
    EXPECT_EQ(d[0].max, 10);
    EXPECT_TRUE(d[0].spec.has_value());
    EXPECT_EQ(d[1].unit, "");  // the kind "number" has no unit
    EXPECT_EQ(d[6].choices, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d[7].choices, (std::vector<std::string>{"true", "false"}));
    EXPECT_EQ(d[8].type, "number");  // no declared type
    // An unknown key gives an empty list, not an error.
    EXPECT_TRUE(input_descriptors(kinds_pack(), "no_such_key").empty());
}

struct Expect {
    std::string label;
    double value;
    std::string unit;
};

// Each case runs one input through sweep_inputs. In the text scan 12 and 7 are taken, 3.5 is
// passed over as a decimal, and 9 would be a third number. The label there quotes 22 characters
// and an ellipsis, while the 21 characters of the "digits inside names" case are quoted whole.
// Matrix entries are taken row by row, so the fourth entry of a 3 by 3 matrix is row 2, column 1.
TEST(SweepInputs, ByDeclaredType) {
    struct Case {
        const char* name;
        InputPairs inputs;
        std::vector<Expect> want;
    };
    const Case cases[] = {
        {"number with a typed unit", {{"x", InputValue::text("2.5 kg")}}, {{"the load", 2.5, "kg"}}},
        {"number without a unit takes the kind's", {{"x", InputValue::text("2.5")}}, {{"the load", 2.5, "g"}}},
        {"a float value", {{"x", InputValue::number(0.5)}}, {{"the load", 0.5, "g"}}},
        {"integer", {{"k", InputValue::integer(7)}}, {{"k", 7, ""}}},
        {"integer entered as a fraction", {{"k", InputValue::text("7.5")}}, {}},
        {"integer followed by a word", {{"k", InputValue::text("3 apples")}}, {}},
        {"text scan: two whole numbers, no decimals",
         {{"note", InputValue::text("ACGT 12, 3.5 and 7 and 9 more")}},
         {{"the number 12 in note (ACGT 12, 3.5 and 7 and\u2026)", 12, ""}, {"the number 7 in note (ACGT 12, 3.5 and 7 and\u2026)", 7, ""}}},
        {"text of long digit runs", {{"note", InputValue::text("id 1234567 and 5")}}, {{"the number 5 in note (id 1234567 and 5)", 5, ""}}},
        // Digits joined to a letter or "_" are part of a name: varying them would rename it.
        {"digits inside names", {{"note", InputValue::text("l1, x_2, 3d, β2 and 4")}}, {{"the number 4 in note (l1, x_2, 3d, β2 and 4)", 4, ""}}},
        {"text that is a formula", {{"note", InputValue::text("a and 1")}}, {}},
        {"text that is an assignment list", {{"note", InputValue::text("a=1, b=0")}}, {}},
        {"matrix: the first four entries",
         {{"M", InputValue::text("1 2 3; 4 5 6; 7 8 9")}},
         {{"M, row 1, column 1", 1, ""}, {"M, row 1, column 2", 2, ""}, {"M, row 1, column 3", 3, ""}, {"M, row 2, column 1", 4, ""}}},
        {"a choice is not swept", {{"c", InputValue::text("a")}}, {}},
        {"an input without a descriptor", {{"zz", InputValue::number(1)}}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<SweepInput> got = sweep_inputs(descriptors(), c.inputs, 400);
        // A wrong count ends the whole test here, because the loop below indexes want by the
        // positions of got.
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].label, c.want[i].label) << c.name;
            EXPECT_EQ(got[i].value, c.want[i].value) << c.name;
            EXPECT_EQ(got[i].unit, c.want[i].unit) << c.name;
        }
    }
}

// Only the digits change: 12 becomes 30 and the words around them stay, giving "seq 30 x". The
// number found in the text counts as whole and may not go below 0.
TEST(SweepInputs, EmbeddedNumberRewritesItsText) {
    const InputPairs inputs = {{"note", InputValue::text("seq 12 x")}};
    const auto got = sweep_inputs(descriptors(), inputs, 400);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].integer);
    EXPECT_EQ(got[0].min, 0);
    EXPECT_EQ(*with_swept_value(inputs, got[0], 30).front().second.as_text(), "seq 30 x");
}

// Of ten entries the first six are offered. Labels count from 1 and element from 0, so "entry 6"
// has element 5, and entries still holds all ten values because the vector's text has to be
// written out again. A vector of 65 entries is offered no sweep at all.
TEST(SweepInputs, VectorEntries) {
    std::string ten, many;
    // The inner += yields the string itself, so the separator and then the number are appended to
    // it; the first number gets no separator.
    for (int i = 1; i <= 65; ++i) (many += i > 1 ? ", " : "") += std::to_string(i);
    for (int i = 1; i <= 10; ++i) (ten += i > 1 ? ", " : "") += std::to_string(i);
    const auto six = sweep_inputs(descriptors(), {{"v", InputValue::text(ten)}}, 400);
    ASSERT_EQ(six.size(), 6u);
    EXPECT_EQ(six[5].label, "v, entry 6");
    EXPECT_EQ(six[5].element, 5u);
    EXPECT_EQ(six[5].entries.size(), 10u);
    EXPECT_TRUE(sweep_inputs(descriptors(), {{"v", InputValue::text(many)}}, 400).empty());
}

TEST(SweepInputs, AssemblyAndBudget) {
    // Twelve numbers give ten; vector entries fill up to ten only after the numbers; a matrix
    // counts only when nothing else does.
    InputPairs twelve;
    // The same name is used twelve times on purpose: pairs are not merged by name.
    for (int i = 0; i < 12; ++i) twelve.emplace_back("x", InputValue::number(i + 1));
    EXPECT_EQ(sweep_inputs(descriptors(), twelve, 400).size(), 10u);
    // A budget of 15, and even one of 5, still leaves one input to sweep instead of none.
    EXPECT_EQ(sweep_inputs(descriptors(), twelve, 15).size(), 1u);
    EXPECT_EQ(sweep_inputs(descriptors(), twelve, 5).size(), 1u);
    // The pairs are entered as matrix, vector, number, yet the number comes out first, then the
    // two vector entries, and the matrix is left out.
    const InputPairs mixed = {{"M", InputValue::text("1 2; 3 4")}, {"v", InputValue::text("1, 2")}, {"x", InputValue::number(1)}};
    const auto got = sweep_inputs(descriptors(), mixed, 400);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].name, "x");
    EXPECT_EQ(got[1].name, "v");
}

// The edge list "1-3, 3-4" names the nodes 1, 3 and 4. So x = 3 and the vector entry 4 are
// dropped, while 4.5 is not whole and 7 is no node, and both stay.
TEST(SweepInputs, NodeFilter) {
    // A whole number that names a node is dropped from a number or vector input, kept for an integer.
    const InputPairs inputs = {{"g", InputValue::text("1-3, 3-4")}, {"x", InputValue::number(3)},
                               {"k", InputValue::integer(3)},       {"plain", InputValue::number(4.5)},
                               {"v", InputValue::text("4, 7")}};
    const auto got = sweep_inputs(descriptors(), inputs, 400);
    std::vector<std::string> names;
    // The cast cuts off the fraction, so the expected "plain=4" stands for the value 4.5.
    for (const SweepInput& s : got) names.push_back(s.name + "=" + std::to_string(static_cast<int>(s.value)));
    EXPECT_EQ(names, (std::vector<std::string>{"k=3", "plain=4", "v=7"}));
}

}  // namespace
}  // namespace qn::figures
