#pragma once

#include "batch.h"
#include "rain_series.h"

#include <cstddef>
#include <string>
#include <vector>

// A rain-gauge record as CSV: a time and a depth per row, found by header
// name or, without a header, as the first two columns. Read with the batch
// reader's rules (UTF-8 or GB18030, RFC 4180, lines counted) into the scan.
namespace tavrelon::batch {

// A faulty row is not skipped: the heaviest rain could be in it, and maxima
// found without it would be silently wrong. Every faulty row is named (the
// first MaxNamedFaults of them) and no result is given.
inline constexpr std::size_t MaxNamedFaults = 10;

struct GaugeRecordReport {
    // The maxima, or why there are none: the record unusable, or rows faulty.
    design::Outcome<design::RainEvent> event = design::Failure{""};
    std::vector<std::string> faults; // "第 12 行：雨量 -0.2 为负，应不小于 0。"
    std::size_t faultyRows = 0;
    bool standsAlone = false; // the message names what it is about: an option, or the input
    Encoding encoding = Encoding::Undecided;
};

// Header names, English or Chinese, in any case, a unit in brackets after
// them ignored: "雨量（mm）", "Rainfall (mm)".
inline constexpr std::string_view TimeColumnNames[] = {"time", "timestamp", "datetime",
                                                       "date_time", "时间", "时刻",
                                                       "日期时间", "观测时间"};
inline constexpr std::string_view DepthColumnNames[] = {
    "depth", "rain", "rainfall", "precipitation", "precip", "雨量", "降雨量", "降水量", "降雨",
    "降水"};

GaugeRecordReport ReadGaugeRecord(ByteSource &input, const design::District &district,
                                  const design::SeriesOptions &options, bool keepSeries);

} // namespace tavrelon::batch
