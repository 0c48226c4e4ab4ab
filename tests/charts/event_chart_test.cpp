#include "event_chart.h"
#include "read_back.h"

#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

namespace tavrelon::charts {
namespace {

using testing::Text;
using testing::ToolOutput;
using testing::WithoutBlanks;

constexpr double Empty = std::numeric_limits<double>::quiet_NaN();

std::int64_t At(std::string_view text)
{
    return design::ParseTimestamp(text)->seconds;
}

// Evenly spaced readings, the depth of each a function of its time.
struct Record {
    std::string_view first;
    int stepMinutes;
    std::int64_t readings;
    std::function<double(std::int64_t time)> depth;
    design::DepthLabel label = design::DepthLabel::End;
};

design::RainEvent Scan(const Record &record)
{
    design::SeriesOptions options;
    options.label = record.label;
    auto scan = design::RainSeriesScan::Create(**design::FindDistrict("越秀区"), options, true);
    EXPECT_TRUE(scan) << scan.message();
    const std::int64_t first = At(record.first);
    for (std::int64_t i = 0; i < record.readings; ++i) {
        const std::int64_t time = first + i * record.stepMinutes * 60;
        const auto fault = scan->add({time, std::nullopt}, record.depth(time));
        EXPECT_FALSE(fault) << fault->message;
    }
    auto event = scan->finish();
    EXPECT_TRUE(event) << event.message();
    return *event;
}

// A shower peaking at a time, about so many minutes long, at most this deep
// per reading, to a tenth of a millimetre as gauges read.
double Shower(std::int64_t time, std::string_view peak, double minutes, double deepest)
{
    const double off = static_cast<double>(time - At(peak)) / 60 / minutes;
    return std::round(deepest * std::exp(-off * off * 4) * 10) / 10;
}

// Six hours in 5-minute steps with a burst on top of the peak; two readings
// are missing, so that no 180-minute window is whole.
Record Afternoon(design::DepthLabel label = design::DepthLabel::End)
{
    return {"2026-06-01 08:05", 5, 72,
            [](std::int64_t time) {
                if (time == At("2026-06-01 10:35") || time == At("2026-06-01 12:15"))
                    return Empty;
                return Shower(time, "2026-06-01 11:00", 90, 14) +
                       (time == At("2026-06-01 11:10") ? 6 : 0);
            },
            label};
}

// The texts of an SVG's text elements.
QStringList SvgTexts(const std::string &svg)
{
    QStringList texts;
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QStringLiteral("text"))
            texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return texts;
}

QImage PngImage(const design::RainEvent &event, QSize size)
{
    const auto bytes = RenderEvent(event, writers::Format::Png, size);
    EXPECT_TRUE(bytes) << bytes.message();
    QImage image;
    image.loadFromData(QByteArray::fromStdString(*bytes), "PNG");
    EXPECT_EQ(image.size(), size);
    return image;
}

struct SpanCase {
    const char *name;
    Record record;
    QStringList texts; // whole texts of the picture
    QString absent;    // in none of its texts: a time outside the stretch
};

// A record shows only the stretch around its heaviest windows, on a clock
// axis (the dates on the ticks where it runs into another day), with bars
// coarse enough for that stretch and their depth per bar named.
TEST(EventPicture, ShowsTheStretchAroundItsWindows)
{
    const SpanCase cases[] = {
        {"a storm, whole",
         Afternoon(),
         {QStringLiteral("越秀区降雨过程与各历时最大雨量（2026-06-01 08:00 至 2026-06-01 12:20）"),
          QStringLiteral("时刻（2026-06-01）"), QStringLiteral("08:30"), QStringLiteral("12:00"),
          QStringLiteral("雨量（毫米/5 分钟）")},
         QStringLiteral("05:30")},
        {"a month with one storm",
         {"2026-06-01 00:05", 5, 30 * 288,
          [](std::int64_t t) { return Shower(t, "2026-06-15 14:00", 120, 9); }},
         {QStringLiteral("越秀区降雨过程与各历时最大雨量（2026-06-15 12:15 至 2026-06-15 15:35）"),
          QStringLiteral("时刻（2026-06-15）"), QStringLiteral("14:00")},
         QStringLiteral("2026-06-01")},
        {"a burst, then a long rain three days later",
         {"2026-06-01 00:05", 5, 10 * 288,
          [](std::int64_t t) {
              return Shower(t, "2026-06-02 14:00", 30, 12) + Shower(t, "2026-06-05 03:00", 400, 3);
          }},
         {QStringLiteral("越秀区降雨过程与各历时最大雨量（2026-06-02 09:50 至 2026-06-05 07:40）"),
          QStringLiteral("时刻"), QStringLiteral("06-02 12:00"), QStringLiteral("06-03 00:00"),
          QStringLiteral("雨量（毫米/10 分钟）")},
         QStringLiteral("2026-06-01")},
        {"a year of minutes, months between the windows",
         {"2026-01-01 00:01", 1, 365 * 1440,
          [](std::int64_t t) {
              return Shower(t, "2026-06-02 14:00", 30, 3) + Shower(t, "2026-09-05 03:00", 400, 0.5);
          }},
         {QStringLiteral("时刻"), QStringLiteral("2026-06-16"), QStringLiteral("07-06"),
          QStringLiteral("雨量（毫米/6 小时）")},
         QStringLiteral("2026-01-01")},
    };
    for (const SpanCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto svg = RenderEvent(Scan(c.record), writers::Format::Svg, QSize(960, 640));
        ASSERT_TRUE(svg) << svg.message();
        const QStringList texts = SvgTexts(*svg);
        for (const QString &text : c.texts)
            EXPECT_TRUE(texts.contains(text))
                << text.toStdString() << " in " << texts.join(u'|').toStdString();
        EXPECT_FALSE(texts.join(u'|').contains(c.absent)) << c.absent.toStdString();
    }
}

bool Grey(QRgb pixel)
{
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
}

// Whichever step a reading's depth belongs to, the 5-minute marker stands
// over the tallest bar and every marker is painted where the layout says.
TEST(EventPicture, MarkersStandOverTheBarsOfTheirWindows)
{
    for (const auto label : {design::DepthLabel::End, design::DepthLabel::Start}) {
        SCOPED_TRACE(label == design::DepthLabel::End ? "end" : "start");
        const design::RainEvent event = Scan(Afternoon(label));
        const QSize size(960, 640);
        const QImage image = PngImage(event, size);
        const EventLayout layout = LayOutEvent(event, QRectF(QPointF(0, 0), size));
        const ChartLayout bars(layout.chart, layout.chartArea);

        ASSERT_EQ(layout.markers.size(), event.windows.size());
        for (std::size_t i = 0; i < event.windows.size(); ++i) {
            if (!event.windows[i].found)
                continue;
            const QPoint middle = layout.markers[i].center().toPoint();
            EXPECT_EQ(image.pixel(middle), SeriesColour(1).rgb()) << event.windows[i].minutes;
        }
        const design::WindowMaximum &shortest = event.windows.front();
        ASSERT_EQ(shortest.minutes, 5);
        const double x = layout.markers.front().center().x();
        const double top = bars.y().toPixel(shortest.depth);
        EXPECT_FALSE(Grey(image.pixel(QPointF(x, top + 3).toPoint()))) << "no bar under it";
        EXPECT_TRUE(Grey(image.pixel(QPointF(x, top - 3).toPoint()))) << "a taller bar";
    }
}

// Table and lanes are clear of the bars and inside the picture whether the
// table stands beside the chart or, in a narrow picture, below it.
TEST(EventPicture, NothingOverlapsAtAnySize)
{
    EnsureGuiApplication(); // the layout measures text; nothing here renders first
    const design::RainEvent event = Scan(Afternoon());
    for (const QSize size :
         {QSize(960, 640), QSize(1600, 1000), QSize(700, 900), QSize(480, 360)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const QRectF area(QPointF(0, 0), size);
        const EventLayout layout = LayOutEvent(event, area);
        const QRectF plot = ChartLayout(layout.chart, layout.chartArea).plot();
        EXPECT_TRUE(area.contains(layout.table));
        EXPECT_TRUE(area.contains(layout.lanes));
        EXPECT_TRUE(area.contains(plot));
        EXPECT_GT(plot.height(), size.height() / 8);
        EXPECT_FALSE(layout.table.intersects(plot));
        EXPECT_FALSE(layout.table.intersects(layout.lanes));
        EXPECT_LE(layout.lanes.bottom(), plot.top());
        for (const QRectF &marker : layout.markers)
            EXPECT_TRUE(marker.isNull() || layout.lanes.adjusted(-1, -1, 1, 1).contains(marker));
        const QImage image = PngImage(event, size);
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                coloured += !Grey(image.pixel(x, y));
        EXPECT_GT(coloured, size.width() * size.height() / 50);
    }
}

// The table reads back from the SVG's texts and from the PDF's, with the
// same cells as the other front ends write; a duration without a whole
// window shows a dash.
TEST(EventPicture, SvgAndPdfCarryTheTable)
{
    const design::RainEvent event = Scan(Afternoon());
    ASSERT_FALSE(event.windows.back().found);
    QStringList expected{QStringLiteral("各历时最大雨量"), QStringLiteral("—"),
                         QStringLiteral("平均雨强"), QStringLiteral("（毫米/小时）"),
                         QStringLiteral("重现期")};
    for (const design::WindowMaximum &w : event.windows) {
        expected << QString::number(w.minutes) + QStringLiteral(" 分钟");
        if (!w.found)
            continue;
        const auto row = design::EventRow(w);
        for (const std::size_t column : {1, 2, 4, 6})
            expected << Text(row[column]);
    }

    const auto svg = RenderEvent(event, writers::Format::Svg, QSize(960, 640));
    ASSERT_TRUE(svg) << svg.message();
    const QStringList texts = SvgTexts(*svg);
    for (const QString &text : expected)
        EXPECT_TRUE(texts.contains(text)) << "SVG: " << text.toStdString();

    const auto pdf = RenderEvent(event, writers::Format::Pdf, QSize(960, 640));
    ASSERT_TRUE(pdf) << pdf.message();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("event.pdf"));
    std::ofstream(path.toStdString(), std::ios::binary) << *pdf;
    const QString read = WithoutBlanks(ToolOutput(QStringLiteral(PDFTOTEXT), {path, "-"}));
    for (const QString &text : expected)
        EXPECT_TRUE(read.contains(WithoutBlanks(text))) << "PDF: " << text.toStdString();
}

} // namespace
} // namespace tavrelon::charts
