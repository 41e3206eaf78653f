#!/usr/bin/python3
"""Remakes parse_oracle.inc: which texts Python's own parser accepts as one expression.

A seeded corpus of expression texts is built from a small grammar (atoms, operators of every
precedence level, displays, comprehensions, calls, subscripts, attributes, lambda, conditional
expressions) and then damaged at random (a character dropped, doubled or inserted), so that it
holds valid and broken texts. Each text is judged by ast.parse(text, mode="eval"); the formula
parser must give the same answer. Left out on purpose, because the formula parser differs
there by design: lambda parameters with default values, a bitwise-or as a comprehension target,
await and yield (never generated), assignment expressions (Python reads a named expression
in call arguments and subscripts, the formula parser an expression), and where the formula
reader is looser than Python or cuts the text differently: a starred expression on its own
("*x", "(*x)"), an empty or many-colon subscript ("a[]", "a[:::]"), any two prefix letters
before a quote ("bb'q'") and f-strings (their insides are not read), a set display holding a
dict entry, a lambda parameter list (read as any names, stars, commas, slashes and equal
signs), and a number glued to letters or points that Python splits ("1if", ".5.real").

Run with Debian's python3:
    /usr/bin/python3 qn-engine/tests/sym/parse_oracle.py > qn-engine/tests/sym/parse_oracle.inc
"""
import ast
import random
import re
import sys
import warnings

COUNT, SEED = 600, 20261214
rng = random.Random(SEED)

ATOMS = ["x", "y", "f", "a", "1", "2.5", "0x1F", "1e5", "1j", "'s'", "b'q'", "True", "None", "...", "007",
         "1_000", ".5", "5.", "1__0", "0b12", "\u03b1"]
BINARY = ["+", "-", "*", "/", "//", "%", "@", "**", "<<", ">>", "&", "|", "^", "<", ">", "==", "!=", "<=",
          ">=", " in ", " not in ", " is ", " is not ", " and ", " or "]
NOISE = list("()[]{},:.;=+-*/%@&|^~<>!?$#'\"\\ \n") + ["if", "else", "for", "in", "not", "lambda", "**", ":="]


def expr(depth):
    if depth <= 0:
        return rng.choice(ATOMS)
    d = depth - 1
    k = rng.randrange(16)
    if k == 0:
        return expr(d) + rng.choice(BINARY) + expr(d)
    if k == 1:
        return rng.choice(["-", "+", "~", "not "]) + expr(d)
    if k == 2:
        return "(" + expr(d) + ")"
    if k == 3:
        return "(" + ", ".join(expr(d) for _ in range(rng.randrange(3))) + rng.choice(["", ","]) + ")"
    if k == 4:
        return "[" + ", ".join(expr(d) for _ in range(rng.randrange(3))) + "]"
    if k == 5:
        return "{" + ", ".join(expr(d) + rng.choice(["", ": " + expr(d)]) for _ in range(rng.randrange(3))) + "}"
    if k == 6:
        brackets = rng.choice(["[]", "()", "{}"])
        cond = rng.choice(["", " if " + expr(d)])
        return brackets[0] + expr(d) + " for x in " + expr(d) + cond + brackets[1]
    if k == 7:
        args = [expr(d) for _ in range(rng.randrange(3))]
        if rng.random() < 0.3:
            args.append("k=" + expr(d))
        if rng.random() < 0.2:
            args.append(rng.choice(["*", "**"]) + expr(d))
        rng.shuffle(args)
        return rng.choice(["f", "(f)", "a.b", "(x+y)"]) + "(" + ", ".join(args) + ")"
    if k == 8:
        parts = [rng.choice(["", expr(d)]) for _ in range(rng.randrange(1, 4))]
        return "a[" + ":".join(parts) + "]"
    if k == 9:
        return expr(d) + "." + rng.choice(["b", "real", "if", "1"])
    if k == 10:
        return "lambda " + rng.choice(["", "x", "x, y", "*a", "x, *, y", "**k", "x, /"]) + ": " + expr(d)
    if k == 11:
        return expr(d) + " if " + expr(d) + rng.choice([" else " + expr(d), ""])
    if k == 12:
        return rng.choice(["x := ", "*"]) + expr(d)
    if k == 13:
        return expr(d) + rng.choice([", ", ","]) + expr(d)
    if k == 14:
        return expr(d) + rng.choice(["  # note", "\n", "\n# c\n", "\\\n+ 1", " \\ 1"])
    return expr(d) + "**" + expr(d)


def damage(text):
    if not text or rng.random() < 0.5:
        return text
    i = rng.randrange(len(text) + 1)
    k = rng.randrange(3)
    if k == 0 and i < len(text):
        return text[:i] + text[i + 1:]
    if k == 1 and i < len(text):
        return text[:i] + text[i] + text[i:]
    return text[:i] + rng.choice(NOISE) + text[i:]


def deliberate(text):
    # The differences the formula parser has on purpose (see the docstring).
    if "lambda" in text and "=" in text or ":=" in text:
        return True
    if re.search(r"(^|[(\[{,:]\s*)\*(?!\*)", text) or re.search(r"[\w)\]]\s*\[\s*\]", text) or ":::" in text:
        return True
    for m in re.finditer(r"(?<![\w])([rRbBuUfF]{1,2})['\"]", text):
        if "f" in m.group(1).lower() or (len(m.group(1)) == 2 and m.group(1).lower() not in ("br", "rb")):
            return True
    if not accepted(text):
        return "{" in text and ":" in text or "lambda" in text
    for m in re.finditer(r"(?<![\w.])(?:\d|\.\d)(?:[A-Za-z0-9._]|(?<=[eE])[+-])*", text):
        try:
            node = ast.parse(m.group(0), mode="eval").body
            if not isinstance(node, ast.Constant):
                return True
        except SyntaxError:
            return True
    return False


def accepted(text):
    try:
        ast.parse(text, mode="eval")
        return True
    except (SyntaxError, ValueError):
        return False


def c_string(s):
    out = []
    for ch in s:
        if ch in "\\\"":
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) > 127:
            out.append("\\u%04x" % ord(ch))
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def main():
    warnings.simplefilter("ignore")
    seen, rows = set(), []
    while len(rows) < COUNT:
        text = damage(expr(rng.randrange(1, 4)))
        if text in seen or deliberate(text) or len(text) > 120:
            continue
        seen.add(text)
        rows.append((text, accepted(text)))
    print("// Made by parse_oracle.py (Python %d.%d's ast); not edited by hand." % sys.version_info[:2])
    print("// text, accepted by ast.parse(text, mode=\"eval\")")
    for text, ok in rows:
        print("{%s, %s}," % (c_string(text), "true" if ok else "false"))


main()
