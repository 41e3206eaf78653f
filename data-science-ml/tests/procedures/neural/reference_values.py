# Generates the reference rows of reference_table_test.cpp with Debian's /usr/bin/python3
# (numpy, scipy): the forward pass and the backpropagation gradients as matrix products, the
# gradients confirmed by central differences. Not run by the build or CI.
import numpy as np
from scipy.special import expit, softmax, log_softmax


def num(x):
    return repr(float(x))


def lit(v):
    v = np.asarray(v, dtype=float)
    if v.ndim == 1:
        return "Fl({%s})" % ", ".join(num(x) for x in v)
    return "Fm({%s})" % ", ".join("{%s}" % ", ".join(num(x) for x in r) for r in v)


def row(what, call, outputs):
    parts = ['{"%s", {%s}}' % (n, ", ".join(num(x) for x in np.atleast_1d(np.asarray(v, dtype=float)).ravel()))
             for n, v in outputs]
    print('    {"%s", [] { return %s; }, {%s}},' % (what, call, ", ".join(parts)))


ACT = {"relu": lambda z: np.where(z > 0, z, 0.0), "tanh": np.tanh, "sigmoid": expit}
DACT = {"relu": lambda z, h: np.where(z > 0, 1.0, 0.0), "tanh": lambda z, h: 1 - h * h,
        "sigmoid": lambda z, h: h * (1 - h)}


def forward(x, W1, b1, act, W2, b2):
    z1 = W1 @ x + b1
    h = ACT[act](z1)
    return z1, h, W2 @ h + b2


def loss_of(x, t, W1, b1, act, W2, b2, loss):
    _, _, z2 = forward(x, W1, b1, act, W2, b2)
    if loss == "mse":
        return np.mean((z2 - t) ** 2)
    return -np.sum(t * log_softmax(z2))


def central(f, A, h=1e-6):
    G = np.zeros_like(A)
    for idx in np.ndindex(A.shape):
        a, b = A.copy(), A.copy()
        a[idx] += h
        b[idx] -= h
        G[idx] = (f(a) - f(b)) / (2 * h)
    return G


A = np.array
dense = [
    ("structured example", A([1, 2.]), A([[0.5, -0.25], [0.1, 0.3]]), A([0.1, -0.2]), "relu", A([[1, -1.]]), A([0.05]), "identity"),
    ("tanh into softmax", A([0.5, -1, 2]), A([[0.2, 0.4, -0.1], [-0.3, 0.1, 0.5]]), A([0, 0.1]), "tanh",
     A([[0.7, -0.2], [0.1, 0.9], [-0.5, 0.3]]), A([0, 0.1, -0.1]), "softmax"),
    ("sigmoid into sigmoid", A([3, -1, 0.5]), A([[1, 2, -1], [0.5, -0.5, 4], [-2, 0, 1]]), A([-1, 0.2, 0.3]), "sigmoid",
     A([[1, -1, 0.5], [2, 0.5, -3]]), A([0.1, -0.4]), "sigmoid"),
    ("large logits into softmax", A([40, -40]), A([[30, 1], [-25, 2]]), A([0, 0]), "relu",
     A([[1, 0], [0, 1], [0.5, 0.5]]), A([0, 0, 0]), "softmax"),
]
print("// forward pass")
for what, x, W1, b1, act, W2, b2, out in dense:
    _, h, z2 = forward(x, W1, b1, act, W2, b2)
    y = expit(z2) if out == "sigmoid" else softmax(z2) if out == "softmax" else z2
    row(what, 'ml_dense_forward_pass(%s, %s, %s, S("%s"), %s, %s, S("%s"))' % (lit(x), lit(W1), lit(b1), act, lit(W2), lit(b2), out),
        [("hidden", h), ("output", y), ("max_output", np.max(y))])

backprop = [
    ("structured example", A([1, 2.]), A([0.5]), A([[0.5, -0.25], [0.1, 0.3]]), A([0.1, -0.2]), "relu", A([[1, -1.]]), A([0.05]), "mse"),
    ("sigmoid with cross-entropy", A([0.5, -1]), A([0, 1, 0.]), A([[0.2, 0.4], [-0.3, 0.1]]), A([0, 0.1]), "sigmoid",
     A([[0.7, -0.2], [0.1, 0.9], [-0.5, 0.3]]), A([0, 0.1, -0.1]), "cross_entropy"),
    ("tanh with mse over two outputs", A([1, -2, 0.5]), A([0.3, -0.7]), A([[0.1, 0.2, -0.3], [0.4, -0.1, 0.2]]), A([0.05, -0.05]),
     "tanh", A([[0.5, -1], [1.5, 0.25]]), A([0.1, 0.2]), "mse"),
    ("relu with a negative unit and soft targets", A([1, 2.]), A([0.25, 0.75]), A([[0.5, -0.25], [-0.1, -0.3]]), A([0.1, 0.2]),
     "relu", A([[1, -1], [0.5, 2]]), A([0.05, -0.05]), "cross_entropy"),
]
print("// backpropagation")
for what, x, t, W1, b1, act, W2, b2, loss in backprop:
    z1, h, z2 = forward(x, W1, b1, act, W2, b2)
    K = len(z2)
    d2 = 2 * (z2 - t) / K if loss == "mse" else softmax(z2) - t
    d1 = (W2.T @ d2) * DACT[act](z1, h)
    dW1, dW2 = np.outer(d1, x), np.outer(d2, h)
    L = loss_of(x, t, W1, b1, act, W2, b2, loss)
    assert np.allclose(dW1, central(lambda M: loss_of(x, t, M, b1, act, W2, b2, loss), W1), rtol=1e-6, atol=1e-9)
    assert np.allclose(d1, central(lambda v: loss_of(x, t, W1, v, act, W2, b2, loss), b1), rtol=1e-6, atol=1e-9)
    assert np.allclose(dW2, central(lambda M: loss_of(x, t, W1, b1, act, M, b2, loss), W2), rtol=1e-6, atol=1e-9)
    assert np.allclose(d2, central(lambda v: loss_of(x, t, W1, b1, act, W2, v, loss), b2), rtol=1e-6, atol=1e-9)
    row(what, 'ml_backpropagation(%s, %s, %s, %s, S("%s"), %s, %s, S("%s"))' % (lit(x), lit(t), lit(W1), lit(b1), act, lit(W2), lit(b2), loss),
        [("loss", L), ("dW1", dW1), ("db1", d1), ("dW2", dW2), ("db2", d2)])

# Output deltas times W2 that nearly cancel (ReLU units at 1, so delta1 is the sum itself):
# the float deltas of the squared error, then their exact products summed as fractions.
from fractions import Fraction as Fr

z2, t, W2 = [0.3, -0.3000001], [0.2, -0.4000001], [[0.3, 0.0], [-0.3000001, 0.0]]
delta2 = [2 * (a - b) / 2 for a, b in zip(z2, t)]
print("back through W2, nearly cancelling: db1[0] = %.12g" % float(sum(Fr(d) * Fr(w[0]) for d, w in zip(delta2, W2))))
