"""Values beyond the published 100 years and 200 minutes, in every output of
tavrelon-cli that can meet them: the value is kept and one sentence says it
is the formula's extrapolation (q --explain, a batch row's extrapolation
column), and a table has one line under it naming the periods and durations
beyond, in CSV, Markdown, XLSX (read by openpyxl) and PDF (by pdftotext)."""

import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CLI = sys.argv.pop(1)

P_1000 = "外推：重现期 1000 年超出公布的 100 年，此值由总公式外推，未经公布图表校核。"
P_100_01 = "外推：重现期 100.01 年超出公布的 100 年，此值由总公式外推，未经公布图表校核。"
T_250 = "外推：降雨历时 250 分钟超出公布的 200 分钟，此值由公式外推，未经公布图表校核。"
T_200_5 = "外推：降雨历时 200.5 分钟超出公布的 200 分钟，此值由公式外推，未经公布图表校核。"
BOTH = ("外推：重现期 1000 年超出公布的 100 年，降雨历时 250 分钟超出公布的 200 分钟，"
        "此值由总公式外推，未经公布图表校核。")

# district, P, t, the sentence ("" within the published range)
ROWS = [
    ("越秀区", "100", "200", ""),
    ("越秀区", "100.01", "200", P_100_01),
    ("越秀区", "1000", "10", P_1000),
    ("天河区", "5", "200", ""),
    ("天河区", "5", "200.5", T_200_5),
    ("天河区", "5", "250", T_250),
    ("番禺区", "1000", "250", BOTH),
]

TABLE_LINE = ("外推：重现期 150 年超出公布的 100 年，降雨历时 250 分钟超出公布的 200 分钟，"
              "这些列与行由公式外推，未经公布图表校核。")
TABLE_ARGS = ["table", "越秀区", "--periods", "2,100,150", "--durations", "10,200,250"]
WITHIN_ARGS = ["table", "越秀区", "--periods", "2,100", "--durations", "10,200"]


def run(*args, data=None):
    result = subprocess.run([CLI, *args], input=data, capture_output=True)
    return result


def out(result):
    return result.stdout.decode("utf-8")


class Explain(unittest.TestCase):
    def test_the_last_line_says_what_is_beyond(self):
        for district, P, t, note in ROWS:
            with self.subTest(district=district, P=P, t=t):
                result = run("q", district, P, t, "--explain")
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                lines = out(result).splitlines()
                self.assertRegex(lines[0], r"^\d+\.\d{3}$")  # the value is kept
                self.assertEqual(out(run("q", district, P, t)), lines[0] + "\n")
                if note:
                    self.assertEqual(lines[-1], note)
                    self.assertEqual(lines.count(note), 1)
                else:
                    self.assertFalse(any("外推" in line for line in lines), lines)


class Batch(unittest.TestCase):
    def rows(self, header, lines):
        result = run("batch", data=("\r\n".join([header, *lines]) + "\r\n").encode())
        return result, list(csv.reader(io.StringIO(out(result), newline="")))

    def test_each_row_keeps_its_value_and_says_what_q_explain_says(self):
        lines = [f"{d},{P},{t}" for d, P, t, _ in ROWS] + ["越秀区,abc,10"]
        result, table = self.rows("district,P,t", lines)
        self.assertEqual(result.returncode, 3)  # the last row's error
        self.assertEqual(table[0], ["district", "P", "t", "q", "method", "Q", "extrapolation", "error"])
        for (district, P, t, note), row in zip(ROWS, table[1:]):
            with self.subTest(district=district, P=P, t=t):
                self.assertEqual(row[3] + "\n", out(run("q", district, P, t)))
                self.assertEqual(row[6], note)
                self.assertEqual(row[7], "")
        bad = table[-1]
        self.assertEqual(bad[3:7], ["", "", "", ""])
        self.assertTrue(bad[7].startswith("第 9 行："), bad[7])

    def test_a_chinese_header_gets_the_column_in_chinese_before_the_error(self):
        result, table = self.rows("地区,重现期,降雨历时,备注", ["番禺区,1000,250,原有说明", "番禺区,2,10,"])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(table[0][4:], ["暴雨强度q（升/秒·公顷）", "方法", "设计流量Q（升/秒）", "外推说明", "错误"])
        self.assertEqual(table[1][3], "原有说明")  # the file's own note column kept apart
        self.assertEqual(table[1][7:], [BOTH, ""])
        self.assertEqual(table[2][7:], ["", ""])


class Tables(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_csv_ends_with_the_line_as_a_record_of_one_field(self):
        records = list(csv.reader(io.StringIO(out(run(*TABLE_ARGS)), newline="")))
        self.assertEqual(records[0], ["历时（分钟）", "2 年", "100 年", "150 年"])
        self.assertEqual([r[0] for r in records[1:4]], ["10", "200", "250"])
        self.assertTrue(all(len(r) == 4 for r in records[:4]))
        self.assertEqual(records[4:], [[TABLE_LINE]])
        self.assertNotIn("外推", out(run(*WITHIN_ARGS)))

    def test_markdown_puts_the_line_under_the_table_before_the_source(self):
        lines = [line for line in out(run(*TABLE_ARGS, "--format", "md")).splitlines() if line]
        self.assertEqual(lines.count(TABLE_LINE), 1)
        at = lines.index(TABLE_LINE)
        self.assertTrue(lines[at - 1].startswith("| 250 |"), lines[at - 1])
        self.assertTrue(lines[at + 1].startswith("数据来源："), lines[at + 1])
        self.assertNotIn("外推", out(run(*WITHIN_ARGS, "--format", "md")))

    def test_xlsx_has_the_line_under_the_values(self):
        import openpyxl
        path = os.path.join(self.folder, "t.xlsx")
        self.assertEqual(run(*TABLE_ARGS, "-o", path).returncode, 0)
        sheet = openpyxl.load_workbook(path)["越秀区"]
        column = [c.value for c in sheet["A"]]
        # The title, the headings, three rows, then the notes.
        self.assertEqual(column[2:5], [10, 200, 250])
        self.assertIn(TABLE_LINE, column[5:])
        self.assertTrue(column[column.index(TABLE_LINE) + 1].startswith("数据来源："))
        within = os.path.join(self.folder, "w.xlsx")
        self.assertEqual(run(*WITHIN_ARGS, "-o", within).returncode, 0)
        values = [c.value for row in openpyxl.load_workbook(within)["越秀区"].iter_rows() for c in row]
        self.assertFalse(any(isinstance(v, str) and "外推" in v for v in values))

    def test_pdf_has_the_line(self):
        path = os.path.join(self.folder, "t.pdf")
        self.assertEqual(run(*TABLE_ARGS, "-o", path).returncode, 0)
        page = "".join(subprocess.run(["pdftotext", "-l", "1", path, "-"], capture_output=True,
                                      check=True).stdout.decode().split())
        self.assertIn("".join(TABLE_LINE.split()), page)


if __name__ == "__main__":
    unittest.main()
