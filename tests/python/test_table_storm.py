import csv
import io

import numpy as np
import pytest

import tavrelon


@pytest.mark.parametrize(
    "district, options, kwargs",
    [
        ("越秀区", [], {}),
        ("花都区", ["--periods", "2,30,7", "--durations", "5-60/5"], {"periods": [2, 30, 7], "durations": list(range(5, 65, 5))}),
        ("番禺区", ["--method", "general", "--durations", "0.5,1,200"], {"method": "general", "durations": [0.5, 1, 200]}),
    ],
)
def test_table_equals_the_command_lines_csv(cli, district, options, kwargs):
    result = cli.run("table", district, "--format", "csv", *options)
    assert result.returncode == 0, result.stderr
    header, *rows = list(csv.reader(io.StringIO(result.stdout)))
    table = tavrelon.table(district, **kwargs)
    assert header[1:] == table.labels
    assert [float(row[0]) for row in rows] == table.durations.tolist()
    assert [row[1:] for row in rows] == table.texts.tolist()
    assert table.values.shape == (len(rows), len(header) - 1)


@pytest.mark.parametrize(
    "periods, durations",
    [([2, 100], [10, 200]), ([2, 150], [10, 200]), ([2, 100], [200, 200.5]), ([1000], [250])],
)
def test_table_extrapolation_is_the_line_under_the_command_lines_csv(cli, periods, durations):
    text = lambda values: ",".join(f"{v:g}" for v in values)
    result = cli.run("table", "番禺区", "--periods", text(periods), "--durations", text(durations))
    assert result.returncode == 0, result.stderr
    records = list(csv.reader(io.StringIO(result.stdout)))
    table = tavrelon.table("番禺区", periods=periods, durations=durations)
    beyond = records[1 + len(durations):]
    assert beyond == ([[table.extrapolation]] if table.extrapolation else [])
    assert table.extrapolation.startswith("外推：") or (max(periods) <= 100 and max(durations) <= 200)


def test_explain_ends_with_the_extrapolation_sentence():
    assert tavrelon.explain("天河区", 5, 250)[-1] == (
        "外推：降雨历时 250 分钟超出公布的 200 分钟，此值由公式外推，未经公布图表校核。")
    assert not any("外推" in line for line in tavrelon.explain("天河区", 5, 200))


def test_table_refuses_a_cell_outside_its_method():
    with pytest.raises(ValueError, match="降雨历时 t"):
        tavrelon.table("越秀区", periods=[2], durations=[5, 201], method="table")


def test_table_to_pandas_has_durations_down_and_periods_across():
    table = tavrelon.table("越秀区", periods=[2, 5, 10], durations=[5, 10, 30, 60])
    frame = table.to_pandas()
    assert frame.shape == (4, 3)
    assert frame.index.name == "t" and frame.columns.name == "P"
    assert frame.index.tolist() == [5, 10, 30, 60]
    assert frame.columns.tolist() == [2, 5, 10]
    assert frame.loc[30, 5.0] == tavrelon.intensity("越秀区", 5, 30)


@pytest.mark.parametrize(
    "district, P, duration, step, peak, pattern",
    [
        ("越秀区", 2, 60, 5, 0.4, "chicago"),
        ("花都区", 7, 120, 10, 0.35, "alternating-block"),
        ("番禺区", 50, 6.6, 2.2, 0.5, "chicago"),
        ("从化区", 3, 200, 1, 0.3, "alternating-block"),
    ],
)
def test_storm_totals_equal_the_depth_of_its_duration(district, P, duration, step, peak, pattern):
    storm = tavrelon.storm(district, P, duration, step, peak, pattern)
    q = tavrelon.intensity(district, P, duration, storm.method)
    depth = q * duration * 0.006  # 升/秒·公顷 over minutes to mm
    assert storm.total_depth == pytest.approx(depth, rel=1e-12)
    assert storm.depth.sum() == pytest.approx(depth, rel=1e-12)
    assert storm.cumulative[-1] == storm.total_depth
    assert storm.end[-1] == duration and storm.start[0] == 0
    assert np.allclose(storm.mm_per_hour, storm.intensity * 0.36)


def test_storm_refuses_inputs_out_of_range():
    with pytest.raises(ValueError, match="雨峰系数 r"):
        tavrelon.storm("越秀区", 2, 60, 5, 1.0)
    with pytest.raises(ValueError, match="雨型"):
        tavrelon.storm("越秀区", 2, 60, 5, 0.4, "triangle")


def test_storm_to_pandas_has_one_row_per_step():
    storm = tavrelon.storm("越秀区", 2, 60, 5, 0.4)
    frame = storm.to_pandas()
    assert frame.shape == (12, 6)
    assert frame.columns.tolist() == ["start", "end", "depth", "mm_per_hour", "intensity", "cumulative"]
    assert frame.index.name == "step" and frame.index.tolist() == list(range(1, 13))
    assert frame["depth"].idxmax() == storm.peak_step + 1


def test_to_pandas_without_pandas_says_what_to_install(monkeypatch):
    import sys

    monkeypatch.setitem(sys.modules, "pandas", None)
    with pytest.raises(ImportError, match="python3-pandas"):
        tavrelon.table("越秀区", periods=[2], durations=[5]).to_pandas()
