// The classification metrics that count and sum in machine integers and GMP rationals,
// against their runtime formulation (every value a runtime value, every operation a counted
// runtime operator, as they were first written): random inputs full of ties give the same
// result text and draw the same number of budget steps, also when a limit cuts them short.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/kernels/threshold_sweep.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "kernels/list_ops.h"
#include "procedures/classification.h"
#include "procedures/formulation_tidy.h"
#include "procedures/named_results.h"
#include "procedures/procedure_cases.h"
#include "qn/py/arith.h"
#include "qn/py/budget.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"
#include "qn/py/math_module.h"
#include "qn/py/methods.h"
#include "qn/py/power.h"

namespace dsml {
namespace {

using namespace qn;
using namespace test;
using kernels::fraction_of;
using kernels::zip_list;

// The sort key of a (score, label) pair: -score, so an ascending stable sort puts the
// highest score first and keeps tied scores in input order.
PyValue negated_score_key() {
    return new_function([](std::span<const PyValue> args) -> PyResult {
        if (args.size() != 1) return type_error("key takes 1 argument");
        return py_neg(TRY(py_getitem(args[0], py_int(0))));
    });
}

Result<ThresholdSweep> old_threshold_sweep(const PyValue& y, const PyValue& scores) {
    // The pairs in descending order of score.
    const PyValue zipped[] = {scores, y};
    const PyValue pairs = TRY(py_sorted_key(TRY(py_zip(zipped)), negated_score_key(), false));
    const ValueVec& items = pairs.list().items;
    const PyValue n = py_int(std::int64_t(items.size()));
    const PyValue one = py_int(1);

    // One entry per run of equal scores, with the counts up to and including the run.
    ValueVec thresholds, tps, fps;
    PyValue tp = py_int(0), fp = py_int(0), i = py_int(0);
    while (TRY(py_lt(i, n))) {
        const PyValue s = kernels::first_of(items[std::size_t(i.int_value())]);
        while (TRY(py_lt(i, n))) {
            const PyValue& pair = items[std::size_t(i.int_value())];
            if (!value_eq(kernels::first_of(pair), s)) break;
            const PyValue& label = kernels::second_of(pair);
            tp = TRY(py_add(tp, label));
            fp = TRY(py_add(fp, TRY(py_sub(one, label))));
            i = TRY(py_add(i, one));
        }
        thresholds.push_back(s);
        tps.push_back(tp);
        fps.push_back(fp);
    }
    return ThresholdSweep{new_list(std::move(thresholds)), new_list(std::move(tps)), new_list(std::move(fps))};
}

PyResult old_trapezoid_area(const qn::ValueVec& x, const qn::ValueVec& y) {
    qn::PyValue area = qn::py_int(0);
    for (std::size_t k = 0; k + 1 < x.size(); ++k) {
        const qn::PyValue width = TRY(qn::py_sub(x[k + 1], x[k]));
        const qn::PyValue heights = TRY(qn::py_add(y[k + 1], y[k]));
        area = TRY(qn::py_add(area, TRY(qn::py_truediv(TRY(qn::py_mul(width, heights)), qn::py_int(2)))));
    }
    return area;
}

// ---- ml_hamming_loss

// Every entry of the rows is 0 or 1 (by value, so -0.0 is 0); all are looked at first.
Result<bool> all_indicators(const PyValue& rows) {
    const PyValue zero_one = new_tuple({py_float(0.0), py_float(1.0)});
    bool all = true;
    for (const PyValue& row : TRY(iterate(rows)))
        for (const PyValue& x : TRY(iterate(row))) all = TRY(py_contains(zero_one, x)) && all;
    return all;
}

PyResult first_row_length(const PyValue& rows) { return py_len(TRY(py_getitem(rows, py_int(0)))); }

PyResult old_ml_hamming_loss(PyValue Y_true, PyValue Y_pred) {
    // Two matrices of one shape; rectangular rows make the first row's length enough.
    const PyValue truth = TRY(check_matrix("Y_true", Y_true, 1, 1));
    const PyValue predicted = TRY(check_matrix("Y_pred", Y_pred, 1, 1));
    const bool same_shape = value_eq(TRY(py_len(truth)), TRY(py_len(predicted))) &&
                            value_eq(TRY(first_row_length(truth)), TRY(first_row_length(predicted)));
    TRY(require(same_shape, "Y_true and Y_pred must have the same shape"));
    // Indicators only; Y_pred is not looked at when Y_true fails.
    const bool indicators = TRY(all_indicators(truth)) && TRY(all_indicators(predicted));
    TRY(require(indicators, "entries must be 0 or 1"));
    const PyValue n = TRY(py_len(truth));
    const PyValue m = TRY(first_row_length(truth));
    // Wrong entries, and rows that match entry by entry.
    ValueVec wrong_entries, exact_rows;
    const ValueVec truth_rows = TRY(iterate(truth)), predicted_rows = TRY(iterate(predicted));
    for (std::size_t i = 0; i < truth_rows.size(); ++i) {
        const ValueVec t = TRY(iterate(truth_rows[i])), p = TRY(iterate(predicted_rows[i]));
        for (std::size_t j = 0; j < t.size(); ++j)
            if (!value_eq(t[j], p[j])) wrong_entries.push_back(py_int(1));
        if (value_eq(truth_rows[i], predicted_rows[i])) exact_rows.push_back(py_int(1));
    }
    const PyValue mismatches = TRY(py_sum(new_list(std::move(wrong_entries))));
    const PyValue exact = TRY(py_sum(new_list(std::move(exact_rows))));
    return tidy_as_computed(named_results({{"hamming_loss", TRY(fraction_of(mismatches, TRY(py_mul(n, m))))},
                         {"subset_accuracy", TRY(fraction_of(exact, n))},
                         {"n_mismatches", mismatches}}));
}

// ---- ml_roc_curve
PyResult old_ml_roc_curve(PyValue y_true, PyValue scores) {
    const auto [labels, score_list] = TRY(check_scored_labels(y_true, scores, "scores"));
    const PyValue P = TRY(py_sum(labels));
    const PyValue N = TRY(py_sub(TRY(py_len(labels)), TRY(py_sum(labels))));
    const bool two_sided = TRY(py_lt(py_int(0), P)) && TRY(py_lt(py_int(0), N));
    TRY(require(two_sided, "the ROC curve needs at least one positive and one negative sample"));
    // One point per distinct score, highest first, after the origin.
    const ThresholdSweep sweep = TRY(old_threshold_sweep(labels, score_list));
    const PyValue& thresholds = sweep.thresholds;
    ValueVec tpr{TRY(to_fraction(py_int(0)))}, fpr{TRY(to_fraction(py_int(0)))};
    for (const PyValue& t : TRY(iterate(sweep.tps))) tpr.push_back(TRY(fraction_of(t, P)));
    for (const PyValue& f : TRY(iterate(sweep.fps))) fpr.push_back(TRY(fraction_of(f, N)));
    // Trapezoids between consecutive points, exactly.
    const PyValue auc = TRY(old_trapezoid_area(fpr, tpr));
    return tidy_as_computed(named_results(
        {{"thresholds", thresholds}, {"fpr", new_list(std::move(fpr))}, {"tpr", new_list(std::move(tpr))}, {"auc", auc}}));
}

// ---- ml_top_k_accuracy
PyResult old_ml_top_k_accuracy(PyValue y_true, PyValue S, PyValue k) {
    // Labels, score rows of at least three classes, one row per label.
    const PyValue labels = TRY(check_labels("y_true", y_true, 1));
    const PyValue rows = TRY(check_matrix("S", S, 1, 3));
    TRY(check_same_length(labels, rows, "y_true", "the rows of S"));
    const PyValue K = TRY(py_len(TRY(py_getitem(rows, py_int(0)))));
    // k is judged before any sample.
    const bool k_in_range = TRY(py_le(py_int(1), k)) && TRY(py_lt(k, K));
    TRY(require(k_in_range, "k must be at least 1 and less than the number of classes"));
    // Each sample is tested completely before the next: its label, then its row.
    PyValue n_hits = py_int(0);
    const PyValue samples = TRY(zip_list(labels, rows));
    for (const PyValue& sample : TRY(iterate(samples))) {
        const PyValue& y = kernels::first_of(sample);
        const PyValue& row = kernels::second_of(sample);
        const bool is_column = TRY(py_le(py_int(0), y)) && TRY(py_lt(y, K));
        TRY(require(is_column, "every label must be a column index of S (0 to K-1)"));
        // A tie anywhere in the row makes the top k ambiguous, whatever the true class.
        TRY(require(value_eq(TRY(py_len(TRY(py_set(row)))), K),
                    "scores within a row must be distinct (a tie makes the top k ambiguous)"));
        // The rank of the true class: the number of classes scored strictly higher.
        ValueVec higher;
        for (const PyValue& s : TRY(iterate(row)))
            if (TRY(py_lt(TRY(py_getitem(row, y)), s))) higher.push_back(py_int(1));
        const PyValue rank = TRY(py_sum(new_list(std::move(higher))));
        n_hits = TRY(py_iadd(n_hits, py_bool(TRY(py_lt(rank, k)))));
    }
    const PyValue top_k_accuracy = TRY(fraction_of(n_hits, TRY(py_len(labels))));
    return tidy_as_computed(named_results({{"top_k_accuracy", top_k_accuracy}, {"n_hits", n_hits}}));
}

// ---- ml_log_loss_multiclass
PyResult old_ml_log_loss_multiclass(PyValue y_true, PyValue P) {
    // Class labels, rows of at least two classes, one row per label.
    const PyValue labels = TRY(check_labels("y_true", y_true, 1));
    const PyValue rows = TRY(check_matrix("P", P, 1, 2));
    TRY(check_same_length(labels, rows, "y_true", "the rows of P"));
    const PyValue K = TRY(py_len(TRY(py_getitem(rows, py_int(0)))));
    // Each sample passes all its tests before the next is looked at.
    ValueVec logs;
    const PyValue tolerance = py_float(1e-9);
    for (const PyValue& sample : TRY(iterate(TRY(zip_list(labels, rows))))) {
        const PyValue& y = kernels::first_of(sample);
        const PyValue& row = kernels::second_of(sample);
        const bool is_column = TRY(py_le(py_int(0), y)) && TRY(py_lt(y, K));
        TRY(require(is_column, "every label must be a column index of P (0 to K-1)"));
        TRY(require(TRY(all_probabilities(row)), "probabilities must lie between 0 and 1"));
        const PyValue sum = TRY(py_fsum(row));
        TRY(require(TRY(py_le(TRY(py_abs(TRY(py_sub(sum, py_int(1))))), tolerance)), "every row of P must sum to 1"));
        const PyValue q = TRY(py_getitem(row, y));
        TRY(require(TRY(py_lt(py_int(0), q)), "the probability of the true class must be positive"));
        logs.push_back(TRY(math_function("log", q)));
    }
    // The mean in nats; its exponential overflows (kind Overflow) past about 709.78.
    const PyValue loss = TRY(mean_negative_log(std::move(logs), TRY(py_len(labels))));
    const PyValue perplexity = TRY(math_function("exp", loss));
    return tidy_as_computed(named_results({{"log_loss", loss}, {"perplexity", perplexity}}));
}

// ---- ml_average_precision
PyResult old_ml_average_precision(PyValue y_true, PyValue scores) {
    // 0/1 labels with at least one positive, finite scores, one length.
    const auto [labels, checked_scores] = TRY(check_scored_labels(y_true, scores, "scores"));
    const PyValue positives = TRY(py_sum(labels));
    TRY(require(TRY(py_lt(py_int(0), positives)), "average precision needs at least one positive sample"));

    // Precision and recall at each distinct threshold, highest first.
    const ThresholdSweep sweep = TRY(old_threshold_sweep(labels, checked_scores));
    const ValueVec& tps = sweep.tps.list().items;
    const ValueVec& fps = sweep.fps.list().items;
    ValueVec precision, recall;
    for (std::size_t i = 0; i < tps.size(); ++i) {
        precision.push_back(TRY(fraction_of(tps[i], TRY(py_add(tps[i], fps[i])))));
        recall.push_back(TRY(fraction_of(tps[i], positives)));
    }

    // Each threshold's own precision weighs the recall it adds; no interpolation.
    PyValue average_precision = py_int(0);
    PyValue previous_recall = py_int(0);
    for (std::size_t i = 0; i < recall.size(); ++i) {
        const PyValue added = TRY(py_sub(recall[i], previous_recall));
        average_precision = TRY(py_add(average_precision, TRY(py_mul(added, precision[i]))));
        previous_recall = recall[i];
    }

    // Trapezoids under the curve that starts at (recall 0, precision 1).
    ValueVec r{new_fraction(mpq_class(0))}, c{new_fraction(mpq_class(1))};
    r.insert(r.end(), recall.begin(), recall.end());
    c.insert(c.end(), precision.begin(), precision.end());
    const PyValue area = TRY(old_trapezoid_area(r, c));
    return tidy_as_computed(named_results({{"average_precision", average_precision}, {"pr_auc_trapezoid", area}}));
}

// ---- ml_expected_calibration_error

PyResult call(const PyValue& receiver, std::string_view name, std::initializer_list<PyValue> args) {
    return call_method(receiver, name, std::span<const PyValue>(args.begin(), args.size()));
}

PyResult old_ml_expected_calibration_error(PyValue y_true, PyValue p, PyValue n_bins) {
    const auto [labels, probabilities] = TRY(check_scored_labels(y_true, p, "p"));
    TRY(require(TRY(all_probabilities(probabilities)), "probabilities must lie between 0 and 1"));
    const bool bins_in_range = TRY(py_le(py_int(1), n_bins)) && TRY(py_le(n_bins, py_int(100)));
    TRY(require(bins_in_range, "n_bins must be between 1 and 100"));
    // Bin b = min(floor(x n_bins), n_bins - 1) of the exact x: an edge goes to the upper bin.
    const PyValue bins = new_dict({});
    const PyValue last_bin = TRY(py_sub(n_bins, py_int(1)));
    for (const PyValue& sample : TRY(iterate(TRY(zip_list(labels, probabilities))))) {
        const PyValue& y = kernels::first_of(sample);
        const PyValue x = TRY(to_fraction(kernels::second_of(sample)));
        const PyValue floor = TRY(py_int(TRY(math_function("floor", TRY(py_mul(x, n_bins))))));
        const PyValue candidates[] = {floor, last_bin};
        const PyValue b = TRY(py_min_max(candidates, false));
        const PyValue members = TRY(call(bins, "setdefault", {b, new_list({})}));
        TRY(call(members, "append", {new_tuple({y, x})}));
    }
    // Per non-empty bin, in ascending order: its weight and |accuracy - confidence|.
    const PyValue N = TRY(py_len(labels));
    ValueVec weighted_gaps, gaps;
    for (const PyValue& bin : TRY(iterate(TRY(py_sorted(TRY(call(bins, "items", {})), false))))) {
        const PyValue& members = kernels::second_of(bin);
        const PyValue c = TRY(py_len(members));
        ValueVec member_labels, member_probabilities;
        for (const PyValue& member : TRY(iterate(members))) {
            member_labels.push_back(kernels::first_of(member));
            member_probabilities.push_back(kernels::second_of(member));
        }
        const PyValue accuracy = TRY(fraction_of(TRY(py_sum(new_list(std::move(member_labels)))), c));
        const PyValue confidence = TRY(py_truediv(TRY(py_sum(new_list(std::move(member_probabilities)))), c));
        const PyValue weight = TRY(fraction_of(c, N));
        const PyValue gap = TRY(py_abs(TRY(py_sub(accuracy, confidence))));
        weighted_gaps.push_back(TRY(py_mul(weight, gap)));
        gaps.push_back(gap);
    }
    // ECE is the weighted sum of the gaps, MCE the largest gap.
    const PyValue n_nonempty_bins = py_int(std::int64_t(gaps.size()));
    const PyValue ece = TRY(py_sum(new_list(std::move(weighted_gaps))));
    const PyValue gap_list = new_list(std::move(gaps));
    const PyValue mce = TRY(py_min_max(std::span<const PyValue>(&gap_list, 1), true));
    return tidy_as_computed(named_results({{"ece", ece}, {"mce", mce}, {"n_nonempty_bins", n_nonempty_bins}}));
}

// ---- ml_brier_score
PyResult old_ml_brier_score(PyValue y_true, PyValue p) {
    // 0/1 labels and finite probabilities, of one length.
    const auto [labels, probabilities] = TRY(check_scored_labels(y_true, p, "p"));

    // Every comparison is made before any is judged.
    TRY(require(TRY(all_probabilities(probabilities)), "every probability must lie between 0 and 1"));

    // The exact mean of the squared differences.
    const PyValue pairs[] = {labels, probabilities};
    ValueVec squares;
    for (const PyValue& pair : TRY(iterate(TRY(py_zip(pairs))))) {
        const PyValue d = TRY(py_sub(TRY(to_fraction(kernels::second_of(pair))), kernels::first_of(pair)));
        squares.push_back(TRY(py_pow(d, py_int(2))));
    }
    const PyValue brier = TRY(py_truediv(TRY(py_sum(new_list(std::move(squares)))), TRY(py_len(labels))));
    return tidy_as_computed(named_results({{"brier", brier}}));
}

// ---- the comparison

struct Counted {
    std::string text;
    std::uint64_t steps;
};

// The result text and the steps drawn, with the limit `limit` steps on when given.
Counted counted(const std::function<PyResult()>& run, std::uint64_t limit = 0) {
    const std::uint64_t before = step_count();
    if (limit > 0) set_step_limit(before + limit);
    std::string text = result_text(run());
    const std::uint64_t steps = step_count() - before;
    clear_step_limit();
    clear_step_limit_hit();
    return {std::move(text), steps};
}

// Same result and the same count of steps: unlimited, and cut short at a few limits.
void expect_same(const std::string& what, const std::function<PyResult()>& now,
                 const std::function<PyResult()>& before) {
    const Counted want = counted(before);
    const Counted got = counted(now);
    EXPECT_EQ(got.text, want.text) << what;
    EXPECT_EQ(got.steps, want.steps) << what;
    for (const std::uint64_t limit : {want.steps / 3, want.steps / 2, want.steps - 1}) {
        if (limit == 0) continue;
        const Counted cut_want = counted(before, limit), cut_got = counted(now, limit);
        EXPECT_EQ(cut_got.text, cut_want.text) << what << ", limit " << limit;
        EXPECT_EQ(cut_got.steps, cut_want.steps) << what << ", limit " << limit;
    }
}

// Random inputs drawn from few values, so that ties are everywhere.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : gen_(seed) {}
    std::size_t below(std::size_t n) { return std::size_t(gen_() % n); }
    bool chance(int percent) { return below(100) < std::size_t(percent); }
    double pick(std::initializer_list<double> xs) { return xs.begin()[below(xs.size())]; }
    PyValue labels(std::size_t n, std::size_t classes) {
        ValueVec v;
        for (std::size_t i = 0; i < n; ++i) v.push_back(F(double(below(classes))));
        return new_list(std::move(v));
    }
    PyValue values(std::size_t n, std::initializer_list<double> xs) {
        ValueVec v;
        for (std::size_t i = 0; i < n; ++i) v.push_back(F(pick(xs)));
        return new_list(std::move(v));
    }

private:
    std::mt19937_64 gen_;
};

constexpr int kDraws = 60;

std::string labelled(int draw, const PyValue& a, const PyValue& b) {
    return "draw " + std::to_string(draw) + ": " + repr(a) + " / " + repr(b);
}

TEST(RuntimeFormulation, ThresholdSweep) {
    Draw d(11);
    for (int i = 0; i < kDraws; ++i) {
        const std::size_t n = d.below(30);
        ValueVec y;
        for (std::size_t j = 0; j < n; ++j) y.push_back(I(std::int64_t(d.below(2))));
        const PyValue labels = new_list(std::move(y));
        const PyValue scores = d.values(n, {0.0, -0.0, 0.1, 0.3, 0.30000000000000004, 0.5, 0.9, -2.5, 7.0});
        const auto as_tuple = [](Result<ThresholdSweep> r) -> PyResult {
            if (!r.ok()) return r.error();
            return new_tuple({r.value().thresholds, r.value().tps, r.value().fps});
        };
        expect_same(labelled(i, labels, scores), [&] { return as_tuple(threshold_sweep(labels, scores)); },
                    [&] { return as_tuple(old_threshold_sweep(labels, scores)); });
    }
}

TEST(RuntimeFormulation, ScoredLabelMetrics) {
    Draw d(12);
    for (int i = 0; i < kDraws; ++i) {
        const std::size_t n = 1 + d.below(40);
        const PyValue y = d.labels(n, 2);
        const PyValue scores = d.values(n, {0.0, -0.0, 0.1, 0.25, 0.3, 0.5, 0.6, 0.9, 1.0, -3.5, 12.0});
        const std::string what = labelled(i, y, scores);
        expect_same(what + " roc", [&] { return ml_roc_curve(y, scores); }, [&] { return old_ml_roc_curve(y, scores); });
        expect_same(what + " ap", [&] { return ml_average_precision(y, scores); },
                    [&] { return old_ml_average_precision(y, scores); });
        // Probabilities, now and then one outside [0, 1] or a bin count out of range.
        const PyValue p = d.values(n, {0.0, 0.05, 0.1, 0.2, 0.25, 0.3, 0.6, 0.7, 0.75, 0.999, 1.0, d.chance(10) ? -0.1 : 0.4});
        const PyValue bins = d.chance(5) ? I(std::int64_t(d.pick({0, 101}))) : I(std::int64_t(1 + d.below(12)));
        expect_same(labelled(i, y, p) + " ece " + repr(bins), [&] { return ml_expected_calibration_error(y, p, bins); },
                    [&] { return old_ml_expected_calibration_error(y, p, bins); });
        expect_same(labelled(i, y, p) + " brier", [&] { return ml_brier_score(y, p); },
                    [&] { return old_ml_brier_score(y, p); });
    }
    // An n_bins that is not an int goes the runtime's way, float products and all.
    for (const PyValue& bins : {F(5.0), F(2.5), B(true)}) {
        const PyValue y = Fl({1, 0, 1, 1, 0, 0, 1, 0}), p = Fl({0.92, 0.13, 0.6, 0.81, 0.4, 0.08, 0.44, 1.0});
        expect_same("ece n_bins " + repr(bins), [&] { return ml_expected_calibration_error(y, p, bins); },
                    [&] { return old_ml_expected_calibration_error(y, p, bins); });
    }
}

TEST(RuntimeFormulation, MatrixMetrics) {
    Draw d(13);
    const auto matrix = [&d](std::size_t rows, std::size_t cols, std::initializer_list<double> xs) {
        ValueVec m;
        for (std::size_t r = 0; r < rows; ++r) m.push_back(d.values(cols, xs));
        return new_list(std::move(m));
    };
    for (int i = 0; i < kDraws; ++i) {
        // Hamming: mostly indicators of one shape; now and then another entry or shape.
        const std::size_t rows = 1 + d.below(8), cols = 1 + d.below(4);
        const PyValue T = matrix(rows, cols, {0.0, 1.0, -0.0});
        const PyValue P = matrix(d.chance(5) ? rows + 1 : rows, cols, {0.0, 1.0, d.chance(5) ? 0.5 : 1.0});
        expect_same(labelled(i, T, P) + " hamming", [&] { return ml_hamming_loss(T, P); },
                    [&] { return old_ml_hamming_loss(T, P); });
        // Top-k: scores from few values (ties in some rows), labels now and then out of range.
        const std::size_t K = 3 + d.below(4), n = 1 + d.below(10);
        ValueVec score_rows;
        for (std::size_t r = 0; r < n; ++r) {
            ValueVec row;
            for (std::size_t c = 0; c < K; ++c) row.push_back(F(d.chance(3) ? 0.5 : double(d.below(1000)) / 1000));
            score_rows.push_back(new_list(std::move(row)));
        }
        const PyValue S = new_list(std::move(score_rows));
        const PyValue y = d.labels(n, d.chance(5) ? K + 1 : K);
        const PyValue k = I(std::int64_t(d.below(K + 1)));
        expect_same(labelled(i, y, S) + " top-k " + repr(k), [&] { return ml_top_k_accuracy(y, S, k); },
                    [&] { return old_ml_top_k_accuracy(y, S, k); });
        // Multi-class log loss: rows that sum to 1, now and then one that does not or holds -0.1.
        ValueVec prob_rows;
        for (std::size_t r = 0; r < n; ++r) {
            const std::vector<std::vector<double>> choices = {
                {0.2, 0.3, 0.5}, {0.1, 0.1, 0.8}, {0.0, 1.0, 0.0}, {0.25, 0.25, 0.5}, {0.6, 0.4, 0.0}};
            std::vector<double> row = choices[d.below(choices.size())];
            if (d.chance(3)) row = {-0.1, 0.6, 0.5};
            if (d.chance(3)) row = {0.3, 0.3, 0.3};
            prob_rows.push_back(new_float_list(row));
        }
        const PyValue probabilities = new_list(std::move(prob_rows));
        const PyValue classes = d.labels(n, d.chance(5) ? 4 : 3);
        expect_same(labelled(i, classes, probabilities) + " log loss",
                    [&] { return ml_log_loss_multiclass(classes, probabilities); },
                    [&] { return old_ml_log_loss_multiclass(classes, probabilities); });
    }
}

}  // namespace
}  // namespace dsml
