# Writes the reference rows of the regression metric tests (run by hand with Debian's
# /usr/bin/python3; neither the build nor CI runs it). Exact metrics come from fractions on
# the exact values of the floats, shown as the tidied float (nearest float, then 12
# significant digits); scikit-learn's float results are only a cross-check. The float
# metrics (Tweedie, squared log error) are scikit-learn's values, compared within 1e-10.
from fractions import Fraction as Fr
import math
import numpy as np
from sklearn import metrics as m

rng = np.random.RandomState(7)


def shown(x):
    return repr(float("%.12g" % float(x)) + 0.0)


def vec(xs):
    return "Fl({" + ", ".join(repr(float(x)) for x in xs) + "})"


def pairs(n, lo, hi, digits):
    t = [round(float(v), digits) for v in rng.uniform(lo, hi, n)]
    p = [round(float(v), digits) for v in rng.uniform(lo, hi, n)]
    return t, p


def close(a, b):
    assert abs(a - b) <= 1e-9 * max(1.0, abs(a)), (a, b)


cases = [pairs(n, lo, hi, d) for n, lo, hi, d in [(2, -5, 5, 1), (7, -100, 100, 2), (30, 0, 1, 3)]]

print("// ml_regression_metrics")
for t, p in cases:
    T, P = [Fr(x) for x in t], [Fr(x) for x in p]
    n = len(T)
    e = [a - b for a, b in zip(T, P)]
    mean = sum(T) / n
    ss_tot = sum((a - mean) ** 2 for a in T)
    ss_res = sum(x * x for x in e)
    me = sum(e) / n
    ae = sorted(abs(x) for x in e)
    med = ae[n // 2] if n % 2 else (ae[n // 2 - 1] + ae[n // 2]) / 2
    got = dict(mae=sum(ae) / n, mse=ss_res / n, rmse=math.sqrt(float(ss_res / n)), r2=1 - ss_res / ss_tot,
               explained_variance=1 - sum((x - me) ** 2 for x in e) / ss_tot, median_ae=med, max_error=max(ae))
    close(float(got["mae"]), m.mean_absolute_error(t, p))
    close(float(got["r2"]), m.r2_score(t, p))
    close(float(got["explained_variance"]), m.explained_variance_score(t, p))
    close(float(got["median_ae"]), m.median_absolute_error(t, p))
    close(float(got["max_error"]), m.max_error(t, p))
    close(got["rmse"], m.mean_squared_error(t, p, squared=False))
    print("{%d, %s, %s, \"%s\"}," % (n, vec(t), vec(p), ", ".join("'%s': %s" % (k, shown(v)) for k, v in got.items())))

print("// ml_adjusted_r2")
for (t, p), k in zip(cases[1:], [2, 25]):
    T, P = [Fr(x) for x in t], [Fr(x) for x in p]
    n = len(T)
    mean = sum(T) / n
    r2 = 1 - sum((a - b) ** 2 for a, b in zip(T, P)) / sum((a - mean) ** 2 for a in T)
    adj = 1 - (1 - r2) * Fr(n - 1, n - k - 1)
    close(float(r2), m.r2_score(t, p))
    print("{%d, %s, %s, %d, \"'r2': %s, 'adjusted_r2': %s\"}," % (n, vec(t), vec(p), k, shown(r2), shown(adj)))

print("// ml_mape")
for t, p in cases:
    T, P = [Fr(x) for x in t], [Fr(x) for x in p]
    mape = sum(abs(a - b) / abs(a) for a, b in zip(T, P)) / len(T)
    close(float(mape), m.mean_absolute_percentage_error(t, p))
    print("{%d, %s, %s, \"'mape': %s, 'mape_percent': %s\"}," % (len(T), vec(t), vec(p), shown(mape), shown(100 * mape)))

print("// ml_tweedie_deviance")
for (t, p), power in zip([pairs(n, 0, 10, 2) for n in (1, 6, 30)] * 3, [0, 1, 1.5, 2, 3, 1.2, 2.5, 1.7, 4]):
    p = [round(x + 0.01, 2) for x in p]
    if power >= 2:
        t = [round(x + 0.01, 2) for x in t]
    d = m.mean_tweedie_deviance(t, p, power=power)
    print("{%d, %s, %s, %r, %r}," % (len(t), vec(t), vec(p), power, d))

print("// ml_mean_squared_log_error")
for t, p in [pairs(n, 0, 1000, 1) for n in (1, 9, 30)]:
    msle = m.mean_squared_log_error(t, p)
    print("{%d, %s, %s, %r, %r}," % (len(t), vec(t), vec(p), msle, math.sqrt(msle)))

# Values near each other, whose float forms cancel: mpmath at 400 bits, shown to 12 digits.
from mpmath import mp, mpf
mp.prec = 400


def tweedie(ys, mus, power):
    total = mpf(0)
    for y, mu in zip(ys, mus):
        y, mu, p = mpf(y), mpf(mu), mpf(power)
        if power == 0:
            d = (y - mu) ** 2
        elif power == 1:
            d = 2 * ((y * mp.log(y / mu) if y > 0 else 0) - y + mu)
        elif power == 2:
            d = 2 * (mp.log(mu / y) + y / mu - 1)
        else:
            d = 2 * (y ** (2 - p) / ((1 - p) * (2 - p)) - y * mu ** (1 - p) / (1 - p) + mu ** (2 - p) / (2 - p))
        total += d
    return total / len(ys)


print("// ml_tweedie_deviance, near cancellation")
for ys, mus, power in [([1.0], [1.0001], 1), ([1.0], [1.0001], 2), ([1.0], [1.0001], 1.5), ([1.0], [1.0001], 3),
                       ([2.0, 3.0], [2.000001, 3.000001], 1), ([0.5], [0.5000001], 1.0000001),
                       ([2.0, 0.0, 1.0, 4.0], [0.5, 0.5, 2.0, 2.0], 1.0000001)]:
    print(power, vec(ys), vec(mus), mp.nstr(tweedie(ys, mus, power), 12))

print("// ml_mean_squared_log_error, near cancellation")
for ts, qs in [([1.0], [1.0000001]), ([100.0, 200.0], [100.00001, 200.00002])]:
    s = sum((mp.log1p(mpf(a)) - mp.log1p(mpf(b))) ** 2 for a, b in zip(ts, qs)) / len(ts)
    print(vec(ts), vec(qs), mp.nstr(s, 12), mp.nstr(mp.sqrt(s), 12))
