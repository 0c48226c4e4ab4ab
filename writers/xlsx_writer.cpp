#include "xlsx_writer.h"

#include "numeric_text.h"
#include "sewer_writers.h"

#include "tavrelon_info.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace tavrelon::writers {
namespace {

constexpr lxw_row_t TitleRow = 0;
constexpr lxw_row_t HeaderRow = 1;
constexpr lxw_row_t FirstValueRow = 2;
constexpr std::string_view DurationAxis = "历时 t（分钟）";
constexpr std::string_view IntensityAxis = "暴雨强度 q（升/秒·公顷）";
constexpr std::string_view ChartTitle = "暴雨强度曲线";
constexpr std::string_view ChartSheetSuffix = " 曲线";
constexpr std::string_view PageNumbers = "第 &P 页，共 &N 页";
constexpr std::uint8_t PaperA4 = 9;

struct CellFormats {
    lxw_format *title;
    lxw_format *header;
    lxw_format *value; // three decimals
};

// The look every sheet shares: a bold title, centred bold headers over a
// rule, figures to three decimals.
CellFormats AddFormats(lxw_workbook *workbook)
{
    const CellFormats formats{workbook_add_format(workbook), workbook_add_format(workbook),
                              workbook_add_format(workbook)};
    format_set_bold(formats.title);
    format_set_font_size(formats.title, 12);
    format_set_bold(formats.header);
    format_set_align(formats.header, LXW_ALIGN_CENTER);
    format_set_bottom(formats.header, LXW_BORDER_THIN);
    format_set_num_format(formats.value, "0.000");
    return formats;
}

// A workbook at path that names the program and its version as its author,
// as the page's workbooks do: a file passed on says what made it.
lxw_workbook *NewWorkbook(const std::string &path)
{
    lxw_workbook *workbook = workbook_new(path.c_str());
    if (workbook) {
        static char author[] = "Tavrelon " TAVRELON_VERSION_TEXT;
        lxw_doc_properties properties{};
        properties.author = author;
        workbook_set_properties(workbook, &properties);
    }
    return workbook;
}

design::Outcome<bool> Close(lxw_workbook *workbook)
{
    errno = 0;
    const lxw_error error = workbook_close(workbook);
    if (error == LXW_NO_ERROR)
        return true;
    // The zip layer leaves the system's reason in errno.
    if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)
        return design::Failure{"写入 XLSX 失败：磁盘空间不足，未写入。"};
    return design::Failure{std::string("写入 XLSX 失败：") +
                           (errno != 0 ? std::strerror(errno) : lxw_strerror(error)) + "。"};
}

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = byte < 0x80           ? 1
                                   : (byte >> 5) == 0x6  ? 2
                                   : (byte >> 4) == 0xE  ? 3
                                   : (byte >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Every text of the table, for the check libxlsxwriter does not make.
bool TextsAreUtf8(const design::Table &table)
{
    if (!IsValidUtf8(design::TableTitle(table)) || !IsValidUtf8(design::TableSource(table)))
        return false;
    for (const design::TableColumn &column : table.columns)
        if (!IsValidUtf8(column.label))
            return false;
    return true;
}

// The double nearest to the shown text, so that Excel's "0.000" shows the
// program's digits whatever rule made them.
double ShownValue(const design::TableCell &cell)
{
    return ParseNumber(cell.text);
}

// Header and footer texts take "&" as their escape.
std::string PrintedText(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        escaped += c;
        if (c == '&')
            escaped += '&';
    }
    return escaped;
}

// A loose printed page names its district and table and counts itself: the
// central districts share their values, so nothing else tells them apart.
void SetUpPrinting(lxw_worksheet *sheet, const design::Table &table)
{
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, PaperA4);
    worksheet_fit_to_pages(sheet, 1, 0); // every column on one page wide, as many pages tall
    worksheet_repeat_rows(sheet, HeaderRow, HeaderRow);
    worksheet_repeat_columns(sheet, 0, 0);
    const std::string header =
        "&L" + PrintedText(table.district->name) + "&C" + PrintedText(design::TableTitle(table));
    worksheet_set_header(sheet, header.c_str());
    worksheet_set_footer(sheet, ("&C" + std::string(PageNumbers)).c_str());
}

// The bounds an axis runs between: whole decades that hold the data on a log
// axis, whole 1-2-5 steps (about eight of them) on a linear one, so that no
// spreadsheet program leaves the curves above its automatic range.
struct AxisBounds {
    double min;
    double max;
    double step; // 0 on a log axis
};

AxisBounds BoundsOf(double low, double high, bool log)
{
    if (log) {
        const double floorDecade = std::pow(10.0, std::floor(std::log10(low)));
        // A single power of ten still gets a decade to stand in.
        return {floorDecade,
                std::max(std::pow(10.0, std::ceil(std::log10(high))), floorDecade * 10), 0};
    }
    const double rough = high / 8;
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    double step = decade * 10;
    for (const double multiple : {1.0, 2.0, 5.0})
        if (decade * multiple >= rough) {
            step = decade * multiple;
            break;
        }
    // Intensities and durations are counted from zero.
    return {0, std::ceil(high / step) * step, step};
}

void SetBounds(lxw_chart_axis *axis, std::span<const double> values, bool log)
{
    const auto [low, high] = std::ranges::minmax(values);
    const AxisBounds bounds = BoundsOf(low, high, log);
    chart_axis_set_min(axis, bounds.min);
    chart_axis_set_max(axis, bounds.max);
    if (log)
        chart_axis_set_log_base(axis, 10);
    else
        chart_axis_set_major_unit(axis, bounds.step);
}

// Seven marker shapes on each of three line patterns: 21 curves that differ
// in print, where the colours do not.
constexpr std::uint8_t SeriesMarkers[] = {LXW_CHART_MARKER_CIRCLE,   LXW_CHART_MARKER_SQUARE,
                                          LXW_CHART_MARKER_TRIANGLE, LXW_CHART_MARKER_DIAMOND,
                                          LXW_CHART_MARKER_X,        LXW_CHART_MARKER_PLUS,
                                          LXW_CHART_MARKER_STAR};
constexpr std::uint8_t SeriesDashes[] = {LXW_CHART_LINE_DASH_SOLID, LXW_CHART_LINE_DASH_DASH,
                                         LXW_CHART_LINE_DASH_ROUND_DOT};

void StyleSeries(lxw_chart_series *series, std::size_t index)
{
    constexpr std::size_t Shapes = std::size(SeriesMarkers);
    chart_series_set_marker_type(series, SeriesMarkers[index % Shapes]);
    chart_series_set_marker_size(series, 4);
    lxw_chart_line line{};
    line.width = 1.25;
    line.dash_type = SeriesDashes[(index / Shapes) % std::size(SeriesDashes)];
    chart_series_set_line(series, &line);
}

// The curves on a chart sheet of their own after the table's sheet: it prints
// as one landscape page (a chart sheet's default) and leaves the table's pages to
// the table.
void AddChart(lxw_workbook *workbook, const design::Table &table, const std::string &sheetName,
              bool logAxes)
{
    lxw_chart *chart = workbook_add_chart(workbook, LXW_CHART_SCATTER_STRAIGHT);
    const auto lastRow = static_cast<lxw_row_t>(FirstValueRow + table.durations.size() - 1);
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const auto column = static_cast<lxw_col_t>(c + 1);
        lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(series, sheetName.c_str(), FirstValueRow, 0, lastRow, 0);
        chart_series_set_values(series, sheetName.c_str(), FirstValueRow, column, lastRow, column);
        chart_series_set_name(series, table.columns[c].label.c_str());
        StyleSeries(series, c);
    }
    std::vector<double> values;
    values.reserve(table.cells.size());
    for (const design::TableCell &cell : table.cells)
        values.push_back(cell.value);
    const std::string title = std::string(table.district->name) + std::string(ChartTitle);
    chart_title_set_name(chart, title.c_str());
    chart_axis_set_name(chart->x_axis, std::string(DurationAxis).c_str());
    chart_axis_set_name(chart->y_axis, std::string(IntensityAxis).c_str());
    SetBounds(chart->x_axis, table.durations, logAxes);
    SetBounds(chart->y_axis, values, logAxes);
    chart_legend_set_position(chart, LXW_CHART_LEGEND_RIGHT);

    const std::string name = std::string(table.district->name) + std::string(ChartSheetSuffix);
    lxw_chartsheet *sheet = workbook_add_chartsheet(workbook, name.c_str());
    chartsheet_set_chart(sheet, chart);
    chartsheet_set_paper(sheet, PaperA4);
    chartsheet_set_header(
        sheet, ("&L" + PrintedText(table.district->name) + "&C" + PrintedText(title)).c_str());
}

void WriteSheet(lxw_workbook *workbook, const CellFormats &formats, const design::Table &table,
                bool logAxes)
{
    const std::string name(table.district->name);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, name.c_str());
    worksheet_write_string(sheet, TitleRow, 0, design::TableTitle(table).c_str(), formats.title);
    worksheet_write_string(sheet, HeaderRow, 0, std::string(design::TableDurationHeading).c_str(),
                           formats.header);
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const design::TableColumn &column = table.columns[c];
        const auto col = static_cast<lxw_col_t>(c + 1);
        worksheet_write_string(sheet, HeaderRow, col, design::ColumnHeading(column).c_str(),
                               formats.header);
        if (column.tabulated)
            worksheet_write_comment(sheet, HeaderRow, col,
                                    design::TabulatedNote(table, column).c_str());
    }
    for (std::size_t r = 0; r < table.durations.size(); ++r) {
        const auto row = static_cast<lxw_row_t>(FirstValueRow + r);
        worksheet_write_number(sheet, row, 0, table.durations[r], nullptr);
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            worksheet_write_number(sheet, row, static_cast<lxw_col_t>(c + 1),
                                   ShownValue(table.cell(r, c)), formats.value);
    }
    // The marked columns' notes and the extrapolation line under the table,
    // as the PDF and the Markdown put them; then what the values rest on.
    auto lastRow = static_cast<lxw_row_t>(FirstValueRow + table.durations.size());
    for (const design::TableColumn &column : table.columns)
        if (column.tabulated)
            worksheet_write_string(sheet, ++lastRow, 0,
                                   design::TabulatedFootnote(table, column).c_str(), nullptr);
    if (const std::string note = design::TableExtrapolationNote(table); !note.empty())
        worksheet_write_string(sheet, ++lastRow, 0, note.c_str(), nullptr);
    worksheet_write_string(sheet, ++lastRow, 0, design::TableSource(table).c_str(), nullptr);
    worksheet_set_column(sheet, 0, 0, 13, nullptr);
    worksheet_set_column(sheet, 1, static_cast<lxw_col_t>(table.columns.size()), 10, nullptr);
    worksheet_freeze_panes(sheet, FirstValueRow, 1);
    SetUpPrinting(sheet, table);
    worksheet_print_area(sheet, TitleRow, 0, lastRow, static_cast<lxw_col_t>(table.columns.size()));
    AddChart(workbook, table, name, logAxes);
}

// The computed columns' number formats, as SewerRowTexts rounds them; ""
// for a text. ΣF, ΣψF and D show as few decimals as they have, as General
// does.
constexpr std::array<const char *, design::SewerColumns.size()> SewerFormats = {
    "General", "General", "0.000", "0.00",  "0.00",  "0.000", "",      "0.000",
    "General", "0.0",     "0.00",  "0.0",   "0.00",  "0.000", "0.000", "0.000",
    "0.000",   "0.000",   "0.000", "0.000", "",      "",
};
constexpr std::size_t SewerNotesColumn = 20;
constexpr std::size_t SewerErrorColumn = 21;
constexpr std::string_view SewerTitle = "雨水管渠水力计算表";

bool SewerTextsAreUtf8(const design::SewerTable &table)
{
    for (const std::string &heading : table.header)
        if (!IsValidUtf8(heading))
            return false;
    for (const auto &row : table.rows)
        for (const std::string &field : row)
            if (!IsValidUtf8(field))
                return false;
    for (const auto &segment : table.segments)
        if (!IsValidUtf8(segment.where))
            return false;
    return true;
}

} // namespace

design::Outcome<bool> WriteTablesXlsx(std::span<const design::Table> tables, bool logAxes,
                                      const std::string &path)
{
    for (const design::Table &table : tables)
        if (!TextsAreUtf8(table))
            return design::Failure{"表格的文字不是有效的 UTF-8，无法写入 XLSX。"};
    lxw_workbook *workbook = NewWorkbook(path);
    if (!workbook)
        return design::Failure{"无法创建 XLSX 文件。"};
    const CellFormats formats = AddFormats(workbook);
    for (const design::Table &table : tables)
        WriteSheet(workbook, formats, table, logAxes);
    return Close(workbook);
}

design::Outcome<bool> WriteEventXlsx(const design::RainEvent &event, const std::string &path)
{
    lxw_workbook *workbook = NewWorkbook(path);
    if (!workbook)
        return design::Failure{"无法创建 XLSX 文件。"};
    const CellFormats formats = AddFormats(workbook);
    format_set_text_wrap(formats.header);
    lxw_format *years = workbook_add_format(workbook);
    format_set_num_format(years, "0.00");
    format_set_align(years, LXW_ALIGN_RIGHT);

    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "各历时最大雨量");
    worksheet_write_string(sheet, TitleRow, 0, design::EventTitle(event).c_str(), formats.title);
    for (std::size_t c = 0; c < design::EventColumns.size(); ++c)
        worksheet_write_string(sheet, HeaderRow, static_cast<lxw_col_t>(c),
                               std::string(design::EventColumns[c]).c_str(), formats.header);
    // Columns of the row that hold a figure shown to three decimals.
    constexpr std::size_t Figures[] = {1, 4, 5};
    lxw_row_t row = FirstValueRow;
    for (const design::WindowMaximum &window : event.windows) {
        const auto cells = design::EventRow(window);
        worksheet_write_number(sheet, row, 0, window.minutes, nullptr);
        if (window.found) {
            for (const std::size_t c : Figures)
                worksheet_write_number(sheet, row, static_cast<lxw_col_t>(c), ParseNumber(cells[c]),
                                       formats.value);
            worksheet_write_string(sheet, row, 2, cells[2].c_str(), nullptr);
            worksheet_write_string(sheet, row, 3, cells[3].c_str(), nullptr);
            const design::ReturnPeriod &period = window.period;
            if (period.known && !period.extrapolated)
                worksheet_write_number(sheet, row, 6, ParseNumber(cells[6]), years);
            else
                worksheet_write_string(sheet, row, 6, cells[6].c_str(), years);
        }
        ++row;
    }
    ++row;
    worksheet_write_string(sheet, row++, 0, design::SeriesSummary(event).c_str(), nullptr);
    for (const std::string &note : design::ExplainEvent(event))
        worksheet_write_string(sheet, row++, 0, note.c_str(), nullptr);
    worksheet_set_column(sheet, 0, 1, 12, nullptr);
    worksheet_set_column(sheet, 2, 3, 17, nullptr);
    worksheet_set_column(sheet, 4, 6, 14, nullptr);
    worksheet_freeze_panes(sheet, FirstValueRow, 0);
    return Close(workbook);
}

design::Outcome<bool> WriteSewerXlsx(const design::SewerTable &table, const std::string &path)
{
    if (!SewerTextsAreUtf8(table))
        return design::Failure{"管段表的文字不是有效的 UTF-8，无法写入 XLSX。"};
    lxw_workbook *workbook = NewWorkbook(path);
    if (!workbook)
        return design::Failure{"无法创建 XLSX 文件。"};
    const CellFormats formats = AddFormats(workbook);
    format_set_text_wrap(formats.header);
    format_set_align(formats.header, LXW_ALIGN_VERTICAL_CENTER);
    std::array<lxw_format *, design::SewerColumns.size()> numbers{};
    for (std::size_t c = 0; c < numbers.size(); ++c) {
        if (*SewerFormats[c] == '\0')
            continue;
        numbers[c] = workbook_add_format(workbook);
        format_set_num_format(numbers[c], SewerFormats[c]);
    }
    // What the user typed stays text, even where it is a number: "12.00"
    // keeps its zeros, and Excel does not reinterpret it.
    lxw_format *typed = workbook_add_format(workbook);
    format_set_num_format(typed, "@");

    lxw_worksheet *sheet = workbook_add_worksheet(workbook, std::string(SewerTitle).c_str());
    lxw_row_t row = TitleRow;
    worksheet_write_string(sheet, row++, 0, std::string(SewerTitle).c_str(), formats.title);
    for (const std::string &line : design::SewerSettingsLines(table.settings))
        worksheet_write_string(sheet, row++, 0, line.c_str(), nullptr);
    const lxw_row_t headerRow = ++row;
    const auto own = static_cast<lxw_col_t>(table.header.size());
    const auto computed = static_cast<lxw_col_t>(design::SewerColumns.size());
    for (lxw_col_t c = 0; c < own; ++c)
        worksheet_write_string(sheet, headerRow, c, table.header[c].c_str(), formats.header);
    for (lxw_col_t c = 0; c < computed; ++c)
        worksheet_write_string(sheet, headerRow, own + c,
                               std::string(design::SewerColumns[c]).c_str(), formats.header);
    lxw_col_t lastColumn = own + computed - 1;
    row = headerRow + 1;
    for (std::size_t r = 0; r < table.rows.size(); ++r, ++row) {
        const std::vector<std::string> &fields = table.rows[r];
        for (std::size_t c = 0; c < fields.size(); ++c) {
            // Fields past the header's width come after 错误, as in the CSV.
            const auto column =
                static_cast<lxw_col_t>(c < table.header.size() ? c : c + computed);
            if (!fields[c].empty())
                worksheet_write_string(sheet, row, column, fields[c].c_str(), typed);
            lastColumn = std::max(lastColumn, column);
        }
        auto texts = design::SewerRowTexts(table.design.rows[r]);
        texts[SewerErrorColumn] = SewerRowError(table, r);
        for (std::size_t c = 0; c < texts.size(); ++c) {
            const auto column = static_cast<lxw_col_t>(own + c);
            if (texts[c].empty())
                continue;
            const auto value = numbers[c] ? ParseWholeNumber(texts[c]) : std::nullopt;
            if (value)
                worksheet_write_number(sheet, row, column, *value, numbers[c]);
            else
                worksheet_write_string(sheet, row, column, texts[c].c_str(), nullptr);
        }
    }
    const lxw_row_t lastRow = row + 1;
    worksheet_write_string(sheet, lastRow, 0, design::SewerSummary(table).c_str(), nullptr);

    worksheet_set_row(sheet, headerRow, 48, nullptr);
    if (own > 0)
        worksheet_set_column(sheet, 0, own - 1, 10, nullptr);
    // Ranges side by side: overlapping <col> ranges are invalid, and Excel
    // offers to repair such a file.
    constexpr lxw_col_t MethodColumn = 6;
    worksheet_set_column(sheet, own, own + MethodColumn - 1, 11, nullptr);
    worksheet_set_column(sheet, own + MethodColumn, own + MethodColumn, 15, nullptr); // 方法
    worksheet_set_column(sheet, own + MethodColumn + 1, own + SewerNotesColumn - 1, 11, nullptr);
    worksheet_set_column(sheet, own + SewerNotesColumn, own + SewerErrorColumn, 40, nullptr);
    static_assert(SewerErrorColumn + 1 == design::SewerColumns.size());
    // The rows above the table and its header stay in view, and 管段 with
    // them in the usual layout where it comes first.
    worksheet_freeze_panes(sheet, headerRow + 1, 1);

    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, PaperA4);
    worksheet_fit_to_pages(sheet, 1, 0);
    worksheet_repeat_rows(sheet, headerRow, headerRow);
    std::string header = "&C" + PrintedText(SewerTitle);
    if (table.settings.district != nullptr)
        header = "&L" + PrintedText(table.settings.district->name) + header;
    worksheet_set_header(sheet, header.c_str());
    worksheet_set_footer(sheet, ("&C" + std::string(PageNumbers)).c_str());
    worksheet_print_area(sheet, TitleRow, 0, lastRow, lastColumn);
    return Close(workbook);
}

design::Outcome<bool> WriteXlsx(const Artifact &artifact, const std::string &path)
{
    if (const auto *sewer = std::get_if<SewerArtifact>(&artifact))
        return WriteSewerXlsx(sewer->table, path);
    if (const auto *tables = std::get_if<TablesArtifact>(&artifact))
        return WriteTablesXlsx(tables->tables, tables->logAxes, path);
    if (const auto *event = std::get_if<EventArtifact>(&artifact))
        return WriteEventXlsx(event->event, path);
    return NotWrittenAs(artifact, Format::Xlsx);
}

} // namespace tavrelon::writers
