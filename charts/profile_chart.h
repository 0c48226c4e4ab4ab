#pragma once

#include "chart.h"
#include "render.h"
#include "sewer.h"
#include "style.h"

#include <QRectF>
#include <QString>

#include <cstddef>
#include <vector>

class QPainter;

// The longitudinal profile (纵断面图) of one path through a designed sewer
// network: the ground line, each pipe as the band between its crown and its
// invert, the manholes as marks from the ground to the lowest invert, and
// under the drawing the engineers' table of 管径, 坡度, 管长 per pipe and
// 地面标高, 管内底标高, 桩号 per manhole. Laid out apart from painting, so
// that a test can see where every label goes.
namespace tavrelon::charts {

// What a row of labels is about: a manhole each, or a pipe each.
enum class ProfileRowKind { Stations, Pipes };

struct ProfileLabel {
    QString text;
    std::size_t index = 0; // the station's or the pipe's, in the profile
    double anchor = 0;     // the x it belongs to: its station, or its pipe's middle
    QRectF box;            // the text's box on the picture, turned or not
    bool upright = false;  // turned to read upwards
};

struct ProfileRow {
    QString heading; // in the column left of the drawing: "管径（毫米）"
    ProfileRowKind kind = ProfileRowKind::Stations;
    QRectF box;                        // the row's strip right of the headings' column
    double textSize = style::TickSize; // of its labels, pixels
    // Where there is room for them: a crowded row turns its labels upright,
    // sets them smaller, and at the smallest leaves out those that would
    // touch a neighbour.
    std::vector<ProfileLabel> labels;
};

struct ProfileLayout {
    QString title;
    QRectF titleBox;
    QRectF legend;                // a row of samples under the title
    QRectF headings;              // the column of the rows' headings and of the elevation axis
    QRectF plot;                  // the drawing, framed
    AxisLayout y;                 // elevation, m
    std::vector<double> stations; // x of each manhole
    ProfileRow manholes;          // the ids, above the drawing
    std::vector<ProfileRow> band; // the table, under the drawing
};

ProfileLayout LayOutProfile(const design::SewerProfile &profile, const QRectF &area);

void DrawProfile(QPainter &painter, const QRectF &area, const design::SewerProfile &profile);

design::Outcome<std::string> RenderProfile(const design::SewerProfile &profile,
                                           writers::Format format, QSize pixels);

} // namespace tavrelon::charts
