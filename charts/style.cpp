/*
 * Implements the shared typography and text helpers. Every font comes from Face, which hands Qt
 * the whole FaceFamilies list as fallbacks and is then sized in pixels or in points. The file also
 * measures text, converts UTF-8, writes numbers without exponents and shrinks titles to fit.
 */
#include "style.h"

#include <array>

#include <charconv>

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
    // The first family names the font, and setFamilies then supplies the full ordered list for Qt
    // to fall back through.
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
    // Indexes by Dash's underlying value, so this array's order must follow Dash's enumerators.
    return PenStyles[static_cast<std::size_t>(dash)];
}

QFont Font(double pixelSize, bool bold)
{
    QFont font = Face(bold);
    // Rounds to whole pixels and clamps at 1, so 12.5 becomes 13 and 0.4 becomes 1 rather than 0.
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
    // Without a paint device, these metrics are Qt's default ones, not those of a particular
    // painter's device.
    return QFontMetricsF(font).horizontalAdvance(text);
}

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString PlainNumber(double value)
{
    // std::chars_format::fixed without a precision gives the shortest text that reads back in
    // fixed notation. The 400-character buffer holds any finite double written that way.
    std::array<char, 400> text{};
    const auto end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed).ptr;
    return QString::fromLatin1(text.data(), end - text.data());
}

QFont FittedTitleFont(const QString &title, double width)
{
    constexpr double SmallestTitleSize = 10;
    QFont font = Font(TitleSize, true);
    const double natural = TextWidth(font, title);
    // Scales the size by the overflow ratio. A 400 px title in 300 px gives 17 × 300 / 400 =
    // 12.75, which Font rounds to 13. The 10 px floor may still overflow, and natural > 0 keeps an
    // empty title from dividing by zero.
    if (natural > width && natural > 0)
        font = Font(std::max(SmallestTitleSize, TitleSize * width / natural), true);
    return font;
}

double TextHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

} // namespace tavrelon::charts::style
