#pragma once

#include "batch.h"
#include "columns.h"
#include "sewer.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

// A storm sewer network as CSV, a pipe segment a row, read with the batch
// reader's rules (UTF-8 or GB18030, RFC 4180, lines counted, every row kept)
// into the segments the design rule takes.
namespace tavrelon::batch {

enum class SewerColumn {
    Segment,
    From,
    To,
    Length,
    Area,
    Psi,
    GroundFrom,
    GroundTo,
    District,
    Diameter
};

inline constexpr std::array<NamedColumn, 10> SewerColumnNames = {{
    {{"segment", "管段", "管段编号", ""}, "管段", true},
    {{"from", "起点", "起点井", "上游检查井"}, "起点", true},
    {{"to", "终点", "终点井", "下游检查井"}, "终点", true},
    {{"length", "管长", "长度", ""}, "管长 L", true},
    {{"area", "汇水面积", "本段汇水面积", ""}, "汇水面积 F", true},
    {{"psi", "径流系数", "", ""}, "径流系数 ψ", true},
    {{"ground_from", "起点地面标高", "", ""}, "起点地面标高", true},
    {{"ground_to", "终点地面标高", "", ""}, "终点地面标高", true},
    {{"district", "地区", "", ""}, "地区", false},
    {{"diameter", "管径", "", ""}, "管径 D", false},
}};

// Where the columns are; width is the header's.
struct SewerColumnMap {
    std::array<std::optional<std::size_t>, SewerColumnNames.size()> at;
    std::size_t width = 0;

    std::optional<std::size_t> operator[](SewerColumn column) const
    {
        return at[static_cast<std::size_t>(column)];
    }
};

design::Outcome<SewerColumnMap> MapSewerColumns(std::span<const std::string_view> header);

// One row's segment; a fault in its fields becomes its problem, with the
// ids kept where they were given so that the segments below still know
// where they stand.
design::SewerSegment ReadSegment(std::span<const std::string_view> fields,
                                 const SewerColumnMap &columns, std::string where);

struct SewerReadReport {
    // The table with its segments, not yet designed; or why the input is
    // unusable (no header, a column missing, not text, unreadable).
    design::Outcome<design::SewerTable> table = design::Failure{""};
    Encoding encoding = Encoding::Undecided;
};

SewerReadReport ReadSewerNetwork(ByteSource &input);

} // namespace tavrelon::batch
