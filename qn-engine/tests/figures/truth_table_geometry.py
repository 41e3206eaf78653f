# Reference texts of the truth-table and Karnaugh-map geometry (run by hand; the test holds
# the printed values). Python's floats are the same 64-bit floats, repr its shortest form.
import math

def f1(x):
    return "%.1f" % x

def size(x):
    r = repr(x)
    return r[:-2] if r.endswith(".0") else r

def table(n, k):
    R, C = 2 ** n, n + k
    rh = min(300 / (R + 1), 24.0)
    cw = min(440 / C, 72.0)
    y0 = (300 - rh * (R + 1)) / 2 + 34
    x0 = (520 - C * cw) / 2
    fs = min(max(0.72 * rh, 8.0), 14.0)
    h = math.floor(cw / 6.8)
    h = h if h >= 4 else 3
    b = 0.72 * rh
    xs = x0 + n * cw
    print(f"table n={n} k={k}: font-size {size(fs)} header cut {h}")
    print(f'  <text class="qnp-bt" x="{f1(0.5 * cw + x0)}" y="{f1(y0 + b)}" ...')
    print(f'  <line class="qnp-g" x1="{f1(xs)}" y1="{f1(y0)}" x2="{f1(xs)}" y2="{f1(y0 + rh * (R + 1))}"/>'
          f'<line class="qnp-g" x1="{f1(x0)}" y1="{f1(y0 + rh)}" x2="{f1(x0 + C * cw)}" y2="{f1(y0 + rh)}"/>')
    print(f'  last row ring: <rect class="qnp-k" x="{f1(x0 - 2)}" y="{f1(R * rh + y0)}" width="{f1(C * cw + 4)}" height="{f1(rh)}"/>')

def kmap(n):
    A = n // 2
    B = n - A
    s = min(380 / 2 ** B, 240 / 2 ** A, 48.0)
    fs = min(max(0.4 * s, 8.0), 14.0)
    x0 = (380 - 2 ** B * s) / 2 + 120
    print(f"map n={n}: s {s} x0 {x0} font-size {size(fs)}")
    print(f'  groups x {f1(x0 + 2 ** B * s / 2)} and {f1(x0 - 40)}; first cell text'
          f' x="{f1(s / 2 - 1 + x0)}" y="{f1(74 + s / 2 + 0.35 * fs)}"')

for n, k in [(1, 1), (2, 1), (3, 3), (4, 1), (4, 4)]:
    table(n, k)
for n in (5, 6):
    kmap(n)
