# Writes the reference rows of the principal component analysis tests (run by hand with
# Debian's /usr/bin/python3; neither the build nor CI runs it). scikit-learn's PCA gives the
# explained variances and their ratios; its first component is turned so that its first entry
# of largest magnitude is positive, and the scores are the centred samples projected on it.
# The procedure decomposes another rounding of the covariance by other rotations, so the test
# compares within a relative 1e-10; the data are drawn so that no compared value is near 0.
import numpy as np
from sklearn.decomposition import PCA

rng = np.random.RandomState(5)


def fm(X):
    return "Fm({" + ", ".join("{" + ", ".join(repr(float(v)) for v in row) + "}" for row in X) + "})"


def vals(xs):
    return "{" + ", ".join(repr(float(x)) for x in xs) + "}"


for n, d in [(3, 1), (4, 2), (6, 3), (12, 5), (9, 8), (40, 8)]:
    while True:
        X = np.round(rng.normal(0, 3, (n, d)) @ rng.uniform(-1, 1, (d, d)), 2)
        p = PCA().fit(X)
        comp = p.components_[0]
        i = int(np.argmax(np.abs(comp)))
        if comp[i] < 0:
            comp = -comp
        scores = (X - X.mean(axis=0)) @ comp
        ev = p.explained_variance_
        small = min(np.min(np.abs(comp)), np.min(np.abs(scores)), ev[-1] / ev[0])
        if small > 1e-3 and (d == 1 or ev[0] - ev[1] > 1e-3 * ev[0]):
            break
    print('{"%d samples, %d features", [] { return ml_pca(%s); },' % (n, d, fm(X)))
    print('  {{"explained_variance", %s},' % vals(ev))
    print('   {"explained_variance_ratio", %s},' % vals(p.explained_variance_ratio_))
    print('   {"component_1", %s},' % vals(comp))
    print('   {"scores_1", %s}}},' % vals(scores))

# Nearly collinear samples: a small variance is a difference of nearly equal floats in the
# rounded covariance's decomposition. mpmath at 300 bits on the exact covariance, 12 digits.
from fractions import Fraction as Fr

from mpmath import mp, mpf

mp.prec = 300


def shown12(xs):
    return "[" + ", ".join(repr(float(mp.nstr(x, 12))) for x in xs) + "]"


for X in [[[0, 0], [1, 1], [2, 2.001]], [[1, 1], [2, 2.0001], [3, 3.0003]], [[0, 0, 0], [1, 1, 1], [2, 2, 2.001], [3, 3.001, 3]]]:
    F = [[Fr(v) for v in row] for row in X]
    n, d = len(F), len(F[0])
    mean = [sum(r[j] for r in F) / n for j in range(d)]
    C = mp.matrix(d, d)
    for a in range(d):
        for b in range(d):
            c = sum((r[a] - mean[a]) * (r[b] - mean[b]) for r in F) / (n - 1)
            C[a, b] = mpf(c.numerator) / c.denominator
    E, Q = mp.eigsy(C)
    order = sorted(range(d), key=lambda i: -E[i])
    ev = [E[i] for i in order]
    comp = [Q[k, order[0]] for k in range(d)]
    if max(comp, key=abs) < 0:
        comp = [-c for c in comp]
    scores = [sum((mpf(r[j].numerator) / r[j].denominator - mpf(mean[j].numerator) / mean[j].denominator) * comp[j]
                  for j in range(d)) for r in F]
    print(X)
    print(shown12(ev), shown12([e / sum(ev) for e in ev]), shown12(comp), shown12(scores))
