// Every capability of the model through the engine's JSON entry (request text in, result
// text out, the re-run check included): its worked example and a case at its largest
// declared sizes. Prints the median of each.
//
// A new capability adds one row to kCases. `capability_bench --dump` writes the requests,
// one a line, for bench/capability_vs_sklearn.py.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dsml/model.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"

namespace {

using namespace qn;

constexpr int kRows = 500;     // the declared vector bound
constexpr int kColumns = 20;   // columns of a matrix whose rows follow a vector
constexpr int kClasses = 10;   // classes of the multiclass label cases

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

// kRows rows, each written by `row`.
std::string matrix(Rng& r, const std::function<std::vector<std::string>(Rng&)>& row) {
    std::vector<std::string> rows;
    for (int i = 0; i < kRows; ++i) rows.push_back(join(row(r)));
    return join(rows);
}

// Thousandths summing to exactly 1, every entry > 0.
std::vector<std::string> probability_row(Rng& r) {
    std::vector<int> w(kColumns, 1);
    for (int left = 1000 - kColumns; left > 0; --left) ++w[std::size_t(r.below(kColumns))];
    std::vector<std::string> row;
    for (int x : w) row.push_back(decimal(r, x, x, 3));
    return row;
}

// Distinct scores: a shuffled 1..kColumns in hundredths.
std::vector<std::string> distinct_score_row(Rng& r) {
    std::vector<int> p(kColumns);
    for (int j = 0; j < kColumns; ++j) p[std::size_t(j)] = j + 1;
    for (int j = kColumns - 1; j > 0; --j) std::swap(p[std::size_t(j)], p[std::size_t(r.below(j + 1))]);
    std::vector<std::string> row;
    for (int x : p) row.push_back(decimal(r, x, x, 2));
    return row;
}

std::vector<std::string> indicator_row(Rng& r) {
    std::vector<std::string> row;
    for (int j = 0; j < kColumns; ++j) row.push_back(std::to_string(r.below(2)));
    return row;
}

// Coordinates with two decimals in [-10, 10].
std::vector<std::string> coordinate_row(Rng& r) {
    std::vector<std::string> row;
    for (int j = 0; j < kColumns; ++j) row.push_back(decimal(r, -1000, 1000, 2));
    return row;
}

// Counts 0 to 9.
std::vector<std::string> count_row(Rng& r) {
    std::vector<std::string> row;
    for (int j = 0; j < kColumns; ++j) row.push_back(std::to_string(r.below(10)));
    return row;
}

// `n` values with two decimals in [-10, 10].
std::string coordinates(Rng& r, int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(decimal(r, -1000, 1000, 2));
    return join(v);
}

Json text(std::string s) { return Json(std::move(s)); }

// The largest case of one capability: its inputs object.
struct Case {
    const char* id;
    std::function<Json(Rng&)> largest;
};

// One row per capability.
const std::vector<Case> kCases = {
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
     [](Rng& r) { return Json::object({{"Y_true", text(matrix(r, indicator_row))}, {"Y_pred", text(matrix(r, indicator_row))}}); }},
    {"ml_matthews_correlation",
     [](Rng&) { return Json::object({{"TP", 123456}, {"FP", 23456}, {"FN", 34567}, {"TN", 456789}}); }},
    {"ml_multiclass_confusion_matrix",
     [](Rng& r) { return Json::object({{"y_true", text(labels(r, kClasses))}, {"y_pred", text(labels(r, kClasses))}}); }},
    {"ml_log_loss_multiclass",
     [](Rng& r) { return Json::object({{"y_true", text(labels(r, kColumns))}, {"P", text(matrix(r, probability_row))}}); }},
    {"ml_classification_report",
     [](Rng& r) { return Json::object({{"y_true", text(labels(r, kClasses))}, {"y_pred", text(labels(r, kClasses))}}); }},
    {"ml_roc_auc", [](Rng& r) { return Json::object({{"y_true", text(labels(r, 2))}, {"scores", text(scores(r))}}); }},
    {"ml_roc_curve", [](Rng& r) { return Json::object({{"y_true", text(labels(r, 2))}, {"scores", text(scores(r))}}); }},
    {"ml_top_k_accuracy",
     [](Rng& r) { return Json::object({{"y_true", text(labels(r, kColumns))}, {"S", text(matrix(r, distinct_score_row))}, {"k", 5}}); }},
    {"ml_bernoulli_naive_bayes",
     [](Rng& r) {
         return Json::object({{"X", text(matrix(r, indicator_row))}, {"y", text(labels(r, kClasses))},
                              {"x", text(join(indicator_row(r)))}, {"alpha", 1}});
     }},
    {"ml_distance_metrics",
     [](Rng& r) { return Json::object({{"x", text(coordinates(r, kRows))}, {"z", text(coordinates(r, kRows))}}); }},
    {"ml_gaussian_naive_bayes",
     [](Rng& r) {
         return Json::object({{"X", text(matrix(r, coordinate_row))}, {"y", text(labels(r, kClasses))},
                              {"x", text(coordinates(r, kColumns))}});
     }},
    {"ml_knn_classify",
     [](Rng& r) {
         return Json::object({{"X", text(matrix(r, coordinate_row))}, {"y", text(labels(r, kClasses))},
                              {"x", text(coordinates(r, kColumns))}, {"k", 25}, {"metric", "euclidean"}});
     }},
    {"ml_knn_regress",
     [](Rng& r) {
         return Json::object({{"X", text(matrix(r, coordinate_row))}, {"y", text(coordinates(r, kRows))},
                              {"x", text(coordinates(r, kColumns))}, {"k", kRows}, {"metric", "manhattan"},
                              {"weights", "distance"}});
     }},
    {"ml_multinomial_naive_bayes",
     [](Rng& r) {
         return Json::object({{"X", text(matrix(r, count_row))}, {"y", text(labels(r, kClasses))},
                              {"x", text(join(count_row(r)))}, {"alpha", 0.5}});
     }},
    {"ml_polynomial_kernel",
     [](Rng& r) {
         return Json::object({{"x", text(coordinates(r, kRows))}, {"z", text(coordinates(r, kRows))}, {"gamma", 0.01},
                              {"coef0", 1}, {"degree", 10}});
     }},
    // At its limit, 500 points of 500 coordinates: n^2 d work, with its own target.
    {"ml_rbf_kernel_matrix",
     [](Rng& r) {
         std::vector<std::string> points;
         for (int i = 0; i < kRows; ++i) points.push_back(coordinates(r, kRows));
         return Json::object({{"X", text(join(points))}, {"gamma", 0.0001}});
     }},
};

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
        Rng r(0x9E3779B97F4A7C15ULL + i);
        out.push_back({std::string(c.id) + "/example", request(c.id, worked_example(pack, c.id))});
        out.push_back({std::string(c.id) + "/largest", request(c.id, c.largest(r))});
    }
    return out;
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

int main(int argc, char** argv) {
    const ModelPack& pack = dsml::model_accessor();
    const std::vector<Request> all = requests(pack);
    if (argc > 1 && std::strcmp(argv[1], "--dump") == 0) {
        for (const Request& q : all) std::printf("%s\t%s\n", q.name.c_str(), q.text.c_str());
        return 0;
    }
    for (const Request& q : all) {
        // A case the capability refuses measures nothing: stop rather than print a figure.
        const std::string result = compute_request_text(pack, q.text);
        if (result.find("\"SOLVED\"") == std::string::npos) {
            std::fprintf(stderr, "%s is not solved: %s\n", q.name.c_str(), result.substr(0, 300).c_str());
            return 1;
        }
        benchmark::RegisterBenchmark(q.name.c_str(), [&pack, text = q.text](benchmark::State& state) {
            for (auto _ : state) benchmark::DoNotOptimize(compute_request_text(pack, text));
        })->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter console;
    benchmark::RunSpecifiedBenchmarks(&console);
    benchmark::Shutdown();
    return 0;
}
