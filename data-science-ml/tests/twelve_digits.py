# 12 significant digits of an mpmath value, shared by the reference scripts.
from fractions import Fraction

from mpmath import mp


def twelve_digits(x):
    # 12 significant digits, half to even, from the working value exactly: mpmath's nstr rounds
    # twice (to a few more digits first), which moves a value just off a midpoint onto it.
    sign, man, exp = mp.mpf(x)._mpf_[:3]
    q = (-1) ** sign * Fraction(int(man)) * Fraction(2) ** int(exp)
    a, k = abs(q), 0
    while Fraction(10) ** k > a:
        k -= 1
    while Fraction(10) ** (k + 1) <= a:
        k += 1
    n = round(a / Fraction(10) ** (k - 11))
    if n == 10**12:
        n, k = 10**11, k + 1
    s = str(n)
    return ("-" if q < 0 else "") + s[0] + "." + s[1:] + "e" + str(k)
