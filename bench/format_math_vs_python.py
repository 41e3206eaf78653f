#!/usr/bin/env python3
"""Times format() of floats and math.exp / math.log over 100,000 values in CPython and
in format_math_bench, and prints both times per batch and the ratio.

Usage: python3 bench/format_math_vs_python.py [path/to/format_math_bench]
"""
import json
import math
import subprocess
import sys
import time

BATCH = 100000


def batch(scale):
    return [(i + 1) * 1.1 / 7.0 / scale for i in range(BATCH)]


def best_of(fn, runs=7):
    best = float("inf")
    for _ in range(runs):
        t0 = time.process_time()
        fn()
        best = min(best, time.process_time() - t0)
    return best * 1e3  # ms per batch


def python_times():
    xs, ys = batch(1.0), batch(100.0)
    return {
        "BM_FormatFloat12g": best_of(lambda: [format(x, ".12g") for x in xs]),
        "BM_FormatFloatEmpty": best_of(lambda: [format(x, "") for x in xs]),
        "BM_MathExp": best_of(lambda: [math.exp(y) for y in ys]),
        "BM_MathLog": best_of(lambda: [math.log(y) for y in ys]),
    }


def native_times(exe):
    out = subprocess.run([exe, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"], check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        times[b["run_name"]] = b["cpu_time"] * scale
    return times


def main():
    exe = sys.argv[1] if len(sys.argv) > 1 else "build/bin/format_math_bench"
    native, python = native_times(exe), python_times()
    print(f"{'work (100,000 values)':24} {'native ms':>10} {'CPython ms':>11} {'ratio':>7}")
    for name, py_ms in python.items():
        ms = native[name]
        print(f"{name:24} {ms:10.2f} {py_ms:11.2f} {py_ms / ms:6.1f}x")


if __name__ == "__main__":
    main()
