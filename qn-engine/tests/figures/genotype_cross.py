# Reference answers of the genotype tests' cross: the chance that a child of two parents shows
# the dominant trait of every gene (each parent passes either letter of a pair with chance 1/2).
import itertools


def dominant_chance(p1, p2):
    out = 1.0
    for i in range(0, len(p1), 2):
        q1 = sum(c.islower() for c in p1[i:i + 2]) / 2
        q2 = sum(c.islower() for c in p2[i:i + 2]) / 2
        out *= 1 - q1 * q2
    return out


def g(x):
    return f"{x:.4g}"


# Bars: each gene of P2 = aabb set to each genotype, P1 = AaBb.
bars = []
for i, pair in enumerate(["aa", "bb"]):
    for gt in [pair.upper(), pair[0].upper() + pair[0], pair]:
        p2 = "aabb"[:2 * i] + gt + "aabb"[2 * i + 2:]
        bars.append(g(dominant_chance("AaBb", p2)))
print("bars:", bars)
# Cells: the first gene of P1 (rows) and of P2 (columns) over AA, Aa, aa.
cells = [[g(dominant_chance(r + "Bb", c + "bb")) for c in ["AA", "Aa", "aa"]] for r in ["AA", "Aa", "aa"]]
print("cells:", cells)
