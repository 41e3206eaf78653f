#!/usr/bin/python3
"""Remakes formula_oracle.inc: typed formulas and the expressions the system reads them as.

Seeded random formulas in the style people type (implicit products, carets, superscripts,
function powers, the aliases ln and arcsin, the typographic signs) are read by the system
(qn-cli formula) and, independently, rewritten here into Python syntax (the character and
bracket replacements, the function powers, the name splitting and the implicit products) and
read by SymPy's parse_expr over real symbols x, y, z, t, with e as E and every float literal
as the rational of its decimal text. A formula is kept when the system accepts it and its
printed expression means the same as SymPy's (simplify of the difference is 0, else equal
values at random real points); a disagreement is printed on stderr and not kept.

Run with Debian's python3 and SymPy 1.11:
    /usr/bin/python3 qn-engine/tests/py/formula_oracle.py build/bin/qn-cli > qn-engine/tests/py/formula_oracle.inc
"""
import json
import random
import re
import subprocess
import sys

import sympy
from sympy import E, Rational, pi, symbols
from sympy.parsing.sympy_parser import parse_expr, rationalize, standard_transformations

COUNT, SEED = 200, 20261214
rng = random.Random(SEED)
x, y, z, t = symbols("x y z t", real=True)
FUNCS = ["arcsin", "arccos", "arctan", "sinh", "cosh", "tanh", "asin", "acos", "atan", "sqrt", "sin",
         "cos", "tan", "sec", "csc", "cot", "exp", "log", "ln"]
NAMES = {"x": x, "y": y, "z": z, "t": t, "e": E, "E": E, "pi": pi, "ln": sympy.log, "arcsin": sympy.asin,
         "arccos": sympy.acos, "arctan": sympy.atan, "Pow": sympy.Pow}
for f in ["sinh", "cosh", "tanh", "asin", "acos", "atan", "sqrt", "sin", "cos", "tan", "sec", "csc", "cot",
          "exp", "log"]:
    NAMES[f] = getattr(sympy, f)
TRANSFORMS = standard_transformations + (rationalize,)


def atom():
    return rng.choice(["x", "y", "z", "t", "e", "pi", "\u03c0", "2", "3", "7", "0.5", "1.25", "10", "xy", "2x",
                       "3t", "ex", "x\u00b2", "y\u00b3", "2\u03c0"])


def formula(depth):
    if depth <= 0:
        return atom()
    d = depth - 1
    k = rng.randrange(12)
    if k == 0:
        return formula(d) + rng.choice([" + ", " - ", "+", "\u2212", " * ", "\u00b7", "\u00d7", " / "]) + formula(d)
    if k == 1:
        return rng.choice(FUNCS) + "(" + formula(d) + ")"
    if k == 2:
        return rng.choice(["sin", "cos", "tan", "ln", "exp"]) + "^" + str(rng.randrange(2, 4)) + "(" + formula(d) + ")"
    if k == 3:
        return "(" + formula(d) + ")^" + rng.choice(["2", "3", "-1", "(1/2)", "x"])
    if k == 4:
        return rng.choice(["2", "3", "x", "y"]) + "(" + formula(d) + ")"
    if k == 5:
        return "(" + formula(d) + ")(" + formula(d) + ")"
    if k == 6:
        return rng.choice(["[", "{"]) + formula(d) + rng.choice(["]", "}"]) + "^2"
    if k == 7:
        return "-" + formula(d)
    if k == 8:
        return formula(d) + "^" + rng.choice(["2", "-2", "3"])
    if k == 9:
        return "sin(" + formula(d) + ")cos(" + formula(d) + ")"
    return formula(d) + rng.choice([" + ", " - "]) + formula(d)


FUNC_POWER = re.compile(r"\b(" + "|".join(FUNCS) + r")\s*\*\*\s*(\d+)\s*\(")


def rewrite(text):
    text = text.strip()
    for a, b in [("^", "**"), ("\u2212", "-"), ("\u00b7", "*"), ("\u00d7", "*"), ("\u03c0", "pi"),
                 ("\u00b2", "**2"), ("\u00b3", "**3"), ("\u03b8", "theta")]:
        text = text.replace(a, b)
    text = text.translate(str.maketrans("{[]}", "(())"))
    for _ in range(4):
        m = FUNC_POWER.search(text)
        if not m:
            break
        depth, j = 0, m.end() - 1
        while j < len(text):
            depth += {"(": 1, ")": -1}.get(text[j], 0)
            if depth == 0:
                break
            j += 1
        if j >= len(text):
            break
        text = text[:m.start()] + "(" + m.group(1) + text[m.end() - 1:j + 1] + ")**" + m.group(2) + text[j + 1:]

    def split(m):
        run, after = m.group(0), text[m.end():m.end() + 1]
        if run in FUNCS:
            return run
        if run == "pi" or all(c in "xyzte" for c in run):
            return "*".join(run) if run != "pi" else run + ("*" if after == "(" else "")
        return run

    def split_with_call(m):
        out = split(m)
        run = m.group(0)
        if run != "pi" and run not in FUNCS and all(c in "xyzte" for c in run) and text[m.end():m.end() + 1] == "(":
            out += "*"
        return out

    text = re.sub(r"[A-Za-z_]+", split_with_call, text)
    text = re.sub(r"(\d)\s*(?![eE][-+]?\d)([A-Za-z(])", r"\1*\2", text)
    return re.sub(r"\)\s*([A-Za-z0-9(])", r")*\1", text)


def same(a, b):
    try:
        if sympy.simplify(a - b) == 0:
            return True
    except Exception:
        pass
    for _ in range(4):
        point = {s: Rational(rng.randrange(1, 90), 37) for s in (x, y, z, t)}
        va, vb = complex(sympy.N(a.subs(point), 30)), complex(sympy.N(b.subs(point), 30))
        if abs(va - vb) > 1e-9 * max(1.0, abs(va)):
            return False
    return True


def c_string(s):
    out = []
    for ch in s:
        if ch in "\\\"":
            out.append("\\" + ch)
        elif ord(ch) > 127:
            out.append("\\u%04x" % ord(ch))
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def main():
    texts, seen = [], set()
    while len(texts) < COUNT * 2:
        s = formula(rng.randrange(1, 4))
        if s not in seen and len(s) <= 120:
            seen.add(s)
            texts.append(s)
    run = subprocess.run([sys.argv[1], "formula"], input="\n".join(texts) + "\n", capture_output=True,
                         text=True, check=True)
    rows = []
    for text, line in zip(texts, run.stdout.splitlines()):
        answer = json.loads(line)
        if "expression" not in answer or len(rows) >= COUNT:
            continue
        mine = parse_expr(answer["expression"], local_dict=NAMES)
        theirs = parse_expr(rewrite(text), local_dict=NAMES, transformations=TRANSFORMS)
        if not same(mine, theirs):
            print("differs:", text, "|", answer["expression"], "|", theirs, file=sys.stderr)
            continue
        rows.append((text, answer["expression"]))
    print("// Made by formula_oracle.py (SymPy %s); not edited by hand." % sympy.__version__)
    print("// typed formula, the system's printed expression (equal to SymPy's reading)")
    for text, expr in rows:
        print("{%s, %s}," % (c_string(text), c_string(expr)))


main()
