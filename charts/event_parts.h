#pragma once

#include "event_chart.h"

#include <QFont>
#include <QPainter>
#include <QSizeF>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

// The parts of the picture of a rain-gauge record, for event_chart.cpp to
// lay out and draw: what the picture shows, worked out once from the event
// (event_picture.cpp), and its table of maxima (event_table.cpp). Not for
// use outside the picture.
namespace tavrelon::charts::record {

struct XUnit {
    std::int64_t seconds;
};

struct Bar {
    double from; // along x, in the axis unit
    double to;
    double depth; // mm
};

// The maxima table's texts, the same as every other front end writes; the
// columns the picture has room for: duration, depth, start, mm/h and
// return period.
struct TableText {
    static constexpr std::size_t Columns = 5;
    static constexpr std::size_t StartColumn = 2;
    // Where a window of a duration was not found.
    static const QString &Dash();
    struct Row {
        std::array<QString, Columns> cells;
        bool found;
    };
    std::array<std::array<QString, 2>, Columns> header; // name, then unit
    std::vector<Row> rows;                              // one per window
    QStringList notes;
};

struct EventPicture {
    EventSpan span;
    XUnit unit; // of the x axis
    QString title;
    std::vector<Bar> bars;
    Chart chart; // the bars' axes
    TableText table;
    QStringList laneLabels; // one per window: "5 分钟"
};

EventPicture DescribeEvent(const design::RainEvent &event);

// The table's type, column widths and heights at one type size.
struct TableGeometry {
    QFont caption;
    QFont bold;
    QFont body;
    QFont note;
    std::array<double, TableText::Columns> widths{};
    double captionHeight = 0;
    double headerHeight = 0;
    double rowHeight = 0;
    double notesHeight = 0;
    double width = 0;
    double height = 0;
};

// The table at the type of the chart's labels, to choose where it goes.
TableGeometry NaturalTable(const TableText &table);
// The largest type up to that at which the table fits the room.
TableGeometry FitTable(const TableText &table, const TableGeometry &natural, QSizeF room);

void DrawTable(QPainter &painter, const QRectF &box, const TableGeometry &geometry,
               const TableText &table);

} // namespace tavrelon::charts::record
