#!/usr/bin/python3
"""Remakes oracle_cases.inc, the table of expressions checked against SymPy.

The sampler (tools/sym_oracle, built on request) prints seeded random constructions with the
system's text and value at x = 5/8, y = 11/8, z = -7/8, t = 9/4. This script rebuilds each
construction in SymPy over real symbols and keeps a case when the system's text means the same
(simplify of the difference is 0, else equal values at random real points) and its value agrees
with SymPy's N(expr, 30) within a relative 1e-15 (a failure must match a non-real value for
Domain, an infinite or undefined one for Undefined). Cases with zoo or nan on either side are
left to the hand-written tables, where the rules differ from SymPy's on purpose.

Run with Debian's python3 and SymPy 1.11:
    cmake --build build --target sym_oracle
    /usr/bin/python3 qn-engine/tests/sym/oracle_cases.py build/bin/sym_oracle > qn-engine/tests/sym/oracle_cases.inc
"""
import random
import signal
import subprocess
import sys

import sympy
from sympy import (E, Abs, Add, Mul, Pow, Rational, acos, asin, atan, cos, cosh, cot, csc, exp, log,
                   nan, oo, pi, sec, sin, sinh, simplify, symbols, tan, tanh, zoo)
from sympy.parsing.sympy_parser import parse_expr

COUNT, SEED = 300, 20261214
x, y, z, t = symbols("x y z t", real=True)
SYMS = {"x": x, "y": y, "z": z, "t": t}
FUNCS = {"sin": sin, "cos": cos, "tan": tan, "sec": sec, "csc": csc, "cot": cot, "asin": asin,
         "acos": acos, "atan": atan, "sinh": sinh, "cosh": cosh, "tanh": tanh, "exp": exp,
         "log": log, "Abs": Abs}
POINT = {x: Rational(5, 8), y: Rational(11, 8), z: Rational(-7, 8), t: Rational(9, 4)}
NAMES = dict(SYMS, pi=pi, E=E, zoo=zoo, nan=nan, sqrt=sympy.sqrt, **FUNCS)


def read_form(text):
    tokens = text.replace("(", " ( ").replace(")", " ) ").split()
    pos = 0

    def node():
        nonlocal pos
        tok = tokens[pos]
        pos += 1
        if tok != "(":
            return tok
        items = []
        while tokens[pos] != ")":
            items.append(node())
        pos += 1
        return items

    return node()


def build(form):
    if isinstance(form, str):
        if form in SYMS:
            return SYMS[form]
        if form == "pi":
            return pi
        if form == "E":
            return E
        return Rational(form)
    head, args = form[0], [build(f) for f in form[1:]]
    if head == "add":
        return Add(*args)
    if head == "mul":
        return Mul(*args)
    if head == "pow":
        return Pow(*args)
    if head == "div":
        return args[0] / args[1]
    if head == "neg":
        return -args[0]
    return FUNCS[head](args[0])


def undefined(e):
    return e.has(zoo, nan, oo, -oo)


class Timeout(Exception):
    pass


def on_alarm(*_):
    raise Timeout()


def same_meaning(ours, theirs, rng):
    """'simplify', 'points' or None."""
    signal.signal(signal.SIGALRM, on_alarm)
    signal.alarm(20)
    try:
        if simplify(ours - theirs) == 0:
            return "simplify"
    except Timeout:
        pass
    finally:
        signal.alarm(0)
    compared = 0
    for _ in range(12):
        pt = {s: Rational(rng.randint(-300, 300), 100) for s in SYMS.values()}
        a, b = complex(sympy.N(ours.subs(pt), 30)), complex(sympy.N(theirs.subs(pt), 30))
        if any(v != v or abs(v) == float("inf") for v in (a, b)):
            continue
        if abs(a - b) > 1e-12 * max(1.0, abs(b)):
            return None
        compared += 1
    return "points" if compared >= 4 else None


def check_value(value, theirs):
    ref = sympy.N(theirs.subs(POINT), 30)
    if undefined(ref):
        return value == "Undefined", None
    re, im = sympy.re(ref), sympy.im(ref)
    if im != 0:
        return value == "Domain", None
    r = float(re)
    if abs(r) == float("inf"):
        return value == "Undefined", None
    if value in ("Domain", "Undefined"):
        return False, r
    v = float(value)
    if re == 0:
        return abs(v) <= 1e-15, r
    return abs(v - re) <= 1e-15 * abs(re), r


def main():
    out = subprocess.run([sys.argv[1], str(COUNT), str(SEED)], capture_output=True, text=True, check=True).stdout
    rng = random.Random(SEED)
    rows, skipped, rejected, by_points = [], 0, [], 0
    for line in out.splitlines():
        form, text, value = line.split("\t")
        theirs = build(read_form(form))
        ours = parse_expr(text, local_dict=NAMES)
        if undefined(theirs) or undefined(ours) or "zoo" in text or "nan" in text:
            skipped += 1
            continue
        how = same_meaning(ours, theirs, rng)
        if not how:
            rejected.append(("meaning", form, text, str(theirs)))
            continue
        by_points += how == "points"
        ok, ref = check_value(value, theirs)
        if not ok:
            rejected.append(("value " + value, form, text, str(sympy.N(theirs.subs(POINT), 20))))
            continue
        rows.append((form, text, value if ref is None else repr(ref)))
    print("// Made by oracle_cases.py from sym_oracle %d %d (SymPy %s); not edited by hand." %
          (COUNT, SEED, sympy.__version__))
    print("// construction, text, value at x = 5/8, y = 11/8, z = -7/8, t = 9/4 or the failure")
    for form, text, value in rows:
        if value in ("Domain", "Undefined"):
            print('{"%s", "%s", 0.0, "%s"},' % (form, text, value))
        else:
            print('{"%s", "%s", %s, nullptr},' % (form, text, value))
    print("%d kept (%d by values at points), %d with zoo or nan left out, %d rejected" %
          (len(rows), by_points, skipped, len(rejected)), file=sys.stderr)
    for r in rejected:
        print("REJECTED", *r, sep="\t", file=sys.stderr)


if __name__ == "__main__":
    main()
