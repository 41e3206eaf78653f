#!/usr/bin/python3
# Prints the wanted results of NearestNeighbours.WordsAndGmpAgree (classical_test.cpp): exact
# distances on the floats' binary values with fractions, ordered by (distance, index), a tie
# across the k-th place refused, then each distance as a float (the root for "euclidean").
# Python's float() of a fraction past the float range raises where the runtime gives inf.
# Run with Debian's /usr/bin/python3; neither the build nor CI runs it.
import math
from fractions import Fraction


def neighbours(X, x, k, metric):
    euclidean = metric == "euclidean"
    D = []
    for row in X:
        s = Fraction(0)
        for a, b in zip(row, x):
            d = Fraction(a) - Fraction(b)
            s += d * d if euclidean else abs(d)
        D.append(s)
    order = sorted(range(len(X)), key=lambda i: (D[i], i))
    if k < len(X) and D[order[k - 1]] == D[order[k]]:
        return "ambiguous"
    try:
        floats = [float(D[i]) for i in order[:k]]
    except OverflowError:
        return order[:k], "inf"
    return order[:k], [math.sqrt(f) if euclidean else f for f in floats]


CASES = [
    ("decimals", [[0.1, 9.99], [-3.07, 2.5], [0.01, 0.02]], [0.3, 0.3], 2, "euclidean"),
    ("zeros and negative zero", [[-0.0, 0.0], [0.0, 1.0], [0.0, -0.0]], [0.0, -0.0], 2, "manhattan"),
    ("signed zeros tied at k", [[-0.0, 0.0], [0.0, 1.0], [0.0, -0.0]], [0.0, -0.0], 1, "manhattan"),
    ("the query on a row", [[-0.0, 0.0], [0.0, 1.0]], [0.0, -0.0], 1, "euclidean"),
    ("equal rows beyond k", [[1, 1], [3, 3], [3, 3], [2, 2]], [0, 0], 2, "euclidean"),
    ("a tie at k in binary", [[0.5, 0.25], [1.5, 0.25], [9, 9]], [1, 0.25], 1, "manhattan"),
    ("huge: squares past the float range", [[1e300, 0], [-1e300, 1], [0, 1e-300]], [1e300, -1e300], 2, "euclidean"),
    ("huge: sums that stay finite", [[1e300, 0], [-1e300, 1], [0, 1e-300]], [1e300, -1e300], 3, "manhattan"),
    ("tiny: subnormal squares round to zero", [[5e-324], [1e-320], [-3e-310]], [0], 2, "euclidean"),
    ("tiny: an exact tie below the floats", [[1e-200], [-1e-200], [2e-200]], [0], 1, "euclidean"),
    ("tiny: an exact order below the floats", [[2e-200], [1e-200], [3e-200]], [0], 1, "euclidean"),
    ("tiny and huge together", [[1e-300, 5e-324], [1e300, 0]], [0, 0], 1, "manhattan"),
]

for name, X, x, k, metric in CASES:
    print(name, neighbours(X, x, k, metric))
