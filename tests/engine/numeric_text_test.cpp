#include "numeric_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Expected texts were worked out with Python's decimal module on the value's
// 15-digit form (format(x, '.15g'), quantize(Decimal('0.001'), ROUND_HALF_UP)),
// and the tie test by hand from the double products q*100, q*1000, q*10000
// that python3 prints for each value.
namespace tavrelon {
namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

struct IntensityCase {
    double q;
    const char *intensity; // IntensityText: exact ties go to an even third decimal
    const char *plain;     // PlainIntensityText: ties away from zero
    const char *why;
};

const IntensityCase IntensityCases[] = {
    {2.0625, "2.062", "2.063", "whole + 1/16: exact tie after an even digit is cut"},
    {100.0625, "100.062", "100.063", "the same tie at an intensity's magnitude"},
    {2.1875, "2.188", "2.188", "whole + 3/16: tie after an odd digit is raised to even"},
    {1000.1875, "1000.188", "1000.188", "odd digit raised, four integer digits"},
    // python3: 1.1885 * 10000 == 11884.999999999998, not a whole number.
    {1.1885, "1.189", "1.189", "decimal tie whose product falls short: no tie"},
    // python3: 2.06251 * 10000 == 20625.1: a 5 in the fourth decimal, but no tie.
    {2.06251, "2.063", "2.063", "digits beyond the fourth decimal: nearest"},
    // The double lies below 1.0005, but 1.0005 * 10000 rounds to exactly 10005.
    {1.0005, "1.000", "1.001", "the product, not the decimal form, decides"},
    {-2.0625, "-2.063", "-2.063", "negative ties go away from zero"},
    {-100.0625, "-100.063", "-100.063", "negative tie at an intensity's magnitude"},
    {505.81156385349044, "505.812", "505.812", "no tie: nearest"},
};

TEST(IntensityText, TieRuleAgainstThePlainPath)
{
    for (const auto &c : IntensityCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IntensityText(c.q), c.intensity) << c.q;
        EXPECT_EQ(PlainIntensityText(c.q), c.plain) << c.q;
    }
}

TEST(FormatThreeDecimals, RoundsTheFifteenDigitFormHalfAwayFromZero)
{
    struct Case {
        double x;
        const char *text;
    };
    const Case cases[] = {
        {0.9995, "1.000"},
        {999.9996, "1000.000"},
        {-999.9996, "-1000.000"},
        {2.0, "2.000"},
        {1017.91, "1017.910"},
        {620.75, "620.750"},
        {0.0, "0.000"},
        {0.1234, "0.123"},
        {0.0625, "0.063"}, // a binary tie: printf("%.3f") would give 0.062
        {2.0625, "2.063"},
        // 1.0004999999999997: its 15-digit form is 1.0005, so it goes up.
        {std::nextafter(1.0005, 0.0), "1.001"},
        {-1.2345, "-1.235"},
        {-0.0005, "-0.001"},
        {-0.0004, "0.000"}, // no "-" on a zero
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatThreeDecimals(c.x), c.text) << c.x;
}

TEST(RoundThreeDecimals, GivesTheNumberOfTheThreeDecimalText)
{
    struct Case {
        double x;
        double rounded;
    };
    const Case cases[] = {
        {2.0625, 2.063},
        {1.2344, 1.234},
        {-1.2345, -1.235},
        {0.9995, 1.0},
        {std::nextafter(1.0005, 0.0), 1.001},
        {38.462147277288, 38.462},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundThreeDecimals(c.x), c.rounded) << c.x;
}

TEST(NumberText, FifteenSignificantDigitsWithoutTrailingZeros)
{
    struct Case {
        double x;
        const char *text;
    };
    const Case cases[] = {
        {620.75, "620.75"},
        {1017.91, "1017.91"},
        {100.0, "100"},
        {-620.75, "-620.75"},
        {1000.0 / 3.0, "333.333333333333"},
        {20000.0 / 3.0, "6666.66666666667"},
        {100.30000000000001, "100.3"}, // python3: 100.1 + 0.2; the noise is beyond 15 digits
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberText(c.x), c.text) << c.x;
}

TEST(WholeNumberText, PlainDigits)
{
    struct Case {
        std::int16_t n;
        const char *text;
    };
    const Case cases[] = {
        {200, "200"}, {1, "1"}, {0, "0"}, {-1, "-1"}, {32767, "32767"}, {-32768, "-32768"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WholeNumberText(c.n), c.text);
}

// The windows check their inputs and never show these, but no text may make
// an infinity or a NaN look like a number.
TEST(NumericText, NonFiniteValuesKeepTheirNames)
{
    struct Case {
        double x;
        const char *text;
    };
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {Infinity, "inf"},
        {-Infinity, "-inf"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NumberText(c.x), c.text);
        EXPECT_EQ(FormatThreeDecimals(c.x), c.text);
        EXPECT_EQ(IntensityText(c.x), c.text);
        // Read back from its text, a non-finite value became 0 and "0.000".
        EXPECT_EQ(PlainIntensityText(c.x), c.text);
    }
}

const std::string ManyDigits(400, '9');
const std::string TinyFraction = "0." + std::string(400, '0') + "1";
const std::string SubnormalFraction = "0." + std::string(310, '0') + "1";

struct ParseCase {
    std::string text;
    double value;
    std::size_t length; // bytes that ParsedNumberLength covers
};

const ParseCase ParseCases[] = {
    {"2", 2, 1},
    {"  2", 2, 3},
    {"2年", 2, 1},
    {"  2年", 2, 3},
    {"abc", 0, 0},
    {"-1.5", -1.5, 4},
    {"+.5", 0.5, 3},
    {".5", 0.5, 2},
    {"5.", 5, 2},
    {"1.5.3", 1.5, 3},
    {"12abc", 12, 2},
    {"", 0, 0},
    {".", 0, 0},
    {"-", 0, 0},
    {"   ", 0, 0},
    {"年", 0, 0},
    {"1e3", 1, 1}, // no exponent part
    {"0.33", 0.33, 4},
    {"9007199254740993", 9007199254740992.0, 16}, // halfway: to the even double
    {"123456789012345678901234567890", 1.2345678901234568e29, 30},
    // Twenty significant digits that a 64-bit accumulator would wrap: 2^64 to 0.
    {"18446744073709551616", 18446744073709551616.0, 20},
    {"00018446744073709551617.5", 18446744073709551616.0, 25},
    {"99999999999999999999", 1e20, 20},
    // Full-width forms, as a Chinese input method types them: 3 bytes each.
    {"１２．５", 12.5, 12},
    {"１２．５abc", 12.5, 12},
    {"－３", -3, 6},
    {"＋２", 2, 6},
    {"０１２３４５６７８９", 123456789, 30}, // every full-width digit
    {"－９８．７６", -98.76, 18},
    {"＋．９", 0.9, 9},
    {"９年", 9, 3},
    {"１．２．３", 1.2, 9}, // the second point, full-width too, ends the number
    {"3９.５", 39.5, 8},    // the two forms mixed, as a half-switched input method leaves them
    {"\u30002", 2, 4},      // ideographic space, then 2
    {ManyDigits, Infinity, 400},
    {"-" + ManyDigits, -Infinity, 401},
    {TinyFraction, 0, TinyFraction.size()},
    {SubnormalFraction, 1e-311, SubnormalFraction.size()}, // python3: float(text) == 1e-311
};

TEST(ParseNumber, ReadsTheNumberAtTheStart)
{
    for (const auto &c : ParseCases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(ParseNumber(c.text), c.value);
        EXPECT_EQ(ParsedNumberLength(c.text), c.length);
    }
}

TEST(ParsedNumberLength, CoversExactlyTheNumber)
{
    for (const auto &c : ParseCases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const std::size_t length = ParsedNumberLength(c.text);
        ASSERT_LE(length, c.text.size());
        // The covered prefix alone reads as the same number.
        EXPECT_EQ(ParseNumber(c.text.substr(0, length)), ParseNumber(c.text));
    }
}

TEST(ParseWholeNumber, IsParseNumberWhenTheNumberIsTheWholeText)
{
    for (const auto &c : ParseCases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const auto whole = ParseWholeNumber(c.text);
        const bool isWhole = c.length > 0 && c.length == c.text.size();
        ASSERT_EQ(whole.has_value(), isWhole);
        if (isWhole) {
            EXPECT_EQ(*whole, ParseNumber(c.text));
        }
    }
}

// PlainIntensityText takes a shortcut where the 15-digit text of q reads
// back as a double with the same 15 digits; the long way must agree, near
// the edges of that range and across it.
TEST(PlainIntensityText, ShortcutAgreesWithTheRoundTripThroughText)
{
    std::vector<double> values = {1e-290, 1.0000000000000001e-290, 9.999999999999999e289,
                                  1e290,  2.0625,                  1.0005,
                                  0.0005, 999999999999.9995,       -2.0625};
    for (int exponent = -300; exponent <= 300; exponent += 7)
        for (double mantissa : {1.0, 1.2345678901234567, 9.999999999999995})
            values.push_back(mantissa * std::pow(10.0, exponent));
    for (double q : values) {
        SCOPED_TRACE(q);
        EXPECT_EQ(PlainIntensityText(q), FormatThreeDecimals(ParseNumber(NumberText(q))));
    }
}

} // namespace
} // namespace tavrelon
