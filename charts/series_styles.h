#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// How the charts tell their series apart, in standard C++ so that every
// painter draws from one table: the desktop's QPainter (style.h) and the
// browser page's ECharts (web/bind_tables.cpp).
namespace tavrelon::charts::style {

// Lengths in pixels, as style.h's.
inline constexpr double LineWidth = 2;
inline constexpr double MarkerSize = 7;

enum class Marker { None, Circle, Square, Triangle, Diamond, Cross };

// Qt's pen styles of the same names; DashPattern gives their lengths.
enum class Dash { Solid, Dashed, Dotted, DashDot, DashDotDot };

// Colours apart in hue and in lightness, and each with its own pairing of
// dash and marker, so the series stay apart on a greyscale print.
struct SeriesStyle {
    std::uint32_t colour; // 0xAARRGGBB, as QRgb
    Dash dash;
    Marker marker;

    friend bool operator==(const SeriesStyle &, const SeriesStyle &) = default;
};

inline constexpr std::array<SeriesStyle, 12> SeriesStyles = {{
    {0xff0072b2, Dash::Solid, Marker::Triangle},
    {0xffd55e00, Dash::Dashed, Marker::Circle},
    {0xff009e73, Dash::Dotted, Marker::Square},
    {0xffcc79a7, Dash::DashDot, Marker::Triangle},
    {0xffe69f00, Dash::Solid, Marker::Diamond},
    {0xff56b4e9, Dash::DashDotDot, Marker::Cross},
    {0xff000000, Dash::Solid, Marker::Circle},
    {0xff8c564b, Dash::Dotted, Marker::Triangle},
    {0xff7f7f7f, Dash::DashDot, Marker::Square},
    {0xffb8860b, Dash::Dashed, Marker::Diamond},
    {0xff6a3d9a, Dash::Solid, Marker::Square},
    {0xff17808a, Dash::DashDotDot, Marker::Triangle},
}};

// Beyond the table the colours come round again, each with a pairing of dash
// and marker it has not had yet.
inline constexpr std::array<Dash, 5> Dashes = {Dash::Solid, Dash::Dashed, Dash::Dotted,
                                               Dash::DashDot, Dash::DashDotDot};
inline constexpr std::array<Marker, 5> Markers = {Marker::Circle, Marker::Square, Marker::Triangle,
                                                  Marker::Diamond, Marker::Cross};

// How many styles differ from one another: every colour with every pairing.
inline constexpr std::size_t DistinctStyles = SeriesStyles.size() * Dashes.size() * Markers.size();

// The style at this place in the sequence; distinct from every other below
// DistinctStyles.
SeriesStyle StyleOf(std::size_t index);

// Dash and gap lengths in line widths, as Qt draws its pen styles with a flat
// cap; empty for a solid line.
std::span<const double> DashPattern(Dash dash);

// Each curve's place in the style sequence. Each fixed period keeps its own
// style whichever of them are drawn; any other period takes a place worked
// out from its value alone, and no two curves are ever drawn alike.
std::vector<std::size_t> PeriodStyles(std::span<const double> periods);

} // namespace tavrelon::charts::style
