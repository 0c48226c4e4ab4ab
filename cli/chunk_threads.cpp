#include "chunk_threads.h"

#include <algorithm>

namespace tavrelon::cli {

ChunkThreads::ChunkThreads(unsigned threads)
{
    for (unsigned i = 0; i < std::max(threads, 1u); ++i)
        threads_.emplace_back([this] { serve(); });
}

ChunkThreads::~ChunkThreads()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    ready_.notify_all();
    for (std::thread &thread : threads_)
        thread.join();
}

// Two chunks per thread: one being computed, one waiting, so that no
// thread idles while the reader fills the next.
std::size_t ChunkThreads::capacity() const
{
    return 2 * threads_.size();
}

void ChunkThreads::start(std::function<void()> work)
{
    std::packaged_task<void()> task(std::move(work));
    started_.push_back(task.get_future());
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    ready_.notify_one();
}

void ChunkThreads::waitOldest()
{
    std::future<void> oldest = std::move(started_.front());
    started_.pop_front();
    oldest.get();
}

void ChunkThreads::serve()
{
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            // Work still queued is done before closing: a caller may wait for it.
            if (queue_.empty())
                return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

} // namespace tavrelon::cli
