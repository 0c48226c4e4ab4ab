"""N random pipe segments as CSV, for timing `tavrelon-cli batch`:
    python3 bench/batch_rows.py N [SEED] > rows.csv
Districts by name, a mix of fixed return periods and others, durations of
1 to 200 minutes (whole minutes and some fractions), a runoff coefficient and
an area. The same N and SEED give the same file."""

import csv
import random
import sys

DISTRICTS = ["越秀区", "荔湾区", "海珠区", "天河区", "白云区", "南沙区",
             "花都区", "番禺区", "黄埔区", "增城区", "从化区"]
FIXED_PERIODS = ["0.25", "0.33", "0.5", "1", "2", "3", "5", "10", "20", "30", "50", "100"]
OTHER_PERIODS = ["1.5", "2.5", "4", "7", "15", "25", "40", "75"]


def main():
    count = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 11)
    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(["segment", "district", "P", "t", "psi", "area"])
    for i in range(count):
        period = rng.choice(FIXED_PERIODS) if rng.random() < 0.7 else rng.choice(OTHER_PERIODS)
        duration = str(rng.randint(1, 200)) if rng.random() < 0.8 else f"{rng.uniform(1, 200):.1f}"
        out.writerow([f"W{i + 1:07d}", rng.choice(DISTRICTS), period, duration,
                      f"{rng.uniform(0.3, 0.95):.2f}", f"{rng.uniform(0.05, 20):.3f}"])


if __name__ == "__main__":
    main()
