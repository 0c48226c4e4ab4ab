// The table of maxima in the picture of a rain-gauge record: its type sized
// to the room it gets, and its drawing.
#include "event_parts.h"

#include "style.h"

#include <QFontMetricsF>

#include <algorithm>

namespace tavrelon::charts::record {
namespace {

using namespace style;

// Pixel floor for the body size that FitTable may choose; once it is reached, the table keeps this
// size even if it is still larger than its room.
constexpr double SmallestTableSize = 5; // a small picture keeps its bars before its type
constexpr double CellPadding = 6;

// At a type size of the body; the rest scales with it.
TableGeometry MeasureTable(const TableText &table, double size)
{
    // Every measure follows the body size through this ratio: when size is half of TickSize, the
    // scale is 0.5, so the caption and note fonts, the padding and the gaps all halve along with
    // the body.
    const double scale = size / TickSize;
    TableGeometry g;
    g.caption = Font(AxisTitleSize * scale, true);
    g.bold = Font(size, true);
    g.body = Font(size);
    g.note = Font(NoteSize * scale);
    const double padding = CellPadding * scale;
    // Each column is as wide as its widest text, either header line in bold or any body cell, plus
    // padding on both sides; g.width adds up the columns, so the caption, the rules and the notes
    // span exactly the table.
    for (std::size_t c = 0; c < TableText::Columns; ++c) {
        double widest =
            std::max(TextWidth(g.bold, table.header[c][0]), TextWidth(g.bold, table.header[c][1]));
        for (const auto &row : table.rows)
            widest = std::max(widest, TextWidth(g.body, row.cells[c]));
        g.widths[c] = widest + 2 * padding;
        g.width += g.widths[c];
    }
    // The line multipliers add leading; the header's 2.3 lines leave room for a name and a unit on
    // two lines of their own.
    g.captionHeight = TextHeight(g.caption) * 1.4;
    g.headerHeight = TextHeight(g.bold) * 2.3;
    g.rowHeight = TextHeight(g.body) * 1.45;
    // Notes wrap at the table's width, so each is measured with word wrap in a box that is
    // practically unbounded in height; the gap above the notes is counted only when there are
    // notes.
    const QFontMetricsF notes(g.note);
    for (const QString &note : table.notes)
        g.notesHeight +=
            notes.boundingRect(QRectF(0, 0, g.width, 1e6), Qt::TextWordWrap, note).height();
    if (!table.notes.isEmpty())
        g.notesHeight += Gap * scale;
    // The Gap after the bottom rule is always counted, because DrawTable always advances y by it
    // before the notes.
    g.height = g.captionHeight + g.headerHeight +
               g.rowHeight * static_cast<double>(table.rows.size()) + Gap * scale + g.notesHeight;
    return g;
}

} // namespace

TableGeometry NaturalTable(const TableText &table)
{
    // TickSize gives a scale of 1, so every font and gap is at its base value.
    return MeasureTable(table, TickSize);
}

TableGeometry FitTable(const TableText &table, const TableGeometry &natural, QSizeF room)
{
    // The shrink is the smaller of the width and height ratios, capped at 1. For example, a
    // natural 400×300 table in a 300×300 room gives 0.75, and the table is re-measured at 0.735 of
    // TickSize rather than scaled, so that widths come from the smaller fonts.
    const double shrink =
        std::min({1.0, room.width() / natural.width, room.height() / natural.height});
    if (shrink < 1)
        return MeasureTable(table, std::max(SmallestTableSize, TickSize * shrink * 0.98));
    return natural;
}

void DrawTable(QPainter &painter, const QRectF &box, const TableGeometry &g, const TableText &table)
{
    // The scale is recovered from the body font's pixel size, so g must come from MeasureTable
    // through NaturalTable or FitTable. The padding and gaps then match the heights that
    // MeasureTable added up, and y advances by those same amounts.
    const double scale = g.body.pixelSize() / TickSize;
    const double padding = CellPadding * scale;
    const double left = box.left();
    const double right = left + g.width;
    double y = box.top();

    painter.save();
    painter.setPen(QColor::fromRgb(Ink));
    painter.setFont(g.caption);
    painter.drawText(QRectF(left, y, g.width, g.captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("各历时最大雨量"));
    y += g.captionHeight;

    // The x position sums the widths of the earlier columns, and the text box is inset by the
    // padding on each side.
    const auto cell = [&](std::size_t column, double top, double height) {
        double x = left;
        for (std::size_t c = 0; c < column; ++c)
            x += g.widths[c];
        return QRectF(x + padding, top, g.widths[column] - 2 * padding, height);
    };
    painter.setPen(QPen(QColor::fromRgb(Ink), 1.2));
    painter.drawLine(QPointF(left, y), QPointF(right, y));
    painter.setFont(g.bold);
    // A header with a unit is split into two half-height lines: the name is bottom-aligned in the
    // upper half and the unit top-aligned in the lower half, so they meet at the middle. A header
    // without a unit is centred over the whole height.
    const double line = g.headerHeight / 2;
    for (std::size_t c = 0; c < TableText::Columns; ++c) {
        const auto &[name, unit] = table.header[c];
        if (unit.isEmpty()) {
            painter.drawText(cell(c, y, g.headerHeight), Qt::AlignCenter, name);
        } else {
            painter.drawText(cell(c, y, line), Qt::AlignHCenter | Qt::AlignBottom, name);
            painter.drawText(cell(c, y + line, line), Qt::AlignHCenter | Qt::AlignTop, unit);
        }
    }
    y += g.headerHeight;
    painter.setPen(QPen(QColor::fromRgb(Ink), 0.6));
    painter.drawLine(QPointF(left, y), QPointF(right, y));

    painter.setFont(g.body);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const TableText::Row &row = table.rows[r];
        // The shade is filled before the cells' text, so the text lies over it.
        if (r % 2 == 1)
            painter.fillRect(QRectF(left, y, g.width, g.rowHeight), QColor::fromRgb(RowShade));
        // Rows without a found window are drawn in the faint colour.
        painter.setPen(QColor::fromRgb(row.found ? Ink : Faint));
        for (std::size_t c = 0; c < TableText::Columns; ++c) {
            // Times read best centred; figures right-aligned on their decimals.
            const int align = c == TableText::StartColumn || row.cells[c] == TableText::Dash()
                                  ? Qt::AlignHCenter
                                  : Qt::AlignRight;
            painter.drawText(cell(c, y, g.rowHeight), align | Qt::AlignVCenter, row.cells[c]);
        }
        y += g.rowHeight;
    }
    painter.setPen(QPen(QColor::fromRgb(Ink), 1.2));
    painter.drawLine(QPointF(left, y), QPointF(right, y));
    y += Gap * scale;

    painter.setFont(g.note);
    painter.setPen(QColor::fromRgb(Faint));
    for (const QString &note : table.notes) {
        QRectF used;
        // Notes get the room down to the box's bottom, and y advances by the height each note
        // actually used.
        painter.drawText(QRectF(left, y, g.width, box.bottom() - y),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, note, &used);
        y += used.height();
    }
    painter.restore();
}

} // namespace tavrelon::charts::record
