# Reference rows for the linear model's MSE gradient and one gradient-descent step, exactly in
# fractions (each float taken at its binary value), tidied to 12 significant digits.
# Run with Debian's python3; paste the printed rows into the tests.
import random
from fractions import Fraction as F

def tidy(x):
    x = float(x)
    return 0.0 if x == 0 else float(format(x, '.12g')) + 0.0

def mse(X, y, w, b):
    r = [sum((F(a) * F(c) for a, c in zip(row, w)), F(0)) + F(b) - F(t) for row, t in zip(X, y)]
    n = len(r)
    loss = sum(ri * ri for ri in r) / n
    gw = [2 * sum(ri * F(row[j]) for ri, row in zip(r, X)) / n for j in range(len(w))]
    gb = 2 * sum(r) / n
    return loss, gw, gb

def fl(xs): return "{" + ", ".join(repr(float(x)) for x in xs) + "}"
def mat(X): return "{" + ", ".join(fl(r) for r in X) + "}"

rng = random.Random(14122026)
for k in range(5):
    n, d = rng.randint(1, 5), rng.randint(1, 3)
    X = [[round(rng.uniform(-4, 4), 2) for _ in range(d)] for _ in range(n)]
    y = [round(rng.uniform(-5, 5), 2) for _ in range(n)]
    w = [round(rng.uniform(-1, 1), 3) for _ in range(d)]
    b = round(rng.uniform(-1, 1), 2); lr = rng.choice([0.1, 0.01, 0.05])
    loss, gw, gb = mse(X, y, w, b)
    eta = F(lr)
    wn = [F(wj) - eta * g for wj, g in zip(w, gw)]
    bn = F(b) - eta * gb
    after = mse(X, y, wn, bn)[0]
    print(f"{{{mat(X)}, {fl(y)}, {fl(w)}, {b!r}, {lr!r}, {tidy(loss)!r}, {fl(map(tidy, gw))}, {tidy(gb)!r}, "
          f"{fl(map(tidy, wn))}, {tidy(bn)!r}, {tidy(after)!r}}},")
