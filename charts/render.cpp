#include "render.h"

#include "event_chart.h"
#include "idf_chart.h"
#include "profile_chart.h"
#include "storm_chart.h"
#include "style.h"
#include "tavrelon_info.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <algorithm>

namespace tavrelon::charts {
namespace {

constexpr int PixelsPerInch = 96;
constexpr int PointsPerInch = 72;

std::string Bytes(const QByteArray &data)
{
    return std::string(data.constData(), data.size());
}

design::Failure PainterFailure(const char *format)
{
    return design::Failure{std::string("无法生成") + format + "：绘图设备打不开。"};
}

// QSvgGenerator writes only a font's first family; a viewer without it
// would fall back to a face without Chinese, or with other widths.
QByteArray WithFamilyList(const QByteArray &svg)
{
    static const QRegularExpression family(QStringLiteral("font-family=\"[^\"]*\""));
    QString text = QString::fromUtf8(svg);
    text.replace(family, QStringLiteral("font-family=\"%1\"").arg(style::FaceFamilyList()));
    return text.toUtf8();
}

design::Outcome<std::string> RenderSvg(const Painting &paint, const QString &title, QSize pixels)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(pixels);
    generator.setViewBox(QRect(QPoint(0, 0), pixels));
    generator.setResolution(PixelsPerInch);
    generator.setTitle(title);
    // What made the picture, as the page's pictures say it too.
    generator.setDescription(QStringLiteral("Tavrelon " TAVRELON_VERSION_TEXT));
    QPainter painter;
    if (!painter.begin(&generator))
        return PainterFailure("SVG");
    paint(painter, QRectF(QPointF(0, 0), pixels));
    painter.end();
    return Bytes(WithFamilyList(buffer.data()));
}

design::Outcome<std::string> RenderPng(const Painting &paint, QSize pixels)
{
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull())
        return design::Failure{"无法生成 PNG：图片太大。"};
    image.fill(Qt::white);
    QPainter painter;
    if (!painter.begin(&image))
        return PainterFailure("PNG");
    paint(painter, QRectF(QPointF(0, 0), pixels));
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return design::Failure{"无法生成 PNG：编码失败。"};
    return Bytes(buffer.data());
}

// The page is the picture: at 96 dpi one device unit is one pixel, so the
// picture paints exactly as in the other formats.
design::Outcome<std::string> RenderPdf(const Painting &paint, const QString &title, QSize pixels)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(PixelsPerInch);
        writer.setCreator(QStringLiteral("Tavrelon " TAVRELON_VERSION_TEXT));
        writer.setTitle(title);
        const QSizeF points = QSizeF(pixels) * PointsPerInch / PixelsPerInch;
        writer.setPageLayout(
            QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer))
            return PainterFailure("PDF");
        paint(painter, QRectF(QPointF(0, 0), pixels));
        painter.end();
    }
    return Bytes(buffer.data());
}

// A size is a resolution: a picture larger than the default is the default
// picture enlarged, text and strokes with it. A smaller one keeps the sizes
// of the default so that its text stays legible.
double PictureScale(QSize pixels)
{
    const double across = pixels.width() / static_cast<double>(writers::DefaultPictureSize.width);
    const double down = pixels.height() / static_cast<double>(writers::DefaultPictureSize.height);
    return std::max(1.0, std::min(across, down));
}

Painting Scaled(const Painting &paint, QSize pixels)
{
    const double scale = PictureScale(pixels);
    return [paint, scale](QPainter &painter, const QRectF &area) {
        painter.save();
        painter.scale(scale, scale);
        paint(painter, QRectF(area.topLeft() / scale, area.size() / scale));
        painter.restore();
    };
}

} // namespace

void EnsureGuiApplication()
{
    if (QGuiApplication::instance() == nullptr) {
        // The platform is given on the command line because that wins over
        // QT_QPA_PLATFORM and a DISPLAY that may point nowhere.
        static int argc = 3;
        static char name[] = "tavrelon";
        static char option[] = "-platform";
        static char platform[] = "offscreen";
        static char *argv[] = {name, option, platform, nullptr};
        // Lives until the process ends: fonts are used up to the last write.
        new QGuiApplication(argc, argv);
    }
    // The same substitutes as the windows: WenQuanYi Micro Hei, then Noto.
    const QStringList substitutes = {QStringLiteral("WenQuanYi Micro Hei"),
                                     QStringLiteral("Noto Sans CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), substitutes);
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), substitutes);
}

design::Outcome<std::string> RenderPicture(const Painting &paint, const QString &title,
                                           writers::Format format, QSize pixels)
{
    if (pixels.width() < 1 || pixels.height() < 1)
        return design::Failure{"图片尺寸必须为正。"};
    EnsureGuiApplication();
    const Painting scaled = Scaled(paint, pixels);
    switch (format) {
    case writers::Format::Svg:
        return RenderSvg(scaled, title, pixels);
    case writers::Format::Png:
        return RenderPng(scaled, pixels);
    case writers::Format::Pdf:
        return RenderPdf(scaled, title, pixels);
    case writers::Format::Csv:
    case writers::Format::Markdown:
    case writers::Format::Xlsx:
    case writers::Format::Swmm:
        break;
    }
    return design::Failure{"未知的图片格式。"};
}

design::Outcome<std::string> RenderChart(const Chart &chart, writers::Format format, QSize pixels)
{
    return RenderPicture(
        [&chart](QPainter &painter, const QRectF &area) { DrawChart(painter, area, chart); },
        chart.title, format, pixels);
}

design::Outcome<std::string> Render(const writers::Artifact &artifact, writers::Format format,
                                    writers::PixelSize size)
{
    const QSize pixels(size.width, size.height);
    if (const auto *tables = std::get_if<writers::TablesArtifact>(&artifact)) {
        if (format == writers::Format::Pdf)
            return RenderTablePdf(tables->tables, tables->logAxes);
        return writers::NotWrittenAs(artifact, format);
    }
    if (const auto *curves = std::get_if<writers::CurvesArtifact>(&artifact))
        return RenderChart(IdfChart(curves->table, curves->logAxes), format, pixels);
    if (const auto *storm = std::get_if<writers::StormArtifact>(&artifact))
        return RenderChart(StormChart(storm->storm), format, pixels);
    if (const auto *event = std::get_if<writers::EventArtifact>(&artifact))
        return RenderEvent(event->event, format, pixels);
    if (const auto *sewer = std::get_if<writers::SewerArtifact>(&artifact)) {
        if (format == writers::Format::Pdf)
            return RenderSewerPdf(sewer->table, sewer->profile);
        return writers::NotWrittenAs(artifact, format);
    }
    if (const auto *profile = std::get_if<writers::ProfileArtifact>(&artifact))
        return RenderProfile(profile->profile, format, pixels);
    return writers::NotWrittenAs(artifact, format);
}

} // namespace tavrelon::charts
