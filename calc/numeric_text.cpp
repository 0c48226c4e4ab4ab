#include "numeric_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tavrelon {
namespace {

// One character of a typed number, full-width forms folded to ASCII.
struct Symbol {
    char ascii;       // '\0' when the character cannot be part of a number
    std::size_t size; // bytes the character takes in the text
};

Symbol ReadSymbol(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    if (first < 0x80)
        return {static_cast<char>(first), 1};
    // U+FF0B '＋', U+FF0D '－', U+FF0E '．', U+FF10..U+FF19 '０'..'９' are
    // EF BC 8B, EF BC 8D, EF BC 8E, EF BC 90..99 in UTF-8; U+3000 is E3 80 80.
    if (text.size() - at >= 3) {
        if (first == 0xEF && byte(1) == 0xBC) {
            const unsigned char last = byte(2);
            if (last == 0x8B)
                return {'+', 3};
            if (last == 0x8D)
                return {'-', 3};
            if (last == 0x8E)
                return {'.', 3};
            if (last >= 0x90 && last <= 0x99)
                return {static_cast<char>('0' + (last - 0x90)), 3};
        }
        if (first == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80)
            return {' ', 3};
    }
    return {'\0', 1};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of text as ASCII ("-12.5"), and how many bytes of
// the text it took.
struct ScannedNumber {
    std::string ascii;
    std::size_t length = 0;
    bool hasDigit = false;
};

ScannedNumber ScanNumber(std::string_view text)
{
    ScannedNumber scanned;
    std::size_t at = 0;
    auto peek = [&] { return at < text.size() ? ReadSymbol(text, at) : Symbol{'\0', 0}; };

    for (Symbol s = peek(); s.ascii == ' '; s = peek())
        at += s.size;
    if (const Symbol s = peek(); s.ascii == '+' || s.ascii == '-') {
        if (s.ascii == '-')
            scanned.ascii += '-';
        at += s.size;
    }
    bool seenPoint = false;
    for (Symbol s = peek(); IsDigit(s.ascii) || (s.ascii == '.' && !seenPoint); s = peek()) {
        if (s.ascii == '.')
            seenPoint = true;
        else
            scanned.hasDigit = true;
        scanned.ascii += s.ascii;
        at += s.size;
    }
    if (scanned.hasDigit)
        scanned.length = at;
    return scanned;
}

// The decimal digits of |x| to 15 significant digits: value = 0.digits * 10^exponent.
struct Decimal15 {
    std::string digits; // exactly 15 digits, the first non-zero unless x is 0
    int exponent = 0;
};

Decimal15 ToDecimal15(double x)
{
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                         std::fabs(x), std::chars_format::scientific, 14);
    (void)ec; // 64 bytes hold any double with 14 decimals in scientific form
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    // "d.ddddddddddddddde+XX"
    Decimal15 decimal;
    decimal.digits.reserve(15);
    decimal.digits += text[0];
    decimal.digits.append(text.substr(2, 14));
    const std::string_view exponentText = text.substr(text.find('e') + 1);
    int exponent = 0;
    const char *first = exponentText.data() + (exponentText.front() == '+' ? 1 : 0);
    std::from_chars(first, exponentText.data() + exponentText.size(), exponent);
    decimal.exponent = exponent + 1;
    return decimal;
}

// Integer and fraction digits of a Decimal15, with no leading zeros in the
// integer part ("" for zero) and all 15 digits kept.
struct SplitDecimal {
    std::string integer;
    std::string fraction;
};

SplitDecimal Split(const Decimal15 &decimal)
{
    SplitDecimal split;
    if (decimal.digits[0] == '0')
        return split;
    const int e = decimal.exponent;
    if (e <= 0) {
        split.fraction.assign(static_cast<std::size_t>(-e), '0');
        split.fraction += decimal.digits;
    } else if (e >= 15) {
        split.integer = decimal.digits;
        split.integer.append(static_cast<std::size_t>(e - 15), '0');
    } else {
        split.integer = decimal.digits.substr(0, static_cast<std::size_t>(e));
        split.fraction = decimal.digits.substr(static_cast<std::size_t>(e));
    }
    return split;
}

std::string NonFiniteText(double x)
{
    if (std::isnan(x))
        return "nan";
    return x < 0 ? "-inf" : "inf";
}

} // namespace

double ParseNumber(std::string_view text)
{
    const ScannedNumber scanned = ScanNumber(text);
    if (!scanned.hasDigit)
        return 0.0;
    const char *first = scanned.ascii.data();
    const char *last = first + scanned.ascii.size();
    const bool negative = *first == '-';
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: which one the digits before
        // the point tell.
        const std::string_view ascii(scanned.ascii);
        const std::string_view integer = ascii.substr(0, ascii.find('.'));
        const bool large = integer.find_first_of("123456789") != std::string_view::npos;
        const double magnitude = large ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }
    return value;
}

std::size_t ParsedNumberLength(std::string_view text) { return ScanNumber(text).length; }

std::string NumberText(double x)
{
    if (!std::isfinite(x))
        return NonFiniteText(x);
    SplitDecimal split = Split(ToDecimal15(x));
    const auto lastDigit = split.fraction.find_last_not_of('0');
    split.fraction.resize(lastDigit == std::string::npos ? 0 : lastDigit + 1);
    if (split.integer.empty() && split.fraction.empty())
        return "0";
    std::string text = std::signbit(x) ? "-" : "";
    text += split.integer.empty() ? "0" : split.integer;
    if (!split.fraction.empty())
        text += "." + split.fraction;
    return text;
}

std::string WholeNumberText(std::int16_t n) { return std::to_string(n); }

std::string FormatThreeDecimals(double x)
{
    if (!std::isfinite(x))
        return NonFiniteText(x);
    SplitDecimal split = Split(ToDecimal15(x));
    split.fraction.resize(std::max<std::size_t>(split.fraction.size(), 4), '0');
    // Digits of the magnitude in thousandths, then half away from zero.
    std::string thousandths = split.integer + split.fraction.substr(0, 3);
    if (split.fraction[3] >= '5') {
        std::size_t i = thousandths.size();
        while (i > 0 && thousandths[i - 1] == '9')
            thousandths[--i] = '0';
        if (i == 0)
            thousandths.insert(thousandths.begin(), '1');
        else
            ++thousandths[i - 1];
    }
    if (thousandths.size() < 4)
        thousandths.insert(0, 4 - thousandths.size(), '0');
    const auto nonZero = thousandths.find_first_not_of('0');
    // A negative value that rounds to zero is written without its sign.
    std::string text = (std::signbit(x) && nonZero != std::string::npos) ? "-" : "";
    const std::size_t integerDigits = thousandths.size() - 3;
    const auto firstSignificant = std::min(thousandths.find_first_not_of('0'), integerDigits - 1);
    text.append(thousandths, firstSignificant, integerDigits - firstSignificant);
    text += '.';
    text.append(thousandths, integerDigits, 3);
    return text;
}

double RoundThreeDecimals(double x)
{
    if (!std::isfinite(x))
        return x;
    return ParseNumber(FormatThreeDecimals(x));
}

std::string IntensityText(double q)
{
    // Each step is one double operation; the tie test depends on it.
    const double q2 = q * 100;
    const double q3 = q * 1000;
    const double q4 = q * 10000;
    const double f2 = std::trunc(q2);
    const double f3 = std::trunc(q3);
    const double f4 = std::trunc(q4);
    const double d4 = f4 - f3 * 10;
    const double d3 = f3 - f2 * 10;
    // d3 is whole; its parity through fmod stays defined where a huge q
    // would overflow a 32-bit conversion.
    const bool tie = (q4 - f4 == 0) && d4 == 5 && std::fmod(d3, 2.0) == 0;
    return FormatThreeDecimals(tie ? f3 / 1000 : q);
}

std::string PlainIntensityText(double q)
{
    // "nan" and "inf" read back as no number, 0, which would pass for a result.
    if (!std::isfinite(q))
        return NonFiniteText(q);
    return FormatThreeDecimals(ParseNumber(NumberText(q)));
}

} // namespace tavrelon
