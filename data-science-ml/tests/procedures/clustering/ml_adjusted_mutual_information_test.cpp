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

std::vector<int> singletons(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(i);
    return out;
}

TEST(AdjustedMutualInformation, AgreesWithTheReference) {
    const std::array<const char*, 2> names{"ami", "expected_mi"};
    for (const AdjustedRow& row : kAdjustedRows) {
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
    // the other normalisers give about 0, not necessarily exactly
    for (const char* method : {"arithmetic", "geometric", "max"}) {
        const qn::PyResult r = ml_adjusted_mutual_information(twelve, pairs, S(method));
        ASSERT_TRUE(r.ok()) << method;
        EXPECT_NEAR(qn::dict_get(r.value(), S("ami"))->float_value(), 0.0, 1e-13) << method;
    }
}

// With every sample alone in both labellings, |N - E[I]| is rounding left over near 1e-12: the
// runtime's own log-gamma decides the side of the bound, the same on every machine.
TEST(AdjustedMutualInformation, UndefinedBoundAtManySingletons) {
    const PyValue three_hundred = labels_of(singletons(300));
    const PyValue three_hundred_one = labels_of(singletons(301));
    const qn::PyResult defined = ml_adjusted_mutual_information(three_hundred, three_hundred, S("arithmetic"));
    ASSERT_TRUE(defined.ok()) << result_text(defined);
    EXPECT_EQ(result_text(qn::dict_get(defined.value(), S("ami")).value()), "float 1.0");
    EXPECT_EQ(result_text(ml_adjusted_mutual_information(three_hundred_one, three_hundred_one, S("arithmetic"))),
              value_error_text("the adjusted mutual information is undefined (normaliser equals the expected MI)"));
}

TEST(AdjustedMutualInformation, Refusals) {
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
