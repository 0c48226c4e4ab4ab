#pragma once

#include "series_styles.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <string_view>

// The look every chart shares (the curves, the storm, the gauge record):
// one type face and its sizes, one set of spacings, one set of colours, and
// the text measuring that places them.
namespace tavrelon::charts::style {

// Lengths in pixels of the painter's coordinates.
inline constexpr double Padding = 12; // from the picture's edge
inline constexpr double Gap = 6;      // between neighbouring things
inline constexpr double TickLength = 5;
inline constexpr double MarkerSpacing = 64;
inline constexpr double LegendSampleLength = 40;
inline constexpr double BarShare = 0.8;    // of the distance between neighbouring bars
inline constexpr double BarOpacity = 0.55; // of a bar's fill; its outline is opaque

// Type sizes in pixels.
inline constexpr double TitleSize = 17; // bold
inline constexpr double AxisTitleSize = 14;
inline constexpr double TickSize = 12;
inline constexpr double LegendSize = 13;
inline constexpr double NoteSize = 11;

inline constexpr QRgb Ink = 0xff000000;
inline constexpr QRgb Faint = 0xff707070; // what is missing or only remarked
inline constexpr QRgb MajorGrid = 0xffd0d0d0;
inline constexpr QRgb MinorGrid = 0xffececec;
inline constexpr QRgb Track = 0xffe4e4e4;    // a lane's line, under its marker
inline constexpr QRgb RowShade = 0xfff2f2f2; // every other row of a table

// The series' styles (series_styles.h) as Qt's pens draw them.
Qt::PenStyle PenStyleOf(Dash dash);

// The faces asked for, best first: what Windows, macOS and Linux each carry.
// Qt takes the first it has (Microsoft YaHei is substituted by a CJK face
// installed here), and an SVG names them all so that any viewer shows
// Chinese with a face of the same widths the layout measured.
inline constexpr std::array<const char *, 5> FaceFamilies = {
    "Microsoft YaHei", "PingFang SC", "Noto Sans CJK SC", "WenQuanYi Micro Hei", "sans-serif"};

// The list as a CSS font-family value.
QString FaceFamilyList();

// pixelSize is rounded to whole pixels.
QFont Font(double pixelSize, bool bold = false);

// The same face sized in points, for pages laid out in points.
QFont PointFont(double points, bool bold = false);

double TextWidth(const QFont &font, const QString &text);
double TextHeight(const QFont &font);

// The library's UTF-8 text as Qt's.
QString Utf8(std::string_view text);

// The shortest decimals that read back as value, never an exponent: "62.5".
QString PlainNumber(double value);

// A picture's bold title at TitleSize, smaller (down to 10 px) when it
// would not fit width.
QFont FittedTitleFont(const QString &title, double width);

// The fonts of a chart's parts.
struct Fonts {
    QFont title = Font(TitleSize, true);
    QFont axisTitle = Font(AxisTitleSize);
    QFont tick = Font(TickSize);
    QFont legend = Font(LegendSize);
    QFont note = Font(NoteSize);
};

} // namespace tavrelon::charts::style
