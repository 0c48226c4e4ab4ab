#include "csv_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tavrelon::batch {
namespace {

// Where the run of text from `from` up to `to` meets one of the bytes that
// end it in a state; `to` if none does. Eight bytes at a time: all the
// bytes that end a run are below Below, so a word with no byte below it is
// passed at once; a byte below it that is not one of them (a blank, a tab)
// is passed alone.
template <char... Stops> std::size_t RunEnd(std::string_view text, std::size_t from, std::size_t to)
{
    constexpr std::uint64_t Below = std::max({static_cast<unsigned char>(Stops)...}) + 1u;
    static_assert(Below <= 0x80, "the test of a word holds for bytes below 0x80");
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t Highs = 0x8080808080808080u;
    while (from < to) {
        if (std::endian::native == std::endian::little && from + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + from, sizeof word);
            // The high bit of each byte below Below, exact up to the first.
            const std::uint64_t below = (word - Ones * Below) & ~word & Highs;
            if (below == 0) {
                from += 8;
                continue;
            }
            from += static_cast<std::size_t>(std::countr_zero(below)) / 8;
            if (from >= to)
                break;
        }
        if (((text[from] == Stops) || ...))
            return from;
        ++from;
    }
    return to;
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// A quoted field's text between its quotes, each "" read as ", in place.
std::size_t UnquoteInPlace(char *text, std::size_t size)
{
    std::size_t to = 0;
    for (std::size_t from = 0; from < size; ++from) {
        text[to++] = text[from];
        if (text[from] == '"')
            ++from;
    }
    return to;
}

} // namespace

CsvReader::CsvReader(RecordSink &sink, std::size_t maxRecordBytes)
    : sink_(sink), maxRecordBytes_(maxRecordBytes)
{
}

design::Outcome<bool> CsvReader::feed(std::string_view bytes)
{
    if (stopped_)
        return false;
    if (const auto read = decodeAndRead(bytes, false); !read)
        return read;
    if (stopped_)
        return false;
    keepUnfinishedRecord();
    return true;
}

design::Outcome<bool> CsvReader::finish()
{
    if (stopped_)
        return false;
    if (const auto read = decodeAndRead({}, true); !read)
        return read;
    if (stopped_)
        return false;
    // The last line may have no line break: the record on it ends here.
    const std::string_view text = decoded_;
    switch (state_) {
    case State::LineStart:
    case State::SkippedLine:
        break;
    case State::FieldStart:
    case State::Plain:
    case State::QuoteInQuoted:
        endRecord(text, text.size());
        break;
    case State::Quoted:
        // A quote still open takes the record to the end; a line break at
        // the very end opens no line of its own.
        keepText(text.substr(recordFrom_));
        emitText(RecordFault::Unterminated, IsLineBreak(lastChar_) ? line_ - 1 : line_);
        break;
    case State::FaultyLine:
        emitText(RecordFault::Malformed, line_);
        break;
    }
    return !stopped_;
}

design::Outcome<bool> CsvReader::decodeAndRead(std::string_view bytes, bool last)
{
    const std::size_t from = decoded_.size();
    faults_.clear();
    const auto decoded = decoder_.decode(bytes, last, decoded_, faults_);
    if (!decoded)
        return decoded.failure();
    if (inRecord()) {
        fields_.clear();
        for (const auto &[offset, size] : keptFields_)
            fields_.push_back(std::string_view(decoded_).substr(offset, size));
    }
    read(decoded_, from);
    return true;
}

void CsvReader::keepUnfinishedRecord()
{
    if (!inRecord()) {
        decoded_.clear();
        return;
    }
    noteFaults(recordFrom_, decoded_.size());
    keptFields_.clear();
    for (const std::string_view field : fields_)
        keptFields_.emplace_back(
            static_cast<std::size_t>(field.data() - decoded_.data()) - recordFrom_, field.size());
    decoded_.erase(0, recordFrom_);
    fieldFrom_ -= recordFrom_;
    limit_ -= recordFrom_;
    recordFrom_ = 0;
}

bool CsvReader::inRecord() const
{
    return state_ == State::FieldStart || state_ == State::Plain || state_ == State::Quoted ||
           state_ == State::QuoteInQuoted;
}

void CsvReader::read(std::string_view text, std::size_t at)
{
    nextFault_ = 0;
    while (at < text.size() && !stopped_) {
        if (inRecord() && at == limit_) {
            cutTooLong(text, at);
            continue;
        }
        switch (state_) {
        case State::LineStart:
            if (IsLineBreak(text[at]))
                countLineBreak(text, at++);
            else
                startRecord(at);
            break;
        case State::FieldStart:
        case State::Plain:
            at = readPlainFields(text, at, std::min(limit_, text.size()));
            break;
        case State::Quoted:
            at = readQuoted(text, at, std::min(limit_, text.size()));
            break;
        case State::QuoteInQuoted:
            at = readQuoteInQuoted(text, at);
            break;
        case State::FaultyLine:
        case State::SkippedLine:
            at = readToLineBreak(text, at);
            break;
        }
    }
    if (!text.empty())
        lastChar_ = text.back();
}

void CsvReader::startRecord(std::size_t at)
{
    state_ = State::FieldStart;
    recordFrom_ = at;
    limit_ = at + maxRecordBytes_;
    recordFirstLine_ = line_;
}

// Fields without quotes, one after another without going back to read():
// the most common text, read with the state in a local.
std::size_t CsvReader::readPlainFields(std::string_view text, std::size_t at, std::size_t stop)
{
    bool fieldStart = state_ == State::FieldStart;
    for (;;) {
        if (fieldStart) {
            if (at == stop)
                break;
            if (text[at] == '"') {
                fieldFrom_ = at + 1;
                state_ = State::Quoted;
                return at + 1;
            }
            fieldFrom_ = at; // a comma or a line break ends it at once
        }
        const std::size_t end = RunEnd<',', '"', '\r', '\n'>(text, at, stop);
        fieldStart = false;
        if (end == stop) {
            at = end; // the end of the piece, or the size limit
            break;
        }
        if (text[end] == ',') {
            fields_.push_back(text.substr(fieldFrom_, end - fieldFrom_));
            fieldStart = true;
            at = end + 1;
            continue;
        }
        state_ = State::Plain;
        if (text[end] == '"') {
            startFaultyLine(text, end);
            return end;
        }
        endRecord(text, end);
        countLineBreak(text, end);
        return end + 1;
    }
    state_ = fieldStart ? State::FieldStart : State::Plain;
    return at;
}

std::size_t CsvReader::readQuoted(std::string_view text, std::size_t at, std::size_t stop)
{
    const std::size_t end = RunEnd<'"', '\r', '\n'>(text, at, stop);
    if (end == stop)
        return end;
    if (text[end] == '"') {
        state_ = State::QuoteInQuoted;
        return end + 1;
    }
    countLineBreak(text, end);
    return end + 1;
}

// The quote before text[at] closed the field, or was the first of two.
std::size_t CsvReader::readQuoteInQuoted(std::string_view text, std::size_t at)
{
    switch (text[at]) {
    case '"':
        fieldHasDoubledQuotes_ = true;
        state_ = State::Quoted;
        return at + 1;
    case ',':
        endField(text, at - 1);
        state_ = State::FieldStart;
        return at + 1;
    case '\r':
    case '\n':
        endRecord(text, at);
        countLineBreak(text, at);
        return at + 1;
    default:
        startFaultyLine(text, at);
        return at;
    }
}

// The line break itself is read in LineStart.
std::size_t CsvReader::readToLineBreak(std::string_view text, std::size_t at)
{
    const std::size_t end = RunEnd<'\r', '\n'>(text, at, text.size());
    if (state_ == State::FaultyLine)
        keepText(text.substr(at, end - at));
    if (end < text.size()) {
        if (state_ == State::FaultyLine)
            emitText(RecordFault::Malformed, line_);
        state_ = State::LineStart;
    }
    return end;
}

void CsvReader::startFaultyLine(std::string_view text, std::size_t at)
{
    keepText(text.substr(recordFrom_, at - recordFrom_));
    state_ = State::FaultyLine;
}

void CsvReader::cutTooLong(std::string_view text, std::size_t at)
{
    // The byte past the limit comes along, so that the cut falls between
    // characters.
    keepText(text.substr(recordFrom_, at + 1 - recordFrom_));
    emitText(RecordFault::TooLong, line_);
    state_ = State::SkippedLine;
}

// LF, CRLF and CR each end one line.
void CsvReader::countLineBreak(std::string_view text, std::size_t at)
{
    const char before = at > 0 ? text[at - 1] : lastChar_;
    if (text[at] == '\r' || before != '\r')
        ++line_;
}

void CsvReader::noteFaults(std::size_t from, std::size_t to)
{
    for (; nextFault_ < faults_.size() && faults_[nextFault_].offset < to; ++nextFault_)
        if (faults_[nextFault_].offset >= from && recordFault_ == RecordFault::None)
            recordFault_ = faults_[nextFault_].kind == ByteFault::Nul ? RecordFault::Nul
                                                                      : RecordFault::Undecodable;
}

void CsvReader::keepText(std::string_view text)
{
    if (textCut_)
        return;
    const std::size_t room = maxRecordBytes_ - std::min(maxRecordBytes_, faultyText_.size());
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
    faultyText_.append(text.substr(0, size));
}

void CsvReader::endField(std::string_view text, std::size_t end)
{
    if (fieldHasDoubledQuotes_) {
        doubledQuoteFields_.push_back(fields_.size());
        fieldHasDoubledQuotes_ = false;
    }
    fields_.push_back(text.substr(fieldFrom_, end - fieldFrom_));
}

void CsvReader::endRecord(std::string_view text, std::size_t at)
{
    if (state_ == State::FieldStart)
        fieldFrom_ = at; // after a comma: an empty field
    endField(text, state_ == State::QuoteInQuoted ? at - 1 : at);
    noteFaults(recordFrom_, at);
    // The record's text is read no more: "" becomes " where it stands.
    for (const std::size_t i : doubledQuoteFields_) {
        char *field = decoded_.data() + (fields_[i].data() - decoded_.data());
        fields_[i] = {field, UnquoteInPlace(field, fields_[i].size())};
    }
    emit(fields_, recordFault_, line_);
}

void CsvReader::emitText(RecordFault fault, std::size_t lastLine)
{
    wholeField_[0] = faultyText_;
    emit(wholeField_, fault, lastLine);
}

void CsvReader::emit(std::span<const std::string_view> fields, RecordFault fault,
                     std::size_t lastLine)
{
    const Record record{fields, recordFirstLine_, lastLine, fault};
    ++records_;
    if (!sink_.take(record))
        stopped_ = true;
    state_ = State::LineStart;
    recordFault_ = RecordFault::None;
    fields_.clear();
    fieldHasDoubledQuotes_ = false;
    doubledQuoteFields_.clear();
    faultyText_.clear();
    textCut_ = false;
}

std::string LineText(const Record &record)
{
    std::string text = "第 " + std::to_string(record.firstLine);
    if (record.lastLine > record.firstLine)
        text += "–" + std::to_string(record.lastLine);
    return text + " 行";
}

} // namespace tavrelon::batch
