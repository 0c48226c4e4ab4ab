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

SeriesStyle StyleOf(std::size_t index)
{
    const SeriesStyle &base = SeriesStyles[index % SeriesStyles.size()];
    const std::size_t round = (index / SeriesStyles.size()) % (Dashes.size() * Markers.size());
    if (round == 0)
        return base;
    // Round r moves the dash on by r and the marker by r + r / 5: every round
    // up to 24 a pairing of its own, each apart from the base's in its dash or
    // its marker and mostly in both.
    const auto dash = static_cast<std::size_t>(
        std::find(Dashes.begin(), Dashes.end(), base.dash) - Dashes.begin());
    const auto marker = static_cast<std::size_t>(
        std::find(Markers.begin(), Markers.end(), base.marker) - Markers.begin());
    return {base.colour, Dashes[(dash + round) % Dashes.size()],
            Markers[(marker + round + round / Dashes.size()) % Markers.size()]};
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
