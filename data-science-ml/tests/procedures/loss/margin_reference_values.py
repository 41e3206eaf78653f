# Reference rows of margin_reference_test.cpp, with Debian's /usr/bin/python3 (numpy, scipy,
# sklearn, fractions): the exact losses as fractions (cross-checked against scikit-learn and
# SciPy), the triplet distances in NumPy and the pseudo-Huber loss from SciPy. It prints the C++
# rows; neither the build nor CI runs it.
from fractions import Fraction

import numpy as np
from scipy.special import huber, pseudo_huber
from sklearn.metrics import hinge_loss, mean_pinball_loss


def tidy(x):
    if isinstance(x, int):
        return str(x)
    f = float(x)
    return repr(0.0 if f == 0 else float(format(f, ".12g")) + 0.0)


def picture(**outputs):
    return '"dict {' + ", ".join(f"'{k}': {tidy(v)}" for k, v in outputs.items()) + '}"'


def fl(v):
    return "Fl({%s})" % ", ".join(repr(float(x)) for x in v)


def fm(m):
    return "Fm({%s})" % ", ".join("{%s}" % ", ".join(repr(float(x)) for x in r) for r in m)


def exact_row(what, call, **outputs):
    print('    {"%s", [] { return %s; }, %s},' % (what, call, picture(**outputs)))


def near_row(what, call, **outputs):
    parts = ", ".join('{"%s", {%s}}' % (k, repr(float(v))) for k, v in outputs.items())
    print('    {"%s", [] { return %s; }, {%s}},' % (what, call, parts))


F = Fraction
print("// hinge")
for what, y, s in [
    ("structured example", [1, -1, 1, -1], [2, -0.5, 0.3, 0.8]),
    ("mostly separated", [1, 1, -1], [0.9, 1.5, -2]),
    ("binary fractions exactly on the margin", [1, -1, 1, -1, 1], [1.0, -1.0, 0.75, 0.5, -0.25]),
    ("tenths", [-1, 1, -1, 1, 1, -1], [0.1, 0.7, -0.3, 1.1, -2.2, 3.3]),
]:
    losses = [max(F(0), 1 - yy * F(ss)) for yy, ss in zip(y, s)]
    hinge = sum(losses) / len(y)
    assert abs(float(hinge) - hinge_loss(y, s)) < 1e-12
    exact_row(what, "ml_hinge_loss(%s, %s)" % (fl(y), fl(s)), hinge=hinge,
              squared_hinge=sum(l * l for l in losses) / len(y), n_violations=sum(1 for l in losses if l > 0))

print("// multi-class hinge")
for what, y, D in [
    ("structured example", [0, 1, 2], [[1.2, 0.3, -0.5], [0.4, 0.9, 1.1], [-0.2, 0.1, 2.0]]),
    ("labels out of order", [2, 0], [[0.5, 0.2, 0.4], [1, 1.5, -1]]),
    ("four classes", [3, 1, 0, 2, 1], [[0.1, 0.2, 0.3, 0.4], [1.5, -0.5, 0.25, 0.0], [2, 1, 1, 1],
                                      [-1, -1, -0.9, 3], [0.3, 0.3, 0.3, 0.3]]),
]:
    K = len(D[0])
    cs, ww = [], []
    for yy, row in zip(y, D):
        fy = F(row[yy])
        others = [F(v) for j, v in enumerate(row) if j != yy]
        cs.append(max(F(0), 1 - fy + max(others)))
        ww.append(sum(max(F(0), 1 - fy + f) for f in others) / K)
    crammer = sum(cs) / len(y)
    assert abs(float(crammer) - hinge_loss(y, np.array(D), labels=range(K))) < 1e-12
    exact_row(what, "ml_multiclass_hinge_loss(%s, %s)" % (fl(y), fm(D)), crammer_singer=crammer,
              weston_watkins=sum(ww) / len(y))

print("// pinball")
for what, y, q, alpha in [
    ("structured example", [1, 2, 3], [0, 2, 3], 0.1),
    ("exact five thirds", [10, 20, 30], [12, 15, 33], 0.9),
    ("median level", [0.5, -1.25, 3.0, 7.5], [1.0, -1.0, 2.0, 7.5], 0.5),
    ("low level, tenths", [0.1, 0.2, 0.3, 0.4, 0.5], [0.3, 0.1, 0.3, 0.9, -0.2], 0.05),
]:
    a = F(alpha)
    pinball = sum(max(a * (F(t) - F(p)), (a - 1) * (F(t) - F(p))) for t, p in zip(y, q)) / len(y)
    assert abs(float(pinball) - mean_pinball_loss(y, q, alpha=alpha)) < 1e-12
    exact_row(what, "ml_quantile_loss(%s, %s, F(%r))" % (fl(y), fl(q), alpha), pinball=pinball)

print("// Huber")
for what, y, p, delta in [
    ("structured example", [3, -0.5, 2, 7], [2.5, 0, 2, 8], 1.0),
    ("one residual beyond delta", [1, 2, 3], [4, 2, 2.5], 1.5),
    ("small delta", [0.3, -2.7, 10.0, 4.4], [0.1, -2.0, 0.0, 4.5], 0.2),
    ("large delta", [100.0, -50.5, 3.25], [90.0, -48.0, 3.0], 25.0),
]:
    r = np.array(y, dtype=float) - np.array(p, dtype=float)
    d = F(delta)
    terms = []
    for t, pp in zip(y, p):
        rr = F(t) - F(pp)
        terms.append(rr * rr / 2 if abs(rr) <= d else d * (abs(rr) - d / 2))
    h = sum(terms) / len(y)
    assert abs(float(h) - np.mean(huber(delta, r))) < 1e-12 * max(1, float(h))
    near_row(what, "ml_huber_loss(%s, %s, F(%r))" % (fl(y), fl(p), delta), huber=float(h),
             smooth_l1=float(h / d), pseudo_huber=np.mean(pseudo_huber(delta, r)))

print("// triplet")
for what, a, p, n, m in [
    ("structured example", [0, 0], [1, 1], [2, 0], 1.0),
    ("three coordinates", [1, 2, 3], [1.5, 2, 2], [0, 3, 3.5], 0.5),
    ("negative far away", [0.0], [0.0], [5.0], 1.0),
    ("five coordinates", [0.1, -0.2, 0.3, 0.4, -0.5], [0.2, -0.1, 0.1, 0.5, -0.4], [0.3, 0.2, -0.3, 0.1, 0.0], 0.8),
]:
    A = np.array(a, dtype=float)
    d_ap = np.linalg.norm(A - np.array(p, dtype=float))
    d_an = np.linalg.norm(A - np.array(n, dtype=float))
    near_row(what, "ml_triplet_loss(%s, %s, %s, F(%r))" % (fl(a), fl(p), fl(n), m),
             loss=max(0.0, d_ap - d_an + m), d_ap=d_ap, d_an=d_an)
