# Reference values of count_share_entropy_test.cpp, with Debian's /usr/bin/python3 and mpmath
# at 60 digits: label sets whose counts are [10^k, 1], where a share rounded before its
# logarithm loses the small entropy's digits. It prints the C++ rows:
#   /usr/bin/python3 count_share_reference_values.py
from mpmath import mp, mpf, log

mp.dps = 60


def H(counts):
    n = sum(counts)
    return -sum(mpf(c) / n * log(mpf(c) / n) for c in counts if c > 0)


def d12(x):
    return mp.nstr(x, 12, min_fixed=-5, max_fixed=1)


for k in (3, 6, 9, 12, 15):
    N = 10**k
    h = H([N, 1])
    print('{%d, "%s", "%s"},' % (k, d12(h), d12(h / log(2))))
    # the second list: the first N/2 zeros in cluster 0, the other zeros and the one in cluster 1
    m = N // 2
    cond = mpf(N - m + 1) / (N + 1) * H([N - m, 1])
    print('    // homogeneity %d: "%s"' % (k, d12(1 - cond / h)))
