#include "idf_chart.h"
#include "render.h"
#include "style.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tavrelon::charts {
namespace {

// At 72 dpi one device unit is one point, and font pixel sizes are points.
constexpr int PointsPerInch = 72;
constexpr double MarginMillimetres = 15;
constexpr double TitleSize = 13;
constexpr double SourceSize = 8;
constexpr double NoteSize = 7.5;
constexpr double LargestCellSize = 9;
constexpr double SmallestCellSize = 5;
constexpr double RowHeightPerSize = 1.45;
constexpr double CellPadding = 3;
constexpr double SectionGap = 8;
constexpr int RowsPerBand = 5; // shaded in alternate bands of five minutes
constexpr QRgb BandShade = 0xfff0f0f0;
constexpr QRgb RuleInk = style::Ink;

// The curves are drawn at this size in chart pixels and scaled to the page
// width, so their lettering matches the pictures.
constexpr QSizeF ChartCanvas(800, 600);

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// At 72 dpi points are device units.
QFont PdfFont(double size, bool bold = false)
{
    return style::PointFont(size, bold);
}

// The shortest text that reads back as the same duration: "5", "2.5".
QString NumberText(double value)
{
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return QString::fromLatin1(text.data(), end - text.data());
}

// "*", "**", ... for the first, second ... tabulated column.
std::vector<QString> Markers(const design::Table &table)
{
    std::vector<QString> markers;
    int count = 0;
    for (const design::TableColumn &column : table.columns)
        markers.push_back(column.tabulated ? QString(++count, QLatin1Char('*')) : QString());
    return markers;
}

struct TableLayout {
    std::vector<QString> header; // the duration column, then one per period
    std::vector<QString> notes;  // the footnotes of the marked columns
    QFont body;
    QFont bold;
    double columnWidth = 0;
    double rowHeight = 0;
};

// One width for every column, and the largest type up to LargestCellSize
// with which the widest text still fits its column.
TableLayout LayOutTable(const design::Table &table, double pageWidth, QPaintDevice *device)
{
    TableLayout layout;
    const std::vector<QString> markers = Markers(table);
    layout.header.push_back(QStringLiteral("历时（分钟）"));
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        layout.header.push_back(Text(table.columns[i].label) + markers[i]);
        if (table.columns[i].tabulated)
            layout.notes.push_back(markers[i] + QLatin1Char(' ') +
                                   Text(design::TabulatedNote(table, table.columns[i])));
    }
    layout.columnWidth = pageWidth / static_cast<double>(layout.header.size());

    const QFontMetricsF reference(PdfFont(LargestCellSize, true), device);
    double widest = 0;
    for (const QString &text : layout.header)
        widest = std::max(widest, reference.horizontalAdvance(text));
    for (const design::TableCell &cell : table.cells)
        widest = std::max(widest, reference.horizontalAdvance(Text(cell.text)));
    const double fitting = LargestCellSize * (layout.columnWidth - 2 * CellPadding) / widest;
    const double size = std::clamp(fitting, SmallestCellSize, LargestCellSize);
    layout.body = PdfFont(size);
    layout.bold = PdfFont(size, true);
    layout.rowHeight = size * RowHeightPerSize;
    return layout;
}

// Paints a table's pages; y is where the next thing goes on the current page.
class TablePages {
public:
    TablePages(QPdfWriter &writer, QPainter &painter)
        : writer_(writer), painter_(painter),
          page_(QRectF(QPointF(0, 0), writer.pageLayout().paintRectPoints().size()))
    {
    }

    void write(const design::Table &table, bool logAxes)
    {
        y_ = page_.top();
        writeParagraph(Text(design::TableTitle(table)), PdfFont(TitleSize, true));
        writeParagraph(Text(design::TableSource(table)), PdfFont(SourceSize));
        writeRows(table, LayOutTable(table, page_.width(), &writer_));
        writer_.newPage();
        writeCurves(table, logAxes);
    }

private:
    void writeParagraph(const QString &text, const QFont &font)
    {
        const QRectF room(page_.left(), y_, page_.width(), page_.bottom() - y_);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        painter_.setFont(font);
        painter_.setPen(QColor::fromRgb(RuleInk));
        QRectF used;
        painter_.drawText(room, flags, text, &used);
        y_ += used.height() + SectionGap;
    }

    double notesHeight(const TableLayout &layout) const
    {
        if (layout.notes.empty())
            return 0;
        const QFontMetricsF metrics(PdfFont(NoteSize), &writer_);
        double height = SectionGap;
        for (const QString &note : layout.notes)
            height += metrics
                          .boundingRect(QRectF(0, 0, page_.width(), page_.height()),
                                        Qt::TextWordWrap, note)
                          .height();
        return height;
    }

    void writeRows(const design::Table &table, const TableLayout &layout)
    {
        const double notes = notesHeight(layout);
        std::size_t row = 0;
        while (row < table.durations.size()) {
            const double room = page_.bottom() - notes - y_ - layout.rowHeight;
            const auto fitting = static_cast<std::size_t>(std::max(1.0, room / layout.rowHeight));
            const std::size_t end = std::min(table.durations.size(), row + fitting);
            writeHeader(layout);
            for (; row < end; ++row)
                writeRow(table, layout, row);
            painter_.setPen(QPen(QColor::fromRgb(RuleInk), 0.8));
            painter_.drawLine(QPointF(page_.left(), y_), QPointF(page_.right(), y_));
            writeNotes(layout);
            if (row < table.durations.size()) {
                writer_.newPage();
                y_ = page_.top();
            }
        }
    }

    QRectF cellBox(const TableLayout &layout, std::size_t column) const
    {
        return QRectF(page_.left() + static_cast<double>(column) * layout.columnWidth + CellPadding,
                      y_, layout.columnWidth - 2 * CellPadding, layout.rowHeight);
    }

    void writeHeader(const TableLayout &layout)
    {
        painter_.setPen(QPen(QColor::fromRgb(RuleInk), 0.8));
        painter_.drawLine(QPointF(page_.left(), y_), QPointF(page_.right(), y_));
        painter_.setFont(layout.bold);
        for (std::size_t column = 0; column < layout.header.size(); ++column)
            painter_.drawText(cellBox(layout, column), Qt::AlignRight | Qt::AlignVCenter,
                              layout.header[column]);
        y_ += layout.rowHeight;
        painter_.setPen(QPen(QColor::fromRgb(RuleInk), 0.5));
        painter_.drawLine(QPointF(page_.left(), y_), QPointF(page_.right(), y_));
    }

    void writeRow(const design::Table &table, const TableLayout &layout, std::size_t row)
    {
        if ((row / RowsPerBand) % 2 == 1)
            painter_.fillRect(QRectF(page_.left(), y_, page_.width(), layout.rowHeight),
                              QColor::fromRgb(BandShade));
        painter_.setFont(layout.body);
        painter_.setPen(QColor::fromRgb(RuleInk));
        const int flags = Qt::AlignRight | Qt::AlignVCenter;
        painter_.drawText(cellBox(layout, 0), flags, NumberText(table.durations[row]));
        for (std::size_t column = 0; column < table.columns.size(); ++column)
            painter_.drawText(cellBox(layout, column + 1), flags,
                              Text(table.cell(row, column).text));
        y_ += layout.rowHeight;
    }

    void writeNotes(const TableLayout &layout)
    {
        if (layout.notes.empty())
            return;
        y_ += SectionGap / 2;
        for (const QString &note : layout.notes)
            writeParagraph(note, PdfFont(NoteSize));
    }

    void writeCurves(const design::Table &table, bool logAxes)
    {
        const double scale = page_.width() / ChartCanvas.width();
        painter_.save();
        painter_.translate(page_.topLeft());
        painter_.scale(scale, scale);
        DrawChart(painter_, QRectF(QPointF(0, 0), ChartCanvas), IdfChart(table, logAxes));
        painter_.restore();
    }

    QPdfWriter &writer_;
    QPainter &painter_;
    QRectF page_;
    double y_ = 0;
};

} // namespace

design::Outcome<std::string> RenderTablePdf(std::span<const design::Table> tables, bool logAxes)
{
    if (tables.empty())
        return design::Failure{"没有可写入 PDF 的计算表。"};
    EnsureGuiApplication();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(PointsPerInch);
        writer.setCreator(QStringLiteral("Tavrelon"));
        writer.setTitle(Text(design::TableTitle(tables.front())));
        writer.setPageLayout(QPageLayout(
            QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(MarginMillimetres, MarginMillimetres, MarginMillimetres, MarginMillimetres),
            QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer))
            return design::Failure{"无法生成 PDF：绘图设备打不开。"};
        TablePages pages(writer, painter);
        for (std::size_t i = 0; i < tables.size(); ++i) {
            if (i > 0)
                writer.newPage();
            pages.write(tables[i], logAxes);
        }
        painter.end();
    }
    return std::string(buffer.data().constData(), static_cast<std::size_t>(buffer.size()));
}

} // namespace tavrelon::charts
