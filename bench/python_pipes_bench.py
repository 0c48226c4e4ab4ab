"""tavrelon.design_pipes on a generated network of 10^4 segments (read with
pandas, designed) against `tavrelon-cli pipes` on the same file (a whole
process, its table written to a file), timed alternately; medians of RUNS.
    PYTHONPATH=build/default/python /usr/bin/python3 bench/python_pipes_bench.py \
        build/default/cli/tavrelon-cli [RUNS]
Not a test: it prints the two medians and their ratio (target ≤ 1.2)."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

import pandas

import tavrelon

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    cli = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    with tempfile.TemporaryDirectory() as folder:
        network = os.path.join(folder, "network.csv")
        with open(network, "w", encoding="utf-8") as f:
            subprocess.run([sys.executable, os.path.join(HERE, "sewer_network.py"), "10000"],
                           stdout=f, check=True)
        out = os.path.join(folder, "table.csv")
        python, command = [], []
        for _ in range(runs):
            start = time.perf_counter()
            tavrelon.design_pipes(pandas.read_csv(network), period=3)
            python.append(time.perf_counter() - start)
            start = time.perf_counter()
            with open(out, "wb") as f:
                subprocess.run([cli, "pipes", network, "-P", "3"], stdout=f, check=True,
                               stderr=subprocess.DEVNULL)
            command.append(time.perf_counter() - start)
    p, c = statistics.median(python), statistics.median(command)
    print(f"design_pipes (read_csv + design), 10^4 segments: {p * 1000:.0f} ms")
    print(f"tavrelon-cli pipes, 10^4 segments:              {c * 1000:.0f} ms")
    print(f"ratio: {p / c:.2f} (target ≤ 1.2)")


if __name__ == "__main__":
    main()
