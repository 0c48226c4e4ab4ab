#pragma once

#include "comparison.h"
#include "table.h"

#include <span>
#include <string>
#include <string_view>

// The calculation table as text files: CSV for any spreadsheet or reader,
// Markdown for reports. Both take the table as it is; nothing is computed.
namespace tavrelon::writers {

// Excel on a Chinese Windows reads UTF-8 only after a byte order mark.
inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// One CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view text);

// "历时（分钟）", then a column per period ("1 年"); cells are the texts.
// Nothing but the table, so any CSV reader loads it, except one line of a
// single field under a table with periods or durations beyond the
// published range, which says so. Lines end in CRLF.
std::string TableCsv(const design::Table &table);

// Several tables one after another, each after a title line.
std::string TablesCsv(std::span<const design::Table> tables);

// A title line, the table, and a source line.
std::string TableMarkdown(const design::Table &table);
std::string TablesMarkdown(std::span<const design::Table> tables);

// The published series beside the formula: a row per duration with the two
// texts and their difference, in units and in per cent. Lines end in CRLF.
std::string ComparisonCsv(const design::Comparison &comparison);

// "1", "2.5": how a duration or period is written in a header or a row.
std::string NumberCell(double x);

} // namespace tavrelon::writers
