"""tavrelon-cli pipes end to end: the network read with batch's rules (both
encodings, every row kept with its line), the settings' sentences naming
their options, exit codes, and the table's shape in CSV and Markdown."""

import csv
import io
import os
import subprocess
import sys
import tempfile
import unittest

CLI = sys.argv.pop(1)
DOCS = sys.argv.pop(1)

SEWER_COLUMNS = [
    "总汇水面积ΣF（公顷）", "ΣψF（公顷）", "平均径流系数ψ", "管内流行时间Σt2（分钟）", "降雨历时t（分钟）",
    "暴雨强度q（升/秒·公顷）", "方法", "设计流量Q（升/秒）", "管径D（毫米）", "坡度i（‰）", "流速v（米/秒）",
    "输水能力Q'（升/秒）", "本段流行时间t2（分钟）", "降落量i·L（米）", "起点管顶标高（米）", "终点管顶标高（米）",
    "起点管内底标高（米）", "终点管内底标高（米）", "起点埋深（米）", "终点埋深（米）", "说明", "错误",
]


def pipes(*args, stdin=None):
    return subprocess.run([CLI, "pipes", *args], input=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)


def rows_of(result):
    return list(csv.reader(io.StringIO(result.stdout.decode("utf-8"), newline="")))


HEADER = "管段,起点,终点,管长,汇水面积,径流系数,起点地面标高,终点地面标高,地区\n"

# A network with one fault of each kind; line, then what its 错误 says.
BAD_NETWORK = HEADER + (
    "A1,A,B,50,1.0,1,10.35,10.00,天河区\n"        # 2: designed, ψ = 1 allowed
    "A2,B,C,abc,1.0,0.65,10.00,9.90,天河区\n"     # 3
    "A3,C,D,40,1.0,0.65,9.90,9.80,天河区\n"       # 4: below A2
    "L1,P,Q,10,0.1,0.5,5,5,天河区\n"              # 5: a loop
    "L2,Q,P,10,0.1,0.5,5,5,天河区\n"              # 6
    "T1,M,N,10,0.1,0.5,6,5.9,天河区\n"            # 7: two outlets
    "T2,M,O,10,0.1,0.5,6,5.9,天河区\n"            # 8
    "A1,X,Y,10,0.1,0.5,6,5.9,天河区\n"            # 9: an id used before
    "G1,E,B,10,0.1,0.5,10.2,10.01,天河区\n"       # 10: B's level differs
    "K1,K,L,10,0.1,1.2,6,5.9,天河区\n"            # 11
    "K2,R,S,10,0.1,0.5,6,5.9,火星区\n"            # 12
    "K3,U,V,10,0.1,0.5,6\n"                       # 13: too few fields
    "\"K4\nsplit\",W,Z,-3,0.1,0.5,6,5.9,天河区\n"  # 14–15: a field over two lines
)

BAD_ROWS = [
    (2, None),
    (3, "第 3 行：管长 L：“abc”不是数字。"),
    (4, "第 4 行：未设计：上游管段 A2（第 3 行）未能设计。"),
    (5, "第 5 行：管段构成环路：L1 → L2 → L1（第 5 行、第 6 行）"),
    (6, "第 6 行：管段构成环路：L1 → L2 → L1"),
    (7, "第 7 行：检查井 M 有 2 条出流管段（第 7 行 T1、第 8 行 T2）"),
    (8, "第 8 行：检查井 M 有 2 条出流管段"),
    (9, "第 9 行：管段编号 A1 与第 2 行重复"),
    (10, "第 10 行：检查井 B 的地面标高 10.01 与第 2 行给出的 10.00 不同"),
    (11, "第 11 行：径流系数 ψ：应大于 0、不大于 1，1.2 不是。"),
    (12, "第 12 行：地区“火星区”不是可选的地区"),
    (13, "第 13 行：字段过少：表头有 9 列，此行有 7 列。"),
    (14, "第 14–15 行：管长 L：应大于 0（米），-3 不是。"),
]


class Network(unittest.TestCase):
    def test_worked_example_keeps_every_field_as_typed(self):
        result = pipes(os.path.join(DOCS, "sewer_network.csv"), "--district", "天河区", "-P", "3")
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stderr.decode(), "tavrelon-cli: pipes：读入 7 段，设计 7 段。\n")
        with open(os.path.join(DOCS, "sewer_network.csv"), encoding="utf-8", newline="") as f:
            typed = list(csv.reader(f))
        rows = rows_of(result)
        self.assertEqual(rows[0], typed[0] + SEWER_COLUMNS)
        for given, written in zip(typed[1:], rows[1:]):
            self.assertEqual(written[:len(given)], given)  # "1.20" stays "1.20"
            self.assertEqual(written[-1], "")
        self.assertEqual(len(rows), len(typed))

    def test_every_bad_row_is_kept_with_its_line_and_sentence(self):
        result = pipes("-", "-P", "3", stdin=BAD_NETWORK.encode())
        self.assertEqual(result.returncode, 3, result.stderr.decode())
        rows = rows_of(result)
        self.assertEqual(len(rows), 1 + len(BAD_ROWS))
        for (line, error), row in zip(BAD_ROWS, rows[1:]):
            with self.subTest(line=line):
                if error is None:
                    self.assertEqual(row[-1], "")
                    self.assertNotEqual(row[9 + 8], "")  # a diameter
                else:
                    self.assertTrue(row[-1].startswith(error), row[-1])
                    self.assertEqual(row[9:-1], [""] * (len(SEWER_COLUMNS) - 1))
        self.assertIn("pipes：读入 13 段，设计 1 段，未能设计 12 段（出错 11 段，受上游影响 1 段）",
                      result.stderr.decode())

    def test_gb18030_reads_as_utf8_does(self):
        with open(os.path.join(DOCS, "sewer_network.csv"), encoding="utf-8") as f:
            text = f.read()
        utf8 = pipes("-", "--district", "tianhe", "-P", "3", stdin=text.encode("utf-8"))
        gb = pipes("-", "--district", "tianhe", "-P", "3", stdin=text.encode("gb18030"))
        bom = pipes("-", "--district", "tianhe", "-P", "3", stdin=b"\xef\xbb\xbf" + text.encode())
        self.assertEqual(utf8.returncode, 0)
        self.assertEqual(gb.stdout, utf8.stdout)
        self.assertEqual(bom.stdout, utf8.stdout)

    def test_english_header_units_and_extra_fields(self):
        network = ("segment,from,to,length (m),area,psi,ground_from,ground_to,note\n"
                   "s1,a,b,50,1.2,0.65,12.35,12.00,x,beyond\n")
        result = pipes("-", "--district", "天河区", "-P", "3", stdin=network.encode())
        rows = rows_of(result)
        self.assertEqual(result.returncode, 3)
        self.assertTrue(rows[1][-2].startswith("第 2 行：字段过多"), rows[1])
        self.assertEqual(rows[1][-1], "beyond")  # kept after 错误
        fine = pipes("-", "--district", "天河区", "-P", "3",
                     stdin=network.replace(",beyond", "").encode())
        self.assertEqual(fine.returncode, 0, fine.stderr.decode())
        self.assertEqual(rows_of(fine)[1][9 + 8], "600")


class Arguments(unittest.TestCase):
    CASES = [
        # argv after the network, exit code, a fragment of stderr
        (["-P", "3"], 2, "--district：管段表没有“地区”列"),
        (["--district", "天河区"], 2, "--period：缺少这一参数。"),
        (["--district", "火星区", "-P", "3"], 2, "--district："),
        (["--district", "天河区", "-P", "0"], 2, "-P：应为大于 0 的年数，0 不是。"),
        (["--district", "天河区", "-P", ""], 2, "-P：“”不是数字。"),
        (["--district", "天河区", "-P", "3", "--t1", "abc"], 2, "--t1：“abc”不是数字。"),
        (["--district", "天河区", "-P", "3", "--vmax", "0.5"], 2,
         "--vmax：应大于最小设计流速 0.75 米/秒，0.5 不是。"),
        (["--district", "天河区", "-P", "3", "--diameters", "300,200"], 2,
         "--diameters：应由小到大、各不相同，200 排在 300 之后。"),
        (["--district", "天河区", "-P", "3", "--dmin", "250"], 2, "--dmin：应为管径系列中的一个"),
        (["--district", "天河区", "-P", "3", "--format", "docx"], 2, "--format"),
        (["--district", "天河区", "-P", "3", "--profile", "Q9", "--format", "svg"], 2,
         "--profile：纵断面：没有从检查井 Q9 流出的管段。"),
        (["--district", "天河区", "-P", "3", "--profile", "--format", "csv"], 2, "--profile"),
    ]

    def test_each_argument_named(self):
        network = os.path.join(DOCS, "sewer_network.csv")
        for argv, code, fragment in self.CASES:
            with self.subTest(argv=argv):
                result = pipes(network, *argv)
                self.assertEqual(result.returncode, code, result.stderr.decode())
                self.assertIn(fragment, result.stderr.decode())
                self.assertEqual(result.stdout, b"")

    def test_unusable_header_writes_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "out.csv")
            network = "管段,起点,终点,汇水面积,径流系数,起点地面标高,终点地面标高\nA,B,C,1,0.5,3,2\n"
            result = pipes("-", "--district", "天河区", "-P", "3", "-o", out, stdin=network.encode())
            self.assertEqual(result.returncode, 2)
            self.assertIn("表头缺少列：管长 L（length 或 管长 或 长度）", result.stderr.decode())
            self.assertFalse(os.path.exists(out))

    def test_model_not_written_for_a_network_not_designed(self):
        with tempfile.TemporaryDirectory() as folder:
            model = os.path.join(folder, "net.inp")
            result = pipes("-", "-P", "3", "--inp", model, stdin=BAD_NETWORK.encode())
            self.assertEqual(result.returncode, 3)
            self.assertIn("--inp：有 12 段未能设计，不写出 SWMM 模型。", result.stderr.decode())
            self.assertFalse(os.path.exists(model))

    def test_markdown_names_the_settings(self):
        result = pipes(os.path.join(DOCS, "sewer_network.csv"), "--district", "天河区", "-P", "3",
                       "--t1", "12", "--format", "md")
        self.assertEqual(result.returncode, 0)
        text = result.stdout.decode()
        self.assertTrue(text.startswith("# 雨水管渠水力计算表\n"))
        self.assertIn("设计重现期 P = 3 年；地面集水时间 t1 = 12 分钟", text)
        self.assertEqual(text.count("\n| Y"), 5)


if __name__ == "__main__":
    unittest.main()
