#pragma once

#include "batch.h"
#include "csv_reader.h"
#include "rows.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Rows read in chunks and computed by ChunkWorkers while the reading goes
// on; the chunks come back in the order they were read. Not part of the
// library's face; batch.cpp uses it.
namespace tavrelon::batch {

// Records read and not yet computed, holding their text; then the output
// rows they became.
class Chunk {
public:
    void add(const Record &record, Encoding encoding);
    std::size_t rows() const { return rows_.size(); }
    std::size_t bytes() const { return text_.size(); }
    // Fills out and tally, stopping after the first row with an error when
    // the options say so.
    void compute(const RowFormatter &formatter);
    void clear();

    std::string out;
    RowTally tally;

private:
    struct Row {
        std::size_t fields;
        std::size_t firstLine;
        std::size_t lastLine;
        RecordFault fault;
    };
    std::string text_;                  // every field's text, one after another
    std::vector<std::size_t> fieldEnds_; // where each field ends in text_
    std::vector<Row> rows_;
    // The input's encoding, fixed before the first row that names it.
    Encoding encoding_ = Encoding::Undecided;
};

class ChunkQueue {
public:
    // Given each chunk in the input's order; false: the rest are not wanted.
    using Deliver = std::function<bool(const Chunk &)>;

    ChunkQueue(ChunkWorkers &workers, std::size_t chunkRows, Deliver deliver);
    // Waits for work still running on a chunk.
    ~ChunkQueue();
    ChunkQueue(const ChunkQueue &) = delete;
    ChunkQueue &operator=(const ChunkQueue &) = delete;

    void add(const Record &record, Encoding encoding, const RowFormatter &formatter);
    // The last chunk handed over, and every chunk delivered.
    void finish(const RowFormatter &formatter);

private:
    void handOver(const RowFormatter &formatter);
    void deliverOldest();

    ChunkWorkers &workers_;
    const std::size_t chunkRows_;
    Deliver deliver_;
    bool wanted_ = true;
    std::unique_ptr<Chunk> filling_;
    std::deque<std::unique_ptr<Chunk>> running_; // handed over, oldest first
    std::vector<std::unique_ptr<Chunk>> spare_;  // delivered, kept for their buffers
};

} // namespace tavrelon::batch
