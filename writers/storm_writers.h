#pragma once

#include "storm.h"

#include <array>
#include <string>
#include <string_view>

// A design storm as text: CSV and Markdown for people and spreadsheets, and
// a fragment for the input file of EPA SWMM 5. They present the storm as the
// library built it; nothing is computed here but units of time.
namespace tavrelon::writers {

inline constexpr std::array<std::string_view, 6> StormColumns = {
    "开始（分钟）",      "结束（分钟）",       "雨量（毫米）",
    "雨强（毫米/小时）", "雨强（升/秒·公顷）", "累计雨量（毫米）",
};

// One row per step, every number to three decimals. Lines end in CRLF.
std::string StormCsv(const design::Storm &storm);

// The inputs, the totals and the table of steps.
std::string StormMarkdown(const design::Storm &storm);

// A comment line, then [RAINGAGES] with one INTENSITY gauge reading the
// series, and [TIMESERIES] with the mean intensity in mm/h at the start of
// each step and 0 at T so the rain ends. Times and the interval are H:MM when
// the step is whole minutes, else decimal hours (SWMM reads both). ASCII
// only, so any SWMM build and code page reads it; lines end in CRLF.
std::string StormSwmm(const design::Storm &storm);

// The name of the series, SWMM-safe: "yuexiu_P50_T180_dt5_r0.4_chicago".
std::string SwmmSeriesName(const design::Storm &storm);

} // namespace tavrelon::writers
