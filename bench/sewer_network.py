"""A storm sewer network of N segments as CSV, for timing `tavrelon-cli pipes`:
    python3 bench/sewer_network.py N [SEED] > network.csv
Trees of up to 100 segments each (so that every flow fits the default pipe
series), each manhole draining to one nearer the outfall, ground falling
0.5 to 12 ‰ towards it; rows shuffled, so the design order has work to do.
The same N and SEED give the same file."""

import csv
import random
import sys

DISTRICTS = ["越秀区", "荔湾区", "海珠区", "天河区", "白云区", "南沙区",
             "花都区", "番禺区", "黄埔区", "增城区", "从化区"]


def main():
    count = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 7)
    rows = []
    tree = 0
    while len(rows) < count:
        size = min(100, count - len(rows))
        district = rng.choice(DISTRICTS)
        ground = [rng.uniform(5, 30)]  # the outfall's manhole
        for j in range(1, size + 1):
            parent = rng.randrange(max(0, j - 4), j)
            length = rng.randint(20, 80)
            ground.append(ground[parent] + length * rng.uniform(0.0005, 0.012))
            rows.append([f"T{tree}-{j}", f"T{tree}M{j}", f"T{tree}M{parent}", str(length),
                         f"{rng.uniform(0.05, 0.3):.2f}", f"{rng.uniform(0.5, 0.9):.2f}",
                         f"{ground[j]:.2f}", f"{ground[parent]:.2f}", district])
        tree += 1
    rng.shuffle(rows)
    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(["segment", "from", "to", "length", "area", "psi", "ground_from", "ground_to",
                  "district"])
    out.writerows(rows)


if __name__ == "__main__":
    main()
