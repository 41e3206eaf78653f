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
    int k;
    const char* metric;
    int prediction, votes;
    std::vector<int> neighbors;             // ascending
    std::vector<double> neighbor_distances;  // nearest first
};

// KNeighborsClassifier(algorithm="brute") on tie-free cases, from reference_values.py.
const Reference kReference[] = {
    {"structured example", {{1.0, 1.0}, {2.0, 1.0}, {4.0, 3.0}, {5.0, 4.0}, {1.0, 2.0}, {6.0, 5.0}}, {0.0, 0.0, 1.0, 1.0, 0.0, 1.0}, {3.0, 2.2}, 3, "euclidean", 0, 2, {1, 2, 4}, {1.2806248474865685, 1.5620499351813313, 2.009975124224178}},
    {"manhattan template", {{0.0}, {1.0}, {2.0}, {6.0}, {7.0}, {8.0}}, {1.0, 1.0, 1.0, 2.0, 2.0, 2.0}, {5.5}, 5, "manhattan", 2, 3, {1, 2, 3, 4, 5}, {0.5, 1.5, 2.5, 3.5, 4.5}},
    {"random 0", {{-4.1, 4.4}, {4.3, -0.7}, {-4.1, 3.9}, {3.5, 4.0}, {1.0, 3.8}, {4.2, -4.4}}, {2.0, 0.0, 1.0, 1.0, 1.0, 0.0}, {1.5, -0.5}, 1, "euclidean", 0, 1, {1}, {2.80713376952364}},
    {"random 1", {{-0.1}, {1.8}, {-0.7}, {-3.3}, {4.5}, {-2.3}, {0.2}, {3.6}}, {2.0, 0.0, 2.0, 2.0, 1.0, 2.0, 2.0, 1.0}, {0.6}, 6, "manhattan", 2, 4, {0, 1, 2, 5, 6, 7}, {0.39999999999999997, 0.7, 1.2000000000000002, 1.2999999999999998, 2.9, 3.0}},
    {"random 2", {{0.3}, {2.2}, {3.4}, {-5.0}, {0.5}, {1.8}, {2.8}, {-0.8}, {1.2}, {3.1}}, {2.0, 1.0, 2.0, 0.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0}, {-4.0}, 1, "euclidean", 0, 1, {3}, {1.0}},
    {"random 3", {{-1.8, -1.6, -4.8}, {-0.8, -2.2, 0.6}, {-0.9, 0.8, -4.8}, {-4.8, -1.6, -2.7}, {-1.2, -4.4, -4.0}, {-2.9, 0.1, 1.9}}, {0.0, 2.0, 0.0, 1.0, 1.0, 2.0}, {1.9, -3.4, 2.9}, 2, "manhattan", 2, 2, {1, 5}, {6.199999999999999, 9.3}},
    {"random 4", {{3.5}, {4.4}, {2.1}, {-2.6}, {-0.1}, {-3.6}, {-4.0}, {1.0}}, {0.0, 0.0, 0.0, 1.0, 0.0, 2.0, 2.0, 0.0}, {4.1}, 6, "euclidean", 0, 5, {0, 1, 2, 3, 4, 7}, {0.3000000000000057, 0.6000000000000025, 2.0, 3.1, 4.2, 6.699999999999999}},
    {"random 5", {{-0.2, -5.0, 2.6}, {4.2, -3.2, 1.9}, {-0.9, 2.7, 1.0}, {-3.9, -3.2, 4.5}, {0.6, 0.5, -3.3}, {-0.3, 2.9, 1.1}, {1.0, 1.4, -0.9}}, {0.0, 1.0, 0.0, 2.0, 2.0, 1.0, 2.0}, {-3.1, -1.7, 2.1}, 4, "manhattan", 0, 2, {0, 2, 3, 5}, {4.699999999999999, 6.699999999999999, 7.700000000000001, 8.4}},
};

TEST(KnnClassify, AgreesWithReference) {
    for (const Reference& c : kReference) {
        const qn::PyResult r = ml_knn_classify(matrix_of(c.X), list_of(c.y), list_of(c.x), I(c.k), S(c.metric));
        EXPECT_EQ(result_text(output(r, "prediction")), result_text(I(c.prediction))) << c.name;
        EXPECT_EQ(result_text(output(r, "votes")), result_text(I(c.votes))) << c.name;
        expect_ints(output(r, "neighbors"), c.neighbors, c.name);
        expect_close(output(r, "neighbor_distances"), c.neighbor_distances, c.name);
    }
}

TEST(KnnClassify, VotesAndLabels) {
    expect_cases({
        // k = n: no boundary to test, and the 1 : 1 vote is refused
        {"tied vote", [] { return ml_knn_classify(Fm({{0}, {2}}), Fl({0, 1}), Fl({1}), I(2), S("euclidean")); },
         value_error_text("the vote among the k neighbours is tied")},
        {"negative labels", [] { return ml_knn_classify(Fm({{0}, {1}, {5}}), Fl({-1, -1, 3}), Fl({0.4}), I(2), S("euclidean")); },
         dict_of("'prediction': -1, 'votes': 2, 'neighbors': [0, 1], 'neighbor_distances': [0.4, 0.6]")},
        // a label outside the neighbours still fails, after the search
        {"label 0.5 elsewhere", [] { return ml_knn_classify(Fm({{0}, {1}, {5}}), Fl({1, 1, 0.5}), Fl({0.4}), I(2), S("euclidean")); },
         value_error_text("every label in y must be a whole number")},
        {"distance tie before labels", [] { return ml_knn_classify(Fm({{0}, {2}}), Fl({0.5, 1}), Fl({1}), I(1), S("euclidean")); },
         value_error_text("the k-th and (k+1)-th nearest neighbours are at the same distance (the neighbour set is ambiguous)")},
        {"any other metric text is manhattan", [] { return ml_knn_classify(Fm({{3, 0}, {2, 2}}), Fl({4, 5}), Fl({0, 0}), I(1), S("Euclidean")); },
         dict_of("'prediction': 4, 'votes': 1, 'neighbors': [0], 'neighbor_distances': [3.0]")},
    });
}

// The steps a call takes, and its result when the limit falls one step short of them: the
// budget stops the search at the same point whatever arithmetic runs the distances.
struct Metered {
    std::uint64_t steps;
    std::string short_of_one;
};
template <class Call>
Metered metered(Call call) {
    const std::uint64_t before = qn::step_count();
    EXPECT_TRUE(call().ok());
    const std::uint64_t steps = qn::step_count() - before;
    qn::set_step_limit(qn::step_count() + steps - 1);
    const std::string short_of_one = result_text(call());
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    return {steps, short_of_one};
}

TEST(KnnClassify, StepsAsCounted) {
    const std::string limit = "Unsupported(\"work limit\")";
    const struct {
        const char* what;
        Metered got;
        std::uint64_t want;
    } cases[] = {
        {"euclidean, 4 rows of 2", metered([] { return ml_knn_classify(Fm({{0, 1}, {2, 2}, {5, 1}, {0.5, 0.25}}), Fl({0, 1, 1, 0}), Fl({1, 1}), I(3), S("euclidean")); }), 27},
        {"manhattan, 3 rows of 3", metered([] { return ml_knn_classify(Fm({{0, 1, 2}, {2, 2, 2}, {5, 1, -1}}), Fl({4, 4, 1}), Fl({1, 1, 1}), I(1), S("manhattan")); }), 26},
        {"values beyond a word's span", metered([] { return ml_knn_classify(Fm({{1e300, 1e-300}, {-1e-300, 5e-324}, {0, 3}}), Fl({1, 2, 1}), Fl({0, 0}), I(1), S("euclidean")); }), 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.steps, c.want) << c.what;
        EXPECT_EQ(c.got.short_of_one, limit) << c.what;
    }
}

}  // namespace
}  // namespace dsml
