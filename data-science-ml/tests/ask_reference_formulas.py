"""Reference computations and row machinery shared by the scripts that write the tables of hard
questions in words (ask_outside_hard*_reference.py): one formula per capability, computed with
numpy, scipy and sklearn, and the writer that checks each value against the model's own
computation when given the path of qn-cli.
"""
import json
import math
import os
import subprocess
import sys

import numpy as np
from scipy.cluster.hierarchy import linkage
from scipy.stats import entropy as sp_entropy
from sklearn import metrics as M
from sklearn.linear_model import Lasso, LogisticRegression, Ridge
from sklearn.metrics.cluster import contingency_matrix
from sklearn.metrics.cluster._expected_mutual_info_fast import expected_mutual_information
from sklearn.naive_bayes import BernoulliNB, MultinomialNB

ROWS = []


def R(q, cap, out, inputs, value, tol=1e-9):
    ROWS.append({"q": q, "capability": cap, "output": out, "inputs": inputs, "value": value, "tol": tol})


def X(q, cap=""):
    ROWS.append({"q": q, "capability": cap})


def fl(v):
    if isinstance(v, np.ndarray):
        return [fl(x) for x in v.tolist()]
    if isinstance(v, (list, tuple)):
        return [fl(x) for x in v]
    if isinstance(v, (np.integer,)):
        return int(v)
    if isinstance(v, (np.floating,)):
        return float(v)
    return v


# ---- reference computations, one per capability used -------------------------------------------
def reg(yt, yp):
    yt, yp = np.array(yt, float), np.array(yp, float)
    return {"mae": M.mean_absolute_error(yt, yp), "mse": M.mean_squared_error(yt, yp),
            "rmse": math.sqrt(M.mean_squared_error(yt, yp)), "r2": M.r2_score(yt, yp),
            "explained_variance": M.explained_variance_score(yt, yp),
            "median_ae": M.median_absolute_error(yt, yp), "max_error": M.max_error(yt, yp)}


def mape(yt, yp):
    v = float(np.mean(np.abs(np.array(yt, float) - yp) / np.abs(yt)))
    return {"mape": v, "mape_percent": 100 * v}


def msle(yt, yp):
    v = M.mean_squared_log_error(yt, yp)
    return {"msle": v, "rmsle": math.sqrt(v)}


def adj_r2(yt, yp, p):
    r2 = M.r2_score(yt, yp)
    n = len(yt)
    return {"r2": r2, "adjusted_r2": 1 - (1 - r2) * (n - 1) / (n - p - 1)}


def counts(TP, FP, FN, TN):
    n = TP + FP + FN + TN
    rec, spec = TP / (TP + FN), TN / (TN + FP)
    return {"accuracy": (TP + TN) / n, "precision": TP / (TP + FP), "recall": rec, "specificity": spec,
            "f1": 2 * TP / (2 * TP + FP + FN), "npv": TN / (TN + FN), "balanced_accuracy": (rec + spec) / 2,
            "fpr": FP / (FP + TN), "fnr": FN / (FN + TP), "jaccard": TP / (TP + FP + FN)}


def mcc(TP, FP, FN, TN):
    return (TP * TN - FP * FN) / math.sqrt((TP + FP) * (TP + FN) * (TN + FP) * (TN + FN))


def fbeta(TP, FP, FN, b):
    p, r = TP / (TP + FP), TP / (TP + FN)
    return {"precision": p, "recall": r, "fbeta": (1 + b * b) * p * r / (b * b * p + r)}


def logb(unit):
    return {"nats": 1.0, "bits": math.log(2), "bans": math.log(10)}[unit]


def kl(p, q, unit):
    p, q = np.array(p, float), np.array(q, float)
    L = logb(unit)
    m = (p + q) / 2
    k = lambda a, b: float(np.sum(a * np.log(a / b))) / L
    return {"kl_pq": k(p, q), "kl_qp": k(q, p), "js_divergence": (k(p, m) + k(q, m)) / 2,
            "cross_entropy": float(-np.sum(p * np.log(q))) / L, "entropy_p": float(-np.sum(p * np.log(p))) / L}


def ent(p, unit):
    p = np.array(p, float)
    h = sp_entropy(p) / logb(unit)
    return {"entropy": h, "perplexity": math.exp(sp_entropy(p)), "max_entropy": math.log(len(p)) / logb(unit),
            "normalized_entropy": sp_entropy(p) / math.log(len(p))}


def H(ps):
    ps = np.array(ps, float).ravel()
    ps = ps[ps > 0]
    return float(-np.sum(ps * np.log(ps)))


def joint(P, unit):
    P = np.array(P, float)
    L = logb(unit)
    hxy, hx, hy = H(P), H(P.sum(1)), H(P.sum(0))
    return {"H_XY": hxy / L, "H_X": hx / L, "H_Y": hy / L, "H_Y_given_X": (hxy - hx) / L,
            "H_X_given_Y": (hxy - hy) / L, "mutual_information": (hx + hy - hxy) / L}


def label_entropy(v):
    _, c = np.unique(v, return_counts=True)
    return H(c / c.sum())


def mi_labels(x, y, unit):
    L = logb(unit)
    mi = M.mutual_info_score(x, y)
    hx, hy = label_entropy(x), label_entropy(y)
    return {"mutual_information": mi / L, "H_x": hx / L, "H_y": hy / L, "H_x_given_y": (hx - mi) / L}


def info_gain(y, x):
    y, x = np.array(y), np.array(x)
    hy = label_entropy(y) / math.log(2)
    hyx = sum((x == v).mean() * label_entropy(y[x == v]) for v in np.unique(x)) / math.log(2)
    si = label_entropy(x) / math.log(2)
    return {"parent_entropy": hy, "conditional_entropy": hyx, "information_gain": hy - hyx, "split_info": si,
            "gain_ratio": (hy - hyx) / si}


def sig(z):
    return 1 / (1 + math.exp(-z))


def softmax(z):
    z = np.array(z, float)
    e = np.exp(z - z.max())
    return e / e.sum()


def lse(z):
    z = np.array(z, float)
    return float(z.max() + math.log(np.sum(np.exp(z - z.max()))))


def kfold_sizes(n, k):
    t = [n // k + (1 if i < n % k else 0) for i in range(k)]
    return {"test_sizes": t, "train_sizes": [n - x for x in t], "first_test_fold": [0, t[0] - 1]}


def conv_params(cin, cout, kh, kw, g, bias):
    w = cout * (cin // g) * kh * kw
    b = cout if bias else 0
    return {"weights": w, "biases": b, "total": w + b}


def rnn_params(cell, i, h, layers, bi):
    gates = {"lstm": 4, "gru": 3, "rnn": 1}[cell]
    d = 2 if bi else 1
    per = []
    for l in range(layers):
        inp = i if l == 0 else h * d
        per.append(d * gates * (h * inp + h * h + 2 * h))
    return {"per_layer": per, "total": sum(per)}


def transformer(d, heads, dff, L):
    a, f, ln = 4 * d * d + 4 * d, 2 * d * dff + dff + d, 4 * d
    return {"attention": a, "feed_forward": f, "layer_norms": ln, "per_layer": a + f + ln, "total": L * (a + f + ln)}


def dense_params(sizes, bias):
    per = [a * b + (b if bias else 0) for a, b in zip(sizes, sizes[1:])]
    return {"per_layer": per, "total": sum(per)}


def conv_out(n, k, s, p, d):
    return {"output_size": (n + 2 * p - d * (k - 1) - 1) // s + 1, "effective_kernel": d * (k - 1) + 1}


def receptive(ks, ss, ds):
    rf, jump = 1, 1
    for k, s, d in zip(ks, ss, ds):
        rf += (k - 1) * d * jump
        jump *= s
    return {"receptive_field": rf, "jump": jump}


def pool(Xm, size, stride):
    Xm = np.array(Xm, float)
    n = (Xm.shape[0] - size) // stride + 1
    m = (Xm.shape[1] - size) // stride + 1
    mx = [[Xm[i * stride:i * stride + size, j * stride:j * stride + size].max() for j in range(m)] for i in range(n)]
    av = [[Xm[i * stride:i * stride + size, j * stride:j * stride + size].mean() for j in range(m)] for i in range(n)]
    return {"max_pool": mx, "avg_pool": av}


def ndcg(rel, k, gain):
    g = (lambda r: r) if gain == "linear" else (lambda r: 2 ** r - 1)
    dcg = sum(g(r) / math.log2(i + 2) for i, r in enumerate(rel[:k]))
    idcg = sum(g(r) / math.log2(i + 2) for i, r in enumerate(sorted(rel, reverse=True)[:k]))
    return {"dcg": dcg, "idcg": idcg, "ndcg": dcg / idcg}


def prk(rel, nrel, k):
    h = sum(rel[:k])
    return {"precision_at_k": h / k, "recall_at_k": h / nrel, "hits": h, "hit_rate": 1 if h else 0}


def adam(w, g, m, v, t, lr, b1, b2, eps, wd=0.0):
    w, g, m, v = (np.array(a, float) for a in (w, g, m, v))
    w = w - lr * wd * w
    m = b1 * m + (1 - b1) * g
    v = b2 * v + (1 - b2) * g * g
    mh, vh = m / (1 - b1 ** t), v / (1 - b2 ** t)
    return {"m_new": fl(m), "v_new": fl(v), "w_new": fl(w - lr * mh / (np.sqrt(vh) + eps))}


def sgdm(w, g, buf, lr, mu, nesterov, wd):
    w, g, buf = (np.array(a, float) for a in (w, g, buf))
    g = g + wd * w
    b = mu * buf + g
    step = g + mu * b if nesterov else b
    return {"buf_new": fl(b), "w_new": fl(w - lr * step)}


def huber(yt, yp, d):
    r = np.abs(np.array(yt, float) - yp)
    hub = np.where(r <= d, 0.5 * r * r, d * (r - 0.5 * d)).mean()
    sl1 = np.where(r < d, 0.5 * r * r / d, r - 0.5 * d).mean()
    ph = (d * d * (np.sqrt(1 + (r / d) ** 2) - 1)).mean()
    return {"huber": float(hub), "smooth_l1": float(sl1), "pseudo_huber": float(ph)}


def pinball(yt, yp, a):
    r = np.array(yt, float) - yp
    return float(np.mean(np.maximum(a * r, (a - 1) * r)))


def logloss(y, p):
    y, p = np.array(y, float), np.array(p, float)
    v = float(-np.mean(y * np.log(p) + (1 - y) * np.log(1 - p)))
    return {"log_loss": v, "log_loss_bits": v / math.log(2)}


def bce_logits(y, z):
    y, z = np.array(y, float), np.array(z, float)
    loss = float(np.mean(np.maximum(z, 0) - z * y + np.log1p(np.exp(-np.abs(z)))))
    return {"loss": loss, "gradient": fl((1 / (1 + np.exp(-z)) - y) / len(y))}


def focal(y, z, gamma, alpha):
    tot = 0.0
    for yi, zi in zip(y, z):
        p = sig(zi)
        pt, at = (p, alpha) if yi == 1 else (1 - p, 1 - alpha)
        tot += -at * (1 - pt) ** gamma * math.log(pt)
    return {"loss": tot / len(y)}


def ce_logits(z, y):
    s = softmax(z)
    return {"loss": lse(z) - z[y], "probability": float(s[y])}


def ls_ce(z, y, eps):
    K = len(z)
    q = np.full(K, eps / K)
    q[y] += 1 - eps
    logp = np.array(z, float) - lse(z)
    return {"loss": float(-np.sum(q * logp))}


def dist(x, z):
    x, z = np.array(x, float), np.array(z, float)
    cs = float(x @ z / np.linalg.norm(x) / np.linalg.norm(z))
    return {"euclidean": float(np.linalg.norm(x - z)), "manhattan": float(np.abs(x - z).sum()),
            "chebyshev": float(np.abs(x - z).max()), "cosine_similarity": cs, "cosine_distance": 1 - cs}


def triplet(a, p, n, margin):
    a, p, n = (np.array(v, float) for v in (a, p, n))
    dap, dan = float(np.linalg.norm(a - p)), float(np.linalg.norm(a - n))
    return {"loss": max(0.0, dap - dan + margin), "d_ap": dap, "d_an": dan}


def hier(Xm, method):
    h = linkage(np.array(Xm, float), method=method)[:, 2]
    return {"heights": fl(h), "final_height": float(h[-1])}


def knn(Xm, y, x, k, metric, weights="uniform", regress=False):
    Xm, x = np.array(Xm, float), np.array(x, float)
    d = np.sqrt(((Xm - x) ** 2).sum(1)) if metric == "euclidean" else np.abs(Xm - x).sum(1)
    idx = sorted(range(len(y)), key=lambda i: (d[i], i))[:k]
    if regress:
        if weights == "uniform":
            pred = float(np.mean([y[i] for i in idx]))
        else:
            w = [1 / d[i] for i in idx]
            pred = float(sum(wi * y[i] for wi, i in zip(w, idx)) / sum(w))
        return {"prediction": pred, "neighbors": idx, "neighbor_distances": fl([d[i] for i in idx])}
    votes = {}
    for i in idx:
        votes[y[i]] = votes.get(y[i], 0) + 1
    best = max(votes.values())
    return {"prediction": min(c for c, v in votes.items() if v == best), "votes": best, "neighbors": idx}


def kmeans_step(Xm, C):
    Xm, C = np.array(Xm, float), np.array(C, float)
    d = ((Xm[:, None, :] - C[None, :, :]) ** 2).sum(2)
    lab = d.argmin(1)
    return {"labels": fl(lab), "new_centroids": fl(np.array([Xm[lab == j].mean(0) for j in range(len(C))])),
            "inertia": float(d.min(1).sum())}


def kmeans(Xm, C):
    Xm, C = np.array(Xm, float), np.array(C, float)
    for _ in range(300):
        lab = ((Xm[:, None, :] - C[None, :, :]) ** 2).sum(2).argmin(1)
        Cn = np.array([Xm[lab == j].mean(0) for j in range(len(C))])
        if np.allclose(Cn, C, rtol=0, atol=0):
            break
        C = Cn
    d = ((Xm[:, None, :] - C[None, :, :]) ** 2).sum(2)
    return {"centroids": fl(C), "labels": fl(d.argmin(1)), "inertia": float(d.min(1).sum())}


def gini_imp(y):
    _, c = np.unique(y, return_counts=True)
    p = c / c.sum()
    return 1 - float((p * p).sum())


def stump_class(Xm, y, crit):
    Xm, y = np.array(Xm, float), np.array(y)
    imp = gini_imp if crit == "gini" else (lambda v: label_entropy(v) / math.log(2))
    best = None
    for j in range(Xm.shape[1]):
        vals = np.unique(Xm[:, j])
        for a, b in zip(vals, vals[1:]):
            t = (a + b) / 2
            L = Xm[:, j] <= t
            dec = imp(y) - (L.mean() * imp(y[L]) + (~L).mean() * imp(y[~L]))
            if best is None or dec > best[0] + 1e-12:
                best = (dec, j, t, int(L.sum()), int((~L).sum()))
    return {"impurity_decrease": best[0], "feature": best[1], "threshold": best[2], "n_left": best[3],
            "n_right": best[4]}


def stump_reg(Xm, y):
    Xm, y = np.array(Xm, float), np.array(y, float)
    best = None
    for j in range(Xm.shape[1]):
        vals = np.unique(Xm[:, j])
        for a, b in zip(vals, vals[1:]):
            t = (a + b) / 2
            L = Xm[:, j] <= t
            dec = y.var() - (L.mean() * y[L].var() + (~L).mean() * y[~L].var())
            if best is None or dec > best[0] + 1e-12:
                best = (dec, j, t, float(y[L].mean()), float(y[~L].mean()))
    return {"mse_decrease": best[0], "feature": best[1], "threshold": best[2], "left_mean": best[3],
            "right_mean": best[4]}


def linfit_mse(Xtr, ytr, Xte, yte):
    A = np.c_[np.ones(len(Xtr)), Xtr]
    coef = np.linalg.lstsq(A, ytr, rcond=None)[0]
    return float(np.mean((np.c_[np.ones(len(Xte)), Xte] @ coef - yte) ** 2))


def kfold_cv(Xm, y, k):
    Xm, y = np.array(Xm, float), np.array(y, float)
    n, start, mses = len(y), 0, []
    for s in kfold_sizes(n, k)["test_sizes"]:
        te = np.zeros(n, bool)
        te[start:start + s] = True
        mses.append(linfit_mse(Xm[~te], y[~te], Xm[te], y[te]))
        start += s
    return {"fold_mse": mses, "mean_mse": float(np.mean(mses))}


def loocv(Xm, y):
    e = kfold_cv(Xm, y, len(y))["fold_mse"]
    return {"press": float(np.sum(e)), "loocv_mse": float(np.mean(e))}


def gd_step(Xm, y, w, b, lr):
    Xm, y, w = np.array(Xm, float), np.array(y, float), np.array(w, float)
    r = Xm @ w + b - y
    n = len(y)
    w2, b2 = w - lr * 2 / n * Xm.T @ r, b - lr * 2 / n * r.sum()
    return {"w_new": fl(w2), "b_new": float(b2), "loss_before": float(np.mean(r ** 2)),
            "loss_after": float(np.mean((Xm @ w2 + b2 - y) ** 2))}


def mse_grad(X, y, w, b):
    X, y, w = np.array(X, float), np.array(y, float), np.array(w, float)
    r = X @ w + b - y
    return {"loss": float(np.mean(r ** 2)), "grad_w": fl(2 / len(y) * X.T @ r), "grad_b": float(2 * r.mean())}


def logit_grad(Xm, y, w, b, lam):
    Xm, y, w = np.array(Xm, float), np.array(y, float), np.array(w, float)
    p = 1 / (1 + np.exp(-(Xm @ w + b)))
    loss = float(-np.mean(y * np.log(p) + (1 - y) * np.log(1 - p)) + lam / 2 * w @ w)
    return {"loss": loss, "grad_w": fl(Xm.T @ (p - y) / len(y) + lam * w), "grad_b": float(np.mean(p - y))}


def perceptron(Xm, y, w, b, lr):
    w = np.array(w, float)
    n = 0
    for xi, yi in zip(np.array(Xm, float), y):
        if yi * (w @ xi + b) <= 0:
            w, b, n = w + lr * yi * xi, b + lr * yi, n + 1
    return {"w_new": fl(w), "b_new": float(b), "n_updates": n}


def svm(w, b, X):
    w, X = np.array(w, float), np.array(X, float)
    d = X @ w + b
    nw = np.linalg.norm(w)
    return {"decision": fl(d), "classes": [1 if v > 0 else -1 for v in d], "margin_width": float(2 / nw),
            "distances": fl(np.abs(d) / nw)}


def logreg_pred(w, b, Xm):
    z = np.array(Xm, float) @ np.array(w, float) + b
    return {"probabilities": fl(1 / (1 + np.exp(-z))), "classes": [1 if v > 0 else 0 for v in z], "logits": fl(z)}


def pca(Xm):
    ev = np.sort(np.linalg.eigvalsh(np.cov(np.array(Xm, float).T)))[::-1]
    return {"explained_variance": fl(ev), "explained_variance_ratio": fl(ev / ev.sum())}


def bn(Xm, gamma, beta, eps):
    Xm = np.array(Xm, float)
    mu, var = Xm.mean(0), Xm.var(0)
    return {"output": fl(np.array(gamma) * (Xm - mu) / np.sqrt(var + eps) + np.array(beta)), "batch_mean": fl(mu),
            "batch_var": fl(var)}


def dense_fwd(x, W1, b1, act, W2, b2, outact):
    h = np.array(W1, float) @ np.array(x, float) + b1
    h = {"relu": np.maximum(h, 0), "tanh": np.tanh(h), "sigmoid": 1 / (1 + np.exp(-h))}[act]
    o = np.array(W2, float) @ h + b2
    o = {"identity": o, "sigmoid": 1 / (1 + np.exp(-o)), "softmax": softmax(o)}[outact]
    return {"hidden": fl(h), "output": fl(o), "max_output": float(np.max(o))}


def attention(Q, K, V, causal):
    Q, K, V = (np.array(a, float) for a in (Q, K, V))
    s = Q @ K.T / math.sqrt(Q.shape[1])
    if causal:
        s = np.where(np.tril(np.ones_like(s)) > 0, s, -np.inf)
    w = np.exp(s - s.max(1, keepdims=True))
    w /= w.sum(1, keepdims=True)
    return {"weights": fl(w), "output": fl(w @ V), "output_sum": float((w @ V).sum())}


def mha(Q, K, V, h):
    Q, K, V = (np.array(a, float) for a in (Q, K, V))
    d = Q.shape[1] // h
    outs = [np.array(attention(Q[:, i * d:(i + 1) * d], K[:, i * d:(i + 1) * d], V[:, i * d:(i + 1) * d], False)["output"])
            for i in range(h)]
    o = np.concatenate(outs, 1)
    return {"output": fl(o), "output_sum": float(o.sum())}


def ece(y, p, nb):
    y, p = np.array(y, float), np.array(p, float)
    b = np.minimum((p * nb).astype(int), nb - 1)
    e, mce, ne = 0.0, 0.0, 0
    for i in range(nb):
        s = b == i
        if s.any():
            gap = abs(y[s].mean() - p[s].mean())
            e += s.mean() * gap
            mce, ne = max(mce, gap), ne + 1
    return {"ece": e, "mce": mce, "n_nonempty_bins": ne}


def one_hot(cats):
    u = sorted(set(cats))
    return {"categories": u, "counts": [cats.count(c) for c in u], "codes": [u.index(c) for c in cats]}


def warmup_cos(lr_max, f, warm, total, eta_min, step):
    if step < warm:
        return lr_max * (f + (1 - f) * step / warm)
    t = (step - warm) / (total - warm)
    return eta_min + (lr_max - eta_min) * (1 + math.cos(math.pi * t)) / 2


def bias_var(P, f):
    P, f = np.array(P, float), np.array(f, float)
    mp = P.mean(0)
    b2 = float(np.mean((mp - f) ** 2))
    var = float(np.mean(P.var(0)))
    return {"bias_squared": b2, "variance": var, "expected_mse": float(np.mean((P - f) ** 2))}


def mc_hinge(y, D):
    D = np.array(D, float)
    K = D.shape[1]
    cs, ww = [], []
    for yi, row in zip(y, D):
        others = [row[j] for j in range(K) if j != yi]
        cs.append(max(0.0, 1 + max(others) - row[yi]))
        ww.append(sum(max(0.0, 1 + o - row[yi]) for o in others) / K)
    return {"crammer_singer": float(np.mean(cs)), "weston_watkins": float(np.mean(ww))}


def scaled(Xm, kind):
    Xm = np.array(Xm, float)
    if kind == "standard":
        return {"means": fl(Xm.mean(0)), "stds": fl(Xm.std(0)), "scaled": fl((Xm - Xm.mean(0)) / Xm.std(0))}
    if kind == "minmax":
        lo, hi = Xm.min(0), Xm.max(0)
        return {"mins": fl(lo), "maxs": fl(hi), "scaled": fl((Xm - lo) / (hi - lo))}
    med = np.median(Xm, 0)
    iqr = np.percentile(Xm, 75, 0) - np.percentile(Xm, 25, 0)
    return {"medians": fl(med), "iqr": fl(iqr), "scaled": fl((Xm - med) / iqr)}


def rbf(Xm, g):
    Xm = np.array(Xm, float)
    K = np.exp(-g * ((Xm[:, None] - Xm[None]) ** 2).sum(2))
    n = len(Xm)
    return {"K": fl(K), "mean_offdiagonal": float((K.sum() - n) / (n * n - n))}


def conv2d(img, ker, s, p):
    img = np.pad(np.array(img, float), p)
    ker = np.array(ker, float)
    kh, kw = ker.shape
    oh, ow = (img.shape[0] - kh) // s + 1, (img.shape[1] - kw) // s + 1
    o = [[float((img[i * s:i * s + kh, j * s:j * s + kw] * ker).sum()) for j in range(ow)] for i in range(oh)]
    return {"output": o, "output_sum": float(np.sum(o))}


# ---- checking against the model and writing --------------------------------------------------------
def close(a, b, tol):
    if isinstance(a, list) or isinstance(b, list):
        return isinstance(a, list) and isinstance(b, list) and len(a) == len(b) and all(close(x, y, tol) for x, y in zip(a, b))
    if isinstance(a, str) or isinstance(b, str):
        return a == b
    return abs(float(a) - float(b)) <= tol * max(1.0, abs(float(a)), abs(float(b)))


def write_table(table):
    """Writes data/<table>.jsonl from ROWS; with the path of qn-cli as the first argument, each value
    is checked against the model's own computation and written as the model prints it."""
    cli = sys.argv[1] if len(sys.argv) > 1 else None
    out = []
    bad = 0
    for r in ROWS:
        row = {"q": r["q"], "capability": r["capability"]}
        if "output" in r:
            row.update(output=r["output"], inputs=r["inputs"], value=fl(r["value"]))
            if cli:
                req = json.dumps({"key": r["capability"], "inputs": r["inputs"], "target": r["output"]})
                res = json.loads(subprocess.run([cli, "compute"], input=req, capture_output=True, text=True).stdout)
                got = [e[1] for e in res.get("values", []) if e[0] == r["output"]]
                if res.get("outcome") != "SOLVED" or not got or not close(got[0], row["value"], r["tol"]):
                    bad += 1
                    print("DIFFERS:", r["q"], "\n  python", row["value"], "\n  model ", res, file=sys.stderr)
                else:
                    row["value"] = got[0]
        out.append(row)
    qs = [r["q"] for r in out]
    assert len(qs) == len(set(qs)), [q for q in qs if qs.count(q) > 1]
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", table + ".jsonl")
    with open(path, "w") as f:
        for row in out:
            f.write(json.dumps(row) + "\n")
    caps = {r["capability"] for r in out if r["capability"]}
    print(len(out), "rows,", sum("output" in r for r in out), "answered,", len(caps), "capabilities,", bad, "differ",
          file=sys.stderr)


# ---- formulas the second and third hard tables share ----

def bin_confusion(yt, yp):
    yt, yp = np.array(yt), np.array(yp)
    TP, FP = int(((yt == 1) & (yp == 1)).sum()), int(((yt == 0) & (yp == 1)).sum())
    FN, TN = int(((yt == 1) & (yp == 0)).sum()), int(((yt == 0) & (yp == 0)).sum())
    n = len(yt)
    return {"TP": TP, "FP": FP, "FN": FN, "TN": TN, "accuracy": (TP + TN) / n, "error_rate": (FP + FN) / n}


def hinge(yt, s):
    m = np.maximum(0, 1 - np.array(yt, float) * np.array(s, float))
    return {"hinge": float(m.mean()), "squared_hinge": float((m ** 2).mean()), "n_violations": int((m > 0).sum())}


def ap_rows(Rm):
    aps = []
    for row in Rm:
        hits, s = 0, 0.0
        for i, r in enumerate(row):
            if r:
                hits += 1
                s += hits / (i + 1)
        aps.append(s / hits if hits else 0.0)
    return {"average_precision": aps, "map": float(np.mean(aps))}


def mrr(Rm):
    rr = [next((1 / (i + 1) for i, r in enumerate(row) if r), 0.0) for row in Rm]
    return {"reciprocal_ranks": rr, "mrr": float(np.mean(rr))}


def top_k(yt, S, k):
    hits = sum(1 for y, row in zip(yt, S) if y in np.argsort(-np.array(row), kind="stable")[:k])
    return {"top_k_accuracy": hits / len(yt), "n_hits": hits}


def poly(x, z, g, c, d):
    return (g * float(np.dot(x, z)) + c) ** d


def cos_lr(lr_max, eta_min, T, e):
    return eta_min + (lr_max - eta_min) * (1 + math.cos(math.pi * e / T)) / 2


def step_lr(lr0, s, g, e):
    return {"lr": lr0 * g ** (e // s), "decays": e // s}


def temp_softmax(z, T):
    p = softmax(np.array(z, float) / T)
    return {"probabilities": fl(p), "entropy": float(-(p * np.log(p)).sum())}


def backprop_mse(x, t, W1, b1, W2, b2):
    """Gradients of the relu network under the mean squared error over the outputs."""
    x, W1, W2 = np.array(x, float), np.array(W1, float), np.array(W2, float)
    a = W1 @ x + b1
    h = np.maximum(a, 0)
    o = W2 @ h + b2
    d = 2 * (o - np.array(t, float)) / len(o)
    dh = (W2.T @ d) * (a > 0)
    return {"loss": float(np.mean((o - t) ** 2)), "dW2": fl(np.outer(d, h)), "db2": fl(d), "dW1": fl(np.outer(dh, x)),
            "db1": fl(dh)}
