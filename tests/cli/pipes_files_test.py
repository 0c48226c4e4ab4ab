"""tavrelon-cli pipes: the workbook, the PDF and the profile pictures read
back by readers that are not ours (openpyxl, pdftotext and pdfinfo, an XML
parser, zlib), each against the CSV the same command writes."""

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
DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs")
NETWORK = os.path.join(DOCS, "sewer_network.csv")
SETTINGS = ["--district", "天河区", "-P", "3"]

HEADER = "管段,起点,终点,管长（米）,汇水面积（公顷）,径流系数,起点地面标高（米）,终点地面标高（米）,备注\n"
# A ψ above 1 refuses B1-A2 and blocks A2-A3 below it; C1-C2 is refused
# for a field past the header, which every file keeps after 错误. Only A1-A2
# is designed.
REFUSED = HEADER + (
    "A1-A2,A1,A2,40,0.50,0.60,10.50,10.30,\n"
    "B1-A2,B1,A2,30,0.40,1.5,10.60,10.30,ψ 有误\n"
    "A2-A3,A2,A3,50,0.30,0.60,10.30,10.10,\n"
    "C1-C2,C1,C2,45.5,0.60,0.65,10.80,10.50,另一支,多出的字段\n")


def chain(count):
    """A single line of count pipes, long enough to need several pages."""
    rows = [f"P{k}-P{k + 1},P{k},P{k + 1},30,0.2,0.6,{20 - 0.06 * k:.2f},{20 - 0.06 * (k + 1):.2f},\n"
            for k in range(1, count + 1)]
    return HEADER + "".join(rows)


def run(*args):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return subprocess.run([CLI, "pipes", *args], capture_output=True, env=env)


class Network:
    """A network written to a file, and what tavrelon-cli writes of it."""

    def __init__(self, folder, name, text, code):
        self.folder = folder
        self.path = os.path.join(folder, name + ".csv")
        with open(self.path, "w", encoding="utf-8") as f:
            f.write(text)
        self.code = code

    def write(self, name, *extra):
        out = os.path.join(self.folder, name)
        result = run(self.path, *SETTINGS, *extra, "-o", out)
        assert result.returncode == self.code, result.stderr.decode()
        return out

    def rows(self):
        with open(self.write("table.csv"), encoding="utf-8", newline="") as f:
            return list(csv.reader(f))

    def markdown_lines(self):
        with open(self.write("table.md"), encoding="utf-8") as f:
            return f.read().splitlines()


def networks(folder):
    with open(NETWORK, encoding="utf-8") as f:
        docs = f.read()
    return [Network(folder, "docs", docs, 0), Network(folder, "refused", REFUSED, 3)]


# The number format of each computed column, as its text is rounded.
FORMATS = {
    "总汇水面积ΣF（公顷）": "General", "ΣψF（公顷）": "General", "平均径流系数ψ": "0.000",
    "管内流行时间Σt2（分钟）": "0.00", "降雨历时t（分钟）": "0.00", "暴雨强度q（升/秒·公顷）": "0.000",
    "设计流量Q（升/秒）": "0.000", "管径D（毫米）": "General", "坡度i（‰）": "0.0",
    "流速v（米/秒）": "0.00", "输水能力Q'（升/秒）": "0.0", "本段流行时间t2（分钟）": "0.00",
    "降落量i·L（米）": "0.000", "起点管顶标高（米）": "0.000", "终点管顶标高（米）": "0.000",
    "起点管内底标高（米）": "0.000", "终点管内底标高（米）": "0.000", "起点埋深（米）": "0.000",
    "终点埋深（米）": "0.000",
}


def shown(value, number_format):
    """The value as the number format shows it."""
    if number_format == "General":
        return "%.10g" % value
    decimals = len(number_format.split(".")[1]) if "." in number_format else 0
    return f"{value:.{decimals}f}"


class Workbook(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def sheet(self, network):
        import openpyxl
        book = openpyxl.load_workbook(network.write("table.xlsx"))
        self.assertEqual(book.sheetnames, ["雨水管渠水力计算表"])
        return book.worksheets[0]

    @staticmethod
    def header_row(sheet, header):
        for row in range(1, sheet.max_row + 1):
            if [sheet.cell(row, c + 1).value for c in range(len(header))] == header:
                return row
        raise AssertionError("no header row")

    def test_every_cell_reads_as_the_csv_with_its_number_format(self):
        for network in networks(self.folder.name):
            with self.subTest(network=network.path):
                rows = network.rows()
                header, body = rows[0], rows[1:]
                own = header.index("总汇水面积ΣF（公顷）")
                sheet = self.sheet(network)
                top = self.header_row(sheet, header)
                refused = 0
                for r, row in enumerate(body):
                    for c, text in enumerate(row):
                        cell = sheet.cell(top + 1 + r, c + 1)
                        name = header[c] if c < len(header) else None
                        where = f"row {r + 1} column {name or c + 1}"
                        if text == "":
                            self.assertIsNone(cell.value, where)
                        elif name in FORMATS:
                            self.assertIsInstance(cell.value, (int, float), where)
                            self.assertEqual(cell.number_format, FORMATS[name], where)
                            self.assertEqual(shown(cell.value, cell.number_format), text, where)
                        else:  # what the user typed, and the texts, as text
                            self.assertEqual(cell.value, text, where)
                            if c < own:
                                self.assertEqual(cell.number_format, "@", where)
                    refused += row[header.index("错误")] != ""
                    self.assertEqual(sheet.cell(top + 1 + r, len(row) + 1).value, None)
                self.assertEqual(refused, 3 if network.code else 0)
                self.assertIsNone(sheet.cell(top + 1 + len(body), 1).value)  # no row beyond

    def test_title_settings_frozen_header_and_printing(self):
        import openpyxl.utils
        network = networks(self.folder.name)[0]
        header = network.rows()[0]
        markdown = [line for line in network.markdown_lines() if line.startswith("设计条件") or
                    line.startswith("计算方法")]
        sheet = self.sheet(network)
        top = self.header_row(sheet, header)
        self.assertEqual(sheet["A1"].value, "雨水管渠水力计算表")
        self.assertEqual([sheet.cell(2 + k, 1).value for k in range(len(markdown))], markdown)
        self.assertEqual(sheet.freeze_panes, f"B{top + 1}")  # the header and 管段 stay in view
        setup = sheet.page_setup
        self.assertEqual(setup.orientation, "landscape")
        self.assertEqual(str(setup.paperSize), "9")  # A4
        self.assertTrue(sheet.sheet_properties.pageSetUpPr.fitToPage)
        self.assertIn(setup.fitToWidth, (None, 1))
        self.assertEqual(setup.fitToHeight, 0)
        self.assertEqual(sheet.print_title_rows, f"${top}:${top}")
        last = openpyxl.utils.get_column_letter(sheet.max_column)
        self.assertEqual(sheet.print_area, [f"$A$1:${last}${sheet.max_row}"])
        self.assertEqual(sheet.oddHeader.center.text, "雨水管渠水力计算表")
        self.assertEqual(sheet.oddHeader.left.text, "天河区")
        self.assertEqual(sheet.oddFooter.center.text, "第 &P 页，共 &N 页")

    def test_column_widths_do_not_overlap(self):
        # Overlapping <col> ranges are invalid: Excel offers to repair the file.
        import zipfile
        path = networks(self.folder.name)[0].write("widths.xlsx")
        with zipfile.ZipFile(path) as book:
            root = ET.fromstring(book.read("xl/worksheets/sheet1.xml"))
        spans = sorted((int(c.get("min")), int(c.get("max")))
                       for c in root.iter("{http://schemas.openxmlformats.org/spreadsheetml/2006/main}col"))
        self.assertTrue(spans)
        for (_, end), (start, _) in zip(spans, spans[1:]):
            self.assertLess(end, start, spans)


def pdf_pages(path, mode="-layout"):
    """The pages as pdftotext reads them: as laid out, or (-raw) in the order
    they were drawn, the running head and the page number first."""
    pages = subprocess.run(["pdftotext", mode, path, "-"], capture_output=True,
                           check=True).stdout.decode().split("\f")
    if pages and not pages[-1].strip():
        pages.pop()
    info = subprocess.run(["pdfinfo", path], capture_output=True, check=True).stdout.decode()
    count = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    return pages, count


def svg_title(network):
    root = ET.parse(network.write("profile.svg", "--profile")).getroot()
    return root.find("{http://www.w3.org/2000/svg}title").text


class Pdf(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def check(self, network, table_pages):
        rows = network.rows()
        header, body = rows[0], rows[1:]
        at = {name: header.index(name) for name in ("管段", "管径D（毫米）", "坡度i（‰）", "错误")}
        path = network.write("table.pdf")
        pages, count = pdf_pages(path)
        self.assertEqual(len(pages), count)
        self.assertEqual(count, table_pages + 1)  # the profile's page last
        drawn, _ = pdf_pages(path, "-raw")
        for n, page in enumerate(drawn, 1):
            head, number = page.splitlines()[:2]
            self.assertEqual(head.split(), ["天河区", "雨水管渠水力计算表", "设计重现期", "P", "=", "3", "年"])
            self.assertEqual(number, f"第 {n} 页，共 {count} 页")
            self.assertEqual(len(re.findall("第 \\d+ 页，共", page)), 1)
        tables, profile = pages[:-1], pages[-1]
        # Every column's heading, each drawn whole (its name, then its unit).
        headings = "".join("".join(drawn[:-1]).split())
        for name in header:
            if name not in ("管段", "说明", "错误"):
                self.assertTrue(name in headings, name)
        for page in tables:  # every page of the table has both parts' headers
            flat = "".join(page.split())
            self.assertIn("管段与汇流", flat)
            self.assertIn("管径、坡度与高程", flat)
        lines = [line.split() for page in tables for line in page.splitlines()]
        for row in body:
            segment = row[at["管段"]]
            # Its rows in both parts; not its line in the list of notes.
            starting = [words for words in lines if words and words[0] == segment and
                        not re.match("说明|错误|表头以外", words[1] if len(words) > 1 else "")]
            self.assertEqual(len(starting), 2, segment)  # once in each part
            if row[at["管径D（毫米）"]]:
                self.assertIn([segment, row[at["管径D（毫米）"]], row[at["坡度i（‰）"]]],
                              [words[:3] for words in starting], segment)
            else:  # refused: its sentence in the list after the table
                whole = "".join("".join(tables).split())
                self.assertIn("".join(row[at["错误"]].split()), whole)
        self.assertIn("".join(svg_title(network).split()), "".join(profile.split()))
        return tables

    def test_table_pages_carry_every_segment_and_count_themselves(self):
        docs, refused = networks(self.folder.name)
        self.check(docs, 1)
        self.check(refused, 1)

    def test_a_long_table_repeats_its_header_on_each_page(self):
        tables = self.check(Network(self.folder.name, "chain", chain(90), 0), 9)
        self.assertIn("P1-P2", tables[0])
        self.assertIn("P90-P91", tables[-1])


SVG = "{http://www.w3.org/2000/svg}"


def multiply(m, n):
    a, b, c, d, e, f = m
    p, q, r, s, t, u = n
    return (a * p + c * q, b * p + d * q, a * r + c * s, b * r + d * s, a * t + c * u + e, b * t + d * u + f)


def apply(m, x, y):
    a, b, c, d, e, f = m
    return a * x + c * y + e, b * x + d * y + f


def transform_of(element):
    text = element.get("transform")
    if not text:
        return (1, 0, 0, 1, 0, 0)
    match = re.fullmatch(r"\s*matrix\(([^)]*)\)\s*", text)
    assert match, text
    return tuple(float(v) for v in re.split(r"[\s,]+", match.group(1).strip()))


def drawn(root):
    """Every text with where it starts, and every point of every shape, on
    the picture after the transforms of the groups around it."""
    texts, points = [], []

    def walk(element, matrix):
        matrix = multiply(matrix, transform_of(element))
        tag = element.tag.removeprefix(SVG)
        numbers = []
        if tag == "text":
            x, y = apply(matrix, float(element.get("x", 0)), float(element.get("y", 0)))
            texts.append(("".join(element.itertext()).strip(), x, y))
            points.append((x, y))
        elif tag in ("path",):
            numbers = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?(?:e-?\d+)?", element.get("d"))]
        elif tag in ("polyline", "polygon"):
            numbers = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", element.get("points"))]
        elif tag == "rect":
            x, y = float(element.get("x", 0)), float(element.get("y", 0))
            w, h = float(element.get("width")), float(element.get("height"))
            numbers = [x, y, x + w, y + h]
        elif tag == "line":
            numbers = [float(element.get(k, 0)) for k in ("x1", "y1", "x2", "y2")]
        points.extend(apply(matrix, numbers[i], numbers[i + 1]) for i in range(0, len(numbers) - 1, 2))
        for child in element:
            walk(child, matrix)

    walk(root, (1, 0, 0, 1, 0, 0))
    return texts, points


def png_pixels(path):
    """Width, height and the rows of RGB triples of an 8-bit RGB(A) PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    width, height, depth, kind = struct.unpack(">IIBB", data[16:26])
    assert depth == 8 and kind in (2, 6), (depth, kind)
    channels = 3 if kind == 2 else 4
    at, idat = 8, b""
    while at < len(data):
        length, chunk = struct.unpack(">I4s", data[at:at + 8])
        if chunk == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind_of_filter = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind_of_filter == 1:
                line[i] = (line[i] + left) & 255
            elif kind_of_filter == 2:
                line[i] = (line[i] + up) & 255
            elif kind_of_filter == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind_of_filter == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


class Profile(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.network = networks(self.folder.name)[0]

    def test_svg_names_every_manhole_and_pipe_inside_its_view_box(self):
        rows = self.network.rows()
        header, body = rows[0], rows[1:]
        col = {name: header.index(name) for name in
               ("管段", "起点", "终点", "管长（米）", "管径D（毫米）", "坡度i（‰）")}
        root = ET.parse(self.network.write("profile.svg", "--profile")).getroot()
        self.assertEqual(root.get("viewBox"), "0 0 960 640")
        texts, points = drawn(root)
        for x, y in points:
            self.assertTrue(-0.5 <= x <= 960.5 and -0.5 <= y <= 640.5, (x, y))
        # The longest path, Y1 to Y6, downstream pipe by pipe.
        by_start = {row[col["起点"]]: row for row in body}
        path, manhole = [], "Y1"
        while manhole in by_start:
            path.append(by_start[manhole])
            manhole = by_start[manhole][col["终点"]]
        self.assertEqual([row[col["管段"]] for row in path], ["Y1-Y2", "Y2-Y3", "Y3-Y4", "Y4-Y5", "Y5-Y6"])
        ids = {}
        for text, x, y in texts:
            if re.fullmatch(r"Y\d", text):
                self.assertNotIn(text, ids)  # each once
                ids[text] = x
        self.assertEqual(sorted(ids), ["Y1", "Y2", "Y3", "Y4", "Y5", "Y6"])
        self.assertEqual(sorted(ids, key=ids.get), sorted(ids))  # in order along the path
        for row in path:
            left, right = ids[row[col["起点"]]], ids[row[col["终点"]]]
            for name in ("管径D（毫米）", "坡度i（‰）", "管长（米）"):
                with self.subTest(pipe=row[col["管段"]], label=name):
                    at = [x for text, x, _ in texts if text == row[col[name]] and left < x < right]
                    self.assertEqual(len(at), 1, (row[col[name]], left, right))

    def test_png_is_the_size_asked_and_enlarges_whole(self):
        inked = {}
        for size in ("960x640", "1920x1280"):
            path = self.network.write(f"profile-{size}.png", "--profile", "--size", size)
            width, height, channels, rows = png_pixels(path)
            self.assertEqual(f"{width}x{height}", size)
            inked[size] = sum(1 for row in rows for i in range(0, len(row), channels)
                              if row[i] + row[i + 1] + row[i + 2] < 3 * 128)
        # Text and lines enlarged with the picture: four times the ink, give or take their edges.
        self.assertGreater(inked["960x640"], 1000)
        self.assertAlmostEqual(inked["1920x1280"] / inked["960x640"], 4, delta=0.6)


if __name__ == "__main__":
    unittest.main()
