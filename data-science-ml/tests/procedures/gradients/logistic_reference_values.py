# Reference rows for the logistic loss and gradient, in NumPy with the overflow-free loss
# max(z, 0) - z y + log1p(exp(-|z|)) and scipy.special.expit for the residuals; printed as C++
# table rows to paste into the test. Run with Debian's /usr/bin/python3; not run by the build.
import random

import numpy as np
from scipy.special import expit

def fl(xs): return "{" + ", ".join(repr(float(x)) for x in xs) + "}"
def mat(X): return "{" + ", ".join(fl(r) for r in X) + "}"

rng = random.Random(3505)
for k in range(6):
    n, d = rng.randint(1, 6), rng.randint(1, 3)
    X = np.array([[round(rng.uniform(-3, 3), 1) for _ in range(d)] for _ in range(n)])
    y = np.array([float(rng.randint(0, 1)) for _ in range(n)])
    w = np.array([round(rng.uniform(-2, 2), 2) for _ in range(d)]); b = round(rng.uniform(-1, 1), 2)
    lam = rng.choice([0.0, 0.1, 0.5])
    z = X @ w + b
    loss = np.mean(np.maximum(z, 0) - z * y + np.log1p(np.exp(-np.abs(z)))) + lam / 2 * np.dot(w, w)
    r = expit(z) - y
    gw = X.T @ r / n + lam * w
    gb = np.mean(r)
    print(f"{{{mat(X)}, {fl(y)}, {fl(w)}, {b!r}, {lam!r}, {float(loss)!r}, {fl(gw)}, {float(gb)!r}}},")

# Residuals of both signs whose sums nearly cancel: mpmath at 300 bits, shown to 12 digits.
from mpmath import mp, mpf
mp.prec = 300
for X, y, w, b, lam in [([[1.0], [1.0]], [0, 1], [1e-8], 0.0, 0.0),
                        ([[1.0, 2.0], [1.0, 2.0]], [0, 1], [1e-9, -3e-9], 2e-9, 0.5)]:
    n = len(X)
    z = [sum(mpf(a) * mpf(c) for a, c in zip(row, w)) + mpf(b) for row in X]
    r = [1 / (1 + mp.exp(-zi)) - yi for zi, yi in zip(z, y)]
    loss = sum(mp.log1p(mp.exp(-abs(zi))) + max(zi, 0) - zi * yi for zi, yi in zip(z, y)) / n
    loss += mpf(lam) / 2 * sum(mpf(c) ** 2 for c in w)
    gw = [sum(ri * mpf(row[j]) for ri, row in zip(r, X)) / n + mpf(lam) * mpf(w[j]) for j in range(len(w))]
    print(X, y, w, b, lam, mp.nstr(loss, 12), [mp.nstr(g, 12) for g in gw], mp.nstr(sum(r) / n, 12))
