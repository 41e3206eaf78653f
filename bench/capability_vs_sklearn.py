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
        subprocess.run([bench, "--benchmark_filter=/largest", "--benchmark_out=" + out, "--benchmark_out_format=json"],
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
        fn = counterpart(req["key"], req["inputs"])
        mine = ours.get(name)
        theirs = median_us(fn) if fn else None
        cell = lambda us: "-" if us is None else "%.0f us" % us
        ratio = "%.1fx" % (mine / theirs) if mine and theirs else "-"
        print("| %s | %s | %s | %s |" % (req["key"], cell(theirs), cell(mine), ratio))


if __name__ == "__main__":
    main()
