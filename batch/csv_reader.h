#pragma once

#include "decoder.h"
#include "outcome.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct csv_parser;

// CSV records from input bytes, a piece at a time: RFC 4180 (quoted fields
// with commas, quotes and line breaks; CRLF, LF or CR; a last line without a
// line break), parsed by libcsv in strict mode, decoded by Decoder first.
// Every record carries the lines it came from, counted here: libcsv does
// not count them.
namespace tavrelon::batch {

// Why a record's fields are not what the input meant. A record with a fault
// is still handed on: nothing the input holds is dropped.
enum class RecordFault : unsigned char {
    None,
    Malformed,    // quotes against RFC 4180; the one field is the record's text
    TooLong,      // over the size limit; the one field is its first part
    Unterminated, // a quoted field still open at the end of the input; likewise
    Undecodable,  // some bytes were not characters; they read as U+FFFD
    Nul,          // NUL bytes, read as U+FFFD
};

struct Record {
    std::span<const std::string_view> fields; // valid during the call only
    std::size_t firstLine = 0;                // counted from 1: LF, CRLF or CR ends a line
    std::size_t lastLine = 0;                 // differs when a quoted field holds line breaks
    RecordFault fault = RecordFault::None;
};

class RecordSink {
public:
    virtual ~RecordSink() = default;
    // false stops the reading.
    virtual bool take(const Record &record) = 0;
};

// The longest record (header or row) read as fields: 1 MiB. A longer one is
// a TooLong record and its line is skipped to its end.
inline constexpr std::size_t MaxRecordBytes = 1024 * 1024;

class CsvReader {
public:
    // splitPlainLines: a line without quotes is split at its commas here
    // rather than by libcsv, which reads it the same way (false for tests
    // that compare the two).
    explicit CsvReader(RecordSink &sink, std::size_t maxRecordBytes = MaxRecordBytes,
                       bool splitPlainLines = true);
    ~CsvReader();
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    // The next input bytes, in pieces of any size; finish() after the last.
    // true: go on; false: the sink stopped the reading. A failure: the input
    // is not text this program reads.
    design::Outcome<bool> feed(std::string_view bytes);
    design::Outcome<bool> finish();

    Encoding encoding() const { return decoder_.encoding(); }
    bool hadByteOrderMark() const { return decoder_.hadByteOrderMark(); }
    std::size_t records() const { return records_; } // handed to the sink

private:
    friend struct ParserCallbacks;

    void parseText(std::string_view text, std::span<const DecodedFault> faults);
    void parseSegment(std::string_view segment, bool endsLine);
    bool splitPlainLine(std::string_view segment);
    // Gives the record's text so far as its one field.
    void emitWithFault(RecordFault fault);
    // Adds to the record's text, as far as the size limit.
    void keepText(std::string_view text);
    void emit(std::span<const std::string_view> fields, RecordFault fault);
    void resetParser();
    void countLineEnd(std::string_view segment);

    void onField(const void *data, std::size_t size);
    void onRow();

    RecordSink &sink_;
    const std::size_t maxRecordBytes_;
    const bool splitPlainLines_;
    Decoder decoder_;
    std::unique_ptr<csv_parser> parser_;
    std::string decoded_;
    std::vector<DecodedFault> faults_;

    // The record being read.
    bool inRecord_ = false;
    std::size_t recordFirstLine_ = 0;
    std::size_t recordBytes_ = 0;
    RecordFault recordFault_ = RecordFault::None;
    std::string recordText_;             // its text so far, kept for a fault
    bool textCut_ = false;               // the text reached the size limit
    std::string fieldText_;              // its fields one after another
    std::vector<std::size_t> fieldEnds_; // where each ends in fieldText_
    std::vector<std::string_view> fields_;
    std::array<std::string_view, 1> wholeField_;
    bool rowEnded_ = false;

    std::size_t line_ = 1;
    bool afterCarriageReturn_ = false;
    bool afterLineBreak_ = false; // the last text read ended a line
    bool skippingLine_ = false;   // after a too long record, up to the next line break
    RecordFault pendingFault_ = RecordFault::None; // its text goes on to the line break
    bool stopped_ = false;
    std::size_t records_ = 0;
};

// Where a record stands, for messages: "第 7 行", or "第 7–9 行" for a
// record over several lines.
std::string LineText(const Record &record);

} // namespace tavrelon::batch
