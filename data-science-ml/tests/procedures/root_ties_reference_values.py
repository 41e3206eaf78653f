"""Inputs whose root output lies within ~1e-25 of a midpoint between two 12-digit decimals, on the
side away from the float nearest that midpoint: the 12-digit rounding of the nearest float then
differs from that of the exact value. Exact decimal arithmetic only (integer square roots,
Fractions); mpmath solves for the inputs. Run with Debian's /usr/bin/python3."""
from decimal import Decimal as D, getcontext
from fractions import Fraction as F
from math import isqrt, nextafter, inf
import mpmath

getcontext().prec = 150
mpmath.mp.dps = 80


def twelve_of_root(r):
    """The 12-digit decimal of sqrt(r), r > 0 rational, by integer squares (ties to even)."""
    k, s = 0, r
    while s < 10**22:
        k += 1
        s = r * F(10) ** (2 * k)
    while s >= 10**24:
        k -= 1
        s = r * F(10) ** (2 * k)
    N = isqrt(s.numerator // s.denominator)
    odd = 2 * N + 1
    if 4 * s > odd * odd or (4 * s == odd * odd and N % 2):
        N += 1
    return float(D(N).scaleb(-k))


def twelve_of(q):
    """The 12-digit decimal of q > 0 rational (ties to even)."""
    k, s = 0, q
    while s < 10**11:
        k += 1
        s = q * F(10) ** k
    while s >= 10**12:
        k -= 1
        s = q * F(10) ** k
    N = s.numerator // s.denominator
    rest = s - N
    if rest > F(1, 2) or (rest == F(1, 2) and N % 2):
        N += 1
    return float(D(N).scaleb(-k))


def nearest_float(q):
    return float(D(q.numerator) / D(q.denominator))


def nearest_float_of_root(r):
    return float((D(r.numerator) / D(r.denominator)).sqrt())


def float_twelve(x):
    return float('%.11e' % x)


def around(x, n=8):
    out, a, b = [x], x, x
    for _ in range(n):
        a, b = nextafter(a, inf), nextafter(b, -inf)
        out += [a, b]
    return out


def root_tie(square_of, start, midpoints):
    """The first small input t (near start(M)) whose root sqrt(square_of(t)) rounds otherwise than its float."""
    for M in midpoints:
        for t in around(start(M)):
            r = square_of(F(t))
            if twelve_of_root(r) != float_twelve(nearest_float_of_root(r)):
                return t, r
    raise SystemExit('no input found')


def show(name, t, r, negative=False):
    sign = -1 if negative else 1
    print(f'{name}: input {t!r}  exact {sign * twelve_of_root(r)!r}  via the nearest float '
          f'{sign * float_twelve(nearest_float_of_root(r))!r}')


def sqrt_of(q):
    return float((D(q.numerator) / D(q.denominator)).sqrt())


ones = [F(1000000000005 + 10 * j, 10**12) for j in range(5)]
near_one = [F(9999999999905 + 10 * j, 10**13) for j in range(5)]

# |[1, v]| (distances, kNN, triplet d_ap, the first merge of every linkage)
v, r = root_tie(lambda t: 1 + t * t, lambda M: sqrt_of(M * M - 1), ones)
show('|[1, v]|', v, r)
# |[1e300, v]|: the exact path
big = F(1e300)
t, r = root_tie(lambda t: big * big + t * t, lambda M: sqrt_of(M * M * 10**600 - big * big),
                ones)
show('|[1e300, v]|', t, r)
# |[2, v]| (triplet d_an)
t, r = root_tie(lambda t: 4 + t * t, lambda M: sqrt_of(M * M - 4), [M + 1 for M in ones])
show('|[2, v]|', t, r)
# cosine of [1, v] and [1, 0] = 1 / sqrt(1 + v^2), and of [-1, v]
t, r = root_tie(lambda t: 1 / (1 + t * t), lambda M: sqrt_of(1 / (M * M) - 1), near_one)
show('cos([+-1, v], [1, 0])', t, r)
# margin 2 / |w| of w = [2, v], and the distance of x = [1, 0] with b = 0
t, r = root_tie(lambda t: 4 / (4 + t * t), lambda M: sqrt_of(4 / (M * M) - 4), near_one)
show('2 / |[2, v]|', t, r)
# Ward: p0 = [0, 0, 0], p1 = [1, v, 0], p2 = [10, 0, w]; last height^2 = 4/3 (9.5^2 + v^2/4 + w^2)
base = F(19, 2) ** 2 + F(v) ** 2 / 4
t, r = root_tie(lambda w: F(4, 3) * (base + w * w), lambda M: sqrt_of(M * M * F(3, 4) - base),
                [F(1096965511465 + 10 * j, 10**11) for j in range(40)])
show('Ward last height', t, r)

# Manhattan |a| + |b|: a the float of a midpoint below it, b a hair more than the gap
for j in range(200):
    M = F(1000000000005 + 10 * j, 10**12)
    a = nearest_float(M)
    if F(a) > M:
        continue
    b = nearest_float((M - F(a)) * F(101, 100))
    q = F(a) + F(b)
    if twelve_of(q) != float_twelve(nearest_float(q)):
        print(f'manhattan [a, b]: {a!r}, {b!r}  exact {twelve_of(q)!r}  via the nearest float '
              f'{float_twelve(nearest_float(q))!r}')
        break


# Standard scaling of the column [0, 1, q, e], entry 2: z = dev / std; e tunes z to 1e-25 of a midpoint.
def z_of(q, e):
    col = [mpmath.mpf(0), mpmath.mpf(1), mpmath.mpf(q), mpmath.mpf(e)]
    mean = sum(col) / 4
    return (col[2] - mean) / mpmath.sqrt(sum(x * x for x in col) / 4 - mean * mean)


M = F(1300000000005, 10**12)
Mm = mpmath.mpf(M.numerator) / M.denominator
q = float(mpmath.findroot(lambda t: z_of(t, 0) - Mm, 3))
T = Mm - mpmath.mpf('1e-25') if F(nearest_float(M)) > M else Mm + mpmath.mpf('1e-25')
h = mpmath.mpf('1e-30')
e = float((T - z_of(q, 0)) / ((z_of(q, h) - z_of(q, -h)) / (2 * h)))
col = [F(0), F(1), F(q), F(e)]
mean = sum(col) / 4
var = sum(x * x for x in col) / 4 - mean * mean
r = (col[2] - mean) ** 2 / var
print(f'scaled column [0, 1, {q!r}, {e!r}] entry 2: exact {twelve_of_root(r)!r}  via the nearest float '
      f'{float_twelve(nearest_float_of_root(r))!r}')
