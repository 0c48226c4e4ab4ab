/*
 * Renders the 越秀区 intensity curves and a hand-built hyetograph as PNG, SVG and PDF, then reads
 * each back to check what was drawn. The PNG is checked by counting pixels of each series colour,
 * the SVG by walking its elements and carrying each group's stroke down to the polylines inside,
 * and the PDF through the output of the pdfinfo and pdftotext tools. ChartLayout is checked
 * against the painted image: bars and depth points found where toPixel puts them, and toValue
 * mapping those pixels back. The last test fixes the plot's top and its least left margin, then
 * checks that laying the chart out again in the area returned gives the same plot.
 */
#include "idf_chart.h"
#include "read_back.h"
#include "render.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <vector>

namespace tavrelon::charts {
namespace {

using testing::Text;
using testing::ToolOutput;
using testing::WithoutBlanks;

// Built on first use and shared by every test of this file.
const design::Table &YuexiuTable()
{
    static const design::Table table =
        *design::BuildTable(**design::FindDistrict("越秀区"), design::Method::Auto);
    return table;
}

// A null image comes back if the bytes are not a readable PNG; the size test checks isNull before
// anything else.
QImage PngImage(const std::string &bytes)
{
    QImage image;
    image.loadFromData(QByteArray::fromStdString(bytes), "PNG");
    return image;
}

// One test run each with linear and with log axes.
class Pictures : public ::testing::TestWithParam<bool> {
protected:
    // The parameter picks log axes when true; the chart is rebuilt on each call.
    Chart chart() const { return IdfChart(YuexiuTable(), GetParam()); }
};

// Names the two runs Log and Linear after the parameter.
INSTANTIATE_TEST_SUITE_P(Axes, Pictures, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Log" : "Linear"; });

TEST_P(Pictures, PngIsTheSizeAskedAndShowsEverySeriesInItsColour)
{
    const QSize size(900, 640);
    const auto bytes = RenderChart(chart(), writers::Format::Png, size);
    ASSERT_TRUE(bytes) << bytes.message();
    const QImage image = PngImage(*bytes);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), size);

    // Counts pixels per colour, alpha forced to full so the same colour always lands under one
    // key.
    std::map<QRgb, int> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++pixels[image.pixel(x, y) | 0xff000000];
    }
    // White must cover more than half the image, the background.
    EXPECT_GT(pixels[0xffffffff], image.width() * image.height() / 2) << "background";
    // Each series colour must cover at least 10 pixels, so no curve is missing or drawn in another
    // series' colour.
    for (std::size_t i = 0; i < chart().series.size(); ++i)
        EXPECT_GE(pixels[SeriesColour(i).rgb()], 10) << "series " << i;
}

// A polyline's inherited stroke and how many whitespace-separated coordinate pairs its points
// attribute holds.
struct SvgShape {
    QString stroke;
    int points;
};

// The polylines of an SVG with the stroke of the group they sit in: that is
// where QSvgGenerator puts the pen.
std::vector<SvgShape> Polylines(const std::string &svg, QString &viewBox)
{
    std::vector<SvgShape> shapes;
    // The stack starts with an empty stroke, so elements outside any stroked group get an empty
    // string and back() always has an entry.
    std::vector<QString> strokes{QString()};
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto attributes = reader.attributes();
            // An element without its own stroke inherits its parent's, the way the pen set on a
            // group applies to what it contains.
            QString stroke = attributes.hasAttribute(QStringLiteral("stroke"))
                                 ? attributes.value(QStringLiteral("stroke")).toString()
                                 : strokes.back();
            if (reader.name() == QStringLiteral("svg"))
                viewBox = attributes.value(QStringLiteral("viewBox")).toString();
            if (reader.name() == QStringLiteral("polyline")) {
                const QString points = attributes.value(QStringLiteral("points")).toString();
                shapes.push_back(
                    {stroke, static_cast<int>(points
                                                  .split(QRegularExpression(QStringLiteral("\\s+")),
                                                         Qt::SkipEmptyParts)
                                                  .size())});
            }
            // Pushed for every start element and popped at every end element, so the top of the
            // stack always belongs to the element currently open.
            strokes.push_back(stroke);
        } else if (reader.isEndElement()) {
            strokes.pop_back();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return shapes;
}

TEST_P(Pictures, SvgHasAViewBoxAndOnePolylinePerSeriesWithAllItsPoints)
{
    const Chart idf = chart();
    const auto bytes = RenderChart(idf, writers::Format::Svg, QSize(900, 640));
    ASSERT_TRUE(bytes) << bytes.message();
    QString viewBox;
    const std::vector<SvgShape> polylines = Polylines(*bytes, viewBox);
    EXPECT_EQ(viewBox, QStringLiteral("0 0 900 640"));

    // The Yuexiu table is expected to give 11 series.
    ASSERT_EQ(idf.series.size(), 11u);
    for (std::size_t i = 0; i < idf.series.size(); ++i) {
        const auto points = static_cast<int>(idf.series[i].points.size());
        // Exactly one polyline must have the series' colour and its number of points, so a curve
        // is neither split, doubled nor cut short.
        const auto curves = std::count_if(polylines.begin(), polylines.end(), [&](const auto &p) {
            return p.stroke == SeriesColour(i).name() && p.points == points;
        });
        EXPECT_EQ(curves, 1) << "series " << i << " " << idf.series[i].label.toStdString();
    }
}

TEST(Pictures, PdfIsOnePageOfThePictureSizeWithSearchableText)
{
    const auto bytes =
        RenderChart(IdfChart(YuexiuTable(), true), writers::Format::Pdf, QSize(800, 600));
    ASSERT_TRUE(bytes) << bytes.message();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("curves.pdf"));
    std::ofstream(path.toStdString(), std::ios::binary) << *bytes;

    const QString info = ToolOutput(QStringLiteral(PDFINFO), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
        << info.toStdString();
    // An 800 by 600 picture becomes a 600 by 450 point page, 0.75 points per pixel.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+600 x 450 pts"))))
        << info.toStdString();
    // pdftotext may break or space the text, so blanks are removed before the expected labels are
    // looked up.
    const QString text = WithoutBlanks(ToolOutput(QStringLiteral(PDFTOTEXT), {path, "-"}));
    for (const QString &expected :
         {QStringLiteral("越秀区暴雨强度曲线"), QStringLiteral("历时t（分钟）"),
          QStringLiteral("100年"), QStringLiteral("0.25年")})
        EXPECT_TRUE(text.contains(expected))
            << expected.toStdString() << " in " << text.toStdString();
}

// A design storm's picture: intensity bars on the left axis, the cumulative
// depth as a line on the right one.
Chart Hyetograph()
{
    // Ten 5-minute steps: each bar stands at its step's midpoint and the depth line gains
    // intensity × 5 / 60 mm per step, 10 mm/h giving 0.833 mm at minute 5 and all ten steps 448 ×
    // 5 / 60 = 37.33 mm at minute 50.
    Chart chart;
    chart.title = QStringLiteral("设计暴雨过程");
    chart.x = {QStringLiteral("时间（分钟）"), AxisScale::Linear, std::nullopt};
    chart.y = {QStringLiteral("雨强 i（毫米/小时）"), AxisScale::Linear, std::nullopt};
    chart.y2 = Axis{QStringLiteral("累计雨量（毫米）"), AxisScale::Linear, std::nullopt};
    const double intensities[] = {10, 24, 40, 96, 150, 60, 30, 18, 12, 8};
    Series bars{QStringLiteral("雨强"), {}, SeriesKind::Bars, YAxisSide::Left};
    Series depth{QStringLiteral("累计雨量"), {}, SeriesKind::Line, YAxisSide::Right};
    double total = 0;
    for (int step = 0; step < 10; ++step) {
        bars.points.emplace_back(step * 5 + 2.5, intensities[step]);
        total += intensities[step] * 5 / 60;
        depth.points.emplace_back((step + 1) * 5, total);
    }
    chart.series = {bars, depth};
    return chart;
}

// The sum of the red, green and blue differences, compared with the tolerance.
bool Near(QRgb pixel, QColor colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
               std::abs(qBlue(pixel) - colour.blue()) <=
           tolerance;
}

// Searches the 7 by 7 pixels around a point, clipped to the image, so a thin line drawn a pixel or
// two off the mapped point still counts.
bool ColourAround(const QImage &image, QPointF at, QColor colour)
{
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint pixel = at.toPoint() + QPoint(dx, dy);
            if (image.rect().contains(pixel) && Near(image.pixel(pixel), colour, 60))
                return true;
        }
    }
    return false;
}

TEST(ChartLayout, IsTheMappingTheChartIsPaintedWith)
{
    const Chart chart = Hyetograph();
    const QSize size(800, 500);
    const auto bytes = RenderChart(chart, writers::Format::Png, size);
    ASSERT_TRUE(bytes) << bytes.message();
    const QImage image = PngImage(*bytes);
    const ChartLayout layout(chart, QRectF(QPointF(0, 0), size));
    ASSERT_TRUE(layout.hasY2());

    // Halfway up each bar the pixel must be coloured, not grey, and above the plot's bottom edge.
    for (const QPointF &bar : chart.series[0].points) {
        const QPointF middle = layout.toPixel({bar.x(), bar.y() / 2}, YAxisSide::Left);
        const QRgb pixel = image.pixel(middle.toPoint());
        EXPECT_FALSE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel))
            << "bar at " << bar.x() << " is not filled";
        EXPECT_LT(middle.y(), layout.plot().bottom());
    }
    // Each depth point must map inside the plot within a pixel, have the series colour near it,
    // and map back through toValue to the same value within 1e-9.
    for (const QPointF &point : chart.series[1].points) {
        const QPointF pixel = layout.toPixel(point, YAxisSide::Right);
        EXPECT_TRUE(layout.plot().adjusted(-1, -1, 1, 1).contains(pixel)) << point.x();
        EXPECT_TRUE(ColourAround(image, pixel, SeriesColour(1))) << "depth at " << point.x();
        const QPointF back = layout.toValue(pixel, YAxisSide::Right);
        EXPECT_NEAR(back.x(), point.x(), 1e-9);
        EXPECT_NEAR(back.y(), point.y(), 1e-9);
    }
}

// A picture that draws beside the plot places it: its top where asked, at
// least the room asked for left of it, and the area moved so that laying
// the chart out in it again gives the same plot.
TEST(ChartLayout, PlacesThePlotWhereAPictureAsks)
{
    // The layout measures text, and nothing in this test renders first to start a GUI application.
    EnsureGuiApplication(); // the layout measures text; nothing here renders first
    const QRectF area(QPointF(20, 30), QSizeF(700, 450));
    struct Case {
        const char *name;
        Chart chart;
        PlotPlacement placement;
    };
    const Case cases[] = {
        {"curves, room enough", IdfChart(YuexiuTable(), false), {120, 10}},
        {"curves, labels wider than the ticks'", IdfChart(YuexiuTable(), true), {95.5, 140}},
        {"storm, two axes", Hyetograph(), {60, 200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The left margin the chart takes without a placement; the placed plot must start at this
        // or at the least left asked for, whichever is larger.
        const double natural = ChartLayout(c.chart, area).plot().left() - area.left();
        const ChartLayout placed(c.chart, area, c.placement);
        EXPECT_NEAR(placed.plot().top(), c.placement.top, 1e-9);
        EXPECT_NEAR(placed.plot().left() - area.left(), std::max(natural, c.placement.leastLeft),
                    1e-9);
        // Only the top and left of the area move; its bottom and right stay where they were.
        EXPECT_NEAR(placed.area().bottom(), area.bottom(), 1e-9);
        EXPECT_NEAR(placed.area().right(), area.right(), 1e-9);
        // Laying the chart out again in the returned area without a placement must give the same
        // plot and the same tick counts.
        const ChartLayout again(c.chart, placed.area());
        EXPECT_EQ(again.plot(), placed.plot());
        EXPECT_EQ(again.x().ticks.size(), placed.x().ticks.size());
        EXPECT_EQ(again.y().ticks.size(), placed.y().ticks.size());
    }
}

} // namespace
} // namespace tavrelon::charts
