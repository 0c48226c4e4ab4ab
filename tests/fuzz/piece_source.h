#pragma once

#include "batch.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace tavrelon::fuzz {

// Input handed out a few bytes at a time, to check that a reader gives the
// same result however its input is cut.
class PieceSource final : public batch::ByteSource {
public:
    PieceSource(std::string_view input, std::size_t piece) : input_(input), piece_(piece) {}
    design::Outcome<std::size_t> read(char *buffer, std::size_t size) override
    {
        const std::size_t n = std::min({size, piece_, input_.size()});
        std::copy_n(input_.data(), n, buffer);
        input_.remove_prefix(n);
        return n;
    }

private:
    std::string_view input_;
    std::size_t piece_;
};

} // namespace tavrelon::fuzz
