/*
 * Turns calculation tables and published-versus-formula comparisons into CSV and Markdown text,
 * taking every figure as the texts already hold it. Each CSV record goes through AppendCsvRecord,
 * which joins fields quoted by CsvField with commas and ends in CRLF. Markdown titles, headings,
 * footnotes and source lines pass through MarkdownEscaped. A table's rows follow its durations and
 * its columns follow its columns, with cells read through table.cell(row, column). The functions
 * for several tables concatenate the single-table output.
 */
#include "text_writers.h"

#include "numeric_text.h"

namespace tavrelon::writers {
namespace {

constexpr std::string_view CsvLineEnd = "\r\n";

// Fields are comma-separated with no trailing comma, so an empty span writes only CRLF.
void AppendCsvRecord(std::string &out, std::span<const std::string> fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += CsvField(fields[i]);
    }
    out += CsvLineEnd;
}

std::string MarkdownEscaped(std::string_view text)
{
    std::string escaped;
    for (char c : text) {
        // These characters would otherwise end a table cell or start emphasis: "a_b|c" becomes
        // "a\_b\|c".
        if (c == '|' || c == '\\' || c == '*' || c == '_')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

std::string NumberCell(double x)
{
    return NumberText(x);
}

std::string CsvField(std::string_view text)
{
    // A field with none of comma, quote, CR or LF is returned as it is. Otherwise the whole field
    // is quoted and each quote doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string TableCsv(const design::Table &table)
{
    std::string out;
    // The reserve is only an estimate; the string still grows if the texts are longer.
    out.reserve(table.cells.size() * 9 + 256);
    std::vector<std::string> fields{std::string(design::TableDurationHeading)};
    for (const design::TableColumn &column : table.columns)
        fields.push_back(column.label);
    AppendCsvRecord(out, fields);
    for (std::size_t row = 0; row < table.durations.size(); ++row) {
        // Resetting to one element reuses the vector for each row, starting with the duration
        // cell.
        fields.assign(1, NumberCell(table.durations[row]));
        for (std::size_t column = 0; column < table.columns.size(); ++column)
            fields.push_back(table.cell(row, column).text);
        AppendCsvRecord(out, fields);
    }
    // A value beyond the published range is not left unsaid, even here.
    if (const std::string note = design::TableExtrapolationNote(table); !note.empty())
        out += CsvField(note) + std::string(CsvLineEnd);
    return out;
}

std::string TablesCsv(std::span<const design::Table> tables)
{
    std::string out;
    for (const design::Table &table : tables) {
        // A blank CRLF line separates tables, with none before the first.
        if (!out.empty())
            out += CsvLineEnd;
        out += CsvField(design::TableTitle(table));
        out += CsvLineEnd;
        out += TableCsv(table);
    }
    return out;
}

std::string ComparisonCsv(const design::Comparison &comparison)
{
    std::string out;
    const std::vector<std::string> headings(design::ComparisonHeadings.begin(),
                                            design::ComparisonHeadings.end());
    AppendCsvRecord(out, headings);
    for (const design::ComparisonRow &row : comparison.rows) {
        const std::string fields[] = {NumberCell(row.duration), row.published.text,
                                      row.formula.text, row.differenceText, row.percentText};
        AppendCsvRecord(out, fields);
    }
    return out;
}

std::string TableMarkdown(const design::Table &table)
{
    std::string out = "## " + MarkdownEscaped(design::TableTitle(table)) + "\n\n";
    out += "| " + std::string(design::TableDurationHeading) + " |";
    // There is one right-aligned rule cell for the duration column and one per period column, so
    // the rule matches the header's cell count.
    std::string rule = "|---:|";
    for (const design::TableColumn &column : table.columns) {
        out += " " + MarkdownEscaped(design::ColumnHeading(column)) + " |";
        rule += "---:|";
    }
    out += "\n" + rule + "\n";
    for (std::size_t row = 0; row < table.durations.size(); ++row) {
        out += "| " + NumberCell(table.durations[row]) + " |";
        for (std::size_t column = 0; column < table.columns.size(); ++column)
            out += " " + table.cell(row, column).text + " |";
        out += "\n";
    }
    out += "\n";
    for (const design::TableColumn &column : table.columns)
        if (column.tabulated)
            out += MarkdownEscaped(design::TabulatedFootnote(table, column)) + "\n\n";
    if (const std::string note = design::TableExtrapolationNote(table); !note.empty())
        out += MarkdownEscaped(note) + "\n\n";
    out += MarkdownEscaped(design::TableSource(table)) + "\n";
    return out;
}

std::string TablesMarkdown(std::span<const design::Table> tables)
{
    std::string out;
    for (const design::Table &table : tables) {
        // Each TableMarkdown already ends in a newline, so this extra one leaves a blank line
        // between tables.
        if (!out.empty())
            out += "\n";
        out += TableMarkdown(table);
    }
    return out;
}

} // namespace tavrelon::writers
