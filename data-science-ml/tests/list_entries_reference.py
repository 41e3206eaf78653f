# Reference rows of ListEntryBelowTheNormalFloats in saturation_test.cpp, with Debian's
# /usr/bin/python3 and mpmath at 400 digits: each request has one list entry (or a few) whose
# exact value lies below the normal floats beside ordinary ones. Every output to 12 significant
# digits, "0" for an entry below the normal floats, and the assumptions the reply must hold.
# Neither the build nor CI runs it:
#   /usr/bin/python3 list_entries_reference.py
import json

from mpmath import mp, mpf, sqrt, exp

from twelve_digits import twelve_digits


mp.dps = 400
DBL_MIN = mpf(2) ** -1022
# The float just below 1e-300: 1e-300 minus it is one unit of its last place, about 1.6e-316.
NEXT = -float.fromhex("0x1.56e1fc2f8f358p-997")
assert abs(NEXT) < 1e-300 and float.fromhex("0x1.56e1fc2f8f359p-997") == 1e-300


def shown(x):
    return '"%s"' % (twelve_digits(x) if x != 0 and abs(x) >= DBL_MIN else "0")


def said(name, vs):
    below = sum(1 for x in vs if x != 0 and abs(x) < DBL_MIN)
    if not below:
        return None
    return "%d %s of %s %s below 2.2e-308 in magnitude and shown as 0" % (
        below, "entry" if below == 1 else "entries", name, "is" if below == 1 else "are")


def flat(v):
    return [x for r in v for x in (r if isinstance(r, list) else [r])] if isinstance(v, list) else [v]


def row(key, inputs, outputs):
    text = {k: v if isinstance(v, str) else json.dumps(v) if isinstance(v, list) else repr(v) for k, v in inputs.items()}
    want = ", ".join('{"%s", {%s}}' % (name, ", ".join(shown(x) for x in flat(vs))) for name, vs in outputs)
    texts = [t for t in (said(name, flat(vs)) for name, vs in outputs) if t]
    print('    {"%s", R"(%s)", {%s}, {%s}},' % (key, json.dumps(text), want, ", ".join('"%s"' % t for t in texts)))


def M(rows):
    return [[mpf(x) for x in r] for r in rows]


def linear(X, y, w, b):
    X, y, w, b = M(X), [mpf(t) for t in y], [mpf(t) for t in w], mpf(b)
    n = len(X)
    r = [sum(xj * wj for xj, wj in zip(x, w)) + b - t for x, t in zip(X, y)]
    loss = sum(e * e for e in r) / n
    grad_w = [2 * sum(X[i][j] * r[i] for i in range(n)) / n for j in range(len(w))]
    return loss, grad_w, 2 * sum(r) / n


# The gradient of the squared error: a tiny column times a tiny residual.
v = {"X": [[1e-300, 1.0], [0.0, 2.0]], "y": [0.5, 3.0], "w": [0.0, 0.5], "b": 1e-9}
loss, gw, gb = linear(**v)
row("ml_mse_gradient", v, [("loss", [loss]), ("grad_w", gw), ("grad_b", [gb])])

# One step of gradient descent moves a zero weight by lr times a tiny gradient.
v = {"X": [[1e-300, 1.0], [0.0, 2.0]], "y": [1.0, 3.0], "w": [0.0, 0.5], "b": 0.0, "lr": 1e-10}
loss, gw, gb = linear(v["X"], v["y"], v["w"], v["b"])
lr = mpf(v["lr"])
w_new = [mpf(w) - lr * g for w, g in zip(v["w"], gw)]
b_new = mpf(v["b"]) - lr * gb
after, _, _ = linear(v["X"], v["y"], w_new, b_new)
row("ml_gradient_descent_step_linear", v, [("w_new", w_new), ("b_new", [b_new]), ("loss_before", [loss]), ("loss_after", [after])])

# Two points of a cluster that cancel in their mean but for one unit of the last place.
X = [[1e-300, 0.0], [NEXT, 0.0], [5.0, 5.0], [6.0, 6.0]]
C = [[0.0, 0.0], [5.0, 5.0]]


def kmeans_step(X, C):
    X, C = M(X), M(C)
    labels = [min(range(len(C)), key=lambda c: sum((a - b) ** 2 for a, b in zip(x, C[c]))) for x in X]
    new = [[sum(X[i][j] for i in range(len(X)) if labels[i] == c) / labels.count(c) for j in range(len(X[0]))]
           for c in range(len(C))]
    # The step's inertia is to the centroids it was given; the converged one's to its own.
    step = sum(sum((a - b) ** 2 for a, b in zip(X[i], C[labels[i]])) for i in range(len(X)))
    final = sum(sum((a - b) ** 2 for a, b in zip(X[i], new[labels[i]])) for i in range(len(X)))
    return labels, new, step, final


labels, new, step, final = kmeans_step(X, C)
assert labels == [0, 0, 1, 1]
row("ml_kmeans_step", {"X": X, "C": C}, [("labels", labels), ("new_centroids", new), ("inertia", [step])])
row("ml_kmeans", {"X": X, "C": C}, [("centroids", new), ("labels", labels), ("inertia", [final])])

# A perceptron update that leaves a weight at one unit of the last place of 1e-300.
v = {"X": [[1e-300, 1.0, 1.0], [0.0, 0.0, -1.0]], "y": [1, -1], "w": [NEXT, -1.0, 0.5], "b": 0.0, "lr": 1.0}
w = [mpf(t) for t in v["w"]]
b = mpf(v["b"])
updates = 0
for x, label in zip(M(v["X"]), v["y"]):
    if (sum(a * c for a, c in zip(w, x)) + b) * label <= 0:
        w = [a + mpf(v["lr"]) * label * c for a, c in zip(w, x)]
        b += mpf(v["lr"]) * label
        updates += 1
row("ml_perceptron_epoch", v, [("w_new", w), ("b_new", [b]), ("n_updates", [updates])])

# A decision value (and so its distance) of one unit of the last place of 1e-300.
v = {"w": [1.0, 1.0], "b": 0.0, "X": [[1e-300, NEXT], [1.0, 2.0]]}
w = [mpf(t) for t in v["w"]]
f = [sum(a * c for a, c in zip(w, x)) + mpf(v["b"]) for x in M(v["X"])]
norm = sqrt(sum(a * a for a in w))
row("ml_linear_svm_decision", v, [("decision", f), ("classes", [1 if t > 0 else -1 for t in f]),
                                  ("margin_width", [2 / norm]), ("distances", [abs(t) / norm for t in f])])

# The same logit through the sigmoid: its probability 1/2, its class from its sign.
v = {"w": [1.0, 1.0], "b": 0.0, "X": [[1e-300, NEXT], [1.0, 2.0]]}
z = [sum(a * mpf(c) for a, c in zip(x, v["w"])) + mpf(v["b"]) for x in M(v["X"])]
row("ml_logistic_regression_predict", v, [("probabilities", [1 / (1 + exp(-t)) for t in z]),
                                          ("classes", [1 if t > 0 else 0 for t in z]), ("logits", z)])

# A convolution cell where the window's two products cancel to a unit of the last place.
v = {"image": [[1e-300, NEXT], [1.0, 2.0]], "kernel": [[1.0, 1.0]], "stride": 1, "padding": 0}
cells = [[sum(mpf(a) for a in r)] for r in v["image"]]
row("ml_conv2d_forward", v, [("output", cells), ("output_sum", [sum(flat(cells))])])


def moments(X):
    X = M(X)
    n, d = len(X), len(X[0])
    mean = [sum(X[i][j] for i in range(n)) / n for j in range(d)]
    var = [sum((X[i][j] - mean[j]) ** 2 for i in range(n)) / n for j in range(d)]
    return X, mean, var


# A column whose mean and variance lie below the normal floats; a tiny gamma takes its outputs
# there too.
v = {"X": [[1e-300, 1.0], [NEXT, 3.0]], "gamma": [1e-15, 1.0], "beta": [0.0, 0.0], "eps": 1e-5}
X, mean, var = moments(v["X"])
out = [[mpf(v["gamma"][j]) * (x[j] - mean[j]) / sqrt(var[j] + mpf(v["eps"])) + mpf(v["beta"][j]) for j in range(2)] for x in X]
row("ml_batch_norm_forward", v, [("output", out), ("batch_mean", mean), ("batch_var", var)])

# A column that cancels in its mean, and one whose spread is a unit of the last place.
for X in ([[1e-300, 1.0], [NEXT, 3.0]], [[1e-300, 1.0], [float.fromhex("0x1.56e1fc2f8f35ap-997"), 3.0]]):
    Xm, mean, var = moments(X)
    std = [sqrt(s) for s in var]
    row("ml_standard_scaler", {"X": X}, [("means", mean), ("stds", std),
                                          ("scaled", [[(x[j] - mean[j]) / std[j] for j in range(2)] for x in Xm])])


# Scalers whose ranges span 600 powers of ten: an entry of 1e-300 against a range near 1e300.
X = [[0.0, 1.0], [1e-300, 2.0], [1e300, 3.0]]
Xm = M(X)
lo, hi = [min(r[j] for r in Xm) for j in range(2)], [max(r[j] for r in Xm) for j in range(2)]
row("ml_minmax_scaler", {"X": X}, [("mins", lo), ("maxs", hi),
                                   ("scaled", [[(r[j] - lo[j]) / (hi[j] - lo[j]) for j in range(2)] for r in Xm])])


def quartile(xs, p):
    xs = sorted(xs)
    at = (len(xs) - 1) * mpf(p)
    k = int(mp.floor(at))
    return xs[k] + (at - k) * (xs[k + 1] - xs[k]) if k + 1 < len(xs) else xs[k]


X = [[-1e300, 1.0], [0.0, 2.0], [1e-300, 3.0], [1e300, 5.0]]
Xm = M(X)
cols = [[r[j] for r in Xm] for j in range(2)]
med = [quartile(c, 0.5) for c in cols]
iqr = [quartile(c, 0.75) - quartile(c, 0.25) for c in cols]
row("ml_robust_scaler", {"X": X}, [("medians", med), ("iqr", iqr),
                                   ("scaled", [[(r[j] - med[j]) / iqr[j] for j in range(2)] for r in Xm])])

# A pooling window whose entries cancel but for one unit of the last place of 1e-300.
v = {"X": [[1e-300, 0.0, 1.0, 2.0], [NEXT, 0.0, 3.0, 4.0]], "size": 2, "stride": 2}
Xm = M(v["X"])
windows = [[Xm[a][b] for a in range(2) for b in range(c, c + 2)] for c in (0, 2)]
row("ml_pooling", v, [("max_pool", [[max(w) for w in windows]]), ("avg_pool", [[sum(w) / 4 for w in windows]])])


# Attention over two equal keys: half of 1e-300 less its float neighbour, refined from the exact
# scores and proved below the normal floats.
def attention(Q, K, V):
    Q, K, V = M(Q), M(K), M(V)
    W = []
    for q in Q:
        s = [sum(a * b for a, b in zip(q, k)) / sqrt(len(q)) for k in K]
        e = [exp(x - max(s)) for x in s]
        W.append([x / sum(e) for x in e])
    return W, [[sum(w[t] * V[t][j] for t in range(len(K))) for j in range(len(V[0]))] for w in W]


v = {"Q": [[1.0]], "K": [[1.0], [1.0]], "V": [[1e-300, 1.0], [NEXT, 1.0]], "causal": "no"}
W, out = attention(v["Q"], v["K"], v["V"])
row("ml_scaled_dot_product_attention", v, [("weights", W), ("output", out), ("output_sum", [sum(flat(out))])])
v = {"Q": [[1.0, 0.0]], "K": [[1.0, 0.0], [1.0, 0.0]], "V": [[1e-300, 1.0], [NEXT, 1.0]], "heads": 2}
heads = [attention([[r[h]] for r in v["Q"]], [[r[h]] for r in v["K"]], [[r[h]] for r in v["V"]])[1] for h in range(2)]
out = [[heads[h][i][0] for h in range(2)] for i in range(1)]
row("ml_multihead_attention", v, [("output", out), ("output_sum", [sum(flat(out))])])


def ridge(X, y, alpha):
    X, y = M(X), [mpf(t) for t in y]
    n, d = len(X), len(X[0])
    mx = [sum(X[i][j] for i in range(n)) / n for j in range(d)]
    my = sum(y) / n
    Xc = [[X[i][j] - mx[j] for j in range(d)] for i in range(n)]
    yc = [t - my for t in y]
    A = mp.matrix([[sum(Xc[i][a] * Xc[i][c] for i in range(n)) + (mpf(alpha) if a == c else 0) for c in range(d)] for a in range(d)])
    rhs = mp.matrix([sum(Xc[i][a] * yc[i] for i in range(n)) for a in range(d)])
    w = list(mp.lu_solve(A, rhs))
    b = my - sum(m * c for m, c in zip(mx, w))
    mse = sum((sum(X[i][j] * w[j] for j in range(d)) + b - y[i]) ** 2 for i in range(n)) / n
    return w, b, mse


# A feature of size 1e-300 under a penalty of 1e10: its weight is near 1e-310.
v = {"X": [[1.0, 0.0], [2.0, 0.0], [3.0, 1e-300]], "y": [1.0, 2.0, 3.0], "alpha": 1e10}
w, b, mse = ridge(**v)
row("ml_ridge_regression", v, [("w", w), ("b", [b]), ("train_mse", [mse])])


# Two orthogonal columns: one of size 1e120 that explains 1e-190 of y, its weight near 1e-310,
# and one that explains the rest. Both centred, so b is 0.
v = {"X": [[1e120, 0.0], [-1e120, 0.0], [0.0, 1.0], [0.0, -1.0]], "y": [1e-190, -1e-190, 1.0, -1.0], "alpha": 1e-100}
X, y, n = M(v["X"]), [mpf(t) for t in v["y"]], 4
w = [(sum(X[i][j] * y[i] for i in range(n)) - n * mpf(v["alpha"])) / sum(X[i][j] ** 2 for i in range(n)) for j in range(2)]
row("ml_lasso_regression", v, [("w", w), ("b", [mpf(0)]), ("n_nonzero", [2])])


def least_squares(X, y):
    A = mp.matrix([[1] + r for r in X])
    Y = mp.matrix(y)
    beta = mp.lu_solve(A.T * A, A.T * Y)
    return lambda x: beta[0] + sum(beta[j + 1] * x[j] for j in range(len(x)))


# y on the line 2^-500 x but for rows 0-2 (whose errors cancel in the fit on rows 0-3) and one
# unit of the last place at row 4: the last fold's error is 2^-1101, the others near 1e-301.
u = 2.0 ** -500
v = {"X": [[0.0], [1.0], [2.0], [3.0], [4.0], [5.0]], "y": [u, -u, 3 * u, 3 * u, 4 * u + 2.0 ** -550, 5 * u], "k": 3}
X, y = M(v["X"]), [mpf(t) for t in v["y"]]
folds = []
for lo in (0, 2, 4):
    train = [i for i in range(6) if not lo <= i < lo + 2]
    fit = least_squares([X[i] for i in train], [y[i] for i in train])
    folds.append(sum((fit(X[i]) - y[i]) ** 2 for i in (lo, lo + 1)) / 2)
row("ml_kfold_cv_linear_regression", v, [("fold_mse", folds), ("mean_mse", [sum(folds) / 3])])


def adam(v, decoupled):
    w, g, m, s = ([mpf(x) for x in v[k]] for k in ("w", "grad", "m", "v"))
    lr, b1, b2, eps, t = mpf(v["lr"]), mpf(v["beta1"]), mpf(v["beta2"]), mpf(v["eps"]), v["t"]
    if decoupled:
        w = [x * (1 - lr * mpf(v["weight_decay"])) for x in w]
    m = [b1 * a + (1 - b1) * c for a, c in zip(m, g)]
    s = [b2 * a + (1 - b2) * c * c for a, c in zip(s, g)]
    w = [x - lr * (a / (1 - b1 ** t)) / (sqrt(c / (1 - b2 ** t)) + eps) for x, a, c in zip(w, m, s)]
    return [("m_new", m), ("v_new", s), ("w_new", w)]


# A first moment of one unit of the last place of 1e-300 (half of it, with beta1 = 1/2).
v = {"w": [1.0, -2.0], "grad": [NEXT, 1.0], "m": [1e-300, 1.0], "v": [1.0, 1.0], "t": 1, "lr": 0.001, "beta1": 0.5,
     "beta2": 0.999, "eps": 1e-08}
row("ml_adam_step", v, adam(v, False))
row("ml_adamw_step", dict(v, weight_decay=0.01), adam(dict(v, weight_decay=0.01), True))
# A step of lr / (1 + eps) that takes 1e-300 to within 1e-316 of 0: proven below the normal
# floats by the step's bound at 256 bits.
v = {"w": [1e-300, 1.0], "grad": [1.0, 1.0], "m": [0.0, 0.0], "v": [0.0, 0.0], "t": 1, "lr": 1e-300 * (1 + 1e-08),
     "beta1": 0.9, "beta2": 0.999, "eps": 1e-08}
row("ml_adam_step", v, adam(v, False))

# The momentum buffer cancels the gradient but for one unit of the last place.
v = {"w": [1.0, -2.0], "grad": [NEXT, 1.0], "buf": [2e-300, 0.2], "lr": 0.1, "momentum": 0.5, "nesterov": 0,
     "weight_decay": 0}
buf = [mpf(v["momentum"]) * mpf(a) + mpf(c) for a, c in zip(v["buf"], v["grad"])]
row("ml_sgd_momentum_step", v, [("buf_new", buf), ("w_new", [mpf(a) - mpf(v["lr"]) * c for a, c in zip(v["w"], buf)])])

# The nearest point one unit of the last place of 1e-300 away; inverse-distance weights then
# give its target all but 1e-316 of the weight.
X, y, x = [[1e-300], [5.0], [6.0]], [1.0, 2.0, 3.0], [-NEXT]
d = [abs(mpf(r[0]) - mpf(x[0])) for r in X]
row("ml_knn_classify", {"X": X, "y": [0, 0, 1], "x": x, "k": 2, "metric": "euclidean"},
    [("prediction", [0]), ("neighbor_distances", d[:2])])
row("ml_knn_regress", {"X": X, "y": y, "x": x, "k": 2, "metric": "euclidean", "weights": "distance"},
    [("prediction", [(mpf(y[0]) / d[0] + mpf(y[1]) / d[1]) / (1 / d[0] + 1 / d[1])]), ("neighbors", [0, 1]),
     ("neighbor_distances", d[:2])])
