# Reference rows of the short-decimal table in short_decimals_test.cpp, with Debian's
# /usr/bin/python3 and mpmath at 100 digits: requests whose inputs have 1 to 6 decimals, as people
# type them, drawn at random, of which the 100 whose outputs come nearest to a midpoint between
# two 12-digit decimals are kept (each within 1e-13 of one, relative), so that a float form whose
# error holds the midpoint shows the wrong last digit. Each result is computed from the exact binary value of every input
# and rounded to 12 digits by mpmath's own decimal conversion. It prints the C++ rows; neither the
# build nor CI runs it:
#   /usr/bin/python3 short_decimal_reference.py > short_decimal_rows.h
import json
import random
import sys

from mpmath import mp, mpf, exp, log, sqrt, tanh

from twelve_digits import twelve_digits


mp.dps = 100
DBL_MIN = mpf(2) ** -1022
PER_CAPABILITY = 100
DRAWS = 3000


def decimal(rng, low, high, places=None):
    places = places or rng.randint(1, 6)
    return round(rng.uniform(low, high), places)


def exact(x):
    return mpf(float(x))


def twelve(x):
    return "0" if x == 0 or abs(x) < DBL_MIN else twelve_digits(x)


def from_midpoint(x):
    # The distance of x from the nearest 12-digit midpoint, relative to x.
    if x == 0:
        return mpf(1)
    k = 11 - int(mp.floor(mp.log10(abs(x))))
    scaled = abs(x) * mpf(10) ** k
    return abs(scaled - mp.floor(scaled) - mpf(0.5)) / scaled


def sigmoid(z):
    return 1 / (1 + exp(-z))


def softplus(z):
    return z + log(1 + exp(-z)) if z > 0 else log(1 + exp(z))


def softmax(z):
    m = max(z)
    e = [exp(v - m) for v in z]
    s = sum(e)
    return [v / s for v in e], m + log(s)


def rbf(rng):
    n, d = rng.randint(3, 5), rng.randint(1, 3)
    X = [[decimal(rng, -10, 10) for _ in range(d)] for _ in range(n)]
    gamma = decimal(rng, 0.01, 0.5, rng.randint(1, 3))
    K = [[exp(-exact(gamma) * sum((exact(a) - exact(b)) ** 2 for a, b in zip(p, q))) for q in X] for p in X]
    off = [K[i][j] for i in range(n) for j in range(n) if i != j]
    return {"X": X, "gamma": gamma}, [("K", [x for r in K for x in r]), ("mean_offdiagonal", [sum(off) / len(off)])]


def logistic_loss(rng):
    n, d = rng.randint(1, 6), rng.randint(1, 4)
    X = [[decimal(rng, -10, 10) for _ in range(d)] for _ in range(n)]
    y = [float(rng.randint(0, 1)) for _ in range(n)]
    w = [decimal(rng, -10, 10) for _ in range(d)]
    b, lam = decimal(rng, -3, 3), rng.choice([0.0, decimal(rng, 0, 1, rng.randint(1, 3))])
    z = [sum(exact(a) * exact(c) for a, c in zip(r, w)) + exact(b) for r in X]
    loss = sum(softplus(-zi if yi == 1.0 else zi) for zi, yi in zip(z, y)) / n + exact(lam) * sum(exact(c) ** 2 for c in w) / 2
    return {"X": X, "y": y, "w": w, "b": b, "lam": lam}, [("loss", [loss])]


def clusters(rng):
    k = rng.randint(2, 3)
    n, d = rng.randint(k + 2, 8), rng.randint(2, 3)
    X = [[decimal(rng, -10, 10) for _ in range(d)] for _ in range(n)]
    labels = [i % k for i in range(n)]
    rng.shuffle(labels)
    return X, labels


def distance(p, q):
    return sqrt(sum((a - b) ** 2 for a, b in zip(p, q)))


def davies_bouldin(X, labels):
    P = [[exact(a) for a in r] for r in X]
    ks = sorted(set(labels))
    members = {c: [P[i] for i in range(len(P)) if labels[i] == c] for c in ks}
    cent = {c: [sum(col) / len(members[c]) for col in zip(*members[c])] for c in ks}
    scat = {c: sum(distance(p, cent[c]) for p in members[c]) / len(members[c]) for c in ks}
    worst = [max((scat[a] + scat[b]) / distance(cent[a], cent[b]) for b in ks if b != a) for a in ks]
    return sum(worst) / len(ks)


def davies_bouldin_case(rng):
    X, labels = clusters(rng)
    return {"X": X, "labels": labels}, [("davies_bouldin", [davies_bouldin(X, labels)])]


def silhouette(X, labels):
    P = [[exact(a) for a in r] for r in X]
    n = len(P)
    samples = []
    for i in range(n):
        own = [j for j in range(n) if labels[j] == labels[i] and j != i]
        if not own:
            samples.append(mpf(0))
            continue
        a = sum(distance(P[i], P[j]) for j in own) / len(own)
        b = min(sum(distance(P[i], P[j]) for j in range(n) if labels[j] == c) / labels.count(c)
                for c in set(labels) if c != labels[i])
        s = (b - a) / max(a, b)
        samples.append(mpf(0) if abs(s) < mpf(10) ** -12 else s)
    return sum(samples) / n, samples


def silhouette_case(rng):
    X, labels = clusters(rng)
    mean, samples = silhouette(X, labels)
    return {"X": X, "labels": labels}, [("silhouette", [mean]), ("samples", samples)]


def logits(rng):
    return [decimal(rng, -10, 10) for _ in range(rng.randint(2, 6))]


def softmax_case(rng):
    z = logits(rng)
    p, lse = softmax([exact(v) for v in z])
    return {"z": z}, [("probabilities", p), ("log_sum_exp", [lse])]


def temperature_case(rng):
    z, T = logits(rng), decimal(rng, 0.1, 5, rng.randint(1, 3))
    m = max(exact(v) for v in z)
    d = [(exact(v) - m) / exact(T) for v in z]
    p, L = softmax(d)
    return {"z": z, "T": T}, [("probabilities", p), ("entropy", [sum(pk * (L - dk) for pk, dk in zip(p, d))])]


def cross_entropy_case(rng):
    z = logits(rng)
    y = rng.randrange(len(z))
    p, lse = softmax([exact(v) for v in z])
    return {"z": z, "y": y}, [("loss", [lse - exact(z[y])]), ("probability", [p[y]]),
                              ("gradient", [pk - (1 if k == y else 0) for k, pk in enumerate(p)])]


def bce_case(rng):
    n = rng.randint(1, 6)
    z = [decimal(rng, -10, 10) for _ in range(n)]
    y = [rng.choice([0.0, 1.0, decimal(rng, 0, 1, rng.randint(1, 3))]) for _ in range(n)]
    terms = [max(exact(zi), 0) - exact(zi) * exact(yi) + log(1 + exp(-abs(exact(zi)))) for zi, yi in zip(z, y)]
    grads = [(sigmoid(exact(zi)) - exact(yi)) / n for zi, yi in zip(z, y)]
    return {"y": y, "z": z}, [("loss", [sum(terms) / n]), ("gradient", grads)]


def focal_case(rng):
    n = rng.randint(1, 6)
    y = [rng.randint(0, 1) for _ in range(n)]
    z = [decimal(rng, -10, 10) for _ in range(n)]
    gamma, alpha = rng.choice([0.0, 1.0, 2.0, decimal(rng, 0, 5, rng.randint(1, 2))]), decimal(rng, 0, 1, rng.randint(1, 2))
    terms = []
    for yi, zi in zip(y, z):
        p = sigmoid(exact(zi) if yi == 1 else -exact(zi))
        terms.append(-(exact(alpha) if yi == 1 else 1 - exact(alpha)) * (1 - p) ** exact(gamma) * log(p))
    return {"y": y, "z": z, "gamma": gamma, "alpha": alpha}, [("loss", [sum(terms) / n])]


ACTIVATIONS = {"tanh": tanh, "sigmoid": sigmoid, "relu": lambda v: max(v, 0)}


def backprop_case(rng):
    a = rng.choice(sorted(ACTIVATIONS))
    n_in, n_hidden, K = rng.randint(1, 3), rng.randint(1, 3), rng.randint(2, 3)
    x = [decimal(rng, -3, 3) for _ in range(n_in)]
    W1 = [[decimal(rng, -2, 2) for _ in range(n_in)] for _ in range(n_hidden)]
    b1 = [decimal(rng, -1, 1) for _ in range(n_hidden)]
    W2 = [[decimal(rng, -2, 2) for _ in range(n_hidden)] for _ in range(K)]
    b2 = [decimal(rng, -1, 1) for _ in range(K)]
    if rng.random() < 0.5:
        t = [0.0] * K
        t[rng.randrange(K)] = 1.0
    else:
        cut = round(rng.uniform(0.05, 0.95), rng.randint(1, 2))
        t = [cut, round(1 - cut, 2)] + [0.0] * (K - 2)
    z1 = [sum(exact(w) * exact(v) for w, v in zip(r, x)) + exact(c) for r, c in zip(W1, b1)]
    if a == "relu" and any(v == 0 for v in z1):
        return None
    h = [ACTIVATIONS[a](v) for v in z1]
    z2 = [sum(exact(w) * v for w, v in zip(r, h)) + exact(c) for r, c in zip(W2, b2)]
    p, lse = softmax(z2)
    loss = -sum(exact(tk) * log(pk) for tk, pk in zip(t, p))
    return ({"x": x, "t": t, "W1": W1, "b1": b1, "activation": a, "W2": W2, "b2": b2, "loss": "cross_entropy"},
            [("loss", [loss])])


CASES = [("ml_rbf_kernel_matrix", rbf), ("ml_logistic_loss_gradient", logistic_loss),
         ("ml_davies_bouldin_index", davies_bouldin_case), ("ml_silhouette_score", silhouette_case),
         ("ml_softmax", softmax_case), ("ml_softmax_temperature", temperature_case),
         ("ml_cross_entropy_logits", cross_entropy_case), ("ml_bce_with_logits", bce_case),
         ("ml_backpropagation", backprop_case), ("ml_focal_loss", focal_case)]


def row(key, inputs, outputs):
    text = {k: v if isinstance(v, str) else json.dumps(v) for k, v in inputs.items()}
    want = ", ".join('{"%s", {%s}}' % (name, ", ".join('"%s"' % twelve(x) for x in vs)) for name, vs in outputs)
    return '    {"%s", R"(%s)", {%s}},' % (key, json.dumps(text), want)


def nearest(outputs):
    return min((from_midpoint(x) for _, vs in outputs for x in vs if x != 0 and abs(x) >= DBL_MIN), default=mpf(1))


if __name__ == "__main__":
    rng = random.Random(85)
    print("// The rows of short_decimals_test.cpp, printed by short_decimal_reference.py beside this file:")
    print("// %d requests per capability, the nearest of %d to a 12-digit midpoint." % (PER_CAPABILITY, DRAWS))
    for key, make in CASES:
        # The nearest of DRAWS requests to a midpoint.
        cases = []
        while len(cases) < DRAWS:
            case = make(rng)
            if case is not None:
                cases.append(case)
        cases.sort(key=lambda c: nearest(c[1]))
        cases = cases[:PER_CAPABILITY]
        print("%s: %d within 1e-13, the farthest %s" % (key, sum(nearest(c[1]) < mpf(10) ** -13 for c in cases),
                                                      mp.nstr(nearest(cases[-1][1]), 3)), file=sys.stderr)
        for inputs, outputs in cases:
            print(row(key, inputs, outputs))
