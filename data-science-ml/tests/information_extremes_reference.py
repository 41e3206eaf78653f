# Reference rows of information_extremes_rows.h, with Debian's /usr/bin/python3 and mpmath at
# 800 digits: every information-theory capability whose outputs total a distribution (entropy,
# joint and conditional entropies, mutual information, divergences, impurity from counts), on
# distributions with entries from 1e-20 down to 1e-320 beside entries near 1, sums off 1 by up to
# the tolerance, cells whose margins' product lies below the normal floats, and divergences far
# below their terms. Each measure is
# that of the entries over their exact sum, from the exact values of the floats as read. An
# output below the normal floats is "0"; the row lists the notes its reply must carry. It prints
# the C++ rows, then as many random ones; neither the build nor CI runs it:
#   /usr/bin/python3 information_extremes_reference.py > information_extremes_rows.h

import math
import random

from mpmath import mp, mpf, log, exp

from twelve_digits import twelve_digits

mp.dps = 800
DBL_MIN = mpf(2) ** -1022
UNITS = ["nats", "bits", "bans"]
BASE = {"nats": None, "bits": 2, "bans": 10}
TINY = ["1e-20", "1e-25", "1e-30", "1e-50", "1e-100", "1e-155", "1e-160", "1e-162", "1e-200", "1e-300",
        "1e-308", "1e-310", "1e-320"]
# Sums off 1 within the tolerance of 1e-9 (and exactly 1).
OFF = [0, 1e-12, -1e-12, 5e-10, -5e-10, 9e-10, -9e-10]
rows = []


def exact(text):
    return mpf(float(text))  # exact: a float fits the working precision


def in_unit(x, unit):
    return x if BASE[unit] is None else x / log(BASE[unit])


def xlogy(a, b):
    # a ln b(), 0 where a is 0
    return a * log(b()) if a > 0 else mpf(0)


def entropy(shares):
    return -sum(xlogy(r, lambda: r) for r in shares)


def exact_zero(x):
    # An exact 0 (the share of a lone column) is left as noise at the working precision's end.
    return abs(x) < mpf(10) ** (100 - mp.dps)


def shown(x):
    return "0" if exact_zero(x) or abs(x) < DBL_MIN else twelve_digits(x)


def emit(key, inputs, outputs, noted=()):
    # noted: the outputs whose value below the normal floats the reply says it shows as 0. A
    # request whose every output is 0 or below the normal floats is refused, and not listed.
    values = [x for _, vs in outputs for x in vs]
    if not any(abs(x) >= DBL_MIN for x in values):
        return
    want = ", ".join('{"%s", {%s}}' % (name, ", ".join('"%s"' % shown(x) for x in vs)) for name, vs in outputs)
    notes = ['"%s is below 2.2e-308 in magnitude and shown as 0"' % name for name, vs in outputs
             if name in noted and any(not exact_zero(x) and abs(x) < DBL_MIN for x in vs)]
    text = ", ".join('"%s": "%s"' % (k, v) for k, v in inputs.items())
    rows.append('    {"%s", R"({%s})", {%s}, {%s}},' % (key, text, want, ", ".join(notes)))


def listed(xs):
    return "[" + ", ".join(xs) + "]"


def near_one(rest, off):
    # The entry beside the others that makes the sum off 1 by about off, as its shortest float text.
    return repr(float(1 - sum(float(x) for x in rest) + off))


def entropy_row(p, unit):
    v = [exact(x) for x in p]
    S = sum(v)
    h = entropy([x / S for x in v])
    k = len(p)
    emit("ml_entropy", {"p": listed(p), "unit": unit},
         [("entropy", [in_unit(h, unit)]), ("perplexity", [exp(h)]), ("max_entropy", [in_unit(log(k), unit)]),
          ("normalized_entropy", [h / log(k) if k > 1 else mpf(0)])])


def divergence_row(p, q, unit):
    a = [exact(x) for x in p]
    b = [exact(x) for x in q]
    A, B = sum(a), sum(b)
    a = [x / A for x in a]
    b = [x / B for x in b]
    m = [(x + y) / 2 for x, y in zip(a, b)]
    kl = lambda s, t: sum(xlogy(x, lambda: x / y) for x, y in zip(s, t))
    emit("ml_kl_divergence_discrete", {"p": listed(p), "q": listed(q), "unit": unit},
         [("kl_pq", [in_unit(kl(a, b), unit)]), ("kl_qp", [in_unit(kl(b, a), unit)]),
          ("js_divergence", [in_unit((kl(a, m) + kl(b, m)) / 2, unit)]),
          ("cross_entropy", [in_unit(-sum(xlogy(x, lambda: y) for x, y in zip(a, b)), unit)]),
          ("entropy_p", [in_unit(entropy(a), unit)])])


def joint_row(P, unit):
    cells = [[exact(x) for x in row] for row in P]
    S = sum(sum(row) for row in cells)
    cells = [[x / S for x in row] for row in cells]
    px = [sum(row) for row in cells]
    py = [sum(col) for col in zip(*cells)]
    hxy = entropy([x for row in cells for x in row])
    hx, hy = entropy(px), entropy(py)
    # The conditional entropies and the information by their own sums: no cancellation to trust.
    hy_x = sum(xlogy(x, lambda: px[i] / x) for i, row in enumerate(cells) for x in row)
    hx_y = sum(xlogy(x, lambda: py[j] / x) for row in cells for j, x in enumerate(row))
    mi = sum(xlogy(x, lambda: x / (px[i] * py[j])) for i, row in enumerate(cells) for j, x in enumerate(row))
    text = "[" + ", ".join(listed(row) for row in P) + "]"
    emit("ml_joint_conditional_entropy", {"P": text, "unit": unit},
         [("H_XY", [in_unit(hxy, unit)]), ("H_X", [in_unit(hx, unit)]), ("H_Y", [in_unit(hy, unit)]),
          ("H_Y_given_X", [in_unit(hy_x, unit)]), ("H_X_given_Y", [in_unit(hx_y, unit)]),
          ("mutual_information", [in_unit(mi, unit)])],
         noted=("H_XY", "H_X", "H_Y", "H_Y_given_X", "H_X_given_Y", "mutual_information"))


def impurity_row(counts):
    c = [exact(x) for x in counts]
    n = sum(c)
    shares = [x / n for x in c]
    emit("ml_impurity_from_counts", {"counts": listed(counts)},
         [("entropy_bits", [entropy(shares) / log(2)]), ("gini", [1 - sum(r * r for r in shares)]),
          ("misclassification", [1 - max(shares)])])


turn = 0


def unit():
    global turn
    turn += 1
    return UNITS[turn % 3]


for t in TINY:
    for off in OFF:
        entropy_row([t, near_one([t], off)], unit())
    entropy_row([t, "0.5", near_one([t, "0.5"], 1e-12)], unit())
    entropy_row(["0.999999999999", t], unit())
    entropy_row([t, t, near_one([t, t], -3e-10)], unit())
    for off in (0, 1e-12, -5e-10):
        divergence_row([t, near_one([t], off)], ["0.5", "0.5"], unit())
        divergence_row(["0.5", "0.5"], [t, near_one([t], off)], unit())
        divergence_row([t, near_one([t], off)], [t, near_one([t], -off)], unit())
    divergence_row([t, "0.25", near_one([t, "0.25"], 7e-10)], ["0.25", t, near_one([t, "0.25"], 0)], unit())
    for off in (0, 1e-12, -1e-12, 8e-10):
        joint_row([[t], [near_one([t], off)]], unit())
        joint_row([[t, "0"], ["0", near_one([t], off)]], unit())
    joint_row([[t, repr(2 * float(t))], ["0", near_one([t, repr(2 * float(t))], 0)]], unit())
    joint_row([[t, t], ["0.500000000001", "0.5"]], unit())
    joint_row([[t, "0.5"], ["0.5", t]], unit())
    joint_row([["0.25", "0.25"], [repr(0.25 + float(t)), repr(0.25 - float(t))]], unit())
    joint_row([[t, "0", "0"], ["0", "0.5", t], ["0", "0.25", near_one([t, t, "0.5", "0.25"], 1e-12)]], unit())
# Counts are below 2^53: shares down to about 1e-16.
for counts in (["1", "9007199254740991"], ["1", "1000000000000000"], ["3", "5", "9007199254740000"],
               ["1", "1", "9007199254740989"], ["0", "1", "4503599627370496"]):
    impurity_row(counts)
# The worked examples of the faults met in use.
entropy_row(["1e-300", "0.9999999995"], "nats")
joint_row([["1e-160", "0"], ["0", "1"]], "nats")
joint_row([["1e-162", "2e-162"], ["0", "1"]], "nats")
joint_row([["1e-300", "0"], ["0", "1"]], "nats")
joint_row([["1e-300", "1e-300"], ["0.500000000001", "0.5"]], "nats")

# Random requests of the same kinds: tiny entries of any exponent from 15 to 323 beside shares
# near 1, sums off 1 within the tolerance, tables of any shape.
rng = random.Random(7)


def tiny():
    return "%de-%d" % (rng.randint(1, 9), rng.randint(15, 323))


for n in range(400):
    u = rng.choice(UNITS)
    kind = rng.randint(0, 2)
    off = rng.choice([0, 1e-12, -1e-12, 3e-10, -8e-10, 1e-15])
    if kind == 0:
        p = [x for x in [tiny() for _ in range(rng.randint(1, 3))] + [rng.choice(["0.5", "0.25", "0"])] if x != "0"]
        p.append(near_one(p, off))
        rng.shuffle(p)
        entropy_row(p, u)
    elif kind == 1:
        p = [tiny(), rng.choice(["0.3", "0.5", "0.1"])]
        p.append(near_one(p, off))
        q = [rng.choice(["0.2", "0.5", tiny()]), rng.choice(["0.3", "0.1", tiny()])]
        q.append(near_one(q, -off))
        if all(float(x) > 0 for x in p + q):
            divergence_row(p, q, u)
    else:
        cells = [rng.choice(["0", tiny(), tiny(), "0.25", "0.125"]) for _ in range(rng.randint(2, 6))]
        cells.append(near_one(cells, off))
        if float(cells[-1]) < 0:
            continue
        c = rng.choice([1, 2, 3, 4]) if len(cells) % 2 == 0 else 1
        if len(cells) % c:
            c = 1
        joint_row([cells[i:i + c] for i in range(0, len(cells), c)], u)

# Divergences whose terms cancel: a few entries near 1 beside entries far below them, sums off 1
# by up to the tolerance, and a divergence far below the terms, down to an exact 0 where the
# shares agree. Taken over the exact sums, a - b and the shift of the sums cancel to first order.
def cancelling_row(p, q, unit):
    # Only distributions the check accepts: a float sum within 1e-9 of 1.
    if all(abs(math.fsum(float(x) for x in v) - 1) <= 1e-9 for v in (p, q)):
        divergence_row(p, q, unit)


cancelling_row(["1", "1e-200"], ["1.0000000009", "1e-12"], "bits")
cancelling_row(["1", "1e-20", "1e-20"], ["1.0000000009", "1e-12", "1e-12"], "nats")
cancelling_row(["1e-300", "1"], ["1e-10", "1"], "nats")
cancelling_row(["1", "1e-12"], ["1", "6e-12"], "nats")
CANCEL_OFF = [4e-12, -4e-12, 1e-10, -3e-10, 9e-10, -9e-10, 1e-9]
for t in TINY:
    off = CANCEL_OFF[turn % len(CANCEL_OFF)]
    small = rng.choice(["1e-12", "3e-11", "1e-10", "7e-10"])
    cancelling_row(["1", t], [repr(1 + off), small], unit())
    cancelling_row([t, "1"], [small, repr(1 - off)], unit())
    cancelling_row(["1", t, t], [repr(1 + off), small, small], unit())
    cancelling_row([repr(1 - off), small], ["1", t], unit())
    cancelling_row(["0.5", "0.5", t], [repr(0.5 + off / 2), repr(0.5 + off / 2), t], unit())
    cancelling_row(["0.25", "0.75", t], [repr(0.25 + off), "0.75", small], unit())
for off in CANCEL_OFF:
    # the same shares over sums off 1: an exact 0, or agreeing to 17 digits but for one entry
    cancelling_row(["0.5", "0.5"], [repr(0.5 + off / 2), repr(0.5 + off / 2)], unit())
    cancelling_row(["0.25", "0.25", "0.5"], [repr(0.25 * (1 + off)), repr(0.25 * (1 + off)), repr(0.5 * (1 + off))], unit())
    cancelling_row(["0.3", "0.7"], [repr(0.3 * (1 + off)), repr(float.fromhex("0x1p-52") + 0.7 * (1 + off))], unit())
    cancelling_row(["1", repr(abs(off))], [repr(1 + off), repr(abs(off) * 3)], unit())
for n in range(60):
    size = rng.randint(2, 5)
    off = rng.choice(CANCEL_OFF)
    p = [tiny() for _ in range(size - 1)]
    p.append(near_one(p, rng.choice([0, off])))
    # q: p's entries moved by up to 1e-9 relative, the tiny ones anywhere below 1e-9
    q = [repr(float(x) * (1 + rng.uniform(-1e-9, 1e-9))) if float(x) > 1e-9 else
         rng.choice([x, tiny(), "%de-%d" % (rng.randint(1, 9), rng.randint(10, 14))]) for x in p]
    q[-1] = repr(float(q[-1]) + off)
    order = list(range(size))
    rng.shuffle(order)
    cancelling_row([p[i] for i in order], [q[i] for i in order], rng.choice(UNITS))

print("// Generated by information_extremes_reference.py beside this file; do not edit.")
print("constexpr DigitRow kInformationRows[] = {")
print("\n".join(rows))
print("};")
