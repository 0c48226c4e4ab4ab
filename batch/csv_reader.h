#pragma once

#include "decoder.h"
#include "outcome.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// CSV records from input bytes, a piece at a time: RFC 4180 (quoted fields
// with commas, quotes and line breaks; CRLF, LF or CR; a last line without a
// line break), read strictly, decoded by Decoder first. Every record carries
// the lines it came from.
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

// The longest record (header or row) read as fields: 1 MiB, its line break
// included. A longer one is a TooLong record and its line is skipped to its
// end.
inline constexpr std::size_t MaxRecordBytes = 1024 * 1024;

// One state machine over the decoded text: the state says where in a
// record the reader stands; a record ends only at a line break, where the
// lines are counted too. Quotes against RFC 4180 are read as libcsv reads
// them in strict mode (the fuzz target holds the two together); such a
// record's text up to the end of its line stands for it, and the reading
// goes on at the next line. A record not finished at the end of a piece
// keeps its text at the front of the next one, so its fields are always
// views of one text.
class CsvReader {
public:
    explicit CsvReader(RecordSink &sink, std::size_t maxRecordBytes = MaxRecordBytes);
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
    enum class State : unsigned char {
        LineStart,     // between records: a line break here ends a blank line
        FieldStart,    // at the start of a field
        Plain,         // in a field without quotes
        Quoted,        // in a quoted field: commas and line breaks are its text
        QuoteInQuoted, // after a quote in a quoted field: its end, or the first of two
        FaultyLine,    // after quotes against RFC 4180: the line is the record's text
        SkippedLine,   // after a record too long: the rest of its line is passed over
    };

    // Decodes bytes after the text of an unfinished record, and reads on.
    design::Outcome<bool> decodeAndRead(std::string_view bytes, bool last);
    void read(std::string_view text, std::size_t at);
    // Each reads on from text[at] in its state; returns where it stopped.
    std::size_t readPlainFields(std::string_view text, std::size_t at, std::size_t stop);
    std::size_t readQuoted(std::string_view text, std::size_t at, std::size_t stop);
    std::size_t readQuoteInQuoted(std::string_view text, std::size_t at);
    std::size_t readToLineBreak(std::string_view text, std::size_t at);
    // At the end of a piece: an unfinished record's text goes to the front.
    void keepUnfinishedRecord();

    bool inRecord() const;
    void startRecord(std::size_t at);
    void endField(std::string_view text, std::size_t end);
    // The record ends at the line break text[at], or at the end of the input.
    void endRecord(std::string_view text, std::size_t at);
    // Quotes against RFC 4180 at text[at]: the rest of the line is the record's.
    void startFaultyLine(std::string_view text, std::size_t at);
    // text[at] is the first byte past the size limit.
    void cutTooLong(std::string_view text, std::size_t at);
    void countLineBreak(std::string_view text, std::size_t at);
    // The first decoder fault in text[from, to) marks the record.
    void noteFaults(std::size_t from, std::size_t to);
    // Adds to the text of a faulty record, as far as the size limit.
    void keepText(std::string_view text);
    // The faulty record's text as its one field.
    void emitText(RecordFault fault, std::size_t lastLine);
    void emit(std::span<const std::string_view> fields, RecordFault fault, std::size_t lastLine);

    RecordSink &sink_;
    const std::size_t maxRecordBytes_;
    Decoder decoder_;
    std::string decoded_; // an unfinished record's text, then the piece's
    std::vector<DecodedFault> faults_;
    std::size_t nextFault_ = 0; // the first of faults_ not yet passed

    State state_ = State::LineStart;
    std::size_t line_ = 1;
    char lastChar_ = '\0'; // of the text read so far

    // The record being read: where it starts in decoded_, where its first
    // byte past the size limit would be, and where its field being read
    // starts.
    std::size_t recordFrom_ = 0;
    std::size_t limit_ = 0;
    std::size_t fieldFrom_ = 0;
    std::size_t recordFirstLine_ = 0;
    RecordFault recordFault_ = RecordFault::None;
    std::vector<std::string_view> fields_;        // views of decoded_
    bool fieldHasDoubledQuotes_ = false;          // the field being read
    std::vector<std::size_t> doubledQuoteFields_; // "" in them still to be read as "
    // Where fields_ lie from the record's start while decoded_ grows.
    std::vector<std::pair<std::size_t, std::size_t>> keptFields_;

    // A faulty record's text, as far as the size limit.
    std::string faultyText_;
    bool textCut_ = false;
    std::array<std::string_view, 1> wholeField_;

    bool stopped_ = false;
    std::size_t records_ = 0;
};

// Where a record stands, for messages: "第 7 行", or "第 7–9 行" for a
// record over several lines.
std::string LineText(const Record &record);

} // namespace tavrelon::batch
