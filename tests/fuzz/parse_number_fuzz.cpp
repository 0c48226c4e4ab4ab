// Arbitrary bytes as the text of a number box: ParseNumber and
// ParsedNumberLength must agree with each other, never look past the
// number, and give the value glibc's strtod reads from the same number
// written in ASCII.
#include "fuzz_check.h"
#include "numeric_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using tavrelon::ParsedNumberLength;
using tavrelon::ParseNumber;
using tavrelon::fuzz::SameDouble;

// The ASCII character a number can hold that starts at text[at], and its
// length in bytes; none for anything else. Written apart from the engine's
// own reader so the two can disagree.
struct NumberChar {
    char ascii;
    std::size_t size;
};

std::optional<NumberChar> NumberCharAt(std::string_view text, std::size_t at)
{
    const char c = text[at];
    if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == ' ')
        return NumberChar{c, 1};
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("\u3000"))
        return NumberChar{' ', 3};
    if (rest.size() >= 3 && rest.starts_with("\xEF\xBC")) {
        const auto last = static_cast<unsigned char>(rest[2]);
        if (last >= 0x90 && last <= 0x99)
            return NumberChar{static_cast<char>('0' + (last - 0x90)), 3};
        if (last == 0x8B)
            return NumberChar{'+', 3};
        if (last == 0x8D)
            return NumberChar{'-', 3};
        if (last == 0x8E)
            return NumberChar{'.', 3};
    }
    return std::nullopt;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool HasAnyDigit(std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = NumberCharAt(text, at);
        if (c && IsDigit(c->ascii))
            return true;
    }
    return false;
}

// The covered prefix in ASCII. Every character in it must be one a number can
// hold, and the prefix must have the shape blanks, sign, digits with at most
// one point, at least one digit.
std::string CheckedAsciiPrefix(std::string_view prefix, bool &seenPoint)
{
    std::string ascii;
    std::size_t at = 0;
    auto next = [&] { return at < prefix.size() ? NumberCharAt(prefix, at) : std::nullopt; };
    for (auto c = next(); c && c->ascii == ' '; c = next()) {
        ascii += ' ';
        at += c->size;
    }
    if (auto c = next(); c && (c->ascii == '+' || c->ascii == '-')) {
        ascii += c->ascii;
        at += c->size;
    }
    bool seenDigit = false;
    seenPoint = false;
    while (at < prefix.size()) {
        const auto c = NumberCharAt(prefix, at);
        FUZZ_CHECK(c && (IsDigit(c->ascii) || (c->ascii == '.' && !seenPoint)));
        seenDigit = seenDigit || IsDigit(c->ascii);
        seenPoint = seenPoint || c->ascii == '.';
        ascii += c->ascii;
        at += c->size;
    }
    FUZZ_CHECK(seenDigit);
    return ascii;
}

// Texts that cannot continue a number once it has a digit: the unit
// after the box, an exponent (never read), a blank before more digits, a
// full-width character cut short.
constexpr std::string_view Junk[] = {"年", "e5", " 7", "abc", "\xEF\xBC"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Read straight from libFuzzer's buffer so AddressSanitizer sees any read
    // past the text.
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const double value = ParseNumber(text);
    const std::size_t length = ParsedNumberLength(text);

    FUZZ_CHECK(!std::isnan(value));
    FUZZ_CHECK(length <= size);
    if (!HasAnyDigit(text))
        FUZZ_CHECK(length == 0 && SameDouble(value, 0.0));

    const std::string_view prefix = text.substr(0, length);
    FUZZ_CHECK(SameDouble(ParseNumber(prefix), value));
    FUZZ_CHECK(ParsedNumberLength(prefix) == length);
    if (length == 0) {
        FUZZ_CHECK(SameDouble(value, 0.0));
        return 0;
    }
    for (const std::string_view junk : Junk) {
        const std::string extended = std::string(prefix) + std::string(junk);
        FUZZ_CHECK(SameDouble(ParseNumber(extended), value));
        FUZZ_CHECK(ParsedNumberLength(extended) == length);
    }

    bool seenPoint = false;
    const std::string ascii = CheckedAsciiPrefix(prefix, seenPoint);
    // The number ends where the next character cannot continue it.
    if (length < size) {
        const auto c = NumberCharAt(text, length);
        FUZZ_CHECK(!c || !(IsDigit(c->ascii) || (c->ascii == '.' && !seenPoint)));
    }
    // glibc's strtod rounds correctly, overflows to an infinity and
    // underflows to a zero of the number's sign, as ParseNumber should.
    char *end = nullptr;
    const double expected = std::strtod(ascii.c_str(), &end);
    FUZZ_CHECK(end == ascii.c_str() + ascii.size());
    FUZZ_CHECK(SameDouble(value, expected));
    return 0;
}
