/*
 * Checks ml_joint_conditional_entropy, which reads a table P with X along the rows and Y along the
 * columns and returns the joint, marginal and conditional entropies and the mutual information.
 * Reference rows, worked cases and refusals call it directly, and many inputs are built so that
 * subtracting entropies or rounding a margin would lose digits. One test turns on a process-wide
 * setting around its cases and must turn it off again. The size test instead sends JSON text
 * through the engine, because the limits are enforced there.
 */
#include "procedures/information.h"

#include <array>
#include <string>

#include "dsml/model.h"
#include "dsml/tidy.h"
#include "qn/engine/compute_json.h"

#include "procedures/information/reference_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/reference_outputs.h"

namespace dsml {
namespace {

using namespace test;

// Builds the list of lists that the procedure takes, one inner list per row. Row lengths are
// carried over unchanged and not compared, so a ragged input would stay ragged.
PyValue table_of(const std::vector<std::vector<double>>& rows) {
    qn::ValueVec out;
    for (const auto& row : rows) out.push_back(floats_of(row));
    return qn::new_list(std::move(out));
}

TEST(JointConditionalEntropy, AgreesWithTheReference) {
    // These keys must keep the order of row.want, because the comparison pairs them by position.
    const std::array<const char*, 6> names{"H_XY", "H_X", "H_Y", "H_Y_given_X", "H_X_given_Y", "mutual_information"};
    for (const JointRow& row : kJointRows)
        expect_outputs_near(ml_joint_conditional_entropy(table_of(row.P), S(row.unit)), names, row.want, row.what);
}

// The example shows the orientation: the rows sum to 0.5 and 0.5, so H_X is 1 bit, and the columns
// to 0.75 and 0.25, so H_Y is 0.811. The joint entropy is 0.5 + 0.5 + 0.5 = 1.5, which leaves
// H_Y_given_X = 1.5 - 1 = 0.5 and mutual_information = 1 + 0.811 - 1.5 = 0.311.
TEST(JointConditionalEntropy, WorkedCases) {
    expect_cases({
        {"example", [] { return ml_joint_conditional_entropy(Fm({{0.25, 0.25}, {0.5, 0}}), S("bits")); },
         dict_of("'H_XY': 1.5, 'H_X': 1.0, 'H_Y': 0.811278124459, 'H_Y_given_X': 0.5, "
                 "'H_X_given_Y': 0.688721875541, 'mutual_information': 0.311278124459")},
        {"one cell", [] { return ml_joint_conditional_entropy(Fm({{1.0}}), S("nats")); },
         dict_of("'H_XY': 0.0, 'H_X': 0.0, 'H_Y': 0.0, 'H_Y_given_X': 0.0, 'H_X_given_Y': 0.0, "
                 "'mutual_information': 0.0")},
        {"one column", [] { return ml_joint_conditional_entropy(Fm({{0.5}, {0.5}}), S("bans")); },
         dict_of("'H_XY': 0.301029995664, 'H_X': 0.301029995664, 'H_Y': 0.0, 'H_Y_given_X': 0.0, "
                 "'H_X_given_Y': 0.301029995664, 'mutual_information': 0.0")},
        // the row's total is 1.0000000009: over that exact total X is certain and Y two equal
        // shares (mpmath reference)
        {"off by 9e-10", [] { return ml_joint_conditional_entropy(Fm({{0.5, 0.5000000009}}), S("bits")); },
         dict_of("'H_XY': 1.0, 'H_X': 0.0, 'H_Y': 1.0, 'H_Y_given_X': 1.0, 'H_X_given_Y': 0.0, 'mutual_information': 0.0")},
        // near independence the terms p ln(p / q) of both signs kept 6 digits (mpmath reference)
        {"nearly independent", [] { return ml_joint_conditional_entropy(Fm({{0.25, 0.25}, {0.2500000001, 0.2499999999}}), S("nats")); },
         dict_of("'H_XY': 1.38629436112, 'H_X': 0.69314718056, 'H_Y': 0.69314718056, "
                 "'H_Y_given_X': 0.69314718056, 'H_X_given_Y': 0.69314718056, 'mutual_information': 2.00000033096e-20")},
        // Y nearly follows X: H(X, Y) - H(X) of two entropies near ln 2 kept 8 digits of
        // 2.33e-9; the sums of p ln(m / p) keep them all (mpmath reference).
        {"nearly determined", [] { return ml_joint_conditional_entropy(Fm({{0.5, 1e-10}, {0, 0.4999999999}}), S("nats")); },
         dict_of("'H_XY': 0.693147182893, 'H_X': 0.69314718056, 'H_Y': 0.69314718056, "
                 "'H_Y_given_X': 2.33327037495e-09, 'H_X_given_Y': 2.33327037493e-09, 'mutual_information': 0.693147178227")},
        // Row and column sums near 1 kept exact: rounded to floats before their logarithms they
        // showed H_X 1.45090599098e-07 (mpmath, saturation_reference.py).
        {"marginals near 1", [] { return ml_joint_conditional_entropy(Fm({{0.99999999, 5e-9}, {2.5e-9, 2.5e-9}}), S("bits")); },
         dict_of("'H_XY': 2.95181197928e-07, 'H_X': 1.45090598982e-07, 'H_Y': 2.13248679704e-07, "
                 "'H_Y_given_X': 1.50090598946e-07, 'H_X_given_Y': 8.19325182238e-08, 'mutual_information': 6.31580807581e-08")},
        // the marginals' product underflows to 0: the quotient is taken over the exact margins,
        // and the information is H_X (mpmath reference)
        {"cell at the bottom of the float range", [] { return ml_joint_conditional_entropy(Fm({{1e-200, 0}, {0, 1.0}}), S("nats")); },
         dict_of("'H_XY': 4.61517018599e-198, 'H_X': 4.61517018599e-198, 'H_Y': 4.61517018599e-198, 'H_Y_given_X': 0.0, "
                 "'H_X_given_Y': 0.0, 'mutual_information': 4.61517018599e-198")},
    });
}

// Cells from 1e-30 down to 1e-300 beside ordinary ones, every bounded output decided from its
// float sum or, where a cell is subnormal, its exact terms (tiny_cell_reference_values.py, mpmath).
TEST(JointConditionalEntropy, TinyCellsDecideEveryDigit) {
    // The other cells are far too small to change 1.0 in a float sum, yet they carry the whole
    // entropy. For H_X, the second row holds about 1.01e-31, and 1.01e-31 * log2(1 / 1.01e-31) is
    // about 1.04e-29, most of the expected 1.1e-29 bits.
    const auto one = [] {
        return Fm({{1.0, 3.47e-30, 1.2e-95, 8.08e-301}, {5.5e-41, 2.19e-160, 9.99e-300, 1.01e-31}, {7.77e-250, 4.2e-33, 6.13e-77, 2.5e-200}});
    };
    // Four rows hold 0.25 each, and the first column gets two of them, so X has 2 bits and Y, with
    // shares 0.5, 0.25 and 0.25, has 1.5. Y is almost fixed by X, so H_Y_given_X rests on the tiny
    // cells: 1.5e-150 * log2(0.25 / 1.5e-150) is about 7.4e-148 and 4.4e-151 adds about 2.2e-148,
    // near the expected 9.65e-148.
    const auto diagonal = [] {
        return Fm({{0.25, 1.5e-150, 3.7e-299}, {2.2e-201, 0.25, 9.1e-170}, {6.6e-260, 4.4e-151, 0.25}, {0.25, 7.3e-222, 1.9e-300}});
    };
    // 4e-320 lies below the least normal double, about 2.2e-308, and so has fewer significant
    // bits. The conditional entropies come from the 1e-30 cell instead: 1e-30 * log2(0.5 / 1e-30)
    // is about 9.87e-29, and the term 1e-30 / ln 2 brings it to 1.001e-28 bits.
    const auto subnormal = [] { return Fm({{0.5, 4e-320}, {1e-30, 0.5}}); };
    // Must be set before expect_cases, since the calls in the list below are the ones meant to run
    // under it.
    decide_every_bounded_float(true);
    // The lambdas capture by reference because the table builders are locals of this test. Each
    // table is tried in three units, whose results differ by a constant factor: 3.556e-28 bits
    // times ln 2 is 2.465e-28 nats, and times log10 2 it is 1.070e-28 bans.
    expect_cases({
        {"one cell 1 beside tiny ones, bits", [&] { return ml_joint_conditional_entropy(one(), S("bits")); },
         dict_of("'H_XY': 3.55593441825e-28, 'H_X': 1.10030021032e-29, 'H_Y': 3.55546679444e-28, 'H_Y_given_X': 3.44590439722e-28, "
                 "'H_X_given_Y': 4.67623807535e-32, 'mutual_information': 1.09562397225e-29")},
        {"one cell 1 beside tiny ones, nats", [&] { return ml_joint_conditional_entropy(one(), S("nats")); },
         dict_of("'H_XY': 2.46478591626e-28, 'H_X': 7.62669988556e-30, 'H_Y': 2.46446178414e-28, 'H_Y_given_X': 2.38851891741e-28, "
                 "'H_X_given_Y': 3.24132123756e-32, 'mutual_information': 7.59428667318e-30")},
        {"one cell 1 beside tiny ones, bans", [&] { return ml_joint_conditional_entropy(one(), S("bans")); },
         dict_of("'H_XY': 1.07044292251e-28, 'H_X': 3.31223367543e-30, 'H_Y': 1.07030215371e-28, 'H_Y_given_X': 1.03732058575e-28, "
                 "'H_X_given_Y': 1.40768792755e-32, 'mutual_information': 3.29815679615e-30")},
        {"a diagonal beside tiny cells, bits", [&] { return ml_joint_conditional_entropy(diagonal(), S("bits")); },
         dict_of("'H_XY': 2.0, 'H_X': 2.0, 'H_Y': 1.5, 'H_Y_given_X': 9.65243607052e-148, 'H_X_given_Y': 0.5, "
                 "'mutual_information': 1.5")},
        {"a diagonal beside tiny cells, nats", [&] { return ml_joint_conditional_entropy(diagonal(), S("nats")); },
         dict_of("'H_XY': 1.38629436112, 'H_X': 1.38629436112, 'H_Y': 1.03972077084, 'H_Y_given_X': 6.69055884781e-148, "
                 "'H_X_given_Y': 0.34657359028, 'mutual_information': 1.03972077084")},
        {"a diagonal beside tiny cells, bans", [&] { return ml_joint_conditional_entropy(diagonal(), S("bans")); },
         dict_of("'H_XY': 0.602059991328, 'H_X': 0.602059991328, 'H_Y': 0.451544993496, 'H_Y_given_X': 2.90567278845e-148, "
                 "'H_X_given_Y': 0.150514997832, 'mutual_information': 0.451544993496")},
        {"a subnormal cell, bits", [&] { return ml_joint_conditional_entropy(subnormal(), S("bits")); },
         dict_of("'H_XY': 1.0, 'H_X': 1.0, 'H_Y': 1.0, 'H_Y_given_X': 1.00100537888e-28, 'H_X_given_Y': 1.00100537888e-28, "
                 "'mutual_information': 1.0")},
        {"a subnormal cell, nats", [&] { return ml_joint_conditional_entropy(subnormal(), S("nats")); },
         dict_of("'H_XY': 0.69314718056, 'H_X': 0.69314718056, 'H_Y': 0.69314718056, 'H_Y_given_X': 6.93844056093e-29, "
                 "'H_X_given_Y': 6.93844056093e-29, 'mutual_information': 0.69314718056")},
        {"a subnormal cell, bans", [&] { return ml_joint_conditional_entropy(subnormal(), S("bans")); },
         dict_of("'H_XY': 0.301029995664, 'H_X': 0.301029995664, 'H_Y': 0.301029995664, 'H_Y_given_X': 3.01332644862e-29, "
                 "'H_X_given_Y': 3.01332644862e-29, 'mutual_information': 0.301029995664")},
    });
    // The setting belongs to no object that would restore it, so it is cleared by hand; otherwise
    // tests run later in the same process would inherit it.
    decide_every_bounded_float(false);
}

// The ragged table sums to 1, so its shape alone can cause the refusal, and the negative one also
// sums to 1, so its sign must. In the underflow messages the size is the power of ten at or below
// the value, not the nearest one: 1e-315 * (ln 1e315 + 1) is 7.26e-313 and is reported as 1e-313.
TEST(JointConditionalEntropy, Refusals) {
    expect_cases({
        {"sum", [] { return ml_joint_conditional_entropy(Fm({{0.5, 0.5}, {0.5, 0}}), S("bits")); },
         value_error_text("the joint probabilities must sum to 1")},
        {"off by 1.1e-9", [] { return ml_joint_conditional_entropy(Fm({{0.5, 0.5000000011}}), S("bits")); },
         value_error_text("the joint probabilities must sum to 1")},
        {"negative, sum 1", [] { return ml_joint_conditional_entropy(Fm({{1.5, -0.5}}), S("bits")); },
         value_error_text("joint probabilities must be >= 0")},
        {"ragged", [] { return ml_joint_conditional_entropy(Fm({{0.5, 0.5}, {0.0}}), S("bits")); },
         value_error_text("P must be rectangular")},
        {"no rows", [] { return ml_joint_conditional_entropy(L({}), S("bits")); },
         value_error_text("P needs at least 1 row")},
        {"unknown unit", [] { return ml_joint_conditional_entropy(Fm({{1.0}}), S("bytes")); }, "Key(\"'bytes'\")"},
        // Every output 0 or below the floats: the joint entropy, the largest, is named by its size
        // (mpmath: 7.26e-313 nats, 1.05e-312 bits, 3.15e-313 bans; 5.31e-321 bits).
        {"one cell of 1e-315, nats", [] { return ml_joint_conditional_entropy(Fm({{1e-315}, {1.0}}), S("nats")); },
         value_error_text("with these inputs, H_XY comes out at about 1e-313, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"one cell of 1e-315, bits", [] { return ml_joint_conditional_entropy(Fm({{1e-315}, {1.0}}), S("bits")); },
         value_error_text("with these inputs, H_XY comes out at about 1e-312, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"one cell of 1e-315, bans", [] { return ml_joint_conditional_entropy(Fm({{1e-315}, {1.0}}), S("bans")); },
         value_error_text("with these inputs, H_XY comes out at about 1e-313, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"the least subnormal", [] { return ml_joint_conditional_entropy(Fm({{5e-324, 1.0}}), S("bits")); },
         value_error_text("with these inputs, H_XY comes out at about 1e-321, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
    });
}

// P is declared up to 500 rows of 100 columns; the engine refuses more before any entry is read.
TEST(JointConditionalEntropy, SizeLimits) {
    // Writes the request as JSON text for a table of the given size whose entries sum to exactly
    // 1. The tables beyond a limit are therefore valid in every other respect, and their size is
    // what gets them refused.
    auto request = [](int rows, int cols) {
        // 2048 cells of 1/2048 (exact in binary) and zeros after them
        std::string P = "[";
        for (int i = 0; i < rows; ++i) {
            P += i ? ", [" : "[";
            for (int j = 0; j < cols; ++j) {
                // i * cols + j numbers the cells row by row. With 100 columns the first 20 rows
                // are filled, 2000 cells, and then 48 cells of the next row; with 101 columns it
                // is 20 rows, 2020 cells, and then 28.
                const bool filled = i * cols + j < 2048;
                // One operand has to be a std::string, because two C string literals cannot be
                // joined with +.
                P += (j ? ", " : "") + std::string(filled ? "0.00048828125" : "0");
            }
            P += "]";
        }
        P += "]";
        return R"({"key":"ml_joint_conditional_entropy","inputs":{"P":)" + P + R"(,"unit":"bits"}})";
    };
    // The expected text is a prefix of the reply: the whole message for a refusal up to its
    // closing quote, but just the outcome for the solved table, whose numbers are not checked
    // here.
    struct Case {
        const char* what;
        int rows, cols;
        const char* reply_start;
    } cases[] = {
        {"at the limit", 500, 100, R"({"outcome":"SOLVED")"},
        {"one row more", 501, 100, R"({"outcome":"INVALID_INPUT","message":"P: allows at most 500 rows, got 501.")"},
        {"one column more", 500, 101, R"({"outcome":"INVALID_INPUT","message":"P: allows at most 100 columns, got 101.")"},
    };
    for (const Case& c : cases) {
        // Goes through the request path and not the function itself, since the row and column
        // limits are part of the declared input and a direct call would not exercise that check.
        const std::string reply = qn::compute_request_text(model_accessor(), request(c.rows, c.cols));
        // substr clips at the end of the string, so a reply shorter than the expected prefix shows
        // up as a plain mismatch and does not throw.
        EXPECT_EQ(reply.substr(0, std::string(c.reply_start).size()), c.reply_start) << c.what;
    }
}

}  // namespace
}  // namespace dsml
