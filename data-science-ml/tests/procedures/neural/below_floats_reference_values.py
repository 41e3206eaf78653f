# The reference values of ml_backpropagation_test.cpp's networks whose hidden units or their
# slopes lie past MPFR's own exponent range (e^-2e20, e^-4.8e99): mpmath at 60 digits with those
# terms below every digit kept, and the signs of the entries they leave below the normal floats.
# Debian's /usr/bin/python3 with python3-mpmath; not run by the build or CI.
from mpmath import mp, mpf, tanh, exp, log

mp.dps = 60


def f(x):
    return mpf(float(x))


def show(v):
    return mp.nstr(v, 12)


# tanh, squared error, b1 = [1e20, -0.2]: unit 0 is 1 and its slope 4 e^-2e20.
x = [f(1), f(2)]
W1 = [[f(0.5), f(-0.25)], [f(0.1), f(0.3)]]
b1 = [f(1e20), f(-0.2)]
W2, b2, t = [[f(1), f(-1)]], [f(0.05)], [f(0.5)]
z1 = [sum(W1[j][i] * x[i] for i in range(2)) + b1[j] for j in range(2)]
h = [tanh(z) for z in z1]
d = sum(W2[0][j] * h[j] for j in range(2)) + b2[0] - t[0]
db1 = 2 * d * W2[0][1] * (1 - tanh(z1[1]) ** 2)
print("loss", show(d * d), "db2", show(2 * d), "dW2", [show(2 * d * v) for v in h])
print("db1[1]", show(db1), "dW1[1]", [show(db1 * v) for v in x], "db1[0] > 0:", 2 * d * W2[0][0] > 0)

# sigmoid, cross-entropy, b1 = [-4.845e99]: the unit and its slope are e^-4.845e99.
x = [f(1.9423), f(-1.971), f(0.5739), f(-1.3757)]
W2 = [f(-0.7799), f(0.3698), f(0.078)]
b2 = [f(0.2487), f(0.0059), f(0.3256)]
t = [f(0.11), f(0.4), f(0.49)]
top = max(b2)
s = sum(exp(z - top) for z in b2)
p = [exp(z - top) / s for z in b2]
print("loss", show(-sum(t[k] * (b2[k] - top - log(s)) for k in range(3))))
print("db2", [show(p[k] - t[k]) for k in range(3)], "g > 0:", sum((p[k] - t[k]) * W2[k] for k in range(3)) > 0)
