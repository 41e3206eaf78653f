# Pixel positions of the complex-roots window cases in complex_roots_test.cpp (not run by the build).
def window(re, im, unit):
    re, im = re + [0], im + [0]
    if unit:
        re, im = re + [-1, 1], im + [-1, 1]
    span = max(max(re) - min(re), max(im) - min(im))
    cx, cy = (max(re) + min(re)) / 2, (max(im) + min(im)) / 2
    h = 0.58 * max(span, 1e-300)
    w = h * 408 / 234
    X = lambda v: (v - (cx - w)) / (2 * w) * 408 + 96
    Y = lambda v: (v - (cy - h)) / (2 * h) * -234 + 278
    return X, Y

X, Y = window([1, 1], [2, -2], False)
print("conjugate pair:", f"{X(1):.1f} {Y(2):.1f} label {X(1) + 9:.1f} {Y(2) - 8:.1f}; {Y(-2):.1f} label {Y(-2) + 8:.1f}")
X, Y = window([0.5, 0.5], [0.5, -0.5], True)
print("radius:", f"circle {X(0):.1f} {Y(0):.1f} r {abs(X(1) - X(0)):.1f}; marker {X(0.5):.1f} {Y(0.5):.1f}")
X, Y = window([0], [0], False)
print("origin:", f"{X(0):.1f} {Y(0):.1f} label {X(0) + 9:.1f} {Y(0) - 8:.1f}")
