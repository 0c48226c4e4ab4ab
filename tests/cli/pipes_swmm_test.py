"""tavrelon-cli pipes --inp: the EPA SWMM 5 model of a designed network, read
back by a parser of our own and run by the real engine. The model must be
the table: each conduit's D and inverts are the table's, the local inflows
add up to each segment's Q, and SWMM, run to steady state, carries each
conduit's Q at the table's share of its full flow Q'.

Arguments: tavrelon-cli, runswmm, docs/sewer_network.csv. Without runswmm
the model is still checked, and the test then reports that it skipped."""

import csv
import io
import os
import random
import re
import subprocess
import sys
import tempfile
import unittest
from decimal import Decimal

HEADER = ["管段", "起点", "终点", "管长", "汇水面积", "径流系数", "起点地面标高", "终点地面标高"]


def network(segments, ground):
    """CSV of segments (id, from, to, length, area, psi), each manhole at its
    ground level, so that every row agrees on a shared manhole."""
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(HEADER)
    for sid, a, b, length, area, psi in segments:
        writer.writerow([sid, a, b, length, area, psi, ground[a], ground[b]])
    return out.getvalue()


def falling(names, top, slope, length):
    """Manholes along a line, the ground falling by slope over each length."""
    return {name: f"{Decimal(top) - Decimal(slope) * Decimal(length) * k:.3f}" for k, name in enumerate(names)}


def chain(names, length, area, prefix):
    return [(f"{prefix}{k + 1}", a, b, length, area, "0.65") for k, (a, b) in enumerate(zip(names, names[1:]))]


def straight():
    names = [f"M{k}" for k in range(1, 8)]
    return network(chain(names, 50, "0.8", "M"), falling(names, "20", "0.004", 50))


def two_branches():
    ground = {"A1": "15.00", "A2": "14.80", "A3": "14.55", "B1": "15.30", "B2": "14.90", "O": "14.40"}
    return network([("A1-A2", "A1", "A2", 55, "1.1", "0.60"), ("A2-A3", "A2", "A3", 60, "0.9", "0.60"),
                    ("B1-B2", "B1", "B2", 40, "0.7", "0.70"), ("B2-A3", "B2", "A3", 45, "0.5", "0.70"),
                    ("A3-O", "A3", "O", 70, "1.3", "0.65")], ground)


def several_outfalls():
    # Four trees; E4-E5 adds no area, so its Q is below the Q flowing in
    # (a longer time, a lower q) and no local inflow is added at E4; two
    # segments end at F3, and SWMM's dynamic wave takes one conduit into an
    # outfall.
    ground = {"C1": "9.80", "C2": "9.60", "C3": "9.45", "D1": "9.70", "D2": "9.50",
              "E1": "10.20", "E2": "10.10", "E3": "9.90", "E4": "9.70", "E5": "9.55",
              "F1": "9.90", "F2": "9.85", "F3": "9.60"}
    return network([("E1-E3", "E1", "E3", 50, "0.9", "0.70"), ("C1-C2", "C1", "C2", 60, "1.0", "0.65"),
                    ("E2-E3", "E2", "E3", 45, "0.6", "0.70"), ("C2-C3", "C2", "C3", 55, "0.8", "0.65"),
                    ("D1-D2", "D1", "D2", 40, "0.5", "0.60"), ("E3-E4", "E3", "E4", 60, "0.4", "0.70"),
                    ("E4-E5", "E4", "E5", 80, "0", "0.70"), ("F1-F3", "F1", "F3", 50, "0.7", "0.65"),
                    ("F2-F3", "F2", "F3", 35, "0.4", "0.65")], ground)


def steep():
    # A hillside steeper than the slope of vmax: each pipe starts deep enough
    # to keep its cover at the lower end, and the pipe above drops into it.
    names = ["S1", "S2", "S3", "S4", "S5", "S6"]
    ground = {"S1": "62.00", "S2": "50.00", "S3": "38.00", "S4": "30.00", "S5": "29.80", "S6": "29.65",
              "T1": "45.00", "T2": "38.00"}
    return network(chain(names, 50, "1.2", "S") + [("T1-T2", "T1", "T2", 40, "0.8", "0.70"),
                                                   ("T2-S3", "T2", "S3", 30, "0.6", "0.70")], ground)


def awkward_names():
    # Names SWMM cannot read as they are: a blank, ';', '"', a leading '[',
    # and two that differ only in case.
    names = ["井 1", "j2", "J2", "[3", "a;b", 'q"4', "出口"]
    ids = ["p 1", "p2", "P2", "[p", "x;y", "管6"]
    segments = [(sid, a, b, 50, "0.6", "0.65") for sid, a, b in zip(ids, names, names[1:])]
    return network(segments, falling(names, "12", "0.003", 50))


def generated(count=300, seed=2024):
    """A tree grown from one outfall, each manhole draining to one of the
    last few added (long paths with side branches), rows shuffled so that
    the design order is not the input's. Its Q then falls below the Q
    flowing in at many a junction (a longer time, a lower q), where the
    model carries more than the table; each such segment is given more area
    until none is left, so that every conduit here is checked against its Q."""
    rng = random.Random(seed)
    ground = {"N0": Decimal("8.000")}
    segments = []
    for k in range(1, count + 1):
        below = f"N{rng.randrange(max(0, k - 8), k)}"
        length = rng.randrange(300, 900) / 10
        ground[f"N{k}"] = ground[below] + Decimal(str(length)) * Decimal(rng.randrange(10, 80)) / 10000
        segments.append([f"G{k}", f"N{k}", below, length, Decimal(f"{rng.uniform(0.05, 0.3):.2f}"),
                         f"{rng.uniform(0.55, 0.75):.2f}"])
    rng.shuffle(segments)
    ground = {k: f"{v:.3f}" for k, v in ground.items()}
    with tempfile.TemporaryDirectory() as folder:
        source, table = os.path.join(folder, "tree.csv"), os.path.join(folder, "table.csv")
        for _ in range(50):
            with open(source, "w", encoding="utf-8") as f:
                f.write(network(segments, ground))
            subprocess.run([CLI, "pipes", source, "--district", "天河区", "-P", "3", "-o", table], check=True,
                           capture_output=True)
            rows = read_table(table)
            flowing_in = {}
            for row in rows:
                flowing_in[row["to"]] = flowing_in.get(row["to"], 0) + Decimal(row["Q"])
            below = [k for k, row in enumerate(rows) if Decimal(row["Q"]) < flowing_in.get(row["from"], 0)]
            if not below:
                return network(segments, ground)
            for k in below:
                segments[k][4] += Decimal("0.1")
    raise AssertionError("the generated tree still has segments whose Q is below the Q flowing in")


NETWORKS = {
    "straight": straight,
    "two_branches": two_branches,
    "several_outfalls": several_outfalls,
    "steep": steep,
    "awkward_names": awkward_names,
    "generated": generated,
}


# Fields on each line of the sections read, as SWMM would split it.
FIELDS = {"[JUNCTIONS]": 6, "[OUTFALLS]": 4, "[CONDUITS]": 9, "[XSECTIONS]": 7, "[INFLOWS]": 7,
          "[COORDINATES]": 3}


def read_inp(text):
    """{section: [fields of each line]} with comments dropped, and the
    comment lines themselves."""
    sections, comments, section = {}, [], None
    for line in text.splitlines():
        if line.lstrip().startswith(";"):
            comments.append(line)
        data = line.split(";", 1)[0].strip()
        if data.startswith("["):
            section = data.upper()
            sections[section] = []
        elif data and section:
            fields = data.split()
            assert len(fields) == FIELDS.get(section, len(fields)), f"{section}: {line!r}"
            sections[section].append(data if section == "[TITLE]" else fields)
    return sections, comments


def read_table(path):
    with open(path, encoding="utf-8") as f:
        rows = list(csv.reader(f))
    header = rows[0]

    def column(start):
        return next(k for k, name in enumerate(header) if name.startswith(start))
    names = {key: column(start) for key, start in [
        ("id", "管段"), ("from", "起点"), ("to", "终点"), ("ground_from", "起点地面标高"),
        ("ground_to", "终点地面标高"), ("Q", "设计流量Q"), ("D", "管径D"), ("capacity", "输水能力Q'"),
        ("invert_from", "起点管内底标高"), ("invert_to", "终点管内底标高"), ("notes", "说明")]}
    return [{key: row[at] for key, at in names.items()} for row in rows[1:]]


class Model:
    """One network: its table, its .inp read back, and what SWMM reported."""

    def __init__(self, folder, name, source):
        self.name = name
        self.table_path = os.path.join(folder, name + ".csv")
        self.inp_path = os.path.join(folder, name + ".inp")
        run = subprocess.run([CLI, "pipes", source, "--district", "天河区", "-P", "3", "-o", self.table_path,
                              "--inp", self.inp_path], capture_output=True)
        if run.returncode != 0:
            raise AssertionError(f"{name}: exit {run.returncode}: {run.stderr.decode()}")
        self.table = read_table(self.table_path)
        with open(self.inp_path, encoding="utf-8") as f:
            self.inp_text = f.read()
        self.sections, self.comments = read_inp(self.inp_text)
        self.nodes = {}  # name: invert
        for fields in self.sections["[JUNCTIONS]"] + self.sections["[OUTFALLS]"]:
            self.nodes[fields[0]] = Decimal(fields[1])
        self.conduits = self.sections["[CONDUITS]"]
        self.inflows = {}
        for fields in self.sections.get("[INFLOWS]", []):
            node, constituent, series, kind, mfactor, sfactor, baseline = fields
            assert (constituent, series, kind, sfactor) == ("FLOW", '""', "FLOW", "1.0"), fields
            self.inflows[node] = self.inflows.get(node, Decimal(0)) + Decimal(baseline)
        # The local inflows at and above each conduit's upstream node.
        leaving = {c[1]: k for k, c in enumerate(self.conduits)}
        entering = {}
        for k, c in enumerate(self.conduits):
            entering.setdefault(c[2], []).append(k)
        self.above = [None] * len(self.conduits)
        for k in sorted(range(len(self.conduits)), key=lambda k: self.depth(k, leaving), reverse=True):
            node = self.conduits[k][1]
            self.above[k] = self.inflows.get(node, Decimal(0)) + sum(
                (self.above[u] for u in entering.get(node, [])), Decimal(0))
        self.report = None

    def depth(self, k, leaving):
        """Conduits below conduit k, to order the sums upstream first."""
        steps = 0
        while self.conduits[k][2] in leaving:
            k = leaving[self.conduits[k][2]]
            steps += 1
        return steps

    def run_swmm(self):
        rpt, out = self.inp_path[:-4] + ".rpt", self.inp_path[:-4] + ".out"
        run = subprocess.run([SWMM, self.inp_path, rpt, out], capture_output=True)
        with open(rpt, encoding="utf-8", errors="replace") as f:
            self.report = f.read()
        self.swmm_exit = run.returncode


def link_flow_summary(report):
    """{link: (max |flow|, max/full flow)} from the report's Link Flow Summary."""
    block = report.split("Link Flow Summary", 1)[1]
    lines = block.splitlines()
    first = [k for k, line in enumerate(lines) if line.strip().startswith("---")][1] + 1
    links = {}
    for line in lines[first:]:
        fields = line.split()
        if not fields:
            break
        links[fields[0]] = (float(fields[2]), float(fields[6]))
    return links


def upstream_ids(model, ending, k):
    """The ids of conduit k and of every conduit above it."""
    ids, todo = set(), [k]
    while todo:
        j = todo.pop()
        ids.add(model.table[j]["id"])
        todo += ending.get(model.conduits[j][1], [])
    return ids


class ModelMatchesTable(unittest.TestCase):
    def test_every_designed_network_becomes_the_same_network(self):
        for model in MODELS:
            with self.subTest(model.name):
                self.assertEqual(len(model.conduits), len(model.table))
                xsections = {x[0]: x for x in model.sections["[XSECTIONS]"]}
                for conduit, row in zip(model.conduits, model.table):
                    name, a, b, length, n, in_offset, out_offset = conduit[:7]
                    where = f"{model.name} {row['id']}"
                    self.assertEqual(xsections[name][1], "CIRCULAR", where)
                    self.assertAlmostEqual(float(xsections[name][2]) * 1000, float(row["D"]), delta=1e-9,
                                           msg=where)
                    self.assertEqual(float(n), 0.013, where)
                    # Each end's invert is the node's plus the offset, as the
                    # table prints it (three decimals, so half a millimetre).
                    for node, offset, printed in [(a, in_offset, row["invert_from"]),
                                                  (b, out_offset, row["invert_to"])]:
                        self.assertGreaterEqual(Decimal(offset), 0, where)
                        self.assertLessEqual(abs(model.nodes[node] + Decimal(offset) - Decimal(printed)),
                                             Decimal("0.0005"), where)

    def test_manholes_sit_at_their_lowest_pipe_under_their_ground(self):
        for model in MODELS:
            with self.subTest(model.name):
                ground = {}
                for conduit, row in zip(model.conduits, model.table):
                    ground[conduit[1]] = Decimal(row["ground_from"])
                lowest = {}
                for conduit in model.conduits:
                    for node, offset in [(conduit[1], conduit[5]), (conduit[2], conduit[6])]:
                        lowest[node] = min(lowest.get(node, Decimal(offset)), Decimal(offset))
                for name, invert, max_depth in (j[:3] for j in model.sections["[JUNCTIONS]"]):
                    self.assertEqual(lowest[name], 0, name)
                    self.assertEqual(Decimal(invert) + Decimal(max_depth), ground[name], name)
                # One conduit into each outfall, at the lowest invert of the
                # pipes ending at its manhole.
                outfalls = [o[0] for o in model.sections["[OUTFALLS]"]]
                into = [(c, row) for c, row in zip(model.conduits, model.table) if c[2] not in ground]
                self.assertEqual(sorted(outfalls), sorted(c[2] for c, row in into))
                for conduit, row in into:
                    ending = min(Decimal(r["invert_to"]) for c, r in into if r["to"] == row["to"])
                    self.assertLessEqual(abs(model.nodes[conduit[2]] - ending), Decimal("0.0005"), row["id"])
                self.assertTrue(all(o[2] == "FREE" for o in model.sections["[OUTFALLS]"]))

    def test_local_inflows_add_up_to_each_segments_q(self):
        for model in MODELS:
            with self.subTest(model.name):
                raised = []
                entering = {}
                for conduit, row in zip(model.conduits, model.table):
                    entering.setdefault(conduit[2], []).append(Decimal(row["Q"]))
                for conduit, row in zip(model.conduits, model.table):
                    local = Decimal(row["Q"]) - sum(entering.get(conduit[1], []), Decimal(0))
                    if local < Decimal("-0.002"):
                        raised.append(row["id"])
                        self.assertEqual(model.inflows.get(conduit[1], 0), 0, row["id"])
                ending = {}
                for k, conduit in enumerate(model.conduits):
                    ending.setdefault(conduit[2], []).append(k)
                for k, (conduit, row) in enumerate(zip(model.conduits, model.table)):
                    if not upstream_ids(model, ending, k) & set(raised):
                        # Each table Q is rounded to 0.001 alone.
                        self.assertLessEqual(abs(model.above[k] - Decimal(row["Q"])), Decimal("0.0005"),
                                             f"{model.name} {row['id']}")
                if model.name == "several_outfalls":
                    self.assertEqual(raised, ["E4-E5"])  # the fixture does what it says

    def test_every_manhole_has_a_spot_of_its_own(self):
        for model in MODELS:
            with self.subTest(model.name):
                spots = {c[0]: (c[1], c[2]) for c in model.sections["[COORDINATES]"]}
                self.assertEqual(set(spots), set(model.nodes))
                self.assertEqual(len(set(spots.values())), len(spots))

    def test_names_swmm_cannot_read_are_replaced_and_said(self):
        model = next(m for m in MODELS if m.name == "awkward_names")
        kept = {c[0] for c in model.conduits} | set(model.nodes)
        for name in kept:
            self.assertRegex(name, r'^[^\s;"\[][^\s;"]*$')
        for names in ([c[0] for c in model.conduits], list(model.nodes)):
            self.assertEqual(len({n.upper() for n in names}), len(names))
        self.assertEqual([c[0] for c in model.conduits][1], "p2")  # the first of a clash keeps its name
        said = "\n".join(model.comments)
        for original in ["井 1", "J2", "[3", "a;b", 'q"4', "p 1", "P2", "[p", "x;y"]:
            self.assertIn(f'"{original}"', said)
        for clean in ["j2", "出口", "p2", "管6"]:
            self.assertNotIn(f'"{clean}"', said)

    def test_the_fixtures_have_what_they_are_for(self):
        notes = {m.name: " ".join(r["notes"] for r in m.table) for m in MODELS}
        self.assertIn("跌水", notes["steep"])
        self.assertEqual(len(next(m for m in MODELS if m.name == "several_outfalls").sections["[OUTFALLS]"]), 5)
        self.assertGreaterEqual(len(next(m for m in MODELS if m.name == "generated").conduits), 300)


class SwmmCarriesTheTable(unittest.TestCase):
    def setUp(self):
        if not os.path.exists(SWMM):
            self.skipTest(f"no SWMM engine at {SWMM}")

    def test_swmm_reads_and_runs_every_model_cleanly(self):
        for model in MODELS:
            with self.subTest(model.name):
                self.assertEqual(model.swmm_exit, 0, model.report[:2000])
                bad = [line for line in model.report.splitlines() if re.search(r"\b(ERROR|WARNING)\b", line)]
                self.assertEqual(bad, [])
                errors = [float(e) for e in re.findall(r"Continuity Error \(%\) \.+\s+(-?[\d.]+)", model.report)]
                self.assertEqual(len(errors), 1, model.name)  # flow routing only: no runoff
                self.assertLessEqual(abs(errors[0]), 0.05, model.name)
                self.assertIn("No nodes were flooded", model.report)
                self.assertIn("No conduits were surcharged", model.report)

    def test_each_conduit_carries_its_q_at_its_share_of_full_flow(self):
        for model in MODELS:
            with self.subTest(model.name):
                flows = link_flow_summary(model.report)
                self.assertEqual(set(flows), {c[0] for c in model.conduits})
                for k, (conduit, row) in enumerate(zip(model.conduits, model.table)):
                    peak, max_full = flows[conduit[0]]
                    expected = float(model.above[k])
                    where = f"{model.name} {row['id']}: peak {peak}, expected {expected}"
                    # The report prints flows to 0.01 and Max/Full to 0.01.
                    self.assertLessEqual(abs(peak - expected), 0.005 * expected + 0.005, where)
                    share = expected / float(row["capacity"])
                    self.assertLessEqual(abs(max_full - share), 0.01 * share + 0.005,
                                         f"{where}, max/full {max_full}, Q/Q' {share:.4f}")


def main():
    global CLI, SWMM, MODELS
    CLI, SWMM, docs = sys.argv[1:4]
    del sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        sources = {"docs": docs}
        for name, build in NETWORKS.items():
            sources[name] = os.path.join(folder, name + "_network.csv")
            with open(sources[name], "w", encoding="utf-8") as f:
                f.write(build())
        MODELS = [Model(folder, name, source) for name, source in sources.items()]
        engine = os.path.exists(SWMM)
        if engine:
            for model in MODELS:
                model.run_swmm()
        result = unittest.main(exit=False, verbosity=2).result
    if not result.wasSuccessful():
        sys.exit(1)
    if not engine:
        print(f"SKIPPED the SWMM runs: {SWMM} does not exist; the models were checked without it.")
        sys.exit(77)


if __name__ == "__main__":
    main()
