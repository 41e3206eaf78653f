/*
 * Follows one swept input from its range to its texts: sweep_range picks the ends, sweep_samples
 * places values between them, and with_swept_value writes a sampled value back among the inputs.
 * Around that path it checks the count of whole numbers in a range, the thinning of values, the
 * bisection order, and the names and labels shown for a sweep. The SweepInput values are made by
 * hand from two small helpers, so no descriptors or capability are needed.
 */
#include "qn/figures/sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qn/figures/texts.h"

namespace qn::figures {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Leaves the other fields at their defaults; a test then sets just the bound, step or flag it is
// about.
SweepInput number(double v) {
    SweepInput s;
    s.name = "x";
    s.value = v;
    return s;
}

SweepInput integer(double v) {
    SweepInput s = number(v);
    s.integer = true;
    return s;
}

// Real values reach three quarters of their size to each side: -4 gives -7 to -1, and zero gets
// one unit instead. Whole numbers reach 4 to each side for 2 and 5 but 20 for 10. Signed values
// reach 3. A step reaches eight steps, so 1 with step 0.5 gives -3 to 5. A positive-only value
// spans a tenth to ten times itself.
TEST(SweepRange, Table) {
    struct Case {
        const char* name;
        SweepInput input;
        double lo, hi;
    };
    SweepInput signed0 = number(0), signed_neg = number(-1.5), log0 = number(0), log3 = number(3), clipped = number(0.5),
               stepped = number(1), int_clipped = integer(5);
    signed0.signed_ = signed_neg.signed_ = true;
    log0.positive_only = log3.positive_only = true;
    // A minimum of 0 lies below 0.3, so it must leave the decade range of 3 untouched.
    log3.min = 0;
    // The range around 0.5 ends at 0.875, below this minimum, so clipping leaves nothing and the
    // result starts at the bound instead.
    clipped.min = 2;
    stepped.step = 0.5;
    // 5 would give 1 to 9, which lies wholly below 20; the range becomes 20 to 24.
    int_clipped.min = 20;
    SweepInput nan_bound = number(2);
    nan_bound.min = kNaN;
    const Case cases[] = {
        {"integer 5", integer(5), 1, 9},
        {"integer 2 floors at zero", integer(2), 0, 6},
        {"integer -2", integer(-2), -6, 2},
        {"integer 10 has no floor", integer(10), -10, 30},
        {"zero", number(0), -1, 1},
        {"negative", number(-4), -7, -1},
        {"signed zero", signed0, -3, 3},
        {"signed negative", signed_neg, -4.5, 1.5},
        {"positive-only zero falls through", log0, -1, 1},
        {"positive-only decade", log3, 0.3, 30},
        {"clipping empties: widened by one", clipped, 2, 3},
        {"integer clipping empties: widened by four", int_clipped, 20, 24},
        {"eight steps each side", stepped, -3, 5},
        {"a bound that is not a number is ignored", nan_bound, 0.5, 3.5},
    };
    for (const Case& c : cases) {
        const auto [lo, hi] = sweep_range(c.input);
        EXPECT_DOUBLE_EQ(lo, c.lo) << c.name;
        EXPECT_DOUBLE_EQ(hi, c.hi) << c.name;
    }
}

// The count is a request, not an exact size. Whole numbers from 0 to 40 are 41 values: nine
// samples need a stride of 5, which meets 20, but seven need a stride of 6, which misses it, so 20
// is inserted and eight come back. A step grid of nine puts four steps on each side of the value,
// and a request for 40 stops at eight on each side.
TEST(SweepSamples, Table) {
    struct Case {
        const char* name;
        SweepInput input;
        std::size_t count;
        std::vector<double> want;
    };
    SweepInput grid = number(1);
    grid.step = 0.5;
    SweepInput wide_grid = number(0);
    wide_grid.step = 1;
    SweepInput whole = integer(20);  // range 0 to 40
    SweepInput half_bound = integer(5);  // range 2.5 to 9
    half_bound.min = 2.5;
    SweepInput explicit_mixed = number(3);
    // The two non-finite entries are dropped, leaving 2 and 4; the entered 3 is missing, so it is
    // added in sorted position.
    explicit_mixed.values = std::vector<double>{kNaN, 2, kInf, 4};
    SweepInput explicit_kept = number(3);
    // This list already holds 3, so nothing is added and the descending order must survive.
    explicit_kept.values = std::vector<double>{4, 3, 2};
    const Case cases[] = {
        {"step grid of nine", grid, 9, {-1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5, 3}},
        {"step grid capped at 17",
         wide_grid,
         40,
         {-8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"whole numbers with a stride", whole, 9, {0, 5, 10, 15, 20, 25, 30, 35, 40}},
        {"whole numbers: the entered value added and sorted", whole, 7, {0, 6, 12, 18, 20, 24, 30, 36}},
        {"whole numbers only, within a bound that is not whole", half_bound, 9, {3, 4, 5, 6, 7, 8, 9}},
        {"explicit values: non-finite skipped, value added", explicit_mixed, 5, {2, 3, 4}},
        {"explicit values holding the value keep their order", explicit_kept, 5, {4, 3, 2}},
        {"linear with two: the ends and the value", number(2), 2, {0.5, 2, 3.5}},
        {"linear holding the value", number(2), 3, {0.5, 2, 3.5}},
    };
    for (const Case& c : cases) EXPECT_EQ(sweep_samples(c.input, c.count), c.want) << c.name;
}

// The count the planner asks for to sample every whole number, and that count taking them all.
TEST(WholeNumbersInRange, Table) {
    struct Case {
        const char* name;
        SweepInput input;
        std::size_t want;
    };
    SweepInput half_bound = integer(5);  // range 2.5 to 9: 3 to 9
    half_bound.min = 2.5;
    SweepInput stepped = integer(5), listed = integer(5);
    stepped.step = 1;
    listed.values = std::vector<double>{1, 2};
    // Both ends count: 45 to 85 holds 85 - 45 + 1 = 41 whole numbers, and 2.5 to 9 holds the seven
    // from 3 to 9. Zero means that the input is not sampled by whole numbers at all.
    const Case cases[] = {
        {"range 45 to 85", integer(65), 41},
        {"range 0 to 6", integer(2), 7},
        {"a bound that is not whole", half_bound, 7},
        {"not whole numbers", number(5), 0},
        {"a step grid instead", stepped, 0},
        {"an explicit list instead", listed, 0},
        {"a value that is not a number", integer(kNaN), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(whole_numbers_in_range(c.input), c.want) << c.name;
        // With a count of zero there is no run of whole numbers to check.
        if (!c.want) continue;
        const std::vector<double> got = sweep_samples(c.input, c.want);
        EXPECT_EQ(got.size(), c.want) << c.name;
        // Neighbours exactly 1 apart show a stride of one, with no gap and no repeated value.
        for (std::size_t i = 1; i < got.size(); ++i) EXPECT_EQ(got[i] - got[i - 1], 1) << c.name;
    }
}

// Four samples from 0.3 to 30 grow by the cube root of 100, about 4.64, each time and so step over
// 3.
TEST(SweepSamples, LogarithmicAlwaysHoldsTheEnteredValue) {
    SweepInput s = number(3);
    s.positive_only = true;
    s.min = 0;
    const std::vector<double> got = sweep_samples(s, 4);  // 0.3, 1.39, 6.46, 30 and then 3
    ASSERT_EQ(got.size(), 5u);
    EXPECT_DOUBLE_EQ(got.front(), 0.3);
    EXPECT_DOUBLE_EQ(got.back(), 30);
    // Compared exactly, unlike the computed ends, because the entered value itself is inserted and
    // not a rounded power.
    EXPECT_EQ(got[2], 3);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    // Three samples put one at the geometric middle, 3 itself (within 3e-12): nothing is added.
    EXPECT_EQ(sweep_samples(s, 3).size(), 3u);
}

// Going from twelve values to eleven drops 10, the last but one, and not the end value 11. A list
// already within the limit comes back unchanged.
TEST(ThinValues, KeepsBothEnds) {
    std::vector<double> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(i);
    EXPECT_EQ(thin_values(twelve, 11), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
    EXPECT_EQ(thin_values({1, 2, 3, 4, 5}, 11), (std::vector<double>{1, 2, 3, 4, 5}));
}

// The two ends come first, then the middle, then the middles of the halves: for nine, 0 and 8,
// then 4, then 2 and 6, then the odd positions. Work stopped early thus still covers the whole
// range, only more coarsely.
TEST(BisectionOrder, Table) {
    const std::pair<std::size_t, std::vector<std::size_t>> cases[] = {
        {0, {}}, {1, {0}}, {2, {0, 1}}, {5, {0, 4, 2, 1, 3}}, {9, {0, 8, 4, 2, 6, 1, 3, 5, 7}}};
    for (const auto& [n, want] : cases) EXPECT_EQ(bisection_order(n), want) << n;
    // Sorted, the positions must count up from 0, so a repeated or skipped one shows.
    std::vector<std::size_t> big = bisection_order(41);
    std::sort(big.begin(), big.end());
    for (std::size_t i = 0; i < big.size(); ++i) EXPECT_EQ(big[i], i);
}

// The swept value is written back as text in the form the input was typed in. Whole-number inputs
// round first, and a value too large for 64 bits stops at the largest one.
TEST(WithSweptValue, Texts) {
    struct Case {
        const char* name;
        SweepInput input;
        double x;
        std::string want;
    };
    SweepInput embedded = integer(12);
    // The positions 3 and 5 enclose "12", the end not included; 7.6 rounds to 8 and replaces just
    // those two characters.
    embedded.embedded = SweepInput::Embedded{"abc12def", 3, 5};
    SweepInput matrix = number(2);
    matrix.element = 1;
    matrix.columns = 2;
    matrix.entries = {1, 2, 3, 4};
    SweepInput vector = matrix;
    // Without a column count the same four entries are written as a vector, with commas and no
    // rows.
    vector.columns.reset();
    SweepInput unit = number(2);
    unit.typed_unit = "m";
    const Case cases[] = {
        {"integer rounds half up", integer(2), 2.5, "3"},
        {"integer rounds half away from zero", integer(-2), -2.5, "-3"},
        {"integer just below a half", integer(2), 2.4999, "2"},
        {"integer of not-a-number", integer(2), kNaN, "0"},
        {"integer saturates", integer(2), 1e300, "9223372036854775807"},
        {"embedded number", embedded, 7.6, "abc8def"},
        {"matrix entry", matrix, 9, "1.0 9.0; 3.0 4.0"},
        {"vector entry", vector, 9, "1.0, 9.0, 3.0, 4.0"},
        {"typed unit", unit, 0.5, "0.5 m"},
        {"plain float", number(2), 1e-7, "1e-07"},
    };
    const InputPairs inputs = {{"x", InputValue::number(1)}, {"other", InputValue::integer(4)}};
    for (const Case& c : cases) {
        const InputPairs got = with_swept_value(inputs, c.input, c.x);
        ASSERT_EQ(got.size(), 2u) << c.name;
        // The replacement is a text even though x was entered as a number. The check also guards
        // the dereference on the next line.
        ASSERT_NE(got[0].second.as_text(), nullptr) << c.name;
        EXPECT_EQ(*got[0].second.as_text(), c.want) << c.name;
        EXPECT_EQ(got[1].first, "other") << c.name;
        EXPECT_EQ(*got[1].second.as_int(), 4) << c.name;
    }
    // A name that does not occur: a plain copy.
    SweepInput absent = number(1);
    absent.name = "nope";
    const InputPairs copy = with_swept_value(inputs, absent, 5);
    // x is still a float here, which shows that it was not rewritten as text.
    EXPECT_EQ(*copy[0].second.as_float(), 1);
    EXPECT_EQ(*with_text_input(inputs, "other", "a").at(1).second.as_text(), "a");
}

TEST(SweptLabels, NamesAndAxisLabels) {
    SweepInput m = number(1);
    m.name = "M";
    m.element = 1;
    // Element 1 with two columns is row 1 / 2 = 0 and column 1 % 2 = 1, shown counting from 1 as
    // row 1, column 2.
    m.columns = 2;
    EXPECT_EQ(swept_name(m), "row 1, column 2 of M");
    m.columns.reset();
    EXPECT_EQ(swept_name(m), "entry 2 of M");
    SweepInput e = integer(3);
    e.name = "seq";
    e.embedded = SweepInput::Embedded{"a3", 1, 2};
    EXPECT_EQ(swept_name(e), "the number in seq");
    EXPECT_EQ(swept_name(number(1)), "x");

    SweepInput l = number(1);
    l.label = "mass of the body";
    // The unit "1" marks a plain number, so the axis label gets no parenthesis.
    l.unit = "1";
    EXPECT_EQ(sweep_axis_label(l), "Mass of the body");
    l.unit = "kg";
    EXPECT_EQ(sweep_axis_label(l), "Mass of the body (kg)");

    // An output without a meaning, or one not in the list, is labelled by its name. shade_label
    // gives words for the boolean only; a number, a missing name or an empty list gives nothing.
    const std::vector<ResultOutput> outs = {{"a", "", "", Json(true)}, {"b", "", "the b", Json(2)}};
    EXPECT_EQ(output_label(outs, "a"), "a");
    EXPECT_EQ(output_label(outs, "b"), "the b");
    EXPECT_EQ(output_label(outs, "c"), "c");
    EXPECT_EQ(shade_label(outs, std::string("a")), "yes");
    EXPECT_EQ(shade_label(outs, std::string("b")), std::nullopt);
    EXPECT_EQ(shade_label(outs, std::nullopt), std::nullopt);
    EXPECT_EQ(shade_label({}, std::string("a")), std::nullopt);
}

}  // namespace
}  // namespace qn::figures
