"""design_pipes against tavrelon-cli pipes on the same networks: every
number equal as the command line prints it, the same sentences for a bad
network, and the settings refused by their keywords."""

import csv
import doctest
import io
import os
import random

import pandas
import pytest

import tavrelon

DOCS = os.path.join(os.path.dirname(__file__), "..", "..", "docs")

# Decimals each computed column is printed with; None: as few as needed.
DECIMALS = {
    "总汇水面积ΣF（公顷）": None, "ΣψF（公顷）": None, "平均径流系数ψ": 3,
    "管内流行时间Σt2（分钟）": 2, "降雨历时t（分钟）": 2, "管径D（毫米）": 0, "坡度i（‰）": 1,
    "流速v（米/秒）": 2, "输水能力Q'（升/秒）": 1, "本段流行时间t2（分钟）": 2, "降落量i·L（米）": 3,
    "起点管顶标高（米）": 3, "终点管顶标高（米）": 3, "起点管内底标高（米）": 3,
    "终点管内底标高（米）": 3, "起点埋深（米）": 3, "终点埋深（米）": 3,
}
# q and Q are printed by the library's own rules for them, ties included.
THREE_DECIMALS = ["暴雨强度q（升/秒·公顷）", "设计流量Q（升/秒）"]
TEXTS = ["方法", "说明", "错误"]


def printed(value, decimals):
    if decimals is None:
        return f"{value:.6f}".rstrip("0").rstrip(".")
    return f"{value:.{decimals}f}"


def generated(seed, count):
    rng = random.Random(seed)
    rows, ground = [], [rng.uniform(5, 20)]
    for j in range(1, count + 1):
        parent = rng.randrange(max(0, j - 3), j)
        length = rng.choice([30, 45.5, 60, 80])
        ground.append(ground[parent] + length * rng.choice([0, 0.001, 0.004, 0.02, 0.08]))
        rows.append({"管段": f"W{j}", "起点": f"M{j}", "终点": f"M{parent}", "管长": length,
                     "汇水面积": round(rng.uniform(0, 0.5), 3), "径流系数": round(rng.uniform(0.4, 0.9), 2),
                     "起点地面标高": round(ground[j], 2), "终点地面标高": round(ground[parent], 2)})
    rng.shuffle(rows)
    return pandas.DataFrame(rows)


def cli_table(cli, frame, *args):
    with io.StringIO() as text:
        frame.to_csv(text, index=False)
        path = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"net_{os.getpid()}.csv")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.getvalue())
    try:
        result = cli.run("pipes", path, *args)
    finally:
        os.remove(path)
    return result, list(csv.DictReader(io.StringIO(result.stdout, newline="")))


@pytest.mark.parametrize("name, frame, district, period", [
    ("worked example", pandas.read_csv(os.path.join(DOCS, "sewer_network.csv")), "天河区", 3),
    ("generated, 越秀区", generated(1, 60), "越秀区", 5),
    ("generated, 番禺区", generated(2, 40), "番禺区", 2),
])
def test_every_number_as_the_command_line_prints_it(cli, name, frame, district, period):
    table = tavrelon.design_pipes(frame, district, period=period)
    result, rows = cli_table(cli, frame, "--district", district, "-P", str(period))
    assert result.returncode == 0, result.stderr
    assert list(table.columns) == list(rows[0].keys())
    for (_, ours), theirs in zip(table.iterrows(), rows):
        for column, decimals in DECIMALS.items():
            assert printed(ours[column], decimals) == theirs[column], (name, theirs["管段"], column)
        for column in THREE_DECIMALS:
            assert abs(ours[column] - float(theirs[column])) <= 0.0005 + 1e-9, (name, column)
        for column in TEXTS:
            assert ours[column] == theirs[column]


BAD = pandas.DataFrame({
    "segment": ["A1", "A2", "A3", "L1", "L2"],
    "from": ["A", "B", "C", "P", "Q"],
    "to": ["B", "C", "D", "Q", "P"],
    "length": [50, "abc", 40, 10, 10],
    "area": [1.0, 1.0, 1.0, 0.1, 0.1],
    "psi": [0.65, 0.65, 0.65, 0.5, 0.5],
    "ground_from": [10.35, 10.0, 9.9, 5, 5],
    "ground_to": [10.0, 9.9, 9.8, 5, 5],
})


def test_a_bad_network_raises_the_first_refusal(cli):
    with pytest.raises(ValueError, match="^第 3 行：管长 L：“abc”不是数字。$"):
        tavrelon.design_pipes(BAD, "天河区", period=3)


def test_kept_errors_are_the_command_lines(cli):
    table = tavrelon.design_pipes(BAD, "天河区", period=3, errors="keep")
    result, rows = cli_table(cli, BAD, "--district", "天河区", "-P", "3")
    assert result.returncode == 3
    assert table["错误"].tolist() == [row["错误"] for row in rows]
    assert table["错误"][2] == "第 4 行：未设计：上游管段 A2（第 3 行）未能设计。"
    assert table["管径D（毫米）"].isna().tolist() == [False, True, True, True, True]


@pytest.mark.parametrize("keywords, message", [
    ({"period": 0}, "period=：应为大于 0 的年数，0 不是。"),
    ({"period": 3, "t1": -1}, "t1=：应为大于 0 的分钟数，-1 不是。"),
    ({"period": 3, "vmax": 0.5}, "vmax=：应大于最小设计流速 0.75 米/秒，0.5 不是。"),
    ({"period": 3, "diameters": [300, 200]}, "diameters=：应由小到大、各不相同，200 排在 300 之后。"),
    ({"period": 3, "errors": "ignore"}, "errors=："),
])
def test_settings_named_by_their_keywords(keywords, message):
    with pytest.raises(ValueError, match="^" + message):
        tavrelon.design_pipes(BAD, "天河区", **keywords)


def test_a_mapping_without_district_asks_for_one():
    with pytest.raises(ValueError, match="^district=："):
        tavrelon.design_pipes(BAD.to_dict("list"), period=3, errors="keep")
    table = tavrelon.design_pipes(BAD.to_dict("list"), "tianhe", period=3, errors="keep")
    assert table["管径D（毫米）"][0] == 500  # 302.8 L/s at 7.0‰


def test_docstring_example():
    finder = doctest.DocTestFinder()
    runner = doctest.DocTestRunner()
    for test in finder.find(tavrelon.design_pipes, "design_pipes", globs={}):
        runner.run(test)
    assert runner.failures == 0 and runner.tries >= 3
