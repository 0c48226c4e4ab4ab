// The first 8 bytes as a double, every bit pattern reachable (NaN, the
// infinities, subnormals, -0): the texts the calculators write for it must
// have their shape and agree with one another.
#include "fuzz_check.h"
#include "numeric_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace tavrelon;
using tavrelon::fuzz::SameDouble;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "-?[0-9]+\.[0-9]{3}", with no leading zero before another integer digit
// and no "-" on a zero.
bool IsThreeDecimalText(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    const auto point = text.find('.');
    if (point == std::string_view::npos || point == 0 || text.size() != point + 4)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != point && !IsDigit(text[i]))
            return false;
    }
    if (text[0] == '0' && point > 1)
        return false;
    return !(negative && text.find_first_not_of("0.") == std::string_view::npos);
}

// NumberText's plain form: "-?(0|[1-9][0-9]*)(\.[0-9]*[1-9])?", no "-0",
// at most 15 significant digits.
bool IsNumberText(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    const auto point = text.find('.');
    const std::string_view integer = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (integer.empty() || (integer[0] == '0' && integer.size() > 1))
        return false;
    if (point != std::string_view::npos && (fraction.empty() || fraction.back() == '0'))
        return false;
    std::string digits(integer);
    digits.append(fraction);
    for (const char c : digits) {
        if (!IsDigit(c))
            return false;
    }
    if (negative && digits.find_first_not_of('0') == std::string::npos)
        return false;
    // Significant digits run from the first non-zero digit to the last
    // non-zero one; trailing zeros of a whole number are only its magnitude.
    const auto first = digits.find_first_not_of('0');
    const auto last = digits.find_last_not_of('0');
    return first == std::string::npos || last - first + 1 <= 15;
}

// A non-negative three-decimal text plus 0.001: "2.062" -> "2.063",
// "9.999" -> "10.000".
std::string PlusOneThousandth(std::string text)
{
    std::size_t i = text.size();
    while (i > 0) {
        --i;
        if (text[i] == '.')
            continue;
        if (text[i] != '9') {
            ++text[i];
            return text;
        }
        text[i] = '0';
    }
    return "1" + text;
}

// The magnitude of the largest doubles: their 15-digit text lies beyond the
// largest double, so reading it back overflows to an infinity.
const std::string LargestFifteenDigits = "179769313486232" + std::string(294, '0');

void CheckNonFinite(double x)
{
    const char *expected = std::isnan(x) ? "nan" : (x < 0 ? "-inf" : "inf");
    FUZZ_CHECK(NumberText(x) == expected);
    FUZZ_CHECK(FormatThreeDecimals(x) == expected);
    FUZZ_CHECK(IntensityText(x) == expected);
    FUZZ_CHECK(PlainIntensityText(x) == expected);
    FUZZ_CHECK(SameDouble(RoundThreeDecimals(x), x));
}

void CheckFinite(double x)
{
    const std::string text = NumberText(x);
    const std::string three = FormatThreeDecimals(x);
    const std::string intensity = IntensityText(x);
    const std::string plain = PlainIntensityText(x);

    FUZZ_CHECK(IsNumberText(text));
    FUZZ_CHECK(IsThreeDecimalText(three));
    FUZZ_CHECK(IsThreeDecimalText(intensity));
    FUZZ_CHECK(IsThreeDecimalText(plain) || plain == "inf" || plain == "-inf");

    FUZZ_CHECK(SameDouble(RoundThreeDecimals(x), ParseNumber(three)));

    // Half away from zero rounds a value and its negative alike.
    const std::string mirrored = FormatThreeDecimals(-x);
    if (three == "0.000")
        FUZZ_CHECK(mirrored == "0.000");
    else if (three.starts_with('-'))
        FUZZ_CHECK("-" + mirrored == three);
    else
        FUZZ_CHECK(mirrored == "-" + three);

    // The 15-digit text denotes a double with the same 15-digit text, so the
    // plain path writes what FormatThreeDecimals writes of x itself.
    const double reread = ParseNumber(text);
    if (std::isinf(reread)) {
        FUZZ_CHECK(text == (std::signbit(x) ? "-" : "") + LargestFifteenDigits);
        FUZZ_CHECK(plain == (std::signbit(x) ? "-inf" : "inf"));
    } else {
        FUZZ_CHECK(NumberText(reread) == text);
        FUZZ_CHECK(plain == three);
    }

    // The tie rule only ever cuts a positive value whose FormatThreeDecimals
    // went up, and leaves an even third decimal.
    if (intensity != three) {
        FUZZ_CHECK(x > 0);
        FUZZ_CHECK(PlusOneThousandth(intensity) == three);
        FUZZ_CHECK((intensity.back() - '0') % 2 == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < sizeof(double))
        return 0;
    double x = 0;
    std::memcpy(&x, data, sizeof x);
    if (std::isfinite(x))
        CheckFinite(x);
    else
        CheckNonFinite(x);
    return 0;
}
