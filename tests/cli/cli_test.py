"""tavrelon-cli end to end: output and exit code of each subcommand for good
and bad arguments, files read back by readers that are not ours (openpyxl,
pdftotext, an XML parser, zlib), and no partial file after a failure."""

import csv
import io
import os
import pty
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zipfile
import zlib

CLI = sys.argv.pop(1)


def run(*args, stdout=subprocess.PIPE, preexec_fn=None, cwd=None):
    return subprocess.run([CLI, *args], stdout=stdout, stderr=subprocess.PIPE, preexec_fn=preexec_fn,
                          cwd=cwd, env={k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")})


def text(result):
    return result.stdout.decode("utf-8")


def complaint(result):
    return result.stderr.decode("utf-8")


# argv, exit code, what stdout is (exact) or what stderr says (a fragment)
CASES = [
    (["q", "越秀区", "2", "5", "--method", "general"], 0, "505.812\n", None),
    (["q", "yuexiu", "10", "3"], 0, "738.356\n", None),  # the published table's value
    (["q", "越秀", "１０", "3"], 0, "738.356\n", None),
    (["q", "HUADU", "30", "1"], 0, "1017.910\n", None),
    (["q", "番禺区", "2", "5"], 0, "456.083\n", None),
    (["q", "越秀区", "2.5", "5"], 0, "543.110\n", None),
    (["q", "越秀区", "2", "5.5"], 0, "512.190\n", None),
    (["q", "广州", "2", "5"], 2, None, "越秀区（yuexiu）"),
    (["q", "越秀区", "2年", "5"], 2, None, "重现期 P"),
    (["q", "越秀区", "1e3", "5"], 2, None, "重现期 P"),
    (["q", "越秀区", "0", "5"], 2, None, "重现期 P"),
    (["q", "越秀区", "-2", "5"], 2, None, "重现期 P"),
    (["q", "越秀区", "2", "0"], 2, None, "降雨历时 t"),
    (["q", "越秀区", "2", "", ], 2, None, "降雨历时 t"),
    (["q", "越秀区", "2", "9" * 400], 2, None, "降雨历时 t"),  # beyond any double
    (["q", "越秀区", "2.5", "5", "--method", "single"], 2, None, "重现期 P"),
    (["q", "越秀区", "2", "5", "--method", "interval"], 2, None, "重现期 P"),
    (["q", "越秀区", "2", "5.5", "--method", "table"], 2, None, "降雨历时 t"),
    (["q", "番禺区", "2", "5", "--method", "table"], 2, None, "地区"),
    (["q", "越秀区", "2", "5", "--method", "best"], 2, None, "--method"),
    (["q", "越秀区", "2"], 2, None, "T"),
    (["q", "越秀区", "2", "5", "6"], 2, None, "6"),
    (["q", "越秀区", "2", "table"], 2, None, "降雨历时 t"),  # a subcommand's name is an argument here
    (["table", "越秀区", "--durations", "5-"], 2, None, "--durations"),
    (["table", "越秀区", "--durations", "10-5"], 2, None, "--durations"),
    (["table", "越秀区", "--durations", "0"], 2, None, "--durations"),
    (["table", "越秀区", "--durations", "1-1000000000"], 2, None, "10000"),
    (["table", "越秀区", "--periods", ""], 2, None, "--periods"),
    (["table", "越秀区", "--format", "docx"], 2, None, "--format"),
    (["table", "越秀区", "--all"], 2, None, "--all"),
    (["table"], 2, None, "DISTRICT"),
    (["table", "--all", "--method", "single"], 2, None, "番禺区"),
    (["table", "越秀区", "--method", "table", "--durations", "5.5"], 2, None, "降雨历时 t"),
    # the general formula below its rain: no design intensity in any command
    (["q", "黄埔区", "0.1", "105.48"], 2, None, "雨强为 -6.784 升/秒·公顷，不大于 0，即没有降雨；重现期应不小于 0.1224 年。"),
    (["q", "黄埔区", "0.1224", "105.48"], 0, "0.013\n", None),
    (["q", "黄埔区", "0.1", "5", "--psi", "0.5", "--area", "1"], 2, None, "重现期应不小于 0.1224 年"),
    (["table", "花都区", "--method", "general", "--periods", "0.1,2"], 2, None, "重现期应不小于 0.1794 年"),
    (["curves", "越秀区", "--size", "10x10"], 2, None, "--size"),
    (["curves", "越秀区", "--size", "wide"], 2, None, "--size"),
    (["curves", "越秀区", "--format", "csv"], 2, None, "--format"),
    # the argument parser's refusals, in the program's words
    (["storm", "越秀区", "2", "--duration", "60", "--step", "5"], 2, None, "--peak：缺少这一参数。"),
    (["q", "越秀区", "2", "5", "--frob"], 2, None, "没有选项“--frob”"),
    (["q", "越秀区", "2", "5", "--method"], 2, None, "--method：缺少取值。"),
    (["districts", "extra"], 2, None, "多余的参数“extra”"),
    (["q", "越秀区", "2", "5", "--psi", "0.5", "--psi", "0.4", "--area", "1"], 2, None, "--psi：只能给出一次。"),
    (["frobnicate"], 2, None, "frobnicate"),
    ([], 2, None, ""),
]


class Subcommands(unittest.TestCase):
    def test_output_and_exit_code(self):
        for argv, code, out, says in CASES:
            with self.subTest(argv=argv):
                result = run(*argv)
                self.assertEqual(result.returncode, code, complaint(result))
                if out is not None:
                    self.assertEqual(text(result), out)
                    self.assertEqual(result.stderr, b"")
                if says is not None:
                    self.assertEqual(result.stdout, b"")
                    lines = complaint(result).splitlines()
                    self.assertEqual(len(lines), 1, lines)  # one sentence, no trace
                    self.assertTrue(lines[0].startswith("tavrelon-cli: "), lines[0])
                    self.assertIn(says, lines[0])

    def test_an_unknown_extension_is_refused_unless_format_says_what_to_write(self):
        docs = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs")
        storm = ["storm", "越秀区", "2", "--duration", "60", "--step", "5", "--peak", "0.4"]
        cases = [  # every command that takes -o: argv, a name it cannot write, what it can, --format
            (["table", "越秀区"], "t.txt", ".csv、.md、.xlsx、.pdf", "csv"),
            (["curves", "越秀区"], "c.jpg", ".svg、.png、.pdf", "png"),
            (storm, "s.xlsx", ".csv、.inp、.md、.svg、.png、.pdf", "md"),
            (["event", "天河区", os.path.join(docs, "gauge_record.csv")], "e.JPEG",
             ".csv、.md、.xlsx、.pdf、.svg、.png", "svg"),
            (["batch", os.path.join(docs, "pipe_segments.csv")], "b.xlsx", ".csv", None),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for argv, name, extensions, format in cases:
                with self.subTest(argv=argv, name=name):
                    result = run(*argv, "-o", name, cwd=folder)
                    self.assertEqual(result.returncode, 2, complaint(result))
                    self.assertEqual(complaint(result),
                                     f"tavrelon-cli: -o：不能写出扩展名为“{os.path.splitext(name)[1]}”的文件；"
                                     f"可用：{extensions}，或用 --format 指定格式。\n")
                    self.assertEqual(os.listdir(folder), [])
                    if format:
                        result = run(*argv, "-o", name, "--format", format, cwd=folder)
                        self.assertEqual(result.returncode, 0, complaint(result))
                        self.assertEqual(os.listdir(folder), [name])
                        os.remove(os.path.join(folder, name))

    def test_refusals_are_in_chinese(self):
        for argv, code, _, _ in CASES:
            if code == 2 and argv:
                with self.subTest(argv=argv):
                    self.assertNotRegex(complaint(run(*argv)), r"required|expected|missing|At Most|[Ii]nvalid")

    def test_explain_follows_the_value(self):
        lines = text(run("q", "越秀区", "0.6", "5", "--method", "interval", "--explain")).splitlines()
        self.assertRegex(lines[0], r"^\d+\.\d{3}$")
        explanation = "\n".join(lines[1:])
        for fragment in ("重现期区间公式", "167·A1", "穗水〔2011〕214号", "穗水规字〔2018〕5号"):
            self.assertIn(fragment, explanation)

    def test_districts_lists_names_pinyin_and_methods(self):
        rows = [line.split("\t") for line in text(run("districts")).splitlines()]
        self.assertEqual(len(rows), 12)
        self.assertIn(["番禺区", "番禺", "panyu", "general"], rows)
        self.assertIn(["从化区", "从化", "conghua", "table,single,interval,general"], rows)

    def test_help_and_version(self):
        for argv in (["--help"], ["q", "--help"], ["table", "--help"], ["curves", "--help"], ["districts", "--help"]):
            with self.subTest(argv=argv):
                result = run(*argv)
                self.assertEqual(result.returncode, 0)
                self.assertIn("Usage", text(result))
                if len(argv) == 2:
                    self.assertIn("示例：tavrelon-cli " + argv[0], text(result))
        self.assertRegex(text(run("--version")), r"^tavrelon-cli \d+\.\d+\n$")


def csv_rows(data):
    return list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))


class Tables(unittest.TestCase):
    def test_published_table_of_a_central_district(self):
        rows = csv_rows(run("table", "越秀区", "--format", "csv").stdout)
        self.assertEqual(len(rows), 201)
        self.assertEqual(rows[0], ["历时（分钟）", "0.25 年", "0.33 年", "0.50 年", "1 年", "2 年", "3 年", "5 年",
                                   "10 年", "20 年", "50 年", "100 年"])
        self.assertEqual([r[0] for r in rows[1:]], [str(t) for t in range(1, 201)])
        # The 1-year and 10-year columns are the published series, not the formula.
        self.assertEqual(rows[3][4], "497.400")
        self.assertEqual(rows[3][8], "738.356")
        self.assertEqual(rows[200][8], "108.625")
        for t in (1, 5, 120):
            self.assertEqual(rows[t][5], text(run("q", "越秀区", "2", str(t))).strip())

    def test_bom_and_stdout_equal_file(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "t.csv")
            self.assertEqual(run("table", "花都区", "--bom", "-o", path).returncode, 0)
            with open(path, "rb") as f:
                written = f.read()
        self.assertTrue(written.startswith(b"\xef\xbb\xbf"))
        self.assertEqual(written, run("table", "花都区", "--bom", "-o", "-").stdout)

    def test_all_districts_one_after_another(self):
        data = text(run("table", "--all", "--durations", "5,10"))
        titles = [line for line in data.splitlines() if "暴雨强度计算表" in line]
        self.assertEqual(len(titles), 11)
        self.assertTrue(titles[0].startswith("越秀区"))

    def test_markdown_has_title_table_and_source(self):
        data = text(run("table", "越秀区", "--durations", "5-15/5", "--format", "md"))
        self.assertIn("越秀区暴雨强度计算表（升/秒·公顷，按公布计算图表取值）", data)
        self.assertIn("| 10 | ", data)
        self.assertIn("穗水〔2011〕214号", data.splitlines()[-1])


class Files(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def path(self, name):
        return os.path.join(self.folder, name)

    def test_xlsx_read_back_with_openpyxl(self):
        import openpyxl
        path = self.path("all.xlsx")
        result = run("table", "--all", "-o", path)
        self.assertEqual(result.returncode, 0, complaint(result))
        book = openpyxl.load_workbook(path)
        self.assertEqual(book.sheetnames[0], "越秀区")
        self.assertEqual(len(book.worksheets), 11)
        sheet = book["越秀区"]
        self.assertEqual(sheet.freeze_panes, "B3")
        expected = csv_rows(run("table", "越秀区").stdout)
        for row in range(1, 201):
            for column in range(1, 12):
                cell = sheet.cell(row=row + 2, column=column + 1)
                self.assertIsInstance(cell.value, (int, float))  # a number, not a text
                self.assertEqual(cell.value, float(expected[row][column]))
                self.assertEqual(cell.number_format, "0.000")
        self.assertIn("表列值", sheet["E2"].comment.text)  # the 1-year column
        self.assertIsNone(sheet["F2"].comment)
        with zipfile.ZipFile(path) as archive:
            charts = [n for n in archive.namelist() if n.startswith("xl/charts/chart")]
        self.assertEqual(len(charts), 11)

    def workbook(self, *args):
        import openpyxl
        path = self.path("t.xlsx")
        result = run("table", *args, "-o", path)
        self.assertEqual(result.returncode, 0, complaint(result))
        return path, openpyxl.load_workbook(path)

    def test_xlsx_sheets_print_landscape_one_page_wide_with_titles(self):
        import openpyxl.utils
        _, book = self.workbook("--all")
        for sheet in book.worksheets:
            with self.subTest(sheet=sheet.title):
                self.assertEqual(sheet.page_setup.orientation, "landscape")
                self.assertEqual(str(sheet.page_setup.paperSize), "9")  # A4
                # One page wide (1 is the default width), as many tall as the rows need.
                self.assertTrue(sheet.sheet_properties.pageSetUpPr.fitToPage)
                self.assertIn(sheet.page_setup.fitToWidth, (None, 1))
                self.assertEqual(sheet.page_setup.fitToHeight, 0)
                self.assertEqual(sheet.print_title_rows, "$2:$2")  # the periods
                self.assertEqual(sheet.print_title_cols, "$A:$A")  # the durations
                # The written cells and nothing beside them (a chart there would shrink the table).
                last = openpyxl.utils.get_column_letter(sheet.max_column)
                self.assertEqual(sheet.print_area, [f"$A$1:${last}${sheet.max_row}"])
                self.assertEqual(sheet.oddHeader.left.text, sheet.title)
                self.assertEqual(sheet.oddHeader.center.text, sheet["A1"].value)
                self.assertEqual(sheet.oddFooter.center.text, "第 &P 页，共 &N 页")

    @staticmethod
    def charts(path):
        """Each chart part of a workbook as its title, its axes' (min, max,
        log base) and its series' (marker, dash) pairs."""
        ns = {"c": "http://schemas.openxmlformats.org/drawingml/2006/chart",
              "a": "http://schemas.openxmlformats.org/drawingml/2006/main"}
        found = []
        with zipfile.ZipFile(path) as archive:
            for name in sorted(n for n in archive.namelist() if n.startswith("xl/charts/chart")):
                root = ET.fromstring(archive.read(name))
                title = "".join(t.text for t in root.findall("c:chart/c:title//a:t", ns))
                axes = []
                for axis in root.findall("c:chart/c:plotArea/c:valAx", ns):
                    scaling = axis.find("c:scaling", ns)
                    value = lambda tag: (lambda e: None if e is None else float(e.get("val")))(scaling.find(tag, ns))
                    axes.append((value("c:min"), value("c:max"), value("c:logBase")))
                styles = []
                for series in root.findall("c:chart/c:plotArea/c:scatterChart/c:ser", ns):
                    symbol = series.find("c:marker/c:symbol", ns)
                    dash = series.find("c:spPr/a:ln/a:prstDash", ns)
                    styles.append((None if symbol is None else symbol.get("val"),
                                   "solid" if dash is None else dash.get("val")))
                found.append((title, axes, styles))
        return found

    def test_xlsx_chart_axes_hold_the_data(self):
        # args, (x min, max, log base), (y min, max, log base); the data of
        # 越秀区 run 37.3 to 1208.8, of 花都区 at 10 minutes 273.2 to 721.5.
        cases = [
            (["越秀区"], (0, 200, None), (0, 1400, None)),
            (["越秀区", "--log"], (1, 1000, 10), (10, 10000, 10)),
            (["花都区", "--durations", "10"], (0, 10, None), (0, 800, None)),
            (["花都区", "--durations", "10", "--log"], (10, 100, 10), (100, 1000, 10)),
        ]
        for args, x, y in cases:
            with self.subTest(args=args):
                path, _ = self.workbook(*args)
                [(title, axes, _)] = self.charts(path)
                self.assertEqual(title, args[0] + "暴雨强度曲线")
                self.assertEqual(axes, [x, y])

    def test_xlsx_chart_series_differ_in_print(self):
        periods = "0.25,0.33,0.5,1,2,3,5,7.5,10,20,30,50,100"
        path, _ = self.workbook("花都区", "--periods", periods)
        [(_, _, styles)] = self.charts(path)
        self.assertEqual(len(styles), 13)
        self.assertNotIn(None, [marker for marker, _ in styles])
        self.assertEqual(len(set(styles)), 13)  # no two curves drawn alike

    def test_xlsx_chart_prints_on_a_sheet_of_its_own(self):
        path, book = self.workbook("--all")
        self.assertEqual(len(book.worksheets), 11)
        self.assertEqual(len(book.chartsheets), 11)
        self.assertEqual(book.sheetnames[:4], ["越秀区", "越秀区 曲线", "荔湾区", "荔湾区 曲线"])
        for sheet in book.worksheets:
            self.assertEqual(sheet._charts, [])  # nothing printed beside the table
        with zipfile.ZipFile(path) as archive:
            setup = ET.fromstring(archive.read("xl/chartsheets/sheet1.xml")).find(
                "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}pageSetup")
        self.assertEqual((setup.get("orientation"), setup.get("paperSize")), ("landscape", "9"))

    def test_xlsx_and_pdf_mark_published_columns_as_markdown_does(self):
        expected = {"越秀区": ["1 年", "10 年"], "花都区": ["30 年"], "番禺区": []}
        for district in expected:
            with self.subTest(district=district):
                _, book = self.workbook(district)
                sheet = book[district]
                headers = [c.value for c in sheet[2][1:]]
                marked = [h.removesuffix(" ※") for h in headers if h.endswith(" ※")]
                self.assertEqual(sum("※" in h for h in headers), len(marked))  # one mark, at the end
                notes = [c.value for c in sheet["A"][203:] if c.value and c.value.startswith("※ ")]
                self.assertEqual(len(notes), len(marked))
                markdown = text(run("table", district, "--format", "md"))
                self.assertEqual([line for line in markdown.splitlines() if line.startswith("※ ")], notes)
                self.assertEqual([h.strip().removesuffix(" ※") for h in markdown.splitlines()[2].split("|")
                                  if h.strip().endswith(" ※")], marked)
                self.assertEqual(marked, expected[district])
                self.assertTrue(all("表列值" in note for note in notes))
                path = self.path(district + ".pdf")
                self.assertEqual(run("table", district, "-o", path).returncode, 0)
                page = "".join(subprocess.run(["pdftotext", "-l", "1", path, "-"], capture_output=True,
                                              check=True).stdout.decode().split())
                self.assertEqual(page.count("※"), 2 * len(marked))  # the heading's and the note's
                for label, note in zip(marked, notes):
                    self.assertIn(label.replace(" ", "") + "※", page)
                    self.assertIn("".join(note.split()), page)

    def test_pdf_read_back_with_pdftotext(self):
        path = self.path("t.pdf")
        self.assertEqual(run("table", "越秀区", "-o", path).returncode, 0)
        extracted = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, check=True).stdout.decode()
        self.assertIn("越秀区暴雨强度计算表", extracted)
        self.assertIn("738.356", extracted)
        self.assertIn("108.625", extracted)

    def test_svg_has_a_view_box_and_a_line_per_period(self):
        result = run("curves", "越秀区", "--periods", "1,2,5,10", "--log", "-o", "-")
        self.assertEqual(result.returncode, 0, complaint(result))
        root = ET.fromstring(result.stdout)
        self.assertEqual(root.get("viewBox"), "0 0 960 640")
        # A curve is a polyline through all 200 durations; markers are small ones.
        curves = [e for e in root.iter() if e.tag.endswith("polyline") and len(e.get("points").split()) == 200]
        self.assertEqual(len(curves), 4)

    def test_png_has_the_size_asked_for_and_is_not_blank(self):
        path = self.path("c.png")
        self.assertEqual(run("curves", "花都区", "--size", "640x480", "-o", path).returncode, 0)
        with open(path, "rb") as f:
            data = f.read()
        self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
        width, height = struct.unpack(">II", data[16:24])
        self.assertEqual((width, height), (640, 480))
        at, idat = 8, b""
        while at < len(data):
            length, kind = struct.unpack(">I4s", data[at:at + 8])
            if kind == b"IDAT":
                idat += data[at + 8:at + 8 + length]
            at += 12 + length
        self.assertGreater(len(set(zlib.decompress(idat))), 16)

    def test_binary_formats_are_refused_on_a_terminal(self):
        controller, terminal = pty.openpty()
        try:
            for argv in (["table", "越秀区", "--format", "xlsx"], ["curves", "越秀区", "--format", "png"]):
                result = run(*argv, stdout=terminal)
                self.assertEqual(result.returncode, 2)
                self.assertIn("终端", complaint(result))
        finally:
            os.close(controller)
            os.close(terminal)

    def test_a_failure_leaves_no_file_and_keeps_an_old_one(self):
        kept = self.path("kept.csv")
        with open(kept, "w") as f:
            f.write("old")

        def tiny_file_limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

        cases = [
            (["table", "越秀区", "--durations", "5-", "-o", kept], 2, None),
            (["table", "越秀区", "-o", kept], 1, tiny_file_limit),  # the disk fills up
            (["table", "--all", "-o", self.path("all.xlsx")], 1, tiny_file_limit),
            (["table", "--all", "-o", self.path("all.pdf")], 1, tiny_file_limit),
            (["table", "越秀区", "-o", self.path("missing/t.csv")], 1, None),
            (["curves", "越秀区", "-o", self.path("missing/c.png")], 1, None),
        ]
        for argv, code, limit in cases:
            with self.subTest(argv=argv):
                result = run(*argv, preexec_fn=limit)
                self.assertEqual(result.returncode, code, complaint(result))
                self.assertEqual(len(complaint(result).splitlines()), 1, complaint(result))
                self.assertEqual(sorted(os.listdir(self.folder)), ["kept.csv"])
                with open(kept) as f:
                    self.assertEqual(f.read(), "old")
        self.assertIn("磁盘空间不足", complaint(run("table", "越秀区", "-o", kept, preexec_fn=tiny_file_limit)))
        self.assertIn("文件夹不存在", complaint(run("table", "越秀区", "-o", self.path("missing/t.csv"))))

    @unittest.skipIf(os.geteuid() == 0, "root writes anywhere")
    def test_a_read_only_folder_is_named(self):
        os.chmod(self.folder, 0o555)
        try:
            result = run("table", "越秀区", "-o", self.path("t.csv"))
        finally:
            os.chmod(self.folder, 0o755)
        self.assertEqual(result.returncode, 1)
        self.assertIn("没有写入权限", complaint(result))

    def test_stdout_failure_is_reported(self):
        with open("/dev/full", "wb") as full:
            result = run("table", "越秀区", stdout=full)
        self.assertEqual(result.returncode, 1)
        self.assertIn("标准输出", complaint(result))


if __name__ == "__main__":
    unittest.main(verbosity=1)
