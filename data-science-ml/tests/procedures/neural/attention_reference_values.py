# Reference rows of attention_reference_test.cpp, with Debian's /usr/bin/python3 (numpy, scipy):
# softmax(Q K^T / sqrt(d_k)) V with scipy.special.softmax, the causal mask as a slice of each
# query's scores, and multi-head attention as attention on column blocks, its sum taken over the
# heads' unrounded outputs. It prints the C++ rows; neither the build nor CI runs it.
import math

import numpy as np
from scipy.special import softmax


def fm(m):
    return "Fm({%s})" % ", ".join("{%s}" % ", ".join(repr(float(x)) for x in r) for r in m)


def nums(v):
    return ", ".join(repr(float(x)) for x in np.ravel(v))


def attention(Q, K, V, causal):
    Q, K, V = (np.array(x, dtype=float) for x in (Q, K, V))
    scores = Q @ K.T * (1 / math.sqrt(Q.shape[1]))
    W = np.zeros((Q.shape[0], K.shape[0]))
    for i in range(Q.shape[0]):
        seen = i + 1 if causal else K.shape[0]
        W[i, :seen] = softmax(scores[i, :seen])
    return W, W @ V


def tidy12(x):
    return float(format(x, ".12g"))


rng = np.random.default_rng(20261214)
wide = [rng.uniform(-2, 2, (4, 5)).round(2), rng.uniform(-2, 2, (6, 5)).round(2), rng.uniform(-3, 3, (6, 3)).round(2)]
square = [rng.uniform(-1, 1, (5, 4)).round(3), rng.uniform(-1, 1, (5, 4)).round(3), rng.uniform(-1, 1, (5, 2)).round(3)]

print("// attention")
for what, Q, K, V, causal in [
    ("structured example", [[1, 0], [0, 1]], [[1, 0], [0, 1], [1, 1]], [[1, 2], [3, 4], [5, 6]], False),
    ("causal, three queries", [[1, 0], [0, 1], [1, 1]], [[1, 0], [0, 1], [1, 1]], [[1], [2], [3]], True),
    ("more queries than keys", [[1, 0], [0, 1], [1, 1]], [[1, 0], [0, 1]], [[1, 2], [3, 4]], False),
    ("four queries, six keys, five wide", *wide, False),
    ("causal over five", *square, True),
]:
    W, O = attention(Q, K, V, causal)
    print('    {"%s", [] { return ml_scaled_dot_product_attention(%s, %s, %s, B(%s)); }, {{"weights", {%s}}, {"output", {%s}}, {"output_sum", {%r}}}},'
          % (what, fm(Q), fm(K), fm(V), "true" if causal else "false", nums(W), nums(O), float(O.sum())))

print("// multi-head")
for what, Q, K, V, heads in [
    ("structured example", [[1, 0, 1, 0]], [[1, 0, 0, 1], [0, 1, 1, 0]], [[1, 2, 3, 4], [5, 6, 7, 8]], 2),
    ("one column per head", [[0.5, -1], [1, 1]], [[1, 0], [0, 1], [1, 1]], [[1, 0], [0, 1], [2, 2]], 2),
    ("one head", [[1, 0], [0, 1]], [[1, 0], [0, 1], [1, 1]], [[1, 2], [3, 4], [5, 6]], 1),
    ("three heads of two", rng.uniform(-2, 2, (3, 6)).round(2), rng.uniform(-2, 2, (4, 6)).round(2),
     rng.uniform(-2, 2, (4, 6)).round(2), 3),
]:
    Q, K, V = (np.array(x, dtype=float) for x in (Q, K, V))
    w = Q.shape[1] // heads
    blocks = [attention(Q[:, h * w:(h + 1) * w], K[:, h * w:(h + 1) * w], V[:, h * w:(h + 1) * w], False)[1]
              for h in range(heads)]
    O = np.hstack([np.vectorize(tidy12)(b) for b in blocks])
    total = math.fsum(np.hstack(blocks).ravel())
    print('    {"%s", [] { return ml_multihead_attention(%s, %s, %s, I(%d)); }, {{"output", {%s}}, {"output_sum", {%r}}}},'
          % (what, fm(Q), fm(K), fm(V), heads, nums(O), total))

# An output near 0 from weights times values of both signs: mpmath at 300 bits, 12 digits.
from mpmath import mp, mpf

mp.prec = 300
s = mpf(1) / mp.sqrt(2)  # q . k / sqrt(d_k) for q = [1, 0], k = [1, 0]; the other score is 0
print("an output near 0:", mp.nstr((mp.exp(s) * 1 + mpf(-2.0281149816474726)) / (mp.exp(s) + 1), 12))
