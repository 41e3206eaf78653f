#!/usr/bin/python3
"""Side by side: each capability's largest case in capability_bench beside scikit-learn's
counterpart on the same data (a development tool; needs Debian's python3-sklearn).

usage: /usr/bin/python3 bench/capability_vs_sklearn.py build/bin/capability_bench
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
import timeit

import numpy as np
from scipy import stats
from sklearn import metrics
from sklearn.utils.class_weight import compute_class_weight


def ece(y, p, n_bins):
    # The capability's binning: [b/n, (b+1)/n), the last bin closed.
    b = np.minimum((p * n_bins).astype(int), n_bins - 1)
    total = 0.0
    for k in range(n_bins):
        m = b == k
        if m.any():
            total += m.sum() / len(p) * abs(y[m].mean() - p[m].mean())
    return total


# The scikit-learn (or numpy) call for each capability that has one, on the request's inputs.
def counterpart(key, inputs):
    a = {k: np.array(json.loads(v)) for k, v in inputs.items() if isinstance(v, str) and v.startswith("[")}
    o = {k: v for k, v in inputs.items() if k not in a}
    table = {
        "ml_average_precision": lambda: metrics.average_precision_score(a["y_true"], a["scores"]),
        "ml_precision_recall_f1_averaged":
            lambda: metrics.precision_recall_fscore_support(a["y_true"], a["y_pred"], average=o["average"]),
        "ml_balanced_accuracy": lambda: metrics.balanced_accuracy_score(a["y_true"], a["y_pred"]),
        "ml_balanced_class_weights": lambda: compute_class_weight("balanced", classes=np.unique(a["y"]), y=a["y"]),
        "ml_binary_confusion_matrix": lambda: metrics.confusion_matrix(a["y_true"], a["y_pred"]),
        "ml_log_loss_binary": lambda: metrics.log_loss(a["y_true"], a["p"]),
        "ml_brier_score": lambda: metrics.brier_score_loss(a["y_true"], a["p"]),
        "ml_cohen_kappa": lambda: metrics.cohen_kappa_score(a["y1"], a["y2"], weights=o["weights"]),
        "ml_expected_calibration_error": lambda: ece(a["y_true"], a["p"], o["n_bins"]),
        "ml_hamming_loss": lambda: metrics.hamming_loss(a["Y_true"], a["Y_pred"]),
        "ml_multiclass_confusion_matrix": lambda: metrics.confusion_matrix(a["y_true"], a["y_pred"]),
        "ml_log_loss_multiclass":
            lambda: metrics.log_loss(a["y_true"], a["P"], labels=range(a["P"].shape[1])),
        "ml_classification_report":
            lambda: metrics.classification_report(a["y_true"], a["y_pred"], output_dict=True, zero_division=0),
        "ml_roc_auc": lambda: metrics.roc_auc_score(a["y_true"], a["scores"]),
        "ml_roc_curve": lambda: metrics.roc_curve(a["y_true"], a["scores"], drop_intermediate=False),
        "ml_top_k_accuracy":
            lambda: metrics.top_k_accuracy_score(a["y_true"], a["S"], k=o["k"], labels=range(a["S"].shape[1])),
        "ml_regression_metrics": lambda: (metrics.mean_absolute_error(a["y_true"], a["y_pred"]),
                                          metrics.mean_squared_error(a["y_true"], a["y_pred"]),
                                          metrics.r2_score(a["y_true"], a["y_pred"])),
        "ml_adjusted_r2": lambda: metrics.r2_score(a["y_true"], a["y_pred"]),
        "ml_mape": lambda: metrics.mean_absolute_percentage_error(a["y_true"], a["y_pred"]),
        "ml_mean_squared_log_error": lambda: metrics.mean_squared_log_error(a["y_true"], a["y_pred"]),
        "ml_tweedie_deviance":
            lambda: metrics.mean_tweedie_deviance(a["y_true"], a["y_pred"], power=o["power"]),
        "ml_hinge_loss": lambda: metrics.hinge_loss(a["y_true"], a["scores"]),
        "ml_multiclass_hinge_loss":
            lambda: metrics.hinge_loss(a["y_true"], a["D"], labels=range(a["D"].shape[1])),
        "ml_quantile_loss": lambda: metrics.mean_pinball_loss(a["y_true"], a["y_pred"], alpha=o["alpha"]),
        "ml_adjusted_mutual_information":
            lambda: metrics.adjusted_mutual_info_score(a["labels_true"], a["labels_pred"], average_method=o["method"]),
        "ml_normalized_mutual_information":
            lambda: metrics.normalized_mutual_info_score(a["labels_true"], a["labels_pred"], average_method=o["method"]),
        "ml_homogeneity_completeness_v_measure":
            lambda: metrics.homogeneity_completeness_v_measure(a["labels_true"], a["labels_pred"], beta=o["beta"]),
        "ml_rand_index": lambda: (metrics.rand_score(a["labels_true"], a["labels_pred"]),
                                  metrics.adjusted_rand_score(a["labels_true"], a["labels_pred"])),
        "ml_mutual_information_labels": lambda: metrics.mutual_info_score(a["x"], a["y"]),
        "ml_silhouette_score": lambda: metrics.silhouette_score(a["X"], a["labels"]),
        "ml_calinski_harabasz_index": lambda: metrics.calinski_harabasz_score(a["X"], a["labels"]),
        "ml_davies_bouldin_index": lambda: metrics.davies_bouldin_score(a["X"], a["labels"]),
        "ml_entropy": lambda: stats.entropy(a["p"], base=10),
        "ml_kl_divergence_discrete": lambda: stats.entropy(a["p"], a["q"], base=2),
    }
    return table.get(key)


def median_us(fn):
    t = timeit.Timer(fn, timer=time.process_time)
    n, _ = t.autorange()
    return statistics.median(t.repeat(repeat=5, number=n)) / n * 1e6


def main():
    bench = sys.argv[1]
    dump = subprocess.run([bench, "--dump"], check=True, capture_output=True, text=True).stdout
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "runs.json")
        # Only the capabilities that have a counterpart: the whole bench takes minutes.
        keys = [json.loads(line.split("\t", 1)[1])["key"] for line in dump.splitlines() if line.endswith("}")]
        keys = [k for k in keys if counterpart(k, {})]
        pattern = "^(" + "|".join(sorted(set(keys))) + ")/largest"
        subprocess.run([bench, "--benchmark_filter=" + pattern, "--benchmark_out=" + out, "--benchmark_out_format=json"],
                       check=True, capture_output=True)
        runs = json.load(open(out))["benchmarks"]
    ours = {r["run_name"].split("/repeats")[0]: r["cpu_time"] for r in runs if r.get("aggregate_name") == "median"}
    print("| capability, largest case | scikit-learn | project | project / scikit-learn |")
    print("|---|---|---|---|")
    for line in dump.splitlines():
        name, text = line.split("\t", 1)
        if not name.endswith("/largest"):
            continue
        req = json.loads(text)
        if not counterpart(req["key"], {}):
            continue
        fn = counterpart(req["key"], req["inputs"])
        mine = ours.get(name)
        theirs = median_us(fn) if fn else None
        cell = lambda us: "-" if us is None else "%.0f us" % us
        ratio = "%.1fx" % (mine / theirs) if mine and theirs else "-"
        print("| %s | %s | %s | %s |" % (req["key"], cell(theirs), cell(mine), ratio))


if __name__ == "__main__":
    main()
