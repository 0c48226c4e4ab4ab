// FormatThreeDecimals and IntensityText against an exact decimal oracle.
//
// The oracle expands the double's binary value exactly into decimal digits
// with a small bignum, rounds that to 15 significant digits (nearest, ties
// to even), then to three decimals, halves away from zero. Nothing of it
// goes through printf or to_chars, so it cannot share a fault with the
// engine's conversion.
#include "numeric_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace tavrelon {
namespace {

// A non-negative whole number in base 10^9 limbs, least significant first.
class BigNatural {
public:
    explicit BigNatural(std::uint64_t n)
    {
        do {
            limbs_.push_back(static_cast<std::uint32_t>(n % Base));
            n /= Base;
        } while (n != 0);
    }

    // factor < 2^32, so limb * factor + carry stays below 2^64.
    void Multiply(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (std::uint32_t &limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % Base);
            carry = product / Base;
        }
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % Base));
            carry /= Base;
        }
    }

    void MultiplyByPowerOf(std::uint32_t base, int exponent)
    {
        // The largest power of 2 or 5 that fits in 32 bits, taken at once.
        std::uint32_t chunk = 1;
        int chunkExponent = 0;
        while (std::uint64_t{chunk} * base <= UINT32_MAX) {
            chunk *= base;
            ++chunkExponent;
        }
        for (; exponent >= chunkExponent; exponent -= chunkExponent)
            Multiply(chunk);
        for (; exponent > 0; --exponent)
            Multiply(base);
    }

    std::string Digits() const
    {
        std::string digits = std::to_string(limbs_.back());
        for (auto limb = limbs_.rbegin() + 1; limb != limbs_.rend(); ++limb) {
            const std::string part = std::to_string(*limb);
            digits.append(9 - part.size(), '0');
            digits += part;
        }
        return digits;
    }

private:
    static constexpr std::uint64_t Base = 1'000'000'000;
    std::vector<std::uint32_t> limbs_;
};

// |x| exactly: digits * 10^-scale, digits without leading zeros ("0" for 0).
struct ExactDecimal {
    std::string digits;
    int scale = 0;
};

ExactDecimal Expand(double x)
{
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(x), &binaryExponent);
    // |x| = mantissa * 2^(binaryExponent - 53) with a whole mantissa < 2^53.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int exponent = binaryExponent - 53;
    BigNatural n(mantissa);
    if (exponent >= 0) {
        n.MultiplyByPowerOf(2, exponent);
        return {n.Digits(), 0};
    }
    // m / 2^k = m * 5^k / 10^k
    n.MultiplyByPowerOf(5, -exponent);
    return {n.Digits(), -exponent};
}

// |x| exactly in plain decimal notation, for messages and for checking the
// expansion itself.
std::string ExactText(double x)
{
    const ExactDecimal d = Expand(x);
    std::string digits = d.digits;
    const auto scale = static_cast<std::size_t>(d.scale);
    if (digits.size() <= scale)
        digits.insert(0, scale + 1 - digits.size(), '0');
    std::string text = digits.substr(0, digits.size() - scale);
    std::string fraction = digits.substr(digits.size() - scale);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (!fraction.empty())
        text += "." + fraction;
    return (std::signbit(x) ? "-" : "") + text;
}

// Adds one to a digit string, growing it on a carry out of the first digit.
void Increment(std::string &digits)
{
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i == 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[i - 1];
}

// The number to 15 significant digits, nearest, ties to the even digit.
ExactDecimal RoundToFifteenDigits(ExactDecimal d)
{
    if (d.digits.size() <= 15)
        return d;
    // The dropped part against half a unit of the 15th digit: its first
    // digit, then whether anything follows a 5.
    const char first = d.digits[15];
    const bool beyondHalf = d.digits.find_first_not_of('0', 16) != std::string::npos;
    const bool odd = (d.digits[14] - '0') % 2 == 1;
    const bool up = first > '5' || (first == '5' && (beyondHalf || odd));
    d.scale -= static_cast<int>(d.digits.size() - 15);
    d.digits.resize(15);
    if (up)
        Increment(d.digits);
    return d;
}

enum class Cut { HalfAwayFromZero, TowardZero };

// The magnitude in thousandths, as digits.
std::string Thousandths(const ExactDecimal &d, Cut cut)
{
    if (d.scale <= 3)
        return d.digits + std::string(static_cast<std::size_t>(3 - d.scale), '0');
    const std::size_t dropped = static_cast<std::size_t>(d.scale - 3);
    if (dropped > d.digits.size())
        return "0"; // below a ten-thousandth: neither cut nor rounding keeps anything
    std::string kept = d.digits.substr(0, d.digits.size() - dropped);
    const char firstDropped = d.digits[d.digits.size() - dropped];
    if (kept.empty())
        kept = "0";
    if (cut == Cut::HalfAwayFromZero && firstDropped >= '5')
        Increment(kept);
    return kept;
}

std::string ThreeDecimalText(bool negative, std::string thousandths)
{
    if (thousandths.size() < 4)
        thousandths.insert(0, 4 - thousandths.size(), '0');
    const std::size_t firstNonZero = thousandths.find_first_not_of('0');
    const std::size_t integerDigits = thousandths.size() - 3;
    const std::size_t start = std::min(firstNonZero, integerDigits - 1);
    std::string text = negative && firstNonZero != std::string::npos ? "-" : "";
    text.append(thousandths, start, integerDigits - start);
    text += '.';
    text.append(thousandths, integerDigits, 3);
    return text;
}

// FormatThreeDecimals as it should be, from the exact value.
std::string OracleThreeDecimals(double x)
{
    const ExactDecimal fifteen = RoundToFifteenDigits(Expand(x));
    return ThreeDecimalText(std::signbit(x), Thousandths(fifteen, Cut::HalfAwayFromZero));
}

// The exact value cut after its third decimal.
std::string OracleCut(double x)
{
    return ThreeDecimalText(std::signbit(x), Thousandths(Expand(x), Cut::TowardZero));
}

// The tie of the intensity text is defined on the double products, so it is
// decided here on them too; the text it leads to comes from the oracle.
bool IsIntensityTie(double q)
{
    const double q2 = q * 100;
    const double q3 = q * 1000;
    const double q4 = q * 10000;
    const double d4 = std::trunc(q4) - std::trunc(q3) * 10;
    const double d3 = std::trunc(q3) - std::trunc(q2) * 10;
    return q4 == std::trunc(q4) && d4 == 5 && std::fmod(d3, 2.0) == 0;
}

std::string OracleIntensityText(double q)
{
    return IsIntensityTie(q) ? OracleCut(q) : OracleThreeDecimals(q);
}

// The oracle itself, on values worked out by hand.
TEST(ExactOracle, KnownExpansionsAndRoundings)
{
    struct Case {
        double x;
        const char *text;
    };
    const Case cases[] = {
        {0.0, "0.000"},
        {-0.0, "0.000"},
        {2.0625, "2.063"},
        {0.0625, "0.063"},
        {-1.2345, "-1.235"},                    // 15 digits: 1.23450000000000
        {std::nextafter(1.0005, 0.0), "1.001"}, // 1.00049999999999994493...
        {-0.0004, "0.000"},
        {999.9996, "1000.000"},
        {562949953421312.5, "562949953421312.000"}, // 16th digit a tie: to even
        {562949953421313.5, "562949953421314.000"}, // ... and up to even
        {1e-300, "0.000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OracleThreeDecimals(c.x), c.text) << c.x;
    EXPECT_EQ(ExactText(0.1), "0.1000000000000000055511151231257827021181583404541015625");
    EXPECT_EQ(ExactText(-1e23), "-99999999999999991611392");
    EXPECT_EQ(ExactText(std::ldexp(1.0, -20)), "0.00000095367431640625");
    EXPECT_EQ(OracleCut(2.0625), "2.062");
    EXPECT_EQ(OracleIntensityText(2.0625), "2.062");
    EXPECT_EQ(OracleIntensityText(2.1875), "2.188");
    EXPECT_EQ(OracleIntensityText(-2.0625), "-2.063");
}

class Comparer {
public:
    void Compare(double x)
    {
        const std::string expected = OracleThreeDecimals(x);
        ++comparisons_;
        if (FormatThreeDecimals(x) != expected && ++mismatches_ <= 20)
            ADD_FAILURE() << "FormatThreeDecimals(" << ExactText(x)
                          << ") = " << FormatThreeDecimals(x) << ", exactly " << expected;
        const std::string intensity = IsIntensityTie(x) ? OracleCut(x) : expected;
        ++comparisons_;
        if (IntensityText(x) != intensity && ++mismatches_ <= 20)
            ADD_FAILURE() << "IntensityText(" << ExactText(x) << ") = " << IntensityText(x)
                          << ", exactly " << intensity;
    }

    long comparisons() const { return comparisons_; }

private:
    long comparisons_ = 0;
    long mismatches_ = 0;
};

TEST(ExactOracle, AgreesWithFormatThreeDecimalsAndIntensityText)
{
    Comparer comparer;
    std::mt19937_64 random(20240611);

    // The range intensities and parameters take.
    std::uniform_real_distribution<double> intensity(-2000.0, 20000.0);
    for (int i = 0; i < 500'000; ++i)
        comparer.Compare(intensity(random));

    // Any magnitude from 1e-6 to 1e15, every mantissa bit random.
    std::uniform_real_distribution<double> decade(-6.0, 15.0);
    std::uniform_int_distribution<int> sign(0, 1);
    for (int i = 0; i < 250'000; ++i) {
        const int exponent = std::ilogb(std::pow(10.0, decade(random)));
        const auto biased = static_cast<std::uint64_t>(exponent + 1023);
        const double y = std::bit_cast<double>((biased << 52) | (random() >> 12));
        comparer.Compare(sign(random) ? -y : y);
    }

    // Decimal ties at the fourth decimal that no double holds exactly: the
    // nearest double and its neighbours fall either side, and only the
    // 15-digit form makes them ties again.
    std::uniform_int_distribution<std::int64_t> tenThousandths(0, 200'000'000);
    for (int i = 0; i < 85'000; ++i) {
        const double x = static_cast<double>(tenThousandths(random) / 10 * 10 + 5) / 10000;
        for (const double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300)})
            comparer.Compare(sign(random) ? -y : y);
    }

    // Exact binary ties at the 16th significant digit, n + k/2^j with 16
    // digits in all: the 15-digit rounding sends them to the even digit.
    for (int j = 1; j <= 4; ++j) {
        const double low = std::pow(10.0, 15 - j);
        std::uniform_real_distribution<double> whole(low, 10 * low);
        const double step = std::ldexp(1.0, -j);
        for (int i = 0; i < 2'000; ++i) {
            const double n = std::floor(whole(random));
            for (double k = 1; k < (1 << j); k += 2)
                comparer.Compare(n + k * step);
        }
    }

    // x + k/16 for every whole x of the intensity range: an odd k is an exact
    // tie at the fourth decimal (.0625, .1875, ...), the one the tie rule of
    // the intensity text is about.
    for (int whole = -2000; whole <= 20000; ++whole) {
        for (int k = 0; k < 16; ++k)
            comparer.Compare(whole + k / 16.0);
    }

    EXPECT_GE(comparer.comparisons(), 2'000'000);
    RecordProperty("comparisons", std::to_string(comparer.comparisons()));
    std::cout << "exact oracle: " << comparer.comparisons() << " comparisons\n";
}

} // namespace
} // namespace tavrelon
