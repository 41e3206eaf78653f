/*
 * Checks ml_mutual_information_labels, which takes two label lists and a unit and returns the
 * mutual information, both entropies and H(x | y). Reference rows are compared within a tolerance,
 * worked cases by the whole dictionary, and refusals by their text. The worked cases lean on the
 * extremes, constant labels, near independence and x fully determined by y, where subtracting
 * rounded entropies would leave noise or a negative zero.
 */
#include "procedures/information.h"

#include <array>

#include "procedures/information/reference_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/reference_outputs.h"

namespace dsml {
namespace {

using namespace test;

TEST(MutualInformationLabels, AgreesWithTheReference) {
    // H_x_given_y is the one conditional entropy reported, so the two lists are not
    // interchangeable, and the order of the names has to match that of want below.
    const std::array<const char*, 4> names{"mutual_information", "H_x", "H_y", "H_x_given_y"};
    for (const LabelInformationRow& row : kLabelInformationRows) {
        // Built field by field in the order of names; a new output would need an entry in both
        // arrays at the same position.
        const std::array<double, 4> want{row.mutual_information, row.h_x, row.h_y, row.h_x_given_y};
        expect_outputs_near(ml_mutual_information_labels(labels_of(row.x), labels_of(row.y), S(row.unit)), names, want,
                            row.what);
    }
}

// The example by hand: x has three labels twice each, so H_x is log10 3 = 0.477, and y has shares
// 1/3 and 2/3, so H_y is 0.276. Here x determines y, so the mutual information equals H_y. What
// remains of x is two equal choices in 2/3 of the samples, (2/3) * log10 2 = 0.2007.
TEST(MutualInformationLabels, WorkedCases) {
    expect_cases({
        {"example in bans", [] { return ml_mutual_information_labels(Fl({0, 0, 1, 1, 2, 2}), Fl({0, 0, 1, 1, 1, 1}), S("bans")); },
         dict_of("'mutual_information': 0.276434590944, 'H_x': 0.47712125472, 'H_y': 0.276434590944, "
                 "'H_x_given_y': 0.200686663776")},
        // one label is no error here; the zeros are 0.0, not -0.0
        {"one label in x", [] { return ml_mutual_information_labels(Fl({1, 1, 1}), Fl({1, 2, 3}), S("bits")); },
         dict_of("'mutual_information': 0.0, 'H_x': 0.0, 'H_y': 1.58496250072, 'H_x_given_y': 0.0")},
        {"one label each", [] { return ml_mutual_information_labels(Fl({5, 5, 5}), Fl({7, 7, 7}), S("nats")); },
         dict_of("'mutual_information': 0.0, 'H_x': 0.0, 'H_y': 0.0, 'H_x_given_y': 0.0")},
        {"one sample", [] { return ml_mutual_information_labels(Fl({3}), Fl({-3}), S("nats")); },
         dict_of("'mutual_information': 0.0, 'H_x': 0.0, 'H_y': 0.0, 'H_x_given_y': 0.0")},
        // Near independence the terms n_ij/n ln(n n_ij / (a_i b_j)) of both signs cancel to
        // 3.09e-6; summed as terms >= 0 every digit stays (mpmath reference).
        {"a 2 x 2 table 100, 100, 100, 101",
         [] {
             // The lists must come from one call, because the samples are paired by position. The
             // table makes 401 samples with margins of 200 and 201 for both x and y, which is why
             // H_x and H_y are expected to be equal.
             const auto [x, y] = labels_of_table(100, 100, 100, 101);
             return ml_mutual_information_labels(x, y, S("nats"));
         },
         dict_of("'mutual_information': 3.09398594947e-06, 'H_x': 0.693144071123, 'H_y': 0.693144071123, "
                 "'H_x_given_y': 0.693140977137")},
        // x determined by y: H(x|y) is 0 exactly, where H(x) - I in floats left -1.1e-16.
        {"x = y", [] { return ml_mutual_information_labels(Fl({0, 1, 2, 2, 2, 2}), Fl({0, 1, 2, 2, 2, 2}), S("nats")); },
         dict_of("'mutual_information': 0.867563228481, 'H_x': 0.867563228481, 'H_y': 0.867563228481, "
                 "'H_x_given_y': 0.0")},
        {"x a relabelling of y", [] { return ml_mutual_information_labels(Fl({0, 0, 1, 1, 1, 1}), Fl({5, 5, 6, 6, 6, 6}), S("bits")); },
         dict_of("'mutual_information': 0.918295834054, 'H_x': 0.918295834054, 'H_y': 0.918295834054, "
                 "'H_x_given_y': 0.0")},
    });
}

// The unit is matched with its case, so "Bits" is refused although "bits" is known, and the reply
// quotes the key as it was given. An empty y is reported as such and not as a difference in length
// from x.
TEST(MutualInformationLabels, Refusals) {
    expect_cases({
        {"x not whole", [] { return ml_mutual_information_labels(Fl({0, 1.5}), Fl({0, 1}), S("bits")); },
         value_error_text("every label in x must be a whole number")},
        // the labels of both lists are judged before the lengths
        {"x not whole, lengths differ", [] { return ml_mutual_information_labels(Fl({0.5}), Fl({0, 1}), S("bits")); },
         value_error_text("every label in x must be a whole number")},
        {"lengths", [] { return ml_mutual_information_labels(Fl({0, 1, 2}), Fl({0, 1}), S("bits")); },
         value_error_text("x and y must have the same length")},
        {"empty y", [] { return ml_mutual_information_labels(Fl({0}), L({}), S("bits")); },
         value_error_text("y needs at least 1 label")},
        {"unknown unit", [] { return ml_mutual_information_labels(Fl({0, 1}), Fl({0, 1}), S("Bits")); },
         "Key(\"'Bits'\")"},
    });
}

}  // namespace
}  // namespace dsml
