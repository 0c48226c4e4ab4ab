#include "libcsv_reader.h"

#include <csv.h>

#include <algorithm>

namespace tavrelon::fuzz {

using batch::RecordFault;

namespace {

// Blanks are part of a field: a field comes back exactly as it was written.
int NeverBlank(unsigned char)
{
    return 0;
}

// Strict: quotes against RFC 4180 are errors, as is a quote still open at
// the end of the input.
void InitParser(csv_parser &parser)
{
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_space_func(&parser, NeverBlank);
}

std::string_view WithoutLineBreak(std::string_view segment, bool endsLine)
{
    return endsLine ? segment.substr(0, segment.size() - 1) : segment;
}

} // namespace

struct ParserCallbacks {
    static void field(void *data, std::size_t size, void *reader)
    {
        static_cast<LibcsvReader *>(reader)->onField(data, size);
    }
    static void row(int, void *reader) { static_cast<LibcsvReader *>(reader)->onRow(); }
};

LibcsvReader::LibcsvReader(batch::RecordSink &sink, std::size_t maxRecordBytes)
    : sink_(sink), maxRecordBytes_(maxRecordBytes), parser_(std::make_unique<csv_parser>())
{
    InitParser(*parser_);
}

LibcsvReader::~LibcsvReader()
{
    csv_free(parser_.get());
}

void LibcsvReader::resetParser()
{
    csv_free(parser_.get());
    InitParser(*parser_);
}

bool LibcsvReader::feed(std::string_view bytes)
{
    decoded_.clear();
    faults_.clear();
    if (stopped_ || !decoder_.decode(bytes, false, decoded_, faults_))
        return false;
    parseText(decoded_, faults_);
    return !stopped_;
}

bool LibcsvReader::finish()
{
    decoded_.clear();
    faults_.clear();
    if (stopped_ || !decoder_.decode({}, true, decoded_, faults_))
        return false;
    parseText(decoded_, faults_);
    if (stopped_)
        return false;
    // A quote still open takes the record to the end; a line break at the
    // very end opens no line of its own.
    if (afterLineBreak_ && line_ > 1 && inRecord_ && recordFirstLine_ < line_)
        --line_;
    if (pendingFault_ != RecordFault::None)
        emitWithFault(pendingFault_);
    else if (csv_fini(parser_.get(), ParserCallbacks::field, ParserCallbacks::row, this) != 0)
        emitWithFault(RecordFault::Unterminated);
    return !stopped_;
}

// The text is cut into segments that end at each line break (LF or CR), so
// a record can only end at the end of a segment; the line count moves on
// between segments.
void LibcsvReader::parseText(std::string_view text, std::span<const batch::DecodedFault> faults)
{
    std::size_t at = 0;
    std::size_t fault = 0;
    while (at < text.size() && !stopped_) {
        const std::size_t lineBreak = text.find_first_of("\r\n", at);
        if (skippingLine_ || pendingFault_ != RecordFault::None) {
            // The rest of a line after a fault: part of the faulty record's
            // text, or of a too long record already given. Its line break
            // then ends a blank segment.
            const std::size_t end = std::min(lineBreak, text.size());
            if (pendingFault_ != RecordFault::None)
                keepText(text.substr(at, end - at));
            if (lineBreak == std::string_view::npos)
                break;
            if (pendingFault_ != RecordFault::None)
                emitWithFault(pendingFault_);
            skippingLine_ = false;
            at = lineBreak;
            continue;
        }
        const std::size_t end = lineBreak == std::string_view::npos ? text.size() : lineBreak + 1;
        for (; fault < faults.size() && faults[fault].offset < end; ++fault)
            if (faults[fault].offset >= at && recordFault_ == RecordFault::None)
                recordFault_ = faults[fault].kind == batch::ByteFault::Nul
                                   ? RecordFault::Nul
                                   : RecordFault::Undecodable;
        parseSegment(text.substr(at, end - at), lineBreak != std::string_view::npos);
        at = end;
    }
}

void LibcsvReader::parseSegment(std::string_view segment, bool endsLine)
{
    // Past the size limit only the part within it is parsed: a quote fault
    // in that part is found whatever pieces the input came in.
    const bool tooLong = recordBytes_ + segment.size() > maxRecordBytes_;
    const std::string_view parsed =
        tooLong ? segment.substr(0, maxRecordBytes_ - recordBytes_) : segment;
    const bool hasText = segment.size() > (endsLine ? 1u : 0u);
    if (hasText && !inRecord_) {
        inRecord_ = true;
        recordFirstLine_ = line_;
    }
    rowEnded_ = false;
    const std::size_t used = csv_parse(parser_.get(), parsed.data(), parsed.size(),
                                       ParserCallbacks::field, ParserCallbacks::row, this);
    if (used < parsed.size() || csv_error(parser_.get()) != CSV_SUCCESS) {
        // Quotes against RFC 4180: the record's text up to the end of this
        // line stands for it. The line may go on in the next piece.
        const RecordFault fault =
            csv_error(parser_.get()) == CSV_EPARSE ? RecordFault::Malformed : RecordFault::TooLong;
        keepText(WithoutLineBreak(segment, endsLine));
        resetParser();
        if (endsLine)
            emitWithFault(fault);
        else
            pendingFault_ = fault;
    } else if (tooLong) {
        // The part within the limit stands for the record; the rest of the
        // line is passed over.
        keepText(WithoutLineBreak(segment, endsLine));
        emitWithFault(RecordFault::TooLong);
        skippingLine_ = !endsLine;
    } else if (!rowEnded_ && inRecord_) {
        recordText_.append(segment);
        recordBytes_ += segment.size();
    }
    if (endsLine)
        countLineEnd(segment);
    else if (!segment.empty())
        afterCarriageReturn_ = false;
    afterLineBreak_ = endsLine || (afterLineBreak_ && segment.empty());
}

void LibcsvReader::keepText(std::string_view text)
{
    if (textCut_)
        return;
    const std::size_t room = maxRecordBytes_ - std::min(maxRecordBytes_, recordText_.size());
    std::size_t size = text.size();
    if (size > room) {
        size = room;
        while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
            --size;
        textCut_ = true;
    }
    recordText_.append(text.substr(0, size));
}

void LibcsvReader::countLineEnd(std::string_view segment)
{
    const bool lineFeed = segment.back() == '\n';
    if (lineFeed && segment.size() == 1 && afterCarriageReturn_) {
        afterCarriageReturn_ = false; // the LF of a CRLF
        return;
    }
    ++line_;
    afterCarriageReturn_ = !lineFeed;
}

void LibcsvReader::emitWithFault(RecordFault fault)
{
    if (!inRecord_)
        recordFirstLine_ = line_;
    pendingFault_ = RecordFault::None;
    resetParser();
    wholeField_[0] = recordText_;
    emit(wholeField_, fault);
}

void LibcsvReader::onField(const void *data, std::size_t size)
{
    if (stopped_)
        return;
    if (size > 0)
        fieldText_.append(static_cast<const char *>(data), size);
    fieldEnds_.push_back(fieldText_.size());
}

void LibcsvReader::onRow()
{
    if (stopped_)
        return;
    rowEnded_ = true;
    fields_.clear();
    std::size_t start = 0;
    const std::string_view text = fieldText_;
    for (const std::size_t end : fieldEnds_) {
        fields_.push_back(text.substr(start, end - start));
        start = end;
    }
    emit(fields_, recordFault_);
}

void LibcsvReader::emit(std::span<const std::string_view> fields, RecordFault fault)
{
    if (!sink_.take({fields, recordFirstLine_, line_, fault}))
        stopped_ = true;
    inRecord_ = false;
    recordBytes_ = 0;
    textCut_ = false;
    recordFault_ = RecordFault::None;
    recordText_.clear();
    fieldText_.clear();
    fieldEnds_.clear();
}

} // namespace tavrelon::fuzz
