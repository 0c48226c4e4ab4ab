#pragma once

#include "chart.h"
#include "rain_series.h"
#include "render.h"

#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;

// A rain-gauge record as a picture: its readings as bars, above them one
// lane per duration marking where its heaviest window lies, and beside (or
// below) them a small table of those windows.
namespace tavrelon::charts {

// The stretch of the record the picture shows: every window found, with a
// twentieth of the windows' spread (at least a step) on either side, within
// the record. A year of readings would otherwise squeeze the windows to
// nothing, and a margin of the longest duration leave the plot half empty.
struct EventSpan {
    std::int64_t from = 0; // seconds as written, on step (or bar) edges
    std::int64_t to = 0;
    int binSteps = 1; // steps summed into one bar, so that bars stay countable
};

EventSpan ShownSpan(const design::RainEvent &event);

// "越秀区降雨过程与各历时最大雨量（2026-06-01 08:00 至 2026-06-01 14:00）"
QString EventPictureTitle(const design::RainEvent &event);

// Where the picture puts its chart, lanes and table in an area, in pixels.
struct EventLayout {
    EventSpan span;
    Chart chart; // the bars' axes; ChartLayout(chart, chartArea) maps the bars
    QRectF chartArea;
    QRectF lanes;                // one lane per window, the shortest nearest the bars
    std::vector<QRectF> markers; // per window; empty when none was found
    QRectF table;
};

EventLayout LayOutEvent(const design::RainEvent &event, const QRectF &area);

void DrawEvent(QPainter &painter, const QRectF &area, const design::RainEvent &event);

// Needs the event's series (kept by the scan).
design::Outcome<std::string> RenderEvent(const design::RainEvent &event, writers::Format format,
                                         QSize pixels);

} // namespace tavrelon::charts
