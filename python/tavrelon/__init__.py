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

__all__ = [
    "Event",
    "Storm",
    "Table",
    "design_flow",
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
