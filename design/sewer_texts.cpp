#include "sewer.h"

#include "numeric_text.h"
#include "sewer_network.h"
#include "sewer_parts.h"

namespace tavrelon::design {

std::array<std::string, SewerColumns.size()> SewerRowTexts(const SewerRow &row)
{
    std::array<std::string, SewerColumns.size()> texts;
    if (row.state != SewerState::Designed) {
        texts.back() = row.problem;
        return texts;
    }
    std::string notes;
    for (const std::string &note : row.notes)
        notes += (notes.empty() ? "" : "；") + note;
    texts = {TrimmedText(row.sumArea),
             TrimmedText(row.sumRunoffArea),
             FixedText(row.meanPsi, 3),
             FixedText(row.upstreamTime, 2),
             FixedText(row.duration, 2),
             row.q.text,
             std::string(MethodLabel(row.q.method)),
             row.flowText,
             DiameterText(row.diameter),
             SlopeText(row.slopeUnits),
             FixedText(row.velocity, 2),
             FixedText(row.capacity, 1),
             FixedText(row.travelTime, 2),
             FixedText(row.fall, 3),
             FixedText(row.crownFrom, 3),
             FixedText(row.crownTo, 3),
             FixedText(row.invertFrom, 3),
             FixedText(row.invertTo, 3),
             FixedText(row.depthFrom, 3),
             FixedText(row.depthTo, 3),
             notes,
             ""};
    return texts;
}

std::vector<std::string> SewerSettingsLines(const SewerSettings &s)
{
    std::string series;
    for (double d : s.diameters)
        series += (series.empty() ? "" : "、") + NumberText(d);
    return {
        "设计条件：" +
            (s.district ? "地区 " + std::string(s.district->name) + "（各行未给地区时）；"
                        : std::string()) +
            "设计重现期 P = " + NumberText(s.period) + " 年；地面集水时间 t1 = " +
            NumberText(s.t1) + " 分钟；粗糙系数 n = " + NumberText(s.roughness) + "；满流流速 " +
            NumberText(s.minVelocity) + "～" + NumberText(s.maxVelocity) + " 米/秒；最小覆土 " +
            NumberText(s.cover) + " 米（至管顶）；最小管径 " + NumberText(s.leastDiameter) +
            " 毫米，其最小坡度 " + NumberText(s.leastSlope * 1000) + "‰；管径系列 " + series +
            " 毫米。",
        "计算方法：t = t1 + Σt2；q 按广州市水务局公布的暴雨强度公式及计算图表（自动选取）；"
        "Q = q·ΣψF；圆管满流 Manning 公式 Q' = (1/n)·(πD²/4)·(D/4)^(2/3)·i^(1/2)；"
        "管顶平接。",
    };
}

std::string SewerSummary(const SewerTable &table)
{
    const SewerDesign &d = table.design;
    std::string text = "读入 " + std::to_string(table.segments.size()) + " 段，设计 " +
                       std::to_string(d.designed) + " 段";
    if (d.designed == table.segments.size())
        return text + "。";
    text += "，未能设计 " + std::to_string(d.refused + d.blocked) + " 段（出错 " +
            std::to_string(d.refused) + " 段，受上游影响 " + std::to_string(d.blocked) + " 段）：";
    std::size_t named = 0;
    for (std::size_t s = 0; s < d.rows.size() && named < 5; ++s) {
        if (d.rows[s].state == SewerState::Designed)
            continue;
        text += (named++ == 0 ? "" : "、") + table.segments[s].where;
    }
    if (d.refused + d.blocked > named)
        text += " 等";
    return text + "。";
}

Outcome<SewerProfile> BuildSewerProfile(const SewerTable &table, std::string_view from,
                                        std::string_view to)
{
    const auto &segments = table.segments;
    const auto &rows = table.design.rows;
    const SewerNetwork network = ReadNetwork(segments);
    const auto designed = [&](std::size_t s) { return rows[s].state == SewerState::Designed; };
    // The one segment leaving a segment's downstream manhole, if designed.
    const auto next = [&](std::size_t s) -> std::size_t {
        const auto below = network.leaving(network.toManhole[s]);
        return below.size() == 1 && designed(below.front()) ? below.front() : NoManhole;
    };

    std::size_t first = NoManhole;
    if (from.empty()) {
        if (!to.empty())
            return Failure{"纵断面：给出终点检查井时也要给出起点检查井。"};
        // The length downstream of each segment, in reverse design order.
        std::vector<double> downstream(segments.size(), 0);
        const auto &order = table.design.order;
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            if (!designed(*it))
                continue;
            const std::size_t below = next(*it);
            downstream[*it] =
                segments[*it].length.value() + (below == NoManhole ? 0 : downstream[below]);
        }
        for (std::size_t s = 0; s < segments.size(); ++s) {
            if (!designed(s) || !network.entering(network.fromManhole[s]).empty())
                continue;
            if (first == NoManhole || downstream[s] > downstream[first])
                first = s;
        }
        if (first == NoManhole)
            return Failure{"纵断面：没有设计出的管段可画。"};
    } else {
        for (std::size_t s = 0; s < segments.size() && first == NoManhole; ++s)
            if (InNetwork(network, s) && segments[s].from == from)
                first = s;
        if (first == NoManhole)
            return Failure{"纵断面：没有从检查井 " + std::string(from) + " 流出的管段。"};
    }

    SewerProfile profile;
    double chainage = 0;
    std::size_t s = first;
    std::vector<bool> seen(segments.size(), false);
    while (true) {
        if (!designed(s))
            return Failure{"纵断面：管段 " + segments[s].id + "（" + segments[s].where +
                           "）未能设计，画不出。"};
        if (seen[s])
            return Failure{"纵断面：管段构成环路。"};
        seen[s] = true;
        const SewerSegment &segment = segments[s];
        const SewerRow &row = rows[s];
        if (profile.stations.empty())
            profile.stations.push_back({segment.from, 0, segment.groundFrom.value()});
        const double length = segment.length.value();
        profile.pipes.push_back({s, chainage, chainage + length, row.crownFrom, row.crownTo,
                                 row.invertFrom, row.invertTo, row.diameter, row.slopeUnits,
                                 length});
        chainage += length;
        profile.stations.push_back({segment.to, chainage, segment.groundTo.value()});
        if (!to.empty() && segment.to == to)
            break;
        const auto below = network.leaving(network.toManhole[s]);
        if (below.empty() || (from.empty() && next(s) == NoManhole)) {
            if (!to.empty())
                return Failure{"纵断面：检查井 " + std::string(to) + " 不在 " +
                               profile.stations.front().manhole + " 的下游。"};
            break;
        }
        s = below.front();
    }
    profile.title =
        "纵断面图：" + profile.stations.front().manhole + " → " + profile.stations.back().manhole;
    return profile;
}

std::vector<std::string> SewerHeadManholes(const SewerTable &table)
{
    const SewerNetwork network = ReadNetwork(table.segments);
    const auto &rows = table.design.rows;
    std::vector<std::string> heads;
    for (std::size_t s = 0; s < table.segments.size() && s < rows.size(); ++s)
        if (rows[s].state == SewerState::Designed &&
            network.entering(network.fromManhole[s]).empty())
            heads.push_back(table.segments[s].from);
    return heads;
}

} // namespace tavrelon::design
