/*
 * Reads a rain-gauge CSV (a time column and a depth column) into a RainSeriesScan and fills a
 * GaugeRecordReport. ReadGaugeRecord pulls blocks from a ByteSource into a CsvReader, which hands
 * each record to a GaugeSink. The sink takes the first non-blank record as a header, or as data
 * when it starts with a timestamp. It then parses each row's time and depth and adds them to the
 * scan. Row faults are counted, and up to MaxNamedFaults of them are named; a refusal not tied to
 * a row stops the reading. Any faulty row withholds the result; otherwise scan->finish() gives it.
 */
#include "gauge_record.h"

#include "columns.h"
#include "csv_reader.h"
#include "number_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tavrelon::batch {
namespace {

// Lower-case ASCII, a unit in brackets at the end dropped.
std::string HeaderKey(std::string_view field)
{
    // Example: " Depth (mm) " becomes "depth". A bracket at position 0 is kept, so a name made
    // only of a bracketed part survives. Only ASCII A–Z are lowered, so Chinese names must match
    // as written.
    std::string key(TrimBlanks(field));
    for (const std::string_view open : {"（", "("}) {
        const std::size_t at = key.find(open);
        if (at != std::string::npos && at > 0)
            key = std::string(TrimBlanks(key.substr(0, at)));
    }
    std::transform(key.begin(), key.end(), key.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return key;
}

template <std::size_t N>
std::optional<std::size_t> FindColumn(std::span<const std::string_view> header,
                                      const std::string_view (&names)[N])
{
    // The first header column whose key is one of names wins.
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string key = HeaderKey(header[i]);
        if (std::find(std::begin(names), std::end(names), key) != std::end(names))
            return i;
    }
    return std::nullopt;
}

class GaugeSink final : public RecordSink {
public:
    GaugeSink(design::RainSeriesScan &scan, GaugeRecordReport &report)
        : scan_(scan), report_(report)
    {
    }

    bool take(const Record &record) override
    {
        // Undecodable records are still read, since U+FFFD stands only for the bad bytes. Other
        // faults make the whole record a faulty row.
        if (record.fault != RecordFault::None && record.fault != RecordFault::Undecodable)
            return fault(record, "不是可读的 CSV 记录。");
        // Checked before the header, so blank lines at the start are not taken as a header.
        if (record.fields.size() == 1 && TrimBlanks(record.fields[0]).empty())
            return true; // an empty line, as spreadsheets leave at the end
        // readHeader returns true only when the first record is already data; a consumed header
        // ends this call, and the reading goes on unless the header failed.
        if (!columns_ && !readHeader(record))
            return !stopped_;
        // Example: time in column 0 and depth in column 3 gives need 3, so a row with fewer than 4
        // fields is faulty.
        const std::size_t need = std::max(timeColumn_, depthColumn_);
        if (record.fields.size() <= need)
            return fault(record, "少于 " + std::to_string(need + 1) + " 列。");
        const auto time = design::ParseTimestamp(record.fields[timeColumn_]);
        if (!time)
            return fault(record, time.message());
        const std::string_view depthText = TrimBlanks(record.fields[depthColumn_]);
        double depth = std::numeric_limits<double>::quiet_NaN();
        std::optional<std::string> depthFault;
        if (!depthText.empty()) {
            const auto parsed = design::ParseStrictNumber(depthText, "雨量");
            if (parsed)
                depth = *parsed;
            else
                depthFault = parsed.message(); // its time still counts
        }
        // A refusal whose ofRow is false refuses the whole series: it becomes the report's event
        // and the reading stops. Otherwise it is this row's fault, and a depth fault on the same
        // row goes unreported.
        if (const auto refused = scan_.add(*time, depth)) {
            if (!refused->ofRow) {
                report_.event = design::Failure{refused->message, refused->field};
                report_.standsAlone = true;
                stopped_ = true;
                return false;
            }
            return fault(record, refused->message);
        }
        return depthFault ? fault(record, *depthFault) : true;
    }

    bool stopped() const { return stopped_; }

private:
    // The first record: a header, or already a reading.
    bool readHeader(const Record &record)
    {
        columns_ = true;
        // The same record is then read as the first row, with time in column 0 and depth in column
        // 1.
        if (!record.fields.empty() && design::ParseTimestamp(record.fields[0])) {
            timeColumn_ = 0;
            depthColumn_ = 1;
            return true;
        }
        const auto time = FindColumn(record.fields, TimeColumnNames);
        const auto depth = FindColumn(record.fields, DepthColumnNames);
        if (time && depth) {
            timeColumn_ = *time;
            depthColumn_ = *depth;
        } else if (record.fields.size() == 2) {
            timeColumn_ = 0;
            depthColumn_ = 1;
        } else {
            // The message names each column that was not found and joins the two with "，也" when
            // both are missing.
            report_.event = design::Failure{std::string("表头：") +
                                            (time ? "" : "找不到时间列（time 或 时间）") +
                                            (time || depth ? "" : "，也") +
                                            (depth ? "" : "找不到雨量列（depth、rain 或 雨量）") +
                                            "；没有表头时，第一列为时间、第二列为雨量。"};
            stopped_ = true;
        }
        return false;
    }

    bool fault(const Record &record, const std::string &message)
    {
        // faultyRows counts every fault, while the list is capped. Returning true keeps the
        // reading going.
        ++report_.faultyRows;
        if (report_.faults.size() < MaxNamedFaults)
            report_.faults.push_back(LineText(record) + "：" + message);
        return true;
    }

    design::RainSeriesScan &scan_;
    GaugeRecordReport &report_;
    bool columns_ = false;
    std::size_t timeColumn_ = 0;
    std::size_t depthColumn_ = 1;
    bool stopped_ = false;
};

} // namespace

GaugeRecordReport ReadGaugeRecord(ByteSource &input, const design::District &district,
                                  const design::SeriesOptions &options, bool keepSeries)
{
    GaugeRecordReport report;
    auto scan = design::RainSeriesScan::Create(district, options, keepSeries);
    if (!scan) {
        report.event = scan.failure();
        report.standsAlone = true;
        return report;
    }
    GaugeSink sink(*scan, report);
    CsvReader reader(sink);
    // One block buffer is reused for every read.
    std::string block(BatchBlockBytes, '\0');
    for (;;) {
        const auto got = input.read(block.data(), block.size());
        if (!got) {
            report.event = got.failure();
            report.standsAlone = true;
            return report;
        }
        // A read of 0 bytes is the end of the input: finish() decodes and ends what is held.
        const auto fed =
            *got == 0 ? reader.finish() : reader.feed(std::string_view(block.data(), *got));
        // A decoder failure (such as UTF-16) ends the reading without standsAlone, and the
        // encoding is not recorded.
        if (!fed) {
            report.event = fed.failure();
            return report;
        }
        if (!*fed || sink.stopped() || *got == 0)
            break;
    }
    report.encoding = reader.encoding();
    if (sink.stopped())
        return report;
    // Any faulty row withholds the result: scan->finish() is not called.
    if (report.faultyRows > 0) {
        report.event = design::Failure{"雨量序列：" + std::to_string(report.faultyRows) +
                                       " 行有误，未给出结果；请改正后再算。"};
        return report;
    }
    report.event = scan->finish();
    return report;
}

} // namespace tavrelon::batch
