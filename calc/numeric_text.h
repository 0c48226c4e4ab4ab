#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Conversions between numbers and the texts the calculators read and write.
// Nothing here follows the system's regional settings: the decimal point is
// always "." and no thousands separator is read or written.
namespace tavrelon {

// The number at the start of a text: leading blanks, an optional sign, digits
// with at most one point. The rest of the text is ignored; no digit gives 0.
// Full-width digits, point and signs (a Chinese input method in full-width
// mode types these) read as their ASCII forms. A number too large for a
// double gives an infinity of its sign.
double ParseNumber(std::string_view text);

// Length in bytes of the number that ParseNumber reads, leading blanks
// included; 0 when it reads no digit.
std::size_t ParsedNumberLength(std::string_view text);

// ParseNumber(text) when ParsedNumberLength(text) == text.size() (the
// whole text is one number), in one pass; nothing otherwise.
std::optional<double> ParseWholeNumber(std::string_view text);

// x to 15 significant digits, in plain decimal notation without trailing
// zeros: 620.75 -> "620.75", 100 -> "100".
std::string NumberText(double x);

std::string WholeNumberText(std::int16_t n);

// x by the pattern "0.000": the 15-digit decimal form cut after the third
// decimal, ties away from zero, the carry running into the integer digits.
std::string FormatThreeDecimals(double x);

// The double nearest to the text FormatThreeDecimals writes.
double RoundThreeDecimals(double x);

// The intensity text of the calculators with typed inputs: an exact tie at
// the fourth decimal, as q * 10000 shows it in double arithmetic, goes to an
// even third decimal; everything else as FormatThreeDecimals.
std::string IntensityText(double q);

// The three-decimal text of the calculators with chosen inputs: through the
// 15-digit text and back, then FormatThreeDecimals. A non-finite value
// gives "nan", "inf" or "-inf", as the other texts do.
std::string PlainIntensityText(double q);

} // namespace tavrelon
