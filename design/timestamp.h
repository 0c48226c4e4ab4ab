#pragma once

#include "outcome.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The times of rain-gauge records, read and written without the locale or
// the C library's time zone.
namespace tavrelon::design {

// A time as written, in seconds from 1970-01-01 00:00 of its own clock,
// with the UTC offset it was written with, if any.
struct Timestamp {
    std::int64_t seconds = 0;
    std::optional<int> offsetMinutes;
};

// "2026-06-01 08:05", "2026-06-01 08:05:00", "2026/6/1 8:05" (as Excel
// writes it), ISO 8601 "2026-06-01T08:05:00+08:00" or with "Z"; fractions
// of a second only when zero.
Outcome<Timestamp> ParseTimestamp(std::string_view text);

// "2026-06-01 08:05", with ":SS" when the seconds are not zero.
std::string TimestampText(std::int64_t seconds);

} // namespace tavrelon::design
