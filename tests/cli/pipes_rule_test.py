"""The storm sewer table recomputed by a reviewer from the written rule alone:
an independent reading of its seven steps in Python (q from `tavrelon-cli q`,
the one input it takes from the library), held against every text of
`tavrelon-cli pipes` on generated networks: trees of several shapes, flat and
steep ground, fixed diameters, several districts and return periods."""

import csv
import io
import math
import random
import subprocess
import sys
import unittest
from fractions import Fraction

CLI = sys.argv.pop(1)

SERIES = [300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1350, 1500, 1650, 1800, 2000,
          2200, 2400, 2600, 2800, 3000]
N, VMIN, VMAX, COVER, DMIN, IMIN, T1 = 0.013, 0.75, 5.0, 0.7, 300, 0.003, 10.0


def slope_units(slope, up):
    """The rule's rounding of a computed slope to whole units of 0.0001."""
    nearest = round(slope / 0.0001)
    if abs(slope - nearest * 0.0001) <= 1e-9:
        return nearest
    return math.ceil(slope / 0.0001) if up else math.floor(slope / 0.0001)


def radius_term(d):
    return (d / 1000 / 4) ** (2.0 / 3.0)


def area_of(d):
    return math.pi * (d / 1000) * (d / 1000) / 4


def capacity(d, units):
    return 1 / N * area_of(d) * radius_term(d) * math.sqrt(units * 0.0001) * 1000


def choose_slope(d, ground):
    low = max(1, slope_units((VMIN * N / radius_term(d)) ** 2, True))
    if d <= DMIN:
        low = max(low, slope_units(IMIN, True))
    high = slope_units((VMAX * N / radius_term(d)) ** 2, False)
    return min(max(ground, low), high)


def intensity(district, period, t):
    out = subprocess.run([CLI, "q", district, repr(period), repr(t)], capture_output=True,
                         check=True)
    return out.stdout.decode().split()[0]


def trimmed(x):
    return f"{x:.6f}".rstrip("0").rstrip(".")


def design(rows, district, period):
    """rows: dicts of the CSV's fields. Returns each row's expected texts."""
    by_end = {}
    for i, r in enumerate(rows):
        by_end.setdefault(r["to"], []).append(i)
    done, order, pending = {}, [], list(range(len(rows)))
    while pending:  # step 1: the first ready in input order, each time
        i = next(i for i in pending if all(u in done for u in by_end.get(rows[i]["from"], [])))
        pending.remove(i)
        r = rows[i]
        incoming = [done[u] for u in by_end.get(r["from"], [])]
        length = float(r["length"])
        psi, area = float(r["psi"]), float(r["area"])
        sum_area = area + sum(u["sum_area"] for u in incoming)            # step 2
        sum_runoff = psi * area + sum(u["sum_runoff"] for u in incoming)
        upstream = max([u["upstream"] + u["t2"] for u in incoming], default=0.0)  # step 3
        t = T1 + upstream
        q = intensity(district, period, t)                                 # step 4
        flow = float(q) * sum_runoff
        drop = Fraction(r["ground_from"]) - Fraction(r["ground_to"])       # step 5
        ground = max(0, math.floor(drop / Fraction(r["length"]) * 10000))
        start = max([DMIN] + [u["d"] for u in incoming])
        for d in (x for x in SERIES if x >= start):
            units = choose_slope(d, ground)
            cap = capacity(d, units)
            if cap >= flow:
                break
        else:
            raise AssertionError("the generated network should fit the series")
        v = cap / 1000 / area_of(d)                                         # step 6
        t2 = length / (60 * v)
        fall = units * 0.0001 * length                                     # step 7
        gf, gt = float(r["ground_from"]), float(r["ground_to"])
        crown = min([gf - COVER, gt - COVER + fall] + [u["crown_to"] for u in incoming])
        invert = crown - d / 1000
        notes = []
        if flow < sum(u["flow"] for u in incoming):
            notes.append(f"Q 小于上游管段 Q 之和 {sum(u['flow'] for u in incoming):.3f} 升/秒")
        notes += [f"检查井 {r['from']} 跌水 {u['invert_to'] - invert:.3f} 米（上游管段 {u['id']}）"
                  for u in incoming if u["invert_to"] - invert > 0.5]
        done[i] = dict(id=r["segment"], sum_area=sum_area, sum_runoff=sum_runoff, upstream=upstream,
                       t2=t2, d=d, crown_to=crown - fall, invert_to=invert - fall, flow=flow)
        mean = sum_runoff / sum_area if sum_area > 0 else 0
        done[i]["texts"] = {
            "总汇水面积ΣF（公顷）": trimmed(sum_area), "ΣψF（公顷）": trimmed(sum_runoff),
            "平均径流系数ψ": f"{mean:.3f}", "管内流行时间Σt2（分钟）": f"{upstream:.2f}",
            "降雨历时t（分钟）": f"{t:.2f}", "暴雨强度q（升/秒·公顷）": q,
            "管径D（毫米）": str(d), "坡度i（‰）": f"{units // 10}.{units % 10}",
            "流速v（米/秒）": f"{v:.2f}", "输水能力Q'（升/秒）": f"{cap:.1f}",
            "本段流行时间t2（分钟）": f"{t2:.2f}", "降落量i·L（米）": f"{fall:.3f}",
            "起点管顶标高（米）": f"{crown:.3f}", "终点管顶标高（米）": f"{crown - fall:.3f}",
            "起点管内底标高（米）": f"{invert:.3f}", "终点管内底标高（米）": f"{invert - fall:.3f}",
            "起点埋深（米）": f"{gf - invert:.3f}", "终点埋深（米）": f"{gt - (invert - fall):.3f}",
            "说明": "；".join(notes), "错误": "",
        }
    return [done[i] for i in range(len(rows))]


def network(rng, trees, size, steep):
    rows = []
    for k in range(trees):
        ground = [rng.uniform(5, 20)]
        for j in range(1, size + 1):
            parent = rng.randrange(max(0, j - 3), j)
            length = rng.choice(["30", "45.5", "60", "72.25", "80"])
            grade = rng.uniform(0.03, 0.12) if steep else rng.choice([0, 0.0004, 0.002, 0.006])
            ground.append(ground[parent] + float(length) * grade)
            rows.append({"segment": f"S{k}-{j}", "from": f"M{k}-{j}", "to": f"M{k}-{parent}",
                         "length": length, "area": f"{rng.uniform(0, 0.4):.3f}",
                         "psi": f"{rng.uniform(0.4, 0.95):.2f}",
                         "ground_from": f"{ground[j]:.2f}", "ground_to": f"{ground[parent]:.2f}"})
    rng.shuffle(rows)
    return rows


class Rule(unittest.TestCase):
    CASES = [  # seed, district, P, trees, segments a tree, steep
        (1, "天河区", 3, 3, 12, False),
        (2, "越秀区", 5, 2, 15, True),
        (3, "番禺区", 2, 4, 8, False),
        (4, "花都区", 10, 1, 25, True),
        (5, "从化区", 2.5, 3, 10, False),
    ]

    def test_every_text_as_the_rule_gives_it(self):
        for seed, district, period, trees, size, steep in self.CASES:
            with self.subTest(seed=seed, district=district):
                rows = network(random.Random(seed), trees, size, steep)
                text = io.StringIO(newline="")
                writer = csv.DictWriter(text, fieldnames=list(rows[0]))
                writer.writeheader()
                writer.writerows(rows)
                result = subprocess.run([CLI, "pipes", "-", "--district", district, "-P",
                                         str(period)], input=text.getvalue().encode(),
                                        capture_output=True)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                table = list(csv.DictReader(io.StringIO(result.stdout.decode(), newline="")))
                for got, want in zip(table, design(rows, district, period)):
                    for column, expected in want["texts"].items():
                        self.assertEqual(got[column], expected, (got["segment"], column))
                    # Q's text is the library's three-decimal text of the same value.
                    self.assertAlmostEqual(float(got["设计流量Q（升/秒）"]), want["flow"], delta=0.0005)


if __name__ == "__main__":
    unittest.main()
