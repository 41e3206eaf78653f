// Entropies of counts [10^k, 1] wherever the shared entropy of counts serves: a share rounded
// to a float before its logarithm keeps few digits of the small entropy. The values are
// mpmath's, from count_share_reference_values.py.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "dsml/statistics.h"
#include "procedures/classical.h"
#include "procedures/classical/classical_cases.h"
#include "procedures/clustering.h"
#include "procedures/information.h"
#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

struct Row {
    int k;
    const char *nats, *bits, *homogeneity;
};

const Row kRows[] = {
    {3, "0.00790035475764", "0.0113978026301", "0.0875853990713"},
    {6, "1.48154962425e-5", "2.13742429573e-5", "0.0467852022012"},
    {9, "2.17232658157e-8", "3.13400478643e-8", "0.0319080558718"},
    {12, "2.86310211159e-11", "4.13058321795e-11", "0.0242096562939"},
    {15, "3.55387763949e-14", "5.12716164642e-14", "0.019503968647"},
};

std::string twelve_digits(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.11e", x);
    return text;
}

void expect_twelve_digits(const PyValue& got, const char* want, const std::string& what) {
    ASSERT_TRUE(got.is(qn::Kind::Float)) << what << ": " << result_text(got);
    EXPECT_EQ(twelve_digits(got.float_value()), twelve_digits(std::strtod(want, nullptr))) << what;
}

// n zeros then a one; the second list puts the first n / 2 zeros in cluster 0, the rest in 1.
PyValue lone_one(long n) {
    qn::ValueVec out(std::size_t(n), I(0));
    out.push_back(I(1));
    return qn::new_list(std::move(out));
}
PyValue halves(long n) {
    qn::ValueVec out(std::size_t(n / 2), I(0));
    out.resize(std::size_t(n + 1), I(1));
    return qn::new_list(std::move(out));
}

TEST(CountShareEntropy, TheSharedKernelAtEveryScale) {
    for (const Row& row : kRows) {
        long n = 1;
        for (int i = 0; i < row.k; ++i) n *= 10;
        const PyValue counts = L({I(n), I(1)});
        expect_twelve_digits(entropy_of_counts(counts).value(), row.nats, "nats, k = " + std::to_string(row.k));
        expect_twelve_digits(entropy_of_counts(counts, 2).value(), row.bits, "bits, k = " + std::to_string(row.k));
    }
}

// Each capability where its labels can be listed: 10^6 labels for the counted tables, 10^3 for
// the stump, which scores every split.
TEST(CountShareEntropy, EveryCapabilityThatCountsLabels) {
    struct Capability {
        const char* name;
        int largest_k;
        std::function<PyValue(long)> run;
        const char* Row::*want;
    } capabilities[] = {
        {"ml_mutual_information_labels H_x", 6,
         [](long n) { return output(ml_mutual_information_labels(lone_one(n), lone_one(n), S("nats")), "H_x"); }, &Row::nats},
        {"ml_normalized_mutual_information mutual_information", 6,
         [](long n) { return output(ml_normalized_mutual_information(lone_one(n), lone_one(n), S("arithmetic")), "mutual_information"); },
         &Row::nats},
        {"ml_information_gain parent_entropy", 6,
         [](long n) { return output(ml_information_gain(lone_one(n), lone_one(n)), "parent_entropy"); }, &Row::bits},
        {"ml_homogeneity_completeness_v_measure homogeneity", 6,
         [](long n) { return output(ml_homogeneity_completeness_v_measure(lone_one(n), halves(n), F(1)), "homogeneity"); },
         &Row::homogeneity},
        {"ml_decision_stump_classification impurity_decrease", 3,
         [](long n) {
             Rows X;
             for (long i = 0; i <= n; ++i) X.push_back({double(i)});
             return output(ml_decision_stump_classification(matrix_of(X), lone_one(n), S("entropy")), "impurity_decrease");
         },
         &Row::bits},
    };
    int cases = 0;
    for (const Capability& c : capabilities)
        for (const Row& row : kRows) {
            if (row.k > c.largest_k) continue;
            long n = 1;
            for (int i = 0; i < row.k; ++i) n *= 10;
            expect_twelve_digits(c.run(n), row.*c.want, std::string(c.name) + ", k = " + std::to_string(row.k));
            ++cases;
        }
    EXPECT_EQ(cases, 9);
}

}  // namespace
}  // namespace dsml
