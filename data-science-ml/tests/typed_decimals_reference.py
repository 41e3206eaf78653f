# Rows of typed_decimals_rows.h: requests drawn around each capability's worked example with inputs
# of 1 to 6 decimals, as people type them, and their outputs computed with mpmath at 120 digits (or
# exact fractions) from the exact binary value of every input, then rounded to 12 significant
# digits here, half to even, by integer arithmetic. For the capabilities whose last digit has gone
# wrong on such data, 25 or 100 times as many candidates are drawn and those whose reference
# lies closest to a 12-digit midpoint (well within 1e-13, relative) are kept. Neither the build nor CI runs it:
#   /usr/bin/python3 typed_decimals_reference.py > typed_decimals_rows.h   (every capability, 80-230 s of CPU)
#   /usr/bin/python3 typed_decimals_reference.py --rows <id> ...          (only those capabilities' rows)
# A capability's rows depend on nothing but its own function and id, so the rows printed for one
# id are the lines a full run writes for it, in the same place in id order.
import json
import random
import sys
import zlib
from fractions import Fraction as F

from mpmath import mp, mpf, exp, log, log1p, sqrt, cos, pi

mp.dps = 120
DBL_MIN = F(1, 2**1022)


# ---- numbers as typed, and their exact values ----

def dec(rng, lo, hi, places=None):
    # A decimal of 1 to 6 places in [lo, hi], written as a person would.
    d = places if places is not None else rng.randint(1, 6)
    v = round(rng.uniform(lo, hi), d)
    if v == 0:
        if lo > 0:
            return dec(rng, lo, hi, places)  # a positive input stays positive
        v = 0.0
    return f"{v:.{d}f}"


def ex(s):
    # The exact value of the double a decimal is read as.
    return F(float(s))


def m(s):
    return mpf(float(s))


def exact_of(x):
    # An mpf or a Fraction as an exact Fraction; below the normal floats (where a posterior may
    # lie 1e13 powers of two down) as 0, which every output there shows.
    if isinstance(x, F):
        return x
    if isinstance(x, int):
        return F(x)
    x = mpf(x)
    if abs(x) < mpf(2) ** -1022:
        return F(0)
    man, e = x.man_exp  # man_exp holds |x|
    return (-1 if x < 0 else 1) * F(man) * F(2) ** e


def floor_log10(q):
    q = abs(q)
    k = int(mp.floor(mp.log10(mpf(q.numerator) / q.denominator)))
    while F(10) ** k > q:
        k -= 1
    while F(10) ** (k + 1) <= q:
        k += 1
    return k


def twelve(x):
    # 12 significant digits, half to even, by exact decimal arithmetic.
    q = exact_of(x)
    if abs(q) < DBL_MIN:
        return "0.0"  # below the normal floats a bounded output shows 0.0
    k = floor_log10(q)
    scaled = abs(q) / F(10) ** (k - 11)
    n = round(scaled)  # Fraction rounds half to even
    if n == 10**12:
        n, k = 10**11, k + 1
    return ("-" if q < 0 else "") + f"{n}e{k - 11}"


def midpoint_distance(x):
    # Relative distance of x to the nearest 12-digit midpoint.
    q = abs(exact_of(x))
    if q == 0:
        return F(1)
    k = floor_log10(q)
    unit = F(10) ** (k - 11)
    frac = q / unit - int(q / unit)
    return abs(frac - F(1, 2)) * unit / q


def vec(xs):
    return "[" + ", ".join(xs) + "]"


def mat(rows):
    return "[" + ", ".join(vec(r) for r in rows) + "]"


def mq(q):
    # A Fraction (or an mpf) as an mpf at the working precision.
    return mpf(q.numerator) / q.denominator if isinstance(q, (F, int)) else mpf(q)


def sigmoid(z):
    return 1 / (1 + exp(-z))


def lse(zs):
    mx = max(zs)
    return mx + log(sum(exp(z - mx) for z in zs))


def dist(a, b):
    return sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))


# ---- the capabilities: each draws a request (inputs, JSON strings) and computes its outputs ----
# An output is a list of numbers; `None` in a list skips an entry the row does not fix.

CAPS = {}


def cap(key, count=20, near=0):
    # near: how many times count to draw, keeping the closest to a 12-digit midpoint.
    def wrap(f):
        CAPS[key] = (f, count, near)
        return f
    return wrap


@cap("ml_dense_forward_pass", 100, 25)
def dense(rng):
    n_in, n_h, n_out = rng.randint(1, 3), rng.randint(1, 3), rng.randint(1, 2)
    act = rng.choice(["relu", "tanh", "sigmoid"])
    outp = rng.choice(["identity", "sigmoid", "softmax"]) if n_out > 1 else rng.choice(["identity", "sigmoid"])
    x = [dec(rng, -3, 3) for _ in range(n_in)]
    W1 = [[dec(rng, -2, 2) for _ in range(n_in)] for _ in range(n_h)]
    b1 = [dec(rng, -2, 2) for _ in range(n_h)]
    W2 = [[dec(rng, -2, 2) for _ in range(n_h)] for _ in range(n_out)]
    b2 = [dec(rng, -1, 1) for _ in range(n_out)]
    inputs = {"x": vec(x), "W1": mat(W1), "b1": vec(b1), "activation": act, "W2": mat(W2), "b2": vec(b2), "output": outp}
    fa = {"relu": lambda v: max(v, mpf(0)), "tanh": mp.tanh, "sigmoid": sigmoid}[act]
    h = [fa(sum(m(w) * m(xi) for w, xi in zip(row, x)) + m(b)) for row, b in zip(W1, b1)]
    a = [sum(m(w) * hi for w, hi in zip(row, h)) + m(b) for row, b in zip(W2, b2)]
    if outp == "identity":
        o = a
    elif outp == "sigmoid":
        o = [sigmoid(v) for v in a]
    else:
        L = lse(a)
        o = [exp(v - L) for v in a]
    return inputs, {"hidden": h, "output": o, "max_output": [max(o)]}


@cap("ml_logistic_regression_predict", 100, 25)
def logistic_predict(rng):
    d = rng.randint(1, 3)
    rows = rng.randint(20, 60)
    w = [dec(rng, -2, 2, 6) for _ in range(d)]
    b = dec(rng, -2, 2, 6)
    X = [[dec(rng, -3, 3, 6) for _ in range(d)] for _ in range(rows)]
    z = [sum(m(a) * m(c) for a, c in zip(w, r)) + m(b) for r in X]
    return {"w": vec(w), "b": b, "X": mat(X)}, {
        "probabilities": [sigmoid(v) for v in z], "classes": [1 if v > 0 else 0 for v in z], "logits": z}


def quantile(col, p):
    s = sorted(col)
    pos = (len(s) - 1) * p
    lo = int(pos)
    hi = min(lo + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (pos - lo)


def clusters(rng, n, d, k, lo=-10, hi=10):
    while True:
        labels = [rng.randrange(k) for _ in range(n)]
        if len(set(labels)) == k:
            break
    X = [[dec(rng, lo, hi) for _ in range(d)] for _ in range(n)]
    return X, labels


def centroid(pts):
    return [sum(c) / len(pts) for c in zip(*pts)]


@cap("ml_davies_bouldin_index", 100, 100)
def davies_bouldin(rng):
    n = rng.randint(4, 8)
    X, labels = clusters(rng, n, 2, rng.randint(2, 3))
    P = [[m(v) for v in r] for r in X]
    ks = sorted(set(labels))
    groups = [[p for p, l in zip(P, labels) if l == k] for k in ks]
    cs = [centroid(g) for g in groups]
    s = [sum(dist(p, c) for p in g) / len(g) for g, c in zip(groups, cs)]
    db = sum(max((s[i] + s[j]) / dist(cs[i], cs[j]) for j in range(len(ks)) if j != i) for i in range(len(ks))) / len(ks)
    return {"X": mat(X), "labels": vec(str(l) for l in labels)}, {"davies_bouldin": [db]}


@cap("ml_rbf_kernel_matrix", 100, 25)
def rbf(rng):
    n, d = rng.randint(2, 4), rng.randint(1, 3)
    X = [[dec(rng, -10, 10) for _ in range(d)] for _ in range(n)]
    g = dec(rng, 0.001, 2)
    if float(g) == 0:
        g = "0.5"
    P = [[m(v) for v in r] for r in X]
    K = [exp(-m(g) * sum((a - b) ** 2 for a, b in zip(p, q))) for p in P for q in P]
    off = sum(K[i * n + j] for i in range(n) for j in range(n) if i != j) / (n * (n - 1))
    return {"X": mat(X), "gamma": g}, {"K": K, "mean_offdiagonal": [off]}


@cap("ml_logistic_loss_gradient", 100, 25)
def logistic_gradient(rng):
    n, d = rng.randint(1, 4), rng.randint(1, 4)
    X = [[dec(rng, -10, 10) for _ in range(d)] for _ in range(n)]
    y = [rng.randint(0, 1) for _ in range(n)]
    w = [dec(rng, -10, 10) for _ in range(d)]
    b = dec(rng, -5, 5)
    lam = rng.choice(["0", dec(rng, 0, 1)])
    z = [sum(m(a) * m(c) for a, c in zip(w, r)) + m(b) for r in X]
    loss = sum(log1p(exp(-abs(v))) + max(v, 0) - yi * v for v, yi in zip(z, y)) / n + m(lam) / 2 * sum(m(a) ** 2 for a in w)
    r = [sigmoid(v) - yi for v, yi in zip(z, y)]
    gw = [sum(ri * m(row[j]) for ri, row in zip(r, X)) / n + m(lam) * m(w[j]) for j in range(d)]
    return {"X": mat(X), "y": vec(str(v) for v in y), "w": vec(w), "b": b, "lam": lam}, {
        "loss": [loss], "grad_w": gw, "grad_b": [sum(r) / n]}


def logits(rng, k, lo=-10, hi=10):
    return [dec(rng, lo, hi) for _ in range(k)]


@cap("ml_softmax", 100, 100)
def softmax(rng):
    z = logits(rng, rng.randint(2, 6))
    zs = [m(v) for v in z]
    L = lse(zs)
    return {"z": vec(z)}, {"probabilities": [exp(v - L) for v in zs], "log_sum_exp": [L]}


@cap("ml_softmax_temperature", 100, 100)
def softmax_temperature(rng):
    z = logits(rng, rng.randint(2, 6))
    T = dec(rng, 0.1, 5)
    if float(T) == 0:
        T = "1.5"
    zs = [m(v) / m(T) for v in z]
    L = lse(zs)
    p = [exp(v - L) for v in zs]
    return {"z": vec(z), "T": T}, {"probabilities": p, "entropy": [-sum(q * log(q) for q in p)]}


@cap("ml_cross_entropy_logits", 100, 100)
def cross_entropy(rng):
    k = rng.randint(2, 6)
    z = logits(rng, k)
    y = rng.randrange(k)
    zs = [m(v) for v in z]
    L = lse(zs)
    p = [exp(v - L) for v in zs]
    return {"z": vec(z), "y": str(y)}, {
        "loss": [L - zs[y]], "probability": [p[y]], "gradient": [pi_ - (1 if i == y else 0) for i, pi_ in enumerate(p)]}


@cap("ml_focal_loss", 100, 100)
def focal(rng):
    n = rng.randint(1, 5)
    y = [rng.randint(0, 1) for _ in range(n)]
    z = logits(rng, n, -6, 6)
    gamma = rng.choice(["0", "1", "2", dec(rng, 0, 4)])
    alpha = dec(rng, 0, 1)
    loss, grad = mpf(0), []
    for yi, zi in zip(y, z):
        s = 1 if yi == 1 else -1
        pt = sigmoid(s * m(zi))
        q = 1 - pt if pt < mpf("0.5") else sigmoid(-s * m(zi))
        at = m(alpha) if yi == 1 else 1 - m(alpha)
        g = m(gamma)
        loss += -at * q ** g * log(pt)
        grad.append(s * at * q ** g * (g * pt * log(pt) - q) / n)
    return {"y": vec(str(v) for v in y), "z": vec(z), "gamma": gamma, "alpha": alpha}, {"loss": [loss / n], "gradient": grad}


@cap("ml_bce_with_logits", 100, 100)
def bce(rng):
    n = rng.randint(1, 5)
    y = [rng.choice(["0", "1", dec(rng, 0, 1)]) for _ in range(n)]
    z = logits(rng, n)
    zs, ys = [m(v) for v in z], [m(v) for v in y]
    loss = sum(max(a, 0) - a * t + log1p(exp(-abs(a))) for a, t in zip(zs, ys)) / n
    return {"y": vec(y), "z": vec(z)}, {"loss": [loss], "gradient": [(sigmoid(a) - t) / n for a, t in zip(zs, ys)]}


@cap("ml_backpropagation", 100, 25)
def backprop(rng):
    n_in, n_h = rng.randint(1, 3), rng.randint(1, 3)
    loss_kind = rng.choice(["mse", "cross_entropy"])
    n_out = rng.randint(2, 3) if loss_kind == "cross_entropy" else rng.randint(1, 2)
    act = rng.choice(["relu", "tanh", "sigmoid"])
    x = [dec(rng, -3, 3) for _ in range(n_in)]
    W1 = [[dec(rng, -2, 2) for _ in range(n_in)] for _ in range(n_h)]
    b1 = [dec(rng, -1, 1) for _ in range(n_h)]
    W2 = [[dec(rng, -2, 2) for _ in range(n_h)] for _ in range(n_out)]
    b2 = [dec(rng, -1, 1) for _ in range(n_out)]
    if loss_kind == "mse":
        t = [dec(rng, -2, 2) for _ in range(n_out)]
    else:
        c = rng.randrange(n_out)
        t = ["1" if i == c else "0" for i in range(n_out)]
    inputs = {"x": vec(x), "t": vec(t), "W1": mat(W1), "b1": vec(b1), "activation": act, "W2": mat(W2), "b2": vec(b2), "loss": loss_kind}
    xs, ts = [m(v) for v in x], [m(v) for v in t]
    a1 = [sum(m(w) * xi for w, xi in zip(row, xs)) + m(b) for row, b in zip(W1, b1)]
    if act == "relu":
        h, dh = [max(v, mpf(0)) for v in a1], [mpf(1) if v > 0 else mpf(0) for v in a1]
    elif act == "tanh":
        h = [mp.tanh(v) for v in a1]
        dh = [1 - v ** 2 for v in h]
    else:
        h = [sigmoid(v) for v in a1]
        dh = [v * (1 - v) for v in h]
    a2 = [sum(m(w) * hi for w, hi in zip(row, h)) + m(b) for row, b in zip(W2, b2)]
    if loss_kind == "mse":
        loss = sum((o - tt) ** 2 for o, tt in zip(a2, ts)) / n_out
        d2 = [2 * (o - tt) / n_out for o, tt in zip(a2, ts)]
    else:
        L = lse(a2)
        p = [exp(v - L) for v in a2]
        loss = -sum(tt * (v - L) for tt, v in zip(ts, a2))
        d2 = [pi_ - tt for pi_, tt in zip(p, ts)]
    dW2 = [d * hi for d in d2 for hi in h]
    d1 = [sum(d2[k] * m(W2[k][j]) for k in range(n_out)) * dh[j] for j in range(n_h)]
    dW1 = [d * xi for d in d1 for xi in xs]
    return inputs, {"loss": [loss], "dW1": dW1, "db1": d1, "dW2": dW2, "db2": d2}


@cap("ml_gaussian_naive_bayes", 100, 25)
def gaussian_nb(rng):
    d = rng.randint(1, 3)
    while True:
        n = rng.randint(4, 8)
        X, labels = clusters(rng, n, d, 2, -5, 5)
        counts = [labels.count(k) for k in (0, 1)]
        if min(counts) >= 2:
            break
    x = [dec(rng, -5, 5) for _ in range(d)]
    logs = []
    for k in (0, 1):
        rows = [[m(v) for v in r] for r, l in zip(X, labels) if l == k]
        nk = len(rows)
        lp = log(mpf(nk) / n)
        for j in range(d):
            mu = sum(r[j] for r in rows) / nk
            var = sum((r[j] - mu) ** 2 for r in rows) / nk
            if var == 0:
                return gaussian_nb(rng)
            lp += -log(2 * pi * var) / 2 - (m(x[j]) - mu) ** 2 / (2 * var)
        logs.append(lp)
    L = lse(logs)
    post = [exp(v - L) for v in logs]
    return {"X": mat(X), "y": vec(str(l) for l in labels), "x": vec(x)}, {
        "prediction": [0 if post[0] >= post[1] else 1], "classes": [0, 1], "posteriors": post}


def silhouettes(P, labels):
    out = []
    for i, p in enumerate(P):
        own = [dist(p, q) for j, q in enumerate(P) if j != i and labels[j] == labels[i]]
        if not own:
            out.append(mpf(0))
            continue
        a = sum(own) / len(own)
        b = min(sum(dist(p, q) for q, l in zip(P, labels) if l == k) / labels.count(k)
                for k in set(labels) if k != labels[i])
        out.append((b - a) / max(a, b))
    return out


@cap("ml_silhouette_score", 100, 25)
def silhouette(rng):
    n = rng.randint(4, 8)
    X, labels = clusters(rng, n, rng.randint(2, 3), 2)
    P = [[m(v) for v in r] for r in X]
    s = silhouettes(P, labels)
    # Below 1e-12 a sample is shown as 0.0.
    shown = [v if abs(v) >= mpf("1e-12") else mpf(0) for v in s]
    return {"X": mat(X), "labels": vec(str(l) for l in labels)}, {"silhouette": [sum(s) / n], "samples": shown}



# ---- every other capability, around its worked example ----

def labels_of(rng, n, k):
    return [rng.randrange(k) for _ in range(n)]


def lv(xs):
    return vec(str(v) for v in xs)


def dv(rng, n, lo, hi):
    return [dec(rng, lo, hi) for _ in range(n)]


def fxs(xs):
    return [ex(v) for v in xs]


def mean(xs):
    return sum(xs) / len(xs)


def adam_like(rng, decoupled):
    n = rng.randint(1, 3)
    w, g, mm = dv(rng, n, -3, 3), dv(rng, n, -2, 2), dv(rng, n, -1, 1)
    v = dv(rng, n, 0, 1)
    t = str(rng.randint(1, 20))
    lr, b1, b2 = dec(rng, 0.0001, 0.1), dec(rng, 0.8, 0.99), dec(rng, 0.9, 0.9999)
    eps = rng.choice(["1e-08", dec(rng, 0, 0.01)])
    inputs = {"w": vec(w), "grad": vec(g), "m": vec(mm), "v": vec(v), "t": t, "lr": lr, "beta1": b1, "beta2": b2, "eps": eps}
    wd = dec(rng, 0, 0.1) if decoupled else None
    if decoupled:
        inputs["weight_decay"] = wd
    mn = [ex(b1) * ex(a) + (1 - ex(b1)) * ex(c) for a, c in zip(mm, g)]
    vn = [ex(b2) * ex(a) + (1 - ex(b2)) * ex(c) ** 2 for a, c in zip(v, g)]
    T = int(t)
    out = []
    for wi, mi, vi in zip(w, mn, vn):
        mhat = mpf(mi.numerator) / mi.denominator / (1 - m(b1) ** T)
        vhat = mpf(vi.numerator) / vi.denominator / (1 - m(b2) ** T)
        base = m(wi) * (1 - m(lr) * m(wd)) if decoupled else m(wi)
        out.append(base - m(lr) * mhat / (sqrt(vhat) + m(eps)))
    return inputs, {"m_new": mn, "v_new": vn, "w_new": out}


cap("ml_adam_step")(lambda rng: adam_like(rng, False))
cap("ml_adamw_step")(lambda rng: adam_like(rng, True))


@cap("ml_adjusted_r2")
def adjusted_r2(rng):
    n = rng.randint(4, 8)
    yt, yp = dv(rng, n, 0, 50), dv(rng, n, 0, 50)
    p = rng.randint(1, n - 2)
    t, q = fxs(yt), fxs(yp)
    mu = mean(t)
    r2 = 1 - sum((a - b) ** 2 for a, b in zip(t, q)) / sum((a - mu) ** 2 for a in t)
    return {"y_true": vec(yt), "y_pred": vec(yp), "p": str(p)}, {"r2": [r2], "adjusted_r2": [1 - (1 - r2) * (n - 1) / (n - p - 1)]}


def binary_labels(rng, n):
    while True:
        y = labels_of(rng, n, 2)
        if 0 < sum(y) < n:
            return y


@cap("ml_average_precision")
def average_precision(rng):
    n = rng.randint(4, 10)
    y = binary_labels(rng, n)
    s = dv(rng, n, 0, 1)
    sc = fxs(s)
    P = sum(y)
    ts = sorted(set(sc), reverse=True)
    ap, trap, prev_r, prev_p = F(0), F(0), F(0), F(1)
    for t in ts:
        tp = sum(1 for a, b in zip(y, sc) if b >= t and a == 1)
        k = sum(1 for b in sc if b >= t)
        r, pr = F(tp, P), F(tp, k)
        ap += (r - prev_r) * pr
        trap += (r - prev_r) * (pr + prev_p) / 2
        prev_r, prev_p = r, pr
    return {"y_true": lv(y), "scores": vec(s)}, {"average_precision": [ap], "pr_auc_trapezoid": [trap]}


@cap("ml_balanced_accuracy")
def balanced_accuracy(rng):
    n = rng.randint(6, 12)
    k = rng.randint(2, 3)
    yt, yp = labels_of(rng, n, k), labels_of(rng, n, k)
    cls = sorted(set(yt))
    rec = [F(sum(1 for a, b in zip(yt, yp) if a == c and b == c), yt.count(c)) for c in cls]
    ba = mean(rec)
    K = len(cls)
    adj = (ba - F(1, K)) / (1 - F(1, K)) if K > 1 else None
    out = {"balanced_accuracy": [ba]}
    if adj is not None:
        out["adjusted"] = [adj]
    return {"y_true": lv(yt), "y_pred": lv(yp)}, out


@cap("ml_balanced_class_weights")
def class_weights(rng):
    n = rng.randint(4, 12)
    y = labels_of(rng, n, rng.randint(2, 4))
    cls = sorted(set(y))
    return {"y": lv(y)}, {"classes": cls, "weights": [F(n, len(cls) * y.count(c)) for c in cls]}


@cap("ml_batch_norm_forward")
def batch_norm(rng):
    n, d = rng.randint(2, 5), rng.randint(1, 3)
    X = [dv(rng, d, -10, 10) for _ in range(n)]
    gamma, beta = dv(rng, d, -2, 2), dv(rng, d, -2, 2)
    eps = rng.choice(["0", "1e-05", dec(rng, 0, 0.01)])
    cols = [[ex(r[j]) for r in X] for j in range(d)]
    mu = [mean(c) for c in cols]
    var = [mean([(x - u) ** 2 for x in c]) for c, u in zip(cols, mu)]
    if any(v + ex(eps) == 0 for v in var):
        return batch_norm(rng)
    out = [m(gamma[j]) * (m(X[i][j]) - mpf(mu[j].numerator) / mu[j].denominator) /
           sqrt(mpf(var[j].numerator) / var[j].denominator + m(eps)) + m(beta[j]) for i in range(n) for j in range(d)]
    return {"X": mat(X), "gamma": vec(gamma), "beta": vec(beta), "eps": eps}, {"output": out, "batch_mean": mu, "batch_var": var}


def naive_bayes_post(logs):
    L = lse(logs)
    return [exp(v - L) for v in logs]


def count_data(rng, rows, cols, top, query_top):
    # Whole-number features, two classes both present, a query and a smoothing alpha.
    while True:
        n, d = rng.randint(*rows), rng.randint(*cols)
        X = [[rng.randint(0, top) for _ in range(d)] for _ in range(n)]
        y = labels_of(rng, n, 2)
        if len(set(y)) == 2:
            return X, y, [rng.randint(0, query_top) for _ in range(d)], dec(rng, 0.1, 2)


def naive_bayes(X, y, x, alpha, logs):
    post = naive_bayes_post(logs)
    if abs(post[0] - post[1]) < mpf("1e-6"):
        raise ValueError("tied classes are refused")
    return {"X": mat([[str(v) for v in r] for r in X]), "y": lv(y), "x": lv(x), "alpha": alpha}, {
        "prediction": [0 if post[0] >= post[1] else 1], "classes": [0, 1], "posteriors": post}


@cap("ml_bernoulli_naive_bayes")
def bernoulli_nb(rng):
    X, y, x, alpha = count_data(rng, (4, 8), (2, 4), 1, 1)
    a, n, logs = m(alpha), len(X), []
    for c in (0, 1):
        rows = [r for r, l in zip(X, y) if l == c]
        lp = log(mpf(len(rows)) / n)
        for j in range(len(x)):
            pj = (sum(r[j] for r in rows) + a) / (len(rows) + 2 * a)
            lp += log(pj) if x[j] == 1 else log(1 - pj)
        logs.append(lp)
    return naive_bayes(X, y, x, alpha, logs)


@cap("ml_bias_variance_decomposition")
def bias_variance(rng):
    k, n = rng.randint(2, 4), rng.randint(1, 3)
    P = [dv(rng, n, 0, 5) for _ in range(k)]
    f = dv(rng, n, 0, 5)
    cols = [[ex(r[j]) for r in P] for j in range(n)]
    mus = [mean(c) for c in cols]
    bias = mean([(u - ex(t)) ** 2 for u, t in zip(mus, f)])
    var = mean([mean([(x - u) ** 2 for x in c]) for c, u in zip(cols, mus)])
    return {"P": mat(P), "f": vec(f)}, {"bias_squared": [bias], "variance": [var], "expected_mse": [bias + var]}


@cap("ml_binary_confusion_matrix")
def binary_confusion(rng):
    n = rng.randint(4, 12)
    yt, yp = labels_of(rng, n, 2), labels_of(rng, n, 2)
    c = lambda a, b: sum(1 for u, v in zip(yt, yp) if u == a and v == b)
    tp, fp, fn, tn = c(1, 1), c(0, 1), c(1, 0), c(0, 0)
    return {"y_true": lv(yt), "y_pred": lv(yp)}, {"TP": [tp], "FP": [fp], "FN": [fn], "TN": [tn],
                                                   "accuracy": [F(tp + tn, n)], "error_rate": [F(fp + fn, n)]}


@cap("ml_binary_metrics_from_counts")
def binary_counts(rng):
    tp, fp, fn, tn = (rng.randint(1, 500) for _ in range(4))
    n = tp + fp + fn + tn
    pr, rc, sp = F(tp, tp + fp), F(tp, tp + fn), F(tn, tn + fp)
    return {"TP": str(tp), "FP": str(fp), "FN": str(fn), "TN": str(tn)}, {
        "accuracy": [F(tp + tn, n)], "precision": [pr], "recall": [rc], "specificity": [sp], "f1": [F(2 * tp, 2 * tp + fp + fn)],
        "npv": [F(tn, tn + fn)], "balanced_accuracy": [(rc + sp) / 2], "fpr": [F(fp, fp + tn)], "fnr": [F(fn, fn + tp)],
        "jaccard": [F(tp, tp + fp + fn)]}


@cap("ml_brier_score")
def brier(rng):
    n = rng.randint(2, 8)
    y, p = labels_of(rng, n, 2), dv(rng, n, 0, 1)
    return {"y_true": lv(y), "p": vec(p)}, {"brier": [mean([(ex(a) - b) ** 2 for a, b in zip(p, y)])]}


def cluster_request(rng, lo=-10, hi=10):
    n = rng.randint(4, 8)
    X, labels = clusters(rng, n, rng.randint(1, 3), rng.randint(2, 3), lo, hi)
    return X, labels


@cap("ml_calinski_harabasz_index")
def calinski(rng):
    X, labels = cluster_request(rng)
    if len(set(labels)) == len(X):
        return calinski(rng)
    P = [fxs(r) for r in X]
    c = centroid(P)
    ks = sorted(set(labels))
    B = W = F(0)
    for k in ks:
        g = [p for p, l in zip(P, labels) if l == k]
        ck = centroid(g)
        B += len(g) * sum((a - b) ** 2 for a, b in zip(ck, c))
        W += sum(sum((a - b) ** 2 for a, b in zip(p, ck)) for p in g)
    n, K = len(X), len(ks)
    if W == 0:
        return calinski(rng)
    return {"X": mat(X), "labels": lv(labels)}, {"calinski_harabasz": [B * (n - K) / (W * (K - 1))], "between": [B], "within": [W]}


def per_class(yt, yp):
    cls = sorted(set(yt) | set(yp))
    pr, rc, f1, sup = [], [], [], []
    for c in cls:
        tp = sum(1 for a, b in zip(yt, yp) if a == c and b == c)
        pp, tt = yp.count(c), yt.count(c)
        p = F(tp, pp) if pp else F(0)
        r = F(tp, tt) if tt else F(0)
        pr.append(p)
        rc.append(r)
        f1.append(2 * p * r / (p + r) if p + r else F(0))
        sup.append(tt)
    return cls, pr, rc, f1, sup


@cap("ml_classification_report")
def classification_report(rng):
    n = rng.randint(6, 12)
    yt, yp = labels_of(rng, n, 3), labels_of(rng, n, 3)
    cls, pr, rc, f1, sup = per_class(yt, yp)
    return {"y_true": lv(yt), "y_pred": lv(yp)}, {"classes": cls, "precision": pr, "recall": rc, "f1": f1, "support": sup, "macro_f1": [mean(f1)]}


@cap("ml_cohen_kappa")
def cohen_kappa(rng):
    n = rng.randint(6, 12)
    y1, y2 = labels_of(rng, n, 3), labels_of(rng, n, 3)
    wk = rng.choice(["none", "linear", "quadratic"])
    cls = sorted(set(y1) | set(y2))
    idx = {c: i for i, c in enumerate(cls)}
    K = len(cls)
    wt = lambda i, j: (F(0) if i == j else F(1)) if wk == "none" else (F(abs(i - j)) if wk == "linear" else F((i - j) ** 2))
    O = [[0] * K for _ in range(K)]
    for a, b in zip(y1, y2):
        O[idx[a]][idx[b]] += 1
    r = [sum(row) for row in O]
    c = [sum(O[i][j] for i in range(K)) for j in range(K)]
    obs = sum(wt(i, j) * O[i][j] for i in range(K) for j in range(K))
    exp_ = sum(wt(i, j) * F(r[i] * c[j], n) for i in range(K) for j in range(K))
    if exp_ == 0:
        return cohen_kappa(rng)
    return {"y1": lv(y1), "y2": lv(y2), "weights": wk}, {"kappa": [1 - obs / exp_]}


@cap("ml_conv2d_forward")
def conv2d(rng):
    h, w = rng.randint(3, 5), rng.randint(3, 5)
    k = rng.randint(1, min(h, w, 3))
    img = [dv(rng, w, -5, 5) for _ in range(h)]
    ker = [dv(rng, k, -2, 2) for _ in range(k)]
    stride, pad = rng.randint(1, 2), rng.randint(0, 1)
    I = [[F(0)] * (w + 2 * pad) for _ in range(h + 2 * pad)]
    for i in range(h):
        for j in range(w):
            I[i + pad][j + pad] = ex(img[i][j])
    oh, ow = (h + 2 * pad - k) // stride + 1, (w + 2 * pad - k) // stride + 1
    out = [sum(I[i * stride + a][j * stride + b] * ex(ker[a][b]) for a in range(k) for b in range(k)) for i in range(oh) for j in range(ow)]
    return {"image": mat(img), "kernel": mat(ker), "stride": str(stride), "padding": str(pad)}, {"output": out, "output_sum": [sum(out)]}


@cap("ml_conv_output_size")
def conv_output_size(rng):
    n, k, s, p, d = rng.randint(8, 300), rng.randint(1, 7), rng.randint(1, 4), rng.randint(0, 3), rng.randint(1, 3)
    if n + 2 * p < d * (k - 1) + 1:
        return conv_output_size(rng)
    return {"n": str(n), "kernel": str(k), "stride": str(s), "padding": str(p), "dilation": str(d)}, {
        "output_size": [(n + 2 * p - d * (k - 1) - 1) // s + 1], "effective_kernel": [d * (k - 1) + 1]}


@cap("ml_conv_parameter_count")
def conv_params(rng):
    g = rng.choice([1, 2, 4])
    ci, co = g * rng.randint(1, 32), g * rng.randint(1, 32)
    kh, kw = rng.randint(1, 7), rng.randint(1, 7)
    bias = rng.choice(["true", "false"])
    wts = co * (ci // g) * kh * kw
    b = co if bias == "true" else 0
    return {"in_channels": str(ci), "out_channels": str(co), "kernel_h": str(kh), "kernel_w": str(kw), "groups": str(g), "bias": bias}, {
        "weights": [wts], "biases": [b], "total": [wts + b]}


@cap("ml_cosine_lr_schedule")
def cosine_lr(rng):
    lr_max, eta = dec(rng, 0.01, 1), dec(rng, 0, 0.01)
    T = rng.randint(1, 1000)
    e = rng.randint(0, T)
    return {"lr_max": lr_max, "eta_min": eta, "T_max": str(T), "epoch": str(e)}, {
        "lr": [m(eta) + (m(lr_max) - m(eta)) * (1 + cos(pi * e / T)) / 2]}


@cap("ml_dense_parameter_count")
def dense_params(rng):
    sizes = [rng.randint(1, 1000) for _ in range(rng.randint(2, 5))]
    bias = rng.choice(["true", "false"])
    per = [a * b + (b if bias == "true" else 0) for a, b in zip(sizes, sizes[1:])]
    return {"sizes": lv(sizes), "bias": bias}, {"per_layer": per, "total": [sum(per)]}


@cap("ml_distance_metrics")
def distance_metrics(rng):
    n = rng.randint(1, 5)
    x, z = dv(rng, n, -10, 10), dv(rng, n, -10, 10)
    a, b = [m(v) for v in x], [m(v) for v in z]
    if all(v == 0 for v in a) or all(v == 0 for v in b):
        return distance_metrics(rng)
    cs = sum(p * q for p, q in zip(a, b)) / (sqrt(sum(p * p for p in a)) * sqrt(sum(q * q for q in b)))
    X, Z = fxs(x), fxs(z)
    cross = sum(p * q for p, q in zip(X, Z))
    nx, nz = sum(p * p for p in X), sum(q * q for q in Z)
    # 1 - cos from its exact parts: (nx nz - cross^2) / (sqrt(nx nz) (sqrt(nx nz) + cross)) would cancel otherwise.
    root = sqrt(mpf(nx.numerator) / nx.denominator * mpf(nz.numerator) / nz.denominator)
    cd = 1 - cs if cross <= 0 else (mpf((nx * nz - cross ** 2).numerator) / (nx * nz - cross ** 2).denominator) / (root * (root + mpf(cross.numerator) / cross.denominator))
    return {"x": vec(x), "z": vec(z)}, {"euclidean": [dist(a, b)], "manhattan": [sum(abs(p - q) for p, q in zip(X, Z))],
                                        "chebyshev": [max(abs(p - q) for p, q in zip(X, Z))], "cosine_similarity": [cs], "cosine_distance": [cd]}


def unit_log(unit):
    return {"nats": mpf(1), "bits": log(2), "dits": log(10), "bans": log(10)}[unit]


@cap("ml_entropy")
def entropy(rng):
    k = rng.randint(2, 5)
    raw = [rng.randint(1, 1000) for _ in range(k)]
    d = rng.randint(3, 6)
    p = [f"{r / sum(raw):.{d}f}" for r in raw[:-1]]
    last = F(1) - sum(F(v) for v in p)
    if last <= 0:
        return entropy(rng)
    p.append(f"{float(last):.{d}f}")
    # Written to the same places, they sum to 1 as decimals but not always as doubles: keep those that do.
    if sum(ex(v) for v in p) != 1 or any(float(v) <= 0 for v in p):
        return entropy(rng)
    unit = rng.choice(["nats", "bits"])
    ps = [m(v) for v in p]
    H = -sum(q * log(q) for q in ps)
    u = unit_log(unit)
    return {"p": vec(p), "unit": unit}, {"entropy": [H / u], "perplexity": [exp(H)], "max_entropy": [log(k) / u], "normalized_entropy": [H / log(k)]}


@cap("ml_expected_calibration_error")
def ece(rng):
    n = rng.randint(4, 10)
    y, p = labels_of(rng, n, 2), dv(rng, n, 0, 1)
    nb = rng.randint(2, 10)
    ps = fxs(p)
    bins = {}
    for yi, pi_ in zip(y, ps):
        b = min(int(pi_ * nb), nb - 1)
        bins.setdefault(b, []).append((yi, pi_))
    gaps = [(len(v), abs(mean([a for a, _ in v]) - mean([b for _, b in v]))) for v in bins.values()]
    return {"y_true": lv(y), "p": vec(p), "n_bins": str(nb)}, {
        "ece": [sum(F(c, n) * g for c, g in gaps)], "mce": [max(g for _, g in gaps)], "n_nonempty_bins": [len(bins)]}


@cap("ml_fbeta_score")
def fbeta(rng):
    tp, fp, fn = rng.randint(1, 100), rng.randint(0, 100), rng.randint(0, 100)
    beta = dec(rng, 0.1, 3)
    if float(beta) == 0:
        beta = "1.5"
    b2 = ex(beta) ** 2
    p, r = F(tp, tp + fp), F(tp, tp + fn)
    return {"TP": str(tp), "FP": str(fp), "FN": str(fn), "beta": beta}, {"precision": [p], "recall": [r], "fbeta": [(1 + b2) * p * r / (b2 * p + r)]}


def gini_of(ys):
    n = len(ys)
    return 1 - sum(F(ys.count(c), n) ** 2 for c in set(ys))


@cap("ml_gini_split")
def gini_split(rng):
    n = rng.randint(4, 14)
    y, g = labels_of(rng, n, rng.randint(2, 3)), labels_of(rng, n, rng.randint(2, 3))
    parent = gini_of(y)
    children = sum(F(g.count(c), n) * gini_of([a for a, b in zip(y, g) if b == c]) for c in set(g))
    return {"y": lv(y), "g": lv(g)}, {"gini_parent": [parent], "gini_children": [children], "gini_decrease": [parent - children]}


@cap("ml_gradient_descent_step_linear")
def gd_linear(rng):
    n, d = rng.randint(2, 5), rng.randint(1, 2)
    X = [dv(rng, d, -5, 5) for _ in range(n)]
    y = dv(rng, n, -10, 10)
    w, b, lr = dv(rng, d, -2, 2), dec(rng, -2, 2), dec(rng, 0.001, 0.1)
    Xs, ys, ws, bs, lrs = [fxs(r) for r in X], fxs(y), fxs(w), ex(b), ex(lr)

    def loss(ws, bs):
        return mean([(sum(a * c for a, c in zip(ws, r)) + bs - t) ** 2 for r, t in zip(Xs, ys)])
    res = [sum(a * c for a, c in zip(ws, r)) + bs - t for r, t in zip(Xs, ys)]
    gw = [2 * sum(e * r[j] for e, r in zip(res, Xs)) / n for j in range(d)]
    gb = 2 * sum(res) / n
    wn = [a - lrs * g for a, g in zip(ws, gw)]
    bn = bs - lrs * gb
    return {"X": mat(X), "y": vec(y), "w": vec(w), "b": b, "lr": lr}, {"w_new": wn, "b_new": [bn], "loss_before": [loss(ws, bs)], "loss_after": [loss(wn, bn)]}


@cap("ml_hamming_loss")
def hamming(rng):
    n, k = rng.randint(2, 5), rng.randint(2, 4)
    A = [labels_of(rng, k, 2) for _ in range(n)]
    B = [labels_of(rng, k, 2) for _ in range(n)]
    mis = sum(1 for a, b in zip(A, B) for u, v in zip(a, b) if u != v)
    return {"Y_true": mat([[str(v) for v in r] for r in A]), "Y_pred": mat([[str(v) for v in r] for r in B])}, {
        "hamming_loss": [F(mis, n * k)], "subset_accuracy": [F(sum(1 for a, b in zip(A, B) if a == b), n)], "n_mismatches": [mis]}


@cap("ml_hinge_loss")
def hinge(rng):
    n = rng.randint(2, 8)
    y = [1 if v else -1 for v in binary_labels(rng, n)]
    s = dv(rng, n, -3, 3)
    mg = [1 - yi * ex(v) for yi, v in zip(y, s)]
    return {"y_true": lv(y), "scores": vec(s)}, {"hinge": [mean([max(v, F(0)) for v in mg])], "squared_hinge": [mean([max(v, F(0)) ** 2 for v in mg])],
                                                   "n_violations": [sum(1 for v in mg if v > 0)]}


@cap("ml_huber_loss")
def huber(rng):
    n = rng.randint(1, 6)
    yt, yp, delta = dv(rng, n, -10, 10), dv(rng, n, -10, 10), dec(rng, 0.1, 5)
    if float(delta) == 0:
        delta = "1.0"
    dl = ex(delta)
    e = [abs(ex(a) - ex(b)) for a, b in zip(yt, yp)]
    hub = mean([x * x / 2 if x <= dl else dl * (x - dl / 2) for x in e])
    sl1 = mean([x * x / (2 * dl) if x < dl else x - dl / 2 for x in e])
    D = m(delta)
    ph = sum(D ** 2 * (sqrt(1 + (mpf(x.numerator) / x.denominator / D) ** 2) - 1) for x in e) / n
    return {"y_true": vec(yt), "y_pred": vec(yp), "delta": delta}, {"huber": [hub], "smooth_l1": [sl1], "pseudo_huber": [ph]}


@cap("ml_impurity_from_counts")
def impurity(rng):
    c = [rng.randint(0, 50) for _ in range(rng.randint(2, 5))]
    if sum(c) == 0:
        return impurity(rng)
    n = sum(c)
    H = -sum(mpf(k) / n * log(mpf(k) / n) for k in c if k) / log(2)
    return {"counts": lv(c)}, {"entropy_bits": [H], "gini": [1 - sum(F(k, n) ** 2 for k in c)], "misclassification": [1 - F(max(c), n)]}


def H_of(xs):
    n = len(xs)
    return -sum(mpf(xs.count(c)) / n * log(mpf(xs.count(c)) / n) for c in set(xs))


@cap("ml_information_gain")
def information_gain(rng):
    n = rng.randint(4, 14)
    y, x = labels_of(rng, n, 2), labels_of(rng, n, 3)
    if len(set(x)) < 2:
        return information_gain(rng)
    l2 = log(2)
    Hy = H_of(y) / l2
    Hc = sum(mpf(x.count(v)) / n * H_of([a for a, b in zip(y, x) if b == v]) for v in set(x)) / l2
    si = H_of(x) / l2
    return {"y": lv(y), "x": lv(x)}, {"parent_entropy": [Hy], "conditional_entropy": [Hc], "information_gain": [Hy - Hc], "split_info": [si], "gain_ratio": [(Hy - Hc) / si]}


@cap("ml_joint_conditional_entropy")
def joint_entropy(rng):
    r, c = rng.randint(2, 3), rng.randint(2, 3)
    raw = [[rng.randint(0, 20) for _ in range(c)] for _ in range(r)]
    tot = sum(map(sum, raw))
    if tot == 0:
        return joint_entropy(rng)
    # Entries whose decimals sum to 1 exactly as doubles: multiples of 1/2^k.
    k = 2 ** rng.randint(3, 6)
    raw = [[round(v * k / tot) for v in row] for row in raw]
    diff = k - sum(map(sum, raw))
    raw[0][0] += diff
    if raw[0][0] < 0 or any(sum(row) == 0 for row in raw) or any(sum(raw[i][j] for i in range(r)) == 0 for j in range(c)):
        return joint_entropy(rng)
    P = [[repr(v / k) for v in row] for row in raw]
    unit = rng.choice(["nats", "bits"])
    u = unit_log(unit)
    Pm = [[mpf(v) / k for v in row] for row in raw]
    px = [sum(row) for row in Pm]
    py = [sum(Pm[i][j] for i in range(r)) for j in range(c)]
    h = lambda ps: -sum(q * log(q) for q in ps if q)
    Hxy, Hx, Hy = h([v for row in Pm for v in row]), h(px), h(py)
    mi = sum(Pm[i][j] * log(Pm[i][j] / (px[i] * py[j])) for i in range(r) for j in range(c) if Pm[i][j])
    return {"P": mat(P), "unit": unit}, {"H_XY": [Hxy / u], "H_X": [Hx / u], "H_Y": [Hy / u], "H_Y_given_X": [(Hxy - Hx) / u],
                                         "H_X_given_Y": [(Hxy - Hy) / u], "mutual_information": [mi / u]}


def lstsq(X, y):
    # Exact least squares with an intercept: the normal equations in fractions.
    A = [[F(1)] + r for r in X]
    d = len(A[0])
    M = [[sum(a[i] * a[j] for a in A) for j in range(d)] + [sum(a[i] * t for a, t in zip(A, y))] for i in range(d)]
    for c in range(d):
        p = next(i for i in range(c, d) if M[i][c] != 0)
        M[c], M[p] = M[p], M[c]
        for i in range(d):
            if i != c and M[i][c] != 0:
                f = M[i][c] / M[c][c]
                M[i] = [a - f * b for a, b in zip(M[i], M[c])]
    return [M[i][d] / M[i][i] for i in range(d)]


@cap("ml_kfold_cv_linear_regression")
def kfold_cv(rng):
    n = rng.randint(6, 10)
    k = rng.randint(2, 3)
    X = [[dec(rng, 0, 10)] for _ in range(n)]
    y = dv(rng, n, 0, 10)
    Xs, ys = [fxs(r) for r in X], fxs(y)
    q, r = divmod(n, k)
    sizes = [q + 1] * r + [q] * (k - r)
    mses, start = [], 0
    for s in sizes:
        test = range(start, start + s)
        tx = [Xs[i] for i in range(n) if i not in test]
        ty = [ys[i] for i in range(n) if i not in test]
        if len(set(v[0] for v in tx)) < 2:
            return kfold_cv(rng)
        beta = lstsq(tx, ty)
        mses.append(mean([(beta[0] + beta[1] * Xs[i][0] - ys[i]) ** 2 for i in test]))
        start += s
    return {"X": mat(X), "y": vec(y), "k": str(k)}, {"fold_mse": mses, "mean_mse": [mean(mses)]}


@cap("ml_kfold_sizes")
def kfold_sizes(rng):
    n = rng.randint(2, 1000)
    k = rng.randint(2, min(n, 20))
    q, r = divmod(n, k)
    t = [q + 1] * r + [q] * (k - r)
    return {"n": str(n), "k": str(k)}, {"test_sizes": t, "train_sizes": [n - v for v in t], "first_test_fold": [0, t[0] - 1]}


def distribution(rng, k, d):
    while True:
        raw = [rng.randint(1, 100) for _ in range(k)]
        p = [f"{r / sum(raw):.{d}f}" for r in raw[:-1]]
        last = F(1) - sum(F(v) for v in p)
        if last > 0:
            p.append(f"{float(last):.{d}f}")
            if sum(ex(v) for v in p) == 1 and all(float(v) > 0 for v in p):
                return p


@cap("ml_kl_divergence_discrete")
def kl(rng):
    k = rng.randint(2, 4)
    p, q = distribution(rng, k, rng.randint(2, 6)), distribution(rng, k, rng.randint(2, 6))
    unit = rng.choice(["nats", "bits"])
    u = unit_log(unit)
    P, Q = [m(v) for v in p], [m(v) for v in q]
    M = [(a + b) / 2 for a, b in zip(P, Q)]
    kl_ = lambda A, B: sum(a * log(a / b) for a, b in zip(A, B))
    return {"p": vec(p), "q": vec(q), "unit": unit}, {"kl_pq": [kl_(P, Q) / u], "kl_qp": [kl_(Q, P) / u], "js_divergence": [(kl_(P, M) + kl_(Q, M)) / 2 / u],
                                                      "cross_entropy": [-sum(a * log(b) for a, b in zip(P, Q)) / u], "entropy_p": [-sum(a * log(a) for a in P) / u]}


def sqdist(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b))


def kmeans_data(rng):
    n, d = rng.randint(4, 8), rng.randint(1, 2)
    X = [dv(rng, d, -10, 10) for _ in range(n)]
    C = [dv(rng, d, -10, 10) for _ in range(2)]
    return X, C, [fxs(r) for r in X], [fxs(r) for r in C]


def nearest(P, Cs):
    # Each point's nearest centroid; a tie or an empty cluster is another matter than digits.
    lab = []
    for p in P:
        ds = [sqdist(p, c) for c in Cs]
        if ds[0] == ds[1]:
            raise ValueError("a point equally near both centroids")
        lab.append(ds.index(min(ds)))
    if len(set(lab)) < len(Cs):
        raise ValueError("an empty cluster")
    return lab


@cap("ml_kmeans_step")
def kmeans_step(rng):
    X, C, P, Cs = kmeans_data(rng)
    lab = nearest(P, Cs)
    new = [v for c in range(2) for v in centroid([p for p, l in zip(P, lab) if l == c])]
    return {"X": mat(X), "C": mat(C)}, {"labels": lab, "new_centroids": new, "inertia": [sum(sqdist(p, Cs[l]) for p, l in zip(P, lab))]}


@cap("ml_kmeans")
def kmeans(rng):
    X, C, P, Cs = kmeans_data(rng)
    lab = None
    for _ in range(100):
        new = nearest(P, Cs)
        if new == lab:
            break
        lab = new
        Cs = [centroid([p for p, l in zip(P, lab) if l == c]) for c in range(2)]
    return {"X": mat(X), "C": mat(C)}, {"centroids": [v for c in Cs for v in c], "labels": lab, "inertia": [sum(sqdist(p, Cs[l]) for p, l in zip(P, lab))]}


def neighbours(rng, P, q, k, metric):
    ds = [sqdist(p, q) if metric == "euclidean" else sum(abs(a - b) for a, b in zip(p, q)) for p in P]
    order = sorted(range(len(P)), key=lambda i: (ds[i], i))
    if k < len(P) and ds[order[k - 1]] == ds[order[k]]:
        return None
    near = order[:k]
    shown = [sqrt(mpf(ds[i].numerator) / ds[i].denominator) if metric == "euclidean" else ds[i] for i in near]
    return near, shown, [ds[i] for i in near]


@cap("ml_knn_classify")
def knn_classify(rng):
    n, d = rng.randint(4, 8), rng.randint(1, 2)
    X = [dv(rng, d, -5, 5) for _ in range(n)]
    y = labels_of(rng, n, 2)
    x = dv(rng, d, -5, 5)
    k = rng.choice([1, 3])
    metric = rng.choice(["euclidean", "manhattan"])
    r = neighbours(rng, [fxs(v) for v in X], fxs(x), k, metric)
    if r is None:
        return knn_classify(rng)
    near, shown, _ = r
    votes = [sum(1 for i in near if y[i] == c) for c in (0, 1)]
    pred = 0 if votes[0] > votes[1] else 1
    return {"X": mat(X), "y": lv(y), "x": vec(x), "k": str(k), "metric": metric}, {
        "prediction": [pred], "votes": [votes[pred]], "neighbors": sorted(near), "neighbor_distances": shown}


@cap("ml_knn_regress")
def knn_regress(rng):
    n, d = rng.randint(3, 8), rng.randint(1, 2)
    X = [dv(rng, d, -5, 5) for _ in range(n)]
    y = dv(rng, n, -10, 10)
    x = dv(rng, d, -5, 5)
    k = rng.randint(1, 3)
    metric = rng.choice(["euclidean", "manhattan"])
    wts = "uniform"
    r = neighbours(rng, [fxs(v) for v in X], fxs(x), k, metric)
    if r is None:
        return knn_regress(rng)
    near, shown, _ = r
    return {"X": mat(X), "y": vec(y), "x": vec(x), "k": str(k), "metric": metric, "weights": wts}, {
        "prediction": [mean([ex(y[i]) for i in near])], "neighbors": sorted(near), "neighbor_distances": shown}


@cap("ml_label_smoothing_cross_entropy")
def label_smoothing(rng):
    k = rng.randint(2, 5)
    z = logits(rng, k)
    y = rng.randrange(k)
    eps = dec(rng, 0, 0.5)
    zs = [m(v) for v in z]
    L = lse(zs)
    q = [m(eps) / k + (1 - m(eps)) * (1 if j == y else 0) for j in range(k)]
    return {"z": vec(z), "y": str(y), "epsilon": eps}, {"loss": [-sum(a * (v - L) for a, v in zip(q, zs))], "gradient": [exp(v - L) - a for v, a in zip(zs, q)]}


@cap("ml_linear_svm_decision")
def svm_decision(rng):
    d, n = rng.randint(1, 3), rng.randint(1, 5)
    w, b = dv(rng, d, -3, 3), dec(rng, -2, 2)
    if all(float(v) == 0 for v in w):
        return svm_decision(rng)
    X = [dv(rng, d, -5, 5) for _ in range(n)]
    dv_ = [sum(ex(a) * ex(c) for a, c in zip(w, r)) + ex(b) for r in X]
    nw = sqrt(sum(m(a) ** 2 for a in w))
    return {"w": vec(w), "b": b, "X": mat(X)}, {"decision": dv_, "classes": [1 if v > 0 else -1 for v in dv_], "margin_width": [2 / nw],
                                               "distances": [abs(mpf(v.numerator) / v.denominator) / nw for v in dv_]}


@cap("ml_log_loss_binary")
def log_loss_binary(rng):
    n = rng.randint(1, 8)
    y = labels_of(rng, n, 2)
    p = [dec(rng, 0.000001, 0.999999) for _ in range(n)]
    if any(float(v) <= 0 or float(v) >= 1 for v in p):
        return log_loss_binary(rng)
    L = -sum(log(m(v)) if a == 1 else log1p(-m(v)) for a, v in zip(y, p)) / n
    return {"y_true": lv(y), "p": vec(p)}, {"log_loss": [L], "log_loss_bits": [L / log(2)]}


@cap("ml_log_loss_multiclass")
def log_loss_multiclass(rng):
    n, k = rng.randint(1, 4), rng.randint(2, 4)
    P = [distribution(rng, k, rng.randint(2, 6)) for _ in range(n)]
    y = [rng.randrange(k) for _ in range(n)]
    L = -sum(log(m(r[c])) for r, c in zip(P, y)) / n
    return {"y_true": lv(y), "P": mat(P)}, {"log_loss": [L], "perplexity": [exp(L)]}


@cap("ml_log_softmax")
def log_softmax(rng):
    z = logits(rng, rng.randint(2, 6))
    zs = [m(v) for v in z]
    L = lse(zs)
    return {"z": vec(z)}, {"log_probabilities": [v - L for v in zs], "log_sum_exp": [L]}


@cap("ml_loocv_linear_regression")
def loocv(rng):
    n = rng.randint(4, 8)
    X = [[dec(rng, 0, 10)] for _ in range(n)]
    y = dv(rng, n, 0, 10)
    Xs, ys = [fxs(r) for r in X], fxs(y)
    press = F(0)
    for i in range(n):
        tx = [Xs[j] for j in range(n) if j != i]
        if len(set(v[0] for v in tx)) < 2:
            return loocv(rng)
        beta = lstsq(tx, [ys[j] for j in range(n) if j != i])
        press += (beta[0] + beta[1] * Xs[i][0] - ys[i]) ** 2
    return {"X": mat(X), "y": vec(y)}, {"press": [press], "loocv_mse": [press / n]}


@cap("ml_mape")
def mape(rng):
    n = rng.randint(1, 6)
    yt, yp = dv(rng, n, 1, 500), dv(rng, n, 1, 500)
    v = mean([abs(ex(a) - ex(b)) / abs(ex(a)) for a, b in zip(yt, yp)])
    return {"y_true": vec(yt), "y_pred": vec(yp)}, {"mape": [v], "mape_percent": [100 * v]}


@cap("ml_matthews_correlation")
def mcc(rng):
    tp, fp, fn, tn = (rng.randint(1, 500) for _ in range(4))
    return {"TP": str(tp), "FP": str(fp), "FN": str(fn), "TN": str(tn)}, {
        "mcc": [(tp * tn - fp * fn) / sqrt(mpf((tp + fp) * (tp + fn) * (tn + fp) * (tn + fn)))]}


def ap_of(row):
    hits, total = 0, F(0)
    for i, r in enumerate(row):
        if r:
            hits += 1
            total += F(hits, i + 1)
    return total / hits if hits else F(0)


@cap("ml_mean_average_precision")
def mean_ap(rng):
    R = [binary_labels(rng, rng.randint(3, 8)) for _ in range(rng.randint(1, 4))]
    w = max(map(len, R))
    R = [r + [0] * (w - len(r)) for r in R]
    aps = [ap_of(r) for r in R]
    return {"R": mat([[str(v) for v in r] for r in R])}, {"average_precision": aps, "map": [mean(aps)]}


@cap("ml_mean_reciprocal_rank")
def mrr(rng):
    w = rng.randint(3, 8)
    R = [labels_of(rng, w, 2) for _ in range(rng.randint(1, 5))]
    rr = [F(1, r.index(1) + 1) if 1 in r else F(0) for r in R]
    return {"R": mat([[str(v) for v in r] for r in R])}, {"reciprocal_ranks": rr, "mrr": [mean(rr)]}


@cap("ml_mean_squared_log_error")
def msle(rng):
    n = rng.randint(1, 6)
    yt, yp = dv(rng, n, 0, 10), dv(rng, n, 0, 10)
    v = sum((log1p(m(a)) - log1p(m(b))) ** 2 for a, b in zip(yt, yp)) / n
    return {"y_true": vec(yt), "y_pred": vec(yp)}, {"msle": [v], "rmsle": [sqrt(v)]}


@cap("ml_minmax_scaler")
def minmax(rng):
    n, d = rng.randint(2, 6), rng.randint(1, 3)
    X = [dv(rng, d, -10, 10) for _ in range(n)]
    cols = [[ex(r[j]) for r in X] for j in range(d)]
    mins, maxs = [min(c) for c in cols], [max(c) for c in cols]
    if any(a == b for a, b in zip(mins, maxs)):
        return minmax(rng)
    return {"X": mat(X)}, {"mins": mins, "maxs": maxs, "scaled": [(ex(r[j]) - mins[j]) / (maxs[j] - mins[j]) for r in X for j in range(d)]}


@cap("ml_mse_gradient")
def mse_gradient(rng):
    n, d = rng.randint(1, 5), rng.randint(1, 3)
    X = [dv(rng, d, -5, 5) for _ in range(n)]
    y, w, b = dv(rng, n, -5, 5), dv(rng, d, -2, 2), dec(rng, -2, 2)
    res = [sum(ex(a) * ex(c) for a, c in zip(w, r)) + ex(b) - ex(t) for r, t in zip(X, y)]
    return {"X": mat(X), "y": vec(y), "w": vec(w), "b": b}, {"loss": [mean([e * e for e in res])],
                                                             "grad_w": [2 * sum(e * ex(r[j]) for e, r in zip(res, X)) / n for j in range(d)], "grad_b": [2 * sum(res) / n]}


@cap("ml_multiclass_confusion_matrix")
def multiclass_confusion(rng):
    n = rng.randint(4, 12)
    yt, yp = labels_of(rng, n, 3), labels_of(rng, n, 3)
    cls = sorted(set(yt) | set(yp))
    M = [sum(1 for a, b in zip(yt, yp) if a == i and b == j) for i in cls for j in cls]
    c = sum(1 for a, b in zip(yt, yp) if a == b)
    return {"y_true": lv(yt), "y_pred": lv(yp)}, {"classes": cls, "matrix": M, "n_correct": [c], "accuracy": [F(c, n)]}


@cap("ml_multiclass_hinge_loss")
def multiclass_hinge(rng):
    n, k = rng.randint(1, 4), rng.randint(3, 4)
    y = [rng.randrange(k) for _ in range(n)]
    D = [dv(rng, k, -3, 3) for _ in range(n)]
    cs = mean([max(F(0), 1 + max(ex(r[j]) for j in range(k) if j != c) - ex(r[c])) for r, c in zip(D, y)])
    ww = mean([sum(max(F(0), 1 + ex(r[j]) - ex(r[c])) for j in range(k) if j != c) / k for r, c in zip(D, y)])
    return {"y_true": lv(y), "D": mat(D)}, {"crammer_singer": [cs], "weston_watkins": [ww]}


def attention(Q, K, V, causal=False):
    d = len(Q[0])
    W, O = [], []
    for i, q in enumerate(Q):
        s = [sum(a * b for a, b in zip(q, k)) / sqrt(d) for k in K]
        if causal:
            s = s[:i + 1]
        L = lse(s)
        w = [exp(v - L) for v in s] + [mpf(0)] * (len(K) - len(s))
        W.append(w)
        O.append([sum(wj * V[j][c] for j, wj in enumerate(w)) for c in range(len(V[0]))])
    return W, O


@cap("ml_multihead_attention")
def multihead(rng):
    h = rng.choice([1, 2])
    dm = h * rng.randint(1, 2)
    nq, nk = rng.randint(1, 3), rng.randint(1, 3)
    Q = [dv(rng, dm, -2, 2) for _ in range(nq)]
    K = [dv(rng, dm, -2, 2) for _ in range(nk)]
    V = [dv(rng, dm, -5, 5) for _ in range(nk)]
    Qm, Km, Vm = ([[m(v) for v in r] for r in A] for A in (Q, K, V))
    dh = dm // h
    out = [[None] * dm for _ in range(nq)]
    for hh in range(h):
        sl = slice(hh * dh, (hh + 1) * dh)
        _, O = attention([r[sl] for r in Qm], [r[sl] for r in Km], [r[sl] for r in Vm])
        for i in range(nq):
            out[i][sl] = O[i]
    flat = [v for r in out for v in r]
    return {"Q": mat(Q), "K": mat(K), "V": mat(V), "heads": str(h)}, {"output": flat, "output_sum": [sum(flat)]}


@cap("ml_multinomial_naive_bayes")
def multinomial_nb(rng):
    X, y, x, alpha = count_data(rng, (3, 6), (2, 4), 5, 3)
    a, n, d, logs = m(alpha), len(X), len(x), []
    for c in (0, 1):
        rows = [r for r, l in zip(X, y) if l == c]
        tot = sum(map(sum, rows))
        lp = log(mpf(len(rows)) / n)
        for j in range(d):
            lp += x[j] * log((sum(r[j] for r in rows) + a) / (tot + a * d))
        logs.append(lp)
    return naive_bayes(X, y, x, alpha, logs)


def mutual_info(x, y):
    n = len(x)
    return sum(mpf(c) / n * log(mpf(n) * c / (x.count(a) * y.count(b)))
               for a in set(x) for b in set(y) for c in [sum(1 for u, v in zip(x, y) if u == a and v == b)] if c)


@cap("ml_mutual_information_labels")
def mi_labels(rng):
    n = rng.randint(4, 12)
    x, y = labels_of(rng, n, 3), labels_of(rng, n, 3)
    unit = rng.choice(["nats", "bits"])
    u = unit_log(unit)
    I, Hx, Hy = mutual_info(x, y), H_of(x), H_of(y)
    rest = Hx - I if abs(Hx - I) > mpf(10) ** -90 else mpf(0)  # exactly 0 where x follows from y
    return {"x": lv(x), "y": lv(y), "unit": unit}, {"mutual_information": [I / u], "H_x": [Hx / u], "H_y": [Hy / u], "H_x_given_y": [rest / u]}


@cap("ml_ndcg_at_k")
def ndcg(rng):
    n = rng.randint(3, 8)
    rel = [rng.randint(0, 3) for _ in range(n)]
    if not any(rel):
        return ndcg(rng)
    k = rng.randint(1, n)
    gain = rng.choice(["linear", "exponential"])
    g = (lambda r: mpf(r)) if gain == "linear" else (lambda r: mpf(2) ** r - 1)
    dcg = lambda rs: sum(g(r) / log(i + 2, 2) for i, r in enumerate(rs[:k]))
    a, b = dcg(rel), dcg(sorted(rel, reverse=True))
    return {"rel": lv(rel), "k": str(k), "gain": gain}, {"dcg": [a], "idcg": [b], "ndcg": [a / b]}


@cap("ml_normalized_mutual_information")
def nmi(rng):
    n = rng.randint(4, 12)
    x, y = labels_of(rng, n, 3), labels_of(rng, n, 3)
    if len(set(x)) < 2 or len(set(y)) < 2:
        return nmi(rng)
    method = rng.choice(["arithmetic", "geometric", "min", "max"])
    I, a, b = mutual_info(x, y), H_of(x), H_of(y)
    norm = {"arithmetic": (a + b) / 2, "geometric": sqrt(a * b), "min": min(a, b), "max": max(a, b)}[method]
    return {"labels_true": lv(x), "labels_pred": lv(y), "method": method}, {"nmi": [I / norm], "mutual_information": [I]}


@cap("ml_polynomial_kernel")
def polynomial_kernel(rng):
    n = rng.randint(1, 4)
    x, z = dv(rng, n, -3, 3), dv(rng, n, -3, 3)
    g, c0, deg = dec(rng, 0.1, 2), dec(rng, -1, 2), rng.randint(1, 4)
    return {"x": vec(x), "z": vec(z), "gamma": g, "coef0": c0, "degree": str(deg)}, {
        "kernel": [(ex(g) * sum(ex(a) * ex(b) for a, b in zip(x, z)) + ex(c0)) ** deg]}


@cap("ml_pooling")
def pooling(rng):
    h, w = rng.randint(2, 5), rng.randint(2, 5)
    X = [dv(rng, w, -10, 10) for _ in range(h)]
    size = rng.randint(1, min(h, w))
    stride = rng.randint(1, size)
    oh, ow = (h - size) // stride + 1, (w - size) // stride + 1
    wins = [[ex(X[i * stride + a][j * stride + b]) for a in range(size) for b in range(size)] for i in range(oh) for j in range(ow)]
    return {"X": mat(X), "size": str(size), "stride": str(stride)}, {"max_pool": [max(v) for v in wins], "avg_pool": [mean(v) for v in wins]}


@cap("ml_precision_recall_at_k")
def pr_at_k(rng):
    n = rng.randint(3, 10)
    rel = labels_of(rng, n, 2)
    nr = max(sum(rel), 1) + rng.randint(0, 3)
    k = rng.randint(1, n)
    hits = sum(rel[:k])
    return {"rel": lv(rel), "n_relevant": str(nr), "k": str(k)}, {"precision_at_k": [F(hits, k)], "recall_at_k": [F(hits, nr)], "hits": [hits], "hit_rate": [1 if hits else 0]}


@cap("ml_precision_recall_f1_averaged")
def prf_averaged(rng):
    n = rng.randint(6, 12)
    yt, yp = labels_of(rng, n, 3), labels_of(rng, n, 3)
    avg = rng.choice(["macro", "weighted", "micro"])
    cls, pr, rc, f1, sup = per_class(yt, yp)
    if avg == "macro":
        out = [mean(pr), mean(rc), mean(f1)]
    elif avg == "weighted":
        out = [sum(F(s, n) * v for s, v in zip(sup, vs)) for vs in (pr, rc, f1)]
    else:
        a = F(sum(1 for u, v in zip(yt, yp) if u == v), n)
        out = [a, a, a]
    return {"y_true": lv(yt), "y_pred": lv(yp), "average": avg}, {"precision": [out[0]], "recall": [out[1]], "f1": [out[2]]}


@cap("ml_quantile_loss")
def quantile_loss(rng):
    n = rng.randint(1, 6)
    yt, yp, a = dv(rng, n, -10, 10), dv(rng, n, -10, 10), dec(rng, 0.01, 0.99)
    al = ex(a)
    return {"y_true": vec(yt), "y_pred": vec(yp), "alpha": a}, {"pinball": [mean([max(al * (ex(u) - ex(v)), (al - 1) * (ex(u) - ex(v))) for u, v in zip(yt, yp)])]}


@cap("ml_rand_index")
def rand_index(rng):
    n = rng.randint(4, 12)
    x, y = labels_of(rng, n, 3), labels_of(rng, n, 3)
    pairs = [(i, j) for i in range(n) for j in range(i + 1, n)]
    tp = sum(1 for i, j in pairs if x[i] == x[j] and y[i] == y[j])
    same_x = sum(1 for i, j in pairs if x[i] == x[j])
    same_y = sum(1 for i, j in pairs if y[i] == y[j])
    tn = len(pairs) - same_x - same_y + tp
    N = len(pairs)
    ri = F(tp + tn, N)
    exp_ = F(same_x * same_y, N)
    mx = F(same_x + same_y, 2)
    if mx == exp_ or same_x == 0 or same_y == 0:
        return rand_index(rng)
    return {"labels_true": lv(x), "labels_pred": lv(y)}, {"rand_index": [ri], "adjusted_rand_index": [(tp - exp_) / (mx - exp_)],
                                                          "fowlkes_mallows": [tp / sqrt(mpf(same_x) * same_y)]}


@cap("ml_receptive_field")
def receptive_field(rng):
    L = rng.randint(1, 5)
    ks, ss, ds = [rng.randint(1, 7) for _ in range(L)], [rng.randint(1, 3) for _ in range(L)], [rng.randint(1, 3) for _ in range(L)]
    r, j = 1, 1
    for k, s, d in zip(ks, ss, ds):
        r += (k - 1) * d * j
        j *= s
    return {"kernels": lv(ks), "strides": lv(ss), "dilations": lv(ds)}, {"receptive_field": [r], "jump": [j]}


@cap("ml_regression_metrics")
def regression_metrics(rng):
    n = rng.randint(2, 7)
    yt, yp = dv(rng, n, -10, 10), dv(rng, n, -10, 10)
    t, p = fxs(yt), fxs(yp)
    e = [a - b for a, b in zip(t, p)]
    mu = mean(t)
    sst = sum((a - mu) ** 2 for a in t)
    if sst == 0:
        return regression_metrics(rng)
    me = mean(e)
    mse_ = mean([v * v for v in e])
    ae = sorted(abs(v) for v in e)
    med = ae[n // 2] if n % 2 else (ae[n // 2 - 1] + ae[n // 2]) / 2
    return {"y_true": vec(yt), "y_pred": vec(yp)}, {
        "mae": [mean([abs(v) for v in e])], "mse": [mse_], "rmse": [sqrt(mpf(mse_.numerator) / mse_.denominator)],
        "r2": [1 - sum(v * v for v in e) / sst], "explained_variance": [1 - mean([(v - me) ** 2 for v in e]) / (sst / n)],
        "median_ae": [med], "max_error": [ae[-1]]}


@cap("ml_ridge_regression")
def ridge(rng):
    n = rng.randint(3, 7)
    X = [[dec(rng, 0, 10)] for _ in range(n)]
    y = dv(rng, n, 0, 10)
    alpha = dec(rng, 0.01, 5)
    xs, ys, a = [ex(r[0]) for r in X], fxs(y), ex(alpha)
    mx, my = mean(xs), mean(ys)
    w = sum((u - mx) * (v - my) for u, v in zip(xs, ys)) / (sum((u - mx) ** 2 for u in xs) + a)
    b = my - w * mx
    return {"X": mat(X), "y": vec(y), "alpha": alpha}, {"w": [w], "b": [b], "train_mse": [mean([(w * u + b - v) ** 2 for u, v in zip(xs, ys)])]}


@cap("ml_rnn_parameter_count")
def rnn_params(rng):
    cell = rng.choice(["lstm", "gru", "rnn"])
    G = {"lstm": 4, "gru": 3, "rnn": 1}[cell]
    i, h, L = rng.randint(1, 300), rng.randint(1, 300), rng.randint(1, 3)
    bi = rng.choice(["true", "false"])
    dirs = 2 if bi == "true" else 1
    per = []
    for l in range(L):
        inp = i if l == 0 else h * dirs
        per.append(dirs * (G * h * (inp + h) + 2 * G * h))
    return {"cell": cell, "input_size": str(i), "hidden_size": str(h), "num_layers": str(L), "bidirectional": bi}, {"per_layer": per, "total": [sum(per)]}


@cap("ml_roc_auc")
def roc_auc(rng):
    n = rng.randint(4, 12)
    y = binary_labels(rng, n)
    s = [dec(rng, 0, 1, rng.randint(1, 2)) for _ in range(n)]
    sc = fxs(s)
    pos = [b for a, b in zip(y, sc) if a == 1]
    neg = [b for a, b in zip(y, sc) if a == 0]
    auc = F(sum(2 if p > q else 1 if p == q else 0 for p in pos for q in neg), 2 * len(pos) * len(neg))
    return {"y_true": lv(y), "scores": vec(s)}, {"auc": [auc], "gini": [2 * auc - 1], "n_pos": [len(pos)], "n_neg": [len(neg)]}


@cap("ml_scaled_dot_product_attention")
def sdpa(rng):
    d, nq, nk = rng.randint(1, 3), rng.randint(1, 3), rng.randint(1, 3)
    causal = rng.choice(["false", "true"]) if nq == nk else "false"
    Q = [dv(rng, d, -2, 2) for _ in range(nq)]
    K = [dv(rng, d, -2, 2) for _ in range(nk)]
    V = [dv(rng, rng.randint(1, 2) if False else d, -5, 5) for _ in range(nk)]
    W, O = attention(*([[m(v) for v in r] for r in A] for A in (Q, K, V)), causal=causal == "true")
    flat = [v for r in O for v in r]
    return {"Q": mat(Q), "K": mat(K), "V": mat(V), "causal": causal}, {"weights": [v for r in W for v in r], "output": flat, "output_sum": [sum(flat)]}


@cap("ml_sgd_momentum_step")
def sgd_momentum(rng):
    n = rng.randint(1, 3)
    w, g, buf = dv(rng, n, -3, 3), dv(rng, n, -2, 2), dv(rng, n, -1, 1)
    lr, mu, wd = dec(rng, 0.001, 0.5), dec(rng, 0, 0.99), rng.choice(["0", dec(rng, 0, 0.1)])
    nest = rng.choice(["false", "true"])
    out_b, out_w = [], []
    for a, c, bb in zip(w, g, buf):
        gg = ex(c) + ex(wd) * ex(a)
        nb = ex(mu) * ex(bb) + gg
        step = gg + ex(mu) * nb if nest == "true" else nb
        out_b.append(nb)
        out_w.append(ex(a) - ex(lr) * step)
    return {"w": vec(w), "grad": vec(g), "buf": vec(buf), "lr": lr, "momentum": mu, "nesterov": nest, "weight_decay": wd}, {"buf_new": out_b, "w_new": out_w}


@cap("ml_sigmoid")
def sigmoid_cap(rng):
    z = dec(rng, -20, 20)
    s = sigmoid(m(z))
    return {"z": z}, {"sigmoid": [s], "derivative": [s * sigmoid(-m(z))], "log_sigmoid": [-log1p(exp(-m(z))) if m(z) > 0 else m(z) - log1p(exp(m(z)))]}


@cap("ml_standard_scaler")
def standard_scaler(rng):
    n, d = rng.randint(2, 6), rng.randint(1, 3)
    X = [dv(rng, d, -10, 10) for _ in range(n)]
    cols = [[ex(r[j]) for r in X] for j in range(d)]
    mu = [mean(c) for c in cols]
    var = [mean([(x - u) ** 2 for x in c]) for c, u in zip(cols, mu)]
    if any(v == 0 for v in var):
        return standard_scaler(rng)
    sd = [sqrt(mpf(v.numerator) / v.denominator) for v in var]
    return {"X": mat(X)}, {"means": mu, "stds": sd, "scaled": [(m(r[j]) - mpf(mu[j].numerator) / mu[j].denominator) / sd[j] for r in X for j in range(d)]}


@cap("ml_step_lr_schedule")
def step_lr(rng):
    lr0, ss, g, e = dec(rng, 0.001, 1), rng.randint(1, 50), dec(rng, 0.1, 1), rng.randint(0, 200)
    if float(g) == 0:
        g = "0.5"
    k = e // ss
    return {"lr0": lr0, "step_size": str(ss), "gamma": g, "epoch": str(e)}, {"lr": [ex(lr0) * ex(g) ** k], "decays": [k]}


@cap("ml_threshold_metrics")
def threshold_metrics(rng):
    n = rng.randint(3, 10)
    y = labels_of(rng, n, 2)
    s = dv(rng, n, 0, 1)
    t = dec(rng, 0, 1)
    pred = [1 if ex(v) >= ex(t) else 0 for v in s]
    c = lambda a, b: sum(1 for u, v in zip(y, pred) if u == a and v == b)
    tp, fp, fn, tn = c(1, 1), c(0, 1), c(1, 0), c(0, 0)
    if tp + fp == 0 or tp + fn == 0:
        return threshold_metrics(rng)
    return {"y_true": lv(y), "scores": vec(s), "threshold": t}, {"TP": [tp], "FP": [fp], "FN": [fn], "TN": [tn],
                                                                  "precision": [F(tp, tp + fp)], "recall": [F(tp, tp + fn)], "accuracy": [F(tp + tn, n)]}


@cap("ml_top_k_accuracy")
def top_k(rng):
    n, K = rng.randint(1, 6), rng.randint(3, 4)
    y = [rng.randrange(K) for _ in range(n)]
    S = [dv(rng, K, 0, 1) for _ in range(n)]
    k = rng.randint(1, K - 1)
    hits = sum(1 for r, c in zip(S, y) if sum(1 for v in r if ex(v) > ex(r[c])) < k)
    return {"y_true": lv(y), "S": mat(S), "k": str(k)}, {"top_k_accuracy": [F(hits, n)], "n_hits": [hits]}


@cap("ml_train_test_split_sizes")
def split_sizes(rng):
    n = rng.randint(2, 10000)
    t = dec(rng, 0.01, 0.99)
    nt = -((-F(t) * n) // 1)
    if nt <= 0 or nt >= n:
        return split_sizes(rng)
    return {"n": str(n), "test_size": t}, {"n_test": [nt], "n_train": [n - nt]}


@cap("ml_transformer_parameter_count")
def transformer_params(rng):
    h = rng.choice([1, 2, 4, 8])
    d = h * rng.randint(1, 64)
    ff, L = rng.randint(1, 4096), rng.randint(1, 24)
    att, ffn, ln = 4 * d * d + 4 * d, 2 * d * ff + ff + d, 4 * d
    return {"d_model": str(d), "n_heads": str(h), "d_ff": str(ff), "n_layers": str(L)}, {
        "attention": [att], "feed_forward": [ffn], "layer_norms": [ln], "per_layer": [att + ffn + ln], "total": [L * (att + ffn + ln)]}


@cap("ml_triplet_loss")
def triplet(rng):
    d = rng.randint(1, 4)
    a, p, q = dv(rng, d, -3, 3), dv(rng, d, -3, 3), dv(rng, d, -3, 3)
    mg = dec(rng, 0, 2)
    A, P, Q = ([m(v) for v in x] for x in (a, p, q))
    dap, dan = dist(A, P), dist(A, Q)
    return {"anchor": vec(a), "positive": vec(p), "negative": vec(q), "margin": mg}, {"loss": [max(mpf(0), dap - dan + m(mg))], "d_ap": [dap], "d_an": [dan]}


@cap("ml_tweedie_deviance")
def tweedie(rng):
    n = rng.randint(1, 5)
    power = rng.choice(["0", "1", "1.5", "2", "3"])
    yt, yp = dv(rng, n, 0.1, 10), dv(rng, n, 0.1, 10)
    pw = m(power)
    tot = mpf(0)
    for a, b in zip(yt, yp):
        y, mu = m(a), m(b)
        if power == "0":
            tot += (y - mu) ** 2
        elif power == "1":
            tot += 2 * (y * log(y / mu) - y + mu)
        elif power == "2":
            tot += 2 * (log(mu / y) + y / mu - 1)
        else:
            tot += 2 * (y ** (2 - pw) / ((1 - pw) * (2 - pw)) - y * mu ** (1 - pw) / (1 - pw) + mu ** (2 - pw) / (2 - pw))
    return {"y_true": vec(yt), "y_pred": vec(yp), "power": power}, {"deviance": [tot / n]}


@cap("ml_warmup_cosine_lr_schedule")
def warmup_cosine(rng):
    lr_max, f = dec(rng, 0.0001, 0.1), dec(rng, 0.01, 1)
    warm = rng.randint(0, 50)
    total = rng.randint(warm + 1, 1000)
    eta = dec(rng, 0, float(lr_max))
    step = rng.randint(0, total)
    if float(f) == 0 or float(eta) >= float(lr_max):
        return warmup_cosine(rng)
    if step < warm:
        lr = m(lr_max) * (m(f) + (1 - m(f)) * step / mpf(warm))
    else:
        lr = m(eta) + (m(lr_max) - m(eta)) * (1 + cos(pi * (step - warm) / mpf(total - warm))) / 2
    return {"lr_max": lr_max, "start_factor": f, "warmup": str(warm), "total": str(total), "eta_min": eta, "step": str(step)}, {"lr": [lr]}



@cap("ml_homogeneity_completeness_v_measure")
def homogeneity(rng):
    n = rng.randint(4, 12)
    x, y = labels_of(rng, n, 3), labels_of(rng, n, 3)
    if len(set(x)) < 2 or len(set(y)) < 2:
        return homogeneity(rng)
    beta = rng.choice(["1", dec(rng, 0.1, 3)])
    if float(beta) == 0:
        beta = "2"
    I = mutual_info(x, y)
    h, c = I / H_of(x), I / H_of(y)
    B = m(beta)
    v = (1 + B) * h * c / (B * h + c) if h + c else mpf(0)
    return {"labels_true": lv(x), "labels_pred": lv(y), "beta": beta}, {"homogeneity": [h], "completeness": [c], "v_measure": [v]}


@cap("ml_adjusted_mutual_information")
def ami(rng):
    n = rng.randint(4, 12)
    x, y = labels_of(rng, n, 3), labels_of(rng, n, 3)
    if len(set(x)) < 2 or len(set(y)) < 2:
        return ami(rng)
    method = rng.choice(["arithmetic", "geometric", "min", "max"])
    I, a, b = mutual_info(x, y), H_of(x), H_of(y)
    lf = lambda k: mp.loggamma(k + 1)
    E = mpf(0)
    for u in set(x):
        for v in set(y):
            ai, bj = x.count(u), y.count(v)
            for nij in range(max(1, ai + bj - n), min(ai, bj) + 1):
                lp = lf(ai) + lf(bj) + lf(n - ai) + lf(n - bj) - lf(n) - lf(nij) - lf(ai - nij) - lf(bj - nij) - lf(n - ai - bj + nij)
                E += mpf(nij) / n * log(mpf(n) * nij / (ai * bj)) * exp(lp)
    norm = {"arithmetic": (a + b) / 2, "geometric": sqrt(a * b), "min": min(a, b), "max": max(a, b)}[method]
    return {"labels_true": lv(x), "labels_pred": lv(y), "method": method}, {"ami": [(I - E) / (norm - E)], "expected_mi": [E], "mutual_information": [I]}


def impurity_of(ys, criterion):
    n = len(ys)
    if criterion == "gini":
        return gini_of(ys)
    return H_of(ys) / log(2)


@cap("ml_decision_stump_classification")
def stump_classification(rng):
    n, d = rng.randint(4, 10), rng.randint(1, 2)
    X = [[rng.randint(0, 12) for _ in range(d)] for _ in range(n)]
    y = labels_of(rng, n, 2)
    crit = rng.choice(["gini", "entropy"])
    parent = impurity_of(y, crit)
    best = None
    for j in range(d):
        vals = sorted(set(r[j] for r in X))
        for lo, hi in zip(vals, vals[1:]):
            t = F(lo + hi, 2)
            left = [c for r, c in zip(X, y) if r[j] <= t]
            right = [c for r, c in zip(X, y) if r[j] > t]
            dec_ = parent - (len(left) * impurity_of(left, crit) + len(right) * impurity_of(right, crit)) / n
            if best is not None and abs(mq(dec_) - mq(best[0])) < mpf(10) ** -60:
                return stump_classification(rng)  # a tie: the choice among them is not this test's matter
            if best is None or mq(dec_) > mq(best[0]):
                best = (dec_, j, t, len(left), len(right))
    if best is None:
        return stump_classification(rng)
    return {"X": mat([[str(v) for v in r] for r in X]), "y": lv(y), "criterion": crit}, {
        "feature": [best[1]], "threshold": [best[2]], "impurity_decrease": [best[0]], "n_left": [best[3]], "n_right": [best[4]]}


@cap("ml_decision_stump_regression")
def stump_regression(rng):
    n, d = rng.randint(4, 10), rng.randint(1, 2)
    X = [[rng.randint(0, 12) for _ in range(d)] for _ in range(n)]
    y = dv(rng, n, -10, 10)
    ys = fxs(y)
    var = lambda v: mean([(a - mean(v)) ** 2 for a in v])
    parent = var(ys)
    best = None
    for j in range(d):
        vals = sorted(set(r[j] for r in X))
        for lo, hi in zip(vals, vals[1:]):
            t = F(lo + hi, 2)
            left = [c for r, c in zip(X, ys) if r[j] <= t]
            right = [c for r, c in zip(X, ys) if r[j] > t]
            dec_ = parent - (len(left) * var(left) + len(right) * var(right)) / n
            if best is not None and dec_ == best[0]:
                return stump_regression(rng)
            if best is None or dec_ > best[0]:
                best = (dec_, j, t, mean(left), mean(right))
    if best is None:
        return stump_regression(rng)
    return {"X": mat([[str(v) for v in r] for r in X]), "y": vec(y)}, {
        "feature": [best[1]], "threshold": [best[2]], "mse_decrease": [best[0]], "left_mean": [best[3]], "right_mean": [best[4]]}


@cap("ml_hierarchical_clustering")
def hierarchical(rng):
    n, d = rng.randint(3, 7), rng.randint(1, 2)
    X = [dv(rng, d, -10, 10) for _ in range(n)]
    method = rng.choice(["single", "complete", "average", "ward"])
    P = [[m(v) for v in r] for r in X]
    D = {(i, j): dist(P[i], P[j]) for i in range(n) for j in range(n) if i < j}
    size = {i: 1 for i in range(n)}
    nxt, heights = n, []
    while len(size) > 1:
        (i, j), h = min(D.items(), key=lambda kv: kv[1])
        near = sorted(D.values())
        if len(near) > 1 and near[1] - near[0] < mpf(10) ** -60:
            return hierarchical(rng)  # tied merges: the order is not this test's matter
        heights.append(h)
        new = {}
        for k in size:
            if k in (i, j):
                continue
            dik, djk = D[tuple(sorted((i, k)))], D[tuple(sorted((j, k)))]
            ni, nj, nk = size[i], size[j], size[k]
            if method == "single":
                v = min(dik, djk)
            elif method == "complete":
                v = max(dik, djk)
            elif method == "average":
                v = (ni * dik + nj * djk) / (ni + nj)
            else:
                v = sqrt(((ni + nk) * dik ** 2 + (nj + nk) * djk ** 2 - nk * h ** 2) / (ni + nj + nk))
            new[(k, nxt)] = v
        D = {kv: v for kv, v in D.items() if i not in kv and j not in kv}
        D.update(new)
        size[nxt] = size.pop(i) + size.pop(j)
        nxt += 1
    return {"X": mat(X), "method": method}, {"heights": heights, "final_height": [heights[-1]]}


@cap("ml_one_hot_encoding")
def one_hot(rng):
    words = ["red", "green", "blue", "cat", "dog", "oak"]
    vals = [rng.choice(words[:rng.randint(2, 6)]) for _ in range(rng.randint(2, 8))]
    cats = sorted(set(vals))
    return {"categories": "[" + ", ".join(vals) + "]"}, {
        "counts": [vals.count(c) for c in cats], "codes": [cats.index(v) for v in vals],
        "one_hot": [1 if cats.index(v) == j else 0 for v in vals for j in range(len(cats))]}


@cap("ml_pca")
def pca(rng):
    n, d = rng.randint(4, 7), rng.randint(2, 3)
    X = [dv(rng, d, -5, 5) for _ in range(n)]
    P = [fxs(r) for r in X]
    mu = centroid(P)
    C = [[sum((r[a] - mu[a]) * (r[b] - mu[b]) for r in P) / (n - 1) for b in range(d)] for a in range(d)]
    E, Q = mp.eigsy(mp.matrix([[mpf(v.numerator) / v.denominator for v in row] for row in C]))
    order = sorted(range(d), key=lambda i: -E[i])
    ev = [E[i] for i in order]
    if any(abs(a - b) < mpf(10) ** -30 for a, b in zip(ev, ev[1:])):
        return pca(rng)
    comp = [Q[a, order[0]] for a in range(d)]
    big = max(comp, key=abs)
    if big < 0:
        comp = [-v for v in comp]
    scores = [sum((mpf(r[a].numerator) / r[a].denominator - mpf(mu[a].numerator) / mu[a].denominator) * comp[a] for a in range(d)) for r in P]
    return {"X": mat(X)}, {"explained_variance": ev, "explained_variance_ratio": [v / sum(ev) for v in ev], "component_1": comp, "scores_1": scores}


@cap("ml_perceptron_epoch")
def perceptron(rng):
    n, d = rng.randint(2, 6), rng.randint(1, 3)
    X = [dv(rng, d, -3, 3) for _ in range(n)]
    y = [1 if v else -1 for v in binary_labels(rng, n)]
    w, b, lr = dv(rng, d, -1, 1), dec(rng, -1, 1), dec(rng, 0.01, 1)
    ws, bs, L = fxs(w), ex(b), ex(lr)
    ups = 0
    for r, t in zip(X, y):
        f = sum(a * ex(c) for a, c in zip(ws, r)) + bs
        if t * f <= 0:
            ws = [a + L * t * ex(c) for a, c in zip(ws, r)]
            bs += L * t
            ups += 1
    return {"X": mat(X), "y": lv(y), "w": vec(w), "b": b, "lr": lr}, {"w_new": ws, "b_new": [bs], "n_updates": [ups]}


@cap("ml_lasso_regression")
def lasso(rng):
    # One feature: the soft-thresholded slope on centred data, objective (1/2n)||y - Xw - b||^2 + alpha |w|.
    n = rng.randint(3, 8)
    X = [[dec(rng, 0, 10)] for _ in range(n)]
    y = dv(rng, n, 0, 10)
    alpha = dec(rng, 0.01, 2)
    xs, ys = [ex(r[0]) for r in X], fxs(y)
    mx, my = mean(xs), mean(ys)
    sxy = sum((u - mx) * (v - my) for u, v in zip(xs, ys)) / n
    sxx = sum((u - mx) ** 2 for u in xs) / n
    if sxx == 0:
        return lasso(rng)
    a = ex(alpha)
    w = (sxy - a) / sxx if sxy > a else (sxy + a) / sxx if sxy < -a else F(0)
    return {"X": mat(X), "y": vec(y), "alpha": alpha}, {"w": [w], "b": [my - w * mx], "n_nonzero": [1 if w else 0]}


@cap("ml_logistic_regression_fit")
def logistic_fit(rng):
    # One feature; Newton's method at 120 digits on 0.5 w^2 + C sum log(1 + exp(-s_i z_i)).
    n = rng.randint(4, 10)
    X = [[dec(rng, -3, 3)] for _ in range(n)]
    y = binary_labels(rng, n)
    C = dec(rng, 0.1, 5)
    if float(C) == 0:
        C = "1"
    xs, c = [m(r[0]) for r in X], m(C)
    w = b = mpf(0)
    for _ in range(200):
        p = [sigmoid(w * u + b) for u in xs]
        gw = w + c * sum((pi_ - t) * u for pi_, t, u in zip(p, y, xs))
        gb = c * sum(pi_ - t for pi_, t in zip(p, y))
        s = [pi_ * (1 - pi_) for pi_ in p]
        hww = 1 + c * sum(si * u * u for si, u in zip(s, xs))
        hwb = c * sum(si * u for si, u in zip(s, xs))
        hbb = c * sum(s)
        det = hww * hbb - hwb ** 2
        dw, db = (hbb * gw - hwb * gb) / det, (hww * gb - hwb * gw) / det
        w, b = w - dw, b - db
        if abs(dw) + abs(db) < mpf(10) ** -100:
            break
    obj = w * w / 2 + c * sum(log1p(exp(-(w * u + b))) if t == 1 else log1p(exp(w * u + b)) for u, t in zip(xs, y))
    acc = F(sum(1 for u, t in zip(xs, y) if (1 if w * u + b > 0 else 0) == t), n)
    return {"X": mat(X), "y": lv(y), "C": C}, {"w": [w], "b": [b], "objective": [obj], "train_accuracy": [acc]}


# ---- rows ----

def request_key(inputs):
    return json.dumps(inputs, sort_keys=True)


def score(outputs):
    best = F(1)
    for vs in outputs.values():
        for v in vs:
            if v is not None:
                best = min(best, midpoint_distance(v))
    return best


def rows_for(key, f, count, near, seed):
    rng = random.Random(seed)
    seen, drawn = set(), []
    tries = count * (near or 1)
    while len(drawn) < tries:
        try:
            inputs, outputs = f(rng)
        except (ZeroDivisionError, ValueError):
            continue  # a draw the capability refuses (a zero denominator): draw again
        k = request_key(inputs)
        if k in seen:
            continue
        seen.add(k)
        drawn.append((inputs, outputs))
    if near:
        # The closest to a 12-digit midpoint (of 25 or 100 times as many, well within 1e-13): the
        # binary inputs move a value by about 1e-17, so only the closest meet a wrong last digit.
        scored = sorted(((score(r[1]), i) for i, r in enumerate(drawn)))
        drawn = [drawn[i] for d, i in scored[:count]]
    return drawn


def cxx_row(key, inputs, outputs):
    want = {name: [twelve(v) for v in vs] for name, vs in outputs.items()}
    return '    {"%s", R"(%s)", R"(%s)"},' % (key, json.dumps(inputs), json.dumps(want))


def print_rows(key):
    f, count, near = CAPS[key]
    for inputs, outputs in rows_for(key, f, count, near, zlib.crc32(key.encode())):
        print(cxx_row(key, inputs, outputs))


def main():
    args = sys.argv[1:]
    only_rows = args[:1] == ["--rows"]
    keys = args[1:] if only_rows else sorted(CAPS)
    if args and not (only_rows and keys):
        sys.exit("usage: typed_decimals_reference.py [--rows <capability id> ...]")
    unknown = [k for k in keys if k not in CAPS]
    if unknown:
        sys.exit("no function in CAPS for " + ", ".join(unknown) + ': add one with @cap("<id>") that draws a request')
    if only_rows:
        for key in keys:
            print_rows(key)
        return
    print("// Printed by typed_decimals_reference.py beside this file; included inside typed_decimals_test.cpp.")
    print("#pragma once")
    print()
    print("const DecimalRow kDecimalRows[] = {")
    for key in keys:
        print_rows(key)
    print("};")


if __name__ == "__main__":
    main()
