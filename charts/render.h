#pragma once

#include "chart.h"

#include "artifact.h"
#include "format.h"
#include "outcome.h"
#include "table.h"

#include <QSize>

#include <functional>
#include <span>
#include <string>

class QPainter;

// Charts and tables as the bytes of a picture or PDF file; the caller
// decides where the bytes go.
namespace tavrelon::charts {

// The backend of the formats Qt writes (writers::Backend::Render): the
// artifact as an SVG, PNG or PDF of size; a table's PDF is A4 pages instead.
design::Outcome<std::string> Render(const writers::Artifact &artifact, writers::Format format,
                                    writers::PixelSize size);

// pixels is the size of the picture; for PDF, one page of that size at
// 96 pixels to the inch. SVG, PNG and PDF only.
design::Outcome<std::string> RenderChart(const Chart &chart, writers::Format format, QSize pixels);

// For pictures that are more than one chart: paint draws the whole picture
// into area, in pixels. The title also becomes the file's own (SVG, PDF).
using Painting = std::function<void(QPainter &painter, const QRectF &area)>;
design::Outcome<std::string> RenderPicture(const Painting &paint, const QString &title,
                                           writers::Format format, QSize pixels);

// A4, landscape when the columns need it to keep type of 8 pt: per table its
// title, source, the rows over as many pages as they need with the header on
// each, then its curves on a page of their own; every page under a running
// head naming the district and the table, over "第 n 页，共 N 页".
design::Outcome<std::string> RenderTablePdf(std::span<const design::Table> tables, bool logAxes);

// A4 landscape: the 雨水管渠水力计算表 with its settings, its rows over as
// many pages as they need, the header on each, every page under a running
// head and over "第 n 页，共 N 页"; then the profile on a page of its own
// when one is given.
design::Outcome<std::string> RenderSewerPdf(const design::SewerTable &table,
                                            const design::SewerProfile *profile);

// Text needs a QGuiApplication. Makes one on the offscreen platform when
// there is none, so no display is needed, and installs the substitutes for
// 微软雅黑 either way. The render functions call it themselves.
void EnsureGuiApplication();

} // namespace tavrelon::charts
