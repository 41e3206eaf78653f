#!/usr/bin/python3
# Prints the reference tables of the classical-algorithm tests, one block per test file:
# scikit-learn and SciPy for the float results, fractions for the exact polynomial kernel and
# the k-means step. Cases where the procedures refuse (ties, empty clusters) are left out here
# and tested on their own.
# Run with Debian's /usr/bin/python3 (scikit-learn 1.2); neither the build nor CI runs it.
import sys
from fractions import Fraction

import numpy as np
from scipy.spatial import distance
from sklearn.naive_bayes import BernoulliNB, GaussianNB, MultinomialNB
from sklearn.neighbors import KNeighborsClassifier, KNeighborsRegressor
from sklearn.cluster import KMeans
from sklearn.tree import DecisionTreeClassifier, DecisionTreeRegressor
from scipy.cluster.hierarchy import linkage

rng = np.random.default_rng(20261214)


def num(x):
    return repr(float(x))


def vec(v):
    return "{" + ", ".join(num(x) for x in v) + "}"


def mat(m):
    return "{" + ", ".join(vec(r) for r in m) + "}"


def ivec(v):
    return "{" + ", ".join(str(int(x)) for x in v) + "}"


def header(name):
    print(f"\n// ---- {name} ----")


def naive_bayes(kind):
    header(f"ml_{kind}_naive_bayes_test.cpp")
    cases = []
    if kind == "gaussian":
        cases.append(("structured example", [[6, 180, 12], [5.92, 190, 11], [5.58, 170, 12], [5.92, 165, 10], [5, 100, 6],
                                             [5.5, 150, 8], [5.42, 130, 7], [5.75, 150, 9]], [0, 0, 0, 0, 1, 1, 1, 1], [6, 130, 8], None))
        cases.append(("one feature", [[1], [1.2], [0.8], [3], [3.3], [2.9]], [0, 0, 0, 1, 1, 1], [2], None))
        for s in range(4):
            n, d = int(rng.integers(8, 13)), int(rng.integers(1, 4))
            X = np.round(rng.normal(0, 2, (n, d)), 2)
            y = [i % 3 for i in range(n)]
            cases.append((f"random {s}", X.tolist(), y, np.round(rng.normal(0, 2, d), 2).tolist(), None))
    elif kind == "multinomial":
        cases.append(("structured example", [[2, 1, 0, 0], [1, 1, 0, 1], [0, 0, 3, 1], [0, 1, 2, 2]], [0, 0, 1, 1], [1, 0, 1, 0], 1.0))
        cases.append(("Lidstone", [[3, 0, 1], [2, 1, 0], [0, 2, 3], [1, 3, 2], [0, 1, 4]], [1, 1, 2, 2, 2], [2, 1, 1], 0.5))
        cases.append(("fractional counts", [[0.5, 1.5], [2, 0]], [0, 1], [1, 0], 1.0))
        for s in range(4):
            n, d = int(rng.integers(5, 10)), int(rng.integers(2, 6))
            X = rng.integers(0, 6, (n, d)).astype(float)
            y = [i % 3 + 1 for i in range(n)]
            cases.append((f"random {s}", X.tolist(), y, rng.integers(0, 4, d).astype(float).tolist(), [0.5, 1.0, 2.0][s % 3]))
    else:
        cases.append(("structured example", [[1, 0, 1], [1, 1, 0], [0, 1, 1], [0, 0, 1], [1, 1, 1]], [0, 0, 1, 1, 0], [1, 0, 0], 1.0))
        cases.append(("half smoothing", [[1, 0], [0, 1], [1, 1], [0, 0]], [1, 2, 1, 2], [0, 1], 0.5))
        for s in range(4):
            n, d = int(rng.integers(5, 10)), int(rng.integers(2, 6))
            X = rng.integers(0, 2, (n, d)).astype(float)
            y = [i % 2 for i in range(n)] if s % 2 else [i % 3 for i in range(n)]
            cases.append((f"random {s}", X.tolist(), y, rng.integers(0, 2, d).astype(float).tolist(), [0.5, 1.0, 2.0][s % 3]))
    for name, X, y, x, alpha in cases:
        if kind == "gaussian":
            model = GaussianNB(var_smoothing=0.0)
        elif kind == "multinomial":
            model = MultinomialNB(alpha=alpha, force_alpha=True)
        else:
            model = BernoulliNB(alpha=alpha, binarize=None, force_alpha=True)
        model.fit(np.array(X, float), np.array(y))
        post = model.predict_proba(np.array([x], float))[0]
        pred = int(model.classes_[int(np.argmax(post))])
        a = "" if alpha is None else f", {num(alpha)}"
        print(f'    {{"{name}", {mat(X)}, {vec(y)}, {vec(x)}{a}, {pred}, {vec(post)}}},')


def knn(regress):
    header("ml_knn_regress_test.cpp" if regress else "ml_knn_classify_test.cpp")
    cases = []
    if regress:
        cases.append(("structured example", [[1], [2], [3], [10]], [1.5, 2.5, 3, 9], [2.4], 2, "euclidean", "uniform"))
        cases.append(("distance weights", [[1, 1], [2, 1], [4, 3], [5, 4]], [10, 12, 20, 24], [3, 2], 3, "manhattan", "distance"))
    else:
        cases.append(("structured example", [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], [0, 0, 1, 1, 0, 1], [3, 2.2], 3, "euclidean", None))
        cases.append(("manhattan template", [[0], [1], [2], [6], [7], [8]], [1, 1, 1, 2, 2, 2], [5.5], 5, "manhattan", None))
    s = 0
    while len(cases) < 8:
        n, d = int(rng.integers(6, 12)), int(rng.integers(1, 4))
        X = np.round(rng.uniform(-5, 5, (n, d)), 1)
        x = np.round(rng.uniform(-5, 5, d), 1)
        metric = ["euclidean", "manhattan"][s % 2]
        k = int(rng.integers(1, n))
        dist = distance.cdist([x], X, "sqeuclidean" if metric == "euclidean" else "cityblock")[0]
        order = sorted(range(n), key=lambda i: (dist[i], i))
        if abs(dist[order[k - 1]] - dist[order[k]]) < 1e-9 or dist[order[0]] == 0:
            continue
        if regress:
            y = np.round(rng.uniform(-10, 10, n), 2)
            cases.append((f"random {s}", X.tolist(), y.tolist(), x.tolist(), k, metric, ["uniform", "distance"][(s // 2) % 2]))
        else:
            y = rng.integers(0, 3, n)
            votes = np.bincount(y[order[:k]])
            if (votes == votes.max()).sum() > 1:
                continue
            cases.append((f"random {s}", X.tolist(), y.tolist(), x.tolist(), k, metric, None))
        s += 1
    for name, X, y, x, k, metric, weights in cases:
        if regress:
            model = KNeighborsRegressor(n_neighbors=k, algorithm="brute", metric=metric, weights=weights)
        else:
            model = KNeighborsClassifier(n_neighbors=k, algorithm="brute", metric=metric)
        model.fit(np.array(X, float), np.array(y))
        dists, idx = model.kneighbors(np.array([x], float))
        pred = model.predict(np.array([x], float))[0]
        near = sorted(int(i) for i in idx[0])
        if regress:
            print(f'    {{"{name}", {mat(X)}, {vec(y)}, {vec(x)}, {k}, "{metric}", "{weights}", {num(pred)}, {ivec(near)}, {vec(dists[0])}}},')
        else:
            labels = np.array(y)[idx[0]]
            votes = int((labels == pred).sum())
            print(f'    {{"{name}", {mat(X)}, {vec(y)}, {vec(x)}, {k}, "{metric}", {int(pred)}, {votes}, {ivec(near)}, {vec(dists[0])}}},')


def distances():
    header("ml_distance_metrics_test.cpp")
    cases = [("structured example", [1, 2, 3], [4, 6, 3]), ("template", [1, 0], [1, 1]), ("opposite", [2], [-3])]
    for s in range(4):
        d = int(rng.integers(1, 7))
        cases.append((f"random {s}", np.round(rng.uniform(-10, 10, d), 3).tolist(), np.round(rng.uniform(-10, 10, d), 3).tolist()))
    for name, x, z in cases:
        cos = 1 - distance.cosine(x, z)
        print(f'    {{"{name}", {vec(x)}, {vec(z)}, {{{num(distance.euclidean(x, z))}, {num(distance.cityblock(x, z))}, '
              f'{num(distance.chebyshev(x, z))}, {num(cos)}, {num(distance.cosine(x, z))}}}}},')


def rbf():
    header("ml_rbf_kernel_matrix_test.cpp")
    cases = [("structured example", [[0, 0], [1, 0], [0, 2]], 0.5), ("template", [[1], [2], [4]], 1.0)]
    for s in range(3):
        n, d = int(rng.integers(2, 6)), int(rng.integers(1, 4))
        cases.append((f"random {s}", np.round(rng.uniform(-3, 3, (n, d)), 2).tolist(), float(np.round(rng.uniform(0.05, 2), 2))))
    # Offset points: expanding the square would lose digits here.
    cases.append(("offset points", [[1000.5, 2000.25], [1001.0, 2000.0], [1000.0, 2001.0]], 0.3))
    for name, X, gamma in cases:
        K = np.exp(-gamma * distance.cdist(X, X, "sqeuclidean"))
        n = len(X)
        mean = (K.sum() - np.trace(K)) / (n * (n - 1))
        print(f'    {{"{name}", {mat(X)}, {num(gamma)}, {mat(K)}, {num(mean)}}},')


def polynomial():
    header("ml_polynomial_kernel_test.cpp")
    cases = [("structured example", [1, 2], [3, 4], 1, 1, 2), ("template", [1, -1, 0.5], [2, 0, 1], 0.5, 2, 3),
             ("gamma 0 leaves coef0^degree", [1, 2], [3, 4], 0, -2, 3), ("cancelling terms", [1e16, 1], [1, 1], 1, -1e16, 1)]
    for s in range(4):
        d = int(rng.integers(1, 5))
        cases.append((f"random {s}", np.round(rng.uniform(-3, 3, d), 2).tolist(), np.round(rng.uniform(-3, 3, d), 2).tolist(),
                      float(np.round(rng.uniform(0, 2), 2)), float(np.round(rng.uniform(-2, 2), 2)), int(rng.integers(1, 11))))
    for name, x, z, gamma, coef0, degree in cases:
        dot = sum(Fraction(a) * Fraction(b) for a, b in zip(x, z))
        k = (Fraction(gamma) * dot + Fraction(coef0)) ** degree
        print(f'    {{"{name}", {vec(x)}, {vec(z)}, {num(gamma)}, {num(coef0)}, {degree}, "{k.numerator}", "{k.denominator}"}},')


def kmeans_assign(P, C):
    labels, inertia = [], Fraction(0)
    for p in P:
        d = [sum((Fraction(a) - Fraction(b)) ** 2 for a, b in zip(p, c)) for c in C]
        m = min(d)
        if d.count(m) != 1:
            return None
        labels.append(d.index(m))
        inertia += m
    return labels, inertia


def kmeans_update(P, labels, k):
    out = []
    for j in range(k):
        members = [p for p, l in zip(P, labels) if l == j]
        if not members:
            return None
        out.append([sum(Fraction(m[t]) for m in members) / len(members) for t in range(len(members[0]))])
    return out


def tie_free_kmeans(P, C):
    # Only to pick cases: every assignment unique, no cluster empty, converged within 100.
    a = kmeans_assign(P, C)
    if a is None:
        return False
    labels = a[0]
    for _ in range(100):
        C = kmeans_update(P, labels, len(C))
        if C is None:
            return False
        a = kmeans_assign(P, C)
        if a is None:
            return False
        if a[0] == labels:
            return True
        labels = a[0]
    return False


def kmeans_cases():
    cases = [("structured example", [[1, 1], [1.5, 2], [3, 4], [5, 7], [3.5, 5], [4.5, 5], [3.5, 4.5]], [[1, 1], [5, 6]]),
             ("three clusters in a line", [[0], [1], [5], [6], [11], [12]], [[0], [1], [12]])]
    s = 0
    while len(cases) < 8:
        n, d, k = int(rng.integers(6, 16)), int(rng.integers(1, 4)), int(rng.integers(2, 5))
        X = np.round(rng.uniform(-5, 5, (n, d)), 2).tolist()
        C = [X[i][:] for i in rng.choice(n, k, replace=False)]
        if tie_free_kmeans(X, C):
            cases.append((f"random {s}", X, C))
            s += 1
    return cases


def kmeans_step():
    header("ml_kmeans_step_test.cpp")
    for name, X, C in kmeans_cases():
        labels, inertia = kmeans_assign(X, C)
        new = kmeans_update(X, labels, len(C))
        print(f'    {{"{name}", {mat(X)}, {mat(C)}, {ivec(labels)}, {mat([[float(v) for v in r] for r in new])}, '
              f'"{inertia.numerator}", "{inertia.denominator}"}},')


def kmeans():
    header("ml_kmeans_test.cpp")
    for name, X, C in kmeans_cases():
        km = KMeans(n_clusters=len(C), init=np.array(C, dtype=float), n_init=1, algorithm="lloyd", max_iter=100, tol=0)
        km.fit(np.array(X, dtype=float))
        print(f'    {{"{name}", {mat(X)}, {mat(C)}, {ivec(km.labels_)}, {mat(km.cluster_centers_)}, {num(km.inertia_)}}},')


def hierarchical():
    header("ml_hierarchical_clustering_test.cpp")
    cases = [("structured example", [[0, 0], [0, 1], [4, 0], [4, 1.5], [10, 10]]), ("two points", [[0, 0], [3, 4]]),
             ("near tie apart", [[0], [1], [2.00001]])]
    for s in range(5):
        n, d = int(rng.integers(3, 12)), int(rng.integers(1, 4))
        cases.append((f"random {s}", np.round(rng.uniform(-5, 5, (n, d)), 2).tolist()))
    for name, X in cases:
        for method in ["single", "complete", "average", "ward"]:
            Z = linkage(np.array(X, dtype=float), method=method)
            print(f'    {{"{name}", {mat(X)}, "{method}", {vec(Z[:, 2])}}},')


def stump_gains(X, gain):
    out = []
    for j in range(len(X[0])):
        v = sorted(set(r[j] for r in X))
        for a, b in zip(v, v[1:]):
            t = (a + b) / 2
            out.append(gain([i for i in range(len(X)) if X[i][j] <= t], [i for i in range(len(X)) if X[i][j] > t]))
    return sorted(out, reverse=True)


def clear_winner(gains):
    return len(gains) == 1 or abs(gains[0] - gains[1]) > 1e-6 * max(abs(gains[0]), 1e-300)


def stump_regression():
    header("ml_decision_stump_regression_test.cpp")
    cases = [("structured example", [[1], [2], [3], [10], [11], [12]], [1.0, 1.2, 0.8, 5.0, 5.4, 4.6]),
             ("template", [[1, 5], [2, 3], [3, 8], [4, 1], [5, 7]], [2, 1, 4, 0.5, 3.5])]
    s = 0
    while len(cases) < 8:
        n, d = int(rng.integers(4, 20)), int(rng.integers(1, 4))
        X = rng.integers(-20, 21, (n, d)).tolist()
        y = np.round(rng.uniform(-10, 10, n), 2).tolist()
        ys = [Fraction(v) for v in y]

        def sse(rows):
            m = sum(ys[i] for i in rows) / len(rows)
            return sum((ys[i] - m) ** 2 for i in rows)
        if len(set(y)) > 1 and clear_winner([float(g) for g in stump_gains(X, lambda l, r: (sse(range(n)) - sse(l) - sse(r)) / n)]):
            cases.append((f"random {s}", X, y))
            s += 1
    for name, X, y in cases:
        t = DecisionTreeRegressor(max_depth=1).fit(np.array(X, dtype=float), np.array(y, dtype=float)).tree_
        n = t.n_node_samples
        gain = t.impurity[0] - n[1] / n[0] * t.impurity[1] - n[2] / n[0] * t.impurity[2]
        print(f'    {{"{name}", {mat(X)}, {vec(y)}, {t.feature[0]}, {num(t.threshold[0])}, {num(gain)}, '
              f'{num(t.value[1][0][0])}, {num(t.value[2][0][0])}}},')


def stump_classification():
    header("ml_decision_stump_classification_test.cpp")
    cases = [("structured example", [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], [0, 0, 1, 1, 0, 1], "gini"),
             ("structured example, entropy", [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], [0, 0, 1, 1, 0, 1], "entropy"),
             ("template", [[1], [2], [3], [4], [5], [6], [7]], [0, 0, 1, 0, 1, 1, 1], "entropy")]
    s = 0
    while len(cases) < 10:
        n, d, k = int(rng.integers(5, 25)), int(rng.integers(1, 4)), int(rng.integers(2, 4))
        X = rng.integers(-20, 21, (n, d)).tolist()
        y = rng.integers(0, k, n).tolist()
        criterion = ["gini", "entropy"][s % 2]

        def impurity(rows):
            lab = [y[i] for i in rows]
            p = [lab.count(c) / len(lab) for c in set(lab)]
            return 1 - sum(q * q for q in p) if criterion == "gini" else -sum(q * np.log2(q) for q in p)
        gain = lambda l, r: impurity(range(n)) - len(l) / n * impurity(l) - len(r) / n * impurity(r)
        if len(set(y)) > 1 and clear_winner(stump_gains(X, gain)):
            cases.append((f"random {s}", X, y, criterion))
            s += 1
    for name, X, y, criterion in cases:
        t = DecisionTreeClassifier(max_depth=1, criterion=criterion).fit(np.array(X, dtype=float), np.array(y)).tree_
        n = t.n_node_samples
        gain = t.impurity[0] - n[1] / n[0] * t.impurity[1] - n[2] / n[0] * t.impurity[2]
        print(f'    {{"{name}", {mat(X)}, {ivec(y)}, "{criterion}", {t.feature[0]}, {num(t.threshold[0])}, {num(gain)}, '
              f'{n[1]}, {n[2]}}},')


naive_bayes("gaussian")
naive_bayes("multinomial")
naive_bayes("bernoulli")
knn(False)
knn(True)
distances()
rbf()
polynomial()
kmeans_step()
kmeans()
hierarchical()
stump_regression()
stump_classification()

# Distance-weighted k-NN predictions whose weighted sum nearly cancels: mpmath at 300 bits on
# the exact distances, shown to 12 digits.
from fractions import Fraction as Fr

from mpmath import mp, mpf

mp.prec = 300


def weighted_knn(X, y, x, euclidean):
    ds = []
    for r in X:
        s = sum((Fr(a) - Fr(b)) ** 2 if euclidean else abs(Fr(a) - Fr(b)) for a, b in zip(r, x))
        s = mpf(s.numerator) / s.denominator
        ds.append(mp.sqrt(s) if euclidean else s)
    return sum(mpf(v) / d for v, d in zip(y, ds)) / sum(1 / d for d in ds)


print(mp.nstr(weighted_knn([[0], [2]], [1, -1.0000001], [1.0000000001], True), 12))
print(mp.nstr(weighted_knn([[0, 0], [2, 1]], [2.5, -2.5000001], [1, 0.5], False), 12))
