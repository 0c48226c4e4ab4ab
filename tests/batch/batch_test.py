"""tavrelon-cli batch end to end, its output read back by Python's csv module.

A table of CSV inputs and what each row must become: good rows carry the q
that `tavrelon-cli q` prints for the same district, P, t and method, and the
Q that `tavrelon-cli q --psi --area` prints; bad rows an error that starts
with their line number, also where blank lines, line ends and the reader's
blocks make it easy to get wrong. Then the exit codes, the summary line, -o,
--bom, --stop-on-error, hostile input, a large input, and `q --psi --area`.
Run: python3 batch_test.py path/to/tavrelon-cli"""

import csv
import functools
import io
import os
import random
import subprocess
import sys
import tempfile
import time
import unittest
from dataclasses import dataclass, field
from decimal import ROUND_HALF_UP, Decimal

CLI = sys.argv.pop(1)
csv.field_size_limit(sys.maxsize)  # a too long record comes back whole, up to 1 MiB
ADDED = ["q", "method", "Q", "extrapolation", "error"]
# Where the header names a column in Chinese, so are the added ones, and the
# method column holds the methods' labels.
ADDED_CHINESE = ["暴雨强度q（升/秒·公顷）", "方法", "设计流量Q（升/秒）", "外推说明", "错误"]
METHOD_LABELS = {"按公布图表": "table", "单一重现期公式": "single", "重现期区间公式": "interval", "总公式": "general"}
METHODS = {"auto", "table", "single", "interval", "general"}


def run(args, data=None, timeout=120):
    return subprocess.run([CLI, *args], input=data, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=timeout)


def read_rows(output):
    """Our output, read by a reader that is not ours."""
    return list(csv.reader(io.StringIO(output.decode("utf-8"), newline="")))


def input_records(data, encoding):
    """The input as Python's csv module reads it, blank lines left out; bytes
    that are not characters, and NUL, as U+FFFD, one for each, as the batch
    reads them."""
    text = data.decode(encoding, errors="replace").replace("\x00", "\ufffd")
    return [r for r in csv.reader(io.StringIO(text, newline="")) if r]


# Header names, as the batch finds them (case and blanks aside).
ALIASES = {
    "district": ("district", "地区"), "P": ("p", "重现期"), "t": ("t", "降雨历时", "历时"),
    "method": ("method", "方法"), "psi": ("psi", "径流系数"), "area": ("area", "汇水面积"),
}


def named_in_chinese(header):
    return any(not name.isascii() for name in header
               if name.strip(" \t\u3000").lower() in {n for names in ALIASES.values() for n in names})


def column_map(header):
    found = {}
    for i, name in enumerate(header):
        key = name.strip(" \t\u3000").lower()
        for column, names in ALIASES.items():
            if key in names:
                found[column] = i
    return found


@functools.lru_cache(maxsize=None)
def cli_q(district, P, t, method, psi=None, area=None):
    """What `tavrelon-cli q` prints for the same inputs: (q, Q or None)."""
    args = ["q", district, P, t, "--method", method]
    if psi is not None:
        args += ["--psi", psi, "--area", area]
    result = run(args)
    assert result.returncode == 0, (args, result.stderr.decode())
    lines = result.stdout.decode().splitlines()
    flow = None
    if psi is not None:
        assert lines[1].startswith("Q = ") and lines[1].endswith(" 升/秒"), lines
        flow = lines[1][4:-4]
    return lines[0], flow


def three_decimals(x):
    """The rule of the Q column, written apart from the program: the
    15-significant-digit decimal of the double, then half away from zero."""
    return str(Decimal(f"{x:.14e}").quantize(Decimal("0.001"), rounding=ROUND_HALF_UP))


@dataclass
class Ok:
    method: str = None  # the method column must say this; any method when None
    flow: bool = False  # Q is expected (ψ and F given)


@dataclass
class Err:
    line: object  # the line number, or "first–last"
    fragments: tuple = ()
    original: list = None  # the row's own fields, when Python's csv reads the input otherwise

    def __init__(self, line, *fragments, original=None):
        self.line, self.fragments, self.original = line, fragments, original


@dataclass
class Case:
    name: str
    data: bytes
    rows: list
    args: list = field(default_factory=list)
    encoding: str = "utf-8-sig"
    summary: str = None  # the exact summary line, after "tavrelon-cli: "

    def __post_init__(self):
        if isinstance(self.data, str):
            self.data = self.data.encode()

    @property
    def code(self):
        return 3 if any(isinstance(r, Err) for r in self.rows) else 0


def lines(*rows, end="\n"):
    return "".join(row + end for row in rows)


EVERY_ERROR = lines(
    "district,P,t,psi,area,note",
    "广州,2,5,,,",                   # 2
    ",2,5,,,",                       # 3
    "越秀区,2年,5,,,",               # 4
    "越秀区,0,5,,,",                 # 5
    "越秀区,-2,5,,,",                # 6
    "越秀区,,5,,,",                  # 7
    "越秀区,2,abc,,,",               # 8
    "越秀区,2,0,,,",                 # 9
    "越秀区,2,5,1.2,3,",             # 10
    "越秀区,2,5,0,3,",               # 11
    "越秀区,2,5,0.9,0,",             # 12
    "越秀区,2,5,0.9,-1,",            # 13
    "越秀区,2,5,0.9,,",              # 14
    "越秀区,2,5,,2.5,",              # 15
    "越秀区,2,5",                    # 16
    "越秀区,2,5,,,,extra1,extra2",   # 17
    ",,,,,",                         # 18
    "越秀区,2,5,,,fine",             # 19
)

GB_ROWS = lines(
    "地区,重现期,降雨历时,径流系数,汇水面积,管段",
    "越秀区,2,5,0.9,2.5,干管🌧一",
    "天河区,2.5,10,0.7,1.25,支管二",
    "番禺区,1,200,,,“引号”",
    "广州,2,5,,,错",
    end="\r\n")

ASCII_THEN_GB = ("district,P,t,note\n" + "yuexiu,2,5,W0001\n" * 3000 + "越秀区,2,5,干管\n")

CASES = [
    Case("english header, every method chosen by auto", lines(
        "district,P,t",
        "越秀区,2,5",
        "yuexiu,10,3",
        "HUADU,30,1",
        "番禺区,2,5",
        "越秀区,2.5,5",
        "越秀区,2,5.5",
        "越秀,１０,3"),
        [Ok("table"), Ok("table"), Ok(), Ok("general"), Ok("interval"), Ok("single"), Ok()]),
    Case("the general formula below its rain: no design intensity", lines(
        "district,P,t,psi,area",
        "黄埔区,0.1,105.48,,",
        "黄埔区,0.1224,105.48,,",
        "花都区,0.1,5,0.5,1"),
        [Err(2, "雨强为 -6.784 升/秒·公顷，不大于 0", "重现期应不小于 0.1224 年"), Ok("general"),
         Err(4, "重现期应不小于 0.1794 年")]),
    Case("one column named in Chinese: the added ones are Chinese too", lines(
        "地区,P,t",
        "越秀区,2,5",
        "番禺区,2,5"),
        [Ok("table"), Ok("general")]),
    Case("Chinese header in another order, extra columns, ψ and F", lines(
        "编号,降雨历时,备注,地区,重现期,径流系数,汇水面积",
        'W1,10,"干管, 起点",天河区,5,0.9,2.5',
        "W2,15.5,,白云区,3,0.65,12.75",
        "W3,20,说明,增城区,50,,",
        "W4,7,,海珠区,1.5,1,0.01"),
        [Ok(flow=True), Ok(flow=True), Ok(), Ok(flow=True)]),
    Case("header names with case, blanks and 历时; blanks kept in carried fields", lines(
        " District ,p,历时,METHOD,Psi,AREA,note",
        "  越秀区 ,2,5,,0.5,4,  spaced  ",
        "liwan,0.33,1, Single ,,,"),
        [Ok(flow=True), Ok("single")]),
    Case("BOM, CRLF, quoted fields with commas, quotes and line breaks", (
        "\ufeffdistrict,P,t,note\r\n"
        'yuexiu,2,5,"first line\r\nsecond, line"\r\n'
        'yuexiu,2,5,"say ""hi"""\r\n'
        "nowhere,2,5,x\r\n"
        '"yuexiu","2","5",plain').encode(),
        [Ok(), Ok(), Err(5, "地区“nowhere”"), Ok()],
        summary="batch：读入 4 行（UTF-8），算出 3 行，出错 1 行：第 5 行。"),
    Case("GB18030 as Excel saves it, with a Chinese header",
         GB_ROWS.encode("gb18030"),
         [Ok(flow=True), Ok(flow=True), Ok(), Err(5, "地区“广州”")], encoding="gb18030",
         summary="batch：读入 4 行（GB18030），算出 3 行，出错 1 行：第 5 行。"),
    Case("GB18030 whose first Chinese comes after 64 KiB of ASCII",
         ASCII_THEN_GB.encode("gb18030"), [Ok()] * 3001, encoding="gb18030"),
    Case("UTF-8 with BOM and a Chinese header", lines(
        "\ufeff地区,重现期,历时,方法",
        "越秀,10,3,",
        "荔湾,0.33,1,single").encode("utf-8"),
        [Ok("table"), Ok("single")]),
    Case("a method per row", lines(
        "district,P,t,method",
        "越秀区,2,5,",
        "越秀区,2,5,general",
        "越秀区,2,5,按公布图表",
        "越秀区,2,5, Single ",
        "越秀区,2.5,5,interval",
        "越秀区,2,5,fastest",
        "番禺区,2,5,table",
        "越秀区,2,5.5,table"),
        [Ok("table"), Ok("general"), Ok("table"), Ok("single"), Ok("interval"),
         Err(7, "方法“fastest”"), Err(8, "地区"), Err(9, "降雨历时 t")]),
    Case("--method for rows without a method of their own", lines(
        "district,P,t,method",
        "越秀区,2,5,",
        "越秀区,2,5,table"),
        [Ok("general"), Ok("table")], args=["--method", "general"]),
    Case("every error kind with its line", EVERY_ERROR.encode(),
         [Err(2, "地区“广州”不是可选的地区"), Err(3, "地区：为空"), Err(4, "重现期 P", "2年"),
          Err(5, "重现期 P"), Err(6, "重现期 P"), Err(7, "重现期 P：为空"),
          Err(8, "降雨历时 t", "abc"), Err(9, "降雨历时 t"), Err(10, "径流系数 ψ"),
          Err(11, "径流系数 ψ"), Err(12, "汇水面积 F"), Err(13, "汇水面积 F"),
          Err(14, "汇水面积 F：为空"), Err(15, "径流系数 ψ：为空"),
          Err(16, "字段过少", "表头有 6 列，此行有 3 列"),
          Err(17, "字段过多", "此行有 8 列", "error 列之后"), Err(18, "此行为空"), Ok()],
         summary="batch：读入 18 行（UTF-8），算出 1 行，出错 17 行：第 2、3、4、5、6 行等。"),
    Case("quotes against RFC 4180: the line's text in the first column", lines(
        "district,P,t,note",
        'yuexiu,2,5,a"b',
        'yuexiu,"2"x,5,c',
        "yuexiu,2,5,after"),
        [Err(2, "不是可用的 CSV 记录", original=['yuexiu,2,5,a"b', "", "", ""]),
         Err(3, "不是可用的 CSV 记录", original=['yuexiu,"2"x,5,c', "", "", ""]), Ok()]),
    Case("a quote open to the end of the input", (
        "district,P,t,note\n"
        "yuexiu,2,5,fine\n"
        'yuexiu,2,5,"never closed\nstill open\n').encode(),
        [Ok(), Err("3–4", "引号到输入结束都没有配对",
                   original=['yuexiu,2,5,"never closed\nstill open\n', "", "", ""])]),
    # The encoding is decided on the 64 KiB after the first Chinese: the
    # byte that is not UTF-8 comes after them.
    Case("NUL bytes, and bytes that are not UTF-8 in a UTF-8 file", (
        "地区,重现期,降雨历时,备注\n越秀区,2,5,a\x00b\n".encode() +
        "越秀区,2,5,filler filler\n".encode() * 3000 +
        "越秀区,2,5,c".encode() + b"\xff" + "d\n越秀区,2,5,fine\n".encode()),
        [Err(2, "NUL", original=["越秀区", "2", "5", "a\ufffdb"])] + [Ok()] * 3000 +
        [Err(3003, "无法按 UTF-8 解码", original=["越秀区", "2", "5", "c\ufffdd"]), Ok()]),
    Case("--stop-on-error stops at the first bad row", lines(
        "district,P,t",
        "yuexiu,2,5",
        "nowhere,2,5",
        "yuexiu,2,5"),
        [Ok(), Err(3, "地区")], args=["--stop-on-error"],
        summary="batch：读入 2 行（ASCII），算出 1 行，出错 1 行：第 3 行；"
                "遇到第一个出错的行即停止（--stop-on-error）。"),
    Case("a header only", lines("district,P,t"), [],
         summary="batch：读入 0 行（ASCII），算出 0 行，出错 0 行；输入只有表头。"),
]


class BatchTable(unittest.TestCase):
    def check_case(self, case):
        result = run(["batch", *case.args], case.data)
        complaint = result.stderr.decode()
        self.assertEqual(result.returncode, case.code, complaint)
        out = read_rows(result.stdout)
        records = input_records(case.data, case.encoding)
        header = records[0]
        chinese = named_in_chinese(header)
        self.assertEqual(out[0], header + (ADDED_CHINESE if chinese else ADDED))
        width = len(header)
        columns = column_map(header)
        self.assertEqual(len(out) - 1, len(case.rows))
        for index, (expected, row) in enumerate(zip(case.rows, out[1:])):
            own = expected.original if isinstance(expected, Err) and expected.original else records[index + 1]
            where = f"row {index + 1}: {row}"
            padded = own[:width] + [""] * (width - len(own))
            self.assertEqual(row[:width], padded, where)
            self.assertEqual(row[width + 5:], own[width:], where)
            q, method, flow, note, error = row[width:width + 5]
            if isinstance(expected, Err):
                self.assertEqual((q, method, flow, note), ("", "", "", ""), where)
                self.assertTrue(error.startswith(f"第 {expected.line} 行："), where)
                for fragment in expected.fragments:
                    self.assertIn(fragment, error, where)
                continue
            self.assertEqual(error, "", where)
            if chinese:
                self.assertIn(method, METHOD_LABELS, where)
                method = METHOD_LABELS[method]
            self.assertIn(method, METHODS - {"auto"}, where)
            if expected.method:
                self.assertEqual(method, expected.method, where)
            chosen = own[columns["method"]].strip() if "method" in columns else ""
            if not chosen:
                chosen = case.args[case.args.index("--method") + 1] if "--method" in case.args else "auto"
            psi = own[columns["psi"]] if "psi" in columns and own[columns["psi"]] else None
            area = own[columns["area"]] if psi else None
            expected_q, expected_flow = cli_q(own[columns["district"]], own[columns["P"]],
                                              own[columns["t"]], chosen.lower(), psi, area)
            self.assertEqual(q, expected_q, where)
            if expected.flow:
                self.assertEqual(flow, expected_flow, where)
                self.assertEqual(flow, three_decimals(float(psi) * float(q) * float(area)), where)
            else:
                self.assertEqual(flow, "", where)
        summary = [line for line in complaint.splitlines() if "batch：读入" in line]
        self.assertEqual(len(summary), 1, complaint)
        if case.summary:
            self.assertEqual(summary[0], "tavrelon-cli: " + case.summary)


for number, case in enumerate(CASES):
    def test(self, case=case):
        self.check_case(case)
    test.__doc__ = case.name
    setattr(BatchTable, f"test_{number:02d}", test)


# Line numbers where they are easiest to get wrong. Every data row is bad
# ("nowhere" is no district) unless a long filler row, so each row's error
# names the line it must: "" for a good row.
HEAD, BAD = "district,P,t,note\n", "nowhere,2,5,x\n"
BLOCK = 64 * 1024  # the pieces the reader is given
MIB = 1024 * 1024  # the longest record, its line break included


def line_ends(name, template, expected):
    """The template ("\n" ends its lines) with LF, CRLF and CR alone."""
    return [(f"{name}, {label}", template.replace("\n", end).encode(), expected)
            for label, end in (("LF", "\n"), ("CRLF", "\r\n"), ("CR", "\r"))]


def across_block_edge(template, filler="yuexiu,2,5,"):
    """The template with FILL grown into a good row long enough that the
    second block of input starts where | stands."""
    before, after = template.split("|")
    pad = BLOCK - len(before.replace("FILL", "").encode()) - len(filler)
    return (before.replace("FILL", filler + "x" * pad) + after).encode()


LINE_CASES = [
    *line_ends("a blank line at the start", "\n" + HEAD + BAD + BAD, ["3", "4"]),
    *line_ends("several blank lines between records", HEAD + BAD + "\n" + BAD + "\n\n\n" + BAD,
               ["2", "4", "8"]),
    *line_ends("blank lines at the end", HEAD + BAD + BAD + "\n\n", ["2", "3"]),
    *line_ends("a last row without a line break after blank lines",
               HEAD + "\n\n" + BAD.strip(), ["4"]),
    *line_ends("a quoted field over several lines, a blank one among them, then bad rows",
               HEAD + 'nowhere,2,5,"a\nb\n\nc"\n' + BAD + "\n" + BAD, ["2–5", "6", "8"]),
    *line_ends("a quote open to the end, blank lines in it",
               HEAD + BAD + 'nowhere,2,5,"open\n\nstill\n\n', ["2", "3–6"]),
    *line_ends("quotes against RFC 4180, then a blank line",
               HEAD + 'nowhere,2,5,a"b\n\n' + BAD, ["2", "4"]),
    *line_ends("a BOM", "\ufeff" + HEAD + "\n" + BAD, ["3"]),
    ("GB18030, blank lines and a quoted line break", (
        "地区,重现期,降雨历时,备注\r\n\r\n广州,2,5,错\r\n\"越秀\r\n区\",2,5,二\r\n\r\n\r\n广州,2,5,三\r\n"
        ).encode("gb18030"), ["3", "4–5", "8"]),
    ("GB18030, rows after the 64 KiB that decide it", (
        "地区,重现期,降雨历时,备注\n" + "越秀区,2,5,填充\n" * 5000 + "\n广州,2,5,错\n\n\n广州,2,5,三\n"
        ).encode("gb18030"), [""] * 5000 + ["5003", "5006"]),
    ("LF, a blank line at the block edge",
     across_block_edge(HEAD + "FILL\n|\n" + BAD), ["", "4"]),
    ("CRLF cut by the block edge",
     across_block_edge(HEAD + "FILL\r|\n" + BAD), ["", "3"]),
    ("CRLF, a blank line at the block edge",
     across_block_edge(HEAD + "FILL\r\n|\r\n" + BAD), ["", "4"]),
    ("CR, a blank line at the block edge",
     across_block_edge(HEAD + "FILL\r|\r" + BAD), ["", "4"]),
    ("LF, a bad row cut by the block edge, then a blank line",
     across_block_edge(HEAD + "FILL\nnowh|ere,2,5,x\n\n" + BAD), ["", "3", "5"]),
    ("LF, a quoted field over the block edge",
     across_block_edge(HEAD + 'FILL\nnowhere,2,5,"a\n|\nb"\n' + BAD), ["", "3–5", "6"]),
    ("CRLF, a quoted field whose CRLF the block edge cuts",
     across_block_edge(HEAD + 'FILL\r\nnowhere,2,5,"a\r|\nb"\r\n' + BAD), ["", "3–4", "5"]),
    ("LF, quotes against RFC 4180 in a line the block edge cuts",
     across_block_edge(HEAD + 'FILL\nnowhere,2,5,a"b|cd\n\n' + BAD), ["", "3", "5"]),
    ("CRLF, quotes against RFC 4180 before a CRLF the block edge cuts",
     across_block_edge(HEAD + 'FILL\r\nnowhere,2,5,a"b\r|\n\r\n' + BAD), ["", "3", "5"]),
    ("a record over 1 MiB, then a blank line",
     (HEAD + "nowhere,2,5," + "x" * (2 * 1024 * 1024) + "\n\n" + BAD).encode(), ["2", "4"]),
    # The limit passed at the LF of a CRLF in a quoted field: the lines
    # after it are counted on from that CRLF, once.
    ("a record over 1 MiB whose limit falls on the LF of a CRLF",
     (HEAD + 'nowhere,2,5,"' + "x" * (MIB - 1 - len('nowhere,2,5,"')) + '\r\nmore"\r\n' + BAD
      ).encode(), ["2–3", "3", "4"]),
]


class LineNumbers(unittest.TestCase):
    def test_each_error_names_its_line(self):
        for name, data, expected in LINE_CASES:
            with self.subTest(name), tempfile.NamedTemporaryFile(suffix=".csv") as f:
                # A file, read in whole blocks, so the block edges fall where the case puts them.
                f.write(data)
                f.flush()
                result = run(["batch", f.name])
                self.assertEqual(result.returncode, 3, result.stderr.decode())
                out = read_rows(result.stdout)
                error = len(out[0]) - 1  # the last added column, in English or Chinese
                lines = [row[error].split("：", 1)[0] for row in out[1:]]
                self.assertEqual(lines, [f"第 {line} 行" if line else "" for line in expected])


class GoodRowsAgreeWithQ(unittest.TestCase):
    def test_random_rows(self):
        """Random districts, periods, durations and methods: each good row's q
        is what `tavrelon-cli q` prints, each Q what `q --psi --area` prints."""
        rng = random.Random(20261213)
        districts = ["越秀区", "荔湾", "haizhu", "天河区", "白云区", "南沙区", "huadu",
                     "番禺区", "黄埔区", "增城区", "conghua"]
        periods = ["0.25", "0.33", "0.5", "1", "2", "3", "5", "10", "20", "30", "50", "100",
                   "1.5", "2.5", "7", "40", "0.3"]
        rows = ["district,P,t,method,psi,area"]
        for _ in range(160):
            t = str(rng.randint(1, 200)) if rng.random() < 0.6 else f"{rng.uniform(1, 200):.2f}"
            method = rng.choice(["", "", "table", "single", "interval", "general"])
            psi, area = (f"{rng.uniform(0.2, 1):.2f}", f"{rng.uniform(0.01, 30):.3f}") \
                if rng.random() < 0.5 else ("", "")
            rows.append(",".join([rng.choice(districts), rng.choice(periods), t, method, psi, area]))
        result = run(["batch"], ("\n".join(rows) + "\n").encode())
        self.assertIn(result.returncode, (0, 3))
        out = read_rows(result.stdout)
        self.assertEqual(len(out), len(rows))
        good = 0
        for source, row in zip(rows[1:], out[1:]):
            district, P, t, method, psi, area = source.split(",")
            q, used, flow, _, error = row[6:11]
            if error:
                # The same inputs refused by `q` too, with the same sentence.
                refused = run(["q", district, P, t, "--method", method or "auto"])
                self.assertEqual(refused.returncode, 2)
                self.assertIn(refused.stderr.decode().strip().split("：", 1)[1], error)
                continue
            good += 1
            expected_q, expected_flow = cli_q(district, P, t, method or "auto",
                                              psi or None, area or None)
            self.assertEqual(q, expected_q, source)
            self.assertEqual(flow, expected_flow or "", source)
        self.assertGreater(good, 80)


class ExitCodesAndFiles(unittest.TestCase):
    GOOD = b"district,P,t\nyuexiu,2,5\n"

    def fails(self, args, data, code, fragment):
        result = run(["batch", *args], data)
        self.assertEqual(result.returncode, code, result.stderr.decode())
        self.assertIn(fragment, result.stderr.decode())
        return result

    def test_inputs_that_cannot_be_used(self):
        for data, fragment in [
            (b"", "输入为空"),
            (b"\n\n", "输入为空"),
            (b"district,P\nyuexiu,2\n", "降雨历时 t"),
            (b"a,b\n1,2\n", "表头缺少列"),
            (b"district,P,t,psi\nyuexiu,2,5,0.9\n", "汇水面积 F"),
            (b"district,P,t,P\n", "只能有一列"),
            ("district,P,t\n".encode("utf-16"), "UTF-16"),
            (b'"district,P,t\n', "表头"),
        ]:
            with self.subTest(data=data[:20]):
                result = self.fails([], data, 2, fragment)
                self.assertEqual(result.stdout, b"")

    def test_unreadable_input(self):
        self.fails(["/nonexistent/table.csv"], None, 2, "不存在")
        with tempfile.TemporaryDirectory() as folder:
            self.fails([folder], None, 2, "文件夹")

    def test_bad_method_option(self):
        self.fails(["--method", "fastest"], self.GOOD, 2, "--method")

    def test_output_cannot_be_written(self):
        self.fails(["-o", "/nonexistent/out.csv"], self.GOOD, 1, "文件夹不存在")
        with open("/dev/full", "wb") as full:
            result = subprocess.run([CLI, "batch"], input=self.GOOD, stdout=full,
                                    stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(result.returncode, 1)

    def test_file_output_is_complete_or_absent(self):
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "in.csv")
            target = os.path.join(folder, "out.csv")
            with open(source, "wb") as f:
                f.write(self.GOOD + b"nowhere,2,5\n")
            result = run(["batch", source, "-o", target])
            self.assertEqual(result.returncode, 3)
            with open(target, "rb") as f:
                self.assertEqual(len(read_rows(f.read())), 3)
            self.assertEqual(sorted(os.listdir(folder)), ["in.csv", "out.csv"])
            os.remove(target)
            # Stopped, or unusable: no file at all, and nothing left behind.
            self.assertEqual(run(["batch", source, "-o", target, "--stop-on-error"]).returncode, 3)
            with open(source, "wb") as f:
                f.write(b"a,b\n")
            self.assertEqual(run(["batch", source, "-o", target]).returncode, 2)
            self.assertEqual(os.listdir(folder), ["in.csv"])
            # Over its own input: refused, the input untouched.
            self.assertEqual(run(["batch", source, "-o", source]).returncode, 2)
            with open(source, "rb") as f:
                self.assertEqual(f.read(), b"a,b\n")

    def test_stdin_file_and_dash_agree(self):
        with tempfile.NamedTemporaryFile(suffix=".csv") as f:
            f.write(self.GOOD)
            f.flush()
            by_name = run(["batch", f.name])
        self.assertEqual(run(["batch"], self.GOOD).stdout, by_name.stdout)
        self.assertEqual(run(["batch", "-"], self.GOOD).stdout, by_name.stdout)
        self.assertEqual(run(["batch", "-", "-o", "-"], self.GOOD).stdout, by_name.stdout)

    def test_bom_and_line_ends(self):
        plain = run(["batch"], self.GOOD).stdout
        with_bom = run(["batch", "--bom"], self.GOOD).stdout
        self.assertFalse(plain.startswith(b"\xef\xbb\xbf"))
        self.assertEqual(with_bom, b"\xef\xbb\xbf" + plain)
        self.assertTrue(plain.endswith(b"\r\n"))

    def test_too_long_record(self):
        data = (b"district,P,t,note\n" + b"yuexiu,2,5," + b"x" * (2 * 1024 * 1024) +
                b"\nyuexiu,2,5,after\n")
        result = run(["batch"], data)
        self.assertEqual(result.returncode, 3)
        out = read_rows(result.stdout)
        self.assertEqual(len(out), 3)
        self.assertTrue(out[1][0].startswith("yuexiu,2,5,xxx"))
        self.assertLessEqual(len(out[1][0]), 1024 * 1024)
        self.assertTrue(out[1][8].startswith("第 2 行："), out[1][8])
        self.assertIn("1 MiB", out[1][8])
        self.assertEqual(out[2][8], "")


class HostileInput(unittest.TestCase):
    def bounded(self, data, codes=(2, 3), timeout=60):
        start = time.monotonic()
        result = run(["batch"], data, timeout=timeout)
        self.assertIn(result.returncode, codes, result.stderr.decode(errors="replace")[:300])
        self.assertLess(len(result.stderr), 4000)
        return result, time.monotonic() - start

    def test_binary_garbage(self):
        rng = random.Random(7)
        for size in (1, 100, 100_000):
            with self.subTest(size=size):
                self.bounded(bytes(rng.getrandbits(8) for _ in range(size)))

    def test_garbage_rows_under_a_good_header(self):
        rng = random.Random(8)
        garbage = bytes(rng.getrandbits(8) for _ in range(200_000))
        result, _ = self.bounded(b"district,P,t\n" + garbage, codes=(3,))
        out = read_rows(result.stdout)
        self.assertTrue(all(row[7] for row in out[1:]))  # every row says why

    def test_nul_bytes(self):
        self.bounded(b"\x00" * 10_000)
        result, _ = self.bounded(b"district,P,t\nyuexiu,2,\x005\n", codes=(3,))
        self.assertIn("NUL", read_rows(result.stdout)[1][-1])

    def test_a_million_columns(self):
        # A header of 10^6 names is over the 1 MiB limit; 10^6 empty names is not.
        self.bounded(b"c," * 1_000_000 + b"c\n", codes=(2,))
        self.bounded(b"," * 999_999 + b"\n", codes=(2,))
        row = b"yuexiu,2,5" + b"," * 999_997
        result, _ = self.bounded(b"district,P,t\n" + row + b"\n", codes=(3,))
        out = read_rows(result.stdout)
        self.assertEqual(len(out[1]), 3 + 5 + 999_997)
        self.assertIn("字段过多", out[1][7])

    def test_large_input_keeps_every_row(self):
        rows = 200_000
        data = b"district,P,t,note\n" + b"".join(
            b"yuexiu,2,%d,r%d\n" % (i % 200 + 1, i) for i in range(rows))
        result, seconds = self.bounded(data, codes=(0,), timeout=300)
        out = read_rows(result.stdout)
        self.assertEqual(len(out), rows + 1)
        self.assertEqual([row[3] for row in out[1:]], [f"r{i}" for i in range(rows)])


class DesignFlowInQ(unittest.TestCase):
    def test_second_line_is_the_flow(self):
        result = run(["q", "越秀区", "2", "5", "--psi", "0.9", "--area", "2.5"])
        self.assertEqual(result.returncode, 0)
        q, flow = result.stdout.decode().splitlines()
        self.assertEqual(flow, f"Q = {three_decimals(0.9 * float(q) * 2.5)} 升/秒")
        explained = run(["q", "越秀区", "2", "5", "--psi", "0.9", "--area", "2.5", "--explain"])
        self.assertEqual(explained.stdout.decode().splitlines()[:2], [q, flow])

    def test_without_flow_one_line(self):
        self.assertEqual(run(["q", "越秀区", "2", "5"]).stdout.decode().count("\n"), 1)

    def test_domain_errors(self):
        for args, fragment in [
            (["--psi", "0.9"], "--area"),
            (["--area", "2"], "--psi"),
            (["--psi", "1.5", "--area", "2"], "径流系数 ψ"),
            (["--psi", "0", "--area", "2"], "径流系数 ψ"),
            (["--psi", "abc", "--area", "2"], "径流系数 ψ"),
            (["--psi", "0.5", "--area", "0"], "汇水面积 F"),
            (["--psi", "0.5", "--area", "-3"], "汇水面积 F"),
        ]:
            with self.subTest(args=args):
                result = run(["q", "越秀区", "2", "5", *args])
                self.assertEqual(result.returncode, 2)
                self.assertIn(fragment, result.stderr.decode())
                self.assertEqual(result.stdout, b"")


if __name__ == "__main__":
    unittest.main(verbosity=2)
