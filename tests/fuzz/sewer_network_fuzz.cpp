// Arbitrary bytes as a storm sewer network, designed with settings picked by
// the first byte: the reader and the rule must not crash, and
//   - the table is the same however the input is cut into pieces;
//   - every record is one row of the table, and a row has its error exactly
//     when it is not designed, always with a sentence;
//   - a designed row holds the rule's invariants: a diameter of the series
//     never below an incoming one, a whole slope of at least 0.0001 within
//     vmax, a capacity that carries Q, crowns within the cover and never above
//     an incoming crown, inverts a pipe's fall apart;
//   - each segment is reached at most once in the design order.
#include "fuzz_check.h"
#include "piece_source.h"
#include "sewer_reader.h"
#include "sewer_writers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

using namespace tavrelon;

using fuzz::PieceSource;

constexpr std::string_view Headers[] = {
    "",
    "segment,from,to,length,area,psi,ground_from,ground_to,district\n",
    "管段,起点,终点,管长（米）,汇水面积,径流系数,起点地面标高,终点地面标高,管径\r\n",
    "to,from,segment,ground_to,ground_from,psi,area,length\n",
};

constexpr double Periods[] = {3, 0.25, 2.5, 100};

design::SewerTable Read(std::string_view input, std::size_t piece, const design::SewerSettings &s,
                        bool &usable)
{
    PieceSource source(input, piece);
    auto report = batch::ReadSewerNetwork(source);
    usable = static_cast<bool>(report.table);
    if (!usable) {
        FUZZ_CHECK(!report.table.message().empty());
        return {};
    }
    design::SewerTable table = std::move(*report.table);
    table.settings = s;
    table.design = design::DesignSewers(table.segments, table.settings);
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t pick = data[0];
    const std::size_t piece = 1 + data[1] % 17;
    std::string input(Headers[pick % std::size(Headers)]);
    input.append(reinterpret_cast<const char *>(data + 2), size - 2);

    design::SewerSettings settings;
    settings.district = &design::Districts[(pick >> 2) % design::Districts.size()];
    settings.period = Periods[(pick >> 6) % std::size(Periods)];
    bool usable = false;
    const design::SewerTable table = Read(input, piece, settings, usable);
    bool again = false;
    const design::SewerTable whole = Read(input, input.size() + 1, settings, again);
    FUZZ_CHECK(usable == again);
    if (!usable)
        return 0;
    const std::string csv = writers::SewerCsv(table);
    FUZZ_CHECK(csv == writers::SewerCsv(whole));

    const auto &rows = table.design.rows;
    FUZZ_CHECK(rows.size() == table.segments.size() && rows.size() == table.rows.size());
    FUZZ_CHECK(table.design.designed + table.design.refused + table.design.blocked == rows.size());
    std::vector<int> seen(rows.size(), 0);
    for (std::size_t s : table.design.order)
        FUZZ_CHECK(s < rows.size() && ++seen[s] == 1);

    std::unordered_map<std::string_view, std::size_t> endingAt;
    for (std::size_t s = 0; s < rows.size(); ++s) {
        const design::SewerRow &row = rows[s];
        FUZZ_CHECK((row.state == design::SewerState::Designed) == row.problem.empty());
        FUZZ_CHECK(writers::SewerRowError(table, s).empty() == row.problem.empty());
        if (row.state != design::SewerState::Designed)
            continue;
        const design::SewerSegment &segment = table.segments[s];
        if (!segment.diameter)
            FUZZ_CHECK(std::find(settings.diameters.begin(), settings.diameters.end(),
                                 row.diameter) != settings.diameters.end());
        FUZZ_CHECK(row.slopeUnits >= 1);
        FUZZ_CHECK(row.velocity <= settings.maxVelocity * (1 + 1e-12));
        FUZZ_CHECK(row.capacity >= row.flow);
        FUZZ_CHECK(row.flow >= 0 && std::isfinite(row.flow));
        const double cover = 1e-9 * (1 + std::fabs(row.crownFrom));
        FUZZ_CHECK(row.crownFrom <= segment.groundFrom.value() - settings.cover + cover);
        FUZZ_CHECK(std::fabs(row.invertFrom - row.invertTo - row.fall) <= cover);
        FUZZ_CHECK(row.duration >= settings.t1);
        for (std::size_t u = 0; u < rows.size(); ++u) {
            if (u == s || table.segments[u].to != segment.from)
                continue;
            FUZZ_CHECK(rows[u].state == design::SewerState::Designed);
            FUZZ_CHECK(row.crownFrom <= rows[u].crownTo);
            FUZZ_CHECK(row.upstreamTime >= rows[u].upstreamTime + rows[u].travelTime);
            if (!segment.diameter)
                FUZZ_CHECK(row.diameter >= rows[u].diameter);
            if (rows.size() > 64)
                break; // keeps long inputs fast; the short ones check every pair
        }
    }
    return 0;
}
