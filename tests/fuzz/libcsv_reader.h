#pragma once

#include "csv_reader.h"
#include "decoder.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct csv_parser;

// The reference the fuzz target holds batch::CsvReader to: the same records,
// lines and faults, read by libcsv in strict mode (blanks kept). libcsv
// neither counts lines nor says where a row ended, so the text is handed to
// it a line at a time, and the rules libcsv does not know (a record's lines,
// the size limit, the text that stands for a faulty record) are kept here.
namespace tavrelon::fuzz {

class LibcsvReader {
public:
    LibcsvReader(batch::RecordSink &sink, std::size_t maxRecordBytes);
    ~LibcsvReader();
    LibcsvReader(const LibcsvReader &) = delete;
    LibcsvReader &operator=(const LibcsvReader &) = delete;

    // As CsvReader's: false when the input is refused or the sink stopped.
    bool feed(std::string_view bytes);
    bool finish();

private:
    friend struct ParserCallbacks;

    void parseText(std::string_view text, std::span<const batch::DecodedFault> faults);
    void parseSegment(std::string_view segment, bool endsLine);
    void emitWithFault(batch::RecordFault fault);
    void keepText(std::string_view text);
    void emit(std::span<const std::string_view> fields, batch::RecordFault fault);
    void resetParser();
    void countLineEnd(std::string_view segment);

    void onField(const void *data, std::size_t size);
    void onRow();

    batch::RecordSink &sink_;
    const std::size_t maxRecordBytes_;
    batch::Decoder decoder_;
    std::unique_ptr<csv_parser> parser_;
    std::string decoded_;
    std::vector<batch::DecodedFault> faults_;

    bool inRecord_ = false;
    std::size_t recordFirstLine_ = 0;
    std::size_t recordBytes_ = 0;
    batch::RecordFault recordFault_ = batch::RecordFault::None;
    std::string recordText_;
    bool textCut_ = false;
    std::string fieldText_;
    std::vector<std::size_t> fieldEnds_;
    std::vector<std::string_view> fields_;
    std::array<std::string_view, 1> wholeField_;
    bool rowEnded_ = false;

    std::size_t line_ = 1;
    bool afterCarriageReturn_ = false;
    bool afterLineBreak_ = false; // the last text read ended a line
    bool skippingLine_ = false;   // after a too long record, up to the next line break
    batch::RecordFault pendingFault_ =
        batch::RecordFault::None; // its text goes on to the line break
    bool stopped_ = false;
};

} // namespace tavrelon::fuzz
