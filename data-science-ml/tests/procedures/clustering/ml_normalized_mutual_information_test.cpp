/*
 * Checks ml_normalized_mutual_information, which divides the mutual information of two labellings
 * by a mean of their entropies selected by a method name. Each reference row is run once per
 * method, and the worked cases and refusals compare exact text. Several refusals carry two faults
 * at once to fix the order of the checks.
 */
#include "procedures/clustering.h"

#include <array>
#include <string>

#include "procedures/clustering/reference_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/reference_outputs.h"

namespace dsml {
namespace {

using namespace test;

TEST(NormalizedMutualInformation, AgreesWithTheReference) {
    const std::array<const char*, 2> names{"nmi", "mutual_information"};
    for (const MutualInformationRow& row : kMutualInformationRows) {
        // row.nmi is indexed by the same m as kMethods, so the two must keep the same order. The
        // mutual information does not depend on the method, which is why one wanted value serves
        // every pass.
        for (std::size_t m = 0; m < kMethods.size(); ++m) {
            const std::array<double, 2> want{row.nmi[m], row.mutual_information};
            expect_outputs_near(ml_normalized_mutual_information(labels_of(row.labels_true), labels_of(row.labels_pred),
                                                                 S(kMethods[m])),
                                names, want, std::string(row.what) + ", " + kMethods[m]);
        }
    }
}

// In the example the entropies are ln 3 = 1.0986 and 0.636514, and the mutual information is
// 0.636514 too, so "min" must print 1.0 even if the computed sums differ in the last bit. Two
// matching halves give ln 2 = 0.693147 whatever the label values are. Independent labellings must
// give a clean 0.0, with no rounding residue.
TEST(NormalizedMutualInformation, WorkedCases) {
    const PyValue t = Fl({0, 0, 1, 1, 2, 2});
    const PyValue p = Fl({0, 0, 1, 1, 1, 1});
    expect_cases({
        // the smaller entropy equals I exactly only on paper
        {"min of the example", [&] { return ml_normalized_mutual_information(t, p, S("min")); },
         dict_of("'nmi': 1.0, 'mutual_information': 0.636514168295")},
        {"other label values", [] { return ml_normalized_mutual_information(Fl({0, 0, 1, 1}), Fl({5, 5, 9, 9}), S("max")); },
         dict_of("'nmi': 1.0, 'mutual_information': 0.69314718056")},
        {"independent", [] { return ml_normalized_mutual_information(Fl({0, 1, 0, 1}), Fl({0, 0, 1, 1}), S("geometric")); },
         dict_of("'nmi': 0.0, 'mutual_information': 0.0")},
    });
}

// A labelling with one cluster has zero entropy, so it is refused on either side. In "lengths
// before clusters" the second list is both too short and a single cluster. In "labels_true before
// labels_pred" both lists hold a fraction, and only the first is named.
TEST(NormalizedMutualInformation, Refusals) {
    expect_cases({
        {"one cluster in labels_true",
         [] { return ml_normalized_mutual_information(Fl({0, 0, 0}), Fl({0, 1, 1}), S("arithmetic")); },
         value_error_text("each labelling must have at least two clusters")},
        {"one cluster in labels_pred",
         [] { return ml_normalized_mutual_information(Fl({0, 1, 1}), Fl({2, 2, 2}), S("max")); },
         value_error_text("each labelling must have at least two clusters")},
        // the lengths are compared before the clusters are counted
        {"lengths before clusters",
         [] { return ml_normalized_mutual_information(Fl({0, 1, 1}), Fl({2, 2}), S("max")); },
         value_error_text("labels_true and labels_pred must have the same length")},
        {"empty labels_pred", [] { return ml_normalized_mutual_information(Fl({0, 1}), L({}), S("max")); },
         value_error_text("labels_pred needs at least 1 label")},
        {"labels_true before labels_pred",
         [] { return ml_normalized_mutual_information(Fl({0, 0.5}), Fl({1.5, 1}), S("max")); },
         value_error_text("every label in labels_true must be a whole number")},
        // reached only by a direct call: the engine refuses the text first
        {"unknown method", [] { return ml_normalized_mutual_information(Fl({0, 1}), Fl({0, 1}), S("mean")); },
         "Key(\"'mean'\")"},
    });
}

}  // namespace
}  // namespace dsml
