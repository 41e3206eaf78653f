#!/usr/bin/env python3
"""Runs the work of bench/runtime_bench.cpp in python3 and in the C++ runtime, and prints
both times and the ratio. A developer's script, not a test.

    python3 bench/runtime_vs_python.py [path/to/build/bin/runtime_bench]
"""
import json
import subprocess
import sys
import time
from fractions import Fraction
from pathlib import Path

LOOP_ITEMS = 100_000
SORT_ITEMS = 100_000
FRACTIONS = 10_000
POWERS = 100_000


def uniform_doubles(n):
    # The xorshift sequence of the C++ benchmark, so both sides see the same numbers.
    s, mask, out = 88172645463325252, (1 << 64) - 1, []
    for _ in range(n):
        s ^= (s << 13) & mask
        s ^= s >> 7
        s ^= (s << 17) & mask
        out.append((s >> 11) * 2.0 ** -53)
    return out


def float_loop(xs, limit):
    acc, below = 0.0, 0
    for x in xs:
        acc = acc + x
        if acc < limit:
            below += 1
    return below


def sum_fractions(fs):
    total = Fraction(0)
    for f in fs:
        total = total + f
    return total


def powers(xs, e):
    for x in xs:
        x ** e


def python_times():
    xs = uniform_doubles(max(LOOP_ITEMS, SORT_ITEMS, POWERS))
    fs = [Fraction(i, 1 + i % 64) for i in range(1, FRACTIONS + 1)]
    pow_floats = [1.0 + 9.0 * x for x in xs[:POWERS]]
    pow_ints = [i % 1000 for i in range(POWERS)]
    work = {
        "BM_FloatAddCompareLoop": lambda: float_loop(xs[:LOOP_ITEMS], LOOP_ITEMS / 4.0),
        "BM_SortFloats": lambda: sorted(xs[:SORT_ITEMS]),
        "BM_SumFractions": lambda: sum_fractions(fs),
        "BM_PowFloats": lambda: powers(pow_floats, 1.5),
        "BM_PowInts": lambda: powers(pow_ints, 3),
    }
    times = {}
    for name, run in work.items():
        best = float("inf")
        for _ in range(5):
            start = time.process_time()
            run()
            best = min(best, time.process_time() - start)
        times[name] = best * 1e3
    return times


def cpp_times(binary):
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_min_time=0.5", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    return {b["run_name"]: b["cpu_time"] * scale[b["time_unit"]] for b in json.loads(out)["benchmarks"]
            if b.get("aggregate_name") == "median"}


def main():
    root = Path(__file__).resolve().parent.parent
    binary = sys.argv[1] if len(sys.argv) > 1 else str(root / "build" / "bin" / "runtime_bench")
    cpp = cpp_times(binary)
    py = python_times()
    print(f"{'work':<24}{'python3 ms':>12}{'runtime ms':>12}{'ratio':>9}")
    for name, py_ms in py.items():
        print(f"{name:<24}{py_ms:>12.2f}{cpp[name]:>12.2f}{py_ms / cpp[name]:>8.1f}x")


if __name__ == "__main__":
    main()
