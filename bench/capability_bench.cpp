// Every capability of the model through the engine's JSON entry (request text in, result
// text out, the re-run check included): its worked example and a case at its largest
// declared sizes. Prints the median of each.
//
// A new capability adds one row to kCases. `capability_bench --dump` writes the requests,
// one a line, for bench/capability_vs_sklearn.py. `capability_bench --sweep [--repeat N] [regex]`
// runs every capability's largest case (those whose key the regex finds) for every combination of
// its choices on 2-, 3-, 6-decimal, 17-digit and small-integer data, and the fixed worst rows, and
// prints each over its limit in CPU time (the median of N runs); `--sweep --dump` writes its
// requests, label and text, one a line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "qn/base/huge_heap.h"
#include "dsml/model.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"
#include "qn/libm/qn_libm.h"

namespace {

using namespace qn;

constexpr int kRows = 500;     // the declared vector bound
constexpr int kClassColumns = 100;  // the declared columns of a matrix of per-class scores or indicators
constexpr int kClasses = 10;   // classes of the multiclass label cases
constexpr int kClusters = 50;  // clusters of the labellings compared
constexpr int kAttentionRows = 100;   // the declared rows of Q, K and V
constexpr int kAttentionWidth = 100;  // their declared columns, and the classes of the multi-class hinge
constexpr int kSilhouetteColumns = 50;   // the silhouette's declared column limit

// A fixed xorshift sequence: the same data on every run.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return s_;
    }
    int below(int n) { return int(next() % std::uint64_t(n)); }

private:
    std::uint64_t s_;
};

std::string join(const std::vector<std::string>& parts) {
    std::string s = "[";
    for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? ", " : "") + parts[i];
    return s + "]";
}

// Whole numbers below `classes`, every class present.
std::string labels(Rng& r, int classes) {
    std::vector<std::string> v;
    for (int i = 0; i < kRows; ++i) v.push_back(std::to_string(i < classes ? i : r.below(classes)));
    return join(v);
}

// A fixed-point number in [lo, hi] with `digits` decimals, as typed in a request.
std::string decimal(Rng& r, int lo_units, int hi_units, int digits) {
    int units = lo_units + r.below(hi_units - lo_units + 1);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, units / std::pow(10.0, digits));
    return buf;
}

// Probabilities with three decimals; `open` keeps them strictly inside (0, 1).
std::string probabilities(Rng& r, bool open) {
    std::vector<std::string> v;
    for (int i = 0; i < kRows; ++i) v.push_back(decimal(r, open ? 1 : 0, open ? 999 : 1000, 3));
    return join(v);
}

// Scores with four decimals: ties occur, as in real scores.
std::string scores(Rng& r) {
    std::vector<std::string> v;
    for (int i = 0; i < kRows; ++i) v.push_back(decimal(r, 0, 10000, 4));
    return join(v);
}

// n numbers in [lo, hi] units with `digits` decimals.
std::string numbers(Rng& r, int n, int lo_units, int hi_units, int digits) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(decimal(r, lo_units, hi_units, digits));
    return join(v);
}

// kRows rows of `cols` entries, each row written by `row`.
std::string matrix(Rng& r, int cols, const std::function<std::vector<std::string>(Rng&, int)>& row) {
    std::vector<std::string> rows;
    for (int i = 0; i < kRows; ++i) rows.push_back(join(row(r, cols)));
    return join(rows);
}

// Thousandths summing to exactly 1, every entry > 0.
std::vector<std::string> probability_row(Rng& r, int cols) {
    std::vector<int> w(static_cast<std::size_t>(cols), 1);
    for (int left = 1000 - cols; left > 0; --left) ++w[std::size_t(r.below(cols))];
    std::vector<std::string> row;
    for (int x : w) row.push_back(decimal(r, x, x, 3));
    return row;
}

// Millionths summing to exactly 1, every entry > 0: random weights scaled to the whole.
std::vector<std::string> six_digit_probability_row(Rng& r, int cols) {
    constexpr long kWhole = 1000000;
    std::vector<long> w(static_cast<std::size_t>(cols));
    long total = 0;
    for (long& x : w) total += x = 1 + r.below(1000);
    std::vector<long> units;
    long used = 0;
    for (long x : w) used += units.emplace_back(1 + x * (kWhole - cols) / total);
    units[0] += kWhole - used;
    std::vector<std::string> row;
    for (long u : units) row.push_back(decimal(r, int(u), int(u), 6));
    return row;
}

// Distinct scores: a shuffled 1..cols in hundredths.
std::vector<std::string> distinct_score_row(Rng& r, int cols) {
    std::vector<int> p(static_cast<std::size_t>(cols));
    for (int j = 0; j < cols; ++j) p[std::size_t(j)] = j + 1;
    for (int j = cols - 1; j > 0; --j) std::swap(p[std::size_t(j)], p[std::size_t(r.below(j + 1))]);
    std::vector<std::string> row;
    for (int x : p) row.push_back(decimal(r, x, x, 2));
    return row;
}

std::vector<std::string> indicator_row(Rng& r, int cols) {
    std::vector<std::string> row;
    for (int j = 0; j < cols; ++j) row.push_back(std::to_string(r.below(2)));
    return row;
}

// A relevance matrix at its declared bound, kRows by kRows, every row holding a relevant item.
std::string relevance_matrix(Rng& r) {
    std::vector<std::string> rows;
    for (int i = 0; i < kRows; ++i) {
        std::vector<std::string> row;
        for (int j = 0; j < kRows; ++j) row.push_back(j == i || r.below(3) == 0 ? "1" : "0");
        rows.push_back(join(row));
    }
    return join(rows);
}

// Logits in [-10, 10] with three decimals.
std::string logits(Rng& r) {
    std::vector<std::string> v;
    for (int i = 0; i < kRows; ++i) v.push_back(decimal(r, -10000, 10000, 3));
    return join(v);
}

// Weights in [-0.1, 0.1] with three decimals: a row of a layer between two declared vectors.
std::vector<std::string> weight_row(Rng& r, int cols) {
    std::vector<std::string> row;
    for (int j = 0; j < cols; ++j) row.push_back(decimal(r, -100, 100, 3));
    return row;
}

// k positive entries with `digits` decimals summing to exactly 1 in decimal.
std::vector<std::string> distribution(Rng& r, int k, int digits) {
    const long long total = std::llround(std::pow(10.0, digits));
    const long long mean = total / k;
    std::vector<long long> w;
    long long used = 0;
    for (int i = 0; i + 1 < k; ++i) used += w.emplace_back(1 + r.below(int(mean)));
    w.push_back(total - used);
    std::vector<std::string> out;
    char buf[32];
    for (long long x : w) {
        std::snprintf(buf, sizeof buf, "%.*f", digits, double(x) / double(total));
        out.push_back(buf);
    }
    return out;
}

// A joint probability table at its declared bound, kRows by 100 cells.
std::string joint_table(Rng& r) {
    constexpr int kCells = 100;
    const std::vector<std::string> cells = distribution(r, kRows * kCells, 8);
    std::vector<std::string> rows;
    for (int i = 0; i < kRows; ++i) rows.push_back(join({cells.begin() + i * kCells, cells.begin() + (i + 1) * kCells}));
    return join(rows);
}

// Every sample its own label: the most terms of the expected mutual information.
std::string singletons() {
    std::vector<std::string> v;
    for (int i = 0; i < kRows; ++i) v.push_back(std::to_string(i));
    return join(v);
}

// Coordinates with two decimals in [-10, 10].
std::vector<std::string> coordinate_row(Rng& r, int cols) {
    std::vector<std::string> row;
    for (int j = 0; j < cols; ++j) row.push_back(decimal(r, -1000, 1000, 2));
    return row;
}

// Counts 0 to 9.
std::vector<std::string> count_row(Rng& r, int cols) {
    std::vector<std::string> row;
    for (int j = 0; j < cols; ++j) row.push_back(std::to_string(r.below(10)));
    return row;
}

// `n` values with two decimals in [-10, 10].
std::string coordinates(Rng& r, int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(decimal(r, -1000, 1000, 2));
    return join(v);
}

Json text(std::string s) { return Json(std::move(s)); }

constexpr int kStumpColumns = 10;   // the declared column limit of the stumps' X
constexpr int kMeansPoints = 200;   // the declared limits of k-means
constexpr int kMeansColumns = 10;
constexpr int kMeansCentroids = 10;

// kRows rows of kStumpColumns whole numbers, each column distinct values in [-5000, 5000).
std::string stump_features(Rng& r) {
    std::vector<std::vector<int>> columns;
    for (int j = 0; j < kStumpColumns; ++j) {
        std::vector<int> values;
        for (int v = -5000; v < 5000; v += 20) values.push_back(v + r.below(20));
        for (int i = int(values.size()) - 1; i > 0; --i) std::swap(values[std::size_t(i)], values[std::size_t(r.below(i + 1))]);
        columns.push_back(values);
    }
    std::vector<std::string> rows;
    for (int i = 0; i < kRows; ++i) {
        std::vector<std::string> row;
        for (int j = 0; j < kStumpColumns; ++j) row.push_back(std::to_string(columns[std::size_t(j)][std::size_t(i)]));
        rows.push_back(join(row));
    }
    return join(rows);
}

// Points of two decimals and the first of them as the initial centroids. Along a line (point i
// near i in every coordinate) the clusters creep from one end and take 77 iterations: near the
// slowest admissible run.
Json kmeans_inputs(Rng& r, bool along_a_line) {
    std::vector<std::string> points;
    for (int i = 0; i < kMeansPoints; ++i) {
        if (!along_a_line) {
            points.push_back(coordinates(r, kMeansColumns));
            continue;
        }
        std::vector<std::string> row;
        for (int t = 0; t < kMeansColumns; ++t) row.push_back(decimal(r, 100 * i - 30, 100 * i + 30, 2));
        points.push_back(join(row));
    }
    const std::vector<std::string> centroids(points.begin(), points.begin() + kMeansCentroids);
    return Json::object({{"X", text(join(points))}, {"C", text(join(centroids))}});
}

// rows x cols of decimals in [-1, 1] with two digits: exact work on non-integers.
std::string grid(Rng& r, int rows, int cols) {
    std::vector<std::string> out;
    for (int i = 0; i < rows; ++i) {
        std::vector<std::string> row;
        for (int j = 0; j < cols; ++j) row.push_back(decimal(r, -100, 100, 2));
        out.push_back(join(row));
    }
    return join(out);
}

// rows x cols draws of a standard normal distribution (Marsaglia's polar method), each written
// with 17 digits so that it reads back as the very double drawn.
std::string normal_grid(Rng& r, int rows, int cols) {
    const auto uniform = [&r] { return double(r.next() >> 11) * 0x1p-52 - 1.0; };  // in [-1, 1)
    std::vector<std::string> out;
    for (int i = 0; i < rows; ++i) {
        std::vector<std::string> row;
        while (int(row.size()) < cols) {
            double a = 0.0, b = 0.0, s = 0.0;
            do {
                a = uniform();
                b = uniform();
                s = a * a + b * b;
            } while (s >= 1.0 || s == 0.0);
            const double f = std::sqrt(-2.0 * qn::libm::log(s) / s);
            for (double x : {a * f, b * f}) {
                if (int(row.size()) == cols) break;
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.17g", x);
                row.push_back(buf);
            }
        }
        out.push_back(join(row));
    }
    return join(out);
}

// n copies of one entry.
std::string repeated(int n, const std::string& entry) { return join(std::vector<std::string>(std::size_t(n), entry)); }

// The largest case of one capability: its inputs object. A capability whose cost turns on
// more than its sizes has a further row under another name (the example is measured once).
// `cols` entries uniform(-5, 5) 10^e with e uniform in -200 ... 200: one matrix of mixed scales.
std::vector<std::string> mixed_scale_row(Rng& r, int cols) {
    std::vector<std::string> row;
    for (int j = 0; j < cols; ++j) row.push_back(decimal(r, -5000, 5000, 3) + "e" + std::to_string(r.below(401) - 200));
    return row;
}

// `n` rows of `cols` mixed-scale entries.
std::string mixed_scale_rows(Rng& r, int n, int cols) {
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i) rows.push_back(join(mixed_scale_row(r, cols)));
    return join(rows);
}

// `rows` points of kRows coordinates uniform in [-1, 1], written with `digits` decimals (17:
// significant digits, each reading back as the double drawn), and the width gamma.
constexpr int kSeventeenDigitRows = 370;  // the most 17-digit rows of 500 within the request limit
Json rbf_inputs(Rng& r, int rows, int digits, double gamma) {
    std::vector<std::string> points;
    for (int i = 0; i < rows; ++i) {
        std::vector<std::string> row;
        for (int j = 0; j < kRows; ++j) {
            if (digits <= 6) {
                const int units = int(std::lround(std::pow(10.0, digits)));
                row.push_back(decimal(r, -units, units, digits));
                continue;
            }
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.17g", double(r.next() >> 11) * 0x1p-52 - 1.0);
            row.push_back(buf);
        }
        points.push_back(join(row));
    }
    return Json::object({{"X", text(join(points))}, {"gamma", gamma}});
}

struct Case {
    const char* id;
    std::function<Json(Rng&)> largest;
    std::string name = "largest";
};

// An entry in [-1, 1] as typed: `digits` decimals up to six, else a double's 17 significant digits.
std::string unit_entry(Rng& r, int digits) {
    if (digits <= 6) {
        const int whole = int(std::lround(std::pow(10.0, digits)));
        return decimal(r, -whole, whole, digits);
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", double(r.next() >> 11) * 0x1p-52 - 1.0);
    return buf;
}

std::vector<std::string> unit_row(Rng& r, int n, int digits) {
    std::vector<std::string> row;
    for (int i = 0; i < n; ++i) row.push_back(unit_entry(r, digits));
    return row;
}

// The two layers' side, n inputs, hidden units and outputs, for entries of three decimals, six
// decimals and 17 digits: the declared 500, else the largest whose request fits the 4 MiB limit.
int network_side(int digits) { return digits == 3 ? kRows : digits == 6 ? 445 : 311; }

// A network of the largest side, weights, biases and x in [-1, 1]; `last` names the output
// activation or the loss, whose t is then a one-hot target (cross-entropy) or entries as the others.
Json network(Rng& r, const char* id, const char* activation, const std::string& last, int digits) {
    const int n = network_side(digits);
    std::vector<std::string> rows1, rows2;
    Json inputs = Json::object({{"x", text(join(unit_row(r, n, digits)))}});
    for (int j = 0; j < n; ++j) rows1.push_back(join(unit_row(r, n, digits)));
    inputs.set("W1", text(join(rows1)));
    inputs.set("b1", text(join(unit_row(r, n, digits))));
    inputs.set("activation", activation);
    for (int k = 0; k < n; ++k) rows2.push_back(join(unit_row(r, n, digits)));
    inputs.set("W2", text(join(rows2)));
    inputs.set("b2", text(join(unit_row(r, n, digits))));
    if (std::string(id) == "ml_dense_forward_pass") {
        inputs.set("output", last);
    } else {
        std::vector<std::string> t(std::size_t(n), "0");
        t[std::size_t(r.below(n))] = "1";
        inputs.set("t", text(join(last == "mse" ? unit_row(r, n, digits) : t)));
        inputs.set("loss", last);
    }
    return inputs;
}

// The rows given, with the networks' further cases after the row of their capability: each
// activation with each output or loss, on entries of three decimals, six and 17 digits.
std::vector<Case> with_networks(std::vector<Case> rows) {
    std::vector<Case> out;
    for (Case& c : rows) {
        const std::string id = c.id;
        out.push_back(std::move(c));
        if (id != "ml_dense_forward_pass" && id != "ml_backpropagation") continue;
        const std::vector<std::string> lasts = id == "ml_backpropagation" ? std::vector<std::string>{"mse", "cross_entropy"}
                                                                           : std::vector<std::string>{"identity", "sigmoid", "softmax"};
        for (const char* activation : {"relu", "tanh", "sigmoid"})
            for (const std::string& last : lasts)
                for (int digits : {3, 6, 17}) {
                    const char* cid = out.back().id;
                    out.push_back({cid, [=](Rng& r) { return network(r, cid, activation, last, digits); },
                                   std::string(activation) + "_" + last + "_" + std::to_string(digits) +
                                       (digits == 17 ? "_digits" : "_decimals")});
                }
    }
    return out;
}

// One row per capability, and the further cases after their capability's row.
const std::vector<Case> kCases = with_networks({
    {"ml_average_precision", [](Rng& r) { return Json::object({{"y_true", text(labels(r, 2))}, {"scores", text(scores(r))}}); }},
    {"ml_precision_recall_f1_averaged",
     [](Rng& r) {
         return Json::object({{"y_true", text(labels(r, kClasses))}, {"y_pred", text(labels(r, kClasses))}, {"average", "weighted"}});
     }},
    {"ml_balanced_accuracy",
     [](Rng& r) { return Json::object({{"y_true", text(labels(r, kClasses))}, {"y_pred", text(labels(r, kClasses))}}); }},
    {"ml_balanced_class_weights", [](Rng& r) { return Json::object({{"y", text(labels(r, kClasses))}}); }},
    {"ml_binary_metrics_from_counts",
     [](Rng&) { return Json::object({{"TP", 123456}, {"FP", 23456}, {"FN", 34567}, {"TN", 456789}}); }},
    {"ml_binary_confusion_matrix",
     [](Rng& r) { return Json::object({{"y_true", text(labels(r, 2))}, {"y_pred", text(labels(r, 2))}}); }},
    {"ml_log_loss_binary", [](Rng& r) { return Json::object({{"y_true", text(labels(r, 2))}, {"p", text(probabilities(r, true))}}); }},
    // Six-digit probabilities, as a model prints them: each log's exact value is far from any it
    // takes with three digits, so only the float form's bound keeps the refinement away.
    {"ml_log_loss_binary",
     [](Rng& r) {
         std::vector<std::string> p;
         for (int i = 0; i < kRows; ++i) p.push_back(decimal(r, 1, 999999, 6));
         return Json::object({{"y_true", text(labels(r, 2))}, {"p", text(join(p))}});
     },
     "largest_six_digit"},
    {"ml_brier_score", [](Rng& r) { return Json::object({{"y_true", text(labels(r, 2))}, {"p", text(probabilities(r, false))}}); }},
    {"ml_cohen_kappa",
     [](Rng& r) {
         return Json::object({{"y1", text(labels(r, kClasses))}, {"y2", text(labels(r, kClasses))}, {"weights", "quadratic"}});
     }},
    {"ml_threshold_metrics",
     [](Rng& r) { return Json::object({{"y_true", text(labels(r, 2))}, {"scores", text(scores(r))}, {"threshold", 0.5}}); }},
    {"ml_expected_calibration_error",
     [](Rng& r) {
         return Json::object({{"y_true", text(labels(r, 2))}, {"p", text(probabilities(r, false))}, {"n_bins", 100}});
     }},
    {"ml_fbeta_score", [](Rng&) { return Json::object({{"TP", 123456}, {"FP", 23456}, {"FN", 34567}, {"beta", 2}}); }},
    {"ml_hamming_loss",
     [](Rng& r) { return Json::object({{"Y_true", text(matrix(r, kClassColumns, indicator_row))}, {"Y_pred", text(matrix(r, kClassColumns, indicator_row))}}); }},
    {"ml_matthews_correlation",
     [](Rng&) { return Json::object({{"TP", 123456}, {"FP", 23456}, {"FN", 34567}, {"TN", 456789}}); }},
    {"ml_multiclass_confusion_matrix",
     [](Rng& r) { return Json::object({{"y_true", text(labels(r, kClasses))}, {"y_pred", text(labels(r, kClasses))}}); }},
    {"ml_log_loss_multiclass",
     [](Rng& r) { return Json::object({{"y_true", text(labels(r, kClassColumns))}, {"P", text(matrix(r, kClassColumns, probability_row))}}); }},
    // Six-digit probabilities: each log's exact value far from any it takes with three digits.
    {"ml_log_loss_multiclass",
     [](Rng& r) {
         return Json::object({{"y_true", text(labels(r, kClassColumns))}, {"P", text(matrix(r, kClassColumns, six_digit_probability_row))}});
     },
     "largest_six_digit"},
    {"ml_classification_report",
     [](Rng& r) { return Json::object({{"y_true", text(labels(r, kClasses))}, {"y_pred", text(labels(r, kClasses))}}); }},
    {"ml_roc_auc", [](Rng& r) { return Json::object({{"y_true", text(labels(r, 2))}, {"scores", text(scores(r))}}); }},
    {"ml_roc_curve", [](Rng& r) { return Json::object({{"y_true", text(labels(r, 2))}, {"scores", text(scores(r))}}); }},
    // Six-digit scores, few ties: about 1,000 rates, each a fraction the writer rounds.
    {"ml_roc_curve",
     [](Rng& r) { return Json::object({{"y_true", text(labels(r, 2))}, {"scores", text(numbers(r, kRows, 0, 999999, 6))}}); },
     "largest_six_digit"},
    {"ml_top_k_accuracy",
     [](Rng& r) { return Json::object({{"y_true", text(labels(r, kClassColumns))}, {"S", text(matrix(r, kClassColumns, distinct_score_row))}, {"k", 5}}); }},
    {"ml_adam_step",
     [](Rng& r) {
         return Json::object({{"w", text(numbers(r, kRows, -3000, 3000, 3))}, {"grad", text(numbers(r, kRows, -1000, 1000, 3))},
                              {"m", text(numbers(r, kRows, -500, 500, 3))}, {"v", text(numbers(r, kRows, 0, 500, 3))},
                              {"t", "1000"}, {"lr", 0.001}, {"beta1", 0.9}, {"beta2", 0.999}, {"eps", 1e-08}});
     }},
    {"ml_adamw_step",
     [](Rng& r) {
         return Json::object({{"w", text(numbers(r, kRows, -3000, 3000, 3))}, {"grad", text(numbers(r, kRows, -1000, 1000, 3))},
                              {"m", text(numbers(r, kRows, -500, 500, 3))}, {"v", text(numbers(r, kRows, 0, 500, 3))},
                              {"t", "1000"}, {"lr", 0.001}, {"beta1", 0.9}, {"beta2", 0.999}, {"eps", 1e-08},
                              {"weight_decay", 0.01}});
     }},
    {"ml_sgd_momentum_step",
     [](Rng& r) {
         return Json::object({{"w", text(numbers(r, kRows, -3000, 3000, 3))}, {"grad", text(numbers(r, kRows, -1000, 1000, 3))},
                              {"buf", text(numbers(r, kRows, -1000, 1000, 3))}, {"lr", 0.01}, {"momentum", 0.9},
                              {"nesterov", "yes"}, {"weight_decay", 0.01}});
     }},
    {"ml_step_lr_schedule",
     [](Rng&) { return Json::object({{"lr0", 0.1}, {"step_size", "1"}, {"gamma", 0.99}, {"epoch", "1000"}}); }},
    {"ml_cosine_lr_schedule",
     [](Rng&) { return Json::object({{"lr_max", 0.1}, {"eta_min", 0.0001}, {"T_max", "1000"}, {"epoch", "999"}}); }},
    {"ml_warmup_cosine_lr_schedule",
     [](Rng&) {
         return Json::object({{"lr_max", 0.001}, {"start_factor", 0.1}, {"warmup", "10"}, {"total", "1000"},
                              {"eta_min", 0}, {"step", "999"}});
     }},
    // X at its largest: one row per target and one column per weight, 500 each.
    {"ml_mse_gradient",
     [](Rng& r) {
         std::vector<std::string> rows;
         for (int i = 0; i < kRows; ++i) rows.push_back(numbers(r, kRows, -400, 400, 2));
         return Json::object({{"X", text(join(rows))}, {"y", text(numbers(r, kRows, -500, 500, 2))},
                              {"w", text(numbers(r, kRows, -1000, 1000, 3))}, {"b", 0.25}});
     }},
    {"ml_gradient_descent_step_linear",
     [](Rng& r) {
         std::vector<std::string> rows;
         for (int i = 0; i < kRows; ++i) rows.push_back(numbers(r, kRows, -400, 400, 2));
         return Json::object({{"X", text(join(rows))}, {"y", text(numbers(r, kRows, -500, 500, 2))},
                              {"w", text(numbers(r, kRows, -1000, 1000, 3))}, {"b", 0.25}, {"lr", 0.01}});
     }},
    {"ml_logistic_loss_gradient",
     [](Rng& r) {
         std::vector<std::string> rows;
         for (int i = 0; i < kRows; ++i) rows.push_back(numbers(r, kRows, -300, 300, 2));
         return Json::object({{"X", text(join(rows))}, {"y", text(labels(r, 2))},
                              {"w", text(numbers(r, kRows, -100, 100, 3))}, {"b", 0.25}, {"lam", 0.1}});
     }},
    {"ml_mean_average_precision", [](Rng& r) { return Json::object({{"R", text(relevance_matrix(r))}}); }},
    {"ml_mean_reciprocal_rank", [](Rng& r) { return Json::object({{"R", text(relevance_matrix(r))}}); }},
    {"ml_ndcg_at_k",
     [](Rng& r) { return Json::object({{"rel", text(labels(r, 5))}, {"k", kRows}, {"gain", "exponential"}}); }},
    {"ml_precision_recall_at_k",
     [](Rng& r) { return Json::object({{"rel", text(labels(r, 2))}, {"n_relevant", kRows}, {"k", kRows / 2}}); }},
    {"ml_adjusted_r2",
     [](Rng& r) {
         return Json::object({{"y_true", text(numbers(r, kRows, -100000, 100000, 3))},
                              {"y_pred", text(numbers(r, kRows, -100000, 100000, 3))}, {"p", 10}});
     }},
    {"ml_mape",
     [](Rng& r) { return Json::object({{"y_true", text(numbers(r, kRows, 1, 100000, 3))}, {"y_pred", text(numbers(r, kRows, 0, 100000, 3))}}); }},
    {"ml_mean_squared_log_error",
     [](Rng& r) { return Json::object({{"y_true", text(numbers(r, kRows, 0, 100000, 3))}, {"y_pred", text(numbers(r, kRows, 0, 100000, 3))}}); }},
    {"ml_tweedie_deviance",
     [](Rng& r) {
         return Json::object({{"y_true", text(numbers(r, kRows, 0, 100000, 3))}, {"y_pred", text(numbers(r, kRows, 1, 100000, 3))},
                              {"power", 1.5}});
     }},
    {"ml_regression_metrics",
     [](Rng& r) {
         return Json::object({{"y_true", text(numbers(r, kRows, -100000, 100000, 3))},
                              {"y_pred", text(numbers(r, kRows, -100000, 100000, 3))}});
     }},
    // Two 500 x 500 layers of numbers with three decimals, as a request of about 3.7 MB: the
    // largest that fits the 4 MiB request limit with its vectors.
    {"ml_dense_forward_pass",
     [](Rng& r) {
         return Json::object({{"x", text(logits(r))}, {"W1", text(matrix(r, kRows, weight_row))}, {"b1", text(logits(r))},
                              {"activation", "tanh"}, {"W2", text(matrix(r, kRows, weight_row))}, {"b2", text(logits(r))},
                              {"output", "softmax"}});
     }},
    // As the forward pass: two 500 x 500 layers of three-decimal numbers, about 3.7 MB.
    {"ml_backpropagation",
     [](Rng& r) {
         return Json::object({{"x", text(logits(r))}, {"t", text(logits(r))}, {"W1", text(matrix(r, kRows, weight_row))},
                              {"b1", text(logits(r))}, {"activation", "tanh"}, {"W2", text(matrix(r, kRows, weight_row))},
                              {"b2", text(logits(r))}, {"loss", "mse"}});
     }},
    {"ml_softmax", [](Rng& r) { return Json::object({{"z", text(logits(r))}}); }},
    {"ml_log_softmax", [](Rng& r) { return Json::object({{"z", text(logits(r))}}); }},
    {"ml_softmax_temperature", [](Rng& r) { return Json::object({{"z", text(logits(r))}, {"T", 0.7}}); }},
    {"ml_sigmoid", [](Rng&) { return Json::object({{"z", -35.5}}); }},
    {"ml_cross_entropy_logits", [](Rng& r) { return Json::object({{"z", text(logits(r))}, {"y", kRows - 1}}); }},
    {"ml_cross_entropy_logits",
     [](Rng& r) { return Json::object({{"z", text(numbers(r, kRows, -10000000, 10000000, 6))}, {"y", kRows - 1}}); },
     "largest_six_digit"},
    {"ml_label_smoothing_cross_entropy",
     [](Rng& r) { return Json::object({{"z", text(logits(r))}, {"y", kRows - 1}, {"epsilon", 0.1}}); }},
    {"ml_bce_with_logits", [](Rng& r) { return Json::object({{"y", text(probabilities(r, false))}, {"z", text(logits(r))}}); }},
    {"ml_focal_loss",
     [](Rng& r) {
         return Json::object({{"y", text(labels(r, 2))}, {"z", text(logits(r))}, {"gamma", 2}, {"alpha", 0.25}});
     }},
    {"ml_hinge_loss",
     [](Rng& r) {
         std::vector<std::string> signs;
         for (int i = 0; i < kRows; ++i) signs.push_back(i < 2 ? (i ? "1" : "-1") : (r.below(2) ? "1" : "-1"));
         return Json::object({{"y_true", text(join(signs))}, {"scores", text(coordinates(r, kRows))}});
     }},
    {"ml_multiclass_hinge_loss",
     [](Rng& r) { return Json::object({{"y_true", text(labels(r, kAttentionWidth))}, {"D", text(grid(r, kRows, kAttentionWidth))}}); }},
    {"ml_triplet_loss",
     [](Rng& r) {
         return Json::object({{"anchor", text(coordinates(r, kRows))}, {"positive", text(coordinates(r, kRows))},
                              {"negative", text(coordinates(r, kRows))}, {"margin", 0.5}});
     }},
    {"ml_huber_loss",
     [](Rng& r) { return Json::object({{"y_true", text(coordinates(r, kRows))}, {"y_pred", text(coordinates(r, kRows))}, {"delta", 1.35}}); }},
    {"ml_quantile_loss",
     [](Rng& r) { return Json::object({{"y_true", text(coordinates(r, kRows))}, {"y_pred", text(coordinates(r, kRows))}, {"alpha", 0.9}}); }},
    // Q, K and V at their limits.
    {"ml_scaled_dot_product_attention",
     [](Rng& r) {
         return Json::object({{"Q", text(grid(r, kAttentionRows, kAttentionWidth))}, {"K", text(grid(r, kAttentionRows, kAttentionWidth))},
                              {"V", text(grid(r, kAttentionRows, kAttentionWidth))}, {"causal", "yes"}});
     }},
    {"ml_multihead_attention",
     [](Rng& r) {
         return Json::object({{"Q", text(grid(r, kAttentionRows, kAttentionWidth))}, {"K", text(grid(r, kAttentionRows, kAttentionWidth))},
                              {"V", text(grid(r, kAttentionRows, kAttentionWidth))}, {"heads", 4}});
     }},
    // The most heads the width allows, one column each: a softmax per head and row, 25 times the
    // four heads' count. Standard-normal entries from a seed of their own, one whose draw makes
    // the sum over the heads' 10,000 outputs of both signs cancel to -4.0, below what their float
    // bounds prove (about one draw in six does): the sum then takes the heads' float-pair pass,
    // the slowest path such data takes.
    {"ml_multihead_attention",
     [](Rng&) {
         Rng r(66360894026);
         return Json::object({{"Q", text(normal_grid(r, kAttentionRows, kAttentionWidth))},
                              {"K", text(normal_grid(r, kAttentionRows, kAttentionWidth))},
                              {"V", text(normal_grid(r, kAttentionRows, kAttentionWidth))}, {"heads", kAttentionWidth}});
     },
     "largest_100_heads"},
    // An ordinary 3 x 3 kernel at stride 1 on the largest image its work limit admits: 333 x 333
    // outputs of 9 products each, 998,001 of the 1,000,000.
    {"ml_conv2d_forward",
     [](Rng& r) { return Json::object({{"image", text(grid(r, 335, 335))}, {"kernel", text(grid(r, 3, 3))}, {"stride", 1}, {"padding", 0}}); }},
    {"ml_batch_norm_forward",
     [](Rng& r) {
         return Json::object({{"X", text(grid(r, kRows, kRows))}, {"gamma", text(repeated(kRows, "1.5"))},
                              {"beta", text(repeated(kRows, "0.25"))}, {"eps", 0.00001}});
     }},
    {"ml_conv_output_size", [](Rng&) { return Json::object({{"n", 1000000}, {"kernel", 7}, {"stride", 2}, {"padding", 3}, {"dilation", 3}}); }},
    // Ordinary 2 x 2 pooling at stride 2 on the largest map its work limit admits: 158 x 158
    // windows of 4 values read by both maps, 199,712 of the 200,000.
    {"ml_pooling", [](Rng& r) { return Json::object({{"X", text(grid(r, 317, 317))}, {"size", 2}, {"stride", 2}}); }},
    {"ml_conv_parameter_count",
     [](Rng&) {
         return Json::object({{"in_channels", 1000000}, {"out_channels", 1000000}, {"kernel_h", 1000000},
                              {"kernel_w", 1000000}, {"groups", 1000}, {"bias", "yes"}});
     }},
    {"ml_dense_parameter_count", [](Rng&) { return Json::object({{"sizes", text(repeated(kRows, "4096"))}, {"bias", "yes"}}); }},
    {"ml_transformer_parameter_count",
     [](Rng&) { return Json::object({{"d_model", 8192}, {"n_heads", 64}, {"d_ff", 32768}, {"n_layers", 200}}); }},
    {"ml_rnn_parameter_count",
     [](Rng&) {
         return Json::object({{"cell", "lstm"}, {"input_size", 1000000}, {"hidden_size", 65536}, {"num_layers", 200},
                              {"bidirectional", "yes"}});
     }},
    {"ml_receptive_field",
     [](Rng&) { return Json::object({{"kernels", text(repeated(20, "1000"))}, {"strides", text(repeated(20, "1"))}, {"dilations", text(repeated(20, "1"))}}); }},
    {"ml_adjusted_mutual_information",
     [](Rng& r) {
         return Json::object({{"labels_true", text(singletons())}, {"labels_pred", text(labels(r, kClusters))}, {"method", "arithmetic"}});
     }},
    // Points at their column limits in 50 clusters: exact sums of squares over 500 x 500.
    {"ml_calinski_harabasz_index",
     [](Rng& r) { return Json::object({{"X", text(grid(r, kRows, kRows))}, {"labels", text(labels(r, kClusters))}}); }},
    {"ml_davies_bouldin_index",
     [](Rng& r) { return Json::object({{"X", text(grid(r, kRows, kRows))}, {"labels", text(labels(r, kClusters))}}); }},
    {"ml_homogeneity_completeness_v_measure",
     [](Rng& r) { return Json::object({{"labels_true", text(labels(r, kClusters))}, {"labels_pred", text(labels(r, kClusters))}, {"beta", 1}}); }},
    {"ml_normalized_mutual_information",
     [](Rng& r) {
         return Json::object({{"labels_true", text(labels(r, kClusters))}, {"labels_pred", text(labels(r, kClusters))}, {"method", "geometric"}});
     }},
    {"ml_rand_index",
     [](Rng& r) { return Json::object({{"labels_true", text(labels(r, kClusters))}, {"labels_pred", text(labels(r, kClusters))}}); }},
    // The full n x n distance matrix at the column limit: n^2 d work, with its own target.
    {"ml_silhouette_score",
     [](Rng& r) { return Json::object({{"X", text(grid(r, kRows, kSilhouetteColumns))}, {"labels", text(labels(r, kClusters))}}); }},
    {"ml_gini_split", [](Rng& r) { return Json::object({{"y", text(labels(r, kClasses))}, {"g", text(labels(r, kClusters))}}); }},
    {"ml_information_gain",
     [](Rng& r) { return Json::object({{"y", text(labels(r, kClasses))}, {"x", text(labels(r, kClusters))}}); }},
    {"ml_joint_conditional_entropy", [](Rng& r) { return Json::object({{"P", text(joint_table(r))}, {"unit", "bits"}}); }},
    {"ml_kl_divergence_discrete",
     [](Rng& r) {
         return Json::object({{"p", text(join(distribution(r, kRows, 6)))}, {"q", text(join(distribution(r, kRows, 6)))}, {"unit", "bits"}});
     }},
    {"ml_mutual_information_labels",
     [](Rng& r) { return Json::object({{"x", text(labels(r, kClusters))}, {"y", text(labels(r, kClusters))}, {"unit", "bits"}}); }},
    {"ml_impurity_from_counts", [](Rng& r) { return Json::object({{"counts", text(labels(r, 1000000))}}); }},
    {"ml_entropy", [](Rng& r) { return Json::object({{"p", text(join(distribution(r, kRows, 6)))}, {"unit", "bans"}}); }},
    {"ml_bernoulli_naive_bayes",
     [](Rng& r) {
         return Json::object({{"X", text(matrix(r, kRows, indicator_row))}, {"y", text(labels(r, kClasses))},
                              {"x", text(join(indicator_row(r, kRows)))}, {"alpha", 1}});
     }},
    {"ml_distance_metrics",
     [](Rng& r) { return Json::object({{"x", text(coordinates(r, kRows))}, {"z", text(coordinates(r, kRows))}}); }},
    {"ml_gaussian_naive_bayes",
     [](Rng& r) {
         return Json::object({{"X", text(matrix(r, kRows, coordinate_row))}, {"y", text(labels(r, kClasses))},
                              {"x", text(coordinates(r, kRows))}});
     }},
    {"ml_knn_classify",
     [](Rng& r) {
         return Json::object({{"X", text(matrix(r, kRows, coordinate_row))}, {"y", text(labels(r, kClasses))},
                              {"x", text(coordinates(r, kRows))}, {"k", 25}, {"metric", "euclidean"}});
     }},
    {"ml_knn_regress",
     [](Rng& r) {
         return Json::object({{"X", text(matrix(r, kRows, coordinate_row))}, {"y", text(coordinates(r, kRows))},
                              {"x", text(coordinates(r, kRows))}, {"k", kRows}, {"metric", "manhattan"},
                              {"weights", "distance"}});
     }},
    {"ml_multinomial_naive_bayes",
     [](Rng& r) {
         return Json::object({{"X", text(matrix(r, kRows, count_row))}, {"y", text(labels(r, kClasses))},
                              {"x", text(join(count_row(r, kRows)))}, {"alpha", 0.5}});
     }},
    {"ml_polynomial_kernel",
     [](Rng& r) {
         return Json::object({{"x", text(coordinates(r, kRows))}, {"z", text(coordinates(r, kRows))}, {"gamma", 0.01},
                              {"coef0", 1}, {"degree", 10}});
     }},
    // At its column limit, with five nearly equal columns: the descent creeps through
    // thousands of sweeps before the exact solve, the slowest case the limit admits.
    {"ml_lasso_regression",
     [](Rng& r) {
         std::vector<std::string> rows, y;
         for (int i = 0; i < kRows; ++i) {
             const int base = r.below(10001) - 5000;
             std::vector<std::string> row;
             for (int j = 0; j < 5; ++j) row.push_back(decimal(r, 100 * base - 10000, 100 * base + 10000, 5));
             rows.push_back(join(row));
             y.push_back(decimal(r, 3 * base - 1000, 3 * base + 1000, 3));
         }
         return Json::object({{"X", text(join(rows))}, {"y", text(join(y))}, {"alpha", 0.0005}});
     }},
    {"ml_linear_svm_decision",
     [](Rng& r) {
         std::vector<std::string> rows;
         for (int i = 0; i < kRows; ++i) rows.push_back(numbers(r, kRows, -300, 300, 2));
         return Json::object({{"w", text(numbers(r, kRows, -100, 100, 3))}, {"b", -0.3}, {"X", text(join(rows))}});
     }},
    // At its column limit; noisy labels, so Newton converges in a few steps.
    {"ml_logistic_regression_fit",
     [](Rng& r) {
         std::vector<std::string> rows;
         for (int i = 0; i < kRows; ++i) rows.push_back(numbers(r, 10, -300, 300, 2));
         return Json::object({{"X", text(join(rows))}, {"y", text(labels(r, 2))}, {"C", 1}});
     }},
    {"ml_logistic_regression_predict",
     [](Rng& r) {
         std::vector<std::string> rows;
         for (int i = 0; i < kRows; ++i) rows.push_back(numbers(r, kRows, -300, 300, 2));
         return Json::object({{"w", text(numbers(r, kRows, -100, 100, 3))}, {"b", 0.1}, {"X", text(join(rows))}});
     }},
    {"ml_perceptron_epoch",
     [](Rng& r) {
         std::vector<std::string> rows, y;
         for (int i = 0; i < kRows; ++i) {
             rows.push_back(numbers(r, kRows, -300, 300, 2));
             y.push_back(i < 2 ? (i ? "-1" : "1") : (r.below(2) ? "1" : "-1"));
         }
         return Json::object({{"X", text(join(rows))}, {"y", text(join(y))}, {"w", text(numbers(r, kRows, -100, 100, 3))},
                              {"b", 0.5}, {"lr", 0.1}});
     }},
    // At its column limit: the exact 20 x 20 solve of two-decimal data.
    {"ml_ridge_regression",
     [](Rng& r) {
         std::vector<std::string> rows;
         for (int i = 0; i < kRows; ++i) rows.push_back(numbers(r, 20, -900, 900, 2));
         return Json::object({{"X", text(join(rows))}, {"y", text(numbers(r, kRows, -5000, 5000, 2))}, {"alpha", 0.1}});
     }},
    // The exact solve's numbers grow with the span of the entries: mixed scales, and the same
    // ordinary data with a penalty far from the entries' squares.
    {"ml_ridge_regression",
     [](Rng& r) {
         return Json::object({{"X", text(mixed_scale_rows(r, kRows, 20))}, {"y", text(numbers(r, kRows, -5000, 5000, 2))}, {"alpha", 0.1}});
     },
     "largest_mixed_scale"},
    {"ml_ridge_regression",
     [](Rng& r) {
         std::vector<std::string> rows;
         for (int i = 0; i < kRows; ++i) rows.push_back(numbers(r, 20, -900, 900, 2));
         return Json::object({{"X", text(join(rows))}, {"y", text(numbers(r, kRows, -5000, 5000, 2))}, {"alpha", 1e-300}});
     },
     "largest_alpha_1e-300"},
    {"ml_ridge_regression",
     [](Rng& r) {
         std::vector<std::string> rows;
         for (int i = 0; i < kRows; ++i) rows.push_back(numbers(r, 20, -900, 900, 2));
         return Json::object({{"X", text(join(rows))}, {"y", text(numbers(r, kRows, -5000, 5000, 2))}, {"alpha", 1e300}});
     },
     "largest_alpha_1e300"},
    // At its limit, 500 points of 500 coordinates: n^2 d work, with its own target.
    {"ml_rbf_kernel_matrix",
     [](Rng& r) {
         std::vector<std::string> points;
         for (int i = 0; i < kRows; ++i) points.push_back(coordinates(r, kRows));
         return Json::object({{"X", text(join(points))}, {"gamma", 0.0001}});
     }},
    // 500 coordinates in [-1, 1], |a - b|^2 near 333: gamma 3e-5, 0.5 and 1.8 put the argument
    // gamma |a - b|^2 near 0.01, 170 and 600 (up to 700). Two and six decimals at 500 points; 17
    // digits at the 370 the request limit admits.
    {"ml_rbf_kernel_matrix", [](Rng& r) { return rbf_inputs(r, kRows, 2, 0.00003); }, "two_decimal_gamma_3e-5"},
    {"ml_rbf_kernel_matrix", [](Rng& r) { return rbf_inputs(r, kRows, 2, 0.5); }, "two_decimal_gamma_0.5"},
    {"ml_rbf_kernel_matrix", [](Rng& r) { return rbf_inputs(r, kRows, 2, 1.8); }, "two_decimal_gamma_1.8"},
    {"ml_rbf_kernel_matrix", [](Rng& r) { return rbf_inputs(r, kRows, 6, 0.00003); }, "six_decimal_gamma_3e-5"},
    {"ml_rbf_kernel_matrix", [](Rng& r) { return rbf_inputs(r, kRows, 6, 0.5); }, "six_decimal_gamma_0.5"},
    {"ml_rbf_kernel_matrix", [](Rng& r) { return rbf_inputs(r, kRows, 6, 1.8); }, "six_decimal_gamma_1.8"},
    {"ml_rbf_kernel_matrix", [](Rng& r) { return rbf_inputs(r, kSeventeenDigitRows, 17, 0.00003); }, "seventeen_digit_gamma_3e-5"},
    {"ml_rbf_kernel_matrix", [](Rng& r) { return rbf_inputs(r, kSeventeenDigitRows, 17, 0.5); }, "seventeen_digit_gamma_0.5"},
    {"ml_rbf_kernel_matrix", [](Rng& r) { return rbf_inputs(r, kSeventeenDigitRows, 17, 1.8); }, "seventeen_digit_gamma_1.8"},
    {"ml_train_test_split_sizes", [](Rng&) { return Json::object({{"n", 1000000007}, {"test_size", 0.333}}); }},
    {"ml_kfold_sizes", [](Rng&) { return Json::object({{"n", 10000}, {"k", 10000}}); }},
    // The column limit, 500 samples of 10 features, in the 50 folds allowed beyond 3 features:
    // one exact fit each.
    {"ml_kfold_cv_linear_regression",
     [](Rng& r) {
         std::vector<std::string> rows;
         for (int i = 0; i < kRows; ++i) rows.push_back(coordinates(r, 10));
         return Json::object({{"X", text(join(rows))}, {"y", text(coordinates(r, kRows))}, {"k", 50}});
     }},
    {"ml_kfold_cv_linear_regression",
     [](Rng& r) { return Json::object({{"X", text(mixed_scale_rows(r, kRows, 10))}, {"y", text(coordinates(r, kRows))}, {"k", 50}}); },
     "largest_mixed_scale"},
    // Every sample its own fold: 500 exact fits.
    {"ml_kfold_cv_linear_regression",
     [](Rng& r) { return Json::object({{"X", text(mixed_scale_rows(r, kRows, 3))}, {"y", text(coordinates(r, kRows))}, {"k", kRows}}); },
     "mixed_scale_3_columns_500_folds"},
    {"ml_loocv_linear_regression",
     [](Rng& r) {
         std::vector<std::string> rows;
         for (int i = 0; i < kRows; ++i) rows.push_back(coordinates(r, 8));
         return Json::object({{"X", text(join(rows))}, {"y", text(coordinates(r, kRows))}});
     }},
    {"ml_loocv_linear_regression",
     [](Rng& r) { return Json::object({{"X", text(mixed_scale_rows(r, 50, 8))}, {"y", text(coordinates(r, 50))}}); },
     "mixed_scale_50_rows"},
    {"ml_loocv_linear_regression",
     [](Rng& r) { return Json::object({{"X", text(mixed_scale_rows(r, kRows, 8))}, {"y", text(coordinates(r, kRows))}}); },
     "largest_mixed_scale"},
    {"ml_bias_variance_decomposition",
     [](Rng& r) { return Json::object({{"P", text(grid(r, kRows, kRows))}, {"f", text(coordinates(r, kRows))}}); }},
    // At their limits, 200 points of 10 coordinates from the first 10 points: one step, and
    // iterations with their own target (at most 100 steps, about half a second).
    {"ml_kmeans_step", [](Rng& r) { return kmeans_inputs(r, false); }},
    {"ml_kmeans", [](Rng& r) { return kmeans_inputs(r, true); }},
    {"ml_hierarchical_clustering",
     [](Rng& r) {
         std::vector<std::string> points;
         for (int i = 0; i < 40; ++i) points.push_back(coordinates(r, kRows));
         return Json::object({{"X", text(join(points))}, {"method", "ward"}});
     }},
    // 500 rows of distinct whole features: every midpoint of every column is a candidate.
    {"ml_decision_stump_regression",
     [](Rng& r) { return Json::object({{"X", text(stump_features(r))}, {"y", text(coordinates(r, kRows))}}); }},
    {"ml_decision_stump_classification",
     [](Rng& r) {
         return Json::object({{"X", text(stump_features(r))}, {"y", text(labels(r, kClasses))}, {"criterion", "gini"}});
     }},
    {"ml_standard_scaler", [](Rng& r) { return Json::object({{"X", text(grid(r, kRows, kRows))}}); }},
    {"ml_minmax_scaler", [](Rng& r) { return Json::object({{"X", text(grid(r, kRows, kRows))}}); }},
    {"ml_robust_scaler", [](Rng& r) { return Json::object({{"X", text(grid(r, kRows, kRows))}}); }},
    // The declared 2,000 characters as 500 distinct words (the most values it allows): 500
    // categories, a one-hot row of 500 each.
    {"ml_one_hot_encoding",
     [](Rng&) {
         std::string words;
         for (int i = 0; i < kRows; ++i) words += std::string(i ? "," : "") + "w" + char('a' + i / 26) + char('a' + i % 26);
         words += "z";
         return Json::object({{"categories", text(words)}});
     }},
    // 500 samples of the 8 features the decomposition allows.
    {"ml_pca", [](Rng& r) { return Json::object({{"X", text(grid(r, kRows, 8))}}); }},
});

// A row's data depends on its capability alone, not on its place in the table.
std::uint64_t seed_of(const char* id) {
    std::uint64_t h = 0x9E3779B97F4A7C15ULL;
    for (const char* p = id; *p; ++p) h = (h ^ std::uint8_t(*p)) * 0x100000001B3ULL;
    return h | 1;
}

std::string request(const char* id, Json inputs) {
    return Json::object({{"key", id}, {"inputs", std::move(inputs)}}).to_string();
}

// The inputs of the capability's worked example: the documented form of its first question.
Json worked_example(const ModelPack& pack, const std::string& id) {
    for (const Procedure& p : pack.procedures) {
        if (p.key != id || p.questions.empty()) continue;
        for (const Json& f : pack.forms) {
            const Json* q = f.find("q");
            const Json* inputs = f.find("inputs");
            if (q && inputs && q->as_string() == std::string_view(p.questions.front())) return *inputs;
        }
    }
    std::fprintf(stderr, "no worked example for %s\n", id.c_str());
    std::exit(1);
}

struct Request {
    std::string name, text;
};

std::vector<Request> requests(const ModelPack& pack) {
    std::vector<Request> out;
    for (std::size_t i = 0; i < kCases.size(); ++i) {
        const Case& c = kCases[i];
        Rng r(seed_of(c.id));
        if (c.name == "largest")
            out.push_back({std::string(c.id) + "/example", request(c.id, worked_example(pack, c.id))});
        out.push_back({std::string(c.id) + "/" + c.name, request(c.id, c.largest(r))});
    }
    return out;
}

// The entries of a request's vectors and matrices: the table's "numbers read".
std::size_t numbers_read(const Json& inputs) {
    std::size_t n = 0;
    for (const auto& member : inputs.members()) {
        const std::string_view v = member.second.as_string().value_or("");
        if (!v.starts_with('[')) continue;
        for (std::size_t i = 0; i < v.size(); ++i)
            n += (v[i] == '-' || v[i] == '.' || (v[i] >= '0' && v[i] <= '9')) && (i == 0 || v[i - 1] == '[' || v[i - 1] == ' ');
    }
    return n;
}

// "2,000", or "-" for none.
std::string with_commas(std::size_t n) {
    if (n == 0) return "-";
    std::string s = std::to_string(n);
    for (int at = int(s.size()) - 3; at > 0; at -= 3) s.insert(std::size_t(at), ",");
    return s;
}

// A measured time as the table writes it: "684 us", "0.93 ms", "1.2 s", then an optional note in
// brackets; "-" where allowed.
bool time_reads(const std::string& cell, bool dash_allowed) {
    static const std::regex time(R"(\d+(\.\d+)? (us|ms|s)( \(.+\))?)");
    return (dash_allowed && cell == "-") || std::regex_match(cell, time);
}

std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The table's row for a case, the cells a run measures named, the numbers read filled in: what
// a missing row is told to look like.
std::string template_row(const Case& c) {
    Rng r(seed_of(c.id));
    const std::string read = with_commas(numbers_read(c.largest(r)));
    const bool further = c.name != "largest";
    const std::string label = further ? std::string(c.id) + ", <what the case is> (`" + c.name + "`)" : std::string(c.id);
    return "| " + label + " | " + (further ? "-" : "<worked example's time, as 22 us>") +
           " | <largest case's time, as 684 us> | " + read + " | <target, as 1 ms> | " + (further ? "-" : "<met: yes or no>") +
           " |";
}

// Every capability has its row in kCases and in the table of the README beside this file (path
// given), and every row of that table is a case of kCases, whose times read and whose numbers
// read are the case's: a capability added without them would be measured nowhere, and a row
// written by hand could say anything. Prints each fault.
int missing_cases(const ModelPack& pack, const char* readme_path) {
    std::ifstream file(readme_path);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", readme_path);
        return 1;
    }
    int faults = 0;
    auto fault = [&faults](const std::string& line) { std::printf("%s\n", line.c_str()), ++faults; };
    std::set<std::string> in_readme, cases_in_readme;
    bool in_table = false;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("## ")) in_table = line.starts_with("## Every capability");
        if (!in_table || !line.starts_with("| ml_")) continue;
        std::vector<std::string> cells;
        for (std::size_t at = 1, bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
            cells.push_back(trimmed(line.substr(at, bar - at)));
        const std::string label = cells[0];
        const std::string id = label.substr(0, label.find_first_of(", "));
        std::string name = "largest";
        if (const std::size_t open = label.find("(`"); open != std::string::npos)
            name = label.substr(open + 2, label.find("`)", open) - open - 2);
        in_readme.insert(id);
        const std::string where = std::string(readme_path) + ": " + id + "/" + name + ": ";
        const auto c = std::find_if(kCases.begin(), kCases.end(), [&](const Case& k) { return id == k.id && name == k.name; });
        if (c == kCases.end()) {
            fault(where + "no such case in kCases of bench/capability_bench.cpp");
            continue;
        }
        cases_in_readme.insert(id + "/" + name);
        if (cells.size() != 6) {
            fault(where + "expected 6 cells, found " + std::to_string(cells.size()));
            continue;
        }
        if (!time_reads(cells[1], name != "largest")) fault(where + "the worked example's time \"" + cells[1] + "\" does not read as 684 us, 0.93 ms or 1.2 s");
        if (!time_reads(cells[2], false)) fault(where + "the largest case's time \"" + cells[2] + "\" does not read as 684 us, 0.93 ms or 1.2 s");
        Rng r(seed_of(c->id));
        const std::string read = with_commas(numbers_read(c->largest(r)));
        if (cells[3] != read) fault(where + "numbers read \"" + cells[3] + "\", but the case reads " + read);
    }
    for (const Case& c : kCases)
        if (!cases_in_readme.contains(std::string(c.id) + "/" + c.name))
            fault(std::string(readme_path) + ": no row for the case " + c.id + "/" + c.name +
                  "; add one to the table \"Every capability\", its times from build/bin/capability_bench "
                  "--benchmark_filter='^" + c.id + "/':\n  " + template_row(c));
    for (const Procedure& p : pack.procedures) {
        const bool in_cases = std::any_of(kCases.begin(), kCases.end(), [&](const Case& c) { return p.key == c.id; });
        if (!in_cases) {
            // The row to write, each input to be filled at its largest declared size.
            std::string inputs;
            for (const InputSpec& in : p.inputs)
                inputs += std::string(inputs.empty() ? "" : ", ") + "{\"" + in.symbol + "\", <" + in.symbol + " at its largest>}";
            fault(p.key + ": no row in kCases of bench/capability_bench.cpp; one reads\n  {\"" + p.key +
                  "\", [](Rng& r) { return Json::object({" + inputs + "}); }},");
        }
        if (!in_readme.contains(p.key)) fault(p.key + ": no row in the table of " + readme_path);
    }
    return faults == 0 ? 0 : 1;
}

// The sweep: every capability's largest case with its numbers restyled as people write them.
enum class Style { TwoDecimals, ThreeDecimals, SixDecimals, SeventeenDigits, SmallIntegers };
constexpr const char* kStyleNames[] = {"2-decimal", "3-decimal", "6-decimal", "17-digit", "small-integer"};
constexpr int kStyles = 5;

// A vector or matrix text as a tree: a leaf holds a number's text.
struct Node {
    std::string leaf;
    std::vector<Node> items;
    bool list = false;
};

Node parse_list(std::string_view text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ') ++at;
    Node n;
    if (at < text.size() && text[at] == '[') {
        n.list = true;
        ++at;
        while (at < text.size() && text[at] != ']') {
            n.items.push_back(parse_list(text, at));
            while (at < text.size() && (text[at] == ',' || text[at] == ' ')) ++at;
        }
        ++at;
        return n;
    }
    const std::size_t end = text.find_first_of(",]", at);
    n.leaf = trimmed(std::string(text.substr(at, end - at)));
    at = end;
    return n;
}

std::string written(const Node& n) {
    if (!n.list) return n.leaf;
    std::vector<std::string> parts;
    for (const Node& item : n.items) parts.push_back(written(item));
    return join(parts);
}

// A number not whole (whole ones are labels, counts and sizes, kept) in the style: rounded to
// two or three decimals, moved by up to 1e-4 of itself and written with six decimals or 17
// digits, or the nearest whole number (1 of its sign where that is 0), so that small whole
// numbers tie often.
std::string restyled(const std::string& number, Style style, Rng& r) {
    if (number.find_first_of(".eE") == std::string::npos) return number;
    const double v = std::strtod(number.c_str(), nullptr);
    const double moved = v * (1 + (double(r.below(20001)) - 10000) * 1e-8);
    char buf[40];
    switch (style) {
        case Style::TwoDecimals: std::snprintf(buf, sizeof buf, "%.2f", v); break;
        case Style::ThreeDecimals: std::snprintf(buf, sizeof buf, "%.3f", v); break;
        case Style::SixDecimals: std::snprintf(buf, sizeof buf, "%.6f", std::fabs(v) >= 1e-3 ? moved : v); break;
        case Style::SeventeenDigits: std::snprintf(buf, sizeof buf, "%.17g", moved); break;
        case Style::SmallIntegers: {
            const long long w = std::llround(v);
            std::snprintf(buf, sizeof buf, "%lld", w != 0 ? w : (v < 0 ? -1LL : 1LL));
            break;
        }
    }
    return buf;
}

void restyle(Node& n, Style style, Rng& r) {
    if (!n.list) n.leaf = restyled(n.leaf, style, r);
    for (Node& item : n.items) restyle(item, style, r);
}

void collect_leaves(Node& n, std::vector<Node*>& out) {
    if (!n.list) out.push_back(&n);
    for (Node& item : n.items) collect_leaves(item, out);
}

// The inputs whose entries must keep summing to 1 once restyled.
bool sums_to_one(std::string_view id, std::string_view input) { return id == "ml_joint_conditional_entropy" && input == "P"; }

// The style of a table of shares that sums to 1: in a decimal style (small integers: 0 decimals)
// each share cut to its decimals and the units left over given to the largest remainders, so the
// decimals sum to 1 exactly; 17-digit shares moved as restyled, the largest one then 1 less the
// others' sum.
void restyle_summing_to_one(Node& n, Style style, Rng& r) {
    std::vector<Node*> leaves;
    collect_leaves(n, leaves);
    if (leaves.empty()) return;
    if (style == Style::SeventeenDigits) {
        restyle(n, style, r);
        std::size_t largest = 0;
        std::vector<double> v;
        for (Node* leaf : leaves) v.push_back(std::strtod(leaf->leaf.c_str(), nullptr));
        for (std::size_t i = 1; i < v.size(); ++i)
            if (v[i] > v[largest]) largest = i;
        long double others = 0;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (i != largest) others += v[i];
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", double(1 - others));
        leaves[largest]->leaf = buf;
        return;
    }
    const int decimals = style == Style::TwoDecimals ? 2 : style == Style::ThreeDecimals ? 3 : style == Style::SixDecimals ? 6 : 0;
    const long long units = std::llround(std::pow(10.0, decimals));
    std::vector<long long> whole;
    std::vector<std::pair<double, std::size_t>> remainders;
    long long given = 0;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const double w = std::strtod(leaves[i]->leaf.c_str(), nullptr) * double(units);
        given += whole.emplace_back((long long)std::floor(w));
        remainders.emplace_back(w - std::floor(w), i);
    }
    std::sort(remainders.begin(), remainders.end(), std::greater<>());
    for (std::size_t k = 0; given < units && k < remainders.size(); ++k, ++given) ++whole[remainders[k].second];
    char buf[40];
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, double(whole[i]) / double(units));
        leaves[i]->leaf = buf;
    }
}

// Every list of n entries, at any depth (a matrix's rows or columns), cut to kept: a side that
// pairs with another (X's columns and w) is cut with it.
void cut(Node& n, std::size_t longest, std::size_t kept) {
    if (n.list && n.items.size() == longest) n.items.resize(kept);
    for (Node& item : n.items) cut(item, longest, kept);
}

std::size_t longest_list(const Node& n) {
    std::size_t out = n.list ? n.items.size() : 0;
    for (const Node& item : n.items) out = std::max(out, longest_list(item));
    return out;
}

// The request at the largest size the request limit admits: the longest lists (and every list of
// as many entries) lose a twentieth at a time until it fits.
std::string fitted_request(const char* id, std::vector<std::pair<std::string, Node>>& lists, Json inputs) {
    for (;;) {
        Json fitted = inputs;
        for (const auto& [name, n] : lists) fitted.set(name, text(written(n)));
        std::string out = request(id, fitted);
        if (out.size() <= kMaxRequestBytes) return out;
        std::size_t longest = 0;
        for (const auto& [name, n] : lists) longest = std::max(longest, longest_list(n));
        const std::size_t kept = longest - std::max<std::size_t>(1, longest / 20);
        for (auto& [name, n] : lists) cut(n, longest, kept);
    }
}

// Every combination of the capability's choices (one empty combination where it has none).
std::vector<std::vector<std::pair<std::string, std::string>>> choice_combinations(const ModelPack& pack, const std::string& id) {
    std::vector<std::vector<std::pair<std::string, std::string>>> out = {{}};
    for (const Procedure& p : pack.procedures) {
        if (p.key != id) continue;
        for (const InputSpec& in : p.inputs) {
            if (in.choices.empty()) continue;
            std::vector<std::vector<std::pair<std::string, std::string>>> longer;
            for (const auto& combination : out)
                for (const std::string& choice : in.choices) {
                    longer.push_back(combination);
                    longer.back().emplace_back(in.symbol, choice);
                }
            out = std::move(longer);
        }
    }
    return out;
}

// The worst requests found, each built as described: a fixed row of its own with the longer
// limit. These turn on the data, not the sizes, so the sweep's restyling would lose them.

// rows x cols "u e k": u three decimals in [-5, 5], k in [lo, hi].
std::string scaled_rows(Rng& r, int rows, int cols, int lo, int hi) {
    std::vector<std::string> out;
    for (int i = 0; i < rows; ++i) {
        std::vector<std::string> row;
        for (int j = 0; j < cols; ++j) row.push_back(decimal(r, -5000, 5000, 3) + "e" + std::to_string(lo + r.below(hi - lo + 1)));
        out.push_back(join(row));
    }
    return join(out);
}

// rows x cols entries in [lo, hi] units with `digits` decimals (0: whole numbers).
std::string units_grid(Rng& r, int rows, int cols, int lo, int hi, int digits) {
    std::vector<std::string> out;
    for (int i = 0; i < rows; ++i) out.push_back(numbers(r, cols, lo, hi, digits));
    return join(out);
}

// 17-digit doubles uniform in [-1, 1).
std::string seventeen_digit_grid(Rng& r, int rows, int cols) {
    std::vector<std::string> out;
    for (int i = 0; i < rows; ++i) out.push_back(join(unit_row(r, cols, 17)));
    return join(out);
}

// kRows points drawn by `points` in two clusters, the first two points one in each.
Json two_clusters(Rng& r, const std::function<std::string(Rng&)>& points) {
    std::vector<std::string> labels;
    for (int i = 0; i < kRows; ++i) labels.push_back(std::to_string(i < 2 ? i : r.below(2)));
    return Json::object({{"X", text(points(r))}, {"labels", text(join(labels))}});
}

// Q standard normal; K's rows in equal pairs; V's rows in pairs, the second the first negated and
// written with 15 digits: outputs that cancel, the proofs' hardest attention.
Json cancelling_attention(Rng& r) {
    const std::string q = normal_grid(r, kAttentionRows, kAttentionWidth);
    std::size_t at = 0;
    Node k = parse_list(normal_grid(r, kAttentionRows, kAttentionWidth), at);
    at = 0;
    Node v = parse_list(normal_grid(r, kAttentionRows, kAttentionWidth), at);
    for (std::size_t i = 0; i + 1 < k.items.size(); i += 2) {
        k.items[i + 1] = k.items[i];
        for (std::size_t j = 0; j < v.items[i].items.size(); ++j) {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.15g", -std::strtod(v.items[i].items[j].leaf.c_str(), nullptr));
            v.items[i + 1].items[j].leaf = buf;
        }
    }
    return Json::object({{"Q", text(q)}, {"K", text(written(k))}, {"V", text(written(v))}});
}

// A 500-wide network with entries drawn by `entry`; `last` the output or the loss.
Json wide_network(Rng& r, const char* id, const char* activation, const std::string& last,
                  const std::function<std::string(Rng&)>& entry) {
    const auto row = [&] {
        std::vector<std::string> v;
        for (int i = 0; i < kRows; ++i) v.push_back(entry(r));
        return join(v);
    };
    const auto rows = [&] {
        std::vector<std::string> v;
        for (int i = 0; i < kRows; ++i) v.push_back(row());
        return join(v);
    };
    Json inputs = Json::object({{"x", text(row())}});
    inputs.set("W1", text(rows()));
    inputs.set("b1", text(row()));
    inputs.set("activation", activation);
    inputs.set("W2", text(rows()));
    inputs.set("b2", text(row()));
    if (std::string(id) == "ml_dense_forward_pass") {
        inputs.set("output", last);
        return inputs;
    }
    std::vector<std::string> t(std::size_t(kRows), "0");
    t[std::size_t(r.below(kRows))] = "1";
    inputs.set("t", text(last == "mse" ? row() : join(t)));
    inputs.set("loss", last);
    return inputs;
}

std::string three_decimal_weight(Rng& r) { return decimal(r, -60000, 60000, 3); }
std::string small_integer(Rng& r) { return std::to_string(r.below(3) - 1); }

// A number's text negated.
std::string negated(const std::string& number) { return number.starts_with('-') ? number.substr(1) : "-" + number; }

// Tanh units with squared error whose every output error is exactly 0: hidden units in equal
// pairs (W1 rows and b1 entries), W2's columns in opposite pairs, so z2 = b2, and t = b2. The
// proofs must find each sum exactly 0 rather than refine it without end.
Json zero_error_network(Rng& r) {
    Json in = wide_network(r, "ml_backpropagation", "tanh", "mse", [](Rng& g) { return decimal(g, -1000, 1000, 3); });
    const auto tree = [&](const char* name) {
        std::size_t at = 0;
        return parse_list(std::string(in.find(name)->as_string().value_or("")), at);
    };
    Node w1 = tree("W1"), b1 = tree("b1"), w2 = tree("W2");
    for (std::size_t j = 0; j + 1 < w1.items.size(); j += 2) {
        w1.items[j + 1] = w1.items[j];
        b1.items[j + 1] = b1.items[j];
        for (Node& row : w2.items) row.items[j + 1].leaf = negated(row.items[j].leaf);
    }
    in.set("W1", text(written(w1)));
    in.set("b1", text(written(b1)));
    in.set("W2", text(written(w2)));
    in.set("t", text(written(tree("b2"))));
    return in;
}

// Multi-head attention at the most heads on ordinary data: 6-decimal entries in [-1, 1], whose
// heads' sum the float bounds often leave unproved, so that it takes the heads' float-pair pass.
Json six_decimal_heads(Rng& r) {
    const auto matrix = [&r] { return text(units_grid(r, kAttentionRows, kAttentionWidth, -1000000, 1000000, 6)); };
    Json in = Json::object({{"Q", matrix()}});
    in.set("K", matrix());
    in.set("V", matrix());
    in.set("heads", kAttentionWidth);
    return in;
}

struct WorstRow {
    const char* id;
    std::string name;
    std::function<Json(Rng&)> inputs;
    double limit = 2.0;  // CPU seconds; ordinary data keeps the ordinary 1 s
};

// u e-k with u of three digits in [1, 10) and k from lo to hi.
std::string tiny_cell(Rng& r, int lo, int hi) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%02de-%d", 1 + r.below(9), r.below(100), lo + r.below(hi - lo + 1));
    return buf;
}

// A joint table of rows x 100 tiny cells (k from lo to hi) beside ordinary ones: one cell 1
// (diagonal false), or 1 / rows at row i, column i mod 100.
Json tiny_cell_table(Rng& r, int rows, bool diagonal, int lo, int hi, const char* unit) {
    constexpr int kCells = 100;
    std::vector<std::string> cells(std::size_t(rows) * kCells);
    for (std::string& cell : cells) cell = tiny_cell(r, lo, hi);
    char share[32];
    std::snprintf(share, sizeof share, "%.17g", 1.0 / rows);
    if (diagonal)
        for (int i = 0; i < rows; ++i) cells[std::size_t(i) * kCells + std::size_t(i % kCells)] = share;
    else cells[std::size_t(r.below(int(cells.size())))] = "1";
    std::vector<std::string> lines;
    for (int i = 0; i < rows; ++i) lines.push_back(join({cells.begin() + i * kCells, cells.begin() + (i + 1) * kCells}));
    return Json::object({{"P", text(join(lines))}, {"unit", unit}});
}

const std::vector<WorstRow> kWorstRows = [] {
    std::vector<WorstRow> rows = {
    {"ml_multihead_attention", "cancelling_100_heads",
     [](Rng& r) { Json in = cancelling_attention(r); in.set("heads", kAttentionWidth); return in; }},
    {"ml_multihead_attention", "cancelling_20_heads", [](Rng& r) { Json in = cancelling_attention(r); in.set("heads", 20); return in; }},
    {"ml_scaled_dot_product_attention", "cancelling",
     [](Rng& r) { Json in = cancelling_attention(r); in.set("causal", "no"); return in; }},
    // Ordinary 6-decimal data at 100 heads, on draws whose heads' sum took the float-pair pass and
    // 0.8 to 1.0 s before that pass was made cheaper (20 other draws of 30 took a third of that).
    {"ml_multihead_attention", "six_decimal_100_heads_2", six_decimal_heads, 1.0},
    {"ml_multihead_attention", "six_decimal_100_heads_5", six_decimal_heads, 1.0},
    {"ml_multihead_attention", "six_decimal_100_heads_10", six_decimal_heads, 1.0},
    {"ml_multihead_attention", "six_decimal_100_heads_16", six_decimal_heads, 1.0},
    {"ml_multihead_attention", "six_decimal_100_heads_19", six_decimal_heads, 1.0},
    {"ml_backpropagation", "sigmoid_cross_entropy_3_decimal_weights_60",
     [](Rng& r) { return wide_network(r, "ml_backpropagation", "sigmoid", "cross_entropy", three_decimal_weight); }},
    {"ml_backpropagation", "tanh_mse_small_integers",
     [](Rng& r) { return wide_network(r, "ml_backpropagation", "tanh", "mse", small_integer); }},
    {"ml_backpropagation", "tanh_mse_every_error_zero", zero_error_network},
    {"ml_dense_forward_pass", "tanh_identity_small_integers",
     [](Rng& r) { return wide_network(r, "ml_dense_forward_pass", "tanh", "identity", small_integer); }},
    {"ml_dense_forward_pass", "sigmoid_identity_3_decimal_weights_60",
     [](Rng& r) { return wide_network(r, "ml_dense_forward_pass", "sigmoid", "identity", three_decimal_weight); }},
    {"ml_silhouette_score", "two_clusters_17_digits",
     [](Rng& r) { return two_clusters(r, [](Rng& g) { return seventeen_digit_grid(g, kRows, kSilhouetteColumns); }); }},
    // Short decimals times 10^k, |k| <= 118: the exact distances too wide for machine words.
    {"ml_silhouette_score", "two_clusters_mixed_scales",
     [](Rng& r) { return two_clusters(r, [](Rng& g) { return scaled_rows(g, kRows, kSilhouetteColumns, -118, 118); }); }},
    {"ml_rbf_kernel_matrix", "two_decimal_gamma_2.2", [](Rng& r) { return rbf_inputs(r, kRows, 2, 2.2); }},
    {"ml_batch_norm_forward", "u_e_k",
     [](Rng& r) {
         return Json::object({{"X", text(scaled_rows(r, kRows, kRows, -150, 150))}, {"gamma", text(repeated(kRows, "1.5"))},
                              {"beta", text(repeated(kRows, "0.25"))}, {"eps", 0.00001}});
     }},
    {"ml_standard_scaler", "u_e_k", [](Rng& r) { return Json::object({{"X", text(scaled_rows(r, kRows, kRows, -150, 150))}}); }},
    {"ml_robust_scaler", "u_e_k", [](Rng& r) { return Json::object({{"X", text(scaled_rows(r, kRows, kRows, -150, 150))}}); }},
    {"ml_minmax_scaler", "u_e_k", [](Rng& r) { return Json::object({{"X", text(scaled_rows(r, kRows, kRows, -150, 150))}}); }},
    // Size 1 at stride 1: every value its own window, 2 x 99,856 outputs.
    {"ml_pooling", "316_size_1_mixed_scales",
     [](Rng& r) { return Json::object({{"X", text(mixed_scale_rows(r, 316, 316))}, {"size", 1}, {"stride", 1}}); }},
    {"ml_pooling", "316_size_1_integers",
     [](Rng& r) { return Json::object({{"X", text(units_grid(r, 316, 316, -1000, 1000, 0))}, {"size", 1}, {"stride", 1}}); }},
    {"ml_pooling", "316_size_1_17_digits",
     [](Rng& r) { return Json::object({{"X", text(seventeen_digit_grid(r, 316, 316))}, {"size", 1}, {"stride", 1}}); }},
    {"ml_logistic_regression_fit", "six_decimal_C_1e-300",
     [](Rng& r) {
         return Json::object({{"X", text(units_grid(r, kRows, 10, -3000000, 3000000, 6))}, {"y", text(labels(r, 2))}, {"C", 1e-300}});
     }},
    {"ml_gaussian_naive_bayes", "six_decimal",
     [](Rng& r) {
         return Json::object({{"X", text(units_grid(r, kRows, kRows, -10000000, 10000000, 6))}, {"y", text(labels(r, kClasses))},
                              {"x", text(numbers(r, kRows, -10000000, 10000000, 6))}});
     }},
    // Every label its own class or nearly: 1,000 classes, a million pairs of them.
    {"ml_cohen_kappa", "1000_classes",
     [](Rng& r) {
         std::vector<std::string> a, b;
         for (int i = 0; i < kRows; ++i) a.push_back(std::to_string(2 * r.below(1000000)));
         for (int i = 0; i < kRows; ++i) b.push_back(std::to_string(2 * r.below(1000000) + 1));
         return Json::object({{"y1", text(join(a))}, {"y2", text(join(b))}, {"weights", "quadratic"}});
     }},
    {"ml_standard_scaler", "u_e_k_290", [](Rng& r) { return Json::object({{"X", text(scaled_rows(r, kRows, kRows, -290, 290))}}); }},
    {"ml_conv2d_forward", "500_mixed_scale_image_2x2_kernel",
     [](Rng& r) {
         return Json::object({{"image", text(mixed_scale_rows(r, 500, 500))}, {"kernel", text(grid(r, 2, 2))}, {"stride", 1}, {"padding", 0}});
     }},
    {"ml_conv2d_forward", "500_image_2x2_kernel",
     [](Rng& r) { return Json::object({{"image", text(grid(r, 500, 500))}, {"kernel", text(grid(r, 2, 2))}, {"stride", 1}, {"padding", 0}}); }},
    {"ml_kmeans", "points_on_a_line", [](Rng& r) { return kmeans_inputs(r, true); }},
    };
    // Joint tables of cells from 1e-30 to 1e-300 beside a few ordinary ones, in each unit.
    for (const char* unit : {"bits", "nats", "bans"}) {
        rows.push_back({"ml_joint_conditional_entropy", std::string("tiny_cells_beside_one_") + unit,
                        [unit](Rng& r) { return tiny_cell_table(r, kRows, false, 30, 300, unit); }});
        for (int n : {100, 200, 400, 500})
            rows.push_back({"ml_joint_conditional_entropy", "tiny_cells_beside_a_diagonal_" + std::to_string(n) + "_rows_" + unit,
                            [unit, n](Rng& r) { return tiny_cell_table(r, n, true, 150, 300, unit); }});
    }
    return rows;
}();

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct SweepCounts {
    int runs = 0, slow = 0, refused = 0;
    bool dump = false;  // print each request, label and text, instead of running it
};

// One request through the JSON entry with the re-run check: its CPU time, the median of `repeat`
// where the first run takes over half the limit (a faster one cannot reach it). Prints it when
// over the limit or refused (which measures nothing).
void timed(const ModelPack& pack, const std::string& q, const std::string& label, double limit, int repeat, SweepCounts& counts) {
    if (counts.dump) {
        std::printf("%s\t%s\n", label.c_str(), q.c_str());
        return;
    }
    std::vector<double> seconds;
    std::string result;
    for (int k = 0; k < repeat; ++k) {
        const double start = cpu_seconds();
        result = compute_request_text(pack, q);
        seconds.push_back(cpu_seconds() - start);
        if (k == 0 && seconds[0] <= limit / 2) break;
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    ++counts.runs;
    if (result.find("\"SOLVED\"") == std::string::npos) {
        std::printf("%s (%zu bytes): refused: %s\n", label.c_str(), q.size(), result.substr(0, 200).c_str());
        ++counts.refused;
    } else if (median > limit) {
        std::printf("%s (%zu bytes): %.2f s CPU over %.0f s\n", label.c_str(), q.size(), median, limit);
        ++counts.slow;
    } else if (std::getenv("QN_SWEEP_ALL")) {
        std::printf("%s (%zu bytes): %.2f s CPU\n", label.c_str(), q.size(), median);
    }
    std::fflush(stdout);
}

// Runs each capability's largest case for every combination of its choices in each style, and
// the worst rows, through the JSON entry with the re-run check; prints every one over its limit
// in CPU time (1 s; 2 s for a worst row, but those of ordinary data) and every refusal.
// QN_SWEEP_ALL=1 prints every time.
// A check, not a benchmark: the targets of the table above stand.
int sweep(const ModelPack& pack, const char* only, int repeat, bool dump) {
    const std::regex wanted(only ? only : ".*");
    SweepCounts counts;
    counts.dump = dump;
    for (const Case& c : kCases) {
        if (c.name != "largest" || !std::regex_search(c.id, wanted)) continue;
        for (const auto& combination : choice_combinations(pack, c.id))
            for (int s = 0; s < kStyles; ++s) {
                Rng r(seed_of(c.id));
                Json inputs = c.largest(r);
                std::string label = c.id;
                for (const auto& [symbol, choice] : combination) {
                    inputs.set(symbol, choice);
                    label += " " + symbol + "=" + choice;
                    // A target made for another loss: cross-entropy takes a one-hot one.
                    const Json* t = inputs.find("t");
                    if (symbol == "loss" && choice == "cross_entropy" && t) {
                        std::size_t at = 0;
                        const Node target = parse_list(std::string(t->as_string().value_or("")), at);
                        std::vector<std::string> hot(target.items.size(), "0");
                        if (!hot.empty()) hot[0] = "1";
                        inputs.set("t", text(join(hot)));
                    }
                }
                std::vector<std::pair<std::string, Node>> lists;
                for (const auto& [name, value] : inputs.members()) {
                    const std::string v(value.as_string().value_or(""));
                    if (!v.starts_with('[')) continue;
                    std::size_t at = 0;
                    Node n = parse_list(v, at);
                    if (sums_to_one(c.id, name)) restyle_summing_to_one(n, Style(s), r);
                    else restyle(n, Style(s), r);
                    lists.emplace_back(name, std::move(n));
                }
                timed(pack, fitted_request(c.id, lists, inputs), label + ", " + kStyleNames[s] + " data", 1.0, repeat, counts);
            }
    }
    for (const WorstRow& w : kWorstRows) {
        const std::string label = std::string(w.id) + "/" + w.name;
        if (!std::regex_search(label, wanted)) continue;
        Rng r(seed_of(w.name.c_str()));
        timed(pack, request(w.id, w.inputs(r)), label, w.limit, repeat, counts);
    }
    if (!dump) std::printf("%d requests, %d over their limit, %d refused\n", counts.runs, counts.slow, counts.refused);
    return 0;
}

// Shows the medians only.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> kept;
        for (const Run& run : runs)
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name == "median") kept.push_back(run);
        if (!kept.empty()) ConsoleReporter::ReportRuns(kept);
    }
};

}  // namespace

// The program's own modes, printed before the benchmark library's flags.
void print_modes() {
    std::printf(
        "capability_bench [benchmark flags]: each capability's worked example and largest case\n"
        "capability_bench --dump: those requests (name, tab, request), one a line, not run\n"
        "capability_bench --sweep [--repeat N] [--dump] [regex]: every capability's largest case for every\n"
        "  choice and data style, then the worst rows; prints each request over its limit (1 s; 2 s for a\n"
        "  worst row of data that cancel or saturate) and each refusal, then the counts (QN_SWEEP_ALL=1\n"
        "  prints every time)\n"
        "  --repeat N   a request whose first run takes over half its limit runs N times; the median counts\n"
        "  --dump       print the requests (label, tab, request) instead of running them\n"
        "  regex        only the capabilities (and worst rows by id/name) it matches\n"
        "capability_bench --check-cases README: every capability has its case and its row in that table\n\n");
}

int main(int argc, char** argv) {
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--help") == 0) print_modes();
    qn::heap_in_huge_pages();  // as qn-cli does: the requests are computed on this thread
    const ModelPack& pack = dsml::model_accessor();
    if (argc > 2 && std::strcmp(argv[1], "--check-cases") == 0) return missing_cases(pack, argv[2]);
    if (argc > 1 && std::strcmp(argv[1], "--sweep") == 0) {
        int repeat = 1;
        bool dump = false;
        const char* only = nullptr;
        for (int k = 2; k < argc; ++k) {
            if (std::strcmp(argv[k], "--repeat") == 0 && k + 1 < argc) {
                repeat = std::max(1, std::atoi(argv[++k]));
            } else if (std::strcmp(argv[k], "--dump") == 0) {
                dump = true;
            } else {
                only = argv[k];
            }
        }
        return sweep(pack, only, repeat, dump);
    }
    const std::vector<Request> all = requests(pack);
    if (argc > 1 && std::strcmp(argv[1], "--dump") == 0) {
        for (const Request& q : all) std::printf("%s\t%s\n", q.name.c_str(), q.text.c_str());
        return 0;
    }
    for (const Request& q : all) {
        benchmark::RegisterBenchmark(q.name.c_str(), [&pack, text = q.text](benchmark::State& state) {
            // A case the capability refuses measures nothing: say so rather than print a figure.
            // Checked here so that a filtered run computes only the cases it measures.
            const std::string result = compute_request_text(pack, text);
            if (result.find("\"SOLVED\"") == std::string::npos) {
                state.SkipWithError(("not solved: " + result.substr(0, 300)).c_str());
                return;
            }
            for (auto _ : state) benchmark::DoNotOptimize(compute_request_text(pack, text));
        })->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter console;
    benchmark::RunSpecifiedBenchmarks(&console);
    benchmark::Shutdown();
    return 0;
}
