#include "numeric_text.h"

#include <algorithm>
#include <fast_float/fast_float.h>
#include <fmt/compile.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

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
    std::string_view ascii; // in the text itself, or in the storage ScanNumber was given
    std::size_t length = 0;
    bool hasDigit = false;
    // The digits as a whole number and how many stand after the point,
    // while there are at most 19 significant ones: value = whole / 10^decimals.
    std::uint64_t whole = 0;
    int significant = 0;
    int decimals = 0;

    void addDigit(char digit, bool afterPoint)
    {
        hasDigit = true;
        // A 20th significant digit could wrap whole past 2^64 (to 0 for
        // 18446744073709551616): past 19 the text itself is read instead.
        if (significant >= 19) {
            significant = 20;
            return;
        }
        whole = whole * 10 + static_cast<std::uint64_t>(digit - '0');
        significant += whole != 0 ? 1 : 0;
        decimals += afterPoint ? 1 : 0;
    }
};

// The same scan when the number and the blanks before it are all ASCII,
// the usual case: no character read one at a time, and the ASCII form is
// the text itself. Nothing when a full-width character may take part.
std::optional<ScannedNumber> ScanAsciiNumber(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    std::size_t from = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        if (text[at] == '+')
            from = at + 1; // a plus sign is not written into the ASCII form
        ++at;
    }
    ScannedNumber scanned;
    bool seenPoint = false;
    for (; at < text.size(); ++at) {
        if (IsDigit(text[at]))
            scanned.addDigit(text[at], seenPoint);
        else if (text[at] == '.' && !seenPoint)
            seenPoint = true;
        else
            break;
    }
    if (at < text.size() && static_cast<unsigned char>(text[at]) >= 0x80)
        return std::nullopt;
    scanned.ascii = text.substr(from, at - from);
    scanned.length = scanned.hasDigit ? at : 0;
    return scanned;
}

// storage holds the ASCII form when the number has full-width characters.
ScannedNumber ScanNumber(std::string_view text, std::string &storage)
{
    if (const auto ascii = ScanAsciiNumber(text))
        return *ascii;
    ScannedNumber scanned;
    std::size_t at = 0;
    auto peek = [&] { return at < text.size() ? ReadSymbol(text, at) : Symbol{'\0', 0}; };

    for (Symbol s = peek(); s.ascii == ' '; s = peek())
        at += s.size;
    if (const Symbol s = peek(); s.ascii == '+' || s.ascii == '-') {
        if (s.ascii == '-')
            storage += '-';
        at += s.size;
    }
    bool seenPoint = false;
    for (Symbol s = peek(); IsDigit(s.ascii) || (s.ascii == '.' && !seenPoint); s = peek()) {
        if (s.ascii == '.')
            seenPoint = true;
        else
            scanned.addDigit(s.ascii, seenPoint);
        storage += s.ascii;
        at += s.size;
    }
    scanned.ascii = storage;
    if (scanned.hasDigit)
        scanned.length = at;
    return scanned;
}

// The decimal digits of |x| to 15 significant digits: value = 0.digits * 10^exponent.
struct Decimal15 {
    std::array<char, 15> digits; // the first non-zero unless x is 0
    int exponent = 0;

    bool zero() const { return digits[0] == '0'; }
    // How many digits stand before the point, leading zeros not written.
    int integerDigits() const { return zero() ? 0 : std::max(exponent, 0); }
    // Digit i after the point (from 0), '0' beyond the fifteen.
    char fractionDigit(int i) const
    {
        if (zero())
            return '0';
        const int at = exponent + i; // index into digits
        return at >= 0 && at < 15 ? digits[static_cast<std::size_t>(at)] : '0';
    }
    // Digit i before the point (from 0, the leftmost), '0' beyond the fifteen.
    char integerDigit(int i) const { return i < 15 ? digits[static_cast<std::size_t>(i)] : '0'; }
};

// The count decimal digits of n < 10^count, with leading zeros, two at a time.
void WriteDigits(std::uint32_t n, char *to, int count)
{
    static constexpr char Pairs[] = "00010203040506070809101112131415161718192021222324"
                                    "25262728293031323334353637383940414243444546474849"
                                    "50515253545556575859606162636465666768697071727374"
                                    "75767778798081828384858687888990919293949596979899";
    for (int end = count; end >= 2; end -= 2, n /= 100)
        std::memcpy(to + end - 2, Pairs + 2 * (n % 100), 2);
    if (count % 2 == 1)
        to[0] = static_cast<char>('0' + n);
}

constexpr std::array<std::uint64_t, 20> PowersOfTen = {
    1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u, 1000000000u,
    10000000000u, 100000000000u, 1000000000000u, 10000000000000u, 100000000000000u,
    1000000000000000u, 10000000000000000u, 100000000000000000u, 1000000000000000000u,
    10000000000000000000u};

std::uint64_t PowerOfTen(int n) { return PowersOfTen[static_cast<std::size_t>(n)]; }

// |x| to fifteen significant digits as a whole number: |x| ~ digits / 10^power,
// 10^14 <= digits < 10^15.
struct Scaled15 {
    std::uint64_t digits;
    int power;
};

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Wide;

// The fifteen digits without a conversion to text, for 1e-4 <= |x| < 1e15,
// where every double is m * 2^-s with s between 3 and 66: the exact product
// m * 10^p fits in 128 bits, so the digits come from one shift, rounded to
// nearest and ties to even, as {fmt} rounds the exact value.
std::optional<Scaled15> Scale15Exactly(double x)
{
    const double magnitude = std::fabs(x);
    if (!(magnitude >= 1e-4 && magnitude < 1e15))
        return std::nullopt;
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const Wide significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - static_cast<int>(bits >> 52); // magnitude = significand / 2^shift
    const Wide low = Wide{PowerOfTen(14)} << shift;          // 10^14 in the same scale
    const Wide high = Wide{PowerOfTen(15)} << shift;
    // p such that magnitude * 10^p has fifteen digits before the point.
    // log10(2^e) = 0.30103 e estimates the decimal exponent to within one;
    // the loops below settle it exactly.
    const int binaryExponent = 52 - shift; // 2^binaryExponent <= magnitude
    int p = std::clamp(14 - (binaryExponent * 30103 + (binaryExponent < 0 ? -99999 : 0)) / 100000,
                       0, 18);
    while (p > 0 && significand * PowerOfTen(p) >= high)
        --p;
    while (p < 18 && significand * PowerOfTen(p) < low)
        ++p;
    const Wide scaled = significand * PowerOfTen(p);
    if (scaled < low || scaled >= high)
        return std::nullopt;
    auto digits = static_cast<std::uint64_t>(scaled >> shift);
    const Wide rest = scaled & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && digits % 2 == 1))
        ++digits;
    if (digits == PowerOfTen(15)) { // 9.99…95 became 10.0…0
        digits = PowerOfTen(14);
        --p;
    }
    return Scaled15{digits, p};
}
#else
std::optional<Scaled15> Scale15Exactly(double) { return std::nullopt; }
#endif

std::optional<Decimal15> ToDecimal15Exactly(double x)
{
    const auto scaled = Scale15Exactly(x);
    if (!scaled)
        return std::nullopt;
    Decimal15 decimal;
    WriteDigits(static_cast<std::uint32_t>(scaled->digits / 100000000), decimal.digits.data(), 7);
    WriteDigits(static_cast<std::uint32_t>(scaled->digits % 100000000),
                decimal.digits.data() + 7, 8);
    decimal.exponent = 15 - scaled->power;
    return decimal;
}

Decimal15 ToDecimal15(double x)
{
    if (const auto decimal = ToDecimal15Exactly(x))
        return *decimal;
    // {fmt} rather than to_chars: not every standard library formats
    // doubles, and {fmt}'s digits are the exact value's, correctly rounded.
    // The format compiled, so that only the formatting of a double is built.
    std::array<char, 32> buffer{};
    // 32 bytes hold any double with 14 decimals in scientific form.
    const char *const end =
        fmt::format_to_n(buffer.data(), buffer.size(), FMT_COMPILE("{:.14e}"), std::fabs(x)).out;
    // "d.ddddddddddddddde+XX": the digit, the point, 14 digits, 'e', sign, exponent.
    Decimal15 decimal;
    decimal.digits[0] = buffer[0];
    std::memcpy(decimal.digits.data() + 1, buffer.data() + 2, 14);
    int exponent = 0;
    for (const char *c = buffer.data() + 18; c < end; ++c)
        exponent = exponent * 10 + (*c - '0');
    decimal.exponent = (buffer[17] == '-' ? -exponent : exponent) + 1;
    return decimal;
}

// The longest text of a finite double: 309 integer digits, a point, and
// the 15 significant digits of the smallest subnormal after 323 zeros.
constexpr std::size_t LongestText = 1 + 309 + 1 + 340;

std::string NonFiniteText(double x)
{
    if (std::isnan(x))
        return "nan";
    return x < 0 ? "-inf" : "inf";
}

// The value of a scanned number, as ParseNumber gives it.
double ValueOf(const ScannedNumber &scanned)
{
    if (!scanned.hasDigit)
        return 0.0;
    // Up to 2^53 as a whole number over 10^k, k <= 22: both are exact
    // doubles, and one division rounds their quotient correctly, as
    // fast_float rounds the decimal (Clinger's fast path).
    static constexpr std::array<double, 23> ExactPowersOfTen = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (scanned.significant <= 19 && scanned.whole <= (std::uint64_t{1} << 53) &&
        scanned.decimals <= 22) {
        const double value = static_cast<double>(scanned.whole) /
                             ExactPowersOfTen[static_cast<std::size_t>(scanned.decimals)];
        return scanned.ascii.front() == '-' ? -value : value;
    }
    // fast_float rather than from_chars: not every standard library reads
    // doubles. It rounds to nearest like from_chars, and a number too large
    // or too small for a double reads as an infinity or a zero of its sign.
    const char *first = scanned.ascii.data();
    double value = 0.0;
    fast_float::from_chars(first, first + scanned.ascii.size(), value,
                           fast_float::chars_format::fixed);
    return value;
}

} // namespace

double ParseNumber(std::string_view text)
{
    std::string storage;
    return ValueOf(ScanNumber(text, storage));
}

std::optional<double> ParseWholeNumber(std::string_view text)
{
    std::string storage;
    const ScannedNumber scanned = ScanNumber(text, storage);
    if (scanned.length == 0 || scanned.length != text.size())
        return std::nullopt;
    return ValueOf(scanned);
}


std::size_t ParsedNumberLength(std::string_view text)
{
    std::string storage;
    return ScanNumber(text, storage).length;
}

std::string NumberText(double x)
{
    if (!std::isfinite(x))
        return NonFiniteText(x);
    const Decimal15 decimal = ToDecimal15(x);
    if (decimal.zero())
        return "0";
    std::array<char, LongestText> text;
    std::size_t size = 0;
    if (std::signbit(x))
        text[size++] = '-';
    const int integerDigits = decimal.integerDigits();
    if (integerDigits == 0)
        text[size++] = '0';
    for (int i = 0; i < integerDigits; ++i)
        text[size++] = decimal.integerDigit(i);
    // The fraction holds the digits left after the integer ones, trailing
    // zeros dropped.
    int fractionDigits = integerDigits >= 15 ? 0 : 15 - decimal.exponent;
    while (fractionDigits > 0 && decimal.fractionDigit(fractionDigits - 1) == '0')
        --fractionDigits;
    if (fractionDigits > 0) {
        text[size++] = '.';
        for (int i = 0; i < fractionDigits; ++i)
            text[size++] = decimal.fractionDigit(i);
    }
    return std::string(text.data(), size);
}

std::string WholeNumberText(std::int16_t n) { return std::to_string(n); }

std::string FormatThreeDecimals(double x)
{
    if (!std::isfinite(x))
        return NonFiniteText(x);
    if (const auto scaled = Scale15Exactly(x); scaled && scaled->power >= 3) {
        // Below 10^12 the thousandths are a whole number of the fifteen
        // digits; the first digit cut off decides, half away from zero.
        std::uint64_t thousandths = scaled->digits;
        if (const int cut = scaled->power - 3; cut > 0) {
            const std::uint64_t rest = thousandths % PowerOfTen(cut);
            thousandths /= PowerOfTen(cut);
            if (rest >= 5 * PowerOfTen(cut - 1))
                ++thousandths;
        }
        std::array<char, 24> text;
        char *at = text.data();
        if (std::signbit(x) && thousandths != 0)
            *at++ = '-';
        at = std::to_chars(at, text.data() + text.size(), thousandths / 1000).ptr;
        *at++ = '.';
        WriteDigits(static_cast<std::uint32_t>(thousandths % 1000), at, 3);
        return std::string(text.data(), static_cast<std::size_t>(at + 3 - text.data()));
    }
    const Decimal15 decimal = ToDecimal15(x);
    // The magnitude in thousandths, after four zeros that a carry or the
    // "0." of a small value may take.
    std::array<char, LongestText> digits;
    constexpr std::size_t lead = 4;
    std::size_t size = 0;
    for (; size < lead; ++size)
        digits[size] = '0';
    const int integerDigits = decimal.integerDigits();
    for (int i = 0; i < integerDigits; ++i)
        digits[size++] = decimal.integerDigit(i);
    for (int i = 0; i < 3; ++i)
        digits[size++] = decimal.fractionDigit(i);
    // Half away from zero, the carry running into the integer digits.
    if (decimal.fractionDigit(3) >= '5') {
        std::size_t i = size;
        while (digits[i - 1] == '9')
            digits[--i] = '0';
        ++digits[i - 1];
    }
    const std::size_t point = size - 3;
    std::size_t first = 0;
    while (first + 1 < point && digits[first] == '0')
        ++first;
    bool nonZero = false;
    for (std::size_t i = first; i < size && !nonZero; ++i)
        nonZero = digits[i] != '0';
    // A negative value that rounds to zero is written without its sign.
    std::string text;
    text.reserve(point - first + 5);
    if (std::signbit(x) && nonZero)
        text += '-';
    text.append(digits.data() + first, point - first);
    text += '.';
    text.append(digits.data() + point, 3);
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
    // Between these bounds every decimal of 15 significant digits comes back
    // from its nearest double unchanged (DBL_DIG is 15), so the round trip
    // through the 15-digit text gives the digits FormatThreeDecimals starts
    // from anyway. Outside them the trip may lose digits or overflow.
    const double magnitude = std::fabs(q);
    if (magnitude > 1e-290 && magnitude < 1e290)
        return FormatThreeDecimals(q);
    return FormatThreeDecimals(ParseNumber(NumberText(q)));
}

} // namespace tavrelon
