# Generates the reference rows of reference_table_test.cpp with Debian's /usr/bin/python3
# (scipy, numpy). Not run by the build or CI:  /usr/bin/python3 reference_values.py
import numpy as np
from scipy.special import softmax, expit, log_expit, logsumexp


def log_softmax(z):
    # z - m - log1p(the others' sum): scipy's log of a sum rounded near 1 loses a small term.
    i = int(np.argmax(z))
    return z - z[i] - np.log1p(np.sum(np.delete(np.exp(z - z[i]), i)))


def row(what, call, outputs):
    parts = []
    for name, v in outputs:
        flat = np.atleast_1d(np.asarray(v, dtype=float)).ravel()
        parts.append('{"%s", {%s}}' % (name, ", ".join(num(x) for x in flat)))
    print('    {"%s", [] { return %s; }, {%s}},' % (what, call, ", ".join(parts)))


def num(x):
    if np.isinf(x):
        return "-kInf" if x < 0 else "kInf"
    return repr(float(x))


def fl(v):
    return "Fl({%s})" % ", ".join(repr(float(x)) for x in v)


def central(f, x, h=1e-6):
    g = np.zeros_like(x)
    for i in range(len(x)):
        a, b = x.copy(), x.copy()
        a[i] += h
        b[i] -= h
        g[i] = (f(a) - f(b)) / (2 * h)
    return g


print("// softmax")
for z in ([1, 2, 3], [1000, 1001], [5, 5], [-1000, 0, 40, 3.5], [1e308, -1e308]):
    z = np.array(z, dtype=float)
    row("softmax %s" % z.tolist(), "ml_softmax(%s)" % fl(z), [("probabilities", softmax(z)), ("log_sum_exp", logsumexp(z))])
for z in ([1, 2, 3], [1000, 0, -1000], [40, 0], [1e308, -1e308]):
    z = np.array(z, dtype=float)
    row("log-softmax %s" % z.tolist(), "ml_log_softmax(%s)" % fl(z),
        [("log_probabilities", log_softmax(z)), ("log_sum_exp", logsumexp(z))])
for z, T in (([1, 2, 3], 2), ([2, 0, -1, 0.5], 0.5), ([1, 2, 3], 0.001), ([1, 2, 3], 1e300), ([1000, -1000, 40], 3)):
    z = np.array(z, dtype=float)
    p = softmax(z / T)
    # -log p = L - d from the gaps d: -p log p of a p rounded to 1 would drop its term.
    d = (z - z.max()) / T
    L = -log_softmax(d)[np.argmax(d)]
    row("temperature %s T %s" % (z.tolist(), T), "ml_softmax_temperature(%s, F(%r))" % (fl(z), float(T)),
        [("probabilities", p), ("entropy", np.sum(p[p > 0] * (L - d[p > 0])))])

print("// sigmoid")
for z in (0, 2, -2, -35, 40, 0.3, 1000, -1000):
    e = np.exp(-abs(z))
    row("sigmoid %s" % z, "ml_sigmoid(F(%r))" % float(z),
        [("sigmoid", expit(z)), ("derivative", e / (1 + e) ** 2), ("log_sigmoid", log_expit(float(z)))])

print("// cross-entropy")
for z, y in (([2, 1, 0.1], 0), ([0.5, -1, 3, 0], 2), ([40, 0], 0), ([1000, 0], 1)):
    z = np.array(z, dtype=float)
    p = softmax(z)
    g = p.copy()
    g[y] = -np.sum(np.delete(p, y))
    row("cross-entropy %s y %d" % (z.tolist(), y), "ml_cross_entropy_logits(%s, I(%d))" % (fl(z), y),
        [("loss", -log_softmax(z)[y]), ("probability", p[y]), ("gradient", g)])
for z, y, eps in (([2, 1, 0.1], 0, 0.1), ([0.5, -1, 3, 0], 1, 0.2), ([40, 0], 0, 0.0), ([1000, 0, -1000], 1, 0.3)):
    z = np.array(z, dtype=float)
    K = len(z)
    q = np.full(K, eps / K)
    q[y] += 1 - eps
    g = softmax(z) - q
    g[y] = eps * (K - 1) / K - np.sum(np.delete(softmax(z), y))
    row("smoothing %s y %d epsilon %s" % (z.tolist(), y, eps),
        "ml_label_smoothing_cross_entropy(%s, I(%d), F(%r))" % (fl(z), y, eps),
        [("loss", -np.sum(q * log_softmax(z))), ("gradient", g)])

print("// binary")
for y, z in (([1, 0, 1], [2, -1, -0.5]), ([0.8, 0.1], [1.5, 0.3]), ([1], [-1000]), ([1, 0], [1000, -1000]),
             ([0, 1], [1.5, 0.3]), ([0.5], [40])):
    y, z = np.array(y, dtype=float), np.array(z, dtype=float)
    n = len(y)
    bce = lambda zz: np.mean(np.maximum(zz, 0) - zz * y + np.log1p(np.exp(-np.abs(zz))))
    row("bce %s %s" % (y.tolist(), z.tolist()), "ml_bce_with_logits(%s, %s)" % (fl(y), fl(z)),
        [("loss", bce(z)), ("gradient", (expit(z) - y) / n)])
for y, z, gamma, alpha in (([1, 0, 1], [2, -1, -0.5], 2, 0.25), ([0, 1], [1.5, 0.3], 0, 0.5), ([1], [-1000], 2, 0.25),
                           ([1], [1000], 0.5, 0.25), ([1], [40], 0, 1), ([0, 1, 1, 0], [0.3, -2, 5, -40], 1.5, 0.6)):
    y, z = np.array(y, dtype=float), np.array(z, dtype=float)
    n = len(y)
    s = np.where(y == 1, 1.0, -1.0)
    at = np.where(y == 1, alpha, 1 - alpha)

    def focal(zz):
        return np.mean(-at * expit(-s * zz) ** gamma * log_expit(s * zz))

    pt, q, lpt = expit(s * z), expit(-s * z), log_expit(s * z)
    grad = s * at * q ** gamma * (gamma * pt * lpt - q) / n
    if np.all(np.abs(z) < 100):
        assert np.allclose(grad, central(focal, z), rtol=1e-6, atol=1e-9)
    row("focal %s %s gamma %s alpha %s" % (y.tolist(), z.tolist(), gamma, alpha),
        "ml_focal_loss(%s, %s, F(%r), F(%r))" % (fl(y), fl(z), float(gamma), float(alpha)),
        [("loss", focal(z)), ("gradient", grad)])
