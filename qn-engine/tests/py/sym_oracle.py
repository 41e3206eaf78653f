#!/usr/bin/python3
"""Remakes sym_oracle.inc: SymPy's answers for differentiation (with counts), expansion,
simultaneous substitution, integration of the two forms the integrator handles, the coefficients
of polynomials whose coefficients are other symbols, N and sign.

Each row is an operation, its receiver and arguments in the prefix form of the symbolic tests
((add a b), (mul ..), (pow b e), (div a b), (neg a), (sin a) .., numbers n or n/d) and SymPy's
answer in the same form; the test compares the system's answer with it by value at several
points (for antiderivatives: the difference must be constant), never by print order.

Run with Debian's python3 and SymPy 1.11:
    /usr/bin/python3 qn-engine/tests/py/sym_oracle.py > qn-engine/tests/py/sym_oracle.inc
"""
import os
import sys

import sympy
from sympy import E, pi

# The prefix-form reader and builder of the expression table, over the same real symbols.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sym"))
from oracle_cases import FUNCS, SYMS, build, read_form  # noqa: E402

def B(text):
    return build(read_form(text))


def form(e):
    if e.is_Symbol:
        return e.name
    if e is pi:
        return "pi"
    if e is E:
        return "E"
    if e.is_Rational:
        return str(e)
    if e.is_Add:
        return "(add " + " ".join(form(a) for a in e.args) + ")"
    if e.is_Mul:
        return "(mul " + " ".join(form(a) for a in e.args) + ")"
    if e.is_Pow:
        return "(pow " + form(e.base) + " " + form(e.exp) + ")"
    name = type(e).__name__
    if name in FUNCS:
        return "(" + name + " " + form(e.args[0]) + ")"
    raise ValueError(f"no form for {e}")


DIFF = [
    ("(mul (pow x 3) y)", ["x"]), ("(mul (pow x 3) y)", ["x", "2"]), ("(sin (mul 2 x))", ["x", "3"]),
    ("(mul (exp (pow x 2)) (cos x))", ["x"]), ("(pow x x)", ["x", "2"]), ("(log (add (pow x 2) 1))", ["x"]),
    ("(div (sin x) x)", ["x"]), ("(atan (mul x y))", ["x", "y"]), ("(mul (tan x) (sinh y))", ["x", "1", "y", "2"]),
    ("(pow (add x 1) 1/2)", ["x"]), ("(asin (div x 2))", ["x"]), ("(acos x)", ["x"]), ("(sec x)", ["x", "2"]),
    ("(csc x)", ["x"]), ("(cot x)", ["x"]), ("(tanh (mul 3 x))", ["x"]), ("(cosh (pow x 2))", ["x", "2"]),
    ("(pow 2 (mul x y))", ["y"]), ("(div (exp x) (add x y))", ["x", "y"]), ("(mul (pow x 5) (pow z 2))", ["x", "4", "z"]),
]
EXPAND = [
    "(pow (add x y 1) 3)", "(mul (add x 1) (add x -1) (add y 2))", "(pow (add x (mul 2 y)) 5)",
    "(mul (add x y) (sin (mul (add x 1) (add x 1))))", "(mul (pow (add x 1) 2) (pow (add x -1) 2))",
    "(pow (add (div x 2) 1/3) 4)", "(mul (add x pi) (add x E))", "(pow (add (pow x 1/2) 1) 2)",
    "(mul (add x y) (add x (neg y)) (add (pow x 2) (pow y 2)))", "(pow (add x y z t) 2)",
]
SUBS = [
    ("(add x (mul 2 y))", ["x", "y", "y", "x"]), ("(mul x y)", ["x", "2", "y", "3"]), ("(sin x)", ["x", "0"]),
    ("(cos x)", ["x", "pi"]), ("(pow x y)", ["x", "(add y 1)", "y", "2"]),
    ("(add (exp x) (log y))", ["x", "(log z)", "y", "(exp t)"]), ("(mul (pow x 2) z)", ["x", "(add z 1)"]),
    ("(add (mul x y) (pow y x))", ["y", "(mul 2 x)"]), ("(tan (add x y))", ["x", "(neg y)"]),
]
INTEGRATE = [
    ("(pow x 2)", ["x"]), ("(mul x y)", ["x"]), ("(add (mul 3 (pow x 4)) (mul -2 x) 7)", ["x"]),
    ("(mul y (cos x))", ["x"]), ("(sin (add (mul 2 x) 1))", ["x"]), ("(mul 3 (exp (mul 2 x)))", ["x"]),
    ("(add (mul 2 x) (cos x))", ["x"]), ("(pow (add x 1) 3)", ["x"]), ("(mul (add x y) (add x -1))", ["y"]),
    ("(add (sin (mul 3 x)) (cos (neg x)) (mul (pow x 2) y))", ["x"]), ("(mul (pow x 2) (sin y))", ["x"]),
    ("(mul (exp (add (div x 2) y)) z)", ["x"]), ("(mul x y)", ["x", "y"]),
]
DEFINITE = [
    ("(add (mul 2 x) 1)", ["x", "0", "1"]), ("(pow x 3)", ["x", "y", "(add y 1)"]), ("(cos x)", ["x", "0", "pi"]),
    ("(exp x)", ["x", "0", "1"]), ("(mul x y)", ["x", "0", "(pow y 2)"]), ("(sin (mul 2 x))", ["x", "0", "(div pi 4)"]),
]
NUMERIC = ["(add pi E)", "(sin 1)", "(pow 2 1/2)", "(log 10)", "(atan 1/3)", "(mul pi (exp 2))", "(tanh 1/2)",
           "(pow 3 pi)", "(add (cot 2) (sec 1))", "(pow -8 1/3)", "(pow -2 1/2)", "(asin 2)", "(log (neg pi))"]
# Polynomials in x with coefficients in the other symbols: the coefficients, highest degree first.
COEFFS = ["(add (mul y (pow x 2)) (mul (add z 1) x) t)", "(pow (add x y) 4)", "(mul (add x (neg z)) (add (mul 2 x) y t))",
          "(add (mul (sin y) (pow x 3)) (div x t))", "(pow (add (mul y x) 1/2) 3)", "(mul (pow x 2) (exp z))"]
SIGN = ["(add pi -3)", "(add E -3)", "(sin 4)", "(log 1/2)", "(add (pow 2 1/2) (pow 3 1/2) (neg pi))", "(cos 2)",
        "(add (exp 1) (neg (pow 3 (div 9 10))))"]


def row(op, receiver, args, want):
    quoted = ", ".join(f'"{a}"' for a in args)
    print(f'{{"{op}", "{receiver}", {{{quoted}}}, "{want}"}},')


def main():
    print(f"// Made by sym_oracle.py (SymPy {sympy.__version__}); not edited by hand.")
    print("// operation, receiver, arguments, SymPy's answer")
    for e, args in DIFF:
        steps = [SYMS[a] if a in SYMS else int(a) for a in args]
        row("diff", e, args, form(sympy.diff(B(e), *steps)))
    for e in EXPAND:
        row("expand", e, [], form(sympy.expand(B(e))))
    for e, args in SUBS:
        pairs = [(B(args[i]), B(args[i + 1])) for i in range(0, len(args), 2)]
        row("subs", e, args, form(B(e).subs(pairs, simultaneous=True)))
    for e, args in INTEGRATE:
        row("integrate", e, args, form(sympy.integrate(B(e), *[SYMS[a] for a in args])))
    for e, (v, lo, hi) in DEFINITE:
        row("definite", e, [v, lo, hi], form(sympy.expand(sympy.integrate(B(e), (SYMS[v], B(lo), B(hi))))))
    for e in COEFFS:
        coeffs = sympy.Poly(B(e), SYMS["x"]).all_coeffs()
        row("all_coeffs", e, ["x"], ";".join(form(c) for c in coeffs))
    for e in NUMERIC:
        v = sympy.N(B(e), 30)
        row("N", e, [], "complex" if sympy.im(v) != 0 else repr(float(v)))
    for e in SIGN:
        row("sign", e, [], str(sympy.sign(sympy.N(B(e), 50))))


main()
