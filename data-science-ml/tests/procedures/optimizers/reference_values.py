# Reference rows for the optimizer tests: Adam and AdamW by PyTorch's published update
# (eps after the square root of the bias-corrected v; the decoupled decay first) in NumPy,
# SGD with momentum exactly in fractions, the schedules by their closed forms.
# Run with Debian's python3; paste the printed rows into the tests.
import math, random
from fractions import Fraction
import numpy as np

def tidy(x):
    x = float(x)
    return 0.0 if x == 0 else float(format(x, '.12g')) + 0.0

def fl(xs): return "{" + ", ".join(repr(float(x)) for x in xs) + "}"

rng = random.Random(20261214)
print("// Adam / AdamW: w, grad, m, v, t, lr, beta1, beta2, eps, weight_decay (-1: none), w_new")
for k in range(6):
    n = rng.randint(1, 6)
    w = [round(rng.uniform(-3, 3), 4) for _ in range(n)]
    g = [round(rng.uniform(-1, 1), 4) for _ in range(n)]
    m = [round(rng.uniform(-0.5, 0.5), 4) for _ in range(n)]
    v = [round(rng.uniform(0, 0.5), 4) for _ in range(n)]
    t = rng.randint(1, 50); lr = rng.choice([1e-3, 0.01, 0.05]); b1 = rng.choice([0.9, 0.8, 0.0]); b2 = rng.choice([0.999, 0.99])
    eps = rng.choice([1e-8, 1e-6]); wd = -1 if k % 2 == 0 else rng.choice([0.01, 0.1, 0.0])
    W, G, M, Vv = map(np.array, (w, g, m, v))
    if wd >= 0: W = W * (1 - lr * wd)
    mn = b1 * M + (1 - b1) * G
    vn = b2 * Vv + (1 - b2) * G * G
    wn = W - lr * (mn / (1 - b1 ** t)) / (np.sqrt(vn / (1 - b2 ** t)) + eps)
    print(f"{{{fl(w)}, {fl(g)}, {fl(m)}, {fl(v)}, {t}, {lr!r}, {b1!r}, {b2!r}, {eps!r}, {wd!r}, {fl(wn)}}},")

print("// SGD with momentum: w, grad, buf, lr, momentum, nesterov, weight_decay, buf_new, w_new")
for k in range(5):
    n = rng.randint(1, 5)
    w = [round(rng.uniform(-3, 3), 3) for _ in range(n)]
    g = [round(rng.uniform(-1, 1), 3) for _ in range(n)]
    b = [round(rng.uniform(-1, 1), 3) for _ in range(n)]
    lr = rng.choice([0.1, 0.01, 0.5]); mu = rng.choice([0.9, 0.0, 0.5]); nes = k % 2 == 1; wd = rng.choice([0.0, 0.01, 0.1])
    F = Fraction
    W, Gf, B = [F(x) for x in w], [F(x) for x in g], [F(x) for x in b]
    eta, m_, lam = F(lr), F(mu), F(wd)
    d = [gi + lam * wi for gi, wi in zip(Gf, W)]
    bn = [m_ * bi + di for bi, di in zip(B, d)]
    s = [di + m_ * bni for di, bni in zip(d, bn)] if nes else bn
    wn = [wi - eta * si for wi, si in zip(W, s)]
    print(f"{{{fl(w)}, {fl(g)}, {fl(b)}, {lr!r}, {mu!r}, {'true' if nes else 'false'}, {wd!r}, {fl(map(tidy, bn))}, {fl(map(tidy, wn))}}},")

print("// step schedule: lr0, step_size, gamma, epoch, lr, decays")
for lr0, ss, gm, ep in [(0.1, 30, 0.1, 65), (0.05, 10, 0.5, 9), (0.05, 10, 0.5, 10), (0.3, 7, 0.9, 1000), (0.01, 1, 0.99, 500)]:
    dec = ep // ss
    print(f"{{{lr0!r}, {ss}, {gm!r}, {ep}, {lr0 * gm ** dec!r}, {dec}}},")
print("// cosine schedule: lr_max, eta_min, T_max, epoch, lr")
for a, b, T, e in [(0.1, 0.0, 100, 50), (0.01, 0.0001, 200, 150), (0.5, 0.01, 1000, 1), (0.2, 0.05, 7, 3), (0.1, 0.0, 100, 0)]:
    lr = b if e == T else b + ((a - b) * (1 + math.cos(math.pi * e / T))) / 2
    print(f"{{{a!r}, {b!r}, {T}, {e}, {lr!r}}},")
print("// warm-up cosine: lr_max, start_factor, warmup, total, eta_min, step, lr")
for a, f, W, T, b, st in [(0.001, 0.1, 10, 100, 0.0, 5), (0.001, 0.1, 10, 100, 0.0, 55), (0.001, 0.1, 10, 100, 0.0, 0),
                          (0.001, 0.1, 10, 100, 0.0, 10), (0.003, 0.25, 50, 1000, 1e-5, 777), (0.003, 1.0, 50, 1000, 1e-5, 20)]:
    if st < W: lr = a * (f + ((1 - f) * st) / W)
    elif st == T: lr = b
    else: lr = b + ((a - b) * (1 + math.cos(math.pi * (st - W) / (T - W)))) / 2
    print(f"{{{a!r}, {f!r}, {W}, {T}, {b!r}, {st}, {lr!r}}},")
print("// Adam / AdamW with m / c1 or v / c2 beyond the floats (mpmath, 300 bits): w_new tidied")
from mpmath import mp, mpf, sqrt as msqrt
mp.prec = 300
for w, g, m, v, t, lr, wd in [([1, -2], [1e155, -1e155], [0, 0], [0, 0], 1, 0.001, None),
                              ([1], [1e155], [0], [0], 3, 0.001, None),
                              ([1, -2], [1e154, -1.3407807929942597e154], [0, 0], [0, 0], 1, 0.001, 0.01),
                              ([1], [0], [1e308], [1e300], 1, 0.001, None),
                              ([1e308], [-1e154], [0], [0], 1, 1e300, None)]:
    out = []
    for wi, gi, mi, vi in zip(w, g, m, v):
        wi, gi, mi, vi, b1, b2, eta = map(mpf, (wi, gi, mi, vi, 0.9, 0.999, lr))
        if wd is not None: wi = wi * (1 - eta * mpf(wd))
        mn, vn = b1 * mi + (1 - b1) * gi, b2 * vi + (1 - b2) * gi * gi
        out.append(tidy(wi - eta * (mn / (1 - b1 ** t)) / (msqrt(vn / (1 - b2 ** t)) + mpf(1e-8))))
    print(w, g, m, v, t, lr, wd, out)
