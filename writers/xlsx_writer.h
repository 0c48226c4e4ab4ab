#pragma once

#include "artifact.h"

#include "outcome.h"
#include "rain_series.h"
#include "sewer.h"
#include "table.h"

#include <span>
#include <string>

// The calculation tables as an Excel workbook: a sheet per district with the
// values as numbers and a native chart of the curves. The only place that
// knows libxlsxwriter.
namespace tavrelon::writers {

// Writes the workbook to path (which the caller then renames into place).
design::Outcome<bool> WriteTablesXlsx(std::span<const design::Table> tables, bool logAxes,
                                      const std::string &path);

// The maxima of a rain-gauge record: one sheet, figures as numbers, the
// return period a number where it is one ("<0.25", ">100" and extrapolated
// "~" values stay text), the record's summary and notes below.
design::Outcome<bool> WriteEventXlsx(const design::RainEvent &event, const std::string &path);

// The 雨水管渠水力计算表 on one sheet: its title and settings above it, the
// input's own fields as the text typed, the computed values as numbers
// formatted to the decimals of their texts, 方法, 说明 and 错误 as text.
design::Outcome<bool> WriteSewerXlsx(const design::SewerTable &table, const std::string &path);

// Any of the above for an artifact: the backend of Format::Xlsx.
design::Outcome<bool> WriteXlsx(const Artifact &artifact, const std::string &path);

} // namespace tavrelon::writers
