# Reference rows for the linear-model procedures, printed as C++ table rows to paste into the
# tests. Run with Debian's /usr/bin/python3 (scikit-learn 1.2, SciPy, NumPy); not run by the
# build. Exact capabilities come from fractions (each float at its binary value), the fits
# from scikit-learn, all tidied to 12 significant digits.
import random, warnings
from fractions import Fraction as F

import numpy as np
from scipy.special import expit
from sklearn.linear_model import Lasso, LogisticRegression, Ridge

def tidy(x):
    x = float(x)
    return 0.0 if x == 0 else float(format(x, '.12g')) + 0.0

def fl(xs): return "{" + ", ".join(repr(float(x)) for x in xs) + "}"
def mat(X): return "{" + ", ".join(fl(r) for r in X) + "}"

def solve(A, c):
    n = len(A); M = [list(A[i]) + [c[i]] for i in range(n)]
    for col in range(n):
        piv = next(r for r in range(col, n) if M[r][col] != 0)
        M[col], M[piv] = M[piv], M[col]
        for r in range(n):
            if r != col and M[r][col] != 0:
                f = M[r][col] / M[col][col]
                M[r] = [a - f * b for a, b in zip(M[r], M[col])]
    return [M[i][n] / M[i][i] for i in range(n)]

def ridge(X, y, alpha):
    n, d = len(X), len(X[0])
    XF = [[F(v) for v in r] for r in X]; yF = [F(v) for v in y]
    mean = [sum(r[j] for r in XF) / n for j in range(d)]; ybar = sum(yF) / n
    Xc = [[r[j] - mean[j] for j in range(d)] for r in XF]
    A = [[sum(r[i] * r[k] for r in Xc) + (F(alpha) if i == k else 0) for k in range(d)] for i in range(d)]
    c = [sum(Xc[r][i] * (yF[r] - ybar) for r in range(n)) for i in range(d)]
    w = solve(A, c)
    b = ybar - sum(m * wj for m, wj in zip(mean, w))
    mse = sum((sum(a * wj for a, wj in zip(r, w)) + b - t) ** 2 for r, t in zip(XF, yF)) / n
    return w, b, mse

rng = random.Random(35)
print("// ridge: X, y, alpha, w, b, train_mse")
for k in range(6):
    n, d = rng.randint(3, 8), rng.randint(1, 4)
    X = [[round(rng.uniform(-5, 5), 1) for _ in range(d)] for _ in range(n)]
    y = [round(rng.uniform(-10, 10), 2) for _ in range(n)]
    alpha = rng.choice([0.1, 0.5, 1.0, 2.5])
    w, b, mse = ridge(X, y, alpha)
    sk = Ridge(alpha=alpha, solver="cholesky").fit(np.array(X), np.array(y))
    assert np.allclose(sk.coef_, [float(v) for v in w], rtol=1e-9, atol=1e-12)
    print(f"{{{mat(X)}, {fl(y)}, {alpha!r}, {fl(map(tidy, w))}, {tidy(b)!r}, {tidy(mse)!r}}},")

print("// svm: w, b, X, decision, classes, margin_width, distances")
for k in range(5):
    n, d = rng.randint(1, 4), rng.randint(1, 3)
    w = [round(rng.uniform(-2, 2), 2) for _ in range(d)]; b = round(rng.uniform(-1, 1), 2)
    X = [[round(rng.uniform(-3, 3), 1) for _ in range(d)] for _ in range(n)]
    dec = [sum(F(a) * F(c) for a, c in zip(r, w)) + F(b) for r in X]
    norm = float(np.sqrt(np.sum(np.array(w) ** 2)))
    print(f"{{{fl(w)}, {b!r}, {mat(X)}, {fl(map(tidy, dec))}, {{{', '.join('1' if v > 0 else '-1' for v in dec)}}}, "
          f"{tidy(2 / norm)!r}, {fl(tidy(abs(float(v)) / norm) for v in dec)}}},")

print("// fit: X, y, C, w, b, objective (newton-cholesky, compared within 1e-8)")
def objective(X, y, w, b, C):
    z = np.array(X) @ np.array(w) + b
    return 0.5 * np.dot(w, w) + C * np.sum(np.maximum(z, 0) - z * np.array(y) + np.log1p(np.exp(-np.abs(z))))
for k in range(5):
    n, d = rng.randint(6, 12), rng.randint(1, 3)
    X = [[round(rng.uniform(-3, 3), 1) for _ in range(d)] for _ in range(n)]
    y = [rng.randint(0, 1) for _ in range(n)]; y[0], y[1] = 0, 1
    C = rng.choice([0.5, 1.0, 2.0])
    m = LogisticRegression(C=C, solver="newton-cholesky", tol=1e-12, max_iter=1000).fit(np.array(X), np.array(y))
    w, b = m.coef_[0], m.intercept_[0]
    print(f"{{{mat(X)}, {fl(y)}, {C!r}, {fl(w)}, {float(b)!r}, {float(objective(X, y, w, b, C))!r}}},")

print("// predict: w, b, X, probabilities (expit), classes, logits")
for k in range(4):
    n, d = rng.randint(1, 4), rng.randint(1, 3)
    w = [round(rng.uniform(-3, 3), 2) for _ in range(d)]; b = round(rng.uniform(-2, 2), 2)
    X = [[round(rng.uniform(-4, 4), 1) for _ in range(d)] for _ in range(n)]
    z = [float(np.dot(r, w)) + b for r in X]
    print(f"{{{fl(w)}, {b!r}, {mat(X)}, {fl(tidy(expit(v)) for v in z)}, {{{', '.join('1' if v > 0 else '0' for v in z)}}}, "
          f"{fl(map(tidy, z))}}},")

print("// lasso: X, y, alpha, w, b (scikit-learn, compared within 1e-8)")
for k in range(5):
    n, d = rng.randint(6, 10), rng.randint(1, 4)
    X = [[round(rng.uniform(-5, 5), 1) for _ in range(d)] for _ in range(n)]
    y = [round(rng.uniform(-10, 10), 1) for _ in range(n)]
    alpha = rng.choice([0.1, 0.5, 1.0, 2.0])
    m = Lasso(alpha=alpha, tol=1e-12, max_iter=10**6).fit(np.array(X), np.array(y))
    print(f"{{{mat(X)}, {fl(y)}, {alpha!r}, {fl(m.coef_)}, {float(m.intercept_)!r}}},")

print("// perceptron: X, y, w, b, lr, w_new, b_new, n_updates")
for k in range(5):
    n, d = rng.randint(2, 6), rng.randint(1, 3)
    X = [[round(rng.uniform(-3, 3), 1) for _ in range(d)] for _ in range(n)]
    y = [rng.choice([-1, 1]) for _ in range(n)]; y[0], y[1] = 1, -1
    w = [round(rng.uniform(-1, 1), 2) for _ in range(d)]; b = round(rng.uniform(-1, 1), 2)
    lr = rng.choice([0.1, 0.5, 1.0])
    W = [F(v) for v in w]; beta = F(b); eta = F(lr); count = 0
    for row, label in zip(X, y):
        f = sum(Wj * F(x) for Wj, x in zip(W, row)) + beta
        if label * f <= 0:
            W = [Wj + eta * label * F(x) for Wj, x in zip(W, row)]; beta += eta * label; count += 1
    print(f"{{{mat(X)}, {fl(y)}, {fl(w)}, {b!r}, {lr!r}, {fl(map(tidy, W))}, {tidy(beta)!r}, {count}}},")
