#pragma once

#include "batch.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

// The batch's chunks computed on threads of their own while the main thread
// reads: a small pool, each piece of work's end awaited through its future.
namespace tavrelon::cli {

class ChunkThreads final : public batch::ChunkWorkers {
public:
    explicit ChunkThreads(unsigned threads);
    ~ChunkThreads() override;
    ChunkThreads(const ChunkThreads &) = delete;
    ChunkThreads &operator=(const ChunkThreads &) = delete;

    std::size_t capacity() const override;
    void start(std::function<void()> work) override;
    void waitOldest() override;

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::packaged_task<void()>> queue_;
    bool closing_ = false;
    std::deque<std::future<void>> started_; // the caller's alone: no lock
    std::vector<std::thread> threads_;
};

} // namespace tavrelon::cli
