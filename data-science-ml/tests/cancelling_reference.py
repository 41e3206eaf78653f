# Reference rows of the cancelling-argument table in saturation_test.cpp, with Debian's
# /usr/bin/python3 and mpmath at 1500 digits: every capability that refines a sum of tanh,
# sigmoid or exp terms, on a network, attention or model whose outputs cancel exactly, with one
# input entry at a time set to 1e-100, 1e-200 or 1e-300; each result from the exact values of
# the float inputs. An output that scales and has no normal float shows 0.0 beside a normal
# output, and wants a refusal (kInf) where none is normal; a bounded one shows 0.0. It prints
# the C++ rows; neither the build nor CI runs it:
#   /usr/bin/python3 cancelling_reference.py > rows.txt
import copy
import json
import math
import sys

from mpmath import mp, mpf, exp, tanh, sqrt

from twelve_digits import twelve_digits


mp.dps = 1500
DBL_MIN, DBL_MAX = mpf(2) ** -1022, (2 - mpf(2) ** -52) * mpf(2) ** 1023
TINY = [1e-100, 1e-200, 1e-300]
rows = []


def normal(x):
    return x == 0 or DBL_MIN <= abs(x) <= DBL_MAX


def shown(x, bounded):
    # An exact 0 (sigma(2) - 1 + sigma(-2)) is left as noise at the working precision's end.
    if abs(x) < mpf(10) ** (50 - mp.dps):
        x = mpf(0)
    if x == 0:
        return "0.0"
    if abs(x) < DBL_MIN:
        return "0.0" if bounded else "kInf"
    if abs(x) > DBL_MAX:
        return "kInf"
    return repr(float(x))


def flat(v):
    return [x for r in v for x in (r if isinstance(r, list) else [r])] if isinstance(v, list) else [v]


def listed(vs):
    # A list with a normal nonzero entry shows its entries below the normal floats as 0 (and says so).
    return len(vs) > 1 and any(abs(x) >= mpf(10) ** (50 - mp.dps) and DBL_MIN <= abs(x) <= DBL_MAX for x in vs)


def row(key, inputs, outputs, bounded=(), answered=False):
    # answered: a refusal fails the row whatever its inputs.
    every_normal = answered or all(normal(mpf(x)) for v in inputs.values() if not isinstance(v, str) for x in flat(v)) and all(
        normal(x) for _, vs in outputs for x in vs)
    text = {k: v if isinstance(v, str) else json.dumps(v) if isinstance(v, list) else repr(v) for k, v in inputs.items()}
    # A value below the normal floats is shown as 0 while another output has a normal one to show.
    answered = any(listed(vs + [mpf(0)]) for _, vs in outputs)
    want = ", ".join('{"%s", {%s}}' % (name, ", ".join(shown(x, name in bounded or answered) for x in vs))
                     for name, vs in outputs)
    rows.append('    {"%s", R"(%s)", %s, {%s}},' % (key, json.dumps(text), "true" if every_normal else "false", want))


def variants(base, names):
    # The base, then one entry of one input at a time set to each tiny value.
    yield base
    for name in names:
        for i in range(len(flat(base[name]))):
            for t in TINY:
                v = copy.deepcopy(base)
                if isinstance(v[name], list) and isinstance(v[name][0], list):
                    cols = len(v[name][0])
                    v[name][i // cols][i % cols] = t
                elif isinstance(v[name], list):
                    v[name][i] = t
                else:
                    v[name] = t
                yield v


def act(name, z):
    if name == "tanh":
        return tanh(z)
    if name == "relu":
        return z if z > 0 else mpf(0)
    return 1 / (1 + exp(-z))


def act_derivative(name, z):
    if name == "tanh":
        return 1 - tanh(z) ** 2
    if name == "relu":
        return mpf(1) if z > 0 else mpf(0)
    s = 1 / (1 + exp(-z))
    return s * (1 - s)


def forward(v, a):
    x = [mpf(e) for e in v["x"]]
    z1 = [sum(mpf(w) * xi for w, xi in zip(r, x)) + mpf(b) for r, b in zip(v["W1"], v["b1"])]
    h = [act(a, z) for z in z1]
    z2 = [sum(mpf(w) * hj for w, hj in zip(r, h)) + mpf(b) for r, b in zip(v["W2"], v["b2"])]
    return z1, h, z2


# Two equal hidden units weighed +1 and -1: the output is 0 until one entry moves a unit by a
# tiny amount.
NET = {"x": [1.0, 0.5], "W1": [[1.0, 1.0], [1.0, 1.0]], "b1": [0.0, 0.0], "W2": [[1.0, -1.0]], "b2": [0.0]}
for a in ("tanh", "sigmoid", "relu"):
    for out in ("identity", "sigmoid"):
        for v in variants(NET, ["x", "W1", "b1", "W2", "b2"]):
            z1, h, z2 = forward(v, a)
            y = z2 if out == "identity" else [1 / (1 + exp(-z)) for z in z2]
            bounded = ("hidden",) if a != "relu" else ()
            if out == "sigmoid":
                bounded += ("output", "max_output")
            row("ml_dense_forward_pass", dict(v, activation=a, output=out),
                [("hidden", h), ("output", y), ("max_output", [max(y)])], bounded)
    for v in variants(dict(NET, t=[0.0]), ["x", "t", "W1", "b1", "W2", "b2"]):
        z1, h, z2 = forward(v, a)
        K = len(z2)
        diff = [z - mpf(t) for z, t in zip(z2, v["t"])]
        delta2 = [2 * d / K for d in diff]
        delta1 = [sum(delta2[k] * mpf(v["W2"][k][j]) for k in range(K)) * act_derivative(a, z1[j]) for j in range(len(h))]
        row("ml_backpropagation", dict(v, activation=a, loss="mse"),
            [("loss", [sum(d * d for d in diff) / K]), ("dW1", [d * mpf(xi) for d in delta1 for xi in v["x"]]),
             ("db1", delta1), ("dW2", [d * hj for d in delta2 for hj in h]), ("db2", delta2)])


def attention(Q, K, V):
    d = len(Q[0])
    out = []
    weights = []
    for q in Q:
        s = [sum(mpf(a) * mpf(b) for a, b in zip(q, k)) / sqrt(d) for k in K]
        top = max(s)
        e = [exp(x - top) for x in s]
        w = [x / sum(e) for x in e]
        weights.append(w)
        out.append([sum(w[t] * mpf(V[t][j]) for t in range(len(K))) for j in range(len(V[0]))])
    return weights, out


# Two keys of equal score and values of opposite sign: the output is 0 until one entry moves.
ATT = {"Q": [[1.0, 0.0]], "K": [[1.0, 1.0], [1.0, 0.0]], "V": [[1.0, 2.0], [-1.0, -2.0]]}
for v in variants(ATT, ["Q", "K", "V"]):
    w, o = attention(v["Q"], v["K"], v["V"])
    row("ml_scaled_dot_product_attention", dict(v, causal="no"),
        [("weights", [x for r in w for x in r]), ("output", [x for r in o for x in r]),
         ("output_sum", [sum(x for r in o for x in r)])], ("weights",))
    for heads in (1, 2):
        width = 2 // heads
        blocks = []
        for h in range(heads):
            cols = slice(h * width, (h + 1) * width)
            blocks.append(attention([r[cols] for r in v["Q"]], [r[cols] for r in v["K"]], [r[cols] for r in v["V"]])[1])
        o = [[x for b in blocks for x in b[i]] for i in range(len(v["Q"]))]
        # The sum is taken over the outputs as shown, to 12 digits.
        shown_o = [mpf(float("%.12g" % x)) if normal(x) else mpf(0) for r in o for x in r]
        row("ml_multihead_attention", dict(v, heads=heads), [("output", [x for r in o for x in r]), ("output_sum", [sum(shown_o)])])


def sigmoid(z):
    return 1 / (1 + exp(-z))


# A model whose logits are 0 at every sample.
PRED = {"w": [1.0, -1.0], "b": 0.0, "X": [[1.0, 1.0], [2.0, 2.0]]}
for v in variants(PRED, ["w", "b", "X"]):
    z = [sum(mpf(a) * mpf(b) for a, b in zip(r, v["w"])) + mpf(v["b"]) for r in v["X"]]
    row("ml_logistic_regression_predict", v,
        [("probabilities", [sigmoid(x) for x in z]), ("classes", [1 if x > 0 else 0 for x in z]), ("logits", z)],
        ("probabilities",))

def logistic_gradient_row(v):
    n = len(v["y"])
    z = [sum(mpf(a) * mpf(b) for a, b in zip(r, v["w"])) + mpf(v["b"]) for r in v["X"]]
    r = [sigmoid(zi) - mpf(yi) for zi, yi in zip(z, v["y"])]
    loss = sum(-mpf(yi) * mp.log(sigmoid(zi)) - (1 - mpf(yi)) * mp.log(1 - sigmoid(zi)) for zi, yi in zip(z, v["y"])) / n
    loss += mpf(v["lam"]) * sum(mpf(wj) ** 2 for wj in v["w"]) / 2
    grad_w = [sum(r[i] * mpf(v["X"][i][j]) for i in range(n)) / n + mpf(v["lam"]) * mpf(v["w"][j]) for j in range(len(v["w"]))]
    row("ml_logistic_loss_gradient", dict(v), [("loss", [loss]), ("grad_w", grad_w), ("grad_b", [sum(r) / n])])


# Residuals sigma(2) - 1 and sigma(-2) that cancel in the bias's gradient.
GRAD = {"X": [[1.0, 0.5], [-1.0, 0.5]], "y": [1.0, 0.0], "w": [2.0, 0.0], "b": 0.0, "lam": 0.001}
for v in variants(GRAD, ["X", "w", "b", "lam"]):
    logistic_gradient_row(v)

# Standardised entries -1 and 1 shifted by beta = 1: half the outputs are 0.
NORM = {"X": [[1.0, 2.0], [3.0, 4.0]], "gamma": [1.0, 1.0], "beta": [1.0, 1.0], "eps": 0.0}
for v in variants(NORM, ["X", "gamma", "beta", "eps"]):
    X = [[mpf(e) for e in r] for r in v["X"]]
    n, d = len(X), len(X[0])
    mean = [sum(X[i][j] for i in range(n)) / n for j in range(d)]
    var = [sum((X[i][j] - mean[j]) ** 2 for i in range(n)) / n for j in range(d)]
    out = [mpf(v["gamma"][j]) * (X[i][j] - mean[j]) / sqrt(var[j] + mpf(v["eps"])) + mpf(v["beta"][j])
           for i in range(n) for j in range(d)]
    row("ml_batch_norm_forward", v, [("output", out), ("batch_mean", mean), ("batch_var", var)])



def dense_rows(v, a, out):
    z1, h, z2 = forward(v, a)
    y = z2 if out == "identity" else [sigmoid(z) for z in z2]
    bounded = ("hidden",) if a != "relu" else ()
    if out == "sigmoid":
        bounded += ("output", "max_output")
    row("ml_dense_forward_pass", dict(v, activation=a, output=out), [("hidden", h), ("output", y), ("max_output", [max(y)])],
        bounded)


# The faults reported in use, each as it was met.
REPRO = {"x": [1.0, 1e-100], "W1": [[1.0, 1.0], [1.0, 0.0]], "b1": [0.0, 0.0], "W2": [[1.0, -1.0]], "b2": [0.0]}
dense_rows(REPRO, "tanh", "identity")
z1, h, z2 = forward(REPRO, "tanh")
delta1 = [2 * z2[0] * mpf(REPRO["W2"][0][j]) * act_derivative("tanh", z1[j]) for j in range(2)]
row("ml_backpropagation", dict(REPRO, t=[0.0], activation="tanh", loss="mse"),
    [("loss", [z2[0] ** 2]), ("dW1", [d * mpf(xi) for d in delta1 for xi in REPRO["x"]]), ("db1", delta1),
     ("dW2", [2 * z2[0] * hj for hj in h]), ("db2", [2 * z2[0]])])
dense_rows({"x": [1.0, 0.5], "W1": [[1.0, 1.0], [1.0, 1.0]], "b1": [-720.0, 720.0], "W2": [[1.0, -1.0]], "b2": [0.0]},
           "sigmoid", "sigmoid")
for Q, K, V in (([[1.0, 1e-100]], [[1.0, 1.0], [1.0, 0.0]], [[1.0, 2.0], [-1.0, -2.0]]),
                ([[1.0, 0.0], [0.0, 1.0]], [[600.0, 0.0], [0.0, 600.0], [600.0, 600.0]],
                 [[1.0, -2.0], [3.0, 4.0], [-1.0, 2.0000000000000004]])):
    w, o = attention(Q, K, V)
    row("ml_scaled_dot_product_attention", {"Q": Q, "K": K, "V": V, "causal": "no"},
        [("weights", [x for r in w for x in r]), ("output", [x for r in o for x in r]),
         ("output_sum", [sum(x for r in o for x in r)])], ("weights",))
    shown_o = [mpf(float("%.12g" % x)) if normal(x) else mpf(0) for r in o for x in r]
    row("ml_multihead_attention", {"Q": Q, "K": K, "V": V, "heads": 1},
        [("output", [x for r in o for x in r]), ("output_sum", [sum(shown_o)])])
# Heads whose outputs cancel one another: the sum over the exact outputs of every head.
for Q, K, V, heads in (([[1.0, 1.0]], [[1.0, 1.0], [0.0, 0.0]], [[1.0, -1.0], [0.0, 1e-9]], 2),
                       ([[1.0, 1.0]], [[1.0, 1.0], [0.0, 0.0]], [[1.0, -1.0], [0.0, 1e-6]], 2),
                       ([[1.0, 1.0], [1.0, 1.0]], [[1.0, 1.0], [0.0, 0.0]], [[1.0, -1.0], [0.0, 4e-12]], 2),
                       ([[2.0, 1.0]], [[1.0, 1.0], [0.0, 0.0]], [[0.7310585786300049, -0.8807970779778823], [0.0, 0.0]], 2),
                       ([[1.0, 1.0]], [[1.0, 1.0], [0.0, 0.0]], [[1.0, -1.0], [0.0, 0.0]], 2),
                       ([[1.0, 1.0, 1.0], [0.5, 0.5, 0.5]], [[1.0, 1.0, 1.0], [0.0, 0.0, 0.0]], [[1.0, 1.0, -2.0], [3.0, -1.0, -2.0]], 3),
                       ([[600.0, 600.0]], [[1.0, 1.0], [0.0, 0.0]], [[1.0, -1.0], [0.0, 1.0]], 2),
                       ([[1000.0, 1000.0]], [[1.0, 1.0], [0.0, 0.0]], [[1.0, -1.0], [0.0, 1.0]], 2)):
    width = len(Q[0]) // heads
    blocks = []
    for h in range(heads):
        cols = slice(h * width, (h + 1) * width)
        blocks.append(attention([r[cols] for r in Q], [r[cols] for r in K], [r[cols] for r in V])[1])
    o = [x for i in range(len(Q)) for b in blocks for x in b[i]]
    row("ml_multihead_attention", {"Q": Q, "K": K, "V": V, "heads": heads}, [("output", o), ("output_sum", [sum(o)])])
# One head's outputs cancelling to a sum far below every float.
Q, K, V = [[1500.0, 0.0]], [[1.0, 0.0], [0.0, 0.0]], [[1.0, -1.0], [0.0, 1.0]]
w, o = attention(Q, K, V)
row("ml_scaled_dot_product_attention", {"Q": Q, "K": K, "V": V, "causal": "no"},
    [("weights", [x for r in w for x in r]), ("output", [x for r in o for x in r]),
     ("output_sum", [sum(x for r in o for x in r)])], ("weights",))
X, y, w, lam = [[1.0, 0.5], [-1.0, 0.5]], [1.0, 0.0], [2.0, 1e-300], 0.001
z = [sum(mpf(a) * mpf(b) for a, b in zip(r, w)) for r in X]
r = [sigmoid(zi) - mpf(yi) for zi, yi in zip(z, y)]
row("ml_logistic_loss_gradient", {"X": X, "y": y, "w": w, "b": 0.0, "lam": lam},
    [("loss", [sum(-mpf(yi) * mp.log(sigmoid(zi)) - (1 - mpf(yi)) * mp.log(1 - sigmoid(zi)) for zi, yi in zip(z, y)) / 2
               + mpf(lam) * sum(mpf(wj) ** 2 for wj in w) / 2]),
     ("grad_w", [sum(r[i] * mpf(X[i][j]) for i in range(2)) / 2 + mpf(lam) * mpf(w[j]) for j in range(2)]),
     ("grad_b", [sum(r) / 2])])
for m in (709.0, 744.0, 745.0):
    X = [[m, 0.0], [0.0, m]]
    z = [mpf(a) - mpf(b) + mpf(0.5) for a, b in X]
    row("ml_logistic_regression_predict", {"w": [1.0, -1.0], "b": 0.5, "X": X},
        [("probabilities", [sigmoid(x) for x in z]), ("classes", [1 if x > 0 else 0 for x in z]), ("logits", z)],
        ("probabilities",))
X = [[0.0, 0.0], [1.0, 0.0], [0.0, 2.0]]
K = [exp(-720 * sum((mpf(a) - mpf(b)) ** 2 for a, b in zip(p, q))) for p in X for q in X]
row("ml_rbf_kernel_matrix", {"X": X, "gamma": 720.0},
    [("K", K), ("mean_offdiagonal", [(sum(K) - 3) / 6])], ("K", "mean_offdiagonal"))
# Inputs below the normal floats whose results are normal stay answered.
row("ml_sigmoid", {"z": 1e-310}, [("sigmoid", [sigmoid(mpf(1e-310))]),
                                   ("derivative", [sigmoid(mpf(1e-310)) * (1 - sigmoid(mpf(1e-310)))]),
                                   ("log_sigmoid", [mp.log(sigmoid(mpf(1e-310)))])], ("sigmoid", "derivative", "log_sigmoid"), True)
row("ml_log_loss_binary", {"y_true": [1.0, 0.0], "p": [1e-310, 0.5]},
    [("log_loss", [(-mp.log(mpf(1e-310)) - mp.log(mpf(0.5))) / 2]),
     ("log_loss_bits", [(-mp.log(mpf(1e-310)) - mp.log(mpf(0.5))) / 2 / mp.log(2)])], ("log_loss", "log_loss_bits"), True)



# Backpropagation with every gradient from the exact values of the float inputs.
def backprop_row(v, a, loss, answered=False):
    z1, h, z2 = forward(v, a)
    K = len(z2)
    t = [mpf(e) for e in v["t"]]
    if loss == "mse":
        diff = [z - tk for z, tk in zip(z2, t)]
        L = sum(d * d for d in diff) / K
        delta2 = [2 * d / K for d in diff]
    else:
        top = max(z2)
        e = [exp(z - top) for z in z2]
        p = [x / sum(e) for x in e]
        L = -sum(tk * mp.log(pk) for tk, pk in zip(t, p))
        delta2 = [pk - tk for pk, tk in zip(p, t)]
    delta1 = [sum(delta2[k] * mpf(v["W2"][k][j]) for k in range(K)) * act_derivative(a, z1[j]) for j in range(len(h))]
    bounded = ("loss", "db2") if loss == "cross_entropy" else ()
    row("ml_backpropagation", dict(v, activation=a, loss=loss),
        [("loss", [L]), ("dW1", [d * mpf(xi) for d in delta1 for xi in v["x"]]), ("db1", delta1),
         ("dW2", [d * hj for d in delta2 for hj in h]), ("db2", delta2)], bounded, answered)


# The output minus its target from the rounded output (3 x 0.1 against 0.3), and targets a few
# units of the last place from the output's float.
backprop_row({"x": [1.0], "t": [0.3], "W1": [[0.1]], "b1": [0.0], "W2": [[3.0]], "b2": [0.0]}, "relu", "mse", True)
for a in ("relu", "tanh", "sigmoid"):
    base = {"x": [1.0], "W1": [[0.1], [0.2]], "b1": [0.0, 0.0], "W2": [[3.0, 1.0]], "b2": [0.0]}
    z = float(forward(dict(base, t=[0.0]), a)[2][0])
    for ulps in (-2, 0, 1):
        t = z
        for _ in range(abs(ulps)):
            t = math.nextafter(t, math.inf if ulps > 0 else -math.inf)
        backprop_row(dict(base, t=[t]), a, "mse", True)
# Hidden units that feed every output with equal or near-equal weights: the deltas sum to 0, so
# their sums cancel (exactly 0 for equal weights).
for a in ("tanh", "sigmoid", "relu"):
    for gap in (0.0, 1e-13, 1e-10, 1e-6):
        for t in ([0.5, 0.5], [0.25, 0.75]):
            backprop_row({"x": [1.0], "t": t, "W1": [[1.0]], "b1": [0.0], "W2": [[0.3], [0.3 + gap]], "b2": [0.1, 0.7]},
                         a, "cross_entropy", True)
        backprop_row({"x": [1.0, -0.25], "t": [0.2, 0.3, 0.5], "W1": [[1.0, 2.0], [0.5, -1.0]], "b1": [0.0, 0.1],
                      "W2": [[0.3, -0.7], [0.3 + gap, -0.7], [0.3, -0.7 - gap]], "b2": [0.1, 0.7, -0.2]},
                     a, "cross_entropy", True)
# Pre-activations far from 0 whose rounding moves the units by hundreds of units of their last
# place, in outputs that cancel: the dense pass, backpropagation and the logistic model's gradient
# and probabilities.
for a in ("sigmoid", "tanh"):
    for s in (30.0, 300.0, 700.0):
        for gap in (1e-3, 1e-9):
            if a == "tanh" and s > 30.0:
                continue
            net = {"x": [1.0], "W1": [[-s], [-s]], "b1": [-gap, gap], "W2": [[1.0, -1.0]], "b2": [0.0]}
            dense_rows(net, a, "identity")
            backprop_row(dict(net, t=[0.0]), a, "mse")
for s in (40.0, 300.0, 700.0):
    for gap in (1e-3, 1e-9):
        logistic_gradient_row({"X": [[s], [-s]], "y": [1.0, 0.0], "w": [1.0], "b": gap, "lam": 0.0})
        z = [mpf(s) + mpf(gap), -mpf(s) + mpf(gap)]
        row("ml_logistic_regression_predict", {"w": [1.0], "b": gap, "X": [[s], [-s]]},
            [("probabilities", [sigmoid(x) for x in z]), ("classes", [1 if x > 0 else 0 for x in z]), ("logits", z)],
            ("probabilities",))
# Gradients with no normal float: a weight gradient list of subnormal products (refused), a
# cross-entropy network whose deltas are near 5e-311 (refused), and one saturated tanh unit
# beside a normal one (answered, its entry shown as 0).
logistic_gradient_row({"X": [[5e-324, 1e-323], [1e-323, 5e-324], [1.5e-323, 1.5e-323]], "y": [0.0, 1.0, 1.0],
                       "w": [0.5, -0.25], "b": 0.1, "lam": 0.0})
backprop_row({"x": [1.0], "t": [0.5, 0.5], "W1": [[-700.0], [-700.0]], "b1": [-1e-6, 1e-6], "W2": [[1.0, -1.0], [0.0, 0.0]],
              "b2": [0.0, 0.0]}, "sigmoid", "cross_entropy")
backprop_row({"x": [1.0], "t": [0.0], "W1": [[400.0], [1.0]], "b1": [0.0, 0.0], "W2": [[1.0, 1.0]], "b2": [0.0]}, "tanh", "mse",
             True)

if sys.argv[1:] != ["digits"]:
    print("// %d rows" % len(rows))
    print("\n".join(rows))


# The faults met in use, each output to 12 significant digits as the reply must show it (every
# digit, not within a unit of the last), for FaultsMetInUseShowEveryDigit:
#   /usr/bin/python3 cancelling_reference.py digits
def digits(key, inputs, outputs, said=()):
    # said: the notes of outputs shown as 0 below the normal floats, when there are any.
    text = {k: v if isinstance(v, str) else json.dumps(v) if isinstance(v, list) else repr(v) for k, v in inputs.items()}
    want = ", ".join('{"%s", {%s}}' % (name, ", ".join('"%s"' % (twelve_digits(x)
                                                                   if x != 0 and abs(x) >= DBL_MIN else "0")
                                                         for x in vs)) for name, vs in outputs)
    notes = ", {%s}" % ", ".join('"%s"' % n for n in said) if said else ""
    print('    {"%s", R"(%s)", {%s}%s},' % (key, json.dumps(text), want, notes))


def backprop_outputs(v, a, loss):
    z1, h, z2 = forward(v, a)
    K = len(z2)
    t = [mpf(e) for e in v["t"]]
    if loss == "mse":
        delta2 = [2 * (z - tk) / K for z, tk in zip(z2, t)]
        L = sum((z - tk) ** 2 for z, tk in zip(z2, t)) / K
    else:
        e = [exp(z - max(z2)) for z in z2]
        p = [x / sum(e) for x in e]
        L = -sum(tk * mp.log(pk) for tk, pk in zip(t, p))
        delta2 = [pk - tk for pk, tk in zip(p, t)]
    delta1 = [sum(delta2[k] * mpf(v["W2"][k][j]) for k in range(K)) * act_derivative(a, z1[j]) for j in range(len(h))]
    return [("loss", [L]), ("dW1", [d * mpf(xi) for d in delta1 for xi in v["x"]]), ("db1", delta1),
            ("dW2", [d * hj for d in delta2 for hj in h]), ("db2", delta2)]


if sys.argv[1:] == ["digits"]:
    for v, a, loss in (({"x": [1.0], "t": [0.3], "W1": [[0.1]], "b1": [0.0], "W2": [[3.0]], "b2": [0.0]}, "relu", "mse"),
                       ({"x": [1.0], "t": [0.5, 0.5], "W1": [[1.0]], "b1": [0.0], "W2": [[0.3], [0.3]], "b2": [0.1, 0.7]},
                        "tanh", "cross_entropy"),
                       ({"x": [1.0], "t": [0.5, 0.5], "W1": [[1.0]], "b1": [0.0], "W2": [[0.3], [0.3000000001]],
                         "b2": [0.1, 0.7]}, "tanh", "cross_entropy"),
                       ({"x": [1.0], "t": [0.0], "W1": [[400.0], [1.0]], "b1": [0.0, 0.0], "W2": [[1.0, 1.0]], "b2": [0.0]},
                        "tanh", "mse")):
        outputs = backprop_outputs(v, a, loss)
        said = ["1 entry of %s is below 2.2e-308 in magnitude and shown as 0" % name
                for name, vs in outputs if any(0 < abs(x) < DBL_MIN for x in vs)]
        digits("ml_backpropagation", dict(v, activation=a, loss=loss), outputs, said)
    v = {"x": [1.0], "W1": [[-300.0], [-300.0]], "b1": [-0.001, 0.001], "W2": [[1.0, -1.0]], "b2": [0.0]}
    z1, h, z2 = forward(v, "sigmoid")
    digits("ml_dense_forward_pass", dict(v, activation="sigmoid", output="identity"),
           [("hidden", h), ("output", z2), ("max_output", [max(z2)])])
    v = {"X": [[40.0], [-40.0]], "y": [1.0, 0.0], "w": [1.0], "b": 0.001, "lam": 0.0}
    z = [mpf(40) + mpf(0.001), mpf(-40) + mpf(0.001)]
    r = [sigmoid(z[0]) - 1, sigmoid(z[1])]
    digits("ml_logistic_loss_gradient", v, [("loss", [(-mp.log(sigmoid(z[0])) - mp.log(1 - sigmoid(z[1]))) / 2]),
                                            ("grad_w", [(r[0] * 40 - r[1] * 40) / 2]), ("grad_b", [sum(r) / 2])])
    z = [mpf(300) + mpf(1e-9), mpf(-300) + mpf(1e-9)]
    digits("ml_logistic_regression_predict", {"w": [1.0], "b": 1e-9, "X": [[300.0], [-300.0]]},
           [("probabilities", [sigmoid(x) for x in z]), ("logits", z)])

    # Adam's w - step where the step matches w past 256 bits: eps or v tiny beside the root, or
    # 1 - beta^t within 1e-100 of 1; and an update that is exactly 0 beside a normal one.
    def adam_outputs(v):
        b1, b2, lr, eps = (mpf(v[k]) for k in ("beta1", "beta2", "lr", "eps"))
        mn = [b1 * mpf(a) + (1 - b1) * mpf(g) for a, g in zip(v["m"], v["grad"])]
        vn = [b2 * mpf(a) + (1 - b2) * mpf(g) ** 2 for a, g in zip(v["v"], v["grad"])]
        c1, c2 = 1 - b1 ** v["t"], 1 - b2 ** v["t"]
        return [("m_new", mn), ("v_new", vn),
                ("w_new", [mpf(w) - lr * (a / c1) / (sqrt(s / c2) + eps) for w, a, s in zip(v["w"], mn, vn)])]

    for v in ({"w": [1.0], "grad": [1.0], "m": [0.0], "v": [0.0], "t": 1, "lr": 1.0, "beta1": 0.0, "beta2": 0.0, "eps": 1e-300},
              {"w": [1.0], "grad": [1.0], "m": [0.0], "v": [1e-300], "t": 1, "lr": 1.0, "beta1": 0.0, "beta2": 0.5, "eps": 0.0},
              {"w": [1.0], "grad": [1.0], "m": [1.0], "v": [1.0], "t": 2186, "lr": 1.0, "beta1": 0.9, "beta2": 0.9, "eps": 0.0},
              {"w": [1.0, 2.0], "grad": [1.0, 1.0], "m": [0.0, 0.0], "v": [0.0, 0.0], "t": 1, "lr": 1.0, "beta1": 0.0,
               "beta2": 0.0, "eps": 0.0}):
        digits("ml_adam_step", v, adam_outputs(v))

    # Squared log errors of values whose logarithms agree to 2^-9: the float difference of two
    # rounded logarithms misses the last digit near a midpoint.
    for t, q in (([38.56883560003927], [38.198968793247595]), ([7.261403640520474], [7.218247075827421])):
        m = sum((mp.log1p(mpf(a)) - mp.log1p(mpf(b))) ** 2 for a, b in zip(t, q)) / len(t)
        digits("ml_mean_squared_log_error", {"y_true": t, "y_pred": q}, [("msle", [m]), ("rmsle", [sqrt(m)])])

    # Values 1.6e-28 and 1e-16 below a 12-digit midpoint whose float forms hold every digit but
    # round to its other side: Adam's 2 - 1 / (1 + eps), and the root log1p(t) of a single error
    # (its square lies as close to one).
    v = {"w": [2.0], "grad": [1.0], "m": [0.0], "v": [0.0], "t": 1, "lr": 1.0, "beta1": 0.0, "beta2": 0.0,
         "eps": 5.0000000000248385e-12}
    digits("ml_adam_step", v, adam_outputs(v))
    m = mp.log1p(mpf(3.481689070360473)) ** 2
    digits("ml_mean_squared_log_error", {"y_true": [3.481689070360473], "y_pred": [0.0]}, [("msle", [m]), ("rmsle", [sqrt(m)])])

    # Float forms whose error reaches a 12-digit midpoint: a batch norm output beta nearly
    # cancels, Tweedie deviances of near values (the second 1e-21 above a midpoint, closer than
    # a float's step), and a PCA score from rounded deviations and a float eigenvector.
    from fractions import Fraction

    def exact(f):
        return mpf(f.numerator) / f.denominator

    X, g, b, eps = [[-2.74], [-4.3], [0.79]], [2.046], [-2.7505933743235507], 1e-05
    F = [Fraction(r[0]) for r in X]
    mean = sum(F) / len(F)
    var = sum((x - mean) ** 2 for x in F) / len(F)
    digits("ml_batch_norm_forward", {"X": X, "gamma": g, "beta": b, "eps": eps},
           [("output", [mpf(g[0]) * exact(x - mean) / sqrt(exact(var + Fraction(eps))) + mpf(b[0]) for x in F]),
            ("batch_mean", [exact(mean)]), ("batch_var", [exact(var)])])
    for y, mu, p in ((10.5185, 11.329981693409987, 3.0), (2.0599, 2.0329125624021893, 4.5)):
        y_, mu_, p_ = mpf(y), mpf(mu), mpf(p)
        dev = 2 * (y_ ** (2 - p_) / ((1 - p_) * (2 - p_)) - y_ * mu_ ** (1 - p_) / (1 - p_) + mu_ ** (2 - p_) / (2 - p_))
        digits("ml_tweedie_deviance", {"y_true": [y], "y_pred": [mu], "power": p}, [("deviance", [dev])])
    # The second PCA's fifth score lies 1.8e-16 above a midpoint.
    for X in ([[2.976, 0.254, 3.902], [4.639, 2.179, -2.501], [4.104, -4.881, 4.879], [-0.867, -2.3, 3.83]],
              [[3.843, -0.006, -1.72], [-3.405, -0.559, -1.608], [-4.79, 1.297, 3.889], [-0.935, -0.492, 3.79],
               [4.548, 4.606, 2.462], [-3.166, -1.379, -1.604]]):
        F = [[Fraction(x) for x in r] for r in X]
        n, d = len(F), len(F[0])
        mean = [sum(r[j] for r in F) / n for j in range(d)]
        C = [[exact(sum((r[j] - mean[j]) * (r[k] - mean[k]) for r in F) / (n - 1)) for k in range(d)] for j in range(d)]
        E, Q = mp.eigsy(mp.matrix(C))
        order = sorted(range(d), key=lambda i: -E[i])
        lam = [E[i] for i in order]
        v = [Q[j, order[0]] for j in range(d)]
        if v[max(range(d), key=lambda j: (abs(v[j]), -j))] < 0:
            v = [-x for x in v]
        scores = [sum(exact(r[j] - mean[j]) * v[j] for j in range(d)) for r in F]
        digits("ml_pca", {"X": X}, [("explained_variance", lam), ("explained_variance_ratio", [x / sum(lam) for x in lam]),
                                    ("component_1", v), ("scores_1", scores)])
    # Attention whose float bound proves 12 digits but holds a midpoint: the output lies 6e-19
    # below one.
    v = {"Q": [[0.177, 0.367], [-1.13, -0.783], [-0.479, -0.802]], "K": [[0.072, 1.73], [0.072000001, 1.73], [0.962, 1.548]],
         "V": [[-2.47, -0.12], [2.47, 0.12], [2.33, -2.91]]}
    w, o = attention(v["Q"], v["K"], v["V"])
    digits("ml_scaled_dot_product_attention", dict(v, causal="no"),
           [("weights", [x for r in w for x in r]), ("output", [x for r in o for x in r]),
            ("output_sum", [sum(x for r in o for x in r)])])

    # An entropy in bits that is itself a 12-digit midpoint (every share a power of 1/2):
    # rounded from its exact value, half to even, as the result writer rounds a fraction.
    from decimal import Decimal, ROUND_HALF_EVEN, getcontext

    getcontext().prec = 200

    def exact_digits(f):
        d = Decimal(f.numerator) / Decimal(f.denominator)
        e = d.adjusted()
        return str(d.quantize(Decimal(1).scaleb(e - 11), rounding=ROUND_HALF_EVEN).normalize())

    counts = [2 ** k for k in range(12, -1, -1)] + [1]
    shares = [Fraction(c, sum(counts)) for c in counts]
    bits = sum(s * (s.denominator.bit_length() - 1) for s in shares)
    gini = 1 - sum(s * s for s in shares)
    print('    {"ml_impurity_from_counts", R"({"counts": "%s"})", {{"entropy_bits", {"%s"}}, {"gini", {"%s"}}, '
          '{"misclassification", {"%s"}}}},' % (json.dumps(counts), exact_digits(bits), exact_digits(gini),
                                                exact_digits(1 - max(shares))))

    # One output below the normal floats beside normal ones: shown as 0 with its note. The worked
    # examples with their scalable inputs times 1e-250 (the exact values of the floats written).
    def scaled(v, f=1e-250):
        return [scaled(x, f) for x in v] if isinstance(v, list) else float(repr(v * f))

    def note(name, count=None):
        if count is None:
            return "%s is below 2.2e-308 in magnitude and shown as 0" % name
        return "%d %s of %s %s below 2.2e-308 in magnitude and shown as 0" % (
            count, "entry" if count == 1 else "entries", name, "is" if count == 1 else "are")

    t, q = [1e-300, 3.0], [0.0, 3.0]
    m = sum((mp.log1p(mpf(a)) - mp.log1p(mpf(b))) ** 2 for a, b in zip(t, q)) / len(t)
    digits("ml_mean_squared_log_error", {"y_true": t, "y_pred": q}, [("msle", [m]), ("rmsle", [sqrt(m)])], [note("msle")])

    X = scaled([[1, 2], [3, 6], [5, 10]])
    F = [[Fraction(x) for x in r] for r in X]
    mean = [sum(r[j] for r in F) / len(F) for j in range(2)]
    var = [sum((r[j] - mean[j]) ** 2 for r in F) / len(F) for j in range(2)]
    digits("ml_batch_norm_forward", {"X": X, "gamma": [1.0, 1.0], "beta": [0.0, 0.0], "eps": 0.0},
           [("output", [exact(r[j] - mean[j]) / sqrt(exact(var[j])) for r in F for j in range(2)]),
            ("batch_mean", [exact(x) for x in mean]), ("batch_var", [exact(x) for x in var])], [note("batch_var", 2)])

    X, labels = scaled([[1, 1], [1.5, 2], [3, 4], [5, 7], [3.5, 5], [4.5, 5]]), [0, 0, 1, 1, 1, 1]
    F = [[Fraction(x) for x in r] for r in X]
    centre = lambda rows: [sum(r[j] for r in rows) / len(rows) for j in range(2)]
    grand = centre(F)
    within = between = Fraction(0)
    for c in set(labels):
        members = [r for r, l in zip(F, labels) if l == c]
        mu = centre(members)
        within += sum((r[j] - mu[j]) ** 2 for r in members for j in range(2))
        between += len(members) * sum((mu[j] - grand[j]) ** 2 for j in range(2))
    digits("ml_calinski_harabasz_index", {"X": X, "labels": labels},
           [("calinski_harabasz", [exact(between / within * (len(F) - 2) / (2 - 1))]), ("between", [exact(between)]),
            ("within", [exact(within)])], [note("between"), note("within")])

    P, f = scaled([[1.0, 2.0], [3.0, 2.5], [2.0, 3.5]]), [1.5, 2.5]
    FP, Ff = [[Fraction(x) for x in r] for r in P], [Fraction(x) for x in f]
    cols = [sum(r[j] for r in FP) / len(FP) for j in range(2)]
    digits("ml_bias_variance_decomposition", {"P": P, "f": f},
           [("bias_squared", [exact(sum((cols[j] - Ff[j]) ** 2 for j in range(2)) / 2)]),
            ("variance", [exact(sum((r[j] - cols[j]) ** 2 for r in FP for j in range(2)) / (2 * len(FP)))]),
            ("expected_mse", [exact(sum((r[j] - Ff[j]) ** 2 for r in FP for j in range(2)) / (2 * len(FP)))])],
           [note("variance")])

    # Float forms whose error reaches a 12-digit midpoint on short decimals: the logistic loss
    # 5e-17 below one, a Davies-Bouldin index 1e-19 below one, and a silhouette sample whose a
    # and b agree to 17 bits.
    from short_decimal_reference import davies_bouldin, silhouette, softplus

    mp.dps = 1500  # the import set its own

    v = {"X": [[-0.756299, -2.948316, -8.152198, -1.33294]], "y": [0.0], "w": [9.58593, -8.328016, -6.705778, 2.905307],
         "b": 2.971937, "lam": 0.0}
    z = sum(mpf(a) * mpf(c) for a, c in zip(v["X"][0], v["w"])) + mpf(v["b"])
    digits("ml_logistic_loss_gradient", v, [("loss", [softplus(z)])])
    v = {"X": [[8.740168, -1.559645], [4.362696, -7.342107], [9.764969, -2.517812], [-4.730707, 1.681044]], "labels": [0, 1, 0, 1]}
    digits("ml_davies_bouldin_index", v, [("davies_bouldin", [davies_bouldin(v["X"], v["labels"])])])
    v = {"X": [[7.65063, -7.95919, -3.729919], [-3.192932, 1.775045, -2.471896], [-4.744499, 8.540031, -1.375607],
               [1.284666, 4.848441, -0.762943], [3.395838, 6.555211, -9.62411], [3.255514, -6.765162, -6.284865],
               [5.504824, 2.109452, -7.490012], [6.501562, -3.786523, -2.663074]], "labels": [0, 0, 1, 0, 0, 0, 1, 0]}
    mean, samples = silhouette(v["X"], v["labels"])
    digits("ml_silhouette_score", v, [("silhouette", [mean]), ("samples", samples)])

    # Short decimals whose float forms land within their bound of a 12-digit midpoint: the
    # squared-error network's loss, deltas and output gradients, focal gradients, Gaussian naive
    # Bayes posteriors from the exact variances, and a logistic bias gradient.
    for v, a in (({"x": [-1.8, -1.99, -1.517], "t": [-0.26711], "W1": [[-1.79, 0.46, -1.55625]], "b1": [-0.9],
                   "W2": [[0.95101]], "b2": [-0.5]}, "relu"),
                 ({"x": [2.963, -0.04739], "t": [0.279729, 0.9], "W1": [[-0.8, 1.02754], [-1.6, 1.59]], "b1": [0.8, -0.27],
                   "W2": [[-1.4, 1.105], [-1.3, 1.21]], "b2": [-0.3, -0.1]}, "relu"),
                 ({"x": [-0.7735, 2.2, 0.858502], "t": [-0.767281], "W1": [[1.582505, -0.773994, 1.45], [1.96, -0.38514, -1.2]],
                   "b1": [-0.44803, -0.17], "W2": [[0.18, 1.180588]], "b2": [-0.3]}, "tanh"),
                 ({"x": [-2.3, -2.766, 1.73], "t": [-0.5], "W1": [[1.0, -0.532, -0.460234]], "b1": [-0.61], "W2": [[0.6745]],
                   "b2": [0.668685]}, "relu"),
                 ({"x": [1.301], "t": [1.0, 0.768965], "W1": [[0.32], [1.6]], "b1": [0.725651, 0.7494],
                   "W2": [[1.765105, 1.4926], [-0.9896, 1.6472]], "b2": [0.829286, 0.04803]}, "relu"),
                 ({"x": [-0.4856], "t": [-1.383045], "W1": [[1.95], [-0.185214]], "b1": [0.562191, -0.58718],
                   "W2": [[-2.0, -1.751125]], "b2": [0.9616]}, "relu"),
                 ({"x": [-0.31728, -1.7], "t": [-1.28, -1.23326], "W1": [[0.66, -1.651]], "b1": [-0.75358],
                   "W2": [[1.244], [-1.225]], "b2": [-0.814036, -0.937905]}, "sigmoid"),
                 ({"x": [0.12, 0.2891, -0.937], "t": [-1.0229, 0.955302],
                   "W1": [[-0.75245, 1.447024, -0.588], [0.2, -1.177, -0.74179], [-0.5671, -1.0751, 1.27486]],
                   "b1": [0.0667, 0.1019, 0.95], "W2": [[1.99366, 1.5329, 1.24], [0.03329, 0.33417, -0.338474]],
                   "b2": [0.22, 0.851]}, "relu")):
        digits("ml_backpropagation", dict(v, activation=a, loss="mse"), backprop_outputs(v, a, "mse"))

    def focal(v):
        n, g, al = len(v["y"]), mpf(v["gamma"]), mpf(v["alpha"])
        loss, grad = mpf(0), []
        for y, z in zip(v["y"], v["z"]):
            s = 1 if y == 1 else -1
            pt, q, at = sigmoid(s * mpf(z)), sigmoid(-s * mpf(z)), al if y == 1 else 1 - al
            loss += -at * q ** g * mp.log(pt)
            grad.append(s * at * q ** g * (g * pt * mp.log(pt) - q) / n)
        return [("loss", [loss / n]), ("gradient", grad)]

    for v in ({"y": [0, 1, 1, 1, 0], "z": [-4.7, -4.5, -3.205, -5.439273, -4.328], "gamma": 2.0, "alpha": 0.229},
              {"y": [1, 1, 0, 0, 0], "z": [-2.681, 3.03, -5.66, 0.14, -5.26], "gamma": 2.0, "alpha": 0.9},
              {"y": [1, 1, 1], "z": [4.794, -5.4965, 2.72048], "gamma": 1.0, "alpha": 0.696}):
        digits("ml_focal_loss", v, focal(v))

    def gaussian_nb(v):
        classes = sorted(set(v["y"]))
        scores = []
        for c in classes:
            rows = [[mpf(e) for e in r] for r, l in zip(v["X"], v["y"]) if l == c]
            s = mp.log(mpf(len(rows)) / len(v["y"]))
            for j, xj in enumerate(v["x"]):
                mu = sum(r[j] for r in rows) / len(rows)
                var = sum((r[j] - mu) ** 2 for r in rows) / len(rows)
                s += -mp.log(2 * mp.pi * var) / 2 - (mpf(xj) - mu) ** 2 / (2 * var)
            scores.append(s)
        top = max(scores)
        total = sum(exp(s - top) for s in scores)
        return [("posteriors", [exp(s - top) / total for s in scores])]

    for v in ({"X": [[-2.2217], [-3.62], [-0.7655], [2.9694], [-2.767], [2.4]], "y": [0, 0, 0, 1, 0, 1], "x": [-1.16]},
              {"X": [[-2.222328, 2.3041], [0.0, -4.902185], [-1.220769, 1.884], [0.9, 2.066162]], "y": [0, 0, 1, 1],
               "x": [2.0, 4.78]},
              {"X": [[2.524099, 2.941, -4.233], [-2.417233, 3.577, 2.981], [1.6446, -1.763, -0.260205],
                     [1.2063, -4.0875, 3.03], [-4.34, 2.847665, 0.161762]], "y": [0, 0, 1, 1, 0], "x": [4.9737, 4.614, 3.94827]},
              {"X": [[-1.3109, -2.6, -3.392], [4.4, 3.1278, 0.1], [-3.11, -3.246, -3.4], [-1.6, 1.8, -0.91463],
                     [4.3, -2.782374, 4.710322], [1.8, -2.003, -2.3845]], "y": [1, 0, 1, 0, 1, 1],
               "x": [-4.458285, 4.0, 2.1181]}):
        digits("ml_gaussian_naive_bayes", v, gaussian_nb(v))

    v = {"X": [[0.0, -1.17], [-5.32378, -4.62638], [3.25044, 4.43234], [-8.4, -9.559812]], "y": [1.0, 0.0, 0.0, 0.0],
         "w": [-3.508145, 4.78339], "b": -1.9, "lam": 0.0}
    n = len(v["y"])
    z = [sum(mpf(a) * mpf(c) for a, c in zip(r, v["w"])) + mpf(v["b"]) for r in v["X"]]
    r = [sigmoid(zi) - mpf(yi) for zi, yi in zip(z, v["y"])]
    digits("ml_logistic_loss_gradient", v,
           [("loss", [sum(softplus(zi) - mpf(yi) * zi for zi, yi in zip(z, v["y"])) / n]),
            ("grad_w", [sum(r[i] * mpf(v["X"][i][j]) for i in range(n)) / n for j in range(2)]), ("grad_b", [sum(r) / n])])
