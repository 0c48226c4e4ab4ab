import re

import numpy as np
import pytest

import tavrelon

# (district, P, t, method): every method, the general-only districts, and
# the edges of each method's domain.
AGREEING_CASES = [
    ("越秀区", 2, 5, "general"),
    ("越秀区", 2, 5, "auto"),
    ("越秀区", 2, 5, "table"),
    ("越秀区", 2, 5.5, "single"),
    ("越秀区", 2, 5.5, "auto"),
    ("越秀区", 4, 5, "interval"),
    ("越秀区", 4, 5, "auto"),
    ("荔湾区", 0.25, 1, "table"),
    ("海珠区", 100, 200, "table"),
    ("天河区", 0.26, 10, "interval"),
    ("白云区", 99.9, 60, "interval"),
    ("南沙区", 150, 30, "auto"),
    ("花都区", 30, 10, "table"),
    ("花都区", 30, 10, "single"),
    ("从化区", 7, 200, "interval"),
    ("番禺区", 2, 5, "auto"),
    ("黄埔区", 1000, 0.5, "general"),
    ("增城区", 0.1, 300, "general"),
    ("yuexiu", 1.5, 15, "auto"),
]

REFUSED_CASES = [
    ("越秀区", 0, 5, "auto"),
    ("越秀区", 2, -1, "general"),
    ("越秀区", 2, 201, "table"),
    ("越秀区", 2, 5.5, "table"),
    ("越秀区", 4, 5, "single"),
    ("越秀区", 2, 5, "interval"),
    ("越秀区", 150, 5, "interval"),
    ("番禺区", 2, 5, "single"),
    ("增城区", 2, 5, "table"),
    ("增城区", 0.01, 300, "general"),  # the formula gives no rain: q < 0
]


@pytest.mark.parametrize("district, P, t, method", AGREEING_CASES)
def test_scalar_results_equal_the_command_line(cli, district, P, t, method):
    result = cli.run("q", district, str(P), str(t), "--method", method)
    assert result.returncode == 0, result.stderr
    expected = result.stdout.strip()
    assert tavrelon.intensity_text(district, P, t, method) == expected
    q = tavrelon.intensity(district, P, t, method)
    assert isinstance(q, float)
    assert tavrelon.intensity_text(district, P, t, tavrelon.method_used(district, P, t, method)) == expected


@pytest.mark.parametrize("district, P, t, method", REFUSED_CASES)
def test_scalar_refusals_carry_the_command_lines_message(cli, district, P, t, method):
    result = cli.run("q", district, str(P), str(t), "--method", method)
    assert result.returncode == 2
    with pytest.raises(ValueError) as refused:
        tavrelon.intensity(district, P, t, method)
    assert "tavrelon-cli: " + str(refused.value) == result.stderr.strip()


def test_auto_names_the_method_it_picked():
    picked = tavrelon.method_used("越秀区", [2, 2, 4, 150], [5, 5.5, 5, 5])
    assert picked.tolist() == ["table", "single", "interval", "general"]


@pytest.mark.parametrize(
    "district, P, t, shape",
    [
        ("越秀区", [1, 2, 5], 10, (3,)),
        ("越秀区", [1, 2, 5], [[5], [10]], (2, 3)),
        ("越秀区", np.ones((2, 1, 4)), np.full((3, 1), 10.0), (2, 3, 4)),
        (["越秀区", "花都区"], 2, [[5], [10], [15]], (3, 2)),
        (np.array([["番禺区"], ["yuexiu"]]), [2, 5], 10, (2, 2)),
        ("越秀区", np.array(2.0), np.array(5.0), ()),
    ],
)
def test_arrays_broadcast_and_each_element_equals_its_scalar(district, P, t, shape):
    q = np.asarray(tavrelon.intensity(district, P, t))
    assert q.shape == shape
    names, Ps, ts = np.broadcast_arrays(np.asarray(district, dtype=object), P, t)
    for index in np.ndindex(shape):
        assert q[index] == tavrelon.intensity(str(names[index]), float(Ps[index]), float(ts[index]))


def test_strided_views_are_read_where_they_point():
    grid = np.arange(1.0, 25.0).reshape(4, 6)
    view = grid[::2, ::-3]  # non-contiguous, negative stride
    expected = [[tavrelon.intensity("越秀区", 2, t) for t in row] for row in view.tolist()]
    assert tavrelon.intensity("越秀区", 2, view).tolist() == expected


def test_shapes_that_do_not_broadcast_are_refused():
    with pytest.raises(ValueError, match="broadcast"):
        tavrelon.intensity("越秀区", [1, 2, 5], [5, 10])


@pytest.mark.parametrize(
    "P, t, index",
    [
        ([2, 2, -1, 0], 5, "(2,)"),
        ([[2, 2], [2, 2]], [[5, 300], [5, 5]], "(0, 1)"),
        (np.full((2, 3), 2.0), [5, np.nan, 5], "(0, 1)"),
    ],
)
def test_array_errors_name_the_first_offending_index(P, t, index):
    with pytest.raises(ValueError) as refused:
        tavrelon.intensity("越秀区", P, t, "table")
    assert str(refused.value).startswith(f"下标 {index}：")


def test_errors_nan_fills_only_the_refused_elements():
    q = tavrelon.intensity("越秀区", [2, -1, 4], 5, "table", errors="nan")
    assert np.isnan(q).tolist() == [False, True, True]
    assert q[0] == tavrelon.intensity("越秀区", 2, 5, "table")
    texts = tavrelon.intensity_text("越秀区", [2, -1], 5, errors="nan")
    assert texts.tolist() == [tavrelon.intensity_text("越秀区", 2, 5), ""]


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: tavrelon.intensity("北京", 2, 5), "地区“北京”不是可选的地区"),
        (lambda: tavrelon.intensity(["越秀区", "北京"], 2, 5), "district 下标 (1,)：地区“北京”"),
        (lambda: tavrelon.intensity("越秀区", 2, 5, "best"), "方法“best”不是可选的方法"),
        (lambda: tavrelon.intensity("越秀区", 2, 5, errors="ignore"), "errors："),
    ],
)
def test_wrong_names_are_refused_with_the_librarys_message(call, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        call()


def test_districts_list_names_pinyin_and_methods():
    listed = tavrelon.districts()
    assert len(listed) == 11
    assert listed[0]["name"] == "越秀区" and listed[0]["pinyin"] == "yuexiu"
    general_only = {d["name"] for d in listed if d["methods"] == ["general"]}
    assert general_only == {"番禺区", "黄埔区", "增城区"}


@pytest.mark.parametrize(
    "q, psi, area, expected",
    [
        (300.0, 0.5, 2.0, 300.0),
        ([100.0, 200.0], 0.9, [[1.0], [10.0]], [[90.0, 180.0], [900.0, 1800.0]]),
    ],
)
def test_flow_is_psi_q_area(q, psi, area, expected):
    assert np.asarray(tavrelon.flow(q, psi, area)).tolist() == expected


@pytest.mark.parametrize(
    "psi, area, message",
    [(0.0, 1.0, "径流系数 ψ"), (1.2, 1.0, "径流系数 ψ"), (0.5, 0.0, "汇水面积 F"), (0.5, -3, "汇水面积 F")],
)
def test_flow_refuses_coefficients_and_areas_out_of_range(psi, area, message):
    with pytest.raises(ValueError, match=message):
        tavrelon.flow(300.0, psi, area)


FLOW_CASES = [
    ("越秀区", 5, 10, 0.9, 1.5),  # the unrounded q would give 681.231, the shown one 681.230
    ("天河区", 3, 10, 0.65, 1.2),
    ("天河区", 3, 12.5, 0.65, 2.35),
    ("番禺区", 2, 20, 0.6, 4.5),
    ("花都区", 2.5, 8, 1.0, 0.9),
]


@pytest.mark.parametrize("district, P, t, psi, area", FLOW_CASES)
def test_design_flow_is_the_command_lines_q(cli, district, P, t, psi, area):
    result = cli.run("q", district, str(P), str(t), "--psi", str(psi), "--area", str(area))
    assert result.returncode == 0, result.stderr
    printed = result.stdout.splitlines()[1]
    Q = tavrelon.design_flow(district, P, t, psi, area)
    assert isinstance(Q, float)
    assert printed == "Q = %.3f 升/秒" % Q
    assert Q == psi * float(tavrelon.intensity_text(district, P, t)) * area


def test_design_flow_broadcasts_and_names_the_element_at_fault():
    districts = np.array(["越秀区", "天河区"])
    Q = tavrelon.design_flow(districts, 5, [[10], [20]], [0.9, 0.5], 1.5)
    assert Q.shape == (2, 2)
    for i, t in enumerate([10, 20]):
        for j, (d, psi) in enumerate(zip(districts, [0.9, 0.5])):
            assert Q[i, j] == tavrelon.design_flow(str(d), 5, t, psi, 1.5)
    with pytest.raises(ValueError, match=r"下标 \(1, 0\)：径流系数 ψ"):
        tavrelon.design_flow(districts, 5, 10, [[0.9], [1.5]], 1.5)
    nan = tavrelon.design_flow("黄埔区", [0.1, 2], 5, 0.5, 1, errors="nan")
    assert np.isnan(nan[0]) and nan[1] == tavrelon.design_flow("黄埔区", 2, 5, 0.5, 1)
    with pytest.raises(ValueError, match="重现期应不小于 0.1224 年"):
        tavrelon.design_flow("黄埔区", 0.1, 5, 0.5, 1)


def raised(call):
    """The ValueError's text call raises."""
    with pytest.raises(ValueError) as refused:
        call()
    return str(refused.value)


@pytest.fixture
def threads():
    """Sets the element loops' thread count, and restores it."""
    module = tavrelon._tavrelon
    default = module._max_threads()
    yield module._set_max_threads
    module._set_max_threads(default)


def test_threads_give_the_same_doubles_texts_and_first_error_as_one(threads):
    rng = np.random.default_rng(20261213)
    n = 200_003
    names = rng.choice([d["name"] for d in tavrelon.districts()], n)
    P = rng.uniform(0.2, 150, n)
    t = rng.uniform(0.5, 250, n)
    P[150_000::997] = -1  # refused elements, the first in a later run than the first
    grid_P = rng.uniform(0.25, 100, (400, 1))  # broadcast: runs start mid-row
    grid_t = rng.uniform(1, 200, 600)
    results = {}
    for count in (1, 2, 3, 8):
        threads(count)
        with pytest.raises(ValueError) as refused:
            tavrelon.intensity(names, P, t)
        results[count] = (
            tavrelon.intensity(names, P, t, errors="nan").tobytes(),
            tavrelon.intensity_text(names, P, t, errors="nan").tolist(),
            tavrelon.method_used(names, P, t, errors="nan").tolist(),
            tavrelon.intensity("越秀区", grid_P, grid_t).tobytes(),
            str(refused.value),
            # one district over arrays in order: the library's tight loop
            tavrelon.intensity("花都区", P, t, method="general", errors="nan").tobytes(),
            tavrelon.intensity("越秀区", P, 10, errors="nan").tobytes(),
            raised(lambda: tavrelon.intensity("番禺区", P, t[::-1].copy())),
        )
    assert str(results[1][4]).startswith("下标 (150000,)：重现期 P")
    assert results[1][7].startswith("下标 (150000,)：重现期 P：应为大于 0 的有限数")
    for count in (2, 3, 8):
        assert results[count] == results[1]
    # The tight loop gives what the element-by-element one gives.
    for at, district, method, durations in [(5, "花都区", "general", t), (6, "越秀区", "auto", 10)]:
        each = tavrelon.intensity(np.full(n, district), P, durations, method=method, errors="nan")
        assert each.tobytes() == results[1][at]
    grid = np.frombuffer(results[3][3]).reshape(400, 600)
    for i, j in [(0, 0), (133, 599), (399, 1)]:
        assert grid[i, j] == tavrelon.intensity("越秀区", float(grid_P[i, 0]), float(grid_t[j]))
