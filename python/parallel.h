#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

// Element loops split over the machine's cores. Each part is a run of flat
// indices and every element is computed alone, so the results do not depend
// on the split; the caller releases the GIL.
namespace tavrelon::python {

// Below this many elements a thread costs more than it saves.
inline constexpr std::size_t ElementsPerThread = 16384;

// The most threads a loop uses: the machine's cores unless set (tests
// compare one thread with many).
std::size_t MaxThreads();
void SetMaxThreads(std::size_t threads);

// Calls part(begin, end) over [0, count) in as many runs as there are
// threads to give them, the first on the calling thread.
template <class Part> void InParallel(std::size_t count, Part &&part)
{
    const std::size_t threads =
        std::max<std::size_t>(1, std::min(MaxThreads(), count / ElementsPerThread));
    std::vector<std::jthread> workers;
    for (std::size_t k = 1; k < threads; ++k)
        workers.emplace_back(
            [&part, count, threads, k] { part(count * k / threads, count * (k + 1) / threads); });
    part(0, count / threads);
}

} // namespace tavrelon::python
