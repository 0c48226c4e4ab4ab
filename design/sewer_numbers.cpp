#include "sewer_parts.h"

#include "number_list.h"
#include "numeric_text.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace tavrelon::design {
namespace {

// Products of two 15-digit decimals scaled by 10^13 pass 2^63.
__extension__ typedef __int128 Wide;

// 10^k for 0 ≤ k ≤ 2·MaxDecimalScale + 4.
Wide PowerOfTen(int k)
{
    Wide p = 1;
    while (k-- > 0)
        p *= 10;
    return p;
}

// ASCII for the full-width digits, point, signs and space that
// ParseStrictNumber reads.
std::string AsciiNumber(std::string_view text)
{
    std::string ascii;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
        if (byte(0) == 0xEF && at + 2 < text.size() && byte(1) == 0xBC) {
            const unsigned char last = byte(2);
            if (last == 0x8B)
                ascii += '+';
            else if (last == 0x8D)
                ascii += '-';
            else if (last == 0x8E)
                ascii += '.';
            else
                ascii += static_cast<char>('0' + (last - 0x90));
            at += 3;
        } else if (byte(0) == 0xE3 && at + 2 < text.size()) {
            at += 3; // U+3000, a blank
        } else {
            if (text[at] != ' ' && text[at] != '\t' && text[at] != '\r' && text[at] != '\n')
                ascii += text[at];
            ++at;
        }
    }
    return ascii;
}

// A slope within 10⁻⁹ of a multiple of 0.0001 is that multiple; any other
// goes the way round says; none beyond MaxSlopeUnits.
template <class Round> SlopeUnits RoundedSlopeUnits(double slope, Round round)
{
    if (!(slope < MaxSlopeUnits * SlopeUnit))
        return MaxSlopeUnits;
    const double units = slope / SlopeUnit;
    const double nearest = std::round(units);
    if (std::fabs(slope - nearest * SlopeUnit) <= 1e-9)
        return static_cast<SlopeUnits>(nearest);
    return static_cast<SlopeUnits>(round(units));
}

} // namespace

bool SameDecimal(Decimal a, Decimal b)
{
    return Wide(a.units) * PowerOfTen(b.scale) == Wide(b.units) * PowerOfTen(a.scale);
}

std::string FixedText(double x, int decimals)
{
    // to_chars where the standard library has it for doubles: the same
    // correctly rounded digits as {fmt}, in about half the time, which
    // counts at twenty texts a row.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    std::array<char, 400> buffer;
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                            std::chars_format::fixed, decimals);
    std::string text = error == std::errc() ? std::string(buffer.data(), end)
                                            : fmt::format("{:.{}f}", x, decimals);
#else
    std::string text = fmt::format("{:.{}f}", x, decimals);
#endif
    // "-0.00" says a sign the value does not have at this precision.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

// As few decimals as the value needs, at most 6: sums of typed areas.
std::string TrimmedText(double x)
{
    std::string text = FixedText(x, 6);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string SlopeText(SlopeUnits units)
{
    // ‰ to one decimal: units of 0.0001 are tenths of ‰.
    return std::to_string(units / 10) + "." + std::to_string(units % 10);
}

std::string DiameterText(double mm)
{
    return NumberText(mm);
}

double Decimal::value() const
{
    return static_cast<double>(units) / static_cast<double>(PowerOfTen(scale));
}

Outcome<Decimal> ParseDecimal(std::string_view text, std::string_view field)
{
    const auto checked = ParseStrictNumber(text, field);
    if (!checked)
        return checked.failure();
    const std::string ascii = AsciiNumber(text);
    Decimal decimal;
    bool negative = false;
    bool afterPoint = false;
    int significant = 0;
    for (char c : ascii) {
        if (c == '-') {
            negative = true;
        } else if (c == '.') {
            afterPoint = true;
        } else if (c >= '0' && c <= '9') {
            if (afterPoint && ++decimal.scale > MaxDecimalScale)
                return Failure{std::string(field) + "：“" + std::string(text) + "”的小数多于 " +
                               std::to_string(MaxDecimalScale) + " 位。"};
            if (decimal.units != 0 || c != '0')
                ++significant;
            if (significant > 15)
                return Failure{std::string(field) + "：“" + std::string(text) +
                               "”的有效数字多于 15 位。"};
            decimal.units = decimal.units * 10 + (c - '0');
        }
    }
    if (negative)
        decimal.units = -decimal.units;
    return decimal;
}

SlopeUnits GroundSlopeUnits(Decimal from, Decimal to, Decimal length)
{
    // (from − to) / length ≥ k / 10000 ⟺ 10000·(from − to) ≥ k·length, all
    // scaled to whole numbers at the common scale of the three.
    const int scale = std::max({from.scale, to.scale, length.scale});
    const Wide drop = Wide(from.units) * PowerOfTen(scale - from.scale) -
                      Wide(to.units) * PowerOfTen(scale - to.scale);
    const Wide run = Wide(length.units) * PowerOfTen(scale - length.scale);
    if (drop <= 0 || run <= 0)
        return 0;
    const Wide units = drop * 10000 / run; // positive: division rounds down
    return units < MaxSlopeUnits ? static_cast<SlopeUnits>(units) : MaxSlopeUnits;
}

SlopeUnits SlopeUnitsUp(double slope)
{
    return RoundedSlopeUnits(slope, [](double units) { return std::ceil(units); });
}

SlopeUnits SlopeUnitsDown(double slope)
{
    return RoundedSlopeUnits(slope, [](double units) { return std::floor(units); });
}

} // namespace tavrelon::design
