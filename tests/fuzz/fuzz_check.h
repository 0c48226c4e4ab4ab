#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken property stops the run with the failed condition on stderr;
// libFuzzer then writes the input that broke it as a crash artifact.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace tavrelon::fuzz {

// The same double bit for bit: tells -0 from 0, and any NaN equals itself.
inline bool SameDouble(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace tavrelon::fuzz
