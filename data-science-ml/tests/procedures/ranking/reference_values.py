# Writes the reference rows of the ranking metric tests (run by hand with Debian's
# /usr/bin/python3; neither the build nor CI runs it). Exact metrics come from fractions by
# their textbook definitions, shown as the tidied float (nearest float, then 12 significant
# digits). DCG and NDCG are floats: scikit-learn's dcg_score and ndcg_score for the linear
# gain (the ranked list given as descending scores), numpy for the exponential gain.
from fractions import Fraction as Fr
import numpy as np
from sklearn import metrics as m

rng = np.random.RandomState(11)


def shown(x):
    return repr(float("%.12g" % float(x)) + 0.0)


def ints(xs):
    return "Fl({" + ", ".join(str(int(x)) for x in xs) + "})"


def matrix(rows):
    return "Fm({" + ", ".join("{" + ", ".join(str(int(x)) for x in r) + "}" for r in rows) + "})"


print("// ml_precision_recall_at_k")
for n, k in [(1, 1), (8, 3), (25, 10), (60, 60)]:
    rel = rng.randint(0, 2, n)
    n_relevant = int(rel.sum()) + int(rng.randint(0, 4)) or 1
    hits = int(rel[:k].sum())
    print("{%s, %d, %d, \"'precision_at_k': %s, 'recall_at_k': %s, 'hits': %d, 'hit_rate': %d\"}," % (
        ints(rel), n_relevant, k, shown(Fr(hits, k)), shown(Fr(hits, n_relevant)), hits, 1 if hits else 0))

print("// ml_ndcg_at_k")
for n, k, gain in [(2, 1, "linear"), (10, 4, "linear"), (40, 40, "linear"), (10, 4, "exponential"), (40, 15, "exponential")]:
    rel = rng.randint(0, 5, n)
    rel[rng.randint(0, n)] = 3  # at least one relevant item
    scores = np.arange(n, 0, -1)[None, :]
    if gain == "linear":
        dcg = m.dcg_score(rel[None, :], scores, k=k)
        ndcg = m.ndcg_score(rel[None, :], scores, k=k)
        idcg = dcg / ndcg
    else:
        g = 2.0 ** rel - 1
        disc = 1 / np.log2(np.arange(n) + 2)
        dcg = float(np.sum(g[:k] * disc[:k]))
        idcg = float(np.sum(np.sort(g)[::-1][:k] * disc[:k]))
        ndcg = dcg / idcg
    print("{%s, %d, \"%s\", %r, %r, %r}," % (ints(rel), k, gain, dcg, idcg, ndcg))

print("// ml_mean_reciprocal_rank and ml_mean_average_precision")
for q, L in [(1, 1), (4, 7), (12, 20), (40, 50)]:
    R = rng.binomial(1, 0.3, (q, L))
    for row in R:
        if not row.any():
            row[rng.randint(0, L)] = 1
    R[0, :] = 0  # the first query's one relevant item comes last
    R[0, L - 1] = 1
    rr = [Fr(1, list(r).index(1) + 1) for r in R]
    aps = []
    for r in R:
        hits, s = 0, Fr(0)
        for i, x in enumerate(r, 1):
            if x:
                hits += 1
                s += Fr(hits, i)
        aps.append(s / hits)
        assert abs(float(aps[-1]) - m.average_precision_score(r, -np.arange(L))) < 1e-12 if 0 < r.sum() < L else True
    print("{%s, \"%s\", \"%s\", \"%s\", \"%s\"}," % (
        matrix(R), ", ".join(shown(x) for x in rr), shown(sum(rr) / len(rr)),
        ", ".join(shown(x) for x in aps), shown(sum(aps) / len(aps))))

# NDCG with the exponential gain at small grades, where 2^grade - 1 cancels in floats:
# mpmath at 300 bits, shown to 12 digits.
from mpmath import mp, mpf
mp.prec = 300
for rel, k in [([1e-6, 0.0, 2e-6], 3), ([1e-17], 1)]:
    gains = [mpf(2) ** mpf(r) - 1 for r in rel]
    disc = [1 / mp.log(i + 2, 2) for i in range(len(rel))]
    dcg = sum(gains[i] * disc[i] for i in range(k))
    ideal = sorted(gains, reverse=True)
    idcg = sum(ideal[i] * disc[i] for i in range(k))
    print(rel, k, mp.nstr(dcg, 12), mp.nstr(idcg, 12), mp.nstr(dcg / idcg, 12))
