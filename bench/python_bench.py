#!/usr/bin/env python3
"""tavrelon.intensity over arrays against the general formula in numpy.

Not a test: prints medians. Run with the built module on the path:
    PYTHONPATH=build/default/python /usr/bin/python3 bench/python_bench.py
"""

import math
import statistics
import sys
import time

import numpy as np

import tavrelon

PAIRS = 1_000_000
REPEATS = 15
SCALAR_CALLS = 100_000

# 越秀区's general formula: q = A(1 + C·lg P) / (t + b)^n, lg P as ln P / ln 10.
A, C, B, N = 3618.427, 0.438, 11.259, 0.75


def general_in_numpy(P, t):
    return A * (1 + C * (np.log(P) / np.log(10.0))) / np.power(t + B, N)


def general_in_python(P, t):
    return A * (1 + C * (math.log(P) / math.log(10.0))) / (t + B) ** N


def seconds(call):
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def median_seconds(call, repeats=REPEATS):
    return statistics.median(seconds(call) for _ in range(repeats))


def main():
    rng = np.random.default_rng(20240501)
    P = rng.uniform(0.25, 100, PAIRS)
    t = rng.uniform(1, 200, PAIRS)

    q = tavrelon.intensity("越秀区", P, t, method="general")
    # The same formula step by step; numpy's log and pow may differ in the last bit.
    assert np.allclose(q, general_in_numpy(P, t), rtol=1e-14, atol=0), "the two disagree"

    # Alternately, so that both meet the same state of the machine.
    ours, numpys = [], []
    for _ in range(REPEATS):
        ours.append(seconds(lambda: tavrelon.intensity("越秀区", P, t, method="general")))
        numpys.append(seconds(lambda: general_in_numpy(P, t)))
    t_ours = statistics.median(ours)
    t_numpy = statistics.median(numpys)
    # One core's share: the loop in one thread.
    threads = tavrelon._tavrelon._max_threads()
    tavrelon._tavrelon._set_max_threads(1)
    t_one = median_seconds(lambda: tavrelon.intensity("越秀区", P, t, method="general"))
    tavrelon._tavrelon._set_max_threads(threads)

    def per_call(call):
        return median_seconds(lambda: [call() for _ in range(SCALAR_CALLS)], repeats=5)

    t_loop = per_call(lambda: None)
    t_scalar = per_call(lambda: tavrelon.intensity("越秀区", 2.0, 5.0, "general"))
    t_keyword = per_call(lambda: tavrelon.intensity("越秀区", 2.0, 5.0, method="general"))
    t_math = per_call(lambda: general_in_python(2.0, 5.0))

    print(f"python {sys.version.split()[0]}, numpy {np.__version__}, {PAIRS:,} pairs, "
          f"median of {REPEATS}, alternately")
    print(f"tavrelon.intensity(array, method='general'): {t_ours * 1e3:8.1f} ms  ({t_ours / PAIRS * 1e9:.0f} ns/element)")
    print(f"the same in one thread (of {threads}):           {t_one * 1e3:8.1f} ms  ({t_one / PAIRS * 1e9:.0f} ns/element)")
    print(f"general formula in numpy:                    {t_numpy * 1e3:8.1f} ms  ({t_numpy / PAIRS * 1e9:.0f} ns/element)")
    print(f"ratio tavrelon / numpy:                      {t_ours / t_numpy:8.2f}")
    for label, elapsed in [
        ("scalar call tavrelon.intensity(..., 'general'):", t_scalar),
        ("the same with method='general' as keyword:", t_keyword),
        ("the formula in Python's math module:", t_math),
    ]:
        print(f"{label:48s}{(elapsed - t_loop) / SCALAR_CALLS * 1e9:8.0f} ns/call")


if __name__ == "__main__":
    main()
