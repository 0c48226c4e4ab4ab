import csv
import io
import math

import numpy as np
import pytest

import tavrelon


@pytest.mark.parametrize(
    "district, t, unit, value",
    [
        ("越秀区", 60, "depth", 95.4),
        ("花都区", 30, "intensity", 140),
        ("从化区", 5, "q", 700),
        ("增城区", 120, "q", 200),
        ("天河区", 10, "q", 100),  # below 0.25 years
        ("番禺区", 10, "q", 5000),  # above 100 years
    ],
)
def test_return_period_agrees_with_the_command_line(cli, district, t, unit, value):
    result = cli.run("period", district, str(t), f"--{unit}", str(value))
    assert result.returncode == 0, result.stderr
    P, side = tavrelon.return_period(district, t, **{unit: value}, side=True)
    text = result.stdout.strip()
    if text.startswith("<"):
        assert math.isnan(P) and side == -1
    elif text.startswith(">"):
        assert math.isnan(P) and side == 1
    else:
        assert f"{P:.2f}" == text and side == 0


def test_return_period_broadcasts_and_marks_each_side():
    q = np.array([[0.0], [500.0], [1e4]])
    P, side = tavrelon.return_period(["越秀区", "番禺区"], 5, q=q, side=True)
    assert P.shape == side.shape == (3, 2)
    assert side.tolist() == [[-1, -1], [0, 0], [1, 1]]
    assert np.isnan(P[0]).all() and np.isnan(P[2]).all()
    assert ((P[1] > 0.25) & (P[1] < 100)).all()
    # The same observation in every unit gives the same years.
    depth = 500 * 0.36 * 5 / 60
    assert tavrelon.return_period("越秀区", 5, depth=depth) == pytest.approx(P[1, 0], rel=1e-12)
    extrapolated = tavrelon.return_period("番禺区", 5, q=100.0, extrapolate=True)
    assert 0 < extrapolated < 0.25


def test_return_period_names_the_element_it_refuses():
    with pytest.raises(ValueError, match=r"下标 \(1,\)：降雨历时 t"):
        tavrelon.return_period("越秀区", [5, 0], q=100)
    assert np.isnan(tavrelon.return_period("越秀区", [5, 0], q=100, errors="nan")[1])
    with pytest.raises(ValueError, match="只能给出一个"):
        tavrelon.return_period("越秀区", 5, q=100, depth=3)


def record():
    times = np.arange("2026-06-01T08:01", "2026-06-01T09:01", dtype="datetime64[m]")
    depths = np.zeros(60)
    depths[10:20] = 2.5  # 08:11 to 08:20
    depths[39] = 15  # 08:40
    return times, depths


def test_event_equals_the_command_lines_table(cli, tmp_path):
    times, depths = record()
    path = tmp_path / "record.csv"
    path.write_text("time,rain\n" + "".join(
        f"{str(t).replace('T', ' ')},{d}\n" for t, d in zip(times, depths)))
    result = cli.run("event", "越秀区", str(path), "--durations", "5,10,30,60")
    assert result.returncode == 0, result.stderr
    _, *rows = list(csv.reader(io.StringIO(result.stdout)))
    event = tavrelon.event("越秀区", times, depths, durations=[5, 10, 30, 60])
    frame = event.to_pandas()
    assert frame.index.tolist() == [int(r[0]) for r in rows]
    assert [f"{x:.3f}" for x in event.depth] == [r[1] for r in rows]
    assert event.start == [r[2] for r in rows]
    assert frame["return_period_text"].tolist() == [r[6] for r in rows]
    # Texts read as times give the same maxima as datetime64.
    again = tavrelon.event("越秀区", [str(t) for t in times], depths, durations=[5, 10, 30, 60])
    assert again.depth.tolist() == event.depth.tolist()


def test_event_refuses_a_record_it_cannot_read_right():
    times, depths = record()
    depths[5] = -1
    with pytest.raises(ValueError, match="下标 5：雨量 -1 为负"):
        tavrelon.event("越秀区", times, depths)
    with pytest.raises(ValueError, match="早于"):
        tavrelon.event("越秀区", times[::-1], np.zeros(60))
    with pytest.raises(ValueError, match="等长"):
        tavrelon.event("越秀区", times, np.zeros(59))
    gappy = tavrelon.event("越秀区", np.delete(times, 15), np.delete(np.abs(depths), 15))
    assert gappy.missing_minutes == 1
