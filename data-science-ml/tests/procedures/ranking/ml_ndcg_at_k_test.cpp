/*
 * Covers ml_ndcg_at_k for the linear and the exponential gain, both as direct calls and, for
 * overflow, through the engine's JSON entry. Worked cases and refusals compare the printed result,
 * which has 12 significant digits, while the library reference rows compare the floats themselves
 * through expect_close. The cases also pin how the list is cut at k, how the gain text is read and
 * which error comes first.
 */
#include "procedures/ranking.h"

#include <cmath>

#include "procedures/procedure_cases.h"
#include "procedures/reference_close.h"
#include "qn/engine/compute_json.h"

namespace dsml {
namespace {

using namespace test;

// Builds the expected text from numbers already written as the picture shows them, so "1.0" must
// keep its decimal point.
std::string ndcg(const char* dcg, const char* idcg, const char* n) {
    return dict_of(std::string("'dcg': ") + dcg + ", 'idcg': " + idcg + ", 'ndcg': " + n);
}

// The grade at rank i is discounted by log2(i + 1). For the top 3 with the exponential gain,
// grades 3, 2, 3 gain 7, 3, 7, so dcg = 7 + 3/log2(3) + 7/2 = 12.39; the ideal order 3, 3, 2 gives
// 7 + 7/log2(3) + 3/2 = 12.92. The ideal order is drawn from the whole list: [0, 3] at k = 1 has
// dcg 0 but idcg 3.
TEST(NdcgAtK, DiscountsGainsByRank) {
    // Captured by reference in the first two cases, which is sound because expect_cases runs them
    // before this test returns.
    const PyValue rel = Fl({3, 2, 3, 0, 1, 2});
    expect_cases({
        {"worked example, linear", [&] { return ml_ndcg_at_k(rel, I(6), S("linear")); },
         ndcg("6.86112668859", "7.1409951841", "0.960808194336")},
        {"exponential, top 3", [&] { return ml_ndcg_at_k(rel, I(3), S("exponential")); },
         ndcg("12.3927892607", "12.916508275", "0.959453514593")},
        {"already in its ideal order", [] { return ml_ndcg_at_k(Fl({3, 2, 1}), I(3), S("linear")); },
         ndcg("4.76185950714", "4.76185950714", "1.0")},
        {"items past k still enter the ideal order", [] { return ml_ndcg_at_k(Fl({0, 3}), I(1), S("linear")); },
         ndcg("0.0", "3.0", "0.0")},
        {"a fractional grade", [] { return ml_ndcg_at_k(Fl({0.5}), I(1), S("linear")); }, ndcg("0.5", "0.5", "1.0")},
        {"grade 1 gains 1 with the exponential gain", [] { return ml_ndcg_at_k(Fl({0, 1}), I(2), S("exponential")); },
         ndcg("0.630929753571", "1.0", "0.630929753571")},
        {"any text but exponential is linear", [] { return ml_ndcg_at_k(Fl({0, 2}), I(2), S("Exponential")); },
         ndcg("1.26185950714", "2.0", "0.630929753571")},
        {"-0.0 is a grade", [] { return ml_ndcg_at_k(Fl({-0.0, 1}), I(2), S("linear")); },
         ndcg("0.630929753571", "1.0", "0.630929753571")},
        // 2^grade - 1 from a power rounded near 1 keeps few digits of a small grade's gain (mpmath)
        {"small grades, exponential", [] { return ml_ndcg_at_k(Fl({1e-6, 0, 2e-6}), I(3), S("exponential")); },
         ndcg("1.3862950818e-06", "1.82362265341e-06", "0.760187464883")},
        {"a grade whose 2^grade rounds to 1 still gains",
         [] { return ml_ndcg_at_k(Fl({1e-17}), I(1), S("exponential")); },
         ndcg("6.9314718056e-18", "6.9314718056e-18", "1.0")},
    });
}

// The range of k is judged before the missing relevant item: three zeros with k = 4 give the k
// message. A grade of 1024 is no value error but an overflow, since 2^1024 lies just past the
// largest double, and its picture is the bare word "Overflow".
TEST(NdcgAtK, RefusesWhatItCannotNormalise) {
    const std::string undefined = value_error_text("NDCG is undefined: no relevant item");
    const std::string k_range = value_error_text("k must be between 1 and the length of the list");
    expect_cases({
        {"no relevant item", [] { return ml_ndcg_at_k(Fl({0, 0, 0}), I(2), S("linear")); }, undefined},
        {"k past the list comes first", [] { return ml_ndcg_at_k(Fl({0, 0, 0}), I(4), S("linear")); }, k_range},
        {"k 0", [] { return ml_ndcg_at_k(Fl({1}), I(0), S("linear")); }, k_range},
        {"a negative grade", [] { return ml_ndcg_at_k(Fl({1, -1}), I(1), S("linear")); },
         value_error_text("relevance grades must be >= 0")},
        {"2^1024 overflows", [] { return ml_ndcg_at_k(Fl({1024}), I(1), S("exponential")); },
         "Overflow"},
    });
}

// A grade of 1024 with the exponential gain reaches the user as a refusal, not an internal error.
TEST(NdcgAtK, OverflowIsRefusedThroughTheEngine) {
    const std::string reply = qn::compute_request_text(
        model_accessor(), R"({"key":"ml_ndcg_at_k","inputs":{"rel":[1024],"k":1,"gain":"exponential"}})");
    // rfind with start position 0 can match at the front alone, so a result of 0 means that the
    // reply begins with this text; whatever follows the message is left open.
    EXPECT_EQ(reply.rfind(R"({"outcome":"INVALID_INPUT","message":"NDCG@k (normalised discounted cumulative gain): )"
                          R"(the result overflows for these inputs.")",
                          0),
              0u)
        << reply;
}

// scikit-learn's dcg_score and ndcg_score for the linear gain, numpy for the exponential one
// (reference_values.py), within 1e-10.
TEST(NdcgAtK, MatchesReference) {
    // Holds the expected values as doubles, not text, because the reference library may sum in
    // another order and differ in the last digits.
    struct Row {
        PyValue rel;
        int k;
        const char* gain;
        double dcg, idcg, ndcg;
    };
    // The fourth row can be checked by hand: its first grades 4, 1, 3, 4 gain 15, 1, 7, 15, so dcg
    // = 15 + 1/log2(3) + 7/2 + 15/log2(5) = 25.59. Several rows have k below the list length,
    // which tests the cut of both the given and the ideal order.
    const Row rows[] = {
        {Fl({4, 3}), 1, "linear", 4.0, 4.0, 1.0},
        {Fl({1, 4, 3, 2, 0, 3, 0, 4, 3, 2}), 4, "linear", 5.885072130432617, 9.31574868850601, 0.6317336724308329},
        {Fl({2, 4, 4, 4, 4, 1, 1, 4, 2, 4, 2, 1, 1, 4, 2, 3, 3, 3, 1, 4, 0, 1, 2, 1, 4, 0, 3, 4, 2, 2, 0, 1, 0, 3, 3, 4, 2, 2, 4, 4}), 40, "linear", 27.791103158118602, 31.260651697360714, 0.8890122773884769},
        {Fl({4, 1, 3, 4, 1, 3, 3, 2, 3, 3}), 4, "exponential", 25.591078124672354, 30.978682210085616, 0.8260867247716805},
        {Fl({0, 1, 3, 2, 3, 0, 0, 3, 3, 2, 1, 2, 4, 2, 3, 1, 2, 2, 3, 1, 1, 4, 3, 3, 1, 0, 1, 3, 0, 4, 2, 1, 0, 1, 2, 2, 1, 3, 3, 4}), 15, "exponential", 20.8608621734555, 61.52228647925543, 0.33907813521348124},
    };
    // A fatal check inside expect_close leaves that helper and not this loop, so later rows still
    // run; the label names the gain and k of the failing row.
    for (const Row& r : rows)
        expect_close(ml_ndcg_at_k(r.rel, I(r.k), S(r.gain)), {{"dcg", r.dcg}, {"idcg", r.idcg}, {"ndcg", r.ndcg}},
                     std::string(r.gain) + " k " + std::to_string(r.k));
}

}  // namespace
}  // namespace dsml
