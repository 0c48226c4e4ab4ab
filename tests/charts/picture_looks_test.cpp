// How the pictures look, read back from what they are made of: the styles a
// chart gives its series, the SVG's fonts, the PNG's ink at two sizes.
#include "idf_chart.h"
#include "render.h"
#include "storm_chart.h"
#include "style.h"

#include "numeric_text.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace tavrelon::charts {
namespace {

// Builds the district's table with Method::Auto for the given periods and draws it with false as
// the second argument, as the Linear run of the Pictures suite does.
Chart Curves(const char *district, std::vector<double> periods)
{
    const auto table = design::BuildTable(**design::FindDistrict(district), design::Method::Auto,
                                          periods);
    EXPECT_TRUE(table) << table.message();
    return IdfChart(*table, false);
}

// The periods 花都区 draws by default, the base the cases add to.
std::vector<double> HuaduPeriods()
{
    return design::DefaultPeriods(**design::FindDistrict("花都区"));
}

// Appends the extra periods and sorts the whole list, keeping duplicates: {1, 2, 5} with {1.5}
// gives {1, 1.5, 2, 5}.
std::vector<double> With(std::vector<double> periods, std::initializer_list<double> more)
{
    periods.insert(periods.end(), more);
    std::sort(periods.begin(), periods.end());
    return periods;
}

// Every style up to DistinctStyles differs from every other.
TEST(SeriesStyles, AreDistinctFarBeyondTheTable)
{
    // Each new style is checked against all earlier ones, so any repeat below DistinctStyles fails
    // and names both indices.
    std::vector<style::SeriesStyle> seen;
    for (std::size_t i = 0; i < style::DistinctStyles; ++i) {
        const style::SeriesStyle look = style::StyleOf(i);
        for (std::size_t j = 0; j < seen.size(); ++j)
            ASSERT_FALSE(seen[j] == look) << "style " << i << " repeats style " << j;
        seen.push_back(look);
    }
}

// However many periods are drawn, no two alike; and a period keeps its style
// whichever others are drawn beside it.
TEST(SeriesStyles, EachPeriodHasItsOwnWhateverElseIsDrawn)
{
    struct Case {
        const char *district;
        std::vector<double> periods;
    };
    // The lists mix defaults with extra periods, an unsorted list, eighteen periods and another
    // district, so the style a period gets must not depend on its position or on how many are
    // drawn.
    const Case cases[] = {
        {"花都区", With(HuaduPeriods(), {7.5})},
        {"花都区", With(HuaduPeriods(), {7.5, 150})},
        {"花都区", {0.25, 100, 7.5}},
        {"花都区", {1, 1.5, 2, 2.5, 4, 6, 7, 8, 9, 15, 25, 40, 60, 75, 90, 120, 150, 200}},
        {"越秀区", {0.25, 0.5, 2.5, 100}},
    };
    // The reference chart fixes each label's style index; every later chart that draws a label
    // also found here must give it the same index.
    const Chart reference = Curves("花都区", With(HuaduPeriods(), {7.5, 150}));
    std::map<QString, std::size_t> styleOfLabel;
    for (std::size_t i = 0; i < reference.series.size(); ++i)
        styleOfLabel[reference.series[i].label] = StyleIndex(reference, i);

    // Within one chart no two series may share a look; labels absent from the reference are
    // checked only for that.
    for (const Case &c : cases) {
        const Chart chart = Curves(c.district, c.periods);
        std::vector<style::SeriesStyle> drawn;
        for (std::size_t i = 0; i < chart.series.size(); ++i) {
            const std::string label = chart.series[i].label.toStdString();
            const style::SeriesStyle look = style::StyleOf(StyleIndex(chart, i));
            for (const style::SeriesStyle &other : drawn)
                EXPECT_FALSE(other == look) << c.district << " " << label << " drawn like another";
            drawn.push_back(look);
            const auto known = styleOfLabel.find(chart.series[i].label);
            if (known != styleOfLabel.end()) {
                EXPECT_EQ(StyleIndex(chart, i), known->second)
                    << c.district << " " << label << " changed with the others drawn";
            }
        }
    }
}

TEST(Curves, PeriodsBeyondTheLongestPublishedAreMarkedExtrapolated)
{
    // Of 50, 100 and 150 years only the 150-year curve carries the 外推 mark, and the chart holds
    // exactly one note, the extrapolation note for 150.
    const Chart chart = Curves("花都区", {50, 100, 150});
    ASSERT_EQ(chart.series.size(), 3u);
    EXPECT_FALSE(chart.series[1].label.contains(QStringLiteral("外推")));
    EXPECT_TRUE(chart.series[2].label.contains(QStringLiteral("外推")));
    ASSERT_EQ(chart.notes.size(), 1);
    EXPECT_EQ(chart.notes.front().toStdString(), design::ExtrapolationNote(150));
}

// Every text of the SVG names the whole list, and the face Qt measured the
// layout with is one of them, so a viewer shows the widths laid out.
// A dashed series: dashed as styled, for print and export; unbroken when a
// screen asks for solid strokes.
TEST(Strokes, SolidOnScreenDashedAsStyled)
{
    EnsureGuiApplication();
    // A single horizontal series at y = 1 across the whole x range, so one pixel row crosses it
    // from end to end.
    Chart chart;
    chart.x.range = AxisRange{0, 10};
    chart.y.range = AxisRange{0, 2};
    chart.series.push_back({QStringLiteral("dashed"), {{0, 1}, {10, 1}}});
    // Style index 1 is the one asserted on the next line to be drawn dashed.
    chart.styles = {1};
    ASSERT_EQ(style::PenStyleOf(style::StyleOf(1).dash), Qt::DashLine);
    const QRectF area(0, 0, 640, 440);
    const ChartLayout layout(chart, area);
    // The pixel row the series runs along, taken from the same layout DrawChart paints with.
    const int row = static_cast<int>(layout.toPixel({5, 1}).y());
    // Paints the chart with the given strokes and counts pixels on that row, 4 pixels in from each
    // plot edge, whose red and blue differ from the series colour by more than 80 in sum; each
    // such pixel is a gap in the line.
    const auto gaps = [&](Strokes strokes) {
        QImage image(area.size().toSize(), QImage::Format_RGB32);
        QPainter painter(&image);
        DrawChart(painter, layout, chart, strokes);
        painter.end();
        int gaps = 0;
        const QColor colour = SeriesColour(1);
        for (int x = int(layout.plot().left()) + 4; x < int(layout.plot().right()) - 4; ++x) {
            const QRgb pixel = image.pixel(x, row);
            gaps += std::abs(qRed(pixel) - colour.red()) + std::abs(qBlue(pixel) - colour.blue()) >
                            80
                        ? 1
                        : 0;
        }
        return gaps;
    };
    // Solid strokes must leave no gap, while the dashed style must leave more than 50 gap pixels.
    EXPECT_EQ(gaps(Strokes::Solid), 0);
    EXPECT_GT(gaps(Strokes::AsStyled), 50);
}

TEST(Svg, NamesTheWholeListOfFacesForEveryText)
{
    const auto bytes = RenderChart(Curves("花都区", With(HuaduPeriods(), {150})),
                                   writers::Format::Svg, QSize(960, 640));
    ASSERT_TRUE(bytes) << bytes.message();
    const QStringList wanted = {QStringLiteral("Microsoft YaHei"), QStringLiteral("PingFang SC"),
                                QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("sans-serif")};
    QXmlStreamReader reader(QByteArray::fromStdString(*bytes));
    int named = 0;
    // Every element that carries font-family must list the same faces in the same order, spaces
    // around the commas trimmed.
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || !reader.attributes().hasAttribute("font-family"))
            continue;
        ++named;
        QStringList families =
            reader.attributes().value("font-family").toString().split(QLatin1Char(','));
        for (QString &family : families)
            family = family.trimmed();
        EXPECT_EQ(families, wanted);
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // At least one named element is required, so the test cannot pass on an SVG without
    // font-family.
    EXPECT_GT(named, 0);
    // QFontInfo gives the face Qt actually resolved for the legend font, which must be one of the
    // listed faces.
    EXPECT_TRUE(wanted.contains(QFontInfo(style::Font(style::LegendSize)).family()))
        << QFontInfo(style::Font(style::LegendSize)).family().toStdString();
}

// The share of pixels whose grey level is below 160; 30720 dark pixels in a 960 by 640 image give
// 0.05.
double InkShare(const std::string &png)
{
    QImage image;
    image.loadFromData(QByteArray::fromStdString(png), "PNG");
    qint64 inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
    return static_cast<double>(inked) / (static_cast<double>(image.width()) * image.height());
}

// A size is a resolution: twice the pixels each way is the same picture, so
// the dark share of it (text, axes, curves) stays the same; with text and
// strokes of fixed pixels it would drop to about half.
TEST(PictureSize, ScalesTextAndStrokesWithThePicture)
{
    const Chart charts[] = {
        Curves("越秀区", {}),
        StormChart(*design::BuildStorm(**design::FindDistrict("越秀区"), {50, 180, 5, 0.4})),
    };
    for (const Chart &chart : charts) {
        const auto small = RenderChart(chart, writers::Format::Png, QSize(960, 640));
        const auto large = RenderChart(chart, writers::Format::Png, QSize(2400, 1600));
        ASSERT_TRUE(small && large);
        // Both sizes have the same proportions, so the ratio of dark shares must lie between 0.8
        // and 1.2.
        const double ratio = InkShare(*large) / InkShare(*small);
        EXPECT_NEAR(ratio, 1, 0.2) << chart.title.toStdString();
    }
}

TEST(StormPicture, StatesTotalAndPeakAndAlignsTheRightTicksWithTheGrid)
{
    EnsureGuiApplication();
    struct Case {
        design::StormInputs inputs;
    };
    const Case cases[] = {{{50, 180, 5, 0.4}}, {{2, 120, 5, 0.5}}, {{100, 60, 1, 0.3}}};
    for (const Case &c : cases) {
        const auto storm = design::BuildStorm(**design::FindDistrict("越秀区"), c.inputs);
        ASSERT_TRUE(storm) << storm.message();
        const Chart chart = StormChart(*storm);
        // The notes are joined so total depth and peak intensity can be found, each written to
        // three decimals as FormatThreeDecimals gives them.
        const QString notes = chart.notes.join(QLatin1Char('\n'));
        EXPECT_TRUE(notes.contains(QString::fromStdString(FormatThreeDecimals(storm->totalDepth))))
            << notes.toStdString();
        EXPECT_TRUE(notes.contains(
            QString::fromStdString(FormatThreeDecimals(storm->peak().millimetresPerHour))))
            << notes.toStdString();

        const ChartLayout layout(chart, QRectF(0, 0, 960, 640));
        const AxisLayout &left = layout.y(YAxisSide::Left);
        const AxisLayout &right = layout.y(YAxisSide::Right);
        // The right ticks must match the left ones in number and sit at the same pixel heights
        // within 1e-6, so both axes share one grid.
        ASSERT_EQ(left.ticks.size(), right.ticks.size()) << chart.title.toStdString();
        for (std::size_t i = 0; i < left.ticks.size(); ++i)
            EXPECT_NEAR(left.toPixel(left.ticks[i].value), right.toPixel(right.ticks[i].value),
                        1e-6)
                << chart.title.toStdString() << " tick " << i;
        // The right axis must reach the total depth without exceeding it by 60 percent: for a 50
        // mm total its top lies in [50, 80).
        EXPECT_GE(right.max, storm->totalDepth);
        EXPECT_LT(right.max, storm->totalDepth * 1.6) << "right axis half empty";
    }
}

} // namespace
} // namespace tavrelon::charts
