#include "style.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace tavrelon::charts::style {
namespace {

QFont Face(bool bold)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setBold(bold);
    return font;
}

} // namespace

const SeriesStyle &StyleOf(std::size_t index)
{
    return SeriesStyles[index % SeriesStyles.size()];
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
