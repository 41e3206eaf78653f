# Davies-Bouldin index of points far from the origin next to their spread, where rounded
# centroids lose digits: mpmath at 300 bits on the exact values, shown to 12 digits. Run by
# hand with Debian's /usr/bin/python3; neither the build nor CI runs it.
from fractions import Fraction as Fr

from mpmath import mp, mpf

mp.prec = 300


def exact(q):
    return mpf(q.numerator) / q.denominator


def davies_bouldin(X, labels):
    scatter, centroid = {}, {}
    for c in sorted(set(labels)):
        pts = [[Fr(v) for v in X[i]] for i in range(len(X)) if labels[i] == c]
        centroid[c] = [sum(p[k] for p in pts) / len(pts) for k in range(len(pts[0]))]
        scatter[c] = sum(mp.sqrt(exact(sum((p[k] - centroid[c][k]) ** 2 for k in range(len(p))))) for p in pts) / len(pts)
    worst = []
    for a in scatter:
        worst.append(max((scatter[a] + scatter[b]) / mp.sqrt(exact(sum((x - y) ** 2 for x, y in zip(centroid[a], centroid[b]))))
                         for b in scatter if b != a))
    return sum(worst) / len(worst)


for X, labels in [([[1000000.1], [1000000.3], [1000001.2], [1000001.4]], [0, 0, 1, 1]),
                  ([[1e8, 1e8 + 0.1], [1e8 + 0.3, 1e8], [1e8 + 1.1, 1e8 + 0.9], [1e8 + 1.4, 1e8 + 1.3], [1e8 + 0.2, 1e8 + 1.7]],
                   [0, 0, 1, 1, 2])]:
    print(X, labels, mp.nstr(davies_bouldin(X, labels), 12))
