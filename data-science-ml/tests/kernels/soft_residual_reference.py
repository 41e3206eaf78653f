# Reference values of soft_residual_test.cpp, with Debian's /usr/bin/python3 and mpmath at 60 digits.
# It prints the logits, the targets and the differences:  /usr/bin/python3 soft_residual_reference.py
from mpmath import mp, mpf, exp, nstr
mp.dps = 60
K = 40
z = [round(((i * 37) % 23) * 0.173 - 1.9, 3) for i in range(K)]
e = [exp(mpf(x)) for x in z]
S = sum(e)
p = [x / S for x in e]
# targets: entry j near its probability by a relative gap of 10^-g; the others eps/K-like
gaps = {3: 2, 7: 5, 11: 9, 19: 13}
t = []
for k in range(K):
    if k in gaps:
        t.append(mp.nstr(p[k] * (1 - mpf(10) ** -gaps[k]), 40))
    else:
        t.append("1/400")
print("z:", z)
print("t:", t)
from fractions import Fraction
want = [p[k] - mpf(Fraction(t[k]).numerator) / Fraction(t[k]).denominator for k in range(K)]
print("want:", [nstr(w, 17) for w in want])
