/*
 * Writes a designed sewer table as CSV and as Markdown, plus the 错误 text for each row. Each output
 * row is laid out the same way: the input's own fields cut or padded to the header's width, then
 * the computed texts with the error text in the last slot, then any input fields beyond the width.
 * SewerCsv reserves space once and hands the whole range to AppendSewerCsv, which a streaming
 * caller can also call in pieces. The header goes out only with the piece that starts at row 0.
 */
#include "sewer_writers.h"

#include "text_writers.h"

#include <algorithm>

namespace tavrelon::writers {
namespace {

constexpr std::string_view CsvLineEnd = "\r\n";

// Escapes '|', '\\', '*' and '_' with a backslash, so a cell cannot end the Markdown cell or start
// emphasis. CR and LF become blanks, because a table row must stay on one line.
std::string MarkdownCell(std::string_view text)
{
    std::string cell;
    for (char c : text) {
        if (c == '|' || c == '\\' || c == '*' || c == '_')
            cell += '\\';
        cell += (c == '\r' || c == '\n') ? ' ' : c;
    }
    return cell;
}

// A row's cells in the table's order: its own fields padded to the
// header's width, the computed texts, then its fields beyond the width.
std::vector<std::string> RowCells(const design::SewerTable &table, std::size_t r)
{
    const std::vector<std::string> &own = table.rows[r];
    const std::size_t width = table.header.size();
    std::vector<std::string> cells(width);
    // Fields past the header's width are dropped here and added after the computed texts; a short
    // row keeps empty strings in its missing columns.
    std::copy_n(own.begin(), std::min(width, own.size()), cells.begin());
    auto texts = design::SewerRowTexts(table.design.rows[r]);
    // The last computed text is always replaced by the row's error text, which is empty when the
    // row is designed.
    texts.back() = SewerRowError(table, r);
    cells.insert(cells.end(), texts.begin(), texts.end());
    if (own.size() > width)
        cells.insert(cells.end(), own.begin() + static_cast<std::ptrdiff_t>(width), own.end());
    return cells;
}

std::vector<std::string> HeaderCells(const design::SewerTable &table)
{
    std::vector<std::string> cells = table.header;
    cells.insert(cells.end(), design::SewerColumns.begin(), design::SewerColumns.end());
    return cells;
}

} // namespace

std::string SewerRowError(const design::SewerTable &table, std::size_t row)
{
    const design::SewerRow &designed = table.design.rows[row];
    if (designed.state == design::SewerState::Designed)
        return {};
    // For example, a row whose where is "A3" reads "A3：" followed by its problem sentence.
    return table.segments[row].where + "：" + designed.problem;
}

namespace {

void AppendCsvCell(std::string &out, std::size_t i, std::string_view text)
{
    // Only cell 0 goes without a leading comma, so later cells pass 1 just to get the separator.
    if (i > 0)
        out += ',';
    // A field is quoted only when it holds a comma, a quote or a line break; other fields are
    // written as they are.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        out += text;
    else
        out += CsvField(text);
}

} // namespace

void AppendSewerCsv(const design::SewerTable &table, std::size_t from, std::size_t to,
                    std::string &out)
{
    if (from == 0) {
        const auto header = HeaderCells(table);
        for (std::size_t i = 0; i < header.size(); ++i)
            AppendCsvCell(out, i, header[i]);
        out += CsvLineEnd;
    }
    // Each row's cells as RowCells orders them, appended without a copy.
    const std::size_t width = table.header.size();
    // Clamping to stops past the end; when from is at or beyond the row count, nothing but the
    // header (if from is 0) is added.
    for (std::size_t r = from; r < std::min(to, table.rows.size()); ++r) {
        const std::vector<std::string> &own = table.rows[r];
        for (std::size_t i = 0; i < width; ++i)
            AppendCsvCell(out, i, i < own.size() ? std::string_view(own[i]) : std::string_view());
        auto texts = design::SewerRowTexts(table.design.rows[r]);
        texts.back() = SewerRowError(table, r);
        for (const std::string &text : texts)
            AppendCsvCell(out, 1, text);
        for (std::size_t i = width; i < own.size(); ++i)
            AppendCsvCell(out, 1, own[i]);
        out += CsvLineEnd;
    }
}

std::string SewerCsv(const design::SewerTable &table)
{
    // Reserved once: a table of 10⁵ rows would otherwise be copied as it grows.
    std::size_t bytes = 0;
    for (const auto &row : table.rows)
        for (const std::string &field : row)
            bytes += field.size() + 1;
    std::string out;
    // This is an estimate: the input fields with a comma each, about 200 bytes per row for the
    // computed columns, and 1 KiB for the header.
    out.reserve(bytes + table.rows.size() * 200 + 1024);
    AppendSewerCsv(table, 0, table.rows.size(), out);
    return out;
}

std::string SewerMarkdown(const design::SewerTable &table)
{
    std::string out = "# 雨水管渠水力计算表\n\n";
    for (const std::string &line : design::SewerSettingsLines(table.settings))
        out += MarkdownCell(line) + "\n\n";
    const std::vector<std::string> header = HeaderCells(table);
    // Every line is padded to the widest row, so the table stays rectangular. For example, with a
    // 3-column header and a row of 5 own fields, width is 5 plus SewerColumns.size().
    std::size_t width = header.size();
    for (const auto &row : table.rows)
        width = std::max(width, row.size() + design::SewerColumns.size());
    const auto append = [&](const std::vector<std::string> &cells) {
        out += '|';
        for (std::size_t i = 0; i < width; ++i)
            out += ' ' + (i < cells.size() ? MarkdownCell(cells[i]) : std::string()) + " |";
        out += '\n';
    };
    append(header);
    out += '|';
    for (std::size_t i = 0; i < width; ++i)
        out += " --- |";
    out += '\n';
    for (std::size_t r = 0; r < table.rows.size(); ++r)
        append(RowCells(table, r));
    out += "\n" + MarkdownCell(design::SewerSummary(table)) + "\n";
    return out;
}

} // namespace tavrelon::writers
