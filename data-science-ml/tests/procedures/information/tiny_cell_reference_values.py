# Prints the expected replies of the joint entropy's tiny-cell cases (ml_joint_conditional_entropy_test.cpp):
# every measure over the cells as read (exact binary fractions) divided by their exact total, with
# mpmath at 1,200 digits, rounded to 12 significant digits. Run by hand with Debian's /usr/bin/python3.
from fractions import Fraction

import mpmath

mpmath.mp.dps = 1200
UNITS = {"nats": mpmath.mpf(1), "bits": mpmath.log(2), "bans": mpmath.log(10)}


def shown(v):
    return repr(float(mpmath.nstr(v, 12))) if v != 0 else "0.0"


def measures(P):
    cells = [[Fraction(x) for x in row] for row in P]
    S = sum(sum(row) for row in cells)
    p = [[x / S for x in row] for row in cells]
    rows = [sum(row) for row in p]
    cols = [sum(row[j] for row in p) for j in range(len(p[0]))]
    f = lambda q: mpmath.mpf(q.numerator) / q.denominator
    h = lambda qs: -sum((f(q) * mpmath.log(f(q)) for q in qs if q > 0), mpmath.mpf(0))
    hxy = h([x for row in p for x in row])
    hx, hy = h(rows), h(cols)
    mi = sum((f(x) * mpmath.log(f(x / (rows[i] * cols[j]))) for i, row in enumerate(p) for j, x in enumerate(row) if x > 0),
             mpmath.mpf(0))
    return [hxy, hx, hy, hxy - hx, hxy - hy, mi]


NAMES = ["H_XY", "H_X", "H_Y", "H_Y_given_X", "H_X_given_Y", "mutual_information"]
cases = [
    ("one cell 1 beside tiny ones", [[1.0, 3.47e-30, 1.2e-95, 8.08e-301], [5.5e-41, 2.19e-160, 9.99e-300, 1.01e-31],
                                     [7.77e-250, 4.2e-33, 6.13e-77, 2.5e-200]]),
    ("a diagonal beside tiny cells", [[0.25, 1.5e-150, 3.7e-299], [2.2e-201, 0.25, 9.1e-170], [6.6e-260, 4.4e-151, 0.25],
                                      [0.25, 7.3e-222, 1.9e-300]]),
    ("a subnormal cell", [[0.5, 4e-320], [1e-30, 0.5]]),
]
for name, P in cases:
    for unit in ("bits", "nats", "bans"):
        vals = ", ".join(f"'{n}': {shown(v / UNITS[unit])}" for n, v in zip(NAMES, measures(P)))
        print(f'{name}, {unit}: {P}\n    {vals}')
