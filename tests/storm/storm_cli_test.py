"""tavrelon-cli storm end to end: exit codes and messages for good and bad
arguments, no partial file after a failure, the CSV and Markdown tables, the
SWMM fragment parsed back by a reader of SWMM's input syntax, and the
pictures read back by an XML parser, zlib and pdftotext."""

import csv
import io
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zlib

CLI = sys.argv.pop(1)

COLUMNS = ["开始（分钟）", "结束（分钟）", "雨量（毫米）", "雨强（毫米/小时）", "雨强（升/秒·公顷）",
           "累计雨量（毫米）"]
THREE_DECIMALS = re.compile(r"^-?\d+\.\d{3}$")


def run(*args, cwd=None):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return subprocess.run([CLI, "storm", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          cwd=cwd, env=env)


def storm(district="越秀区", P="50", T="60", dt="5", r="0.4", *extra):
    return [district, P, "--duration", T, "--step", dt, "--peak", r, *extra]


# argv, exit code, a fragment of stderr for a failure
CASES = [
    (storm(), 0, None),
    (storm("yuexiu", "2.5", "120", "10", "0.35", "--pattern", "alternating-block"), 0, None),
    (storm("番禺区", "3", "6", "1.5", "0.5"), 0, None),  # general formula, a fractional step
    (storm("花都", "100", "200", "1", "0.999"), 0, None),
    (storm(r="0"), 2, "雨峰系数 r"),
    (storm(r="1"), 2, "雨峰系数 r"),
    (storm(r="-0.2"), 2, "雨峰系数 r"),
    (storm(r="1.5"), 2, "雨峰系数 r"),
    (storm(r="0.4x"), 2, "雨峰系数 r"),
    (storm(T="62"), 2, "整数倍"),
    (storm(T="205"), 2, "200 分钟"),
    (storm(T="210", dt="10"), 2, "200 分钟"),
    (storm(dt="0"), 2, "时间步长 Δt"),
    (storm(dt="-5"), 2, "时间步长 Δt"),
    (storm(dt="0.5", T="5"), 2, "时间步长 Δt"),
    (storm(T="3", dt="5"), 2, "降雨历时 T"),
    (storm(P="abc"), 2, "重现期 P"),
    (storm(P="0"), 2, "重现期 P"),
    (storm(P="-1"), 2, "重现期 P"),
    (storm(district="广州"), 2, "越秀区（yuexiu）"),
    (storm("越秀区", "50", "60", "5", "0.4", "--pattern", "uniform"), 2, "--pattern"),
    (storm("越秀区", "50", "60", "5", "0.4", "--format", "xlsx"), 2, "--format"),
    (["越秀区", "50", "--duration", "60", "--step", "5"], 2, "--peak"),
]


def csv_rows(data):
    return list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))


def swmm_hours(text):
    """A time as SWMM reads it: H:MM or decimal hours."""
    if ":" in text:
        hours, minutes = text.split(":")
        assert len(minutes) == 2, text
        return int(hours) + int(minutes) / 60
    return float(text)


def read_swmm(data):
    """Sections of a SWMM input fragment: name -> rows of tokens, comments and
    blank lines dropped, as SWMM's own reader sees them."""
    sections, current = {}, None
    for line in data.decode("ascii").splitlines():
        line = line.split(";", 1)[0].strip()
        if not line:
            continue
        if line.startswith("["):
            current = line.upper()
            sections[current] = []
        else:
            assert current is not None, "a line before any section: " + line
            sections[current].append(line.split())
    return sections


def png_size(data):
    """Width and height of a PNG, after checking every chunk's CRC and that
    the image data inflates to exactly the rows the header promises."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, header, idat = 8, None, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc, = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        assert zlib.crc32(kind + body) == crc, kind
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour = header[:4]
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    assert len(zlib.decompress(idat)) == height * (1 + (width * channels * depth + 7) // 8)
    return width, height


class Arguments(unittest.TestCase):
    def test_exit_codes_and_messages(self):
        for argv, code, fragment in CASES:
            with self.subTest(argv=argv):
                result = run(*argv)
                self.assertEqual(result.returncode, code, result.stderr.decode())
                if code == 0:
                    self.assertEqual(result.stderr, b"")
                    self.assertTrue(result.stdout.startswith(",".join(COLUMNS).encode()))
                else:
                    self.assertEqual(result.stdout, b"")
                    message = result.stderr.decode()
                    self.assertIn(fragment, message)
                    self.assertEqual(message.count("\n"), 1, message)

    def test_no_file_after_a_failure(self):
        for argv, code, _ in CASES:
            if code == 0:
                continue
            for name in ("storm.csv", "storm.inp", "storm.png"):
                with self.subTest(argv=argv, name=name), tempfile.TemporaryDirectory() as folder:
                    result = run(*argv, "-o", name, cwd=folder)
                    self.assertEqual(result.returncode, code)
                    self.assertEqual(os.listdir(folder), [])


class Tables(unittest.TestCase):
    def test_csv_rows_add_up(self):
        for argv in [storm(), storm("天河区", "5", "180", "5", "0.4", "--pattern", "alternating-block"),
                     storm("番禺区", "3", "6", "1.5", "0.5")]:
            with self.subTest(argv=argv):
                rows = csv_rows(run(*argv).stdout)
                self.assertEqual(rows[0], COLUMNS)
                T, dt = float(argv[3]), float(argv[5])
                self.assertEqual(len(rows) - 1, round(T / dt))
                total = 0.0
                for k, row in enumerate(rows[1:]):
                    self.assertTrue(all(THREE_DECIMALS.match(cell) for cell in row), row)
                    start, end, depth, mm_h, unit, cumulative = map(float, row)
                    self.assertAlmostEqual(start, k * dt, places=3)
                    self.assertAlmostEqual(end, (k + 1) * dt, places=3)
                    self.assertGreaterEqual(depth, 0)
                    self.assertAlmostEqual(mm_h, depth / dt * 60, delta=0.0005 * 60 / dt + 0.001)
                    self.assertAlmostEqual(unit * 0.36, mm_h, delta=0.001)
                    total += depth
                    self.assertAlmostEqual(cumulative, total, delta=0.0005 * (k + 2))

    def test_explain_goes_to_stderr_and_leaves_the_table_alone(self):
        plain, explained = run(*storm()), run(*storm(), "--explain")
        self.assertEqual(explained.stdout, plain.stdout)
        lines = explained.stderr.decode().splitlines()
        total = csv_rows(plain.stdout)[-1][5]
        self.assertIn("总雨量：" + total + " 毫米", lines)
        self.assertTrue(any(line.startswith("雨峰：") for line in lines))
        self.assertTrue(any("A = " in line and "n = " in line for line in lines))

    def test_markdown_holds_parameters_totals_and_the_table(self):
        csv_table = csv_rows(run(*storm()).stdout)
        md = run(*storm(), "--format", "md").stdout.decode()
        self.assertIn("雨峰系数 r：0.4", md)
        self.assertIn("总雨量 " + csv_table[-1][5] + " 毫米", md)
        rows = [[cell.strip() for cell in line.strip("|").split("|")]
                for line in md.splitlines() if line.startswith("| ")]
        self.assertEqual(rows, csv_table)


class Swmm(unittest.TestCase):
    CASES = [
        # argv, interval as written, step in hours
        (storm("越秀区", "50", "180", "5", "0.4"), "0:05", 5 / 60),
        (storm("花都区", "10", "120", "10", "0.35", "--pattern", "alternating-block"), "0:10", 10 / 60),
        (storm("番禺区", "3", "6", "1.5", "0.5"), "0.025", 0.025),
        (storm("增城区", "20", "180", "60", "0.3"), "1:00", 1.0),
    ]

    def test_fragment_reads_back_as_the_csv(self):
        for argv, interval, hours in self.CASES:
            with self.subTest(argv=argv):
                fragment = run(*argv, "--format", "swmm").stdout
                intensities = [row[3] for row in csv_rows(run(*argv).stdout)[1:]]
                sections = read_swmm(fragment)
                self.assertEqual(list(sections), ["[RAINGAGES]", "[TIMESERIES]"])
                self.assertTrue(fragment.startswith(b";"))
                gauges = sections["[RAINGAGES]"]
                self.assertEqual(len(gauges), 1)
                name, form, written, scf, source, series = gauges[0]
                self.assertEqual((form, written, scf, source), ("INTENSITY", interval, "1.0", "TIMESERIES"))
                lines = sections["[TIMESERIES]"]
                self.assertEqual(len(lines), len(intensities) + 1)
                for k, line in enumerate(lines):
                    self.assertEqual(len(line), 3, line)  # Name Time Value, no date
                    self.assertEqual(line[0], series)
                    self.assertAlmostEqual(swmm_hours(line[1]), k * hours, places=9)
                self.assertEqual([line[2] for line in lines], intensities + ["0"])
                self.assertAlmostEqual(swmm_hours(lines[-1][1]) * 60, float(argv[3]), places=6)

    def test_names_and_comment_say_what_the_storm_is(self):
        fragment = run(*storm("越秀区", "50", "180", "5", "0.4"), "--format", "swmm").stdout.decode("ascii")
        comment = fragment.splitlines()[0]
        for fact in ("yuexiu", "P = 50", "T = 180", "dt = 5", "r = 0.4", "chicago", "single", "mm/h"):
            self.assertIn(fact, comment)
        series = read_swmm(fragment.encode())["[RAINGAGES]"][0][5]
        self.assertRegex(series, r"^[A-Za-z][\x21-\x7e]*$")

    def test_inp_extension_chooses_swmm(self):
        with tempfile.TemporaryDirectory() as folder:
            self.assertEqual(run(*storm(), "-o", "rain.inp", cwd=folder).returncode, 0)
            with open(os.path.join(folder, "rain.inp"), "rb") as f:
                self.assertEqual(f.read(), run(*storm(), "--format", "swmm").stdout)


class Pictures(unittest.TestCase):
    ARGV = storm("越秀区", "50", "60", "5", "0.4")

    def picture(self, name):
        with tempfile.TemporaryDirectory() as folder:
            result = run(*self.ARGV, "-o", name, cwd=folder)
            self.assertEqual(result.returncode, 0, result.stderr.decode())
            with open(os.path.join(folder, name), "rb") as f:
                return f.read()

    def test_svg_has_a_bar_per_step_and_the_cumulative_line(self):
        rows = csv_rows(run(*self.ARGV).stdout)[1:]
        intensities = [float(row[3]) for row in rows]
        root = ET.fromstring(self.picture("storm.svg"))
        ns = "{http://www.w3.org/2000/svg}"
        rects = [r for r in root.iter(ns + "rect")]
        widths = [round(float(r.get("width")), 1) for r in rects]
        bar_width = max(set(widths), key=widths.count)
        bars = sorted((float(r.get("x")), float(r.get("height")))
                      for r, w in zip(rects, widths) if w == bar_width)
        self.assertEqual(len(bars), len(rows))
        scale = bars[0][1] / intensities[0]
        for (_, height), mm_h in zip(bars, intensities):
            self.assertAlmostEqual(height, mm_h * scale, delta=1.5)
        lines = [[tuple(map(float, p.split(","))) for p in poly.get("points").split()]
                 for poly in root.iter(ns + "polyline")]
        cumulative = [points for points in lines if len(points) == len(rows) + 1]
        self.assertEqual(len(cumulative), 1)
        ys = [y for _, y in cumulative[0]]
        self.assertEqual(ys, sorted(ys, reverse=True))  # rising depth, upwards on the page

    def test_png_is_an_image_of_the_default_size(self):
        self.assertEqual(png_size(self.picture("storm.png")), (960, 640))

    def test_pdf_carries_the_title(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "storm.pdf")
            with open(path, "wb") as f:
                f.write(self.picture("storm.pdf"))
            text = subprocess.run(["pdftotext", path, "-"], stdout=subprocess.PIPE, check=True).stdout
        text = re.sub(r"\s", "", text.decode("utf-8"))
        for fragment in ("越秀区设计暴雨", "P=50年", "T=60分钟", "r=0.4", "芝加哥雨型"):
            self.assertIn(fragment, text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
