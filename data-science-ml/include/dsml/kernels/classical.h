// Kernels of the classical algorithms: the naive Bayes frame, the nearest-neighbour search,
// k-means, the decision-stump split search with its criteria, and the key functions that give
// their choices a deterministic order. Key functions are runtime
// function values, called through the keyed sort and the keyed maximum.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "dsml/tidy.h"
#include "qn/py/value.h"

namespace dsml {

// Checked training data of a naive Bayes classifier: rows of floats, int labels (one per
// row), the query as floats (one per column) and the distinct labels ascending (at least two).
struct NaiveBayesData {
    qn::PyValue X, y, x, classes;
};
qn::Result<NaiveBayesData> naive_bayes_checks(const qn::PyValue& X, const qn::PyValue& y, const qn::PyValue& x);
// The additive smoothing of the count classifiers: a finite alpha above 0.
qn::Status check_smoothing(const qn::PyValue& alpha);
// The indices of the rows of one class, ascending (never empty for a class of the data).
std::vector<std::size_t> rows_of_class(const NaiveBayesData& data, const qn::PyValue& c);
// log(n_c / n): the class frequency as the prior.
qn::PyResult log_prior(std::size_t class_size, const qn::PyValue& n);
// Feature j of the listed rows, in their order.
std::vector<double> feature_column(const NaiveBayesData& data, std::span<const std::size_t> rows, std::size_t j);
// Whether test holds for every training entry and then for every query value; every entry is
// tested, and the query only once the training data passed. Each test is charged
// steps_per_test steps of the budget, as the comparisons it stands for take.
qn::Result<bool> every_feature(const NaiveBayesData& data, bool (*test)(double), std::uint64_t steps_per_test);

// From one unnormalised log score per class: the log-sum-exp posteriors, the class of the
// first largest score, and the tidied {"prediction", "classes", "posteriors"}. A second
// posterior within a relative 1e-9 of the best is a tie, refused. bound states the posteriors' floats.
qn::PyResult naive_bayes_decide(const qn::PyValue& classes, const qn::PyValue& scores, const FloatBound& bound);

// One factor of a class's unnormalised posterior: ratio ** power times exp(exponent), the ratio
// exact and > 0, the exponent exact.
struct NaiveBayesFactor {
    mpq_class ratio;
    double power = 1.0;
    mpq_class exponent = 0;
};
// The same decision from each class's prior and likelihood as exact factors: every posterior
// refined from them until 12 digits are proved (0.0 below the normal floats), the class of the
// first largest, and the tie test on those. The range refusal names `blamed` where no precision
// settles a posterior.
qn::PyResult naive_bayes_decide_exact(const qn::PyValue& classes, const std::vector<std::vector<NaiveBayesFactor>>& factors,
                                      std::string_view blamed);
// Each class's posterior from its factors, refined as that decision does (uncharged): 0.0 below
// the normal floats, nothing where no precision settles it.
std::vector<std::optional<double>> refined_posteriors(const std::vector<std::vector<NaiveBayesFactor>>& factors);

// i -> scores[i], over the captured score list.
qn::PyValue class_score_key(const qn::PyValue& scores);
// (a, b) -> the pair with the smaller item first: one key for both orders of a pair.
qn::PyValue pair_key();

// The k training rows nearest to the query, by exact distance (squared for "euclidean",
// absolute sums for any other metric text) and then by row index.
struct Neighbours {
    qn::PyValue indices;    // k row indices, nearest first
    qn::PyValue distances;  // their distances as floats, in the same order
    qn::PyValue shown;      // the same as the result writer shows them: 12 digits from the exact value
    qn::PyValue y;          // the targets as floats
};
// A neighbour set that hinges on equal distances at the k-th place is refused. words_allowed =
// false keeps the exact sums in GMP integers even where machine words would hold them.
qn::Result<Neighbours> nearest_neighbours(const qn::PyValue& X, const qn::PyValue& y, const qn::PyValue& x,
                                          const qn::PyValue& k, const qn::PyValue& metric,
                                          bool words_allowed = true);
// i -> (distances[i], i), over the captured distance list: equal distances order by index.
qn::PyValue neighbour_distance_key(const qn::PyValue& distances);

// k-means on exact values. The checks give (points, centroids) with every entry as the exact
// Fraction of its float; both matrices rectangular, of equal width, 2 <= k <= n.
qn::Result<std::pair<qn::PyValue, qn::PyValue>> kmeans_checks(const qn::PyValue& X, const qn::PyValue& C);
// (labels, inertia): each point's nearest centroid by exact squared distance and the sum of
// those distances; a point whose nearest distance occurs twice is refused.
qn::Result<std::pair<qn::PyValue, qn::PyValue>> kmeans_assign(const qn::PyValue& P, const qn::PyValue& C);
// The k exact means of the points of each label; the lowest empty label is refused.
qn::PyResult kmeans_update(const qn::PyValue& P, const qn::PyValue& labels, const qn::PyValue& k);

// Decision stumps. The feature matrix as rows of floats, at least 2 by 1, every entry whole and
// at most 10000 in size, so that every midpoint threshold is exact.
qn::PyResult check_stump_features(const qn::PyValue& X);
// The best split x_j <= t over every column and every midpoint of consecutive distinct values,
// scored by gain(left rows, right rows): the tuple (gain, j, t, left, right). A runner-up within
// a relative 1e-9 of the best, as floats, is refused.
qn::PyResult best_stump_split(const qn::PyValue& X, const qn::PyValue& gain);
// A split's gain kept up as rows move to its left side one by one, in machine and GMP
// arithmetic: the value and the step charge of calling the gain function value on the sides'
// rows, without the rows as lists. Each candidate's left side holds the rows of the one before.
//
// The classification gain, parent minus the size-weighted impurities of the two sides, from
// each side's class counts.
struct ClassCountGain {
    bool gini = true;
    qn::PyValue parent;  // the impurity of all rows
    std::int64_t n = 0;
    std::vector<std::size_t> class_of;  // each row's class, numbered from 0
    std::vector<std::int64_t> totals;   // each class's rows
    std::vector<std::int64_t> left;     // each class's rows on the left
    void clear();
    void move_left(std::size_t row);
    qn::PyResult gain() const;
};
// Nothing where a label is not an int (no checked request has such).
std::optional<ClassCountGain> class_count_gain(const qn::PyValue& labels, const qn::PyValue& criterion,
                                               const qn::PyValue& parent, const qn::PyValue& n);
// The regression gain, (parent - sse(left) - sse(right)) / n, from each side's sums of the
// targets and their squares, the targets whole numbers over one power of two.
struct SquaredErrorGain {
    mpq_class parent;
    std::int64_t n = 0;
    std::vector<mpz_class> a, a2;  // the targets times 2^e, and their squares
    mpz_class scale2;              // (2^e)^2
    mpz_class sum, sum2;           // of the rows on the left
    std::int64_t count = 0;
    mpz_class total, total2;  // of every row
    void clear();
    void move_left(std::size_t row);
    qn::PyResult gain() const;
};
// Nothing where a target is not a binary fraction (no checked request has such).
std::optional<SquaredErrorGain> squared_error_gain(const qn::PyValue& targets, const qn::PyValue& parent, const qn::PyValue& n);
// With such a gain (the gain function's own) and float features, each candidate's gain comes
// from it: the same result and the same steps.
qn::PyResult best_stump_split(const qn::PyValue& X, const qn::PyValue& gain, const ClassCountGain* counts);
qn::PyResult best_stump_split(const qn::PyValue& X, const qn::PyValue& gain, const SquaredErrorGain* sums);
// candidate -> -float(its gain): the stable sort puts the best first.
qn::PyValue stump_candidate_key();
// rows -> the exact sum of squared deviations of the captured targets (Fractions) on those rows.
qn::PyValue stump_sse(const qn::PyValue& targets);
// (left, right) -> (parent - sse(left) - sse(right)) / n, exact.
qn::PyValue stump_sse_decrease(const qn::PyValue& parent, const qn::PyValue& sse, const qn::PyValue& n);
// rows -> the Gini impurity (exact) or, for any other criterion, the entropy in bits of the
// captured labels on those rows.
qn::PyValue stump_impurity(const qn::PyValue& labels, const qn::PyValue& criterion);
// (left, right) -> parent minus the size-weighted impurities of the two sides.
qn::PyValue stump_impurity_decrease(const qn::PyValue& criterion, const qn::PyValue& parent, const qn::PyValue& n,
                                    const qn::PyValue& impurity);

}  // namespace dsml
