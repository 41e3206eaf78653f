#include "procedures/classical.h"

#include "procedures/classical/classical_cases.h"
#include "qn/py/budget.h"

namespace dsml {
namespace {

using namespace test;

struct Reference {
    const char* name;
    Rows X;
    std::vector<double> y, x;
    int prediction;
    std::vector<double> posteriors;
};

// GaussianNB(var_smoothing=0.0).predict_proba, from reference_values.py.
const Reference kReference[] = {
    {"structured example", {{6.0, 180.0, 12.0}, {5.92, 190.0, 11.0}, {5.58, 170.0, 12.0}, {5.92, 165.0, 10.0}, {5.0, 100.0, 6.0}, {5.5, 150.0, 8.0}, {5.42, 130.0, 7.0}, {5.75, 150.0, 9.0}}, {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}, {6.0, 130.0, 8.0}, 1, {1.544286678210693e-07, 0.9999998455713324}},
    {"one feature", {{1.0}, {1.2}, {0.8}, {3.0}, {3.3}, {2.9}}, {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}, {2.0}, 0, {0.727570105481663, 0.2724298945183366}},
    {"random 0", {{0.46, 2.21}, {2.06, -1.38}, {1.72, -2.54}, {-0.23, -0.92}, {-0.75, 0.39}, {0.17, -2.77}, {-1.0, 2.1}, {-1.01, 0.96}, {-2.44, 1.6}, {3.36, -2.35}, {-4.55, 0.25}, {-0.11, -3.6}}, {0.0, 1.0, 2.0, 0.0, 1.0, 2.0, 0.0, 1.0, 2.0, 0.0, 1.0, 2.0}, {1.9, 4.01}, 0, {0.950479836141779, 0.00018373727474339425, 0.04933642658347808}},
    {"random 1", {{-2.07}, {4.1}, {0.72}, {-1.82}, {1.58}, {1.22}, {-0.51}, {1.37}}, {0.0, 1.0, 2.0, 0.0, 1.0, 2.0, 0.0, 1.0}, {6.09}, 1, {5.476339847478865e-25, 1.0, 2.6030917808204054e-89}},
    {"random 2", {{3.95, 1.51}, {-2.1, -1.25}, {1.32, 0.74}, {1.03, 3.06}, {-1.15, -0.58}, {1.21, 1.2}, {1.53, -0.87}, {2.41, 2.91}, {-1.55, 0.02}, {-3.62, -2.2}}, {0.0, 1.0, 2.0, 0.0, 1.0, 2.0, 0.0, 1.0, 2.0, 0.0}, {1.06, 1.25}, 2, {0.20763202718290474, 0.19011685042231957, 0.6022511223947756}},
    {"random 3", {{0.14, -1.51, 2.15}, {2.2, 0.05, -0.67}, {-1.56, -1.41, -1.38}, {-1.42, 2.33, -1.03}, {-1.33, 1.49, -0.83}, {2.68, -2.58, 0.79}, {0.37, -3.4, -0.85}, {-0.58, -0.3, -1.14}, {-0.97, 3.65, -3.54}}, {0.0, 1.0, 2.0, 0.0, 1.0, 2.0, 0.0, 1.0, 2.0}, {-3.08, -0.37, -1.46}, 2, {0.014364144068200496, 0.11195379004160885, 0.8736820658901906}},
};

TEST(GaussianNaiveBayes, AgreesWithReference) {
    for (const Reference& c : kReference)
        expect_naive_bayes(ml_gaussian_naive_bayes(matrix_of(c.X), list_of(c.y), list_of(c.x)),
                           c.prediction, c.posteriors, c.name);
}

// Equal spreads: the scores of a far query are both near -2 x^2 and agree as floats, while
// they differ by 8 x - 12. No tie, but a true one at the midpoint.
TEST(GaussianNaiveBayes, FarQueryWithEqualSpreads) {
    const struct {
        const char* name;
        double x;
        int prediction;
        std::vector<double> posteriors;
    } cases[] = {{"1e17", 1e17, 1, {0.0, 1.0}}, {"1e150", 1e150, 1, {0.0, 1.0}}, {"-1e17", -1e17, 0, {1.0, 0.0}}};
    const PyValue X = Fm({{0}, {1}, {2}, {3}});
    for (const auto& c : cases)
        expect_naive_bayes(ml_gaussian_naive_bayes(X, Fl({0, 0, 1, 1}), Fl({c.x})), c.prediction, c.posteriors, c.name);
    EXPECT_EQ(result_text(ml_gaussian_naive_bayes(X, Fl({0, 0, 1, 1}), Fl({1.5}))),
              value_error_text("two classes are tied (equal posteriors to within one part in 10^9)"));
}

TEST(GaussianNaiveBayes, ExactMoments) {
    // Class 0 at 1e16 and 1e16 + 2: the exact mean 1e16 + 1 has no float, and a float mean
    // would double the variance. Variances 1 and 4, query gaps 1 and 4.
    const qn::PyResult r = ml_gaussian_naive_bayes(Fm({{1e16}, {1e16 + 2}, {1e16 + 4}, {1e16 + 8}}), Fl({0, 0, 1, 1}),
                                                   Fl({1e16 + 2}));
    expect_close(output(r, "posteriors"), {0.8996324353165482, 0.10036756468345168}, "large close values");
}

TEST(GaussianNaiveBayes, LabelsAndOrder) {
    const PyValue X = Fm({{1}, {3}, {1.2}, {3.3}, {0.8}, {2.9}});
    expect_cases({
        // "prediction" is the int label, "classes" sorted whatever the order of y
        {"labels in any order", [&] { return ml_gaussian_naive_bayes(X, Fl({0, 1, 0, 1, 0, 1}), Fl({2})); },
         dict_of("'prediction': 0, 'classes': [0, 1], 'posteriors': [0.727570105482, 0.272429894518]")},
        {"labels 2, 1 as floats", [&] { return ml_gaussian_naive_bayes(X, Fl({2, 1, 2, 1, 2, 1}), Fl({2})); },
         dict_of("'prediction': 2, 'classes': [1, 2], 'posteriors': [0.272429894518, 0.727570105482]")},
    });
}

TEST(GaussianNaiveBayes, Refusals) {
    expect_cases({
        {"zero variance", [] { return ml_gaussian_naive_bayes(Fm({{1}, {1}, {3}, {4}}), Fl({0, 0, 1, 1}), Fl({2})); },
         value_error_text("a feature has zero variance within a class (the Gaussian likelihood is undefined)")},
        {"a class of one row", [] { return ml_gaussian_naive_bayes(Fm({{1}, {2}, {4}}), Fl({0, 0, 1}), Fl({2})); },
         value_error_text("a feature has zero variance within a class (the Gaussian likelihood is undefined)")},
        // the query sits halfway between two classes of equal spread
        {"tied posteriors", [] { return ml_gaussian_naive_bayes(Fm({{0}, {2}, {4}, {6}}), Fl({0, 0, 1, 1}), Fl({3})); },
         value_error_text("two classes are tied (equal posteriors to within one part in 10^9)")},
        {"one class", [] { return ml_gaussian_naive_bayes(Fm({{0}, {2}}), Fl({1, 1}), Fl({3})); },
         value_error_text("naive Bayes needs at least two classes")},
        {"label not whole", [] { return ml_gaussian_naive_bayes(Fm({{0}, {2}}), Fl({0, 0.5}), Fl({3})); },
         value_error_text("every label in y must be a whole number")},
        {"a label per row", [] { return ml_gaussian_naive_bayes(Fm({{0}, {2}}), Fl({0, 1, 1}), Fl({3})); },
         value_error_text("y needs one label per row of X")},
        {"a value per column", [] { return ml_gaussian_naive_bayes(Fm({{0, 1}, {2, 3}}), Fl({0, 1}), Fl({3, 1, 1})); },
         value_error_text("x needs one value per column of X")},
        {"ragged X", [] { return ml_gaussian_naive_bayes(L({Fl({0, 1}), Fl({2})}), Fl({0, 1}), Fl({3, 1})); },
         value_error_text("X must be rectangular")},
    });
}

// The steps a call takes until its answer or refusal, counted as the exact moments always
// were: a figure's step limit meets the zero-variance refusal at the same point.
TEST(GaussianNaiveBayes, StepsAsCounted) {
    const auto steps_of = [](PyValue X, PyValue y, PyValue x) {
        const std::uint64_t before = qn::step_count();
        const qn::PyResult r = ml_gaussian_naive_bayes(X, y, x);
        return std::to_string(qn::step_count() - before) + " " + (r ? "solved" : result_text(r));
    };
    const struct {
        const char* what;
        std::string got, want;
    } cases[] = {
        {"two classes, two features", steps_of(Fm({{1, 2}, {2, 3.5}, {4, 5}, {4.5, 7}, {0.25, 1}}), Fl({0, 0, 1, 1, 0}), Fl({1, 1})), "96 solved"},
        {"zero variance in the second class", steps_of(Fm({{1, 2}, {2, 3.5}, {4, 5}, {4, 7}}), Fl({0, 0, 1, 1}), Fl({1, 1})),
         "50 " + value_error_text("a feature has zero variance within a class (the Gaussian likelihood is undefined)")},
        {"values beyond a word's span", steps_of(Fm({{1e300}, {1e-300}, {-2e300}, {3}}), Fl({0, 0, 1, 1}), Fl({0})),
         "15 " + value_error_text("X is outside the range this computation handles")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(GaussianNaiveBayes, WorkLimitBeforeTheRefusal) {
    const PyValue X = Fm({{1, 2}, {2, 3.5}, {4, 5}, {4, 7}});
    const PyValue y = Fl({0, 0, 1, 1});
    const std::uint64_t before = qn::step_count();
    const std::string refused = result_text(ml_gaussian_naive_bayes(X, y, Fl({1, 1})));
    const std::uint64_t steps = qn::step_count() - before;
    const auto with_limit = [&](std::uint64_t allowed) {
        qn::set_step_limit(qn::step_count() + allowed);
        const std::string got = result_text(ml_gaussian_naive_bayes(X, y, Fl({1, 1})));
        qn::clear_step_limit();
        qn::clear_step_limit_hit();
        return got;
    };
    EXPECT_EQ(with_limit(steps), refused);
    EXPECT_EQ(with_limit(steps - 1), "Unsupported(\"work limit\")");
}

// X and x scaled by 1e-300 or 1e300: the variances leave the floats, and the refusal names X
// instead of a math domain error or a tie; a truly zero variance keeps its own message.
TEST(GaussianNaiveBayes, ScaledSamplesThroughTheEngine) {
    auto request = [](const std::string& e) {
        auto v = [&](const char* m) { return std::string(m) + e; };
        return R"({"key":"ml_gaussian_naive_bayes","inputs":{"X":[[)" + v("6") + ", " + v("180") + ", " + v("12") + "], [" + v("5.92") +
               ", " + v("190") + ", " + v("11") + "], [" + v("5.58") + ", " + v("170") + ", " + v("12") + "], [" + v("5.92") + ", " +
               v("165") + ", " + v("10") + "], [" + v("5") + ", " + v("100") + ", " + v("6") + "], [" + v("5.5") + ", " + v("150") +
               ", " + v("8") + "], [" + v("5.42") + ", " + v("130") + ", " + v("7") + "], [" + v("5.75") + ", " + v("150") + ", " +
               v("9") + R"(]],"y":[0, 0, 0, 0, 1, 1, 1, 1],"x":[)" + v("6") + ", " + v("130") + ", " + v("8") + "]}}";
    };
    const std::string prefix = "INVALID_INPUT Gaussian naive Bayes prediction: ";
    expect_replies({
        {"structured example", request(""), R"(SOLVED [["prediction",1,""],["classes",[0,1],""],["posteriors",[1.54428667821e-07,0.999999845571],""]])"},
        // Posteriors do not change when every value is scaled alike.
        {"times 1e-300", request("e-300"), R"(SOLVED [["prediction",1,""],["classes",[0,1],""],["posteriors",[1.54428667821e-07,0.999999845571],""]])"},
        {"times 1e300", request("e300"), R"(SOLVED [["prediction",1,""],["classes",[0,1],""],["posteriors",[1.54428667821e-07,0.999999845571],""]])"},
        // Squared gaps near 1e320 have no float: the sums of gap^2 / (2 var), compared scaled,
        // put class 1 (the smaller sum of 1 / var) far ahead.
        {"a query at 1e160",
         R"({"key":"ml_gaussian_naive_bayes","inputs":{"X":[[6, 180, 12], [5.92, 190, 11], [5.58, 170, 12], [5.92, 165, 10], [5, 100, 6], [5.5, 150, 8], [5.42, 130, 7], [5.75, 150, 9]],"y":[0, 0, 0, 0, 1, 1, 1, 1],"x":[1e160, 1e160, 1e160]}})",
         R"(SOLVED [["prediction",1,""],["classes",[0,1],""],["posteriors",[0.0,1.0],""]])"},
        {"a query at -1e200 in one feature",
         R"({"key":"ml_gaussian_naive_bayes","inputs":{"X":[[0, 1], [2, 1.5], [4, 3], [8, 3.2]],"y":[0, 0, 1, 1],"x":[-1e200, 2]}})",
         R"(SOLVED [["prediction",1,""],["classes",[0,1],""],["posteriors",[0.0,1.0],""]])"},
        // The classes differ only by entries near 1e-127 and 1e-150, so their float scores at a query
        // of 1e127 cannot order them; the exact spreads give class 1 a gap^2 / (2 var) smaller by
        // about 2.9e126 (exact fractions): the prediction is the class the refined posteriors show.
        {"classes apart only by tiny entries, far query",
         R"({"key":"ml_gaussian_naive_bayes","inputs":{"X":[[-8.4666e-150], [-0.356845], [-0.356845], [-2.5829e-127], [-7.946], [-7.946]],"y":[1, 1, 0, 0, 1, 0],"x":[-4.7e127]}})",
         R"(SOLVED [["prediction",1,""],["classes",[0,1],""],["posteriors",[0.0,1.0],""]])"},
        // Equal spreads: the sums agree to rounding, and the scaled sums cannot tell the classes apart.
        {"equal spreads far away",
         R"({"key":"ml_gaussian_naive_bayes","inputs":{"X":[[0], [2], [4], [6]],"y":[0, 0, 1, 1],"x":[1e200]}})",
         prefix + "x is outside the range this computation handles."},
        {"a truly constant feature at 1e-300",
         R"({"key":"ml_gaussian_naive_bayes","inputs":{"X":[[1e-300, 1], [1e-300, 2], [3, 4], [4, 6]],"y":[0, 0, 1, 1],"x":[1, 1]}})",
         prefix + "a feature has zero variance within a class (the Gaussian likelihood is undefined)."},
    });
}

// Features of scales no one power of two holds (1e-150 beside 1e151, 1e-255 beside 1): each is
// brought near 1 by its own power, which shifts every class's score alike (mpmath references).
TEST(GaussianNaiveBayes, FeaturesOfFarApartScalesThroughTheEngine) {
    auto request = [](const std::string& x) {
        return R"({"key":"ml_gaussian_naive_bayes","inputs":{"X":[[6e-150, 180, 1.2e151], [5.92e-150, 190, 1.1e151], [5.58e-150, 170, 1.2e151], [5.92e-150, 165, 1e151], [5e-150, 100, 6e150], [5.5e-150, 150, 8e150], [5.42e-150, 130, 7e150], [5.75e-150, 150, 9e150]],"y":[0, 0, 0, 0, 1, 1, 1, 1],"x":)" +
               x + "}}";
    };
    expect_replies({
        {"the example's features at 1e-150, 1 and 1e150", request("[6e-150, 130, 8e150]"),
         R"(SOLVED [["prediction",1,""],["classes",[0,1],""],["posteriors",[1.54428667821e-07,0.999999845571],""]])"},
        {"a query near both means", request("[5.7e-150, 130, 1e151]"),
         R"(SOLVED [["prediction",1,""],["classes",[0,1],""],["posteriors",[0.000188816691832,0.999811183308],""]])"},
        // 6 is about 1e150 spreads from either class's first feature: decided as a far query.
        {"a query far off the first feature", request("[6, 130, 8]"),
         R"(SOLVED [["prediction",1,""],["classes",[0,1],""],["posteriors",[0.0,1.0],""]])"},
        {"a feature at 1e-255 beside one near 1",
         R"({"key":"ml_gaussian_naive_bayes","inputs":{"X":[[1.925e-255, 4.905329269089695], [-3.779e-255, 0.11], [7.571e-255, -2.04], [-7.547e-255, 4.0], [8.156e-255, 1.0], [4.745e-255, -4.1], [7.413e-255, -4.967499979898386], [-6.439e-255, -8.0], [-6.214e-255, -6.0], [-8.125e-255, -0.7521935716108139]],"y":[0, 1, 0, 1, 0, 1, 0, 1, 0, 1],"x":[8.564e-255, 8.4]}})",
         R"(SOLVED [["prediction",0,""],["classes",[0,1],""],["posteriors",[0.962987026493,0.0370129735066],""]])"},
        {"a feature at 1e201 beside two near 1",
         R"({"key":"ml_gaussian_naive_bayes","inputs":{"X":[[-3.4027149872345017, 2.6, 6.323e201], [3.5676421326745817, 4.82, -3.314e201], [8.5, -3.054580547843748, 7.001e201], [-8.237, 6.643, 3.687e201], [3.0, 1.4, 8.431e201], [0.11, 1.856826307844301, -7.730e201], [-9.251, -6.3, -6.156e201], [3.0, 4.0, -3.117e201]],"y":[0, 1, 0, 1, 0, 1, 0, 1],"x":[-0.6991875015135758, 4.0, 4.308e201]}})",
         R"(SOLVED [["prediction",1,""],["classes",[0,1],""],["posteriors",[0.248717505766,0.751282494234],""]])"},
    });
}

}  // namespace
}  // namespace dsml
