"""tavrelon-cli as whole processes: wall time and peak resident memory of
`q` against bench/bare_print, alternately, and of `table` for one district
and for all of them in each format. The clock is the parent's
perf_counter; the memory is GNU time's maximum resident set size (the
child's own ru_maxrss would count the forked Python it started as).

Usage: cli_bench.py TAVRELON_CLI BARE_PRINT [RUNS]"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

cli, bare = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 40


def once(argv):
    with tempfile.NamedTemporaryFile("r") as report:
        started = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, *argv],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - started
        if done.returncode != 0:
            sys.exit(f"{' '.join(argv)} failed")
        return elapsed * 1000, int(report.read().split()[-1]) / 1024


def medians(samples):
    return statistics.median(s[0] for s in samples), statistics.median(s[1] for s in samples)


def alternate(first, second, n):
    a, b = [], []
    once(first), once(second)  # warm the page cache
    for i in range(n):
        pair = (first, a), (second, b)
        for argv, samples in (pair if i % 2 == 0 else pair[::-1]):
            samples.append(once(argv))
    return medians(a), medians(b)


(q_ms, q_mib), (bare_ms, bare_mib) = alternate([cli, "q", "越秀区", "2", "5", "--method", "general"], [bare], runs)
print(f"q, start to exit: {q_ms:.2f} ms, {q_mib:.1f} MiB peak; bare program {bare_ms:.2f} ms, {bare_mib:.1f} MiB; "
      f"ratio {q_ms / bare_ms:.2f} (target under 2)")

with tempfile.TemporaryDirectory() as folder:
    print("table, median of 5 runs (wall ms / peak MiB):")
    for scope in (["越秀区"], ["--all"]):
        cells = []
        for extension in ("csv", "md", "xlsx", "pdf"):
            path = os.path.join(folder, "t." + extension)
            ms, mib = medians([once([cli, "table", *scope, "-o", path]) for _ in range(5)])
            cells.append(f"{extension} {ms:.0f} / {mib:.0f}")
        print(f"  {' '.join(scope)}: " + ", ".join(cells))
    ms, mib = medians([once([cli, "curves", "越秀区", "-o", os.path.join(folder, "c.png")]) for _ in range(5)])
    print(f"curves 越秀区 PNG: {ms:.0f} ms / {mib:.0f} MiB")
