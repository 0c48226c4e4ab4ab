"""tavrelon-cli period and event end to end.

period: a table of arguments and what each must print or refuse, and its
answers checked against `tavrelon-cli q` run forward. event: hand-made
records whose heaviest windows are known, read back with Python's csv
module, openpyxl and pdftotext; faulty rows named by line with nothing
written, also where blank lines, line ends and the reader's blocks make the
line easy to get wrong; a year of 1-minute readings in bounded memory.
Run: python3 event_test.py path/to/tavrelon-cli"""

import csv
import datetime
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

CLI = sys.argv.pop(1)
PDFTOTEXT = shutil.which("pdftotext")
COLUMNS = ["历时（分钟）", "最大雨量（毫米）", "开始", "结束", "平均雨强（毫米/小时）",
           "平均雨强（升/秒·公顷）", "重现期（年）"]


def run(args, data=None, timeout=300):
    return subprocess.run([CLI, *args], input=data, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=timeout)


def run_measured(args):
    """Runs the command under GNU time, whose own small process is what the
    command starts from, so the peak is the command's own and not that of a
    copy of this interpreter."""
    with tempfile.NamedTemporaryFile("r") as peak:
        result = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name, CLI, *args],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
        return result, int(peak.read().split()[-1])


def out(result):
    return result.stdout.decode("utf-8")


def err(result):
    return result.stderr.decode("utf-8")


# (arguments, exit code, stdout exactly or the start of the one message)
PERIOD_CASES = [
    (["越秀区", "60", "--depth", "95.4"], 0, "20.70\n"),
    (["yuexiu", "60", "--intensity", "95.4"], 0, "20.70\n"),
    (["越秀", "60", "--q", "265"], 0, "20.70\n"),
    (["越秀区", "5", "--q", "0"], 0, "<0.25\n"),
    (["越秀区", "5", "--q", "5000"], 0, ">100\n"),
    (["越秀区", "5", "--q", "5000", "--extrapolate"], 0, ">500\n"),
    (["番禺区", "60", "--depth", "5", "--extrapolate"], 0, "~0."),
    (["花都区", "30", "--intensity", "170", "--extrapolate"], 0, "~205.59\n"),
    (["花都区", "30", "--intensity", "180", "--extrapolate"], 0, ">500\n"),
    (["越秀区", "60"], 2, "tavrelon-cli: 观测值："),
    (["越秀区", "60", "--depth", "1", "--q", "1"], 2, "tavrelon-cli: --q："),
    (["越秀区", "0", "--depth", "1"], 2, "tavrelon-cli: 降雨历时 t："),
    (["越秀区", "201", "--depth", "1"], 2, "tavrelon-cli: 降雨历时 t："),
    (["越秀区", "60", "--depth", "-1"], 2, "tavrelon-cli: --depth 雨量（毫米）："),
    (["越秀区", "60", "--depth", "1mm"], 2, "tavrelon-cli: --depth 雨量（毫米）："),
    (["长沙", "60", "--depth", "1"], 2, "tavrelon-cli: 地区“长沙”"),
]


class Period(unittest.TestCase):
    def test_cases(self):
        for args, code, expected in PERIOD_CASES:
            with self.subTest(args=args):
                result = run(["period", *args])
                self.assertEqual(result.returncode, code, err(result))
                if code == 0:
                    self.assertTrue(out(result).startswith(expected), out(result))
                    self.assertEqual(err(result), "")
                else:
                    self.assertEqual(out(result), "")
                    self.assertTrue(err(result).startswith(expected), err(result))
                    self.assertEqual(err(result).count("\n"), 1)

    def test_inverts_what_q_computes(self):
        # q by the interval calculator (A1, b, n rounded) is within 0.3 % of
        # the unrounded laws, so P comes back within a few hundredths.
        for district, P, t in [("越秀区", "7.3", "30"), ("花都区", "42", "120"),
                               ("从化区", "0.6", "5"), ("增城区", "15", "60")]:
            with self.subTest(district=district, P=P, t=t):
                method = "general" if district == "增城区" else "interval"
                q = out(run(["q", district, P, t, "--method", method])).strip()
                back = out(run(["period", district, t, "--q", q]))
                self.assertAlmostEqual(float(back), float(P), delta=0.03 * float(P))

    def test_explain_names_the_formula_and_the_round_trip(self):
        result = run(["period", "越秀区", "60", "--depth", "95.4", "--explain"])
        lines = out(result).splitlines()
        self.assertEqual(lines[0], "20.70")
        self.assertTrue(any("10.0～100. 年" in line for line in lines), lines)
        self.assertTrue(any("265.000 升/秒·公顷" in line and "P = 20.70" in line
                            for line in lines), lines)


def minute_record(depths, start="2026-06-01 08:01", header="time,rain"):
    """depths[i] falls in the minute ending at start + i minutes; None is an
    empty reading."""
    t0 = datetime.datetime.fromisoformat(start)
    lines = [header] if header else []
    for i, depth in enumerate(depths):
        stamp = (t0 + datetime.timedelta(minutes=i)).strftime("%Y-%m-%d %H:%M")
        lines.append(f"{stamp},{'' if depth is None else depth}")
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


# An hour: 0.5 mm a minute from 08:11 to 08:20, 3 mm at 08:40.
HOUR = [0.5 if 11 <= m <= 20 else 3 if m == 40 else 0 for m in range(1, 61)]
HOUR_MAXIMA = {  # minutes: depth, start, end
    5: ("3.000", "2026-06-01 08:35", "2026-06-01 08:40"),
    10: ("5.000", "2026-06-01 08:10", "2026-06-01 08:20"),
    30: ("8.000", "2026-06-01 08:10", "2026-06-01 08:40"),
    60: ("8.000", "2026-06-01 08:00", "2026-06-01 09:00"),
}


def table(result):
    rows = list(csv.reader(io.StringIO(out(result), newline="")))
    return rows[0], {int(r[0]): r[1:] for r in rows[1:]}


class Event(unittest.TestCase):
    def test_the_heaviest_window_of_each_duration(self):
        for name, data in [
            ("UTF-8", minute_record(HOUR)),
            ("GB18030 Chinese header", minute_record(HOUR, header="时间,雨量（mm）").decode()
             .encode("gb18030")),
            ("no header", minute_record(HOUR, header=None)),
            ("extra columns, other order", "\r\n".join(
                ["station,rainfall (mm),timestamp"] +
                [f"G1,{line.split(',')[1]},{line.split(',')[0]}"
                 for line in minute_record(HOUR).decode().splitlines()[1:]]).encode()),
        ]:
            with self.subTest(name):
                result = run(["event", "越秀区", "-", "--durations", "5,10,30,60"], data)
                self.assertEqual(result.returncode, 0, err(result))
                header, rows = table(result)
                self.assertEqual(header, COLUMNS)
                for minutes, (depth, start, end) in HOUR_MAXIMA.items():
                    self.assertEqual(rows[minutes][:3], [depth, start, end], minutes)
                    mm_per_hour = float(depth) * 60 / minutes
                    self.assertEqual(rows[minutes][3], f"{mm_per_hour:.3f}")
                    self.assertAlmostEqual(float(rows[minutes][4]), mm_per_hour / 0.36,
                                           delta=0.0005)
                self.assertIn("缺测 0 分钟", err(result))

    def test_return_periods_are_those_of_period(self):
        result = run(["event", "天河区", "-", "--durations", "5,10,30,60"],
                     minute_record([x * 6 for x in HOUR]))
        _, rows = table(result)
        for minutes, row in rows.items():
            alone = run(["period", "天河区", str(minutes), "--depth", row[0]])
            self.assertEqual(out(alone).strip(), row[5], minutes)

    def test_gaps_are_missing_data_not_rain_free_minutes(self):
        depths = list(HOUR)
        depths[29] = None  # 08:30 empty
        lines = minute_record(depths).decode().splitlines()
        del lines[15]  # 08:15 not recorded
        result = run(["event", "越秀区", "-", "--durations", "10,60"],
                     "\n".join(lines).encode())
        self.assertEqual(result.returncode, 0, err(result))
        _, rows = table(result)
        self.assertEqual(rows[10][:3], ["3.000", "2026-06-01 08:30", "2026-06-01 08:40"])
        self.assertEqual(rows[60], [""] * 6)
        self.assertIn("缺测 2 分钟", err(result))

    def test_step_label_and_standard_durations(self):
        five = "\n".join(["time,rain"] + [
            f"2026-06-01 {8 + m // 60:02d}:{m % 60:02d},{1 if m == 60 else 0}"
            for m in range(5, 200, 5)]).encode()
        result = run(["event", "越秀区", "-", "--label", "start"], five)
        self.assertEqual(result.returncode, 0, err(result))
        _, rows = table(result)
        self.assertEqual(sorted(rows), [5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180])
        self.assertEqual(rows[5][:3], ["1.000", "2026-06-01 09:00", "2026-06-01 09:05"])
        ten = run(["event", "越秀区", "-", "--step", "10"], five)
        self.assertEqual(ten.returncode, 2)
        self.assertIn("第 3 行", err(ten))
        self.assertIn("步长不规则", err(ten))

    def test_faulty_rows_are_named_and_nothing_is_written(self):
        data = "\n".join(["time,rain", "2026-06-01 08:01,0", "2026-06-01 08:02,-0.5",
                          "2026-06-01 08:03,0.5", "2026-06-01 08:03,0.5",
                          "2026-06-01 08:02,1", "2026-06-01 08:05,x",
                          "not a time,1", "2026-06-01 08:06,1"]).encode()
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "out.csv")
            result = run(["event", "越秀区", "-", "-o", target], data)
            self.assertEqual(result.returncode, 2)
            self.assertFalse(os.path.exists(target))
        lines = err(result).splitlines()
        for number, says in [(3, "为负"), (5, "相同"), (6, "早于"), (7, "不是数字"),
                             (8, "时间：")]:
            self.assertTrue(any(line.startswith(f"tavrelon-cli: 第 {number} 行：") and says in line
                                for line in lines), (number, lines))
        self.assertIn("5 行有误", lines[-1])
        self.assertEqual(out(result), "")

    def test_refused_arguments(self):
        for args, says in [
            (["--step", "5", "--durations", "5,7"], "--durations："),
            (["--durations", "0"], "--durations："),
            (["--durations", "300"], "--durations："),
            (["--step", "2.5"], "--step："),
            (["--label", "middle"], "--label："),
            (["--format", "swmm"], "--format："),
            (["--size", "10x10", "--format", "svg"], "--size："),
        ]:
            with self.subTest(args=args):
                result = run(["event", "越秀区", "-", *args], minute_record(HOUR))
                self.assertEqual(result.returncode, 2, err(result))
                self.assertTrue(err(result).startswith("tavrelon-cli: " + says), err(result))
        missing = run(["event", "越秀区", "/nonexistent/record.csv"])
        self.assertEqual(missing.returncode, 2)
        self.assertIn("不存在", err(missing))

    def test_xlsx_and_markdown(self):
        import openpyxl
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "越秀区.xlsx")
            result = run(["event", "越秀区", "-", "--durations", "5,10,30,60", "-o", target],
                         minute_record([5 * x for x in HOUR]))
            self.assertEqual(result.returncode, 0, err(result))
            sheet = openpyxl.load_workbook(target).active
            rows = list(sheet.iter_rows(values_only=True))
            self.assertEqual(list(rows[1]), COLUMNS)
            self.assertEqual(rows[2][:4], (5, 15, "2026-06-01 08:35", "2026-06-01 08:40"))
            self.assertIsInstance(rows[2][6], float)
        markdown = out(run(["event", "越秀区", "-", "--durations", "5", "--format", "md"],
                           minute_record(HOUR)))
        self.assertIn("| 5 | 3.000 | 2026-06-01 08:35 | 2026-06-01 08:40 |", markdown)

    def test_pictures(self):
        result = run(["event", "越秀区", "-", "--format", "svg"], minute_record(HOUR))
        self.assertEqual(result.returncode, 0, err(result))
        svg = ET.fromstring(result.stdout)
        texts = "".join(svg.itertext())
        self.assertIn("3.000", texts)
        self.assertIn("60 分钟", texts)
        with tempfile.TemporaryDirectory() as folder:
            for extension in ("png", "pdf"):
                target = os.path.join(folder, "record." + extension)
                made = run(["event", "越秀区", "-", "-o", target], minute_record(HOUR))
                self.assertEqual(made.returncode, 0, err(made))
                with open(target, "rb") as f:
                    self.assertTrue(f.read(8).startswith(b"\x89PNG" if extension == "png"
                                                          else b"%PDF"))
                if extension == "pdf" and PDFTOTEXT:
                    text = subprocess.run([PDFTOTEXT, target, "-"], stdout=subprocess.PIPE,
                                          check=True).stdout.decode()
                    self.assertIn("2026-06-01 08:35", text)

    def test_a_year_of_minutes_in_bounded_memory(self):
        # 525,600 readings; a storm planted in July. Memory holds the longest
        # window, not the year, so the peak is that of a short record.
        start = datetime.datetime(2025, 1, 1, 0, 1)
        storm = datetime.datetime(2025, 7, 15, 17, 0)
        lines = ["time,rain"]
        minute = datetime.timedelta(minutes=1)
        storm_index = int((storm - start) / minute)
        for i in range(525_600):
            depth = "2.5" if storm_index <= i < storm_index + 60 else ("0.1" if i % 97 == 0
                                                                         else "0")
            lines.append(f"{(start + i * minute).strftime('%Y-%m-%d %H:%M')},{depth}")
        with tempfile.TemporaryDirectory() as folder:
            year = os.path.join(folder, "year.csv")
            with open(year, "w") as f:
                f.write("\n".join(lines) + "\n")
            short = os.path.join(folder, "short.csv")
            with open(short, "w") as f:
                f.write("\n".join(lines[:200]) + "\n")
            del lines
            result, year_kib = run_measured(["event", "越秀区", year])
            self.assertEqual(result.returncode, 0, err(result))
            _, rows = table(result)
            self.assertEqual(rows[60][:3], ["150.000", "2025-07-15 16:59", "2025-07-15 17:59"])
            self.assertIn("读入 525600 个读数", err(result))
            _, short_kib = run_measured(["event", "越秀区", short])
            self.assertLess(year_kib - short_kib, 2048, "peak memory, a year against 200 readings")


# Line numbers where they are easiest to get wrong, in the messages that
# name faulty rows: every "@" is the next minute, "x" is no depth.
HEAD, GOOD, BAD = "time,rain\n", "@,0\n", "@,x\n"
BLOCK = 64 * 1024  # the pieces the reader is given
MIB = 1024 * 1024  # the longest record, its line break included


def stamped(text):
    """Each "@" in text replaced by the next minute from 2026-06-01 08:01."""
    parts = text.split("@")
    t0 = datetime.datetime(2026, 6, 1, 8, 1)
    return parts[0] + "".join(
        (t0 + datetime.timedelta(minutes=i)).strftime("%Y-%m-%d %H:%M") + part
        for i, part in enumerate(parts[1:]))


def line_ends(name, template, expected):
    """The template ("\n" ends its lines) with LF, CRLF and CR alone."""
    text = stamped(template)
    return [(f"{name}, {label}", text.replace("\n", end).encode(), expected)
            for label, end in (("LF", "\n"), ("CRLF", "\r\n"), ("CR", "\r"))]


def across_block_edge(template):
    """The template with FILL grown into a good reading long enough that the
    second block of input starts where | stands."""
    before, after = stamped(template).split("|")
    filler = "2026-06-01 08:00,0,"  # a reading before the others
    pad = BLOCK - len(before.replace("FILL", "").encode()) - len(filler)
    return (before.replace("FILL", filler + "x" * pad) + after).encode()


FAULTY_LINE_CASES = [
    *line_ends("a blank line at the start", "\n" + HEAD + GOOD + BAD, ["4"]),
    *line_ends("several blank lines between records",
               HEAD + BAD + "\n" + GOOD + "\n\n\n" + BAD, ["2", "8"]),
    *line_ends("blank lines at the end", HEAD + GOOD + BAD + "\n\n", ["3"]),
    *line_ends("a last row without a line break after blank lines",
               HEAD + GOOD + "\n\n" + BAD.strip(), ["5"]),
    *line_ends("a quoted time over several lines, a blank one among them, then a bad row",
               HEAD + '"@\n\nx",1\n' + BAD, ["2–4", "5"]),
    *line_ends("a quote open to the end, blank lines in it",
               HEAD + BAD + '@,"open\n\nstill\n\n', ["2", "3–6"]),
    *line_ends("quotes against RFC 4180, then a blank line",
               HEAD + '@,1"2\n\n' + BAD, ["2", "4"]),
    *line_ends("a BOM", "\ufeff" + HEAD + "\n" + BAD, ["3"]),
    ("GB18030, blank lines and a quoted line break", stamped(
        "时间,雨量（毫米）\r\n\r\n@,x\r\n\"@\r\n时\",1\r\n\r\n\r\n@,错\r\n").encode("gb18030"),
     ["3", "4–5", "8"]),
    ("GB18030, rows after the 64 KiB that decide it", stamped(
        "时间,雨量（毫米）,备注\n" + "@,0,填充\n" * 5000 + "\n@,错\n\n\n@,x\n").encode("gb18030"),
     ["5003", "5006"]),
    ("LF, a blank line at the block edge", across_block_edge(HEAD + "FILL\n|\n" + BAD), ["4"]),
    ("CRLF cut by the block edge", across_block_edge(HEAD + "FILL\r|\n" + BAD), ["3"]),
    ("CRLF, a blank line at the block edge",
     across_block_edge(HEAD + "FILL\r\n|\r\n" + BAD), ["4"]),
    ("CR, a blank line at the block edge", across_block_edge(HEAD + "FILL\r|\r" + BAD), ["4"]),
    ("LF, a bad row cut by the block edge, then a blank line",
     across_block_edge(HEAD + "FILL\n@|,x\n\n" + BAD), ["3", "5"]),
    ("LF, a quoted field over the block edge",
     across_block_edge(HEAD + 'FILL\n"@\n|\nx",1\n' + BAD), ["3–5", "6"]),
    ("CRLF, a quoted field whose CRLF the block edge cuts",
     across_block_edge(HEAD + 'FILL\r\n"@\r|\nx",1\r\n' + BAD), ["3–4", "5"]),
    ("LF, quotes against RFC 4180 in a line the block edge cuts",
     across_block_edge(HEAD + 'FILL\n@,1"|2\n\n' + BAD), ["3", "5"]),
    ("CRLF, quotes against RFC 4180 before a CRLF the block edge cuts",
     across_block_edge(HEAD + 'FILL\r\n@,1"2\r|\n\r\n' + BAD), ["3", "5"]),
    ("a record over 1 MiB, then a blank line",
     stamped(HEAD + "@,0," + "x" * (2 * 1024 * 1024) + "\n\n" + BAD).encode(), ["2", "4"]),
    # The limit passed at the LF of a CRLF in a quoted field: the lines
    # after it are counted on from that CRLF, once.
    ("a record over 1 MiB whose limit falls on the LF of a CRLF", stamped(
        HEAD + '@,"' + "x" * (MIB - 1 - len(stamped('@,"'))) + '\r\nmore"\r\n' + BAD).encode(),
     ["2–3", "3", "4"]),
]


class FaultyRowLines(unittest.TestCase):
    def test_each_faulty_row_names_its_line(self):
        for name, data, expected in FAULTY_LINE_CASES:
            with self.subTest(name), tempfile.NamedTemporaryFile(suffix=".csv") as f:
                # A file, read in whole blocks, so the block edges fall where the case puts them.
                f.write(data)
                f.flush()
                result = run(["event", "越秀区", f.name])
                self.assertEqual(result.returncode, 2, err(result))
                named = [line.removeprefix("tavrelon-cli: ").split("：", 1)[0]
                         for line in err(result).splitlines()
                         if line.startswith("tavrelon-cli: 第 ")]
                self.assertEqual(named, [f"第 {line} 行" for line in expected], err(result))

if __name__ == "__main__":
    unittest.main()
