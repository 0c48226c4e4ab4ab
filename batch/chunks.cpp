/*
 * Lets rows be computed away from the reading thread. A Chunk copies its records' fields into one
 * string, then compute rebuilds each record from that string and formats it into out and tally.
 * ChunkQueue fills one chunk and hands it to the workers once it has chunkRows rows or ChunkBytes
 * of text. It keeps at most capacity() chunks running and delivers the oldest first, so output
 * keeps the input's order. Delivered chunks are cleared and reused for their buffers.
 */
#include "chunks.h"

#include <utility>

namespace tavrelon::batch {

void Chunk::add(const Record &record, Encoding encoding)
{
    for (const std::string_view field : record.fields) {
        // Fields are copied because the record's views point into the reader's buffer, which it
        // erases between blocks.
        text_ += field;
        fieldEnds_.push_back(text_.size());
    }
    rows_.push_back({record.fields.size(), record.firstLine, record.lastLine, record.fault});
    // Each add overwrites the encoding, so compute uses the latest one given.
    encoding_ = encoding;
}

void Chunk::compute(const RowFormatter &formatter)
{
    const bool stopOnError = formatter.options().stopOnError;
    std::vector<std::string_view> fields;
    std::size_t field = 0;
    std::size_t from = 0;
    for (const Row &row : rows_) {
        fields.clear();
        for (std::size_t i = 0; i < row.fields; ++i, ++field) {
            // Field ends run on across rows. For rows ("a","bc") and ("d"), text_ is "abcd" and
            // fieldEnds_ {1,3,4}: from carries over from one row to the next.
            fields.push_back(std::string_view(text_).substr(from, fieldEnds_[field] - from));
            from = fieldEnds_[field];
        }
        const Record record{fields, row.firstLine, row.lastLine, row.fault};
        formatter.appendRow(record, encoding_, out, tally);
        if (stopOnError && tally.errors > 0)
            break;
    }
}

void Chunk::clear()
{
    out.clear();
    tally = {};
    text_.clear();
    fieldEnds_.clear();
    rows_.clear();
    encoding_ = Encoding::Undecided;
}

ChunkQueue::ChunkQueue(ChunkWorkers &workers, std::size_t chunkRows, Deliver deliver)
    : workers_(workers), chunkRows_(chunkRows), deliver_(std::move(deliver)),
      filling_(std::make_unique<Chunk>())
{
}

ChunkQueue::~ChunkQueue()
{
    // The work holds the chunk; it must be over before the chunk goes.
    for (; !running_.empty(); running_.pop_front()) {
        try {
            workers_.waitOldest();
        } catch (...) { // NOLINT(bugprone-empty-catch): already going down with another
        }
    }
}

void ChunkQueue::add(const Record &record, Encoding encoding, const RowFormatter &formatter)
{
    filling_->add(record, encoding);
    if (filling_->rows() >= chunkRows_ || filling_->bytes() >= ChunkBytes)
        handOver(formatter);
}

void ChunkQueue::finish(const RowFormatter &formatter)
{
    if (filling_->rows() > 0)
        handOver(formatter);
    while (!running_.empty())
        deliverOldest();
}

void ChunkQueue::handOver(const RowFormatter &formatter)
{
    // At capacity the oldest is delivered before another starts, which bounds memory. With
    // InlineWorkers (capacity 1), each chunk is delivered just before the next is handed over.
    if (running_.size() >= workers_.capacity())
        deliverOldest();
    // The pointer stays valid after the move: the Chunk stays where it is, owned by running_,
    // until delivered.
    Chunk *chunk = filling_.get();
    running_.push_back(std::move(filling_));
    if (spare_.empty()) {
        filling_ = std::make_unique<Chunk>();
    } else {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
    }
    // The work holds the formatter by reference; finish and the destructor wait for all work, so
    // it must outlive the queue's running chunks.
    workers_.start([chunk, &formatter] { chunk->compute(formatter); });
}

void ChunkQueue::deliverOldest()
{
    std::unique_ptr<Chunk> chunk = std::move(running_.front());
    running_.pop_front();
    workers_.waitOldest();
    // Once deliver has returned false, later chunks are still waited for, then only cleared.
    if (wanted_)
        wanted_ = deliver_(*chunk);
    chunk->clear();
    spare_.push_back(std::move(chunk));
}

} // namespace tavrelon::batch
