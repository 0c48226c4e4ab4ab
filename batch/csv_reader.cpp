#include "csv_reader.h"

#include <csv.h>

#include <algorithm>
#include <cstring>

namespace tavrelon::batch {
namespace {

// Blanks are part of a field: a field comes back exactly as it was written.
int NeverBlank(unsigned char)
{
    return 0;
}

// The next LF or CR from a position on, by memchr. The next LF is kept
// between calls, so text with CR alone as line breaks is not searched for
// an LF again and again.
class LineBreaks {
public:
    explicit LineBreaks(std::string_view text) : text_(text) {}

    std::size_t next(std::size_t from)
    {
        if (!searched_ || lineFeed_ < from) {
            searched_ = true;
            const void *found = std::memchr(text_.data() + from, '\n', text_.size() - from);
            lineFeed_ =
                found ? static_cast<std::size_t>(static_cast<const char *>(found) - text_.data())
                      : text_.size();
        }
        const void *carriageReturn = std::memchr(text_.data() + from, '\r', lineFeed_ - from);
        if (carriageReturn)
            return static_cast<std::size_t>(static_cast<const char *>(carriageReturn) -
                                            text_.data());
        return lineFeed_ < text_.size() ? lineFeed_ : std::string_view::npos;
    }

private:
    std::string_view text_;
    std::size_t lineFeed_ = 0;
    bool searched_ = false;
};

// Strict: quotes against RFC 4180 are errors, as is a quote still open at
// the end of the input.
void InitParser(csv_parser &parser)
{
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_space_func(&parser, NeverBlank);
    // libcsv grows its field buffer by this much at a time.
    csv_set_blk_size(&parser, 64 * 1024);
}

std::string_view WithoutLineBreak(std::string_view segment, bool endsLine)
{
    return endsLine ? segment.substr(0, segment.size() - 1) : segment;
}

} // namespace

struct ParserCallbacks {
    static void field(void *data, std::size_t size, void *reader)
    {
        static_cast<CsvReader *>(reader)->onField(data, size);
    }
    static void row(int, void *reader) { static_cast<CsvReader *>(reader)->onRow(); }
};

CsvReader::CsvReader(RecordSink &sink, std::size_t maxRecordBytes, bool splitPlainLines)
    : sink_(sink), maxRecordBytes_(maxRecordBytes), splitPlainLines_(splitPlainLines),
      parser_(std::make_unique<csv_parser>())
{
    InitParser(*parser_);
}

CsvReader::~CsvReader()
{
    csv_free(parser_.get());
}

void CsvReader::resetParser()
{
    csv_free(parser_.get());
    InitParser(*parser_);
}

design::Outcome<bool> CsvReader::feed(std::string_view bytes)
{
    if (stopped_)
        return false;
    decoded_.clear();
    faults_.clear();
    const auto decoded = decoder_.decode(bytes, false, decoded_, faults_);
    if (!decoded)
        return design::Failure{decoded.message()};
    parseText(decoded_, faults_);
    return !stopped_;
}

design::Outcome<bool> CsvReader::finish()
{
    if (stopped_)
        return false;
    decoded_.clear();
    faults_.clear();
    const auto decoded = decoder_.decode({}, true, decoded_, faults_);
    if (!decoded)
        return design::Failure{decoded.message()};
    parseText(decoded_, faults_);
    if (stopped_)
        return false;
    // A quote still open takes the record to the end; a line break at the
    // very end opens no line of its own.
    if (afterLineBreak_ && line_ > 1 && inRecord_ && recordFirstLine_ < line_)
        --line_;
    // The last line may have no line break: a record with a fault is
    // complete now, and libcsv gives its last row.
    if (pendingFault_ != RecordFault::None)
        emitWithFault(pendingFault_);
    else if (csv_fini(parser_.get(), ParserCallbacks::field, ParserCallbacks::row, this) != 0)
        emitWithFault(RecordFault::Unterminated);
    resetParser();
    return !stopped_;
}

// The text is cut into segments that end at each line break (LF or CR), so
// a record can only end at the end of a segment; the line count moves on
// between segments.
void CsvReader::parseText(std::string_view text, std::span<const DecodedFault> faults)
{
    std::size_t at = 0;
    std::size_t fault = 0;
    LineBreaks lineBreaks(text);
    while (at < text.size() && !stopped_) {
        const std::size_t lineBreak = lineBreaks.next(at);
        if (skippingLine_ || pendingFault_ != RecordFault::None) {
            // The rest of a line after a fault: part of the faulty record's
            // text (as far as the size limit), or of a too long record
            // already given. Its line break then ends a blank segment.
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
        const std::string_view segment = text.substr(at, end - at);
        const bool endsLine = lineBreak != std::string_view::npos;
        for (; fault < faults.size() && faults[fault].offset < end; ++fault)
            if (faults[fault].offset >= at && recordFault_ == RecordFault::None)
                recordFault_ = faults[fault].kind == ByteFault::Nul ? RecordFault::Nul
                                                                    : RecordFault::Undecodable;
        parseSegment(segment, endsLine);
        at = end;
    }
}

// A whole line without a quote, at the start of a record, is what libcsv
// (strict, blanks kept) reads as the text between the commas: it is split
// here without going through libcsv a byte at a time. The fuzz target
// checks the two readings against each other.
bool CsvReader::splitPlainLine(std::string_view segment)
{
    const std::string_view line = WithoutLineBreak(segment, true);
    if (line.find('"') != std::string_view::npos)
        return false;
    if (line.empty())
        return true; // a blank line: no record, as in libcsv
    inRecord_ = true;
    recordFirstLine_ = line_;
    fields_.clear();
    for (std::size_t start = 0;;) {
        const void *comma = std::memchr(line.data() + start, ',', line.size() - start);
        if (!comma) {
            fields_.push_back(line.substr(start));
            break;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char *>(comma) - line.data());
        fields_.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    emit(fields_, recordFault_);
    return true;
}

void CsvReader::parseSegment(std::string_view segment, bool endsLine)
{
    // Past the size limit only the part within it is parsed: a quote fault
    // in that part is found whatever pieces the input came in.
    const bool tooLong = recordBytes_ + segment.size() > maxRecordBytes_;
    const std::string_view parsed =
        tooLong ? segment.substr(0, maxRecordBytes_ - recordBytes_) : segment;
    if (!tooLong && splitPlainLines_ && endsLine && !inRecord_ && splitPlainLine(segment)) {
        countLineEnd(segment);
        afterLineBreak_ = true;
        return;
    }
    const bool hasText = segment.size() > (endsLine ? 1u : 0u);
    if (hasText && !inRecord_) {
        inRecord_ = true;
        recordFirstLine_ = line_;
    }
    rowEnded_ = false;
    const std::size_t used = csv_parse(parser_.get(), parsed.data(), parsed.size(),
                                       ParserCallbacks::field, ParserCallbacks::row, this);
    if (used < parsed.size() || csv_error(parser_.get()) != CSV_SUCCESS) {
        // Quotes against RFC 4180 (or libcsv out of memory): the record's
        // text up to the end of this line stands for it. The line may go
        // on in the next piece of input.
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

void CsvReader::keepText(std::string_view text)
{
    if (textCut_)
        return;
    const std::size_t room = maxRecordBytes_ - std::min(maxRecordBytes_, recordText_.size());
    std::size_t size = text.size();
    if (size > room) {
        // Cut between characters (the text is valid UTF-8), and for good:
        // a later, shorter character would not fit in whatever pieces the
        // input came.
        size = room;
        while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
            --size;
        textCut_ = true;
    }
    recordText_.append(text.substr(0, size));
}

void CsvReader::countLineEnd(std::string_view segment)
{
    const bool lineFeed = segment.back() == '\n';
    if (lineFeed && segment.size() == 1 && afterCarriageReturn_) {
        afterCarriageReturn_ = false; // the LF of a CRLF
        return;
    }
    ++line_;
    afterCarriageReturn_ = !lineFeed;
}

void CsvReader::emitWithFault(RecordFault fault)
{
    if (!inRecord_)
        recordFirstLine_ = line_;
    pendingFault_ = RecordFault::None;
    resetParser();
    wholeField_[0] = recordText_;
    emit(wholeField_, fault);
}

void CsvReader::onField(const void *data, std::size_t size)
{
    if (stopped_)
        return;
    if (size > 0)
        fieldText_.append(static_cast<const char *>(data), size);
    fieldEnds_.push_back(fieldText_.size());
}

void CsvReader::onRow()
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

void CsvReader::emit(std::span<const std::string_view> fields, RecordFault fault)
{
    const Record record{fields, recordFirstLine_, line_, fault};
    ++records_;
    if (!sink_.take(record))
        stopped_ = true;
    inRecord_ = false;
    recordBytes_ = 0;
    textCut_ = false;
    recordFault_ = RecordFault::None;
    recordText_.clear();
    fieldText_.clear();
    fieldEnds_.clear();
}

std::string LineText(const Record &record)
{
    std::string text = "第 " + std::to_string(record.firstLine);
    if (record.lastLine > record.firstLine)
        text += "–" + std::to_string(record.lastLine);
    return text + " 行";
}

} // namespace tavrelon::batch
