#pragma once

#include "outcome.h"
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

} // namespace tavrelon::writers
