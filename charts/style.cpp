#include "style.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tavrelon::charts::style {
namespace {

QFont Face(bool bold)
{
    QStringList families;
    for (const char *family : FaceFamilies)
        families << QString::fromUtf8(family);
    QFont font(families.front());
    font.setFamilies(families);
    font.setBold(bold);
    return font;
}

} // namespace

QString FaceFamilyList()
{
    QStringList families;
    for (const char *family : FaceFamilies)
        families << QString::fromUtf8(family);
    return families.join(QStringLiteral(", "));
}

Qt::PenStyle PenStyleOf(Dash dash)
{
    static constexpr std::array<Qt::PenStyle, 5> PenStyles = {
        Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    return PenStyles[static_cast<std::size_t>(dash)];
}

QFont Font(double pixelSize, bool bold)
{
    QFont font = Face(bold);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

QFont PointFont(double points, bool bold)
{
    QFont font = Face(bold);
    font.setPointSizeF(points);
    return font;
}

double TextWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double TextHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

} // namespace tavrelon::charts::style
