# Reference rows for the layer procedures' tests (parameter counts, convolution, pooling, batch
# normalisation, convolution geometry). Run with Debian's /usr/bin/python3 (numpy, scipy); it
# prints the C++ rows that the *_test.cpp files hold. Neither the build nor CI runs it.
import math
import random
from fractions import Fraction

import numpy as np
from scipy.signal import correlate2d

rnd = random.Random(20261214)


def tidy(x):
    if isinstance(x, bool):
        return "True" if x else "False"
    if isinstance(x, int):
        return str(x)
    if isinstance(x, list):
        return "[" + ", ".join(tidy(v) for v in x) + "]"
    f = float(x)
    return repr(0.0 if f == 0 else float(format(f, ".12g")) + 0.0)


def picture(**outputs):
    return '"dict {' + ", ".join(f"'{k}': {tidy(v)}" for k, v in outputs.items()) + '}"'


def cpp_num(x):
    return repr(float(x)) if isinstance(x, float) else str(x)


def Fl(xs):
    return "Fl({" + ", ".join(cpp_num(x) for x in xs) + "})"


def Fm(rows):
    return "Fm({" + ", ".join("{" + ", ".join(cpp_num(x) for x in r) + "}" for r in rows) + "})"


def B(b):
    return "B(true)" if b else "B(false)"


def row(name, call, want):
    print(f'        {{"{name}", [] {{ return {call}; }},\n         {want}}},')


def dense():
    print("// dense")
    for n in range(4):
        sizes = [rnd.randint(1, 5000) for _ in range(rnd.randint(2, 6))]
        bias = n % 2 == 0
        per = [a * b + (b if bias else 0) for a, b in zip(sizes, sizes[1:])]
        row(f"reference {n}", f"ml_dense_parameter_count({Fl(sizes)}, {B(bias)})", picture(per_layer=per, total=sum(per)))


def conv_params():
    print("// conv params")
    for n in range(4):
        g = rnd.choice([1, 2, 4, 8])
        cin, cout = g * rnd.randint(1, 64), g * rnd.randint(1, 64)
        kh, kw = rnd.randint(1, 7), rnd.randint(1, 7)
        bias = n % 2 == 1
        # one weight tensor of shape (C_out, C_in / g, k_h, k_w) and a bias vector of C_out
        w = int(np.prod([cout, cin // g, kh, kw]))
        b = cout if bias else 0
        row(f"reference {n}", f"ml_conv_parameter_count(I({cin}), I({cout}), I({kh}), I({kw}), I({g}), {B(bias)})",
            picture(weights=w, biases=b, total=w + b))


def rnn():
    print("// rnn")
    gates = {"lstm": 4, "gru": 3, "rnn": 1}
    for n, cell in enumerate(["lstm", "gru", "rnn", "lstm"]):
        nin, h, layers, bi = rnd.randint(1, 300), rnd.randint(1, 300), rnd.randint(1, 4), n % 2 == 1
        D, G = (2 if bi else 1), gates[cell]
        per = []
        for l in range(layers):
            width = nin if l == 0 else h * D
            # weight_ih, weight_hh, bias_ih, bias_hh for each direction
            per.append(D * (G * h * width + G * h * h + G * h + G * h))
        row(f"reference {n}", f'ml_rnn_parameter_count(S("{cell}"), I({nin}), I({h}), I({layers}), {B(bi)})',
            picture(per_layer=per, total=sum(per)))


def transformer():
    print("// transformer")
    for n in range(4):
        heads = rnd.choice([1, 2, 4, 8])
        d, dff, layers = heads * rnd.randint(1, 256), rnd.randint(1, 4096), rnd.randint(1, 48)
        # in_proj (3d x d + 3d), out_proj (d x d + d), linear1 (dff x d + dff), linear2 (d x dff + d), two norms (2d each)
        att = 3 * d * d + 3 * d + d * d + d
        ff = dff * d + dff + d * dff + d
        norms = 2 * d + 2 * d
        per = att + ff + norms
        row(f"reference {n}", f"ml_transformer_parameter_count(I({d}), I({heads}), I({dff}), I({layers}))",
            picture(attention=att, feed_forward=ff, layer_norms=norms, per_layer=per, total=per * layers))


def conv2d_exact(X, K, s, p):
    H, W, kh, kw = len(X), len(X[0]), len(K), len(K[0])
    P = [[Fraction(0)] * (W + 2 * p) for _ in range(H + 2 * p)]
    for i in range(H):
        for j in range(W):
            P[i + p][j + p] = Fraction(X[i][j])
    oh, ow = (H + 2 * p - kh) // s + 1, (W + 2 * p - kw) // s + 1
    out = [[sum(P[i * s + a][j * s + b] * Fraction(K[a][b]) for a in range(kh) for b in range(kw)) for j in range(ow)]
           for i in range(oh)]
    return out, sum(sum(r) for r in out)


def conv2d():
    print("// conv2d")
    for n in range(4):
        H, W = rnd.randint(1, 6), rnd.randint(1, 6)
        p, s = rnd.randint(0, 2), rnd.randint(1, 3)
        kh, kw = rnd.randint(1, H + 2 * p), rnd.randint(1, W + 2 * p)
        X = [[rnd.randint(-9, 9) for _ in range(W)] for _ in range(H)]
        K = [[rnd.randint(-3, 3) for _ in range(kw)] for _ in range(kh)]
        out, total = conv2d_exact(X, K, s, p)
        ref = correlate2d(np.pad(np.array(X), p), np.array(K), mode="valid")[::s, ::s]
        assert (ref == np.array(out, dtype=object)).all()
        row(f"integers {n}", f"ml_conv2d_forward({Fm(X)}, {Fm(K)}, I({s}), I({p}))", picture(output=out, output_sum=total))
    for n in range(2):
        X = [[round(rnd.uniform(-2, 2), 2) for _ in range(4)] for _ in range(3)]
        K = [[round(rnd.uniform(-1, 1), 1) for _ in range(2)] for _ in range(2)]
        out, total = conv2d_exact(X, K, 1, 1)
        row(f"decimals {n}", f"ml_conv2d_forward({Fm(X)}, {Fm(K)}, I(1), I(1))", picture(output=out, output_sum=total))


def pooling():
    print("// pooling")
    for n in range(4):
        H, W = rnd.randint(2, 6), rnd.randint(2, 6)
        k, s = rnd.randint(1, min(H, W)), rnd.randint(1, 3)
        X = [[round(rnd.uniform(-5, 5), 1) for _ in range(W)] for _ in range(H)]
        A = np.array(X)
        oh, ow = (H - k) // s + 1, (W - k) // s + 1
        mx = [[float(A[i * s:i * s + k, j * s:j * s + k].max()) for j in range(ow)] for i in range(oh)]
        av = [[sum(Fraction(v) for v in A[i * s:i * s + k, j * s:j * s + k].flat) / (k * k) for j in range(ow)]
              for i in range(oh)]
        row(f"reference {n}", f"ml_pooling({Fm(X)}, I({k}), I({s}))", picture(max_pool=mx, avg_pool=av))


def batch_norm():
    print("// batch norm")
    for n in range(4):
        rows, d = rnd.randint(2, 6), rnd.randint(1, 3)
        X = [[round(rnd.uniform(-3, 3), 2) for _ in range(d)] for _ in range(rows)]
        g = [round(rnd.uniform(0.5, 2), 1) for _ in range(d)]
        b = [round(rnd.uniform(-1, 1), 1) for _ in range(d)]
        eps = [0.0, 1e-5, 0.1, 1e-3][n]
        F = [[Fraction(v) for v in r] for r in X]
        mean = [sum(F[r][j] for r in range(rows)) / rows for j in range(d)]
        var = [sum((F[r][j] - mean[j]) ** 2 for r in range(rows)) / rows for j in range(d)]
        std = [math.sqrt(float(var[j] + Fraction(eps))) for j in range(d)]
        out = [[g[j] * float(F[r][j] - mean[j]) / std[j] + b[j] for j in range(d)] for r in range(rows)]
        A = np.array(X)
        ref = np.array(g) * (A - A.mean(axis=0)) / np.sqrt(A.var(axis=0) + eps) + np.array(b)
        assert np.allclose(ref, out, rtol=1e-10, atol=1e-12)
        row(f"reference {n}", f"ml_batch_norm_forward({Fm(X)}, {Fl(g)}, {Fl(b)}, F({eps!r}))",
            picture(output=out, batch_mean=mean, batch_var=var))


def conv_output_size():
    print("// conv output size")
    for n in range(4):
        k, d, p, s = rnd.randint(1, 7), rnd.randint(1, 3), rnd.randint(0, 3), rnd.randint(1, 4)
        eff = d * (k - 1) + 1
        size = rnd.randint(max(1, eff - 2 * p), 300)
        # the last window starts at the last multiple of s that leaves room for eff positions
        outputs = len(range(0, size + 2 * p - eff + 1, s))
        row(f"reference {n}", f"ml_conv_output_size(I({size}), I({k}), I({s}), I({p}), I({d}))",
            picture(output_size=outputs, effective_kernel=eff))


def receptive_field():
    print("// receptive field")
    for n in range(4):
        L = rnd.randint(1, 8)
        ks, ss, ds = ([rnd.randint(1, 7) for _ in range(L)], [rnd.randint(1, 3) for _ in range(L)],
                      [rnd.randint(1, 2) for _ in range(L)])
        # input positions reached from one output, walking down the stack
        lo, hi = 0, 0
        for k, s, d in reversed(list(zip(ks, ss, ds))):
            lo, hi = lo * s, hi * s + (k - 1) * d
        row(f"reference {n}", f"ml_receptive_field({Fl(ks)}, {Fl(ss)}, {Fl(ds)})",
            picture(receptive_field=hi - lo + 1, jump=math.prod(ss)))


for f in [dense, conv_params, rnn, transformer, conv2d, pooling, batch_norm, conv_output_size, receptive_field]:
    f()

# Batch norm where beta nearly cancels gamma (x - mean) / sqrt(var + eps): mpmath at 300 bits
# on the exact moments, shown to 12 digits.
from fractions import Fraction as Fr

from mpmath import mp, mpf

mp.prec = 300


def exact(q):
    return mpf(q.numerator) / q.denominator


X, gamma, beta, eps = [0.0, 1.0, 2.0], 1.0, 1.2247448714, 0
mean = sum(Fr(x) for x in X) / len(X)
var = sum((Fr(x) - mean) ** 2 for x in X) / len(X)
print("batch norm, beta cancelling:", [mp.nstr(gamma * exact(Fr(x) - mean) / mp.sqrt(exact(var + eps)) + mpf(beta), 12) for x in X])

# Dense outputs whose terms nearly cancel, from the unrounded hidden values: ReLU exactly
# (fractions), tanh and the sigmoid at 300 bits less their rounded floats.
relu = Fr(1.1) - (Fr(1.1) + Fr(0.1)) + Fr(0.1)
print("dense, ReLU cancelling:", float(relu))
print("dense, tanh less its float:", mp.nstr(mp.tanh(mpf(0.3)) - mpf(math.tanh(0.3)), 12))
print("dense, sigmoid less its float:", mp.nstr(1 / (1 + mp.exp(-mpf(0.3))) - mpf(1 / (1 + math.exp(-0.3))), 12))
