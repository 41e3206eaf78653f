# Reference positions of the network figure's nodes (pixels, one decimal), for the tables of
# network_figure_test.cpp: the ellipse from the top, clockwise, and a square-scaled plane.
import math


def circle(n):
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n - math.pi / 2
        out.append((300 + 136.25 * math.cos(a), 165 + 109 * math.sin(a)))
    return out


def widen(lo, hi):
    if not lo < hi or not math.isfinite(hi - lo):
        p = 1.0 if lo == 0 else abs(lo) * 0.1
        return lo - p, hi + p
    return lo, hi


def plane(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    s = max(max(xs) - min(xs), max(ys) - min(ys), 1e-300)
    hh = 0.58 * s
    hw = 408 * hh / 234
    xl, xh = widen(cx - hw, cx + hw)
    yl, yh = widen(cy - hh, cy + hh)
    return [(96 + (x - xl) / (xh - xl) * 408, 278 - (y - yl) / (yh - yl) * 234) for x, y in points]


def show(name, pts):
    print(name, ", ".join(f'{{"{x:.1f}", "{y:.1f}"}}' for x, y in pts))


show("circle of 5:", circle(5))
show("rows 0 0; 4 0; 4 2; 0 3:", plane([(0, 0), (4, 0), (4, 2), (0, 3)]))
# Nodes 0, +2 and 1 read rows 0, 2 and 1 of 0 0; 1 1; 2 4.
show("nodes 0, +2, 1:", plane([(0, 0), (2, 4), (1, 1)]))
# One point: both ranges are widened.
show("one point 3 3:", plane([(3, 3)]))
# The shortest-path fixture's places: 0 0; 2 0; 4 1; 2 3; 5 4.
show("path fixture:", plane([(0, 0), (2, 0), (4, 1), (2, 3), (5, 4)]))
# The weight of edge a-b among three nodes on the circle: halfway, 4 right and 4 up.
(ax, ay), (bx, by), _ = circle(3)
show("weight of a-b:", [((ax + bx) / 2 + 4, (ay + by) / 2 - 4)])
