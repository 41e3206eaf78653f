# Reference rows of attention_extremes_rows.h, with Debian's /usr/bin/python3 and mpmath at 200
# digits: attention and multi-head attention whose scores lie 1e9 to 1e300 apart, with tied
# largest scores and values that cancel across the tied keys, so that an output or the sum is
# decided by weights past every float. Each q . k is exact (fractions of the float inputs) and
# each score less the row's largest is taken from it. It prints the C++ rows; neither the build
# nor CI runs it:
#   /usr/bin/python3 attention_extremes_reference.py > attention_extremes_rows.h
import json
import random
from fractions import Fraction

from mpmath import mp, mpf, sqrt
import mpmath

from twelve_digits import twelve_digits

mp.dps = 200
DBL_MIN = mpf(2) ** -1022


def exp(a, root):
    # exp(a / root) for an exact fraction a: its digits to 200 below the point, whatever its size
    # (a score of 1e245 needs 445 of them).
    with mp.workdps(len(str(abs(a.numerator) // a.denominator)) + 200):
        return +mpmath.exp(mpf(a.numerator) / a.denominator / sqrt(root))


def grouped(shares, root):
    # sum_i (sum_t c_t exp(a_t / root)) / (sum_t exp(a_t / root)) over shares i, each a list of
    # terms (a_t, c_t), a_t each q . k less the row's largest as exact fractions: the terms of one score taken
    # together by their exact values, and shares of the same scores too, so that values that
    # cancel leave an exact 0, or the far smaller terms beside them, never the working
    # precision's noise.
    by_scores = {}
    for terms in shares:
        key = tuple(sorted(a for a, _ in terms))
        acc = by_scores.setdefault(key, {})
        for a, c in terms:
            acc[a] = acc.get(a, Fraction(0)) + c
    total = mpf(0)
    for key, acc in by_scores.items():
        denominator = sum(exp(a, root) for a in key)
        kept = sorted((a for a in acc if acc[a] != 0), reverse=True)
        total += sum(mpf(acc[a].numerator) / acc[a].denominator * exp(a, root) for a in kept) / denominator
    return total


def attention(Q, K, V, causal=False):
    # The weights and outputs of one head, and the shares of every output's sum.
    d = len(Q[0])
    weights, out, shares = [], [], []
    for i, q in enumerate(Q):
        seen = i + 1 if causal else len(K)
        dots = [sum(Fraction(a) * Fraction(b) for a, b in zip(q, K[t])) for t in range(seen)]
        top = max(dots)
        # The scores less their largest from the exact q . k, the root kept apart.
        diffs = [x - top for x in dots]
        e = [exp(x, d) for x in diffs]
        weights.append([x / sum(e) for x in e] + [mpf(0)] * (len(K) - seen))
        out.append([grouped([[(x, Fraction(V[t][j])) for t, x in enumerate(diffs)]], d) for j in range(len(V[0]))])
        shares.append([(x, sum(Fraction(v) for v in V[t])) for t, x in enumerate(diffs)])
    return weights, out, shares


def shown(x):
    return "0" if x == 0 or abs(x) < DBL_MIN else twelve_digits(x)


def notes(outputs):
    # The reply's notes for outputs below the normal floats beside a normal one.
    said = []
    for name, vs, is_list in outputs:
        below = sum(1 for x in vs if x != 0 and abs(x) < DBL_MIN)
        if below and is_list:
            said.append("%d %s of %s %s below 2.2e-308 in magnitude and shown as 0"
                        % (below, "entry" if below == 1 else "entries", name, "is" if below == 1 else "are"))
        elif below:
            said.append("%s is below 2.2e-308 in magnitude and shown as 0" % name)
    return said


def row(key, inputs, outputs, weights_bounded=True):
    text = {k: v if isinstance(v, str) else json.dumps(v) if isinstance(v, list) else repr(v) for k, v in inputs.items()}
    # Weights are probabilities: one below the normal floats shows 0.0 and is not noted.
    said = notes([o for o in outputs if not (weights_bounded and o[0] == "weights")])
    want = ", ".join('{"%s", {%s}}' % (name, ", ".join('"%s"' % shown(x) for x in vs)) for name, vs, _ in outputs)
    note = ", {%s}" % ", ".join('"%s"' % n for n in said) if said else ""
    print('    {"%s", R"(%s)", {%s}%s},' % (key, json.dumps(text), want, note))


def single(Q, K, V, causal=False):
    w, o, shares = attention(Q, K, V, causal)
    row("ml_scaled_dot_product_attention", {"Q": Q, "K": K, "V": V, "causal": "yes" if causal else "no"},
        [("weights", [x for r in w for x in r], True), ("output", [x for r in o for x in r], True),
         ("output_sum", [grouped(shares, len(Q[0]))], False)])


def multi(Q, K, V, heads):
    width = len(Q[0]) // heads
    blocks, shares = [], []
    for h in range(heads):
        cols = slice(h * width, (h + 1) * width)
        _, o, s = attention([r[cols] for r in Q], [r[cols] for r in K], [r[cols] for r in V])
        blocks.append(o)
        shares += s
    o = [x for i in range(len(Q)) for b in blocks for x in b[i]]
    # The sum over every head's exact outputs, every head one width.
    row("ml_multihead_attention", {"Q": Q, "K": K, "V": V, "heads": heads},
        [("output", o, True), ("output_sum", [grouped(shares, width)], False)])


print("// The rows of AttentionAtExtremeScores in saturation_test.cpp, printed by")
print("// attention_extremes_reference.py beside this file. Included inside that file's namespace.")
print("#pragma once")
print()
print("constexpr DigitRow kAttentionExtremeRows[] = {")
SCALES = [1e9, 1e12, 1e15, 1e18, 1e20, 1e50, 1e150, 1e300]
print("    // A query whose two largest scores tie, 1e9 to 1e300 above the third.")
for s in SCALES:
    single([[s], [2.0]], [[1.0], [1.0], [0.0]], [[1.0], [3.0], [5.0]])
    multi([[s], [2.0]], [[1.0], [1.0], [0.0]], [[1.0], [3.0], [5.0]], 1)
print("    // The worked example's keys and values, its queries and their sum times 1e18 to 1e300.")
for s in [1e18, 1e20, 1e150, 1e300]:
    single([[s, 0.0], [0.0, s], [s, s]], [[1.0, 0.0], [0.0, 1.0], [1.0, 1.0]], [[1.0, 2.0], [3.0, 4.0], [5.0, 6.0]])
    multi([[s, 0.0], [0.0, s], [s, s]], [[1.0, 0.0], [0.0, 1.0], [1.0, 1.0]], [[1.0, 2.0], [3.0, 4.0], [5.0, 6.0]], 2)
print("    // Under the mask, keys of 1e18 to 1e300 tied two by two.")
for k in [1e18, 1e20, 1e100, 1e300]:
    single([[1.0], [0.0], [1.0], [2.0]], [[k], [0.0], [k], [0.0]], [[1.0], [3.0], [5.0], [7.0]], True)
print("    // Values that cancel across the tied keys: the output is the third key's weight, 6e8 to")
print("    // 1e300 below them, times its value, past every float.")
for s in [6e8, 1e9, 1e12, 1e18, 1e19, 1e20, 1e100, 1e300]:
    single([[s], [2.0]], [[1.0], [1.0], [0.0]], [[1.0], [-1.0], [5.0]])
    multi([[s], [2.0]], [[1.0], [1.0], [0.0]], [[1.0], [-1.0], [5.0]], 1)
print("    // Every output past the floats beside normal weights; and two columns cancelling at once.")
for s in [1e9, 1e20, 1e300]:
    single([[s]], [[1.0], [1.0], [0.0]], [[1.0], [-1.0], [5.0]])
    single([[s, 0.0], [1.0, 1.0]], [[1.0, 0.0], [1.0, 0.0], [0.0, 1.0]], [[1.0, 2.0], [-1.0, -2.0], [3.0, -4.0]])
    multi([[s, 0.0], [1.0, 1.0]], [[1.0, 0.0], [1.0, 0.0], [0.0, 1.0]], [[1.0, 2.0], [-1.0, -2.0], [3.0, -4.0]], 1)
print("    // A head whose tied scores 1e18 and 1e300 apart decide the heads' sum, which the other")
print("    // head's outputs cancel to a millionth.")
for s in [1e18, 1e300]:
    multi([[s, 0.0], [2.0, 0.0]], [[1.0, 0.0], [1.0, 0.0], [0.0, 0.0]], [[1.0, -2.095068], [3.0, -2.095068], [5.0, -2.095068]], 2)
print("    // Scores near 1e290 a few units apart: their pairs of floats agree, their sums do not.")
for big in [1e20, 1e100, 1e290]:
    single([[0.0, -big, -3.0]], [[0.0, 2.0, -2.0], [-2.0, 2.0, 1.0]], [[1.0], [2.0]])
    single([[0.0, big, 1.0], [1.0, 1.0, 1.0]], [[1.0, 3.0, 2.0], [-2.0, 3.0, 0.0], [0.0, 3.0, 1.0]], [[1.0, -1.0], [2.0, 0.5], [-3.0, 4.0]])
    multi([[0.0, big, 1.0], [1.0, 1.0, 1.0]], [[1.0, 3.0, 2.0], [-2.0, 3.0, 0.0], [0.0, 3.0, 1.0]], [[1.0, -1.0, 2.0], [2.0, 0.5, 1.0], [-3.0, 4.0, 0.0]], 1)
print("    // A row whose scores lie past every float apart (q . k of 1e357) beside ordinary rows.")
for q, k in [(1e260, 1e97), (1e300, 1e300), (1e200, 1e150)]:
    single([[-1.0], [2.0], [-1e29], [q]], [[1.0], [1.0], [1.0], [k]], [[-3.0], [2.0], [3.0], [2.0]], True)
    single([[-1.0], [2.0], [-1e29], [q]], [[1.0], [1.0], [1.0], [k]], [[-3.0], [2.0], [3.0], [2.0]])
    multi([[-1.0], [2.0], [-1e29], [q]], [[1.0], [1.0], [1.0], [k]], [[-3.0], [2.0], [3.0], [2.0]], 1)
print("    // Random requests of one such shape: keys with repeated rows, one huge query entry, small")
print("    // values of both signs.")
rng = random.Random(20261217)
for n in range(16):
    d = rng.choice([1, 2])
    n_k = rng.choice([3, 4])
    base = [[float(rng.randint(-2, 2)) for _ in range(d)] for _ in range(2)]
    K = [list(base[rng.randint(0, 1)]) for _ in range(n_k)]
    Q = [[float(rng.randint(-3, 3)) for _ in range(d)] for _ in range(n_k)]
    Q[rng.randrange(n_k)][rng.randrange(d)] = 10.0 ** rng.choice([9, 12, 17, 18, 19, 25, 100, 250])
    V = [[float(rng.choice([-3, -1, 1, 2, 3])) for _ in range(d)] for _ in range(n_k)]
    causal = rng.random() < 0.4
    single(Q, K, V, causal)
    if not causal:
        multi(Q, K, V, rng.choice([h for h in (1, 2) if d % h == 0]))
print("};")
