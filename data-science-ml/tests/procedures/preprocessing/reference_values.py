# Writes the reference rows of the preprocessing tests (run by hand with Debian's
# /usr/bin/python3; neither the build nor CI runs it). Every value comes from fractions on the
# exact values of the floats, shown as the tidied float (nearest float, then 12 significant
# digits); the standard scores divide the rounded deviation by the rounded root, as the
# procedure does. NumPy and scikit-learn are cross-checks: their means, deviations, extremes,
# quartiles and scaled matrices must agree within 1e-9 (scikit-learn scales a constant column
# by 1, the procedures give it 0, so those columns are left out of its check).
from fractions import Fraction as Fr
import math
import numpy as np
from sklearn.preprocessing import MinMaxScaler, RobustScaler, StandardScaler

rng = np.random.RandomState(11)


def shown(x):
    return repr(float("%.12g" % float(x)) + 0.0)


def vec(xs):
    return "[" + ", ".join(shown(x) for x in xs) + "]"


def mat(rows):
    return "[" + ", ".join(vec(r) for r in rows) + "]"


def fm(X):
    return "Fm({" + ", ".join("{" + ", ".join(repr(float(v)) for v in row) + "}" for row in X) + "})"


def close(a, b):
    a, b = np.asarray(a, float), np.asarray(b, float)
    assert np.allclose(a, b, rtol=1e-9, atol=1e-12), (a, b)


def matrix(n, d, lo, hi, digits):
    X = np.round(rng.uniform(lo, hi, (n, d)), digits)
    return [[float(v) for v in row] for row in X]


cases = [matrix(n, d, lo, hi, k) for n, d, lo, hi, k in [(3, 2, -5, 5, 1), (7, 3, -100, 100, 2), (40, 4, 0, 1, 3)]]
# A constant column and repeated values.
cases.append([[0.5, 2.0, 1.0], [0.5, -1.25, 1.0], [0.5, 2.0, 3.0], [0.5, 7.5, 1.0], [0.5, 2.0, 1.0]])


def columns(X):
    return [[Fr(row[j]) for row in X] for j in range(len(X[0]))]


print("// ml_standard_scaler")
for X in cases:
    cols = columns(X)
    n = len(X)
    means = [sum(c) / n for c in cols]
    var = [sum((v - m) ** 2 for v in c) / n for c, m in zip(cols, means)]
    stds = [math.sqrt(float(v)) for v in var]
    scaled = [[float(Fr(row[j]) - means[j]) / stds[j] if var[j] > 0 else 0.0 for j in range(len(row))] for row in X]
    A = np.array(X)
    close([float(m) for m in means], A.mean(axis=0))
    close(stds, A.std(axis=0))
    sk = StandardScaler().fit_transform(A)
    live = [j for j in range(len(var)) if var[j] > 0]
    close(np.array(scaled)[:, live], sk[:, live])
    print('{%s, "\'means\': %s, \'stds\': %s, \'scaled\': %s"},' % (fm(X), vec(means), vec(stds), mat(scaled)))

print("// ml_minmax_scaler")
for X in cases:
    cols = columns(X)
    lo = [min(c) for c in cols]
    hi = [max(c) for c in cols]
    scaled = [[(Fr(row[j]) - lo[j]) / (hi[j] - lo[j]) if lo[j] < hi[j] else 0 for j in range(len(row))] for row in X]
    A = np.array(X)
    close([float(v) for v in lo], A.min(axis=0))
    close([float(v) for v in hi], A.max(axis=0))
    close(np.array(scaled, float), MinMaxScaler().fit_transform(A))
    print('{%s, "\'mins\': %s, \'maxs\': %s, \'scaled\': %s"},' % (fm(X), vec(lo), vec(hi), mat(scaled)))


def quantile(v, q):
    pos = (len(v) - 1) * q
    lo = math.floor(pos)
    hi = min(lo + 1, len(v) - 1)
    return v[lo] + (pos - lo) * (v[hi] - v[lo])


print("// ml_robust_scaler")
for X in cases:
    cols = [sorted(c) for c in columns(X)]
    med = [quantile(c, Fr(1, 2)) for c in cols]
    iqr = [quantile(c, Fr(3, 4)) - quantile(c, Fr(1, 4)) for c in cols]
    scaled = [[(Fr(row[j]) - med[j]) / iqr[j] if iqr[j] != 0 else Fr(row[j]) - med[j] for j in range(len(row))]
              for row in X]
    A = np.array(X)
    close([float(m) for m in med], np.median(A, axis=0))
    close([float(v) for v in iqr], np.percentile(A, 75, axis=0) - np.percentile(A, 25, axis=0))
    live = [j for j in range(len(iqr)) if iqr[j] != 0]
    close(np.array(scaled, float)[:, live], RobustScaler().fit_transform(A)[:, live])
    print('{%s, "\'medians\': %s, \'iqr\': %s, \'scaled\': %s"},' % (fm(X), vec(med), vec(iqr), mat(scaled)))

print("// ml_one_hot_encoding")
for text in ["b, B, a, a b, a", "\u00e9t\u00e9, ete, \u00c9t\u00e9, ete, zz, Zz", "x9, x10, x1, x10"]:
    values = [p.strip() for p in text.split(",")]
    cats = sorted(set(values))  # code-point order
    index = {c: i for i, c in enumerate(cats)}
    counts = [values.count(c) for c in cats]
    codes = [index[v] for v in values]
    one_hot = [[int(index[v] == j) for j in range(len(cats))] for v in values]
    print('{"%s", "\'categories\': %r, \'counts\': %r, \'codes\': %r, \'one_hot\': %r"},' % (text, cats, counts, codes,
                                                                                            one_hot))
