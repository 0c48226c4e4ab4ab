// The 雨水管渠水力计算表 as A4 landscape pages, then the profile on a page of
// its own. Its 31 or so columns do not fit one page across at a legible
// size, so each page shows its segments twice, in two parts that both begin
// with 管段: first the input's own columns and the runoff (ΣF to Q), then
// the hydraulics and levels (D to the depths). A page thus reads on its
// own. The long texts, 说明 and 错误, and fields beyond the header follow the
// table as a list by segment. A part still too wide (an input with many
// columns of its own) is split again, 管段 first in each.
#include "pdf_pages.h"
#include "style.h"
#include "profile_chart.h"
#include "render.h"
#include "sewer_writers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>

namespace tavrelon::charts {
namespace {

using pdf::RuleInk;
using pdf::SectionGap;

constexpr double TitleSize = 13;
constexpr double SettingsSize = 8;
constexpr double CaptionSize = 8.5;
constexpr double CellSize = 8;
constexpr double NoteSize = 8;
constexpr double RowHeightPerSize = 1.45;
constexpr double CellPadding = 2.5;
constexpr double NameWidthInEms = 7; // longer column names wrap
constexpr double OwnWidthInEms = 9;  // longer texts of the input's own wrap
constexpr double ProfileWidth = 960; // the profile drawn at the pictures' size
constexpr QRgb RowShade = style::RowShade;
constexpr QRgb CellRule = style::MajorGrid;

constexpr std::string_view Title = "雨水管渠水力计算表";
// SewerColumns: ΣF to Q, then D to the end depth, then 说明 and 错误.
constexpr std::size_t RunoffColumns = 8;
constexpr std::size_t HydraulicColumns = 12;
constexpr std::size_t NotesColumn = RunoffColumns + HydraulicColumns;
constexpr std::size_t ErrorColumn = NotesColumn + 1;
static_assert(ErrorColumn + 1 == design::SewerColumns.size());

// Every row's cells as the CSV writes them: the input's own fields padded to
// the header's width, the computed texts with 错误 as SewerRowError gives it.
struct Cells {
    std::vector<std::vector<QString>> own;
    std::vector<std::vector<QString>> computed;
    std::vector<QStringList> beyond; // fields past the header's width
};

Cells CellsOf(const design::SewerTable &table)
{
    Cells cells;
    const std::size_t width = table.header.size();
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto &fields = table.rows[r];
        auto &own = cells.own.emplace_back(width);
        auto &beyond = cells.beyond.emplace_back();
        for (std::size_t c = 0; c < fields.size(); ++c)
            (c < width ? own[c] : beyond.emplace_back()) = style::Utf8(fields[c]);
        auto texts = design::SewerRowTexts(table.design.rows[r]);
        texts[ErrorColumn] = writers::SewerRowError(table, r);
        auto &computed = cells.computed.emplace_back();
        for (const std::string &text : texts)
            computed.push_back(style::Utf8(text));
    }
    return cells;
}

// The input's column that holds each row's segment id, which the parts show
// first under 管段 instead. A row refused before its fields were read has
// no id of its own and does not count against a column.
std::optional<std::size_t> IdColumn(const design::SewerTable &table, const Cells &cells)
{
    for (std::size_t c = 0; c < table.header.size(); ++c) {
        bool all = true;
        for (std::size_t r = 0; r < table.rows.size() && all; ++r)
            all = table.segments[r].id.empty() ||
                  cells.own[r][c].trimmed() == style::Utf8(table.segments[r].id);
        if (all)
            return c;
    }
    return std::nullopt;
}

struct Column {
    QString name;
    QString unit; // "（米）" on a line of its own, so that the columns stay narrow
    std::function<QString(std::size_t row)> cell;
    bool wraps = false; // the input's own texts, which may be long
    bool right = true;  // numbers; texts to the left
    double width = 0;   // points, padding included
};

Column Named(const QString &heading, std::function<QString(std::size_t)> cell)
{
    Column column;
    qsizetype unit = heading.indexOf(QStringLiteral("（"));
    if (unit < 0)
        unit = heading.indexOf(QLatin1Char('('));
    column.name = unit < 0 ? heading : heading.left(unit);
    column.unit = unit < 0 ? QString() : heading.mid(unit);
    column.cell = std::move(cell);
    return column;
}

bool IsNumber(const QString &text)
{
    bool number = false;
    text.trimmed().toDouble(&number);
    return number;
}

struct Geometry {
    QFont body = pdf::Font(CellSize);
    QFont bold = pdf::Font(CellSize, true);
    double line = CellSize * RowHeightPerSize;
};

constexpr int WrapFlags = Qt::TextWordWrap;

// A text's height in a column of this inner width.
double WrappedHeight(const QFont &font, QPaintDevice *device, const QString &text, double width)
{
    if (text.isEmpty())
        return 0;
    return QFontMetricsF(font, device)
        .boundingRect(QRectF(0, 0, width, 1e6), WrapFlags, text)
        .height();
}

// Widths: the widest cell or unit, the name up to its wrapping width, the
// input's own texts up to theirs.
void Measure(std::vector<Column> &columns, std::size_t rows, const Geometry &g,
             QPaintDevice *device)
{
    const QFontMetricsF body(g.body, device);
    const QFontMetricsF bold(g.bold, device);
    for (Column &column : columns) {
        double cells = 0;
        bool numbers = true;
        for (std::size_t r = 0; r < rows; ++r) {
            const QString text = column.cell(r);
            cells = std::max(cells, body.horizontalAdvance(text));
            numbers = numbers && (text.isEmpty() || IsNumber(text));
        }
        if (column.wraps)
            cells = std::min(cells, OwnWidthInEms * CellSize);
        column.right = numbers;
        // A long name over two lines of about equal length, not one
        // character left alone on the second.
        const double natural = bold.horizontalAdvance(column.name);
        const double name = natural <= NameWidthInEms * CellSize ? natural : natural / 2 + CellSize;
        column.width =
            std::max({cells, name, bold.horizontalAdvance(column.unit)}) + 2 * CellPadding + 1;
    }
}

// Columns into parts no wider than the page, the first column (管段) at the
// head of each; the parts then share the page's width out.
std::vector<std::vector<Column>> Fitted(const std::vector<std::vector<Column>> &wanted,
                                        double pageWidth)
{
    std::vector<std::vector<Column>> parts;
    for (const auto &part : wanted) {
        std::vector<Column> current{part.front()};
        double width = part.front().width;
        for (std::size_t c = 1; c < part.size(); ++c) {
            if (width + part[c].width > pageWidth && current.size() > 1) {
                parts.push_back(std::move(current));
                current = {part.front()};
                width = part.front().width;
            }
            current.push_back(part[c]);
            width += part[c].width;
        }
        parts.push_back(std::move(current));
    }
    for (auto &part : parts) {
        double width = 0;
        for (const Column &column : part)
            width += column.width;
        const double extra = std::max(0.0, pageWidth - width) / static_cast<double>(part.size());
        for (Column &column : part)
            column.width += extra;
    }
    return parts;
}

class SewerPages {
public:
    SewerPages(QPdfWriter &writer, QPainter &painter, int totalPages,
               const design::SewerTable &table)
        : pages_(writer, painter, totalPages), painter_(painter), table_(table),
          cells_(CellsOf(table)), idColumn_(IdColumn(table, cells_))
    {
    }

    int pages() const { return pages_.pages(); }

    void write(const design::SewerProfile *profile)
    {
        pages_.newPage(runningHead());
        pages_.paragraph(style::Utf8(Title), pdf::Font(TitleSize, true));
        for (const std::string &line : design::SewerSettingsLines(table_.settings))
            pages_.paragraph(style::Utf8(line), pdf::Font(SettingsSize));
        writeTable();
        writeNotes();
        const QString summary = style::Utf8(design::SewerSummary(table_));
        pages_.keepRoom(pages_.height(summary, pdf::Font(NoteSize)));
        pages_.paragraph(summary, pdf::Font(NoteSize));
        if (profile != nullptr && !profile->pipes.empty()) {
            pages_.newPage(runningHead());
            const QRectF &page = pages_.page();
            pages_.picture([profile](QPainter &painter,
                                     const QRectF &area) { DrawProfile(painter, area, *profile); },
                           QSizeF(ProfileWidth, ProfileWidth * page.height() / page.width()));
        }
    }

private:
    QString runningHead() const
    {
        QString head;
        if (table_.settings.district != nullptr)
            head = style::Utf8(table_.settings.district->name) + QStringLiteral("　");
        return head + style::Utf8(Title) + QStringLiteral("　设计重现期 P = ") +
               style::PlainNumber(table_.settings.period) + QStringLiteral(" 年");
    }

    // The row's segment id, as typed where the reader kept none.
    QString segmentOf(std::size_t row) const
    {
        const QString id = style::Utf8(table_.segments[row].id);
        return id.isEmpty() && idColumn_ ? cells_.own[row][*idColumn_].trimmed() : id;
    }

    std::vector<std::vector<Column>> parts()
    {
        const auto segment =
            Named(QStringLiteral("管段"), [this](std::size_t r) { return segmentOf(r); });
        std::vector<Column> runoff{segment};
        for (std::size_t c = 0; c < table_.header.size(); ++c) {
            if (c == idColumn_)
                continue;
            runoff.push_back(Named(style::Utf8(table_.header[c]),
                                   [this, c](std::size_t r) { return cells_.own[r][c]; }));
            runoff.back().wraps = true;
        }
        const auto computed = [this](std::size_t c) {
            return Named(style::Utf8(design::SewerColumns[c]),
                         [this, c](std::size_t r) { return cells_.computed[r][c]; });
        };
        for (std::size_t c = 0; c < RunoffColumns; ++c)
            runoff.push_back(computed(c));
        std::vector<Column> hydraulics{segment};
        for (std::size_t c = RunoffColumns; c < NotesColumn; ++c)
            hydraulics.push_back(computed(c));
        std::vector<std::vector<Column>> wanted{runoff, hydraulics};
        for (auto &part : wanted)
            Measure(part, table_.rows.size(), geometry_, &pages_.writer());
        return Fitted(wanted, pages_.page().width());
    }

    double headerHeight(const std::vector<Column> &part)
    {
        double height = 0;
        for (const Column &column : part)
            height = std::max(height, WrappedHeight(geometry_.bold, &pages_.writer(), column.name,
                                                    column.width - 2 * CellPadding) +
                                          (column.unit.isEmpty() ? 0 : geometry_.line));
        return height + 2 * CellPadding;
    }

    double rowHeight(const std::vector<Column> &part, std::size_t row)
    {
        double height = geometry_.line;
        for (const Column &column : part)
            if (column.wraps)
                height = std::max(height,
                                  WrappedHeight(geometry_.body, &pages_.writer(), column.cell(row),
                                                column.width - 2 * CellPadding));
        return height + 2 * CellPadding;
    }

    // Each page carries as many segments as fit in every part, at least one.
    void writeTable()
    {
        const auto all = parts();
        const QFont caption = pdf::Font(CaptionSize, true);
        const double captionHeight = QFontMetricsF(caption, &pages_.writer()).height();
        std::vector<double> headers;
        std::vector<std::vector<double>> heights(all.size());
        for (std::size_t p = 0; p < all.size(); ++p) {
            headers.push_back(headerHeight(all[p]));
            for (std::size_t r = 0; r < table_.rows.size(); ++r)
                heights[p].push_back(rowHeight(all[p], r));
        }
        const std::size_t rows = table_.rows.size();
        std::size_t row = 0;
        do {
            double needed = 0;
            for (std::size_t p = 0; p < all.size(); ++p)
                needed += captionHeight + headers[p] + SectionGap;
            std::size_t end = row;
            while (end < rows) {
                double more = 0;
                for (std::size_t p = 0; p < all.size(); ++p)
                    more += heights[p][end];
                if (end > row && needed + more > pages_.room())
                    break;
                needed += more;
                ++end;
            }
            if (end == row + 1 && needed > pages_.room() && pages_.y() > pages_.page().top()) {
                pages_.newPage(runningHead());
                continue;
            }
            for (std::size_t p = 0; p < all.size(); ++p) {
                writeCaption(p, all.size(), row, caption, captionHeight);
                writeHeader(all[p], headers[p]);
                for (std::size_t r = row; r < end; ++r)
                    writeRow(all[p], r, heights[p][r]);
                pages_.y() += SectionGap;
            }
            row = end;
            if (row < rows)
                pages_.newPage(runningHead());
        } while (row < rows);
    }

    void writeCaption(std::size_t part, std::size_t parts, std::size_t row, const QFont &font,
                      double height)
    {
        static const QString Names[] = {QStringLiteral("管段与汇流"),
                                        QStringLiteral("管径、坡度与高程")};
        QString text = parts == 2
                           ? Names[part]
                           : QStringLiteral("第 %1 部分（共 %2 部分）").arg(part + 1).arg(parts);
        if (row > 0)
            text += QStringLiteral("（续）");
        painter_.setFont(font);
        painter_.setPen(QColor::fromRgb(RuleInk));
        painter_.drawText(QRectF(pages_.page().left(), pages_.y(), pages_.page().width(), height),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
        pages_.y() += height;
    }

    double left() const { return pages_.page().left(); }

    double partWidth(const std::vector<Column> &part) const
    {
        double width = 0;
        for (const Column &column : part)
            width += column.width;
        return width;
    }

    void rule(double y, double weight, const std::vector<Column> &part)
    {
        painter_.setPen(QPen(QColor::fromRgb(RuleInk), weight));
        painter_.drawLine(QPointF(left(), y), QPointF(left() + partWidth(part), y));
    }

    // Light lines between columns, for rows read across many of them.
    void separators(const std::vector<Column> &part, double top, double bottom)
    {
        painter_.setPen(QPen(QColor::fromRgb(CellRule), 0.4));
        double x = left();
        for (std::size_t c = 0; c + 1 < part.size(); ++c) {
            x += part[c].width;
            painter_.drawLine(QPointF(x, top), QPointF(x, bottom));
        }
    }

    void writeHeader(const std::vector<Column> &part, double height)
    {
        double &y = pages_.y();
        rule(y, 0.8, part);
        painter_.setFont(geometry_.bold);
        painter_.setPen(QColor::fromRgb(RuleInk));
        double x = left();
        for (const Column &column : part) {
            const QRectF box(x + CellPadding, y + CellPadding, column.width - 2 * CellPadding,
                             height - 2 * CellPadding);
            const double unit = column.unit.isEmpty() ? 0 : geometry_.line;
            painter_.drawText(box.adjusted(0, 0, 0, -unit),
                              Qt::AlignHCenter | Qt::AlignBottom | WrapFlags, column.name);
            if (unit > 0)
                painter_.drawText(QRectF(box.left(), box.bottom() - unit, box.width(), unit),
                                  Qt::AlignHCenter | Qt::AlignVCenter, column.unit);
            x += column.width;
        }
        separators(part, y, y + height);
        y += height;
        rule(y, 0.5, part);
    }

    void writeRow(const std::vector<Column> &part, std::size_t row, double height)
    {
        double &y = pages_.y();
        if (row % 2 == 1)
            painter_.fillRect(QRectF(left(), y, partWidth(part), height),
                              QColor::fromRgb(RowShade));
        painter_.setFont(geometry_.body);
        painter_.setPen(QColor::fromRgb(RuleInk));
        double x = left();
        for (const Column &column : part) {
            const QRectF box(x + CellPadding, y + CellPadding, column.width - 2 * CellPadding,
                             height - 2 * CellPadding);
            const int align = (column.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
            painter_.drawText(box, align | (column.wraps ? WrapFlags : 0), column.cell(row));
            x += column.width;
        }
        separators(part, y, y + height);
        y += height;
        const bool last = row + 1 == table_.rows.size();
        rule(y, last ? 0.8 : 0.2, part);
    }

    // 说明, 错误 and fields past the header, a paragraph each, by segment.
    void writeNotes()
    {
        const QFont font = pdf::Font(NoteSize);
        bool any = false;
        for (std::size_t r = 0; r < table_.rows.size(); ++r) {
            const QString id = segmentOf(r);
            const QString who = id.isEmpty() ? style::Utf8(table_.segments[r].where) : id;
            const QString notes = cells_.computed[r][NotesColumn];
            const QString error = cells_.computed[r][ErrorColumn];
            QStringList lines;
            if (!notes.isEmpty())
                lines << who + QStringLiteral("　说明：") + notes;
            if (!error.isEmpty())
                lines << who + QStringLiteral("　错误：") + error;
            if (!cells_.beyond[r].isEmpty())
                lines << who + QStringLiteral("　表头以外的字段：") +
                             cells_.beyond[r].join(QStringLiteral("，"));
            for (const QString &line : lines) {
                const QString heading = QStringLiteral("说明与错误");
                const QFont headingFont = pdf::Font(CaptionSize, true);
                // The heading stays with the first line under it.
                pages_.keepRoom(pages_.height(line, font) +
                                (any ? 0 : pages_.height(heading, headingFont) + SectionGap));
                if (!any)
                    pages_.paragraph(heading, headingFont);
                any = true;
                pages_.paragraph(line, font);
            }
        }
    }

    pdf::Pages pages_;
    QPainter &painter_;
    const design::SewerTable &table_;
    Cells cells_;
    std::optional<std::size_t> idColumn_;
    Geometry geometry_;
};

design::Outcome<int> PaintSewerDocument(QIODevice &out, const design::SewerTable &table,
                                        const design::SewerProfile *profile, int totalPages)
{
    QPdfWriter writer(&out);
    pdf::SetUp(writer, style::Utf8(Title), pdf::A4(QPageLayout::Landscape));
    QPainter painter;
    if (!painter.begin(&writer))
        return design::Failure{"无法生成 PDF：绘图设备打不开。"};
    SewerPages pages(writer, painter, totalPages, table);
    pages.write(profile);
    painter.end();
    return pages.pages();
}

} // namespace

design::Outcome<std::string> RenderSewerPdf(const design::SewerTable &table,
                                            const design::SewerProfile *profile)
{
    return pdf::NumberedPdf([&](QIODevice &out, int totalPages) {
        return PaintSewerDocument(out, table, profile, totalPages);
    });
}

} // namespace tavrelon::charts
