/*
 * Reads and writes rain-gauge record times with its own Gregorian day arithmetic, never calling
 * the locale or the C time functions. ParseTimestamp scans the text with a single cursor, at,
 * which Digits and Take both advance. It checks ranges only after the whole shape has been read.
 * The result counts seconds on the writer's own clock, with any UTC offset kept apart and not
 * applied. TimestampText inverts the day count through CivilFromDays.
 */
#include "timestamp.h"

#include "blanks.h"

#include <cstdio>

namespace tavrelon::design {
namespace {

constexpr std::int64_t SecondsPerMinute = 60;
constexpr std::int64_t SecondsPerDay = 86400;

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's method).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so the leap day falls at the end of the shifted year; January
    // and February belong to the year before.
    y -= m <= 2;
    // Floor division, so negative years fall into the right 400-year era of 146097 days.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the shifted year: March 1 gives (0·153+2)/5 + 0 = 0, and January 1 gives (10·153+2)/5
    // = 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate CivilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February are moved back into the next calendar year, undoing the shift in
    // DaysFromCivil.
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool IsLeap(std::int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(std::int64_t y, unsigned m)
{
    constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12; ParseTimestamp's short-circuit tests the month before it calls this.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Reads digits at text[at...]: between least and most of them.
std::optional<unsigned> Digits(std::string_view text, std::size_t &at, std::size_t least,
                               std::size_t most)
{
    unsigned value = 0;
    std::size_t count = 0;
    // Stops at most digits even if more follow: "20260-…" reads 2026 and then fails on the
    // separator check. With most at four or less, value cannot overflow.
    while (at < text.size() && count < most && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[at] - '0');
        ++at;
        ++count;
    }
    if (count < least)
        return std::nullopt;
    return value;
}

bool Take(std::string_view text, std::size_t &at, char c)
{
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

std::string Quote(std::string_view text)
{
    return "“" + std::string(text) + "”";
}

} // namespace

Outcome<Timestamp> ParseTimestamp(std::string_view typed)
{
    const std::string_view text = TrimBlanks(typed);
    // Made only when needed: a record's every row comes through here.
    const auto refused = [text] {
        return Failure{"时间：" + Quote(text) +
                           " 不是可读的时间；应为 2026-06-01 08:05[:00] 或 ISO 8601 形式。",
                       Field::Record};
    };
    std::size_t at = 0;
    const auto year = Digits(text, at, 4, 4);
    if (!year || at >= text.size() || (text[at] != '-' && text[at] != '/'))
        return refused();
    // The separator after the year must also follow the month, so "2026-6/1" is refused.
    const char separator = text[at++];
    const auto month = Digits(text, at, 1, 2);
    if (!month || !Take(text, at, separator))
        return refused();
    const auto day = Digits(text, at, 1, 2);
    // Exactly one 'T' or space is required, then any further spaces are skipped, so "2026-06-01T
    // 08:05" is accepted too.
    if (!day || !(Take(text, at, 'T') || Take(text, at, ' ')))
        return refused();
    while (Take(text, at, ' ')) {
    }
    const auto hour = Digits(text, at, 1, 2);
    if (!hour || !Take(text, at, ':'))
        return refused();
    const auto minute = Digits(text, at, 2, 2);
    if (!minute)
        return refused();
    unsigned second = 0;
    if (Take(text, at, ':')) {
        const auto s = Digits(text, at, 2, 2);
        if (!s)
            return refused();
        second = *s;
        // Only an all-zero fraction is accepted. ".000" passes, while a bare "." or ".0001" is
        // refused with its own message. Other trailing characters fall to the final check.
        if (Take(text, at, '.') || Take(text, at, ',')) {
            const std::size_t from = at;
            while (Take(text, at, '0')) {
            }
            if (at == from || (at < text.size() && text[at] >= '1' && text[at] <= '9'))
                return Failure{"时间：" + Quote(text) + " 含不足一秒的部分；读数应在整秒。",
                               Field::Record};
        }
    }
    Timestamp stamp;
    if (Take(text, at, 'Z')) {
        stamp.offsetMinutes = 0;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at++] == '-' ? -1 : 1;
        const auto oh = Digits(text, at, 2, 2);
        // The colon inside the offset is optional, so "+0800" and "+08:00" both read as 480
        // minutes.
        Take(text, at, ':');
        const auto om = Digits(text, at, 2, 2);
        if (!oh || !om || *oh > 14 || *om > 59)
            return refused();
        stamp.offsetMinutes = sign * static_cast<int>(*oh * 60 + *om);
    }
    // The month is tested before DaysInMonth indexes by it. Leftover text of any kind is refused.
    if (at != text.size() || *month < 1 || *month > 12 || *day < 1 ||
        *day > DaysInMonth(*year, *month) || *hour > 23 || *minute > 59 || second > 59)
        return refused();
    // 1970-01-02 00:01 gives 86400 + 60 = 86460.
    stamp.seconds = DaysFromCivil(*year, *month, *day) * SecondsPerDay +
                    (*hour * 60 + *minute) * SecondsPerMinute + second;
    return stamp;
}

std::string TimestampText(std::int64_t seconds)
{
    std::int64_t days = seconds / SecondsPerDay;
    std::int64_t rest = seconds % SecondsPerDay;
    // Turns truncating division into floor division: -1 second becomes day -1 with 86399 seconds,
    // that is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += SecondsPerDay;
        --days;
    }
    const CivilDate date = CivilFromDays(days);
    char buffer[48];
    const auto hour = static_cast<int>(rest / 3600);
    const auto minute = static_cast<int>(rest / 60 % 60);
    const auto second = static_cast<int>(rest % 60);
    int length =
        std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %02d:%02d",
                      static_cast<long long>(date.year), date.month, date.day, hour, minute);
    // Seconds are appended only when they are nonzero, so whole-minute times round-trip in the
    // short form.
    if (second != 0)
        length += std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length),
                                ":%02d", second);
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace tavrelon::design
