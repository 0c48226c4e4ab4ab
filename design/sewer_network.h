#pragma once

#include "sewer.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// The network's shape for the design rule: manholes by id, the segments
// leaving and entering each, read once into arrays indexed by segment; and
// the steps that look at the shape alone (step 1, and the refusals of a
// network that is not a forest). Not part of the library's face.
namespace tavrelon::design {

inline constexpr std::size_t NoManhole = static_cast<std::size_t>(-1);

// Segments by manhole as flat lists, like a build graph's edges: manhole
// m's are list[start[m] .. start[m + 1]), in input order.
struct SegmentsByManhole {
    std::vector<std::size_t> start;
    std::vector<std::size_t> list;

    std::span<const std::size_t> operator()(std::size_t m) const
    {
        if (m == NoManhole)
            return {};
        return std::span<const std::size_t>(list).subspan(start[m], start[m + 1] - start[m]);
    }

    // From each segment's manhole (NoManhole for none), counted then placed.
    void fill(const std::vector<std::size_t> &manholeOf, std::size_t manholes)
    {
        start.assign(manholes + 1, 0);
        for (std::size_t m : manholeOf)
            if (m != NoManhole)
                ++start[m + 1];
        for (std::size_t m = 0; m < manholes; ++m)
            start[m + 1] += start[m];
        list.resize(start[manholes]);
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t s = 0; s < manholeOf.size(); ++s)
            if (manholeOf[s] != NoManhole)
                list[next[manholeOf[s]]++] = s;
    }
};

struct SewerNetwork {
    std::vector<std::size_t> fromManhole; // per segment; NoManhole when the row names none
    std::vector<std::size_t> toManhole;
    std::size_t manholes = 0;
    SegmentsByManhole leaving;
    // A row that names only one end still stands there: a refused row
    // ending at a manhole stops the segment leaving it.
    SegmentsByManhole entering;
};

SewerNetwork ReadNetwork(std::span<const SewerSegment> segments);

// Whether the row names both its manholes.
bool InNetwork(const SewerNetwork &network, std::size_t s);

// A row refused with problem, unless refused already: the first fault stands.
void Refuse(SewerRow &row, std::string problem);

// Before any segment is designed: a row's own fault, a segment id used
// twice, a manhole with two outlets, a manhole given two ground levels.
void RefuseFaultyRows(std::span<const SewerSegment> segments, const SewerNetwork &network,
                      std::vector<SewerRow> &rows);

// Step 1: a segment after every segment that ends at its upstream manhole,
// the first ready in input order first (Kahn's algorithm over the
// segments). Segments never reached lie on a loop or below one.
std::vector<std::size_t> DesignOrder(const SewerNetwork &network, std::size_t count);

// The segments never reached that lie on a loop, refused naming the loop.
void RefuseLoops(std::span<const SewerSegment> segments, const SewerNetwork &network,
                 const std::vector<bool> &reached, std::vector<SewerRow> &rows);

} // namespace tavrelon::design
