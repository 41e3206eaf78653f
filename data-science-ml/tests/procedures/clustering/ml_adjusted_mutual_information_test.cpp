/*
 * Tests the adjusted mutual information (I - E[I]) / (normaliser - E[I]) of two labellings, where
 * the method picks how the two entropies are combined into the normaliser. Stored reference rows
 * are compared within a tolerance, while the other tests compare the complete printed result. Many
 * inputs are chosen so that I, E[I] and the normaliser almost or exactly coincide, because the
 * differences then magnify small errors in E[I]. The remaining cases cover undefined scores and
 * refused input.
 */
#include "procedures/clustering.h"

#include <array>
#include <string>
#include <vector>

#include "procedures/clustering/reference_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/reference_outputs.h"

namespace dsml {
namespace {

using namespace test;

// Gives sample i the label i, so that each of the n samples is a cluster of its own.
std::vector<int> singletons(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(i);
    return out;
}

TEST(AdjustedMutualInformation, AgreesWithTheReference) {
    // The names and the wanted values are matched by position, so both arrays must keep the same
    // order.
    const std::array<const char*, 2> names{"ami", "expected_mi"};
    for (const AdjustedRow& row : kAdjustedRows) {
        // row.ami is indexed in step with kMethods. The expected information does not depend on
        // the normaliser, so one stored value serves every method.
        for (std::size_t m = 0; m < kMethods.size(); ++m) {
            const std::array<double, 2> want{row.ami[m], row.expected_mi};
            expect_outputs_near(ml_adjusted_mutual_information(labels_of(row.labels_true), labels_of(row.labels_pred),
                                                               S(kMethods[m])),
                                names, want, std::string(row.what) + ", " + kMethods[m]);
        }
    }
}

TEST(AdjustedMutualInformation, WorkedCases) {
    const PyValue t = Fl({0, 0, 1, 1, 2, 2});
    const PyValue p = Fl({0, 0, 1, 1, 1, 1});
    expect_cases({
        {"example, min", [&] { return ml_adjusted_mutual_information(t, p, S("min")); },
         dict_of("'ami': 1.0, 'expected_mi': 0.266835671996, 'mutual_information': 0.636514168295")},
        {"less than chance",
         [] {
             return ml_adjusted_mutual_information(Fl({0, 0, 0, 1, 1, 1, 2, 2, 2}), Fl({0, 0, 1, 1, 2, 2, 2, 0, 1}),
                                                   S("max"));
         },
         dict_of("'ami': -0.037037037037, 'expected_mi': 0.33629923055, 'mutual_information': 0.308065413582")},
        {"itself", [] { return ml_adjusted_mutual_information(Fl({0, 0, 1, 1}), Fl({0, 0, 1, 1}), S("geometric")); },
         dict_of("'ami': 1.0, 'expected_mi': 0.231049060187, 'mutual_information': 0.69314718056")},
        {"renamed", [] { return ml_adjusted_mutual_information(Fl({5, 5, 7, 7}), Fl({0, 0, 1, 1}), S("max")); },
         dict_of("'ami': 1.0, 'expected_mi': 0.231049060187, 'mutual_information': 0.69314718056")},
    });
}

// scikit-learn answers these; here the normaliser within 1e-12 of E[I] leaves nothing to scale.
TEST(AdjustedMutualInformation, UndefinedCases) {
    const std::string undefined = value_error_text("the adjusted mutual information is undefined (normaliser equals the expected MI)");
    const PyValue twelve = labels_of(singletons(12));
    // Against singletons, any arrangement of these six pairs has I = ln 6, so E[I] is ln 6 as
    // well. The smaller entropy is also ln 6, which leaves zero to divide by under min.
    const PyValue pairs = Fl({0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5});
    std::vector<ProcedureCase> cases = {
        {"two samples in two clusters", [] { return ml_adjusted_mutual_information(Fl({0, 1}), Fl({0, 1}), S("max")); },
         undefined},
        {"two samples crossed", [] { return ml_adjusted_mutual_information(Fl({0, 1}), Fl({1, 0}), S("arithmetic")); },
         undefined},
        {"singletons in both", [&] { return ml_adjusted_mutual_information(twelve, twelve, S("geometric")); }, undefined},
        {"singletons against pairs, min", [&] { return ml_adjusted_mutual_information(twelve, pairs, S("min")); },
         undefined},
    };
    expect_cases(cases);
}

// Every sample alone in both labellings: the normaliser equals E[I] exactly, whatever their number.
TEST(AdjustedMutualInformation, UndefinedAtManySingletons) {
    // Both entropies and E[I] are ln n here, so rounding in a long sum must not produce a spurious
    // nonzero divisor.
    for (int n : {300, 301, 500}) {
        const PyValue alone = labels_of(singletons(n));
        EXPECT_EQ(result_text(ml_adjusted_mutual_information(alone, alone, S("arithmetic"))),
                  value_error_text("the adjusted mutual information is undefined (normaliser equals the expected MI)"))
            << n;
    }
}

// The exact values rounded to 12 significant digits: mpmath with loggamma at 50 digits. I = E[I]
// exactly gives 0.0; the float log-gamma form left -5.3e-15 and -0.00200803212025 here.
TEST(AdjustedMutualInformation, ExactDigits) {
    std::vector<int> mod_two, alone_20, mod_250, halves;
    for (int i = 0; i < 20; ++i) mod_two.push_back(i % 2), alone_20.push_back(i);
    // mod_250 pairs i with i + 250 and halves pairs neighbours, so no two samples share both
    // clusters and I = ln 125 = 4.8283. E[I] is only about 0.0014 higher, and an error in its last
    // digits shows up in the score.
    for (int i = 0; i < 500; ++i) mod_250.push_back(i % 250), halves.push_back(i / 2);
    const PyValue twelve = labels_of(singletons(12));
    const PyValue pairs = Fl({0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5});
    // The same singletons and pairs that are undefined under min give 0.0 here, because the
    // arithmetic and geometric means of ln 12 and ln 6 lie above E[I] = ln 6.
    expect_cases({
        {"predicted singletons", [&] { return ml_adjusted_mutual_information(labels_of(mod_two), labels_of(alone_20), S("arithmetic")); },
         dict_of("'ami': 0.0, 'expected_mi': 0.69314718056, 'mutual_information': 0.69314718056")},
        {"pairs merged", [&] { return ml_adjusted_mutual_information(labels_of(mod_250), labels_of(halves), S("arithmetic")); },
         dict_of("'ami': -0.00200803212851, 'expected_mi': 4.82970280981, 'mutual_information': 4.8283137373")},
        {"true singletons, arithmetic", [&] { return ml_adjusted_mutual_information(twelve, pairs, S("arithmetic")); },
         dict_of("'ami': 0.0, 'expected_mi': 1.79175946923, 'mutual_information': 1.79175946923")},
        {"true singletons, geometric", [&] { return ml_adjusted_mutual_information(twelve, pairs, S("geometric")); },
         dict_of("'ami': 0.0, 'expected_mi': 1.79175946923, 'mutual_information': 1.79175946923")},
        {"random, arithmetic",
         [] {
             return ml_adjusted_mutual_information(
                 Fl({2, 1, 3, 1, 1, 0, 3, 1, 1, 1, 3, 1, 0, 0, 3, 0, 1, 3, 1, 1, 0, 2, 2, 2, 0, 1, 2, 2, 0, 2, 1, 2, 3, 1, 1, 3, 2, 0, 2, 0, 2, 2, 3}),
                 Fl({2, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 0, 0, 1, 1, 1, 1, 0, 2, 2, 2, 1, 1, 1, 2, 1, 0, 1, 0, 1, 2, 2, 0, 2, 2, 0, 0, 0, 0, 1, 2, 2, 2}),
                 S("arithmetic"));
         },
         dict_of("'ami': -0.0178090239066, 'expected_mi': 0.0777268426049, 'mutual_information': 0.0572075115382")},
        {"random, geometric",
         [] {
             return ml_adjusted_mutual_information(
                 Fl({4, 4, 3, 4, 3, 0, 3, 4, 2, 0, 0, 0, 0, 0, 2, 2, 0, 4, 3, 4, 3, 0, 3, 4, 0, 3, 1, 1, 0, 4, 1, 1, 2, 0, 3, 4, 3, 0, 2, 4, 0, 2, 3, 3, 0, 1, 3, 2, 0, 0, 0, 1}),
                 Fl({1, 1, 4, 0, 1, 1, 2, 2, 1, 1, 4, 5, 3, 0, 0, 4, 4, 0, 3, 4, 0, 5, 2, 5, 4, 1, 0, 1, 0, 0, 3, 4, 4, 3, 4, 5, 2, 3, 3, 5, 2, 2, 3, 1, 1, 0, 5, 3, 3, 1, 4, 2}),
                 S("geometric"));
         },
         dict_of("'ami': -0.0620836451193, 'expected_mi': 0.235403833199, 'mutual_information': 0.147460643")},
        {"random, min",
         [] {
             // The predicted labels split 12 to 3 with entropy 0.5004, below the ln 3 of the true
             // ones, so min gives (0.1093 - 0.0902) / (0.5004 - 0.0902) = 0.0464.
             return ml_adjusted_mutual_information(Fl({0, 1, 0, 1, 1, 0, 1, 2, 2, 2, 0, 0, 2, 1, 2}),
                                                   Fl({0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}), S("min"));
         },
         dict_of("'ami': 0.0463719865778, 'expected_mi': 0.0902445583357, 'mutual_information': 0.109264393356")},
        {"random, max",
         [] {
             // Two predicted clusters have an entropy of at most ln 2, so max takes that of the
             // five true clusters, about 1.5918.
             return ml_adjusted_mutual_information(Fl({0, 3, 3, 1, 0, 0, 2, 0, 4, 1, 3, 2, 2, 0, 4, 4, 2, 1, 1, 2, 3, 3}),
                                                   Fl({1, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1}), S("max"));
         },
         dict_of("'ami': -0.04647179774, 'expected_mi': 0.112793283494, 'mutual_information': 0.0440595961795")},
    });
}

TEST(AdjustedMutualInformation, Refusals) {
    // The row with unequal lengths also has a single cluster in labels_pred, and the length is
    // reported. Method names are case-sensitive: Max is not max, and it produces a key error where
    // the other refusals are value errors.
    expect_cases({
        {"one cluster", [] { return ml_adjusted_mutual_information(Fl({0, 0, 0}), Fl({0, 1, 1}), S("min")); },
         value_error_text("each labelling must have at least two clusters")},
        {"lengths before clusters", [] { return ml_adjusted_mutual_information(Fl({0, 1, 1}), Fl({2, 2}), S("max")); },
         value_error_text("labels_true and labels_pred must have the same length")},
        {"a fractional label", [] { return ml_adjusted_mutual_information(Fl({0, 1.5}), Fl({0, 1}), S("max")); },
         value_error_text("every label in labels_true must be a whole number")},
        {"unknown method", [] { return ml_adjusted_mutual_information(Fl({0, 0, 1, 1}), Fl({0, 1, 1, 1}), S("Max")); },
         "Key(\"'Max'\")"},
    });
}

}  // namespace
}  // namespace dsml
