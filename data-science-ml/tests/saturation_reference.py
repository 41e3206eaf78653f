# Reference rows of saturation_test.cpp, with Debian's /usr/bin/python3 and mpmath at 400 digits:
# every capability that takes logits, probabilities, a temperature or a margin, at margins from
# 0 to 1000 and temperatures from 1e-3 to 1e3, each result from the exact values of the float
# inputs. It prints the C++ rows; neither the build nor CI runs it:
#   /usr/bin/python3 saturation_reference.py > rows.txt
import json

import mpmath

from mpmath import mp, mpf, exp, log, log1p, sqrt

# 400 digits: 1 + e^-700 must keep e^-700, whose float is normal.
mp.dps = 400
DBL_MIN, DBL_MAX = mpf(2) ** -1022, (2 - mpf(2) ** -52) * mpf(2) ** 1023
MARGINS = [0, 1, 5, 10, 20, 30, 36, 40, 100, 700, 750, 1000]
TEMPERATURES = [1e-3, 1e-2, 0.1, 1.0, 10.0, 100.0, 1e3]


def normal(x):
    return x == 0 or DBL_MIN <= abs(x) <= DBL_MAX


def shown(x):
    # What the rule expects: the float of a normal result, 0.0 below the normal floats, and an
    # infinity (a refusal) beyond them.
    if x == 0 or abs(x) < DBL_MIN:
        return "0.0"
    if abs(x) > DBL_MAX:
        return "-kInf" if x < 0 else "kInf"
    return repr(float(x))


def fl(x):
    return float(x)


def sigmoid_f(m):
    return fl(1 / (1 + exp(-mpf(m))))


rows = []


def row(key, inputs, outputs):
    numbers = []
    for v in inputs.values():
        if isinstance(v, (int, float)):
            numbers.append(v)
        elif isinstance(v, list):
            numbers.extend(x for r in v for x in (r if isinstance(r, list) else [r]))
    every_normal = all(normal(mpf(x)) for x in numbers) and all(normal(x) for _, vs in outputs for x in vs)
    text = {}
    for k, v in inputs.items():
        text[k] = v if isinstance(v, str) else json.dumps(v) if isinstance(v, list) else str(v)
    want = ", ".join('{"%s", {%s}}' % (name, ", ".join(shown(x) for x in vs)) for name, vs in outputs)
    rows.append('    {"%s", R"(%s)", %s, {%s}},' % (key, json.dumps(text), "true" if every_normal else "false", want))


def softmax_parts(z):
    # log1p of the others' sum, the largest's own term left out.
    z = [mpf(v) for v in z]
    i = z.index(max(z))
    m = z[i]
    e = [exp(v - m) for v in z]
    L = log1p(sum(x for j, x in enumerate(e) if j != i))
    return [exp(v - m - L) for v in z], [v - m - L for v in z], m + L


# Softmax, log-softmax: two and three logits a margin apart.
for M in MARGINS:
    for z in ([0.0, float(M)], [float(M), 0.0, -float(M)]):
        p, lp, lse = softmax_parts(z)
        row("ml_softmax", {"z": z}, [("probabilities", p), ("log_sum_exp", [lse])])
        row("ml_log_softmax", {"z": z}, [("log_probabilities", lp), ("log_sum_exp", [lse])])


def temperature(z, T):
    u = [mpf(v) / mpf(T) for v in z]
    p, lp, _ = softmax_parts(u)
    return [("probabilities", p), ("entropy", [-sum(pi * li for pi, li in zip(p, lp))])]


for T in TEMPERATURES:
    row("ml_softmax_temperature", {"z": [1.0, 2.0, 3.0], "T": T}, temperature([1, 2, 3], T))
    for M in MARGINS:
        row("ml_softmax_temperature", {"z": [0.0, float(M)], "T": T}, temperature([0, M], T))
# A temperature below the normal floats: every gap past the floats but one.
row("ml_softmax_temperature", {"z": [1.0, 2.0, 3.0], "T": 1e-320},
    [("probabilities", [0, 0, 1]), ("entropy", [0])])


def cross_entropy(z, y):
    p, lp, _ = softmax_parts(z)
    g = [pi - (1 if i == y else 0) for i, pi in enumerate(p)]
    return [("loss", [-lp[y]]), ("probability", [p[y]]), ("gradient", g)]


def smoothing(z, y, eps):
    p, lp, _ = softmax_parts(z)
    K = len(z)
    q = [mpf(eps) / K + (1 - mpf(eps) if i == y else 0) for i in range(K)]
    return [("loss", [-sum(qi * li for qi, li in zip(q, lp))]), ("gradient", [pi - qi for pi, qi in zip(p, q)])]


for M in MARGINS:
    for y in (0, 1):
        row("ml_cross_entropy_logits", {"z": [0.0, float(M)], "y": y}, cross_entropy([0, M], y))
        for eps in (0.0, 0.1):
            row("ml_label_smoothing_cross_entropy", {"z": [0.0, float(M)], "y": y, "epsilon": eps},
                smoothing([0, M], y, eps))
    for y in (0, 1, 2):
        row("ml_cross_entropy_logits", {"z": [float(M), 0.0, -float(M)], "y": y}, cross_entropy([M, 0, -M], y))
# Logits that span more than the float range: a true-class loss past the floats is refused.
for y in (0, 1):
    row("ml_cross_entropy_logits", {"z": [1e308, -1e308], "y": y}, cross_entropy([1e308, -1e308], y))


def sig(z):
    return 1 / (1 + exp(-mpf(z)))


for M in MARGINS:
    for z in (float(M), -float(M)):
        s = sig(z)
        row("ml_sigmoid", {"z": z}, [("sigmoid", [s]), ("derivative", [s * (1 - s)]), ("log_sigmoid", [log(s)])])


def bce(y, z):
    n = len(y)
    terms = [-(mpf(t) * log(sig(v)) + (1 - mpf(t)) * log(sig(-v))) for t, v in zip(y, z)]
    return [("loss", [sum(terms) / n]), ("gradient", [(sig(v) - mpf(t)) / n for t, v in zip(y, z)])]


def focal(y, z, gamma, alpha):
    n = len(y)
    loss, grad = [], []
    for t, v in zip(y, z):
        s = 1 if t == 1 else -1
        pt, q = sig(s * v), sig(-s * v)
        at = mpf(alpha) if t == 1 else 1 - mpf(alpha)
        w = q ** gamma if gamma else mpf(1)
        loss.append(-at * w * log(pt))
        grad.append(s * at * w * (gamma * pt * log(pt) - q) / n)
    return [("loss", [sum(loss) / n]), ("gradient", grad)]


for M in MARGINS:
    z = [float(M), -float(M)]
    for y in ([1.0, 0.0], [0.0, 1.0], [0.75, 0.25]):
        row("ml_bce_with_logits", {"y": y, "z": z}, bce(y, z))
    for y, gamma in (([1.0, 0.0], 0), ([1.0, 0.0], 2), ([0.0, 1.0], 2)):
        row("ml_focal_loss", {"y": y, "z": z, "gamma": float(gamma), "alpha": 0.25}, focal(y, z, gamma, 0.25))
    # One logistic sample on each side of the boundary, a margin M away.
    X, labels, w = [[1.0], [-1.0]], [1.0, 0.0], float(M)
    zs = [mpf(w), -mpf(w)]
    terms = [-(t * log(sig(v)) + (1 - t) * log(sig(-v))) for t, v in zip(labels, zs)]
    res = [sig(v) - t for t, v in zip(labels, zs)]
    outputs = [("loss", [sum(terms) / 2]), ("grad_w", [sum(r * x[0] for r, x in zip(res, X)) / 2]),
               ("grad_b", [sum(res) / 2])]
    # Its gradient scales with X: below the normal floats that is the scale test's matter.
    if all(normal(x) for _, vs in outputs for x in vs):
        row("ml_logistic_loss_gradient", {"X": X, "y": labels, "w": [w], "b": 0.0, "lam": 0.0}, outputs)


# The log losses, entropy and KL on the probabilities sigma(M) and sigma(-M) as floats, where
# both lie strictly inside (0, 1).
for M in MARGINS:
    hi, lo = sigmoid_f(M), sigmoid_f(-M)
    if not (0 < lo < 1 and 0 < hi < 1):
        continue
    for y in ([1.0, 0.0], [0.0, 1.0]):
        p = [hi, lo]
        ll = -sum(log(mpf(q)) if t == 1 else log(1 - mpf(q)) for t, q in zip(y, p)) / 2
        row("ml_log_loss_binary", {"y_true": y, "p": p}, [("log_loss", [ll]), ("log_loss_bits", [ll / log(2)])])
    P = [[hi, lo], [lo, hi]]
    ll = -(log(mpf(hi)) + log(mpf(hi))) / 2
    row("ml_log_loss_multiclass", {"y_true": [0.0, 1.0], "P": P}, [("log_loss", [ll]), ("perplexity", [exp(ll)])])
    p = [mpf(hi), mpf(lo)]
    if abs(sum(p) - 1) <= mpf(1e-9):
        h = -sum(x * log(x) for x in p)
        row("ml_entropy", {"p": [hi, lo], "unit": "nats"},
            [("entropy", [h]), ("perplexity", [exp(h)]), ("max_entropy", [log(2)]), ("normalized_entropy", [h / log(2)])])


def kl(a, b):
    return sum(x * log(x / y) for x, y in zip(a, b))


def kl_row(p, q):
    a, b = [mpf(x) for x in p], [mpf(x) for x in q]
    m = [(x + y) / 2 for x, y in zip(a, b)]
    m = [mpf(fl(v)) for v in m]  # the midpoint as the floats the procedure forms
    row("ml_kl_divergence_discrete", {"p": p, "q": q, "unit": "nats"},
        [("kl_pq", [kl(a, b)]), ("kl_qp", [kl(b, a)]), ("js_divergence", [(kl(a, m) + kl(b, m)) / 2]),
         ("cross_entropy", [-sum(x * log(y) for x, y in zip(a, b))]), ("entropy_p", [-sum(x * log(x) for x in a)])])


for M in MARGINS:
    hi, lo = sigmoid_f(M), sigmoid_f(-M)
    if 0 < lo and hi < 1:
        kl_row([hi, lo], [0.5, 0.5])
# Distributions a small gap apart: the divergence is second order in the gap.
for k in (4, 10, 20, 26):
    d = 2.0 ** -k
    kl_row([0.5 + d, 0.5 - d], [0.5, 0.5])
    kl_row([0.25 + d, 0.75 - d], [0.25, 0.75])


# The hinge losses at a margin M, right and wrong side.
for M in MARGINS:
    for scores in ([float(M), -float(M)], [-float(M), float(M)]):
        margins = [mpf(t) * mpf(s) for t, s in zip([1, -1], scores)]
        losses = [max(0, 1 - v) for v in margins]
        row("ml_hinge_loss", {"y_true": [1.0, -1.0], "scores": scores},
            [("hinge", [sum(losses) / 2]), ("squared_hinge", [sum(l * l for l in losses) / 2]),
             ("n_violations", [sum(1 for v in margins if v < 1)])])
    D = [[float(M), 0.0, -float(M)]]
    for y in (0, 2):
        s = [mpf(v) for v in D[0]]
        others = [s[j] for j in range(3) if j != y]
        cs = max(0, 1 + max(others) - s[y])
        ww = sum(max(0, 1 + o - s[y]) for o in others) / 3
        row("ml_multiclass_hinge_loss", {"y_true": [float(y)], "D": D}, [("crammer_singer", [cs]), ("weston_watkins", [ww])])


# Attention of one query on two keys a margin apart, the values 1 and 2.
for M in MARGINS:
    p, _, _ = softmax_parts([0, M])
    out = p[0] + 2 * p[1]
    row("ml_scaled_dot_product_attention", {"Q": [[1.0]], "K": [[0.0], [float(M)]], "V": [[1.0], [2.0]], "causal": "no"},
        [("weights", p), ("output", [out]), ("output_sum", [out])])

# Soft targets strictly between 0 and 1 beside their own sigmoid or softmax: the difference lies
# far below the probability's last digit, so a probability rounded first loses it.
def logit(y):
    y = mpf(y)
    return log(y / (1 - y))


for y in (0.5, 0.9, 0.99, 1 - 1e-6, 1 - 1e-8, 1e-6):
    L = logit(y)
    for z in (fl(L), fl(L + mpf(1e-12)), fl(L - mpf(1e-12))):
        row("ml_bce_with_logits", {"y": [y], "z": [z]}, bce([y], [z]))
# The logits of the decimals 0.999999 and 0.99999999 against those floats.
for y, z in ((0.999999, 13.815509557963773), (0.99999999, 18.420680733952366)):
    row("ml_bce_with_logits", {"y": [y], "z": [z]}, bce([y], [z]))
# Two soft targets of 1/2 at logits near 0.
row("ml_bce_with_logits", {"y": [0.5, 0.5], "z": [1e-20, 1e-8]}, bce([0.5, 0.5], [1e-20, 1e-8]))
for eps in (1e-3, 1e-9, 1e-17):
    for M in (20, 100, 700):
        for y in (0, 1):
            row("ml_label_smoothing_cross_entropy", {"z": [0.0, -float(M)], "y": y, "epsilon": eps},
                smoothing([0, -M], y, eps))


def activate(name, z):
    if name == "relu":
        return (z if z > 0 else mpf(0)), (mpf(1) if z > 0 else mpf(0))
    if name == "tanh":
        t = mpmath.tanh(z)
        return t, 1 - t * t
    s = sig(z)
    return s, s * (1 - s)


def backprop_ce(x, t, W1, b1, act, W2, b2):
    x, t = [mpf(v) for v in x], [mpf(v) for v in t]
    z1 = [sum(mpf(w) * xi for w, xi in zip(row_, x)) + mpf(b) for row_, b in zip(W1, b1)]
    h, der = zip(*[activate(act, z) for z in z1])
    z2 = [sum(mpf(w) * hj for w, hj in zip(row_, h)) + mpf(b) for row_, b in zip(W2, b2)]
    p, lp, _ = softmax_parts(z2)
    d2 = [pk - tk for pk, tk in zip(p, t)]
    g = [sum(d2[k] * mpf(W2[k][j]) for k in range(len(W2))) for j in range(len(h))]
    d1 = [gj * dj for gj, dj in zip(g, der)]
    return [("loss", [-sum(tk * lk for tk, lk in zip(t, lp))]), ("dW1", [d * xi for d in d1 for xi in x]),
            ("db1", d1), ("dW2", [d * hj for d in d2 for hj in h]), ("db2", d2)]


def backprop_row(x, t, W1, b1, act, W2, b2):
    row("ml_backpropagation", {"x": x, "t": t, "W1": W1, "b1": b1, "activation": act, "W2": W2, "b2": b2,
                               "loss": "cross_entropy"}, backprop_ce(x, t, W1, b1, act, W2, b2))


# Backpropagation with cross-entropy against soft targets: outputs whose softmax lies near the
# target, so p - t is far below p's last digit.
backprop_row([1.0], [0.5, 0.5], [[1.0], [1.0]], [0.5, 0.500000000000001], "tanh", [[1.0, -1.0], [-1.0, 1.0]], [0.0, 0.0])
backprop_row([1.0, 2.0], [0.5, 0.5], [[0.5, -0.25], [0.1, 0.3]], [0.0, 0.0], "sigmoid", [[0.0, 0.0], [0.0, 0.0]],
             [0.0, 1e-13])
for shift in (0, 1e-12, -1e-12):
    L = fl(log(mpf(0.9) / mpf(0.1)) + mpf(shift))
    backprop_row([1.0], [0.9, 0.1], [[1.0]], [0.0], "relu", [[L], [0.0]], [0.0, 0.0])
    backprop_row([1.0], [0.5, 0.5], [[1.0]], [0.0], "relu", [[fl(mpf(shift) * 1e-3)], [0.0]], [0.0, 0.0])
# The same through irrational hidden units: z2 = act(1) + b2 lands next to the target's logit,
# so z2 rounded once keeps none of softmax - t's digits.
for act, f in (("tanh", mpmath.tanh), ("sigmoid", lambda v: 1 / (1 + exp(-v)))):
    for t0 in (0.9, 0.5, 0.99):
        b = fl(log(mpf(t0) / (1 - mpf(t0))) - f(mpf(1)))
        backprop_row([1.0], [t0, fl(1 - mpf(t0))], [[1.0]], [0.0], act, [[1.0], [0.0]], [b, 0.0])


# Marginals near 1: each entropy's logarithms from the exact row and column sums.
def joint_entropies(P):
    cells = [[mpf(v) for v in r] for r in P]
    px = [sum(r) for r in cells]
    py = [sum(r[j] for r in cells) for j in range(len(cells[0]))]

    def H(v):
        return -sum(x * log(x) for x in v if x > 0)

    u = log(2)
    hxy, hx, hy = H([x for r in cells for x in r]), H(px), H(py)
    mi = sum(cells[i][j] * log(cells[i][j] / (px[i] * py[j]))
             for i in range(len(cells)) for j in range(len(cells[0])) if cells[i][j] > 0)
    return [("H_XY", [hxy / u]), ("H_X", [hx / u]), ("H_Y", [hy / u]), ("H_Y_given_X", [(hxy - hx) / u]),
            ("H_X_given_Y", [(hxy - hy) / u]), ("mutual_information", [mi / u])]


for k in range(6, 16):
    e = 10.0 ** -k
    P = [[1 - e, e / 2], [e / 4, e / 4]]
    row("ml_joint_conditional_entropy", {"P": P, "unit": "bits"}, joint_entropies(P))
row("ml_joint_conditional_entropy", {"P": [[0.99999999, 5e-9], [2.5e-9, 2.5e-9]], "unit": "bits"},
    joint_entropies([[0.99999999, 5e-9], [2.5e-9, 2.5e-9]]))
for k in range(3, 16):
    counts = [10 ** k, 1]
    N = mpf(sum(counts))
    shares = [mpf(c) / N for c in counts]
    row("ml_impurity_from_counts", {"counts": counts},
        [("entropy_bits", [-sum(q * log(q) for q in shares) / log(2)]), ("gini", [1 - sum(q * q for q in shares)]),
         ("misclassification", [1 - max(shares)])])

# Logits that are log-probabilities: log-sum-exp cancels to a few units of the last place.
for weights in ([1, 1], [1, 1, 1], [1, 1, 1, 1], [2, 3, 5], [1] * 7):
    z = [float(log(mpf(w) / sum(weights))) for w in weights]
    zs = [mpf(v) for v in z]
    lse = log(sum(exp(v) for v in zs))
    row("ml_softmax", {"z": z}, [("probabilities", [exp(v - lse) for v in zs]), ("log_sum_exp", [lse])])
    row("ml_log_softmax", {"z": z}, [("log_probabilities", [v - lse for v in zs]), ("log_sum_exp", [lse])])
# Nearly parallel vectors: the cosine distance, bounded in [0, 2].
for x, z in [([1.0, 1e-35], [1.0, 0.0]), ([1.0, 1e-40], [1.0, 0.0]), ([1.0, 1e-80], [1.0, 0.0]),
             ([1.0, 1e-150], [1.0, 0.0]), ([1.0, 1e-170], [1.0, 0.0]), ([1.0, 1e-35], [-1.0, 0.0])]:
    xs, zs = [mpf(v) for v in x], [mpf(v) for v in z]
    cos = sum(a * b for a, b in zip(xs, zs)) / sqrt(sum(a * a for a in xs) * sum(b * b for b in zs))
    row("ml_distance_metrics", {"x": x, "z": z}, [("cosine_similarity", [cos]), ("cosine_distance", [1 - cos])])

print("// %d rows" % len(rows))
print("\n".join(rows))
