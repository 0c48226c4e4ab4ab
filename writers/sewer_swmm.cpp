#include "sewer_writers.h"
#include "tavrelon_info.h"

#include "numeric_text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tavrelon::writers {
namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::size_t None = static_cast<std::size_t>(-1);

// Levels, lengths and flows in whole millionths: every text below is exact,
// so a node's invert plus a pipe's offset is the pipe's invert to 1e-6 m,
// and the local inflows of a branch add up to its Q to 1e-6 L/s.
using Micro = std::int64_t;

Micro ToMicro(double x)
{
    return std::llround(x * 1e6);
}

std::string MicroText(Micro units)
{
    const Micro whole = units / 1'000'000;
    const Micro rest = units % 1'000'000 < 0 ? -(units % 1'000'000) : units % 1'000'000;
    std::string digits = std::to_string(rest);
    digits.insert(0, 6 - digits.size(), '0');
    return (units < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "." + digits;
}

// SWMM splits a line at blanks, drops what follows ';', takes '"' as a
// quote and a line that starts with '[' as a section; each becomes '_'.
std::string SwmmSafe(std::string_view id)
{
    std::string name;
    for (const char c : id) {
        const auto byte = static_cast<unsigned char>(c);
        name += byte <= ' ' || byte == 0x7F || c == ';' || c == '"' ? '_' : c;
    }
    if (name.empty() || name.front() == '[')
        name.insert(0, "_");
    return name;
}

// SWMM matches names without regard to ASCII case.
std::string Folded(std::string_view name)
{
    std::string folded(name);
    for (char &c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

// One SWMM name each: an own id as it is where SWMM reads it back as the
// same and no earlier one takes it; otherwise the safe form of what is
// wanted, with _2, _3… until unused. Ids kept are claimed first, so that a
// name made up never takes the name of one kept.
std::vector<std::string> SwmmNames(const std::vector<std::string> &wanted,
                                   const std::vector<bool> &own)
{
    std::vector<std::string> names(wanted.size());
    std::unordered_set<std::string> taken;
    std::vector<std::size_t> madeUp;
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        names[k] = SwmmSafe(wanted[k]);
        if (!own[k] || names[k] != wanted[k] || !taken.insert(Folded(names[k])).second)
            madeUp.push_back(k);
    }
    for (std::size_t k : madeUp) {
        const std::string base = names[k];
        for (int suffix = 2; !taken.insert(Folded(names[k])).second; ++suffix)
            names[k] = base + "_" + std::to_string(suffix);
    }
    return names;
}

// An id in a comment line: its line breaks and control bytes as blanks.
std::string CommentText(std::string_view id)
{
    std::string text(id);
    for (char &c : text)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7F)
            c = ' ';
    return text;
}

std::string DecimalText(design::Decimal d)
{
    std::string digits = std::to_string(d.units < 0 ? -d.units : d.units);
    if (d.scale > 0) {
        if (digits.size() <= static_cast<std::size_t>(d.scale))
            digits.insert(0, static_cast<std::size_t>(d.scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(d.scale), ".");
    }
    return (d.units < 0 ? "-" : "") + digits;
}

// Fields padded to columns 16 wide, for a file that people also read.
std::string Columns(std::initializer_list<std::string_view> fields)
{
    std::string line;
    std::size_t k = 0;
    for (std::string_view field : fields) {
        line += field;
        if (++k < fields.size())
            line.append(field.size() < 16 ? 16 - field.size() : 1, ' ');
    }
    return line + std::string(LineEnd);
}

std::string Date(std::chrono::sys_days day)
{
    const std::chrono::year_month_day date(day);
    const auto two = [](unsigned n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return two(static_cast<unsigned>(date.month())) + "/" + two(static_cast<unsigned>(date.day())) +
           "/" + std::to_string(static_cast<int>(date.year()));
}

// The districts the title names: the settings', else each row's own.
std::string DistrictNames(const design::SewerTable &table)
{
    if (table.settings.district != nullptr)
        return std::string(table.settings.district->name);
    std::string names;
    std::vector<const design::District *> seen;
    for (const design::SewerSegment &segment : table.segments) {
        if (segment.district == nullptr ||
            std::find(seen.begin(), seen.end(), segment.district) != seen.end())
            continue;
        seen.push_back(segment.district);
        names += (names.empty() ? "" : "、") + std::string(segment.district->name);
    }
    return names;
}

// The network again, manholes numbered as they first appear.
struct Manholes {
    std::vector<std::string_view> ids;
    std::vector<std::size_t> from, to;              // per segment
    std::vector<std::vector<std::size_t>> entering; // per manhole, in input order
    std::vector<std::size_t> leaving;               // per manhole; None at an outfall
};

Manholes ReadManholes(const design::SewerTable &table)
{
    Manholes m;
    std::unordered_map<std::string_view, std::size_t> index;
    const auto number = [&](std::string_view id) {
        const auto [at, added] = index.try_emplace(id, m.ids.size());
        if (added) {
            m.ids.push_back(id);
            m.entering.emplace_back();
            m.leaving.push_back(None);
        }
        return at->second;
    };
    for (std::size_t s = 0; s < table.segments.size(); ++s) {
        m.from.push_back(number(table.segments[s].from));
        m.to.push_back(number(table.segments[s].to));
        m.entering[m.to.back()].push_back(s);
        m.leaving[m.from.back()] = s;
    }
    return m;
}

// SWMM's dynamic wave takes one conduit into an outfall (the kinematic wave
// here takes more, but a user may switch): a manhole where several segments
// end and none leaves becomes an outfall for each, the first in input order
// under the manhole's own id, the others after it with _2, _3…, all at its
// invert. Every other manhole is one node.
struct Nodes {
    std::vector<std::size_t> manhole;  // per node
    std::vector<std::string> wanted;   // per node: the name asked for
    std::vector<bool> own;             // per node: wanted is the manhole's id
    std::vector<std::size_t> from, to; // per segment
};

Nodes SwmmNodes(const Manholes &m)
{
    Nodes nodes;
    nodes.from.resize(m.from.size());
    nodes.to.resize(m.to.size());
    const auto add = [&nodes](std::size_t manhole, std::string wanted, bool own) {
        nodes.manhole.push_back(manhole);
        nodes.wanted.push_back(std::move(wanted));
        nodes.own.push_back(own);
        return nodes.manhole.size() - 1;
    };
    for (std::size_t k = 0; k < m.ids.size(); ++k) {
        if (m.leaving[k] != None) {
            const std::size_t node = add(k, std::string(m.ids[k]), true);
            nodes.from[m.leaving[k]] = node;
            for (std::size_t s : m.entering[k])
                nodes.to[s] = node;
            continue;
        }
        for (std::size_t i = 0; i < m.entering[k].size(); ++i)
            nodes.to[m.entering[k][i]] =
                i == 0 ? add(k, std::string(m.ids[k]), true)
                       : add(k, SwmmSafe(m.ids[k]) + "_" + std::to_string(i + 1), false);
    }
    return nodes;
}

struct Point {
    Micro x = 0, y = 0;
};

// Each tree drawn from its outfall: x falls with the length upstream of
// the outfall, so that water runs to the right; the longest branch into a
// manhole stays on its row, every other branch starts a row of its own
// above; the trees are stacked one above the other with a row between.
// The outfalls line up in one column, each on the row of the manhole its
// conduit comes from. A row holds one path, whose manholes lie at
// different lengths from the outfall: no two nodes share a spot.
std::vector<Point> Layout(const design::SewerTable &table, const Manholes &m, const Nodes &nodes)
{
    const auto &order = table.design.order;
    const std::size_t count = m.ids.size();
    std::vector<Micro> length(table.segments.size());
    Micro total = 0;
    for (std::size_t s = 0; s < length.size(); ++s) {
        length[s] = ToMicro(table.segments[s].length.value());
        total += length[s];
    }
    // Downstream first, the length from each manhole to its outfall.
    std::vector<Micro> down(count, 0);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        down[m.from[*it]] = down[m.to[*it]] + length[*it];
    // Upstream first, the longest path above each manhole.
    std::vector<Micro> up(count, 0);
    for (std::size_t s : order)
        up[m.to[s]] = std::max(up[m.to[s]], up[m.from[s]] + length[s]);

    // Rows as far apart as a segment is long, on average.
    const Micro spacing =
        std::max<Micro>(1, total / static_cast<Micro>(std::max<std::size_t>(1, length.size())));
    const Micro right = count == 0 ? 0 : *std::max_element(down.begin(), down.end());
    std::vector<Point> points(count);
    Micro row = 0;
    std::vector<std::size_t> stack;
    for (std::size_t outfall = 0; outfall < count; ++outfall) {
        if (m.leaving[outfall] != None)
            continue;
        points[outfall] = {right, row * spacing};
        stack.push_back(outfall);
        while (!stack.empty()) {
            const std::size_t at = stack.back();
            stack.pop_back();
            const auto &entering = m.entering[at];
            std::size_t longest = None;
            for (std::size_t s : entering)
                if (longest == None ||
                    up[m.from[s]] + length[s] > up[m.from[longest]] + length[longest])
                    longest = s;
            for (std::size_t s : entering) {
                const std::size_t above = m.from[s];
                if (s != longest)
                    ++row;
                points[above] = {right - down[above], s == longest ? points[at].y : row * spacing};
                stack.push_back(above);
            }
        }
        row += 2;
    }

    std::vector<Point> spots(nodes.manhole.size());
    for (std::size_t node = 0; node < spots.size(); ++node)
        spots[node] = points[nodes.manhole[node]];
    for (std::size_t s = 0; s < table.segments.size(); ++s)
        if (m.leaving[m.to[s]] == None)
            spots[nodes.to[s]] = {right, points[m.from[s]].y};
    return spots;
}

// How long the constant inflows run: a day, or 24 times the design's
// longest time of flow if longer. The slowest path fills within the first
// few percent of that, and SWMM's kinematic wave books a small part of the
// water that fills the pipes as a continuity error, a fixed volume that a
// long run makes a negligible share.
long long DurationHours(const design::SewerTable &table)
{
    double longest = 0;
    for (const design::SewerRow &row : table.design.rows)
        longest = std::max(longest, row.upstreamTime + row.travelTime);
    return std::max(24LL, static_cast<long long>(std::ceil(24 * longest / 60)));
}

// The routing step, in tenths of a second: at most half the shortest time
// of flow through a pipe, at most 30 s.
long long StepTenths(const design::SewerTable &table)
{
    double shortest = 30;
    for (const design::SewerRow &row : table.design.rows)
        shortest = std::min(shortest, row.travelTime * 60 / 2);
    return std::max(1LL, static_cast<long long>(std::floor(shortest * 10)));
}

} // namespace

std::string SewerSwmm(const design::SewerTable &table)
{
    const auto &segments = table.segments;
    const auto &rows = table.design.rows;
    const Manholes m = ReadManholes(table);
    const Nodes nodes = SwmmNodes(m);
    const std::vector<std::string> nodeNames = SwmmNames(nodes.wanted, nodes.own);
    std::vector<std::string> segmentIds;
    for (const design::SewerSegment &segment : segments)
        segmentIds.push_back(segment.id);
    const std::vector<std::string> linkNames =
        SwmmNames(segmentIds, std::vector<bool>(segments.size(), true));

    // Each manhole at the lowest invert of its pipes; each pipe's ends as
    // offsets above it.
    std::vector<Micro> invert(m.ids.size(), std::numeric_limits<Micro>::max());
    for (std::size_t s = 0; s < segments.size(); ++s) {
        invert[m.from[s]] = std::min(invert[m.from[s]], ToMicro(rows[s].invertFrom));
        invert[m.to[s]] = std::min(invert[m.to[s]], ToMicro(rows[s].invertTo));
    }
    const auto nodeInvert = [&](std::size_t node) { return invert[nodes.manhole[node]]; };

    std::string out;
    const auto line = [&out](std::string_view text) {
        out += text;
        out += LineEnd;
    };
    const std::string districts = DistrictNames(table);
    line("[TITLE]");
    line("Tavrelon " TAVRELON_VERSION_TEXT " storm sewer design: " + (districts.empty() ? "" : districts + ", ") +
         "P = " + NumberText(table.settings.period) + " yr, " + std::to_string(segments.size()) +
         " segments");
    line("");
    for (const std::string &setting : design::SewerSettingsLines(table.settings))
        line("; " + setting);
    line("; Each manhole's constant inflow is its segment's Q less the Q of the segments "
         "ending there, so that each conduit carries its Q; the pipes join crown to crown, "
         "their ends offsets above the manhole's lowest invert.");
    std::vector<std::string> renamed;
    for (std::size_t node = 0; node < nodeNames.size(); ++node)
        if (nodes.own[node] && nodeNames[node] != nodes.wanted[node])
            renamed.push_back(";   manhole \"" + CommentText(nodes.wanted[node]) + "\" as " +
                              nodeNames[node]);
    for (std::size_t s = 0; s < segments.size(); ++s)
        if (linkNames[s] != segments[s].id)
            renamed.push_back(";   segment \"" + CommentText(segments[s].id) + "\" as " +
                              linkNames[s]);
    if (!renamed.empty())
        line("; Renamed: SWMM reads a name only up to a blank or ';', takes '\"' as a quote and "
             "a '[' first as a section, and does not tell names apart by case.");
    for (const std::string &rename : renamed)
        line(rename);
    for (std::size_t k = 0; k < m.ids.size(); ++k) {
        if (m.leaving[k] != None || m.entering[k].size() < 2)
            continue;
        std::string outfalls;
        for (std::size_t s : m.entering[k])
            outfalls += (outfalls.empty() ? "" : ", ") + nodeNames[nodes.to[s]];
        line("; manhole \"" + CommentText(m.ids[k]) + "\" is the outfalls " + outfalls +
             ", one for each segment ending there: SWMM's dynamic wave takes one conduit into "
             "an outfall");
    }
    line("");

    const long long hours = DurationHours(table);
    const std::chrono::sys_days start = std::chrono::year{2000} / 1 / 1;
    const std::chrono::sys_days end = start + std::chrono::days{hours / 24};
    const long long endHour = hours % 24;
    // Kinematic wave, not dynamic wave: it holds each conduit at its normal
    // (Manning) flow, the very flow the table sizes the pipe for, so that in
    // steady state the peak is Q and Max/Full Flow is Q/Q'. Dynamic wave,
    // tried on the same networks, surges while the empty pipes take the
    // full inflow at once: peaks up to 19 % above Q. Neither warned. A
    // routing step within half the shortest time through a pipe keeps the
    // kinematic wave from overshooting while the pipes fill.
    line("[OPTIONS]");
    line("; Kinematic wave to steady state: each conduit at its normal flow, as the table "
         "sizes it");
    line("FLOW_UNITS           LPS");
    line("FLOW_ROUTING         KINWAVE");
    line("LINK_OFFSETS         DEPTH");
    line("MIN_SLOPE            0");
    line("ALLOW_PONDING        NO");
    line("START_DATE           " + Date(start));
    line("START_TIME           00:00:00");
    line("REPORT_START_DATE    " + Date(start));
    line("REPORT_START_TIME    00:00:00");
    line("END_DATE             " + Date(end));
    line("END_TIME             " + std::string(endHour < 10 ? "0" : "") + std::to_string(endHour) +
         ":00:00");
    line("REPORT_STEP          00:15:00");
    const long long step = StepTenths(table);
    line("ROUTING_STEP         " + std::to_string(step / 10) + "." + std::to_string(step % 10));
    line("");

    line("[JUNCTIONS]");
    line(";Name           Elevation       MaxDepth        InitDepth       SurDepth        Aponded");
    for (std::size_t node = 0; node < nodeNames.size(); ++node) {
        const std::size_t leaving = m.leaving[nodes.manhole[node]];
        if (leaving == None)
            continue;
        const Micro ground = ToMicro(segments[leaving].groundFrom.value());
        out += Columns({nodeNames[node], MicroText(nodeInvert(node)),
                        MicroText(ground - nodeInvert(node)), "0", "0", "0"});
    }
    line("");

    line("[OUTFALLS]");
    line(";Name           Elevation       Type            Gated");
    for (std::size_t node = 0; node < nodeNames.size(); ++node)
        if (m.leaving[nodes.manhole[node]] == None)
            out += Columns({nodeNames[node], MicroText(nodeInvert(node)), "FREE", "NO"});
    line("");

    const std::string roughness = NumberText(table.settings.roughness);
    line("[CONDUITS]");
    line(";Name           From            To              Length          Roughness       "
         "InOffset        OutOffset       InitFlow        MaxFlow");
    for (std::size_t s = 0; s < segments.size(); ++s)
        out += Columns({linkNames[s], nodeNames[nodes.from[s]], nodeNames[nodes.to[s]],
                        DecimalText(segments[s].length), roughness,
                        MicroText(ToMicro(rows[s].invertFrom) - nodeInvert(nodes.from[s])),
                        MicroText(ToMicro(rows[s].invertTo) - nodeInvert(nodes.to[s])), "0", "0"});
    line("");

    line("[XSECTIONS]");
    line(";Link           Shape           Geom1           Geom2           Geom3           "
         "Geom4           Barrels");
    for (std::size_t s = 0; s < segments.size(); ++s)
        out += Columns(
            {linkNames[s], "CIRCULAR", NumberText(rows[s].diameter / 1000), "0", "0", "0", "1"});
    line("");

    line("[INFLOWS]");
    line(";Node           Constituent     TimeSeries      Type            Mfactor         "
         "Sfactor         Baseline");
    for (std::size_t s = 0; s < segments.size(); ++s) {
        Micro local = ToMicro(rows[s].flow);
        for (std::size_t u : m.entering[m.from[s]])
            local -= ToMicro(rows[u].flow);
        if (local < 0) {
            line("; " + nodeNames[nodes.from[s]] + ": the Q of " + linkNames[s] +
                 " is below the Q flowing in (its longer time lowers q), so nothing is added");
            local = 0;
        }
        out += Columns(
            {nodeNames[nodes.from[s]], "FLOW", "\"\"", "FLOW", "1.0", "1.0", MicroText(local)});
    }
    line("");

    const std::vector<Point> points = Layout(table, m, nodes);
    Point low, high;
    for (std::size_t k = 0; k < points.size(); ++k) {
        low = {k == 0 ? points[k].x : std::min(low.x, points[k].x),
               k == 0 ? points[k].y : std::min(low.y, points[k].y)};
        high = {k == 0 ? points[k].x : std::max(high.x, points[k].x),
                k == 0 ? points[k].y : std::max(high.y, points[k].y)};
    }
    const Micro margin = std::max<Micro>(1'000'000, (high.x - low.x + high.y - low.y) / 20);
    line("[MAP]");
    line("DIMENSIONS " + MicroText(low.x - margin) + " " + MicroText(low.y - margin) + " " +
         MicroText(high.x + margin) + " " + MicroText(high.y + margin));
    line("Units      Meters");
    line("");

    line("[COORDINATES]");
    line(";Node           X-Coord         Y-Coord");
    for (std::size_t node = 0; node < points.size(); ++node)
        out += Columns({nodeNames[node], MicroText(points[node].x), MicroText(points[node].y)});
    return out;
}

} // namespace tavrelon::writers
