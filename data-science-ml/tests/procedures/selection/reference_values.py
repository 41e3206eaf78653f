# Reference values of the model-selection tables, printed as the tests hold them.
# Run with Debian's /usr/bin/python3 (fractions, numpy, scikit-learn); neither build nor CI runs it.
import math
import random
from fractions import Fraction

import numpy as np
from sklearn.linear_model import LinearRegression
from sklearn.model_selection import KFold, LeaveOneOut, cross_val_score


def g12(q):
    x = float(q)
    return "0.0" if x == 0 else repr(float(format(x, ".12g")))


def solve(A, c):
    n = len(A)
    M = [list(map(Fraction, row)) + [Fraction(v)] for row, v in zip(A, c)]
    for col in range(n):
        p = next(r for r in range(col, n) if M[r][col] != 0)
        M[col], M[p] = M[p], M[col]
        for r in range(n):
            if r != col and M[r][col] != 0:
                f = M[r][col] / M[col][col]
                M[r] = [a - f * b for a, b in zip(M[r], M[col])]
    return [M[i][n] / M[i][i] for i in range(n)]


def fit(X, y):
    # Exact least squares with an intercept, refitted from scratch (no leverage shortcut).
    A = [[Fraction(1)] + [Fraction(v) for v in row] for row in X]
    p = len(A[0])
    G = [[sum(a[i] * a[j] for a in A) for j in range(p)] for i in range(p)]
    c = [sum(a[i] * Fraction(t) for a, t in zip(A, y)) for i in range(p)]
    beta = solve(G, c)
    return lambda row: beta[0] + sum(b * Fraction(v) for b, v in zip(beta[1:], row))


def data(seed, n, d):
    r = random.Random(seed)
    X = [[round(r.uniform(-5, 5), 2) for _ in range(d)] for _ in range(n)]
    y = [round(r.uniform(-5, 5), 2) for _ in range(n)]
    return X, y


print("// split sizes: n, test_size, n_test, n_train")
for n, t in [(100, 0.07), (1000, 0.001), (30, 0.1), (7, 0.3), (500, 0.333), (99, 0.99)]:
    n_test = math.ceil(Fraction(repr(t)) * n)
    print(f"{{{n}, {t!r}, {n_test}, {n - n_test}}},")

print("// k-fold sizes: n, k, test sizes")
for n, k in [(7, 2), (23, 7), (500, 499), (12, 12)]:
    sizes = [len(test) for _, test in KFold(k).split(np.zeros(n))]
    print(f"{{{n}, {k}, {sizes}}},")

print("// k-fold cross-validation: X, y, k, fold MSEs, mean")
for seed, n, d, k in [(1, 9, 2, 3), (2, 12, 3, 5), (3, 7, 1, 7)]:
    X, y = data(seed, n, d)
    folds = [(list(tr), list(te)) for tr, te in KFold(k).split(np.array(X))]
    exact = []
    for tr, te in folds:
        f = fit([X[i] for i in tr], [y[i] for i in tr])
        exact.append(sum((f(X[i]) - Fraction(y[i])) ** 2 for i in te) / len(te))
    mean = sum(exact) / k
    sk = -cross_val_score(LinearRegression(), np.array(X), np.array(y), cv=KFold(k), scoring="neg_mean_squared_error")
    assert np.allclose(sk, [float(e) for e in exact], rtol=1e-9), (sk, exact)
    print(X, y, k, [g12(e) for e in exact], g12(mean))

print("// leave-one-out: X, y, press, loocv_mse")
for seed, n, d in [(4, 8, 2), (5, 15, 3), (6, 5, 1)]:
    X, y = data(seed, n, d)
    press = Fraction(0)
    for i in range(n):
        f = fit(X[:i] + X[i + 1:], y[:i] + y[i + 1:])
        press += (f(X[i]) - Fraction(y[i])) ** 2
    sk = -cross_val_score(LinearRegression(), np.array(X), np.array(y), cv=LeaveOneOut(), scoring="neg_mean_squared_error")
    assert math.isclose(sk.mean(), float(press / n), rel_tol=1e-9)
    print(X, y, g12(press), g12(press / n))

print("// bias-variance: P, f, bias_squared, variance, expected_mse")
for seed, m, k in [(7, 4, 3), (8, 2, 5), (9, 6, 1)]:
    r = random.Random(seed)
    P = [[round(r.uniform(-3, 3), 1) for _ in range(k)] for _ in range(m)]
    f = [round(r.uniform(-3, 3), 1) for _ in range(k)]
    F = [[Fraction(v) for v in row] for row in P]
    t = [Fraction(v) for v in f]
    mean = [sum(row[j] for row in F) / m for j in range(k)]
    bias = sum((mean[j] - t[j]) ** 2 for j in range(k)) / k
    var = sum(sum((row[j] - mean[j]) ** 2 for row in F) / m for j in range(k)) / k
    mse = sum(sum((row[j] - t[j]) ** 2 for row in F) / m for j in range(k)) / k
    assert bias + var == mse
    Pn = np.array(P)
    assert np.isclose(((Pn - np.array(f)) ** 2).mean(), float(mse))
    print(P, f, g12(bias), g12(var), g12(mse))
