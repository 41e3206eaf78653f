/*
 * Checks ml_entropy in three ways: against a table of reference rows, against worked result
 * dictionaries, and against the text of its refusals. The reference test compares four outputs as
 * numbers through a closeness helper, while the other two tests pair a call with its expected
 * reply and hand the pairs to expect_cases. The inputs vary the unit and sit on both sides of the
 * tolerance for the sum of p.
 */
#include "procedures/information.h"

#include <array>
#include <cmath>

#include "procedures/information/reference_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/reference_outputs.h"

namespace dsml {
namespace {

using namespace test;

TEST(Entropy, AgreesWithTheReference) {
    const std::array<const char*, 4> names{"entropy", "perplexity", "max_entropy", "normalized_entropy"};
    for (const EntropyRow& row : kEntropyRows) {
        // The values must stand in the same order as names, because the two arrays are handed over
        // side by side and nothing but position ties a number to its output.
        const std::array<double, 4> want{row.entropy, row.perplexity, row.max_entropy, row.normalized_entropy};
        expect_outputs_near(ml_entropy(floats_of(row.p), S(row.unit)), names, want, row.what);
    }
}

// The example in numbers: 0.5 * 1 + 0.25 * 2 + 0.25 * 2 = 1.5 bits, the perplexity is 2^1.5 =
// 2.828..., the maximum for three outcomes is log2 3 = 1.585, and 1.5 / 1.585 gives 0.946.
TEST(Entropy, WorkedCases) {
    expect_cases({
        {"example", [] { return ml_entropy(Fl({0.5, 0.25, 0.25}), S("bits")); },
         dict_of("'entropy': 1.5, 'perplexity': 2.82842712475, 'max_entropy': 1.58496250072, "
                 "'normalized_entropy': 0.946394630357")},
        // K = 1: the entropy is 0.0, never -0.0, and no division by ln 1
        {"one outcome", [] { return ml_entropy(Fl({1.0}), S("nats")); },
         dict_of("'entropy': 0.0, 'perplexity': 1.0, 'max_entropy': 0.0, 'normalized_entropy': 0.0")},
        {"a zero entry counts in K", [] { return ml_entropy(Fl({1.0, 0.0}), S("bans")); },
         dict_of("'entropy': 0.0, 'perplexity': 1.0, 'max_entropy': 0.301029995664, 'normalized_entropy': 0.0")},
        // normalised by its exact sum: two equal shares (mpmath reference)
        {"off by 9e-10", [] { return ml_entropy(Fl({0.5, 0.5000000009}), S("bits")); },
         dict_of("'entropy': 1.0, 'perplexity': 2.0, 'max_entropy': 1.0, 'normalized_entropy': 1.0")},
    });
}

// Together with the accepted sum 1.0000000009 above, the refused 1.0000000011 pins the tolerance
// on the sum between 9e-10 and 1.1e-9.
TEST(Entropy, Refusals) {
    expect_cases({
        {"sum", [] { return ml_entropy(Fl({0.5, 0.6}), S("bits")); },
         value_error_text("the probabilities must sum to 1")},
        {"off by 1.1e-9", [] { return ml_entropy(Fl({0.5, 0.5000000011}), S("bits")); },
         value_error_text("the probabilities must sum to 1")},
        // the sign is judged before the sum, which is 1 here
        {"negative", [] { return ml_entropy(Fl({1.5, -0.5}), S("bits")); },
         value_error_text("probabilities must be >= 0")},
        {"not finite", [] { return ml_entropy(Fl({0.5, INFINITY}), S("bits")); },
         value_error_text("every value in p must be a finite number")},
        {"empty", [] { return ml_entropy(L({}), S("bits")); }, value_error_text("p needs at least 1 value")},
        {"unknown unit", [] { return ml_entropy(Fl({1.0}), S("shannons")); }, "Key(\"'shannons'\")"},
    });
}

}  // namespace
}  // namespace dsml
