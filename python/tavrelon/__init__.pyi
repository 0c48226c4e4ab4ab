# Types of the tavrelon module for editors and type checkers. Units: q in
# 升/秒·公顷 (L/(s·ha)), P in years, t and durations in minutes, depths in
# mm, storm intensities in mm/h, areas in hectares, flows in L/s.
from typing import Literal, Mapping, Sequence, TypedDict, Union, overload

import numpy as np
import numpy.typing as npt
import pandas

__version__: str

MethodName = Literal["auto", "table", "single", "interval", "general"]
Errors = Literal["raise", "nan"]
ArrayLike = npt.ArrayLike
Districts = Union[str, Sequence[str], npt.NDArray[np.object_], npt.NDArray[np.str_]]

class District(TypedDict):
    name: str
    short_name: str
    pinyin: str
    methods: list[str]
    periods: list[float]

def districts() -> list[District]:
    """The eleven districts: names, pinyin, methods and fixed periods (years)."""

@overload
def intensity(
    district: str, P: float, t: float, method: MethodName = ..., *, errors: Errors = ...
) -> float: ...
@overload
def intensity(
    district: Districts, P: ArrayLike, t: ArrayLike, method: MethodName = ..., *, errors: Errors = ...
) -> npt.NDArray[np.float64]:
    """Intensity q in 升/秒·公顷; float for scalars, else broadcast array."""

@overload
def intensity_text(
    district: str, P: float, t: float, method: MethodName = ..., *, errors: Errors = ...
) -> str: ...
@overload
def intensity_text(
    district: Districts, P: ArrayLike, t: ArrayLike, method: MethodName = ..., *, errors: Errors = ...
) -> npt.NDArray[np.str_]:
    """The three-decimal texts of q the calculator windows show."""

@overload
def method_used(
    district: str, P: float, t: float, method: MethodName = ..., *, errors: Errors = ...
) -> str: ...
@overload
def method_used(
    district: Districts, P: ArrayLike, t: ArrayLike, method: MethodName = ..., *, errors: Errors = ...
) -> npt.NDArray[np.str_]:
    """The method that gives q: table, single, interval or general."""

def explain(district: str, P: float, t: float, method: MethodName = ...) -> list[str]:
    """Method, formula, parameters and source of one q, one line each."""

@overload
def flow(q: float, psi: float, area: float, *, errors: Errors = ...) -> float: ...
@overload
def flow(
    q: ArrayLike, psi: ArrayLike, area: ArrayLike, *, errors: Errors = ...
) -> npt.NDArray[np.float64]:
    """Design flow Q = ψ·q·F in L/s from the q given, as given; area in hectares."""

@overload
def design_flow(
    district: str, P: float, t: float, psi: float, area: float, method: MethodName = ..., *, errors: Errors = ...
) -> float: ...
@overload
def design_flow(
    district: Districts,
    P: ArrayLike,
    t: ArrayLike,
    psi: ArrayLike,
    area: ArrayLike,
    method: MethodName = ...,
    *,
    errors: Errors = ...,
) -> npt.NDArray[np.float64]:
    """Design flow Q = ψ·q·F in L/s from the three-decimal q shown, as tavrelon-cli gives it."""

class Table:
    """A calculation table: rows durations t (minutes), columns periods P (years)."""

    @property
    def district(self) -> str: ...
    @property
    def method(self) -> str: ...
    @property
    def durations(self) -> npt.NDArray[np.float64]: ...
    @property
    def periods(self) -> npt.NDArray[np.float64]: ...
    @property
    def labels(self) -> list[str]: ...
    @property
    def values(self) -> npt.NDArray[np.float64]: ...
    @property
    def texts(self) -> npt.NDArray[np.str_]: ...
    @property
    def methods(self) -> npt.NDArray[np.str_]: ...
    @property
    def title(self) -> str: ...
    @property
    def source(self) -> str: ...
    @property
    def extrapolation(self) -> str:
        """The line on periods beyond 100 years and durations beyond 200 minutes, else ""."""
    def to_pandas(self) -> pandas.DataFrame:
        """Index t (minutes), columns P (years), values q in 升/秒·公顷."""

def table(
    district: str,
    periods: Sequence[float] | None = ...,
    durations: Sequence[float] | None = ...,
    method: MethodName = ...,
) -> Table:
    """The calculation table of one district; None takes the defaults."""

class Storm:
    """A design storm in equal steps: minutes, mm, mm/h and 升/秒·公顷."""

    @property
    def district(self) -> str: ...
    @property
    def method(self) -> str: ...
    @property
    def pattern(self) -> str: ...
    @property
    def start(self) -> npt.NDArray[np.float64]: ...
    @property
    def end(self) -> npt.NDArray[np.float64]: ...
    @property
    def depth(self) -> npt.NDArray[np.float64]: ...
    @property
    def mm_per_hour(self) -> npt.NDArray[np.float64]: ...
    @property
    def intensity(self) -> npt.NDArray[np.float64]: ...
    @property
    def cumulative(self) -> npt.NDArray[np.float64]: ...
    @property
    def total_depth(self) -> float: ...
    @property
    def peak_step(self) -> int: ...
    @property
    def explanation(self) -> list[str]: ...
    def to_pandas(self) -> pandas.DataFrame:
        """One row per step (index "step" from 1)."""

def storm(
    district: str,
    P: float,
    duration: float,
    step: float,
    peak: float,
    pattern: Literal["chicago", "alternating-block"] = ...,
) -> Storm:
    """A design storm: P in years, duration and step in minutes, peak r in (0, 1)."""

@overload
def return_period(
    district: str,
    t: float,
    depth: float | None = ...,
    intensity: float | None = ...,
    q: float | None = ...,
    *,
    extrapolate: bool = ...,
    side: Literal[False] = ...,
    errors: Errors = ...,
) -> float: ...
@overload
def return_period(
    district: Districts,
    t: ArrayLike,
    depth: ArrayLike | None = ...,
    intensity: ArrayLike | None = ...,
    q: ArrayLike | None = ...,
    *,
    extrapolate: bool = ...,
    side: bool = ...,
    errors: Errors = ...,
) -> Union[
    float,
    npt.NDArray[np.float64],
    tuple[float, int],
    tuple[npt.NDArray[np.float64], npt.NDArray[np.int8]],
]:
    """Years at which the formula gives the observed mean intensity over t minutes;
    NaN outside 0.25–100 unless extrapolate; side: -1 below, 0 within, 1 above."""

class Event:
    """The heaviest rain of each duration in a rain-gauge record."""

    @property
    def district(self) -> str: ...
    @property
    def step(self) -> int: ...
    @property
    def durations(self) -> npt.NDArray[np.float64]: ...
    @property
    def depth(self) -> npt.NDArray[np.float64]: ...
    @property
    def start(self) -> list[str | None]: ...
    @property
    def end(self) -> list[str | None]: ...
    @property
    def mm_per_hour(self) -> npt.NDArray[np.float64]: ...
    @property
    def intensity(self) -> npt.NDArray[np.float64]: ...
    @property
    def return_period(self) -> npt.NDArray[np.float64]: ...
    @property
    def missing_minutes(self) -> int: ...
    @property
    def summary(self) -> str: ...
    @property
    def explanation(self) -> list[str]: ...
    def to_pandas(self) -> pandas.DataFrame:
        """One row per duration (index "duration", minutes)."""

def event(
    district: str,
    times: ArrayLike,
    depths: ArrayLike,
    durations: Sequence[int] | None = ...,
    step: int | None = ...,
    label: Literal["end", "start"] = ...,
    extrapolate: bool = ...,
) -> Event:
    """Depths in mm per step, times as datetime64 or text; NaN is a missing reading."""

def design_pipes(
    segments: Union[pandas.DataFrame, Mapping[str, Sequence[object]]],
    district: str | None = ...,
    *,
    period: float,
    t1: float = ...,
    n: float = ...,
    vmin: float = ...,
    vmax: float = ...,
    cover: float = ...,
    dmin: float = ...,
    imin: float = ...,
    diameters: Sequence[float] | None = ...,
    errors: Literal["raise", "keep"] = ...,
) -> pandas.DataFrame:
    """The storm sewer design table: the input's columns, then the computed
    ones as numbers (m, ha, min, L/s, mm, ‰), unrounded; 方法, 说明, 错误 text."""
