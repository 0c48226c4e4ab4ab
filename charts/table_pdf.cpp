/*
 * Renders one or more rainfall tables into a single PDF. Each table gets a title and a source
 * line, then its durations-by-period rows, with the header and notes repeated on every page the
 * rows span, then its curves on a fresh page. One orientation is chosen for the whole document
 * from all tables. RenderTablePdf hands PaintDocument to pdf::NumberedPdf, which supplies the
 * output device and totalPages.
 */
#include "idf_chart.h"
#include "pdf_pages.h"
#include "render.h"
#include "style.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tavrelon::charts {
namespace {

using pdf::RuleInk;
using pdf::SectionGap;

constexpr double TitleSize = 13;
constexpr double SourceSize = 8;
constexpr double NoteSize = 7.5;
constexpr double LargestCellSize = 10;
constexpr double LegibleCellSize = 8; // below this a table turns to landscape
constexpr double SmallestCellSize = 5; // for more columns than even landscape holds at 8 pt
constexpr double RowHeightPerSize = 1.45;
constexpr double CellPadding = 3;
constexpr int RowsPerBand = 5; // shaded in alternate bands of five minutes
constexpr QRgb BandShade = 0xfff0f0f0;

// The curves are drawn at this size in chart pixels and scaled to the page
// width, so their lettering matches the pictures.
constexpr QSizeF ChartCanvas(800, 600);

QFont PdfFont(double size, bool bold = false)
{
    return pdf::Font(size, bold);
}

// The shortest text that reads back as the same duration: "5", "2.5".
QString NumberText(double value)
{
    // Without a format argument, to_chars writes the shortest round-trip text, which for a double
    // fits well within 32 characters.
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return QString::fromLatin1(text.data(), end - text.data());
}

// Computed once per table by LayOutTable and then shared by the header, the rows, the notes and
// the page breaking; all widths are in points.
struct TableLayout {
    std::vector<QString> header; // the duration column, then one per period
    std::vector<QString> notes;  // the footnotes of the marked columns, the extrapolation line
    QFont body;
    QFont bold;
    double durationWidth = 0; // the first column
    double columnWidth = 0;   // each of the others
    double rowHeight = 0;
    double size = 0; // of the type, points
};

// The duration column as wide as its header, the periods sharing the rest
// alike; the largest type up to LargestCellSize with which every text fits
// its column, so no header is clipped.
TableLayout LayOutTable(const design::Table &table, double pageWidth, QPaintDevice *device)
{
    TableLayout layout;
    layout.header.push_back(style::Utf8(design::TableDurationHeading));
    for (const design::TableColumn &column : table.columns) {
        layout.header.push_back(style::Utf8(design::ColumnHeading(column)));
        // Only tabulated columns add a footnote, and the extrapolation note is appended after them
        // when it is not empty.
        if (column.tabulated)
            layout.notes.push_back(style::Utf8(design::TabulatedFootnote(table, column)));
    }
    if (const std::string note = design::TableExtrapolationNote(table); !note.empty())
        layout.notes.push_back(style::Utf8(note));
    // Every text, cells included, is measured in bold at the largest size, and that one
    // measurement is then scaled to the chosen size.
    const QFontMetricsF reference(PdfFont(LargestCellSize, true), device);
    const double durationText = reference.horizontalAdvance(layout.header.front());
    double widest = 0;
    for (std::size_t i = 1; i < layout.header.size(); ++i)
        widest = std::max(widest, reference.horizontalAdvance(layout.header[i]));
    for (const design::TableCell &cell : table.cells)
        widest = std::max(widest, reference.horizontalAdvance(style::Utf8(cell.text)));
    // Text widths grow with the size; the paddings do not.
    const auto periods = static_cast<double>(table.columns.size());
    const double room = pageWidth - 2 * CellPadding * (periods + 1);
    // Text width grows linearly with size, so the room is divided by the widths at 10 pt. With 500
    // pt of room, a 50 pt duration heading and six periods 100 pt wide, this gives 10 × 500 / 650
    // ≈ 7.7 pt, below the legible 8 pt.
    const double fitting = LargestCellSize * room / (durationText + periods * widest);
    const double size = std::clamp(fitting, SmallestCellSize, LargestCellSize);
    layout.durationWidth = durationText * size / LargestCellSize + 2 * CellPadding;
    // The periods share whatever the duration column leaves, so they can be wider than their text
    // once the size is clamped at 10 pt. The max(1.0, …) avoids dividing by zero when a table has
    // no columns.
    layout.columnWidth = (pageWidth - layout.durationWidth) / std::max(1.0, periods);
    layout.size = size;
    layout.body = PdfFont(size);
    layout.bold = PdfFont(size, true);
    layout.rowHeight = size * RowHeightPerSize;
    return layout;
}

// Paints the tables' pages, each under a running head that names its
// district and table and over its page number.
class TablePages {
public:
    TablePages(QPdfWriter &writer, QPainter &painter, int totalPages)
        : pages_(writer, painter, totalPages), painter_(painter)
    {
    }

    int pages() const { return pages_.pages(); }

    void write(const design::Table &table, bool logAxes)
    {
        // table_ must be set before newPage, because the running head reads its district and
        // title.
        table_ = &table;
        newPage();
        pages_.paragraph(style::Utf8(design::TableTitle(table)), PdfFont(TitleSize, true));
        pages_.paragraph(style::Utf8(design::TableSource(table)), PdfFont(SourceSize));
        writeRows(table, LayOutTable(table, page().width(), &pages_.writer()));
        newPage();
        writeCurves(table, logAxes);
    }

private:
    const QRectF &page() const { return pages_.page(); }

    void newPage()
    {
        pages_.newPage(style::Utf8(table_->district->name) + QStringLiteral("　") +
                       style::Utf8(design::TableTitle(*table_)));
    }

    // The notes' height, wrapped at page width plus one SectionGap, is reserved on every page so
    // that the notes fit under that page's rows.
    double notesHeight(const TableLayout &layout)
    {
        if (layout.notes.empty())
            return 0;
        const QFontMetricsF metrics(PdfFont(NoteSize), &pages_.writer());
        double height = SectionGap;
        for (const QString &note : layout.notes)
            height += metrics
                          .boundingRect(QRectF(0, 0, page().width(), page().height()),
                                        Qt::TextWordWrap, note)
                          .height();
        return height;
    }

    void writeRows(const design::Table &table, const TableLayout &layout)
    {
        const double notes = notesHeight(layout);
        double &y = pages_.y();
        std::size_t row = 0;
        while (row < table.durations.size()) {
            // One rowHeight is held back for the repeated header. With 400 pt left below y, 40 pt
            // of notes and 14.5 pt rows, (400 − 40 − 14.5) / 14.5 ≈ 23.8, giving 23 rows.
            const double room = page().bottom() - notes - y - layout.rowHeight;
            // At least one row is taken even with no room left, so the loop always advances.
            const auto fitting = static_cast<std::size_t>(std::max(1.0, room / layout.rowHeight));
            const std::size_t end = std::min(table.durations.size(), row + fitting);
            writeHeader(layout);
            for (; row < end; ++row)
                writeRow(table, layout, row);
            painter_.setPen(QPen(QColor::fromRgb(RuleInk), 0.8));
            painter_.drawLine(QPointF(page().left(), y), QPointF(page().right(), y));
            writeNotes(layout);
            // A new page opens only while rows remain, and that page then gets the header and the
            // notes again.
            if (row < table.durations.size())
                newPage();
        }
    }

    // Column 0 is the duration column, and column k ≥ 1 starts at durationWidth + (k − 1) ×
    // columnWidth. Padding insets a box horizontally only, and the box spans the full row height.
    QRectF cellBox(const TableLayout &layout, std::size_t column)
    {
        const double y = pages_.y();
        if (column == 0)
            return QRectF(page().left() + CellPadding, y, layout.durationWidth - 2 * CellPadding,
                          layout.rowHeight);
        const double left = page().left() + layout.durationWidth +
                            static_cast<double>(column - 1) * layout.columnWidth;
        return QRectF(left + CellPadding, y, layout.columnWidth - 2 * CellPadding,
                      layout.rowHeight);
    }

    void writeHeader(const TableLayout &layout)
    {
        double &y = pages_.y();
        painter_.setPen(QPen(QColor::fromRgb(RuleInk), 0.8));
        painter_.drawLine(QPointF(page().left(), y), QPointF(page().right(), y));
        painter_.setFont(layout.bold);
        for (std::size_t column = 0; column < layout.header.size(); ++column)
            painter_.drawText(cellBox(layout, column), Qt::AlignRight | Qt::AlignVCenter,
                              layout.header[column]);
        y += layout.rowHeight;
        painter_.setPen(QPen(QColor::fromRgb(RuleInk), 0.5));
        painter_.drawLine(QPointF(page().left(), y), QPointF(page().right(), y));
    }

    void writeRow(const design::Table &table, const TableLayout &layout, std::size_t row)
    {
        double &y = pages_.y();
        // Bands of RowsPerBand alternate: rows 0–4 are plain, 5–9 shaded, 10–14 plain. The bands
        // follow the row index, not the page.
        if ((row / RowsPerBand) % 2 == 1)
            painter_.fillRect(QRectF(page().left(), y, page().width(), layout.rowHeight),
                              QColor::fromRgb(BandShade));
        painter_.setFont(layout.body);
        painter_.setPen(QColor::fromRgb(RuleInk));
        const int flags = Qt::AlignRight | Qt::AlignVCenter;
        painter_.drawText(cellBox(layout, 0), flags, NumberText(table.durations[row]));
        for (std::size_t column = 0; column < table.columns.size(); ++column)
            painter_.drawText(cellBox(layout, column + 1), flags,
                              style::Utf8(table.cell(row, column).text));
        y += layout.rowHeight;
    }

    void writeNotes(const TableLayout &layout)
    {
        if (layout.notes.empty())
            return;
        // Only half a gap is added here, although notesHeight reserved a full SectionGap.
        pages_.y() += SectionGap / 2;
        for (const QString &note : layout.notes)
            pages_.paragraph(note, PdfFont(NoteSize));
    }

    void writeCurves(const design::Table &table, bool logAxes)
    {
        // The lambda captures this local chart by reference, so it holds only while writeCurves
        // runs.
        const Chart curves = IdfChart(table, logAxes);
        pages_.picture(
            [&curves](QPainter &painter, const QRectF &area) { DrawChart(painter, area, curves); },
            ChartCanvas);
    }

    pdf::Pages pages_;
    QPainter &painter_;
    const design::Table *table_ = nullptr;
};

// Landscape when some table's columns would need type below LegibleCellSize
// across a portrait page.
QPageLayout::Orientation OrientationFor(std::span<const design::Table> tables, QPaintDevice *device)
{
    // Every table is measured against the portrait A4 width, and a single table below 8 pt turns
    // the whole document to landscape.
    const double width = pdf::A4(QPageLayout::Portrait).paintRectPoints().width();
    for (const design::Table &table : tables) {
        if (LayOutTable(table, width, device).size < LegibleCellSize)
            return QPageLayout::Landscape;
    }
    return QPageLayout::Portrait;
}

// The file's own title: the table's for one, else every district's name.
QString DocumentTitle(std::span<const design::Table> tables)
{
    if (tables.size() == 1)
        return style::Utf8(design::TableTitle(tables.front()));
    // Names are deduplicated in first-seen order, so districts A, B, A give "A、B".
    QStringList names;
    for (const design::Table &table : tables) {
        const QString name = style::Utf8(table.district->name);
        if (!names.contains(name))
            names << name;
    }
    return QStringLiteral("暴雨强度计算表：") + names.join(QStringLiteral("、"));
}

// The whole document; totalPages 0 while counting them. Returns the pages.
design::Outcome<int> PaintDocument(QIODevice &out, std::span<const design::Table> tables,
                                   bool logAxes, int totalPages)
{
    QPdfWriter writer(&out);
    // The orientation must be decided before SetUp, measuring text against this same writer.
    pdf::SetUp(writer, DocumentTitle(tables), pdf::A4(OrientationFor(tables, &writer)));
    QPainter painter;
    // If the painter cannot open the writer, the failure is returned before any page is painted.
    if (!painter.begin(&writer))
        return design::Failure{"无法生成 PDF：绘图设备打不开。"};
    TablePages pages(writer, painter, totalPages);
    for (const design::Table &table : tables)
        pages.write(table, logAxes);
    painter.end();
    return pages.pages();
}

} // namespace

design::Outcome<std::string> RenderTablePdf(std::span<const design::Table> tables, bool logAxes)
{
    // An empty list is refused first, because the title and orientation need at least one table.
    if (tables.empty())
        return design::Failure{"没有可写入 PDF 的计算表。"};
    return pdf::NumberedPdf([&](QIODevice &out, int totalPages) {
        return PaintDocument(out, tables, logAxes, totalPages);
    });
}

} // namespace tavrelon::charts
