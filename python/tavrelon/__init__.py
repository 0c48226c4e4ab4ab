"""广州市设计暴雨强度 / Design rainstorm intensity for Guangzhou.

q in 升/秒·公顷 (L/(s·ha)), return periods P in years, durations t in
minutes, depths in mm, storm intensities in mm/h. Every number is the one
the Tavrelon windows and ``tavrelon-cli`` give.

>>> import tavrelon
>>> tavrelon.intensity("越秀区", 2, 5, method="general")
505.81...
"""

from ._tavrelon import (  # noqa: F401
    __version__,
    Event,
    Storm,
    Table,
    design_flow,
    districts,
    event,
    explain,
    flow,
    intensity,
    intensity_text,
    method_used,
    return_period,
    storm,
    table,
)
from ._tavrelon import _design_pipes

__all__ = [
    "Event",
    "Storm",
    "Table",
    "design_flow",
    "design_pipes",
    "districts",
    "event",
    "explain",
    "flow",
    "intensity",
    "intensity_text",
    "method_used",
    "return_period",
    "storm",
    "table",
]


def _cell_text(value):
    """A cell as a CSV would hold it: numbers without an exponent and with
    the shortest decimals that read back as the same double, so that 12.35
    stays 12.35 for the rule's exact ground slope; empty for a missing one."""
    import numpy

    if value is None:
        return ""
    if isinstance(value, str):
        return value
    if isinstance(value, (bool, numpy.bool_)):
        return str(value)
    if isinstance(value, (int, numpy.integer)):
        return str(int(value))
    try:
        number = float(value)
    except (TypeError, ValueError):
        return str(value)
    if number != number:  # NaN: pandas' empty cell
        return ""
    return numpy.format_float_positional(number, trim="-")


def design_pipes(segments, district=None, *, period, t1=10.0, n=0.013, vmin=0.75, vmax=5.0,
                 cover=0.7, dmin=300.0, imin=0.003, diameters=None, errors="raise"):
    """雨水管渠水力计算表：the storm sewer design of a network, by the library's rule.

    ``segments`` is a pandas DataFrame (or any mapping of columns) with one
    row per pipe segment and the columns of ``tavrelon-cli pipes``, Chinese
    or English, in any order: 管段/segment, 起点/from, 终点/to, 管长/length (m),
    汇水面积/area (ha), 径流系数/psi, 起点地面标高/ground_from,
    终点地面标高/ground_to (m); optional 地区/district and 管径/diameter (mm,
    fixed). ``district`` serves rows without one; ``period`` is the design
    return period P in years (required). The other keywords are the rule's
    settings with its defaults: t1 (min), Manning's n, vmin and vmax (m/s,
    full flow), cover (m, to the crown), dmin (mm) and its least slope imin,
    and the diameter series in mm.

    Returns a DataFrame: the input's columns, then the computed ones under
    the command line's headings, as numbers, unrounded (坡度i（‰） in ‰;
    方法, 说明 and 错误 as text; NaN where a row was not designed). A bad
    network raises ValueError with the library's sentence for the first row
    it refuses, named by the line it would have in a CSV with a header
    (the first row is 第 2 行), as ``tavrelon-cli pipes`` names it; with
    ``errors="keep"`` every row is kept and a refused one carries its
    sentence in 错误, as the command line does.

    >>> import pandas, tavrelon
    >>> network = pandas.DataFrame({
    ...     "segment": ["Y1-Y2", "Y2-Y3"], "from": ["Y1", "Y2"], "to": ["Y2", "Y3"],
    ...     "length": [50, 60], "area": [1.20, 0.80], "psi": [0.65, 0.65],
    ...     "ground_from": [12.35, 12.00], "ground_to": [12.00, 11.82]})
    >>> table = tavrelon.design_pipes(network, "天河区", period=3)
    >>> table["管径D（毫米）"].tolist(), table["坡度i（‰）"].tolist()
    ([600.0, 800.0], [7.0, 3.0])
    >>> round(table["设计流量Q（升/秒）"][0], 3)
    363.4
    """
    import pandas

    if errors not in ("raise", "keep"):
        raise ValueError(f"errors=：应为 \"raise\" 或 \"keep\"，{errors!r} 不是。")
    frame = segments if isinstance(segments, pandas.DataFrame) else pandas.DataFrame(segments)
    header = [str(column) for column in frame.columns]
    # Numbers go over as arrays, written as text in the library's module;
    # anything else as the texts a CSV would hold.
    columns = []
    for _, series in frame.items():
        if series.dtype.kind == "f":
            columns.append(series.to_numpy(dtype="float64"))
        elif series.dtype.kind in "iu":
            columns.append(series.to_numpy(dtype="int64"))
        else:
            columns.append([v if isinstance(v, str) else _cell_text(v) for v in series.tolist()])
    result = _design_pipes(header, columns, len(frame), district, float(period), float(t1), float(n),
                           float(vmin), float(vmax), float(cover), float(dmin), float(imin),
                           None if diameters is None else [float(d) for d in diameters])
    if errors == "raise":
        for state, error in zip(result["states"], result["errors"]):
            if state == "refused":
                raise ValueError(error)
        for error in result["errors"]:
            if error:
                raise ValueError(error)
    columns = result["columns"]
    computed = pandas.DataFrame(result["numbers"], columns=columns, index=frame.index,
                                dtype=float)
    computed[columns[6]] = [method for method, _ in result["texts"]]
    computed[columns[20]] = [note for _, note in result["texts"]]
    computed[columns[21]] = result["errors"]
    return pandas.concat([frame.reset_index(drop=True).set_axis(frame.index), computed], axis=1)
