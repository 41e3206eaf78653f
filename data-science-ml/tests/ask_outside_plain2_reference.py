# Writes tests/data/ask_outside_plain2.jsonl: plain questions in words, written from the
# capability data alone (names, inputs and their meanings, outputs), each with the value worked
# out here from the capability's definition with Debian's /usr/bin/python3 (numpy, scipy,
# sklearn). The engine's own result for each row's request is what the row stores (the table test
# compares texts); a row whose engine value differs from the one worked out here is printed and
# not written. Neither the build nor CI runs it:
#   /usr/bin/python3 data-science-ml/tests/ask_outside_plain2_reference.py [path to qn-cli]
import json
import math
import subprocess
import sys
from fractions import Fraction
from pathlib import Path

import numpy as np
from scipy.cluster.hierarchy import linkage
from scipy.special import expit, logsumexp, softmax as sp_softmax
from sklearn import metrics
from sklearn.linear_model import Lasso
from sklearn.metrics.cluster import contingency_matrix, expected_mutual_information
from sklearn.naive_bayes import BernoulliNB, MultinomialNB

ROWS = []


def num(v):
    return str(v)


def L(v):
    return "[" + ", ".join(num(x) for x in v) + "]"


def M(m):
    return "[" + ", ".join(L(r) for r in m) + "]"


def form_value(v):
    # Inputs as the forms write them: lists as their bracketed text, numbers and words as they are.
    if isinstance(v, list):
        return M(v) if v and isinstance(v[0], list) else L(v)
    return v


def add(q, cap, out, inputs, value, tol=1e-9):
    ROWS.append({"q": q, "capability": cap, "output": out,
                 "inputs": {k: form_value(v) for k, v in inputs.items()}, "py": value, "tol": tol})


def A(x):
    return np.asarray(x, dtype=float)


# ---------------------------------------------------------------- definitions

def adam(w, g, m, v, t, lr, b1, b2, eps, wd=0.0):
    w, g, m, v = A(w), A(g), A(m), A(v)
    w = w * (1 - lr * wd)
    m2 = b1 * m + (1 - b1) * g
    v2 = b2 * v + (1 - b2) * g * g
    mh, vh = m2 / (1 - b1 ** t), v2 / (1 - b2 ** t)
    return {"m_new": m2, "v_new": v2, "w_new": w - lr * mh / (np.sqrt(vh) + eps)}


def ami(a, b, method):
    c = contingency_matrix(a, b)
    return {"ami": metrics.adjusted_mutual_info_score(a, b, average_method=method),
            "expected_mi": expected_mutual_information(c, len(a)),
            "mutual_information": metrics.mutual_info_score(a, b)}


def r2(yt, yp):
    yt, yp = A(yt), A(yp)
    return 1 - ((yt - yp) ** 2).sum() / ((yt - yt.mean()) ** 2).sum()


def adj_r2(yt, yp, p):
    n = len(yt)
    r = r2(yt, yp)
    return {"r2": r, "adjusted_r2": 1 - (1 - r) * (n - 1) / (n - p - 1)}


def avg_precision(y, s):
    prec, rec, _ = metrics.precision_recall_curve(y, s)
    return {"average_precision": metrics.average_precision_score(y, s), "pr_auc_trapezoid": metrics.auc(rec, prec)}


ACT = {"relu": (lambda a: np.maximum(a, 0), lambda a: (a > 0).astype(float)),
       "tanh": (np.tanh, lambda a: 1 - np.tanh(a) ** 2),
       "sigmoid": (expit, lambda a: expit(a) * (1 - expit(a)))}


def backprop(x, t, W1, b1, act, W2, b2, loss):
    x, t, W1, b1, W2, b2 = A(x), A(t), A(W1), A(b1), A(W2), A(b2)
    a1 = W1 @ x + b1
    h = ACT[act][0](a1)
    a2 = W2 @ h + b2
    if loss == "mse":
        L_ = np.mean((a2 - t) ** 2)
        d2 = 2 * (a2 - t) / len(t)
    else:
        o = sp_softmax(a2)
        L_ = -np.sum(t * np.log(o))
        d2 = o - t
    d1 = (W2.T @ d2) * ACT[act][1](a1)
    return {"loss": L_, "dW1": np.outer(d1, x), "db1": d1, "dW2": np.outer(d2, h), "db2": d2}


def balanced_acc(yt, yp):
    yt, yp = np.asarray(yt), np.asarray(yp)
    cl = np.unique(yt)
    ba = np.mean([np.mean(yp[yt == c] == c) for c in cl])
    K = len(cl)
    return {"balanced_accuracy": ba, "adjusted": (ba - 1 / K) / (1 - 1 / K)}


def class_weights(y):
    cl, cnt = np.unique(y, return_counts=True)
    return {"classes": cl, "weights": len(y) / (len(cl) * cnt)}


def batch_norm(X, g, b, eps):
    X = A(X)
    mu, var = X.mean(0), X.var(0)
    return {"output": A(g) * (X - mu) / np.sqrt(var + eps) + A(b), "batch_mean": mu, "batch_var": var}


def bce_logits(y, z):
    y, z = A(y), A(z)
    return {"loss": np.mean(np.maximum(z, 0) - z * y + np.log1p(np.exp(-abs(z)))),
            "gradient": (expit(z) - y) / len(y)}


def bernoulli_nb(X, y, x, alpha):
    m = BernoulliNB(alpha=alpha, binarize=None, force_alpha=True).fit(X, y)
    return {"prediction": m.predict([x])[0], "classes": m.classes_, "posteriors": m.predict_proba([x])[0]}


def bias_variance(P, f):
    P, f = A(P), A(f)
    return {"bias_squared": np.mean((P.mean(0) - f) ** 2), "variance": np.mean(P.var(0)),
            "expected_mse": np.mean((P - f) ** 2)}


def bin_confusion(yt, yp):
    yt, yp = np.asarray(yt), np.asarray(yp)
    TP = int(((yt == 1) & (yp == 1)).sum()); FP = int(((yt == 0) & (yp == 1)).sum())
    FN = int(((yt == 1) & (yp == 0)).sum()); TN = int(((yt == 0) & (yp == 0)).sum())
    n = len(yt)
    return {"TP": TP, "FP": FP, "FN": FN, "TN": TN, "accuracy": (TP + TN) / n, "error_rate": (FP + FN) / n}


def bin_metrics(TP, FP, FN, TN):
    rec, spec = TP / (TP + FN), TN / (TN + FP)
    return {"accuracy": (TP + TN) / (TP + FP + FN + TN), "precision": TP / (TP + FP), "recall": rec,
            "specificity": spec, "f1": 2 * TP / (2 * TP + FP + FN), "npv": TN / (TN + FN),
            "balanced_accuracy": (rec + spec) / 2, "fpr": FP / (FP + TN), "fnr": FN / (FN + TP),
            "jaccard": TP / (TP + FP + FN)}


def brier(y, p):
    return np.mean((A(p) - A(y)) ** 2)


def ch_index(X, lab):
    X, lab = A(X), np.asarray(lab)
    c = X.mean(0)
    B = sum((lab == k).sum() * ((X[lab == k].mean(0) - c) ** 2).sum() for k in np.unique(lab))
    W = sum(((X[lab == k] - X[lab == k].mean(0)) ** 2).sum() for k in np.unique(lab))
    return {"calinski_harabasz": metrics.calinski_harabasz_score(X, lab), "between": B, "within": W}


def class_report(yt, yp):
    labels = sorted(set(yt) | set(yp))
    p, r, f, s = metrics.precision_recall_fscore_support(yt, yp, labels=labels, zero_division=0)
    return {"classes": labels, "precision": p, "recall": r, "f1": f, "support": s, "macro_f1": f.mean()}


def kappa(a, b, weights):
    return metrics.cohen_kappa_score(a, b, weights=None if weights == "none" else weights)


def conv2d(img, ker, stride, pad):
    img, ker = np.pad(A(img), pad), A(ker)
    kh, kw = ker.shape
    oh, ow = (img.shape[0] - kh) // stride + 1, (img.shape[1] - kw) // stride + 1
    out = np.array([[np.sum(img[i * stride:i * stride + kh, j * stride:j * stride + kw] * ker) for j in range(ow)]
                    for i in range(oh)])
    return {"output": out, "output_sum": out.sum()}


def conv_out(n, k, s, p, d):
    return {"output_size": (n + 2 * p - d * (k - 1) - 1) // s + 1, "effective_kernel": d * (k - 1) + 1}


def conv_params(cin, cout, kh, kw, groups, bias):
    w = cout * (cin // groups) * kh * kw
    b = cout if bias else 0
    return {"weights": w, "biases": b, "total": w + b}


def cosine_lr(lr_max, eta_min, T, e):
    return eta_min + (lr_max - eta_min) * (1 + math.cos(math.pi * e / T)) / 2


def ce_logits(z, y):
    z = A(z)
    p = sp_softmax(z)
    oh = np.zeros(len(z)); oh[y] = 1
    return {"loss": logsumexp(z) - z[y], "probability": p[y], "gradient": p - oh}


def stump_cls(X, y, criterion):
    X, y = A(X), np.asarray(y)

    def imp(lab):
        _, c = np.unique(lab, return_counts=True)
        p = c / c.sum()
        return 1 - (p ** 2).sum() if criterion == "gini" else -(p * np.log2(p)).sum()

    best = None
    for j in range(X.shape[1]):
        vals = np.unique(X[:, j])
        for a, b in zip(vals[:-1], vals[1:]):
            t = (a + b) / 2
            left = X[:, j] <= t
            d = imp(y) - (left.sum() * imp(y[left]) + (~left).sum() * imp(y[~left])) / len(y)
            if best is None or d > best[0] + 1e-12:
                best = (d, j, t, int(left.sum()), int((~left).sum()))
    return {"impurity_decrease": best[0], "feature": best[1], "threshold": best[2], "n_left": best[3],
            "n_right": best[4]}


def stump_reg(X, y):
    X, y = A(X), A(y)
    best = None
    for j in range(X.shape[1]):
        vals = np.unique(X[:, j])
        for a, b in zip(vals[:-1], vals[1:]):
            t = (a + b) / 2
            left = X[:, j] <= t
            d = y.var() - (left.sum() * y[left].var() + (~left).sum() * y[~left].var()) / len(y)
            if best is None or d > best[0] + 1e-12:
                best = (d, j, t, y[left].mean(), y[~left].mean())
    return {"mse_decrease": best[0], "feature": best[1], "threshold": best[2], "left_mean": best[3],
            "right_mean": best[4]}


def dense_forward(x, W1, b1, act, W2, b2, out):
    h = ACT[act][0](A(W1) @ A(x) + A(b1))
    a = A(W2) @ h + A(b2)
    o = a if out == "identity" else expit(a) if out == "sigmoid" else sp_softmax(a)
    return {"hidden": h, "output": o, "max_output": o.max()}


def dense_params(sizes, bias):
    per = [a * b + (b if bias else 0) for a, b in zip(sizes[:-1], sizes[1:])]
    return {"per_layer": per, "total": sum(per)}


def distances(x, z):
    x, z = A(x), A(z)
    cs = x @ z / np.linalg.norm(x) / np.linalg.norm(z)
    return {"euclidean": np.linalg.norm(x - z), "manhattan": abs(x - z).sum(), "chebyshev": abs(x - z).max(),
            "cosine_similarity": cs, "cosine_distance": 1 - cs}


LOG = {"nats": math.log, "bits": math.log2, "bans": math.log10}


def entropy(p, unit):
    lg = LOG[unit]
    H = -sum(x * lg(x) for x in p if x > 0)
    Hn = -sum(x * math.log(x) for x in p if x > 0)
    K = len(p)
    return {"entropy": H, "perplexity": math.exp(Hn), "max_entropy": lg(K),
            "normalized_entropy": 0.0 if K == 1 else H / lg(K)}


def ece(y, p, nb):
    y, p = A(y), A(p)
    b = np.minimum((p * nb).astype(int), nb - 1)
    gaps = [(abs(y[b == k].mean() - p[b == k].mean()), (b == k).sum()) for k in range(nb) if (b == k).any()]
    return {"ece": sum(g * c for g, c in gaps) / len(y), "mce": max(g for g, _ in gaps), "n_nonempty_bins": len(gaps)}


def fbeta(TP, FP, FN, beta):
    P, R = TP / (TP + FP), TP / (TP + FN)
    return {"precision": P, "recall": R, "fbeta": (1 + beta ** 2) * P * R / (beta ** 2 * P + R)}


def focal(y, z, gamma, alpha):
    y, z = A(y), A(z)
    pt = np.where(y == 1, expit(z), expit(-z))
    at = np.where(y == 1, alpha, 1 - alpha)
    return np.mean(-at * (1 - pt) ** gamma * np.log(pt))


def gaussian_nb(X, y, x):
    X, y, x = A(X), np.asarray(y), A(x)
    cl = np.unique(y)
    logp = []
    for c in cl:
        Xc = X[y == c]
        mu, var = Xc.mean(0), Xc.var(0)
        logp.append(math.log(len(Xc) / len(y)) + np.sum(-0.5 * np.log(2 * np.pi * var) - (x - mu) ** 2 / (2 * var)))
    logp = np.array(logp)
    post = np.exp(logp - logsumexp(logp))
    return {"prediction": cl[np.argmax(post)], "classes": cl, "posteriors": post}


def gini_of(lab):
    _, c = np.unique(lab, return_counts=True)
    p = c / c.sum()
    return 1 - (p ** 2).sum()


def gini_split(y, g):
    y, g = np.asarray(y), np.asarray(g)
    ch = sum((g == k).sum() / len(y) * gini_of(y[g == k]) for k in np.unique(g))
    return {"gini_parent": gini_of(y), "gini_children": ch, "gini_decrease": gini_of(y) - ch}


def gd_step(X, y, w, b, lr):
    X, y, w = A(X), A(y), A(w)
    r = X @ w + b - y
    n = len(y)
    w2, b2 = w - lr * 2 / n * X.T @ r, b - lr * 2 / n * r.sum()
    return {"w_new": w2, "b_new": b2, "loss_before": np.mean(r ** 2), "loss_after": np.mean((X @ w2 + b2 - y) ** 2)}


def hamming(Yt, Yp):
    Yt, Yp = np.asarray(Yt), np.asarray(Yp)
    return {"hamming_loss": (Yt != Yp).mean(), "subset_accuracy": (Yt == Yp).all(1).mean(),
            "n_mismatches": int((Yt != Yp).sum())}


def hier(X, method):
    h = linkage(A(X), method=method)[:, 2]
    return {"heights": h, "final_height": h[-1]}


def hinge(y, s):
    m = np.maximum(0, 1 - A(y) * A(s))
    return {"hinge": m.mean(), "squared_hinge": (m ** 2).mean(), "n_violations": int((A(y) * A(s) < 1).sum())}


def hcv(a, b, beta):
    h, c, v = metrics.homogeneity_completeness_v_measure(a, b, beta=beta)
    return {"homogeneity": h, "completeness": c, "v_measure": v}


def huber(yt, yp, d):
    r = abs(A(yt) - A(yp))
    hub = np.where(r <= d, 0.5 * r ** 2, d * (r - 0.5 * d))
    return {"huber": hub.mean(), "smooth_l1": (hub / d).mean(), "pseudo_huber": (d * d * (np.sqrt(1 + (r / d) ** 2) - 1)).mean()}


def impurity(counts):
    c = A(counts)
    p = c / c.sum()
    nz = p[p > 0]
    return {"entropy_bits": -(nz * np.log2(nz)).sum(), "gini": 1 - (p ** 2).sum(), "misclassification": 1 - p.max()}


def H2(lab):
    _, c = np.unique(lab, return_counts=True)
    p = c / c.sum()
    return -(p * np.log2(p)).sum()


def info_gain(y, x):
    y, x = np.asarray(y), np.asarray(x)
    cond = sum((x == v).mean() * H2(y[x == v]) for v in np.unique(x))
    return {"parent_entropy": H2(y), "conditional_entropy": cond, "information_gain": H2(y) - cond,
            "split_info": H2(x), "gain_ratio": (H2(y) - cond) / H2(x)}


def joint_entropy(P, unit):
    P = A(P)
    lg = {"nats": np.log, "bits": np.log2, "bans": np.log10}[unit]

    def H(q):
        q = q[q > 0]
        return -(q * lg(q)).sum()

    px, py = P.sum(1), P.sum(0)
    hxy, hx, hy = H(P.ravel()), H(px), H(py)
    return {"H_XY": hxy, "H_X": hx, "H_Y": hy, "H_Y_given_X": hxy - hx, "H_X_given_Y": hxy - hy,
            "mutual_information": hx + hy - hxy}


def ols_fit_predict(Xtr, ytr, Xte):
    D = np.column_stack([np.ones(len(Xtr)), Xtr])
    beta = np.linalg.lstsq(D, ytr, rcond=None)[0]
    return np.column_stack([np.ones(len(Xte)), Xte]) @ beta


def kfold_sizes(n, k):
    q, r = divmod(n, k)
    test = [q + 1] * r + [q] * (k - r)
    return {"test_sizes": test, "train_sizes": [n - t for t in test], "first_test_fold": [0, test[0] - 1]}


def kfold_cv(X, y, k):
    X, y = A(X), A(y)
    sizes, start, mses = kfold_sizes(len(y), k)["test_sizes"], 0, []
    for s in sizes:
        te = np.zeros(len(y), bool); te[start:start + s] = True
        mses.append(np.mean((ols_fit_predict(X[~te], y[~te], X[te]) - y[te]) ** 2))
        start += s
    return {"fold_mse": mses, "mean_mse": np.mean(mses)}


def kl(p, q, unit):
    p, q = A(p), A(q)
    c = {"nats": 1, "bits": 1 / math.log(2), "bans": 1 / math.log(10)}[unit]
    m = (p + q) / 2
    return {"kl_pq": c * np.sum(p * np.log(p / q)), "kl_qp": c * np.sum(q * np.log(q / p)),
            "js_divergence": c * (0.5 * np.sum(p * np.log(p / m)) + 0.5 * np.sum(q * np.log(q / m))),
            "cross_entropy": -c * np.sum(p * np.log(q)), "entropy_p": -c * np.sum(p * np.log(p))}


def kmeans_step(X, C):
    X, C = A(X), A(C)
    d = ((X[:, None, :] - C[None]) ** 2).sum(2)
    lab = d.argmin(1)
    return {"labels": lab, "new_centroids": np.array([X[lab == k].mean(0) for k in range(len(C))]),
            "inertia": d[np.arange(len(X)), lab].sum()}


def kmeans(X, C):
    X, C = A(X), A(C)
    lab = None
    for _ in range(100):
        s = kmeans_step(X, C)
        if lab is not None and (s["labels"] == lab).all():
            break
        lab, C = s["labels"], s["new_centroids"]
    d = ((X - C[lab]) ** 2).sum()
    return {"centroids": C, "labels": lab, "inertia": d}


def knn(X, x, k, metric):
    X, x = A(X), A(x)
    d = np.sqrt(((X - x) ** 2).sum(1)) if metric == "euclidean" else abs(X - x).sum(1)
    idx = np.argsort(d, kind="stable")[:k]
    return idx, d[idx]


def knn_classify(X, y, x, k, metric):
    idx, d = knn(X, x, k, metric)
    vals, cnt = np.unique(np.asarray(y)[idx], return_counts=True)
    return {"prediction": vals[cnt.argmax()], "votes": int(cnt.max()), "neighbors": idx, "neighbor_distances": d}


def knn_regress(X, y, x, k, metric, weights):
    idx, d = knn(X, x, k, metric)
    t = A(y)[idx]
    pred = t.mean() if weights == "uniform" else np.sum(t / d) / np.sum(1 / d)
    return {"prediction": pred, "neighbors": idx, "neighbor_distances": d}


def label_smoothing(z, y, eps):
    z = A(z)
    K = len(z)
    q = np.full(K, eps / K); q[y] += 1 - eps
    ls = z - logsumexp(z)
    return {"loss": -(q * ls).sum(), "gradient": np.exp(ls) - q}


def lasso(X, y, alpha):
    m = Lasso(alpha=alpha, tol=1e-14, max_iter=1000000).fit(A(X), A(y))
    return {"w": m.coef_, "b": m.intercept_, "n_nonzero": int((m.coef_ != 0).sum())}


def svm(w, b, X):
    w, X = A(w), A(X)
    dv = X @ w + b
    nw = np.linalg.norm(w)
    return {"decision": dv, "classes": np.where(dv > 0, 1, -1), "margin_width": 2 / nw, "distances": abs(dv) / nw}


def log_loss_bin(y, p):
    y, p = A(y), A(p)
    L_ = -np.mean(y * np.log(p) + (1 - y) * np.log1p(-p))
    return {"log_loss": L_, "log_loss_bits": L_ / math.log(2)}


def log_loss_multi(y, P):
    P = A(P)
    L_ = -np.mean(np.log(P[np.arange(len(y)), y]))
    return {"log_loss": L_, "perplexity": math.exp(L_)}


def log_softmax(z):
    z = A(z)
    return {"log_probabilities": z - logsumexp(z), "log_sum_exp": logsumexp(z)}


def logistic_grad(X, y, w, b, lam):
    X, y, w = A(X), A(y), A(w)
    s = X @ w + b
    loss = np.mean(np.logaddexp(0, s) - y * s) + lam / 2 * (w @ w)
    r = expit(s) - y
    return {"loss": loss, "grad_w": X.T @ r / len(y) + lam * w, "grad_b": r.mean()}


def logreg_fit(X, y, C):
    # Newton's method on 0.5 ||w||^2 + C sum log-loss (intercept unpenalised), to machine precision.
    D = np.column_stack([A(X), np.ones(len(y))])
    t, beta = A(y), np.zeros(D.shape[1])
    reg = np.diag([1.0] * (D.shape[1] - 1) + [0.0])
    for _ in range(100):
        p = expit(D @ beta)
        grad = reg @ beta + C * D.T @ (p - t)
        hess = reg + C * D.T @ (D * (p * (1 - p))[:, None])
        beta = beta - np.linalg.solve(hess, grad)
    w, b = beta[:-1], beta[-1]
    s = A(X) @ w + b
    obj = 0.5 * w @ w + C * np.sum(np.logaddexp(0, s) - A(y) * s)
    return {"w": w, "b": b, "objective": obj, "train_accuracy": np.mean((s > 0).astype(int) == np.asarray(y))}


def logreg_predict(w, b, X):
    s = A(X) @ A(w) + b
    return {"probabilities": expit(s), "classes": (s > 0).astype(int), "logits": s}


def loocv(X, y):
    X, y = A(X), A(y)
    D = np.column_stack([np.ones(len(y)), X])
    H = D @ np.linalg.inv(D.T @ D) @ D.T
    e = (y - H @ y) / (1 - np.diag(H))
    return {"press": (e ** 2).sum(), "loocv_mse": (e ** 2).mean()}


def mape(yt, yp):
    m = np.mean(abs(A(yt) - A(yp)) / abs(A(yt)))
    return {"mape": m, "mape_percent": 100 * m}


def mcc(TP, FP, FN, TN):
    return (TP * TN - FP * FN) / math.sqrt((TP + FP) * (TP + FN) * (TN + FP) * (TN + FN))


def ap_query(r):
    hits, s = 0, 0.0
    for i, x in enumerate(r, 1):
        if x:
            hits += 1
            s += hits / i
    return s / hits


def mrr(R):
    rr = [next((1 / i for i, x in enumerate(r, 1) if x), 0.0) for r in R]
    return {"reciprocal_ranks": rr, "mrr": np.mean(rr)}


def msle(yt, yp):
    m = np.mean((np.log1p(A(yt)) - np.log1p(A(yp))) ** 2)
    return {"msle": m, "rmsle": math.sqrt(m)}


def minmax(X):
    X = A(X)
    mn, mx = X.min(0), X.max(0)
    return {"mins": mn, "maxs": mx, "scaled": (X - mn) / (mx - mn)}


def mse_grad(X, y, w, b):
    X, y, w = A(X), A(y), A(w)
    r = X @ w + b - y
    return {"loss": np.mean(r ** 2), "grad_w": 2 / len(y) * X.T @ r, "grad_b": 2 / len(y) * r.sum()}


def multi_confusion(yt, yp):
    cl = sorted(set(yt) | set(yp))
    m = metrics.confusion_matrix(yt, yp, labels=cl)
    return {"classes": cl, "matrix": m, "n_correct": int(np.trace(m)), "accuracy": np.trace(m) / len(yt)}


def multi_hinge(y, D):
    D = A(D)
    K = D.shape[1]
    cs, ww = [], []
    for yi, row in zip(y, D):
        others = np.delete(row, yi)
        cs.append(max(0, 1 + others.max() - row[yi]))
        ww.append(np.maximum(0, 1 + others - row[yi]).sum() / K)
    return {"crammer_singer": np.mean(cs), "weston_watkins": np.mean(ww)}


def attention(Q, K, V, causal=False):
    Q, K, V = A(Q), A(K), A(V)
    S = Q @ K.T / math.sqrt(Q.shape[1])
    if causal:
        S = np.where(np.tril(np.ones_like(S)) > 0, S, -np.inf)
    W = sp_softmax(S, axis=1)
    return {"weights": W, "output": W @ V, "output_sum": (W @ V).sum()}


def mha(Q, K, V, heads):
    Q, K, V = A(Q), A(K), A(V)
    d = Q.shape[1] // heads
    out = np.hstack([attention(Q[:, h * d:(h + 1) * d], K[:, h * d:(h + 1) * d], V[:, h * d:(h + 1) * d])["output"]
                     for h in range(heads)])
    return {"output": out, "output_sum": out.sum()}


def multinomial_nb(X, y, x, alpha):
    m = MultinomialNB(alpha=alpha, force_alpha=True).fit(X, y)
    return {"prediction": m.predict([x])[0], "classes": m.classes_, "posteriors": m.predict_proba([x])[0]}


def mi_labels(x, y, unit):
    c = {"nats": 1, "bits": 1 / math.log(2), "bans": 1 / math.log(10)}[unit]
    mi = metrics.mutual_info_score(x, y) * c
    hx = metrics.mutual_info_score(x, x) * c
    hy = metrics.mutual_info_score(y, y) * c
    return {"mutual_information": mi, "H_x": hx, "H_y": hy, "H_x_given_y": hx - mi}


def ndcg(rel, k, gain):
    g = (lambda r: r) if gain == "linear" else (lambda r: 2 ** r - 1)

    def dcg(rs):
        return sum(g(r) / math.log2(i + 2) for i, r in enumerate(rs[:k]))

    d, i = dcg(rel), dcg(sorted(rel, reverse=True))
    return {"dcg": d, "idcg": i, "ndcg": d / i}


def nmi(a, b, method):
    return {"nmi": metrics.normalized_mutual_info_score(a, b, average_method=method),
            "mutual_information": metrics.mutual_info_score(a, b)}


def one_hot(words):
    cats = sorted(set(words))
    return {"categories": cats, "counts": [words.count(c) for c in cats], "codes": [cats.index(w) for w in words],
            "one_hot": [[int(c == w) for c in cats] for w in words]}


def pca(X):
    X = A(X)
    ev, vec = np.linalg.eigh(np.cov(X.T))
    order = np.argsort(ev)[::-1]
    ev, vec = ev[order], vec[:, order]
    c1 = vec[:, 0]
    if c1[np.argmax(abs(c1))] < 0:
        c1 = -c1
    return {"explained_variance": ev, "explained_variance_ratio": ev / ev.sum(), "component_1": c1,
            "scores_1": (X - X.mean(0)) @ c1}


def perceptron(X, y, w, b, lr):
    X, w = A(X), A(w)
    n = 0
    for xi, yi in zip(X, y):
        if yi * (w @ xi + b) <= 0:
            w = w + lr * yi * xi
            b = b + lr * yi
            n += 1
    return {"w_new": w, "b_new": b, "n_updates": n}


def pooling(X, size, stride):
    X = A(X)
    oh, ow = (X.shape[0] - size) // stride + 1, (X.shape[1] - size) // stride + 1
    win = [[X[i * stride:i * stride + size, j * stride:j * stride + size] for j in range(ow)] for i in range(oh)]
    return {"max_pool": np.array([[w.max() for w in r] for r in win]), "avg_pool": np.array([[w.mean() for w in r] for r in win])}


def prec_rec_k(rel, n_rel, k):
    h = sum(rel[:k])
    return {"precision_at_k": h / k, "recall_at_k": h / n_rel, "hits": h, "hit_rate": int(h > 0)}


def averaged(yt, yp, average):
    labels = sorted(set(yt) | set(yp))
    p, r, f, _ = metrics.precision_recall_fscore_support(yt, yp, labels=labels, average=average, zero_division=0)
    return {"precision": p, "recall": r, "f1": f}


def pinball(yt, yp, a):
    d = A(yt) - A(yp)
    return np.mean(np.maximum(a * d, (a - 1) * d))


def rand(a, b):
    return {"rand_index": metrics.rand_score(a, b), "adjusted_rand_index": metrics.adjusted_rand_score(a, b),
            "fowlkes_mallows": metrics.fowlkes_mallows_score(a, b)}


def rbf(X, gamma):
    X = A(X)
    K = np.exp(-gamma * ((X[:, None] - X[None]) ** 2).sum(2))
    n = len(X)
    return {"K": K, "mean_offdiagonal": (K.sum() - np.trace(K)) / (n * n - n)}


def receptive(ks, ss, ds):
    r, j = 1, 1
    for k, s, d in zip(ks, ss, ds):
        r += (k - 1) * d * j
        j *= s
    return {"receptive_field": r, "jump": j}


def reg_metrics(yt, yp):
    yt, yp = A(yt), A(yp)
    e = yt - yp
    return {"mae": abs(e).mean(), "mse": (e ** 2).mean(), "rmse": math.sqrt((e ** 2).mean()), "r2": r2(yt, yp),
            "explained_variance": 1 - e.var() / yt.var(), "median_ae": np.median(abs(e)), "max_error": abs(e).max()}


def ridge(X, y, alpha):
    X, y = A(X), A(y)
    Xc, yc = X - X.mean(0), y - y.mean()
    w = np.linalg.solve(Xc.T @ Xc + alpha * np.eye(X.shape[1]), Xc.T @ yc)
    b = y.mean() - X.mean(0) @ w
    return {"w": w, "b": b, "train_mse": np.mean((X @ w + b - y) ** 2)}


def rnn_params(cell, n_in, h, layers, bidi):
    G = {"lstm": 4, "gru": 3, "rnn": 1}[cell]
    dirs = 2 if bidi else 1
    per = []
    for i in range(layers):
        inp = n_in if i == 0 else h * dirs
        per.append(dirs * (G * h * (inp + h) + 2 * G * h))
    return {"per_layer": per, "total": sum(per)}


def robust(X):
    X = A(X)
    med = np.median(X, 0)
    iqr = np.percentile(X, 75, axis=0) - np.percentile(X, 25, axis=0)
    return {"medians": med, "iqr": iqr, "scaled": (X - med) / np.where(iqr == 0, 1, iqr)}


def roc_auc(y, s):
    y, s = np.asarray(y), A(s)
    pos, neg = s[y == 1], s[y == 0]
    auc = np.mean([(a > b) + 0.5 * (a == b) for a in pos for b in neg])
    return {"auc": auc, "gini": 2 * auc - 1, "n_pos": len(pos), "n_neg": len(neg)}


def roc_curve(y, s):
    fpr, tpr, thr = metrics.roc_curve(y, s, drop_intermediate=False)
    return {"thresholds": thr[1:], "fpr": fpr, "tpr": tpr, "auc": metrics.auc(fpr, tpr)}


def sgd(w, g, buf, lr, mu, nesterov, wd):
    w, g, buf = A(w), A(g), A(buf)
    d = g + wd * w
    b2 = mu * buf + d
    step = d + mu * b2 if nesterov else b2
    return {"buf_new": b2, "w_new": w - lr * step}


def sigmoid(z):
    return {"sigmoid": expit(z), "derivative": expit(z) * expit(-z), "log_sigmoid": -np.logaddexp(0, -z)}


def softmax(z):
    return {"probabilities": sp_softmax(A(z)), "log_sum_exp": logsumexp(A(z))}


def softmax_t(z, T):
    p = sp_softmax(A(z) / T)
    return {"probabilities": p, "entropy": -(p * np.log(p)).sum()}


def standard(X):
    X = A(X)
    return {"means": X.mean(0), "stds": X.std(0), "scaled": (X - X.mean(0)) / X.std(0)}


def step_lr(lr0, step, gamma, epoch):
    return {"lr": lr0 * gamma ** (epoch // step), "decays": epoch // step}


def thresh(y, s, t):
    y, pred = np.asarray(y), (A(s) >= t).astype(int)
    TP = int(((y == 1) & (pred == 1)).sum()); FP = int(((y == 0) & (pred == 1)).sum())
    FN = int(((y == 1) & (pred == 0)).sum()); TN = int(((y == 0) & (pred == 0)).sum())
    return {"TP": TP, "FP": FP, "FN": FN, "TN": TN, "precision": TP / (TP + FP), "recall": TP / (TP + FN),
            "accuracy": (TP + TN) / len(y)}


def topk(y, S, k):
    S = A(S)
    hits = sum(int((row > row[t]).sum() < k) for t, row in zip(y, S))
    return {"top_k_accuracy": hits / len(y), "n_hits": hits}


def split_sizes(n, ts):
    nt = math.ceil(Fraction(str(ts)) * n)
    return {"n_test": nt, "n_train": n - nt}


def transformer(d, h, ff, layers):
    att, ffn, ln = 4 * d * d + 4 * d, 2 * d * ff + ff + d, 4 * d
    per = att + ffn + ln
    return {"attention": att, "feed_forward": ffn, "layer_norms": ln, "per_layer": per, "total": per * layers}


def triplet(a, p, n, margin):
    a, p, n = A(a), A(p), A(n)
    dap, dan = np.linalg.norm(a - p), np.linalg.norm(a - n)
    return {"loss": max(0.0, dap - dan + margin), "d_ap": dap, "d_an": dan}


def tweedie(yt, yp, power):
    return metrics.mean_tweedie_deviance(yt, yp, power=power)


def warmup_cosine(lr_max, f, warm, total, eta_min, step):
    if step < warm:
        return lr_max * (f + (1 - f) * step / warm)
    return eta_min + (lr_max - eta_min) * (1 + math.cos(math.pi * (step - warm) / (total - warm))) / 2


# ---------------------------------------------------------------- questions

# Optimisers.
w, g, m, v = [0.5, -1.5], [0.2, -0.4], [0.0, 0.0], [0.0, 0.0]
add(f"Adam update with w = {L(w)}, grad = {L(g)}, m = {L(m)}, v = {L(v)}, t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8: what are the new weights?",
    "ml_adam_step", "w_new", dict(w=w, grad=g, m=m, v=v, t=1, lr=0.01, beta1=0.9, beta2=0.999, eps=1e-8),
    adam(w, g, m, v, 1, 0.01, 0.9, 0.999, 1e-8)["w_new"])
w, g, m, v = [1.2, 0.3, -0.7], [0.1, -0.2, 0.05], [0.01, -0.02, 0.0], [0.0001, 0.0004, 0.0]
add(f"adam step: params {L(w)}, gradient {L(g)}, m {L(m)}, v {L(v)}, t 2, learning rate 0.001, beta_1 0.9, beta_2 0.999, epsilon 1e-8. m_new?",
    "ml_adam_step", "m_new", dict(w=w, grad=g, m=m, v=v, t=2, lr=0.001, beta1=0.9, beta2=0.999, eps=1e-8),
    adam(w, g, m, v, 2, 0.001, 0.9, 0.999, 1e-8)["m_new"])
w, g = [2.0, -1.0], [0.3, 0.6]
add(f"AdamW step: w = {L(w)}, grad = {L(g)}, m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8, weight_decay = 0.1",
    "ml_adamw_step", "w_new", dict(w=w, grad=g, m=[0, 0], v=[0, 0], t=1, lr=0.01, beta1=0.9, beta2=0.999, eps=1e-8, weight_decay=0.1),
    adam(w, g, [0, 0], [0, 0], 1, 0.01, 0.9, 0.999, 1e-8, 0.1)["w_new"])
w, g, m, v = [0.4], [-0.25], [0.05], [0.002]
add(f"Compute the updated parameters of AdamW for weights {L(w)}, gradient {L(g)}, m = {L(m)}, v = {L(v)}, t = 3, lr = 0.002, beta1 = 0.8, beta2 = 0.99, eps = 1e-6 and wd = 0.05.",
    "ml_adamw_step", "w_new", dict(w=w, grad=g, m=m, v=v, t=3, lr=0.002, beta1=0.8, beta2=0.99, eps=1e-6, weight_decay=0.05),
    adam(w, g, m, v, 3, 0.002, 0.8, 0.99, 1e-6, 0.05)["w_new"])
w, g, buf = [1.0, -0.5], [0.4, -0.2], [0.1, 0.0]
add(f"SGD with momentum: w = {L(w)}, grad = {L(g)}, buf = {L(buf)}, lr = 0.05, momentum = 0.9, nesterov = no, weight_decay = 0. New weights?",
    "ml_sgd_momentum_step", "w_new", dict(w=w, grad=g, buf=buf, lr=0.05, momentum=0.9, nesterov="no", weight_decay=0),
    sgd(w, g, buf, 0.05, 0.9, False, 0)["w_new"])
add(f"What is the new momentum buffer of an SGD step with weights {L(w)}, gradient {L(g)}, momentum_buffer {L(buf)}, learning rate 0.1, mu 0.8, nesterov yes and weight decay 0.01?",
    "ml_sgd_momentum_step", "buf_new", dict(w=w, grad=g, buf=buf, lr=0.1, momentum=0.8, nesterov="yes", weight_decay=0.01),
    sgd(w, g, buf, 0.1, 0.8, True, 0.01)["buf_new"])

# Clustering agreement.
a, b = [0, 0, 1, 1, 2, 2, 2], [1, 1, 0, 0, 0, 2, 2]
add(f"What is the adjusted mutual information between labels_true = {L(a)} and labels_pred = {L(b)} with method = arithmetic?",
    "ml_adjusted_mutual_information", "ami", dict(labels_true=a, labels_pred=b, method="arithmetic"), ami(a, b, "arithmetic")["ami"])
a, b = [0, 1, 0, 1, 2, 2], [0, 1, 1, 1, 2, 0]
add(f"AMI of {L(a)} and {L(b)}, geometric normaliser: expected_mi",
    "ml_adjusted_mutual_information", "expected_mi", dict(labels_true=a, labels_pred=b, method="geometric"), ami(a, b, "geometric")["expected_mi"])
a, b = [1, 1, 2, 2, 3, 3, 3], [1, 2, 2, 2, 3, 3, 1]
add(f"NMI for labels_true = {L(a)}, labels_pred = {L(b)}, method = geometric",
    "ml_normalized_mutual_information", "nmi", dict(labels_true=a, labels_pred=b, method="geometric"), nmi(a, b, "geometric")["nmi"])
a, b = [0, 0, 0, 1, 1, 2, 2, 2], [0, 0, 1, 1, 1, 1, 2, 2]
add(f"What is the normalized mutual information of y_true = {L(a)} and y_pred = {L(b)} using the min of the entropies (method = min)?",
    "ml_normalized_mutual_information", "nmi", dict(labels_true=a, labels_pred=b, method="min"), nmi(a, b, "min")["nmi"])
a, b = [0, 0, 0, 1, 1, 1, 2, 2], [0, 0, 1, 1, 1, 2, 2, 2]
add(f"Adjusted Rand index of labels_true = {L(a)} and labels_pred = {L(b)}",
    "ml_rand_index", "adjusted_rand_index", dict(labels_true=a, labels_pred=b), rand(a, b)["adjusted_rand_index"])
add(f"what's the rand index for labels_true {L(a)} and labels_pred {L(b)}?",
    "ml_rand_index", "rand_index", dict(labels_true=a, labels_pred=b), rand(a, b)["rand_index"])
a, b = [0, 0, 1, 1, 2, 2], [0, 0, 0, 1, 1, 1]
add(f"V-measure of labels_true = {L(a)} and labels_pred = {L(b)} with beta = 1",
    "ml_homogeneity_completeness_v_measure", "v_measure", dict(labels_true=a, labels_pred=b, beta=1), hcv(a, b, 1)["v_measure"])
add(f"What is the homogeneity for labels_true = {L(a)}, labels_pred = {L(b)} and beta = 2?",
    "ml_homogeneity_completeness_v_measure", "homogeneity", dict(labels_true=a, labels_pred=b, beta=2), hcv(a, b, 2)["homogeneity"])

# Regression errors.
yt, yp = [3, 5, 2.5, 7, 4], [2.5, 5, 3, 8, 4.5]
add(f"What is the R^2 for y_true = {L(yt)} and y_pred = {L(yp)}?", "ml_regression_metrics", "r2",
    dict(y_true=yt, y_pred=yp), reg_metrics(yt, yp)["r2"])
add(f"mean absolute error, y_true = {L(yt)}, y_pred = {L(yp)}", "ml_regression_metrics", "mae",
    dict(y_true=yt, y_pred=yp), reg_metrics(yt, yp)["mae"])
yt, yp = [10, 12, 15, 11, 9, 14], [11, 11, 13, 12, 10, 15]
add(f"RMSE for y = {L(yt)} and y_hat = {L(yp)}", "ml_regression_metrics", "rmse",
    dict(y_true=yt, y_pred=yp), reg_metrics(yt, yp)["rmse"])
add(f"Compute the mean squared error of predictions {L(yp)} against true values {L(yt)}.", "ml_regression_metrics", "mse",
    dict(y_true=yt, y_pred=yp), reg_metrics(yt, yp)["mse"])
yt, yp = [1.5, 2.0, 3.5, 4.0], [1.0, 2.5, 3.0, 5.0]
add("max error of y_pred = [20, 31, 39] vs y_true = [22, 30, 42]", "ml_regression_metrics", "max_error",
    dict(y_true=[22, 30, 42], y_pred=[20, 31, 39]), reg_metrics([22, 30, 42], [20, 31, 39])["max_error"])
yt, yp = [3, 5, 7, 9, 11], [2.8, 5.3, 6.9, 9.4, 10.5]
add(f"Adjusted R2 with y_true = {L(yt)}, y_pred = {L(yp)} and p = 2 predictors", "ml_adjusted_r2", "adjusted_r2",
    dict(y_true=yt, y_pred=yp, p=2), adj_r2(yt, yp, 2)["adjusted_r2"])
yt, yp = [1, 4, 2, 8, 5, 7], [1.5, 3.5, 2, 7, 6, 6.5]
add(f"what is the adjusted r-squared for y = {L(yt)}, y_pred = {L(yp)}, n_features = 3", "ml_adjusted_r2", "adjusted_r2",
    dict(y_true=yt, y_pred=yp, p=3), adj_r2(yt, yp, 3)["adjusted_r2"])
yt, yp = [120, 80, 50, 200], [110, 90, 45, 210]
add(f"MAPE for y_true = {L(yt)} and y_pred = {L(yp)}", "ml_mape", "mape", dict(y_true=yt, y_pred=yp), mape(yt, yp)["mape"])
add("What is the mean absolute percentage error in percent for y_true = [40, 25, 60] and y_pred = [36, 27, 66]?",
    "ml_mape", "mape_percent", dict(y_true=[40, 25, 60], y_pred=[36, 27, 66]), mape([40, 25, 60], [36, 27, 66])["mape_percent"])
add("mape: y = [2.5, 4, 8], y_hat = [3, 4, 7]", "ml_mape", "mape", dict(y_true=[2.5, 4, 8], y_pred=[3, 4, 7]),
    mape([2.5, 4, 8], [3, 4, 7])["mape"])
yt, yp = [1, 3, 10, 0, 4], [2, 3, 8, 1, 5]
add(f"MSLE of y_true = {L(yt)} and y_pred = {L(yp)}", "ml_mean_squared_log_error", "msle", dict(y_true=yt, y_pred=yp),
    msle(yt, yp)["msle"])
add("root mean squared log error, y_true = [100, 250, 40], y_pred = [120, 200, 50]", "ml_mean_squared_log_error", "rmsle",
    dict(y_true=[100, 250, 40], y_pred=[120, 200, 50]), msle([100, 250, 40], [120, 200, 50])["rmsle"])
yt, yp = [2, -1, 4, 0.5], [1.2, 0.5, 4.3, 2.5]
add(f"Huber loss with delta = 1 for y_true = {L(yt)} and y_pred = {L(yp)}", "ml_huber_loss", "huber",
    dict(y_true=yt, y_pred=yp, delta=1), huber(yt, yp, 1)["huber"])
add(f"What is the smooth L1 loss of y_true = {L(yt)}, y_pred = {L(yp)} with delta 0.5?", "ml_huber_loss", "smooth_l1",
    dict(y_true=yt, y_pred=yp, delta=0.5), huber(yt, yp, 0.5)["smooth_l1"])
yt, yp = [10, 20, 30, 40], [12, 18, 33, 35]
add(f"pinball loss for y_true = {L(yt)}, y_pred = {L(yp)}, alpha = 0.9", "ml_quantile_loss", "pinball",
    dict(y_true=yt, y_pred=yp, alpha=0.9), pinball(yt, yp, 0.9))
add("What is the quantile loss at tau = 0.25 of predictions y_pred = [1, 2.5, 2] for y_true = [1.5, 2, 3]?", "ml_quantile_loss", "pinball",
    dict(y_true=[1.5, 2, 3], y_pred=[1, 2.5, 2], alpha=0.25), pinball([1.5, 2, 3], [1, 2.5, 2], 0.25))
yt, yp = [1, 0, 3, 2], [1.5, 0.5, 2, 2]
add(f"Poisson deviance: y_true = {L(yt)}, y_pred = {L(yp)}, power = 1", "ml_tweedie_deviance", "deviance",
    dict(y_true=yt, y_pred=yp, power=1), tweedie(yt, yp, 1))
add("mean Tweedie deviance with power 1.5 for y_true = [2, 0.5, 4] and y_pred = [1.5, 1, 3.5]", "ml_tweedie_deviance", "deviance",
    dict(y_true=[2, 0.5, 4], y_pred=[1.5, 1, 3.5], power=1.5), tweedie([2, 0.5, 4], [1.5, 1, 3.5], 1.5))

# Classification from counts.
add("What is the F1 score with TP 30, FP 5, FN 10 and TN 55?", "ml_binary_metrics_from_counts", "f1",
    dict(TP=30, FP=5, FN=10, TN=55), bin_metrics(30, 5, 10, 55)["f1"])
add("precision for TP = 72, FP = 18, FN = 8, TN = 102", "ml_binary_metrics_from_counts", "precision",
    dict(TP=72, FP=18, FN=8, TN=102), bin_metrics(72, 18, 8, 102)["precision"])
add("Compute the specificity: TP=25, FP=15, FN=5, TN=55", "ml_binary_metrics_from_counts", "specificity",
    dict(TP=25, FP=15, FN=5, TN=55), bin_metrics(25, 15, 5, 55)["specificity"])
add("sensitivity given TP = 48, FN = 12, FP = 9, TN = 131", "ml_binary_metrics_from_counts", "recall",
    dict(TP=48, FP=9, FN=12, TN=131), bin_metrics(48, 9, 12, 131)["recall"])
add("false positive rate with TP 60, FP 12, FN 20, TN 108", "ml_binary_metrics_from_counts", "fpr",
    dict(TP=60, FP=12, FN=20, TN=108), bin_metrics(60, 12, 20, 108)["fpr"])
add("F-beta score with beta = 2 for TP = 50, FP = 20, FN = 10", "ml_fbeta_score", "fbeta",
    dict(TP=50, FP=20, FN=10, beta=2), fbeta(50, 20, 10, 2)["fbeta"])
add("What is the F0.5 score for TP 18, FP 2, FN 8 with beta 0.5?", "ml_fbeta_score", "fbeta",
    dict(TP=18, FP=2, FN=8, beta=0.5), fbeta(18, 2, 8, 0.5)["fbeta"])
add("What is the Matthews correlation coefficient with TP = 55, FP = 5, FN = 15, TN = 25?", "ml_matthews_correlation", "mcc",
    dict(TP=55, FP=5, FN=15, TN=25), mcc(55, 5, 15, 25))
add("phi coefficient: TP = 40, FP = 20, FN = 20, TN = 20", "ml_matthews_correlation", "mcc", dict(TP=40, FP=20, FN=20, TN=20),
    mcc(40, 20, 20, 20))

# Classification from labels.
yt, yp = [1, 1, 0, 1, 0, 0, 1, 0, 1, 1], [1, 0, 0, 1, 1, 0, 1, 0, 0, 1]
add(f"binary confusion matrix for y_true = {L(yt)} and y_pred = {L(yp)}: how many false negatives?", "ml_binary_confusion_matrix", "FN",
    dict(y_true=yt, y_pred=yp), bin_confusion(yt, yp)["FN"])
add(f"What is the error rate of y_pred = {L(yp)} given y_true = {L(yt)}?", "ml_binary_confusion_matrix", "error_rate",
    dict(y_true=yt, y_pred=yp), bin_confusion(yt, yp)["error_rate"])
yt, yp = [0, 1, 2, 0, 1, 2, 0, 2, 2], [0, 2, 2, 0, 1, 1, 1, 2, 0]
add(f"Multi-class confusion matrix of y_true = {L(yt)} and y_pred = {L(yp)}", "ml_multiclass_confusion_matrix", "matrix",
    dict(y_true=yt, y_pred=yp), multi_confusion(yt, yp)["matrix"])
add(f"how many correct predictions in the multiclass confusion matrix for y_true = {L(yt)}, y_pred = {L(yp)}?",
    "ml_multiclass_confusion_matrix", "n_correct", dict(y_true=yt, y_pred=yp), multi_confusion(yt, yp)["n_correct"])
yt, yp = [0, 0, 0, 0, 1, 1, 2, 2, 2], [0, 0, 1, 0, 1, 2, 2, 2, 0]
add(f"balanced accuracy of y_true = {L(yt)} and y_pred = {L(yp)}", "ml_balanced_accuracy", "balanced_accuracy",
    dict(y_true=yt, y_pred=yp), balanced_acc(yt, yp)["balanced_accuracy"])
add(f"What is the adjusted balanced accuracy for y_true = {L(yt)}, y_pred = {L(yp)}?", "ml_balanced_accuracy", "adjusted",
    dict(y_true=yt, y_pred=yp), balanced_acc(yt, yp)["adjusted"])
yt, yp = [0, 1, 2, 1, 0, 2, 1, 1], [0, 1, 1, 1, 0, 2, 2, 1]
add(f"classification report for y_true = {L(yt)} and y_pred = {L(yp)}: macro F1", "ml_classification_report", "macro_f1",
    dict(y_true=yt, y_pred=yp), class_report(yt, yp)["macro_f1"])
add(f"What is the per-class recall in the classification report of y_true = {L(yt)} and y_pred = {L(yp)}?", "ml_classification_report",
    "recall", dict(y_true=yt, y_pred=yp), class_report(yt, yp)["recall"])
add(f"macro-averaged F1 for y_true = {L(yt)}, y_pred = {L(yp)}, average = macro", "ml_precision_recall_f1_averaged", "f1",
    dict(y_true=yt, y_pred=yp, average="macro"), averaged(yt, yp, "macro")["f1"])
add(f"What is the weighted precision of y_true = {L(yt)} and y_pred = {L(yp)} with average = weighted?", "ml_precision_recall_f1_averaged",
    "precision", dict(y_true=yt, y_pred=yp, average="weighted"), averaged(yt, yp, "weighted")["precision"])
a, b = [0, 1, 1, 2, 2, 0, 1, 2, 0], [0, 1, 2, 2, 2, 0, 1, 1, 1]
add(f"Cohen's kappa for y1 = {L(a)} and y2 = {L(b)}, weights = none", "ml_cohen_kappa", "kappa",
    dict(y1=a, y2=b, weights="none"), kappa(a, b, "none"))
add(f"What is the quadratic weighted kappa of rater 1 labels y1 = {L(a)} and rater 2 labels y2 = {L(b)}? weights = quadratic",
    "ml_cohen_kappa", "kappa", dict(y1=a, y2=b, weights="quadratic"), kappa(a, b, "quadratic"))
Yt, Yp = [[1, 0, 1, 0], [0, 1, 1, 0], [1, 1, 0, 1]], [[1, 0, 0, 0], [0, 1, 1, 0], [1, 0, 0, 1]]
add(f"Hamming loss for Y_true = {M(Yt)} and Y_pred = {M(Yp)}", "ml_hamming_loss", "hamming_loss", dict(Y_true=Yt, Y_pred=Yp),
    hamming(Yt, Yp)["hamming_loss"])
add(f"What is the subset accuracy of Y_pred = {M(Yp)} against Y_true = {M(Yt)}?", "ml_hamming_loss", "subset_accuracy",
    dict(Y_true=Yt, Y_pred=Yp), hamming(Yt, Yp)["subset_accuracy"])
y, S = [2, 0, 1, 1], [[0.5, 0.2, 0.25, 0.1], [0.1, 0.3, 0.4, 0.2], [0.35, 0.3, 0.25, 0.1], [0.3, 0.1, 0.2, 0.4]]
add(f"top-k accuracy with k = 2 for y_true = {L(y)} and S = {M(S)}", "ml_top_k_accuracy", "top_k_accuracy",
    dict(y_true=y, S=S, k=2), topk(y, S, 2)["top_k_accuracy"])
add("What is the top-2 accuracy, k = 2, y_true = [2, 0, 1], scores = [[0.1, 0.2, 0.3, 0.4], [0.2, 0.5, 0.1, 0.15], [0.6, 0.1, 0.25, 0.05]]?",
    "ml_top_k_accuracy", "top_k_accuracy", dict(y_true=[2, 0, 1], S=[[0.1, 0.2, 0.3, 0.4], [0.2, 0.5, 0.1, 0.15], [0.6, 0.1, 0.25, 0.05]], k=2),
    topk([2, 0, 1], [[0.1, 0.2, 0.3, 0.4], [0.2, 0.5, 0.1, 0.15], [0.6, 0.1, 0.25, 0.05]], 2)["top_k_accuracy"])

# Scores and probabilities.
y, p = [1, 0, 0, 1, 1], [0.8, 0.3, 0.1, 0.65, 0.4]
add(f"Brier score for y_true = {L(y)} and p = {L(p)}", "ml_brier_score", "brier", dict(y_true=y, p=p), brier(y, p))
add("What's the brier score of probabilities [0.55, 0.9, 0.2] with labels y = [0, 1, 0]?", "ml_brier_score", "brier",
    dict(y_true=[0, 1, 0], p=[0.55, 0.9, 0.2]), brier([0, 1, 0], [0.55, 0.9, 0.2]))
add("Brier: y_true = [1, 1, 0, 0], y_prob = [0.7, 0.95, 0.05, 0.45]", "ml_brier_score", "brier",
    dict(y_true=[1, 1, 0, 0], p=[0.7, 0.95, 0.05, 0.45]), brier([1, 1, 0, 0], [0.7, 0.95, 0.05, 0.45]))
add(f"binary log loss for y_true = {L(y)} and p = {L(p)}", "ml_log_loss_binary", "log_loss", dict(y_true=y, p=p), log_loss_bin(y, p)["log_loss"])
add("What is the log loss in bits of y_true = [0, 1, 1] with predicted probabilities p = [0.25, 0.75, 0.5]?", "ml_log_loss_binary",
    "log_loss_bits", dict(y_true=[0, 1, 1], p=[0.25, 0.75, 0.5]), log_loss_bin([0, 1, 1], [0.25, 0.75, 0.5])["log_loss_bits"])
add("binary cross-entropy: y = [1, 0, 1, 0], probs = [0.9, 0.4, 0.6, 0.2]", "ml_log_loss_binary", "log_loss",
    dict(y_true=[1, 0, 1, 0], p=[0.9, 0.4, 0.6, 0.2]), log_loss_bin([1, 0, 1, 0], [0.9, 0.4, 0.6, 0.2])["log_loss"])
y, P = [1, 0, 2, 1], [[0.2, 0.7, 0.1], [0.6, 0.3, 0.1], [0.1, 0.2, 0.7], [0.3, 0.4, 0.3]]
add(f"multi-class log loss for y_true = {L(y)} and P = {M(P)}", "ml_log_loss_multiclass", "log_loss",
    dict(y_true=y, P=P), log_loss_multi(y, P)["log_loss"])
add("What is the perplexity of the categorical cross-entropy with y_true = [0, 1] and P = [[0.5, 0.5], [0.2, 0.8]]?",
    "ml_log_loss_multiclass", "perplexity", dict(y_true=[0, 1], P=[[0.5, 0.5], [0.2, 0.8]]),
    log_loss_multi([0, 1], [[0.5, 0.5], [0.2, 0.8]])["perplexity"])
y, s = [0, 1, 1, 0, 1, 0, 1], [0.2, 0.7, 0.4, 0.5, 0.9, 0.1, 0.5]
add("What is the AUC of y_true = [1, 0, 0, 1, 0] with y_score = [0.6, 0.4, 0.7, 0.8, 0.2]?", "ml_roc_auc", "auc",
    dict(y_true=[1, 0, 0, 1, 0], scores=[0.6, 0.4, 0.7, 0.8, 0.2]), roc_auc([1, 0, 0, 1, 0], [0.6, 0.4, 0.7, 0.8, 0.2])["auc"])
add(f"Gini coefficient from the ROC AUC for y_true = {L(y)}, scores = {L(s)}", "ml_roc_auc", "gini",
    dict(y_true=y, scores=s), roc_auc(y, s)["gini"])
add("auroc: y = [0, 0, 1, 1, 1, 0], scores = [1, 3, 2, 5, 4, 0]", "ml_roc_auc", "auc",
    dict(y_true=[0, 0, 1, 1, 1, 0], scores=[1, 3, 2, 5, 4, 0]), roc_auc([0, 0, 1, 1, 1, 0], [1, 3, 2, 5, 4, 0])["auc"])
y, s = [1, 0, 1, 1, 0, 0], [0.9, 0.8, 0.7, 0.4, 0.3, 0.6]
add(f"ROC curve for y_true = {L(y)} and scores = {L(s)}: what are the true positive rates?", "ml_roc_curve", "tpr",
    dict(y_true=y, scores=s), roc_curve(y, s)["tpr"])
add(f"What are the false positive rates of the ROC curve of y_true = {L(y)}, scores = {L(s)}?", "ml_roc_curve", "fpr",
    dict(y_true=y, scores=s), roc_curve(y, s)["fpr"])
y, s = [1, 0, 1, 0, 0, 1, 1], [0.95, 0.85, 0.75, 0.6, 0.5, 0.45, 0.2]
add(f"What is the average precision for y_true = {L(y)} and scores = {L(s)}?", "ml_average_precision", "average_precision",
    dict(y_true=y, scores=s), avg_precision(y, s)["average_precision"])
add(f"PR AUC (trapezoidal) for y_true = {L(y)}, scores = {L(s)}", "ml_average_precision", "pr_auc_trapezoid",
    dict(y_true=y, scores=s), avg_precision(y, s)["pr_auc_trapezoid"])
y, p = [1, 0, 1, 0, 1, 1, 0, 0, 1, 0], [0.85, 0.15, 0.62, 0.41, 0.93, 0.55, 0.22, 0.68, 0.77, 0.05]
add(f"ECE for y_true = {L(y)}, p = {L(p)} with n_bins = 4", "ml_expected_calibration_error", "ece",
    dict(y_true=y, p=p, n_bins=4), ece(y, p, 4)["ece"])
add(f"What is the maximum calibration error of y_true = {L(y)} and p = {L(p)} using 5 bins?", "ml_expected_calibration_error",
    "mce", dict(y_true=y, p=p, n_bins=5), ece(y, p, 5)["mce"])
y, s = [1, 0, 1, 1, 0, 0, 1], [0.9, 0.6, 0.55, 0.3, 0.2, 0.45, 0.8]
add(f"precision at threshold 0.5 for y_true = {L(y)} and scores = {L(s)}", "ml_threshold_metrics", "precision",
    dict(y_true=y, scores=s, threshold=0.5), thresh(y, s, 0.5)["precision"])
add(f"How many false positives at a threshold of 0.4 with y_true = {L(y)}, scores = {L(s)}?", "ml_threshold_metrics", "FP",
    dict(y_true=y, scores=s, threshold=0.4), thresh(y, s, 0.4)["FP"])
y, s = [1, -1, 1, -1, 1], [0.8, -1.5, 1.2, 0.3, -0.2]
add(f"hinge loss for y_true = {L(y)} and decision values scores = {L(s)}", "ml_hinge_loss", "hinge", dict(y_true=y, scores=s), hinge(y, s)["hinge"])
add(f"What is the squared hinge loss of y_true = {L(y)}, scores = {L(s)}?", "ml_hinge_loss", "squared_hinge",
    dict(y_true=y, scores=s), hinge(y, s)["squared_hinge"])
y, D = [0, 2, 1], [[1.5, 0.2, 0.9], [0.3, 1.1, 0.8], [0.4, 0.6, -0.3]]
add(f"multi-class hinge loss (Crammer-Singer) for y_true = {L(y)} and D = {M(D)}", "ml_multiclass_hinge_loss", "crammer_singer",
    dict(y_true=y, D=D), multi_hinge(y, D)["crammer_singer"])
add(f"What is the Weston-Watkins hinge loss for y_true = {L(y)}, D = {M(D)}?", "ml_multiclass_hinge_loss", "weston_watkins",
    dict(y_true=y, D=D), multi_hinge(y, D)["weston_watkins"])

# Losses on logits and activations.
y, z = [1, 0, 1, 0], [1.2, -0.8, -0.3, 2.0]
add(f"BCE with logits for targets y = {L(y)} and logits z = {L(z)}", "ml_bce_with_logits", "loss", dict(y=y, z=z), bce_logits(y, z)["loss"])
add("What is the gradient of the binary cross-entropy with logits for y = [0.2, 0.9], z = [0.5, 1.5]?", "ml_bce_with_logits", "gradient",
    dict(y=[0.2, 0.9], z=[0.5, 1.5]), bce_logits([0.2, 0.9], [0.5, 1.5])["gradient"])
add(f"focal loss with gamma = 2 and alpha = 0.25 for y = {L(y)} and z = {L(z)}", "ml_focal_loss", "loss",
    dict(y=y, z=z, gamma=2, alpha=0.25), focal(y, z, 2, 0.25))
add("What is the binary focal loss of labels y = [1, 1, 0], logits z = [0.5, 2.5, -1], gamma = 1.5, alpha = 0.5?", "ml_focal_loss", "loss",
    dict(y=[1, 1, 0], z=[0.5, 2.5, -1], gamma=1.5, alpha=0.5), focal([1, 1, 0], [0.5, 2.5, -1], 1.5, 0.5))
z = [1.5, 0.2, -0.7, 2.1]
add(f"cross-entropy loss from logits z = {L(z)} with true class y = 3", "ml_cross_entropy_logits", "loss", dict(z=z, y=3), ce_logits(z, 3)["loss"])
add(f"What is the true class probability in the cross-entropy loss for logits {L(z)} and target class 1?", "ml_cross_entropy_logits", "probability",
    dict(z=z, y=1), ce_logits(z, 1)["probability"])
add(f"label smoothing cross-entropy: z = {L(z)}, y = 0, epsilon = 0.1", "ml_label_smoothing_cross_entropy", "loss",
    dict(z=z, y=0, epsilon=0.1), label_smoothing(z, 0, 0.1)["loss"])
add("What is the cross-entropy with label smoothing 0.2 for logits [3, 1, 0.5] and target 2?", "ml_label_smoothing_cross_entropy", "loss",
    dict(z=[3, 1, 0.5], y=2, epsilon=0.2), label_smoothing([3, 1, 0.5], 2, 0.2)["loss"])
add("sigmoid of 0.3", "ml_sigmoid", "sigmoid", dict(z=0.3), sigmoid(0.3)["sigmoid"])
add("derivative of the sigmoid at z = 1.2", "ml_sigmoid", "derivative", dict(z=1.2), sigmoid(1.2)["derivative"])
add("log sigmoid of z = -4", "ml_sigmoid", "log_sigmoid", dict(z=-4), sigmoid(-4)["log_sigmoid"])
add("logistic function at x = 0.75", "ml_sigmoid", "sigmoid", dict(z=0.75), sigmoid(0.75)["sigmoid"])
z = [2.0, 1.0, 0.1, -1.0]
add(f"softmax of {L(z)}", "ml_softmax", "probabilities", dict(z=z), softmax(z)["probabilities"])
add("What are the softmax probabilities for logits z = [0.5, 1.5, 3]?", "ml_softmax", "probabilities", dict(z=[0.5, 1.5, 3]),
    softmax([0.5, 1.5, 3])["probabilities"])
add("logsumexp of z = [1, 3, 2, 0.5]", "ml_softmax", "log_sum_exp", dict(z=[1, 3, 2, 0.5]), softmax([1, 3, 2, 0.5])["log_sum_exp"])
add(f"log-softmax of z = {L(z)}: log probabilities", "ml_log_softmax", "log_probabilities", dict(z=z), log_softmax(z)["log_probabilities"])
add("What is the log softmax of [4, 2, 1]?", "ml_log_softmax", "log_probabilities", dict(z=[4, 2, 1]), log_softmax([4, 2, 1])["log_probabilities"])
add("softmax with temperature T = 2 of z = [1, 2, 4]: probabilities", "ml_softmax_temperature", "probabilities",
    dict(z=[1, 2, 4], T=2), softmax_t([1, 2, 4], 2)["probabilities"])
add("What is the entropy of the tempered softmax of logits [2, 0.5, -1] at temperature 0.5?", "ml_softmax_temperature", "entropy",
    dict(z=[2, 0.5, -1], T=0.5), softmax_t([2, 0.5, -1], 0.5)["entropy"])
a, p, n = [0.5, 1.0, -0.2], [0.4, 1.2, 0.0], [1.5, 0.3, -0.5]
add(f"triplet loss: anchor = {L(a)}, positive = {L(p)}, negative = {L(n)}, margin = 1", "ml_triplet_loss", "loss",
    dict(anchor=a, positive=p, negative=n, margin=1), triplet(a, p, n, 1)["loss"])
add("In the triplet loss, what is the anchor-negative distance d_an for anchor [0, 0], positive [1, 0], negative [3, 4] and margin 0.5?", "ml_triplet_loss", "d_an",
    dict(anchor=[0, 0], positive=[1, 0], negative=[3, 4], margin=0.5), triplet([0, 0], [1, 0], [3, 4], 0.5)["d_an"])

# Information.
p = [0.5, 0.25, 0.125, 0.125]
add(f"Shannon entropy of p = {L(p)} in bits", "ml_entropy", "entropy", dict(p=p, unit="bits"), entropy(p, "bits")["entropy"])
add("What is the entropy of the distribution [0.7, 0.2, 0.1] in nats?", "ml_entropy", "entropy", dict(p=[0.7, 0.2, 0.1], unit="nats"),
    entropy([0.7, 0.2, 0.1], "nats")["entropy"])
add("perplexity of p = [0.4, 0.3, 0.2, 0.1], unit = nats", "ml_entropy", "perplexity", dict(p=[0.4, 0.3, 0.2, 0.1], unit="nats"),
    entropy([0.4, 0.3, 0.2, 0.1], "nats")["perplexity"])
p, q = [0.1, 0.4, 0.5], [0.3, 0.3, 0.4]
add(f"KL divergence of p = {L(p)} and q = {L(q)} in nats", "ml_kl_divergence_discrete", "kl_pq", dict(p=p, q=q, unit="nats"),
    kl(p, q, "nats")["kl_pq"])
add(f"What is the Jensen-Shannon divergence between p = {L(p)} and q = {L(q)}, unit = bits?", "ml_kl_divergence_discrete",
    "js_divergence", dict(p=p, q=q, unit="bits"), kl(p, q, "bits")["js_divergence"])
add("KL(q || p) for p = [0.2, 0.8], q = [0.5, 0.5], in bits", "ml_kl_divergence_discrete", "kl_qp",
    dict(p=[0.2, 0.8], q=[0.5, 0.5], unit="bits"), kl([0.2, 0.8], [0.5, 0.5], "bits")["kl_qp"])
P = [[0.3, 0.1], [0.2, 0.4]]
add(f"mutual information of the joint distribution P = {M(P)} in bits", "ml_joint_conditional_entropy", "mutual_information",
    dict(P=P, unit="bits"), joint_entropy(P, "bits")["mutual_information"])
add("What is the joint entropy H_XY for P = [[0.1, 0.2, 0.1], [0.3, 0.1, 0.2]] with unit = nats?", "ml_joint_conditional_entropy", "H_XY",
    dict(P=[[0.1, 0.2, 0.1], [0.3, 0.1, 0.2]], unit="nats"), joint_entropy([[0.1, 0.2, 0.1], [0.3, 0.1, 0.2]], "nats")["H_XY"])
x, y = [0, 0, 1, 1, 2, 2, 0, 1], [1, 1, 0, 0, 1, 0, 1, 0]
add(f"Mutual information between x = {L(x)} and y = {L(y)} in nats", "ml_mutual_information_labels", "mutual_information",
    dict(x=x, y=y, unit="nats"), mi_labels(x, y, "nats")["mutual_information"])
add(f"What is the entropy of x, H_x, for label sequences x = {L(x)} and y = {L(y)}, unit = bits?", "ml_mutual_information_labels", "H_x",
    dict(x=x, y=y, unit="bits"), mi_labels(x, y, "bits")["H_x"])
add("Gini impurity for class counts [12, 5, 3]", "ml_impurity_from_counts", "gini", dict(counts=[12, 5, 3]), impurity([12, 5, 3])["gini"])
add("What is the entropy in bits of a node with counts = [6, 2]?", "ml_impurity_from_counts", "entropy_bits", dict(counts=[6, 2]),
    impurity([6, 2])["entropy_bits"])
y, x = [1, 1, 0, 0, 1, 0, 1, 1], [0, 0, 1, 1, 2, 2, 0, 2]
add(f"information gain of feature x = {L(x)} for labels y = {L(y)}", "ml_information_gain", "information_gain", dict(y=y, x=x),
    info_gain(y, x)["information_gain"])
add(f"What is the gain ratio for y = {L(y)} and x = {L(x)}?", "ml_information_gain", "gain_ratio", dict(y=y, x=x), info_gain(y, x)["gain_ratio"])
y, g = [0, 0, 1, 1, 1, 0, 1], [0, 0, 0, 1, 1, 1, 1]
add(f"Gini decrease of the split g = {L(g)} for class labels y = {L(y)}", "ml_gini_split", "gini_decrease", dict(y=y, g=g),
    gini_split(y, g)["gini_decrease"])
add("What is the weighted child gini for y = [1, 2, 2, 1, 1], groups = [0, 1, 1, 0, 1]?", "ml_gini_split", "gini_children",
    dict(y=[1, 2, 2, 1, 1], g=[0, 1, 1, 0, 1]), gini_split([1, 2, 2, 1, 1], [0, 1, 1, 0, 1])["gini_children"])

# Networks.
x, t, W1, b1, W2, b2 = [0.5, -1.0], [1.0], [[0.2, -0.4], [0.7, 0.1]], [0.1, -0.3], [[0.6, -0.5]], [0.2]
add(f"Backpropagation: x = {L(x)}, t = {L(t)}, W1 = {M(W1)}, b1 = {L(b1)}, activation = tanh, W2 = {M(W2)}, b2 = {L(b2)}, loss = mse. What is dW1?",
    "ml_backpropagation", "dW1", dict(x=x, t=t, W1=W1, b1=b1, activation="tanh", W2=W2, b2=b2, loss="mse"),
    backprop(x, t, W1, b1, "tanh", W2, b2, "mse")["dW1"])
add(f"backprop loss for x = {L(x)}, t = {L(t)}, W1 = {M(W1)}, b1 = {L(b1)}, activation = sigmoid, W2 = {M(W2)}, b2 = {L(b2)}, loss = mse",
    "ml_backpropagation", "loss", dict(x=x, t=t, W1=W1, b1=b1, activation="sigmoid", W2=W2, b2=b2, loss="mse"),
    backprop(x, t, W1, b1, "sigmoid", W2, b2, "mse")["loss"])
W2c, b2c = [[0.3, -0.2], [-0.1, 0.4]], [0.0, 0.1]
x, W1, b1, W2, b2 = [1.0, 2.0], [[0.5, -0.3], [0.2, 0.4], [-0.6, 0.1]], [0.0, 0.1, 0.2], [[1.0, -1.0, 0.5], [0.3, 0.3, 0.3]], [0.1, -0.1]
add(f"dense forward pass: x = {L(x)}, W1 = {M(W1)}, b1 = {L(b1)}, activation = relu, W2 = {M(W2)}, b2 = {L(b2)}, output = softmax. network output?",
    "ml_dense_forward_pass", "output", dict(x=x, W1=W1, b1=b1, activation="relu", W2=W2, b2=b2, output="softmax"),
    dense_forward(x, W1, b1, "relu", W2, b2, "softmax")["output"])
add(f"What are the hidden activations of the MLP forward pass with x = {L(x)}, W1 = {M(W1)}, b1 = {L(b1)}, activation = tanh, W2 = {M(W2)}, b2 = {L(b2)}, output = identity?",
    "ml_dense_forward_pass", "hidden", dict(x=x, W1=W1, b1=b1, activation="tanh", W2=W2, b2=b2, output="identity"),
    dense_forward(x, W1, b1, "tanh", W2, b2, "identity")["hidden"])
add("How many parameters does a dense network with layer sizes [784, 256, 64, 10] have, bias = yes?", "ml_dense_parameter_count", "total",
    dict(sizes=[784, 256, 64, 10], bias="yes"), dense_params([784, 256, 64, 10], True)["total"])
add("dense parameter count: sizes = [20, 30, 5], bias = no, parameters per layer", "ml_dense_parameter_count", "per_layer",
    dict(sizes=[20, 30, 5], bias="no"), dense_params([20, 30, 5], False)["per_layer"])
img, ker = [[1, 0, 2, 1], [3, 1, 0, 2], [0, 2, 1, 3], [1, 1, 0, 0]], [[1, -1], [0, 2]]
add(f"conv2d of image = {M(img)} with kernel = {M(ker)}, stride = 1, padding = 0: output feature map", "ml_conv2d_forward", "output",
    dict(image=img, kernel=ker, stride=1, padding=0), conv2d(img, ker, 1, 0)["output"])
add(f"What is the sum of the outputs of the 2-D convolution of image {M(img)} with kernel {M(ker)}, stride 2 and padding 1?",
    "ml_conv2d_forward", "output_sum", dict(image=img, kernel=ker, stride=2, padding=1), conv2d(img, ker, 2, 1)["output_sum"])
add("convolution output size for n = 224, kernel = 7, stride = 2, padding = 3, dilation = 1", "ml_conv_output_size", "output_size",
    dict(n=224, kernel=7, stride=2, padding=3, dilation=1), conv_out(224, 7, 2, 3, 1)["output_size"])
add("What is the output size of a conv layer with input size 32, kernel size 3, stride 1, padding 0 and dilation 2?", "ml_conv_output_size",
    "output_size", dict(n=32, kernel=3, stride=1, padding=0, dilation=2), conv_out(32, 3, 1, 0, 2)["output_size"])
add("conv2d parameter count: in_channels = 64, out_channels = 128, kernel_h = 3, kernel_w = 3, groups = 1, bias = yes", "ml_conv_parameter_count",
    "total", dict(in_channels=64, out_channels=128, kernel_h=3, kernel_w=3, groups=1, bias="yes"), conv_params(64, 128, 3, 3, 1, True)["total"])
add("How many weights in a depthwise convolution with in_channels = 32, out_channels = 32, kernel_h = 5, kernel_w = 5, groups = 32, bias = no?",
    "ml_conv_parameter_count", "weights", dict(in_channels=32, out_channels=32, kernel_h=5, kernel_w=5, groups=32, bias="no"),
    conv_params(32, 32, 5, 5, 32, False)["weights"])
X = [[1, 3, 2, 0], [4, 6, 5, 1], [2, 0, 7, 3], [1, 2, 8, 4]]
add(f"max pooling of X = {M(X)} with size = 2 and stride = 2", "ml_pooling", "max_pool", dict(X=X, size=2, stride=2), pooling(X, 2, 2)["max_pool"])
add(f"What is the average pooling of X = {M(X)}, pool size 3, stride 1?", "ml_pooling", "avg_pool", dict(X=X, size=3, stride=1),
    pooling(X, 3, 1)["avg_pool"])
add("receptive field for kernels = [3, 3, 3], strides = [1, 2, 1], dilations = [1, 1, 1]", "ml_receptive_field", "receptive_field",
    dict(kernels=[3, 3, 3], strides=[1, 2, 1], dilations=[1, 1, 1]), receptive([3, 3, 3], [1, 2, 1], [1, 1, 1])["receptive_field"])
add("What is the receptive field size of stacked conv layers with kernels [5, 3, 3, 3], strides [2, 2, 1, 1] and dilations [1, 1, 2, 4]?",
    "ml_receptive_field", "receptive_field", dict(kernels=[5, 3, 3, 3], strides=[2, 2, 1, 1], dilations=[1, 1, 2, 4]),
    receptive([5, 3, 3, 3], [2, 2, 1, 1], [1, 1, 2, 4])["receptive_field"])
add("LSTM parameters: cell = lstm, input_size = 50, hidden_size = 64, num_layers = 2, bidirectional = no", "ml_rnn_parameter_count", "total",
    dict(cell="lstm", input_size=50, hidden_size=64, num_layers=2, bidirectional="no"), rnn_params("lstm", 50, 64, 2, False)["total"])
add("What is the parameter count of a GRU with input_size = 32, hidden_size = 16, num_layers = 1, bidirectional = yes?", "ml_rnn_parameter_count",
    "total", dict(cell="gru", input_size=32, hidden_size=16, num_layers=1, bidirectional="yes"), rnn_params("gru", 32, 16, 1, True)["total"])
add("transformer parameter count for d_model = 512, n_heads = 8, d_ff = 2048, n_layers = 6", "ml_transformer_parameter_count", "total",
    dict(d_model=512, n_heads=8, d_ff=2048, n_layers=6), transformer(512, 8, 2048, 6)["total"])
add("How many attention parameters in a transformer encoder layer with d_model = 256, n_heads = 4, d_ff = 1024, n_layers = 1?",
    "ml_transformer_parameter_count", "attention", dict(d_model=256, n_heads=4, d_ff=1024, n_layers=1), transformer(256, 4, 1024, 1)["attention"])
Q, K, V = [[1, 0], [0, 1], [1, 1]], [[1, 1], [0, 1], [1, 0]], [[1, 2], [0, 1], [3, 0]]
add(f"scaled dot-product attention: Q = {M(Q)}, K = {M(K)}, V = {M(V)}, causal = no. Output?", "ml_scaled_dot_product_attention", "output",
    dict(Q=Q, K=K, V=V, causal="no"), attention(Q, K, V)["output"])
add(f"What are the attention weights for Q = {M(Q)}, K = {M(K)}, V = {M(V)} with causal = yes?", "ml_scaled_dot_product_attention", "weights",
    dict(Q=Q, K=K, V=V, causal="yes"), attention(Q, K, V, True)["weights"])
Q, K, V = [[1, 0, 0, 1], [0, 1, 1, 0]], [[1, 1, 0, 0], [0, 0, 1, 1]], [[1, 2, 3, 4], [4, 3, 2, 1]]
add(f"multi-head attention with Q = {M(Q)}, K = {M(K)}, V = {M(V)} and heads = 2", "ml_multihead_attention", "output",
    dict(Q=Q, K=K, V=V, heads=2), mha(Q, K, V, 2)["output"])
add(f"What is the output sum of MHA for Q = {M(Q)}, K = {M(K)}, V = {M(V)}, n_heads = 4?", "ml_multihead_attention", "output_sum",
    dict(Q=Q, K=K, V=V, heads=4), mha(Q, K, V, 4)["output_sum"])
X = [[1, 4], [3, 0], [5, 2]]
add(f"batch norm forward with X = {M(X)}, gamma = [1, 2], beta = [0, 0.5], eps = 1e-5", "ml_batch_norm_forward", "output",
    dict(X=X, gamma=[1, 2], beta=[0, 0.5], eps=1e-5), batch_norm(X, [1, 2], [0, 0.5], 1e-5)["output"])
add(f"What is the batch variance of X = {M(X)} in batch normalisation with gamma = [1, 1], beta = [0, 0], eps = 0.001?", "ml_batch_norm_forward",
    "batch_var", dict(X=X, gamma=[1, 1], beta=[0, 0], eps=0.001), batch_norm(X, [1, 1], [0, 0], 0.001)["batch_var"])

# Schedules.
add("cosine annealing learning rate at epoch 25 with lr_max = 0.1, eta_min = 0.001, T_max = 100", "ml_cosine_lr_schedule", "lr",
    dict(lr_max=0.1, eta_min=0.001, T_max=100, epoch=25), cosine_lr(0.1, 0.001, 100, 25))
add("What is the learning rate under cosine decay with base_lr 0.05, eta_min 0, T_max 50 at epoch 40?", "ml_cosine_lr_schedule", "lr",
    dict(lr_max=0.05, eta_min=0, T_max=50, epoch=40), cosine_lr(0.05, 0, 50, 40))
add("StepLR: lr0 = 0.01, step_size = 10, gamma = 0.5, epoch = 35. What is the learning rate?", "ml_step_lr_schedule", "lr",
    dict(lr0=0.01, step_size=10, gamma=0.5, epoch=35), step_lr(0.01, 10, 0.5, 35)["lr"])
add("step learning rate schedule with initial_lr = 0.2, step_size = 7, gamma = 0.1, epoch = 20: number of decays", "ml_step_lr_schedule",
    "decays", dict(lr0=0.2, step_size=7, gamma=0.1, epoch=20), step_lr(0.2, 7, 0.1, 20)["decays"])
add("warmup cosine schedule: lr_max = 0.0003, start_factor = 0.01, warmup = 100, total = 1000, eta_min = 0.00001, step = 40",
    "ml_warmup_cosine_lr_schedule", "lr", dict(lr_max=0.0003, start_factor=0.01, warmup=100, total=1000, eta_min=0.00001, step=40),
    warmup_cosine(0.0003, 0.01, 100, 1000, 0.00001, 40))
add("What is the learning rate at step 500 of linear warmup then cosine decay with lr_max = 0.001, start_factor = 0.1, warmup_steps = 50, total_steps = 800, eta_min = 0?",
    "ml_warmup_cosine_lr_schedule", "lr", dict(lr_max=0.001, start_factor=0.1, warmup=50, total=800, eta_min=0, step=500),
    warmup_cosine(0.001, 0.1, 50, 800, 0, 500))

# Splits and preprocessing.
add("k-fold sizes for n = 23 and k = 5: test fold sizes", "ml_kfold_sizes", "test_sizes", dict(n=23, k=5), kfold_sizes(23, 5)["test_sizes"])
add("What are the training set sizes of k-fold cross-validation with n = 18 and k = 4?", "ml_kfold_sizes", "train_sizes",
    dict(n=18, k=4), kfold_sizes(18, 4)["train_sizes"])
add("train test split sizes for n = 250 and test_size = 15%", "ml_train_test_split_sizes", "n_test", dict(n=250, test_size=0.15),
    split_sizes(250, 0.15)["n_test"])
add("How many training samples does a train/test split of n_samples = 1001 with test_size = 0.3 leave?", "ml_train_test_split_sizes", "n_train", dict(n=1001, test_size=0.3),
    split_sizes(1001, 0.3)["n_train"])
words = ["cat", "dog", "bird", "dog", "cat", "dog"]
add(f"one-hot encoding of categories = [{', '.join(words)}]: category counts", "ml_one_hot_encoding", "counts",
    dict(categories="[" + ", ".join(words) + "]"), one_hot(words)["counts"])
add("What are the label codes of the categories [small, large, medium, small, large]?", "ml_one_hot_encoding", "codes",
    dict(categories="[small, large, medium, small, large]"), one_hot(["small", "large", "medium", "small", "large"])["codes"])
X = [[2, 100], [4, 300], [8, 200], [6, 500]]
add(f"min-max scaling of X = {M(X)}: scaled values", "ml_minmax_scaler", "scaled", dict(X=X), minmax(X)["scaled"])
add("What are the column maxima of the MinMaxScaler for X = [[1.5, -2], [3, 0], [0.5, 4]]?", "ml_minmax_scaler", "maxs",
    dict(X=[[1.5, -2], [3, 0], [0.5, 4]]), minmax([[1.5, -2], [3, 0], [0.5, 4]])["maxs"])
add(f"standard scaler of X = {M(X)}: standard deviations", "ml_standard_scaler", "stds", dict(X=X), standard(X)["stds"])
add("What are the z-scores of X = [[1], [2], [4], [9]]?", "ml_standard_scaler", "scaled", dict(X=[[1], [2], [4], [9]]),
    standard([[1], [2], [4], [9]])["scaled"])
X = [[1, 10], [2, 12], [3, 11], [4, 15], [50, 13]]
add(f"robust scaler: X = {M(X)}, what are the interquartile ranges?", "ml_robust_scaler", "iqr", dict(X=X), robust(X)["iqr"])
add(f"What are the medians used by RobustScaler on X = {M(X)}?", "ml_robust_scaler", "medians", dict(X=X), robust(X)["medians"])
X = [[2.5, 2.4], [0.5, 0.7], [2.2, 2.9], [1.9, 2.2], [3.1, 3.0], [2.3, 2.7]]
add(f"PCA of X = {M(X)}: explained variance", "ml_pca", "explained_variance", dict(X=X), pca(X)["explained_variance"], tol=1e-8)
add(f"What is the explained variance ratio of a principal component analysis of X = {M(X)}?", "ml_pca", "explained_variance_ratio",
    dict(X=X), pca(X)["explained_variance_ratio"], tol=1e-8)
y = [0, 0, 0, 1, 2, 2]
add(f"balanced class weights for y = {L(y)}", "ml_balanced_class_weights", "weights", dict(y=y), class_weights(y)["weights"])
add("What are the class weights (balanced) of the training labels [1, 1, 1, 1, 3]?", "ml_balanced_class_weights", "weights",
    dict(y=[1, 1, 1, 1, 3]), class_weights([1, 1, 1, 1, 3])["weights"])

# Cross-validation.
X, y = [[1], [2], [3], [4], [5], [6], [7], [8]], [1.2, 1.9, 3.1, 4.2, 4.8, 6.3, 6.9, 8.1]
add(f"k-fold cross-validated MSE of linear regression for X = {M(X)}, y = {L(y)}, k = 4", "ml_kfold_cv_linear_regression", "mean_mse",
    dict(X=X, y=y, k=4), kfold_cv(X, y, 4)["mean_mse"], tol=1e-8)
add(f"What are the fold MSEs of 2-fold cv of linear regression with X = {M(X)}, y = {L(y)} and k = 2?", "ml_kfold_cv_linear_regression",
    "fold_mse", dict(X=X, y=y, k=2), kfold_cv(X, y, 2)["fold_mse"], tol=1e-8)
add(f"LOOCV MSE of linear regression with X = {M(X)} and y = {L(y)}", "ml_loocv_linear_regression", "loocv_mse", dict(X=X, y=y),
    loocv(X, y)["loocv_mse"], tol=1e-8)
X2, y2 = [[1, 0], [2, 1], [3, 0], [4, 2], [5, 1], [6, 3]], [2, 3.5, 4, 6.5, 7, 9.5]
add(f"What is the leave-one-out PRESS statistic for X = {M(X2)}, y = {L(y2)}?", "ml_loocv_linear_regression", "press", dict(X=X2, y=y2),
    loocv(X2, y2)["press"], tol=1e-8)

# Clustering.
X, lab = [[1, 1], [1.5, 2], [2, 1], [6, 5], [7, 6], [6.5, 7], [1, 8], [2, 9]], [0, 0, 0, 1, 1, 1, 2, 2]
add(f"Silhouette score for X = {M(X)} with labels {L(lab)}", "ml_silhouette_score", "silhouette", dict(X=X, labels=lab),
    metrics.silhouette_score(X, lab))
add("Compute the silhouette score for X = [[0, 0], [0, 1], [4, 4], [5, 4], [4, 5]] with labels [0, 0, 1, 1, 1].", "ml_silhouette_score",
    "silhouette", dict(X=[[0, 0], [0, 1], [4, 4], [5, 4], [4, 5]], labels=[0, 0, 1, 1, 1]),
    metrics.silhouette_score([[0, 0], [0, 1], [4, 4], [5, 4], [4, 5]], [0, 0, 1, 1, 1]))
add(f"Davies-Bouldin index of X = {M(X)} and labels = {L(lab)}", "ml_davies_bouldin_index", "davies_bouldin", dict(X=X, labels=lab),
    metrics.davies_bouldin_score(X, lab))
add("What is the DB index for points [[0], [1], [5], [6], [7]] with cluster_labels [0, 0, 1, 1, 1]?", "ml_davies_bouldin_index",
    "davies_bouldin", dict(X=[[0], [1], [5], [6], [7]], labels=[0, 0, 1, 1, 1]), metrics.davies_bouldin_score([[0], [1], [5], [6], [7]], [0, 0, 1, 1, 1]))
add(f"Calinski-Harabasz index for X = {M(X)}, labels = {L(lab)}", "ml_calinski_harabasz_index", "calinski_harabasz", dict(X=X, labels=lab),
    ch_index(X, lab)["calinski_harabasz"])
add("What is the within-cluster dispersion of the Calinski-Harabasz score for X = [[1, 2], [2, 2], [8, 9], [9, 8], [8, 8]] and labels = [0, 0, 1, 1, 1]?",
    "ml_calinski_harabasz_index", "within", dict(X=[[1, 2], [2, 2], [8, 9], [9, 8], [8, 8]], labels=[0, 0, 1, 1, 1]),
    ch_index([[1, 2], [2, 2], [8, 9], [9, 8], [8, 8]], [0, 0, 1, 1, 1])["within"])
X, C = [[1, 2], [1.5, 1.8], [5, 8], [8, 8], [1, 0.6], [9, 11]], [[1, 1], [8, 9]]
add(f"k-means clustering of X = {M(X)} from initial centroids C = {M(C)}: inertia", "ml_kmeans", "inertia", dict(X=X, C=C), kmeans(X, C)["inertia"])
add(f"What are the final centroids of kmeans with X = {M(X)} and C = {M(C)}?", "ml_kmeans", "centroids", dict(X=X, C=C), kmeans(X, C)["centroids"])
add(f"one k-means step with X = {M(X)} and C = {M(C)}: new centroids", "ml_kmeans_step", "new_centroids", dict(X=X, C=C),
    kmeans_step(X, C)["new_centroids"])
add("What is the inertia of a single k-means iteration for X = [[0, 0], [1, 0], [5, 5], [6, 4]] and centers [[1, 1], [5, 4]]?", "ml_kmeans_step",
    "inertia", dict(X=[[0, 0], [1, 0], [5, 5], [6, 4]], C=[[1, 1], [5, 4]]), kmeans_step([[0, 0], [1, 0], [5, 5], [6, 4]], [[1, 1], [5, 4]])["inertia"])
X = [[0, 0], [0, 1], [3, 0], [3, 2], [7, 7]]
add(f"hierarchical clustering of X = {M(X)} with single linkage: merge heights", "ml_hierarchical_clustering", "heights",
    dict(X=X, method="single"), hier(X, "single")["heights"])
add("ward linkage final height, X = [[1], [2], [4], [8], [16]]", "ml_hierarchical_clustering", "final_height",
    dict(X=[[1], [2], [4], [8], [16]], method="ward"), hier([[1], [2], [4], [8], [16]], "ward")["final_height"])

# Supervised models.
X, y = [[1, 1], [1, 2], [2, 2], [5, 5], [6, 5], [5, 6], [2, 1]], [0, 0, 0, 1, 1, 1, 0]
add(f"kNN classification: X = {M(X)}, y = {L(y)}, x = [3, 3], k = 3, metric = euclidean", "ml_knn_classify", "prediction",
    dict(X=X, y=y, x=[3, 3], k=3, metric="euclidean"), knn_classify(X, y, [3, 3], 3, "euclidean")["prediction"])
add(f"What is the predicted class of the query [4, 4.5] by k-NN with k = 4, manhattan distance, X = {M(X)} and y = {L(y)}?",
    "ml_knn_classify", "prediction", dict(X=X, y=y, x=[4, 4.5], k=4, metric="manhattan"), knn_classify(X, y, [4, 4.5], 4, "manhattan")["prediction"])
X, y = [[1], [2], [4], [7], [8]], [1.0, 2.5, 3.0, 6.5, 8.0]
add(f"kNN regression: X = {M(X)}, y = {L(y)}, x = [3.2], k = 2, metric = euclidean, weights = uniform", "ml_knn_regress", "prediction",
    dict(X=X, y=y, x=[3.2], k=2, metric="euclidean", weights="uniform"), knn_regress(X, y, [3.2], 2, "euclidean", "uniform")["prediction"])
add(f"What is the k-nearest-neighbour regression prediction at x = [6.1] with k = 3, metric = manhattan, weights = distance, X = {M(X)}, y = {L(y)}?",
    "ml_knn_regress", "prediction", dict(X=X, y=y, x=[6.1], k=3, metric="manhattan", weights="distance"),
    knn_regress(X, y, [6.1], 3, "manhattan", "distance")["prediction"])
X, y = [[1.0, 2.1], [1.2, 1.9], [0.8, 2.4], [3.0, 0.5], [3.3, 0.9], [2.9, 0.2]], [0, 0, 0, 1, 1, 1]
add(f"Gaussian naive Bayes: X = {M(X)}, y = {L(y)}, x = [2.0, 1.5]. Prediction?", "ml_gaussian_naive_bayes", "prediction",
    dict(X=X, y=y, x=[2.0, 1.5]), gaussian_nb(X, y, [2.0, 1.5])["prediction"])
add(f"What are the posterior probabilities from GaussianNB with X = {M(X)}, y = {L(y)} for the query x = [1.8, 1.6]?", "ml_gaussian_naive_bayes",
    "posteriors", dict(X=X, y=y, x=[1.8, 1.6]), gaussian_nb(X, y, [1.8, 1.6])["posteriors"], tol=1e-8)
X, y = [[1, 0, 1, 1], [1, 1, 0, 0], [0, 1, 1, 0], [0, 0, 1, 1], [1, 1, 1, 0]], [1, 0, 0, 1, 0]
add(f"Bernoulli naive Bayes with X = {M(X)}, y = {L(y)}, x = [1, 0, 1, 0], alpha = 1", "ml_bernoulli_naive_bayes", "prediction",
    dict(X=X, y=y, x=[1, 0, 1, 0], alpha=1), bernoulli_nb(X, y, [1, 0, 1, 0], 1)["prediction"])
add(f"What are the posteriors of BernoulliNB for X = {M(X)}, y = {L(y)}, query = [0, 1, 1, 1] and alpha = 0.5?", "ml_bernoulli_naive_bayes",
    "posteriors", dict(X=X, y=y, x=[0, 1, 1, 1], alpha=0.5), bernoulli_nb(X, y, [0, 1, 1, 1], 0.5)["posteriors"], tol=1e-8)
X, y = [[3, 0, 1], [2, 1, 0], [0, 2, 3], [1, 0, 4]], [0, 0, 1, 1]
add(f"multinomial naive Bayes: X = {M(X)}, y = {L(y)}, x = [1, 1, 2], alpha = 1", "ml_multinomial_naive_bayes", "prediction",
    dict(X=X, y=y, x=[1, 1, 2], alpha=1), multinomial_nb(X, y, [1, 1, 2], 1)["prediction"])
add(f"What are the posterior probabilities of MultinomialNB for word counts X = {M(X)}, labels y = {L(y)}, query x = [2, 1, 0] and alpha = 0.5?",
    "ml_multinomial_naive_bayes", "posteriors", dict(X=X, y=y, x=[2, 1, 0], alpha=0.5), multinomial_nb(X, y, [2, 1, 0], 0.5)["posteriors"], tol=1e-8)
X, y = [[1, 2], [2, 1], [3, 5], [4, 3], [5, 6], [6, 4]], [0, 0, 1, 0, 1, 1]
add(f"decision stump with criterion = gini for X = {M(X)}, y = {L(y)}: impurity decrease", "ml_decision_stump_classification",
    "impurity_decrease", dict(X=X, y=y, criterion="gini"), stump_cls(X, y, "gini")["impurity_decrease"])
add("What is the split threshold of the best classification tree split with X = [[1], [2], [3], [4], [5]], y = [0, 0, 1, 1, 1], criterion = entropy?",
    "ml_decision_stump_classification", "threshold", dict(X=[[1], [2], [3], [4], [5]], y=[0, 0, 1, 1, 1], criterion="entropy"),
    stump_cls([[1], [2], [3], [4], [5]], [0, 0, 1, 1, 1], "entropy")["threshold"])
X, y = [[1, 5], [2, 3], [3, 8], [4, 1], [5, 9]], [1.0, 1.5, 4.0, 1.2, 4.5]
add(f"regression stump for X = {M(X)} and y = {L(y)}: mse_decrease", "ml_decision_stump_regression", "mse_decrease", dict(X=X, y=y),
    stump_reg(X, y)["mse_decrease"])
add(f"Which feature does the best regression tree split use for X = {M(X)}, y = {L(y)}?", "ml_decision_stump_regression", "feature",
    dict(X=X, y=y), stump_reg(X, y)["feature"])

# Linear models.
X, y, w, b = [[1, 2], [2, 0], [0, 1], [3, 1]], [1, 0, 0, 1], [0.4, -0.2], 0.1
add(f"logistic regression loss for X = {M(X)}, y = {L(y)}, w = {L(w)}, b = {b}, lam = 0.1", "ml_logistic_loss_gradient", "loss",
    dict(X=X, y=y, w=w, b=b, lam=0.1), logistic_grad(X, y, w, b, 0.1)["loss"])
add(f"What is the weight gradient of the logistic loss with X = {M(X)}, y = {L(y)}, weights = {L(w)}, bias = {b} and lambda = 0?",
    "ml_logistic_loss_gradient", "grad_w", dict(X=X, y=y, w=w, b=b, lam=0), logistic_grad(X, y, w, b, 0)["grad_w"])
Xf, yf = [[0.5], [1.0], [1.5], [2.0], [2.5], [3.0]], [0, 0, 1, 0, 1, 1]
add(f"fit logistic regression to X = {M(Xf)}, y = {L(yf)} with C = 1: weights", "ml_logistic_regression_fit", "w",
    dict(X=Xf, y=yf, C=1), logreg_fit(Xf, yf, 1)["w"])
add(f"What is the minimised objective of a logistic regression fit with X = {M(Xf)}, y = {L(yf)} and C = 0.5?", "ml_logistic_regression_fit",
    "objective", dict(X=Xf, y=yf, C=0.5), logreg_fit(Xf, yf, 0.5)["objective"], tol=1e-8)
w, b, X = [1.5, -0.5], -0.25, [[1, 1], [0, 2], [2, 0.5]]
add(f"logistic regression prediction with w = {L(w)}, b = {b}, X = {M(X)}: probabilities", "ml_logistic_regression_predict", "probabilities",
    dict(w=w, b=b, X=X), logreg_predict(w, b, X)["probabilities"])
add(f"What are the log-odds for weights {L(w)}, intercept {b} and X = {M(X)} in logistic regression prediction?", "ml_logistic_regression_predict",
    "logits", dict(w=w, b=b, X=X), logreg_predict(w, b, X)["logits"])
X, y = [[1, 2], [2, 1], [3, 4], [4, 3], [5, 6]], [3.1, 3.9, 7.2, 6.8, 11.1]
add(f"ridge regression with X = {M(X)}, y = {L(y)}, alpha = 1: coefficients", "ml_ridge_regression", "w", dict(X=X, y=y, alpha=1),
    ridge(X, y, 1)["w"], tol=1e-8)
add(f"What is the training MSE of ridge regression for X = {M(X)}, y = {L(y)} and alpha = 0.5?", "ml_ridge_regression", "train_mse",
    dict(X=X, y=y, alpha=0.5), ridge(X, y, 0.5)["train_mse"], tol=1e-8)
X, y = [[1, 0.2], [2, 0.1], [3, 0.5], [4, 0.3], [5, 0.4], [6, 0.9]], [1.5, 2.1, 3.2, 3.8, 5.1, 6.2]
add(f"lasso regression with X = {M(X)}, y = {L(y)}, alpha = 0.2: coefficients", "ml_lasso_regression", "w", dict(X=X, y=y, alpha=0.2),
    lasso(X, y, 0.2)["w"], tol=1e-6)
add(f"What is the lasso intercept for X = {M(X)}, y = {L(y)} and alpha = 0.05?", "ml_lasso_regression", "b", dict(X=X, y=y, alpha=0.05),
    lasso(X, y, 0.05)["b"], tol=1e-6)
w, b, X = [1.0, -2.0], 0.5, [[1, 1], [3, 0.5], [-1, 0], [2, 2]]
add(f"linear SVM decision values for w = {L(w)}, b = {b}, X = {M(X)}", "ml_linear_svm_decision", "decision", dict(w=w, b=b, X=X),
    svm(w, b, X)["decision"])
add("What is the margin width of a linear SVM with weights [3, 4], bias -1 and X = [[1, 0]]?", "ml_linear_svm_decision", "margin_width",
    dict(w=[3, 4], b=-1, X=[[1, 0]]), svm([3, 4], -1, [[1, 0]])["margin_width"])
X, y = [[1, 2], [-1, 1], [2, -1], [-2, -1]], [1, -1, 1, -1]
add(f"perceptron epoch with X = {M(X)}, y = {L(y)}, w = [0, 0], b = 0, lr = 1: new weights", "ml_perceptron_epoch", "w_new",
    dict(X=X, y=y, w=[0, 0], b=0, lr=1), perceptron(X, y, [0, 0], 0, 1)["w_new"])
add(f"How many mistakes does one perceptron pass make on X = {M(X)}, y = {L(y)} starting from w = [0.5, -0.5], b = 0.5 with lr = 0.5?",
    "ml_perceptron_epoch", "n_updates", dict(X=X, y=y, w=[0.5, -0.5], b=0.5, lr=0.5), perceptron(X, y, [0.5, -0.5], 0.5, 0.5)["n_updates"])
X, y, w, b = [[1, 2], [2, 1], [3, 3]], [5, 4, 9], [1, 1], 0.5
add(f"gradient descent step for linear regression: X = {M(X)}, y = {L(y)}, w = {L(w)}, b = {b}, lr = 0.05. Loss after?",
    "ml_gradient_descent_step_linear", "loss_after", dict(X=X, y=y, w=w, b=b, lr=0.05), gd_step(X, y, w, b, 0.05)["loss_after"])
add(f"What are the updated weights after one GD step with X = {M(X)}, y = {L(y)}, w = {L(w)}, b = {b} and learning rate 0.01?",
    "ml_gradient_descent_step_linear", "w_new", dict(X=X, y=y, w=w, b=b, lr=0.01), gd_step(X, y, w, b, 0.01)["w_new"])
add(f"MSE gradient of a linear model: X = {M(X)}, y = {L(y)}, w = {L(w)}, b = {b}; grad_w", "ml_mse_gradient", "grad_w",
    dict(X=X, y=y, w=w, b=b), mse_grad(X, y, w, b)["grad_w"])
add("What is the mse loss of the linear model with weights [0.5, 2], bias 1 on X = [[1, 1], [2, 0], [0, 3]] and y = [3, 2, 6]?",
    "ml_mse_gradient", "loss", dict(X=[[1, 1], [2, 0], [0, 3]], y=[3, 2, 6], w=[0.5, 2], b=1), mse_grad([[1, 1], [2, 0], [0, 3]], [3, 2, 6], [0.5, 2], 1)["loss"])
P, f = [[1.0, 2.0, 3.5], [1.5, 2.5, 2.5], [0.5, 1.5, 3.0]], [1.2, 2.0, 3.0]
add(f"bias-variance decomposition: P = {M(P)}, f = {L(f)}. squared bias?", "ml_bias_variance_decomposition", "bias_squared",
    dict(P=P, f=f), bias_variance(P, f)["bias_squared"])
add(f"What is the variance in the bias-variance decomposition of predictions {M(P)} with true values f = {L(f)}?", "ml_bias_variance_decomposition",
    "variance", dict(P=P, f=f), bias_variance(P, f)["variance"])

# Kernels and distances.
x, z = [1, -2, 3], [4, 0, -1]
add(f"Euclidean distance between x = {L(x)} and z = {L(z)}", "ml_distance_metrics", "euclidean", dict(x=x, z=z), distances(x, z)["euclidean"])
add("What is the cosine similarity of u = [1, 2, 2] and v = [2, 1, 2]?", "ml_distance_metrics", "cosine_similarity",
    dict(x=[1, 2, 2], z=[2, 1, 2]), distances([1, 2, 2], [2, 1, 2])["cosine_similarity"])
add("Chebyshev distance between [0.5, 3, -1] and [2, 1, 0]", "ml_distance_metrics", "chebyshev",
    dict(x=[0.5, 3, -1], z=[2, 1, 0]), distances([0.5, 3, -1], [2, 1, 0])["chebyshev"])
add("polynomial kernel of x = [1, 2, 3] and z = [0.5, -1, 2] with gamma = 0.5, coef0 = 1, degree = 3", "ml_polynomial_kernel", "kernel",
    dict(x=[1, 2, 3], z=[0.5, -1, 2], gamma=0.5, coef0=1, degree=3), (0.5 * (0.5 - 2 + 6) + 1) ** 3)
add("What is the poly kernel for u = [2, 1], v = [1, 3], gamma 1, coef0 0 and degree 2?", "ml_polynomial_kernel", "kernel",
    dict(x=[2, 1], z=[1, 3], gamma=1, coef0=0, degree=2), (2 + 3) ** 2)
X = [[0, 0], [1, 1], [2, 0]]
add(f"RBF kernel matrix of X = {M(X)} with gamma = 0.5", "ml_rbf_kernel_matrix", "K", dict(X=X, gamma=0.5), rbf(X, 0.5)["K"])
add("What is the mean off-diagonal entry of the Gaussian kernel matrix for points [[0], [1], [3]] and gamma = 0.1?", "ml_rbf_kernel_matrix",
    "mean_offdiagonal", dict(X=[[0], [1], [3]], gamma=0.1), rbf([[0], [1], [3]], 0.1)["mean_offdiagonal"])

# Ranking.
rel = [3, 2, 0, 1, 2]
add(f"NDCG@3 for rel = {L(rel)}, k = 3, gain = linear", "ml_ndcg_at_k", "ndcg", dict(rel=rel, k=3, gain="linear"), ndcg(rel, 3, "linear")["ndcg"])
add("What is the DCG at k = 4 of relevance [1, 3, 0, 2, 2] with exponential gain?", "ml_ndcg_at_k", "dcg",
    dict(rel=[1, 3, 0, 2, 2], k=4, gain="exponential"), ndcg([1, 3, 0, 2, 2], 4, "exponential")["dcg"])
R = [[1, 0, 1, 0], [0, 1, 0, 1], [0, 0, 1, 1]]
add(f"mean average precision for R = {M(R)}", "ml_mean_average_precision", "map", dict(R=R), np.mean([ap_query(r) for r in R]))
add("What is the MAP of the relevance matrix [[0, 1, 1], [1, 0, 0]]?", "ml_mean_average_precision", "map", dict(R=[[0, 1, 1], [1, 0, 0]]),
    np.mean([ap_query(r) for r in [[0, 1, 1], [1, 0, 0]]]))
add(f"mean reciprocal rank of R = {M(R)}", "ml_mean_reciprocal_rank", "mrr", dict(R=R), mrr(R)["mrr"])
add("What is the MRR for relevance = [[0, 0, 0, 1], [0, 1, 0, 0], [0, 0, 0, 0]]?", "ml_mean_reciprocal_rank", "mrr",
    dict(R=[[0, 0, 0, 1], [0, 1, 0, 0], [0, 0, 0, 0]]), mrr([[0, 0, 0, 1], [0, 1, 0, 0], [0, 0, 0, 0]])["mrr"])
rel = [1, 0, 1, 1, 0, 1, 0, 0]
add(f"precision at k for rel = {L(rel)}, n_relevant = 5, k = 4", "ml_precision_recall_at_k", "precision_at_k",
    dict(rel=rel, n_relevant=5, k=4), prec_rec_k(rel, 5, 4)["precision_at_k"])
add(f"What is the recall@k with k = 6 for rel = {L(rel)} and n_relevant = 6?", "ml_precision_recall_at_k",
    "recall_at_k", dict(rel=rel, n_relevant=6, k=6), prec_rec_k(rel, 6, 6)["recall_at_k"])



# ---------------------------------------------------------------- the engine's values

def plain(v):
    if isinstance(v, np.ndarray):
        return plain(v.tolist())
    if isinstance(v, (list, tuple)):
        return [plain(x) for x in v]
    if isinstance(v, (np.integer,)):
        return int(v)
    if isinstance(v, (np.floating,)):
        return float(v)
    if isinstance(v, (np.bool_,)):
        return bool(v)
    return v


def close(a, b, tol):
    if isinstance(a, list) or isinstance(b, list):
        return isinstance(a, list) and isinstance(b, list) and len(a) == len(b) and all(close(x, y, tol) for x, y in zip(a, b))
    if isinstance(a, str) or isinstance(b, str):
        return str(a) == str(b)
    return abs(a - b) <= tol * max(abs(a), abs(b), 1e-12) or abs(a - b) <= 1e-12


def main():
    here = Path(__file__).resolve().parent
    cli = sys.argv[1] if len(sys.argv) > 1 else str(here.parents[1] / "build/bin/qn-cli")
    requests = "".join(json.dumps({"key": r["capability"], "inputs": r["inputs"], "target": r["output"]}) + "\n"
                       for r in ROWS)
    out = subprocess.run([cli, "compute"], input=requests, capture_output=True, text=True, check=True).stdout
    results = [json.loads(line) for line in out.splitlines()]
    assert len(results) == len(ROWS)
    lines, bad = [], 0
    for r, res in zip(ROWS, results):
        got = next((e[1] for e in res.get("values", []) if e[0] == r["output"]), None)
        want = plain(r["py"])
        if res.get("outcome") != "SOLVED" or got is None or not close(got, want, r["tol"]):
            bad += 1
            print("differs:", r["q"], "\n  engine:", res.get("outcome"), got, res.get("message"), "\n  worked out:", want,
                  file=sys.stderr)
            continue
        lines.append(json.dumps({"q": r["q"], "capability": r["capability"], "output": r["output"],
                                 "inputs": r["inputs"], "value": got}, ensure_ascii=False))
    (here / "data/ask_outside_plain2.jsonl").write_text("".join(line + "\n" for line in lines))
    print(f"{len(lines)} rows written, {bad} differ", file=sys.stderr)


if __name__ == "__main__":
    main()
