#include "sewer_network.h"

#include "sewer_parts.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <queue>
#include <string_view>
#include <unordered_map>

namespace tavrelon::design {
namespace {

// How many segments a sentence names: a file whose every row leaves one
// manhole must not make every row's sentence list them all.
constexpr std::size_t NamedSegments = 5;

} // namespace

SewerNetwork ReadNetwork(std::span<const SewerSegment> segments)
{
    SewerNetwork network;
    std::unordered_map<std::string_view, std::size_t> manholes;
    manholes.reserve(segments.size() * 2);
    const auto manhole = [&](const std::string &id) -> std::size_t {
        if (id.empty())
            return NoManhole;
        return manholes.try_emplace(id, manholes.size()).first->second;
    };
    network.fromManhole.reserve(segments.size());
    network.toManhole.reserve(segments.size());
    for (const SewerSegment &segment : segments) {
        network.fromManhole.push_back(manhole(segment.from));
        network.toManhole.push_back(manhole(segment.to));
    }
    network.manholes = manholes.size();
    network.leaving.fill(network.fromManhole, network.manholes);
    network.entering.fill(network.toManhole, network.manholes);
    return network;
}

bool InNetwork(const SewerNetwork &network, std::size_t s)
{
    return network.fromManhole[s] != NoManhole && network.toManhole[s] != NoManhole;
}

void Refuse(SewerRow &row, std::string problem)
{
    if (row.state == SewerState::Refused)
        return; // the first fault found stands
    row.state = SewerState::Refused;
    row.problem = std::move(problem);
}

// Before any segment is designed: a row's own fault, a segment id used
// twice, a manhole with two outlets, a manhole given two ground levels.
void RefuseFaultyRows(std::span<const SewerSegment> segments, const SewerNetwork &network,
                      std::vector<SewerRow> &rows)
{
    for (std::size_t s = 0; s < segments.size(); ++s)
        if (!segments[s].problem.empty())
            Refuse(rows[s], segments[s].problem);

    std::unordered_map<std::string_view, std::size_t> firstWithId;
    firstWithId.reserve(segments.size());
    for (std::size_t s = 0; s < segments.size(); ++s) {
        if (segments[s].id.empty())
            continue;
        const auto [at, added] = firstWithId.try_emplace(segments[s].id, s);
        if (!added)
            Refuse(rows[s], "管段编号 " + segments[s].id + " 与" + segments[at->second].where +
                                "重复；每个管段的编号只能用一次。");
    }

    for (std::size_t m = 0; m < network.manholes; ++m) {
        const auto leaving = network.leaving(m);
        if (leaving.size() < 2)
            continue;
        std::string list;
        for (std::size_t k = 0; k < std::min(leaving.size(), NamedSegments); ++k)
            list += (list.empty() ? "" : "、") + segments[leaving[k]].where + " " +
                    segments[leaving[k]].id;
        if (leaving.size() > NamedSegments)
            list += " 等";
        for (std::size_t s : leaving)
            Refuse(rows[s], "检查井 " + segments[s].from + " 有 " + std::to_string(leaving.size()) +
                                " 条出流管段（" + list + "）；每个检查井只能有一条出流管段。");
    }

    // Each manhole's level as its first row gives it.
    struct Level {
        Decimal value;
        std::size_t segment;
    };
    std::vector<std::optional<Level>> levels(network.manholes);
    for (std::size_t s = 0; s < segments.size(); ++s) {
        if (!segments[s].problem.empty() || !InNetwork(network, s))
            continue;
        const std::pair<std::size_t, Decimal> ends[] = {
            {network.fromManhole[s], segments[s].groundFrom},
            {network.toManhole[s], segments[s].groundTo}};
        for (const auto &[manhole, ground] : ends) {
            std::optional<Level> &level = levels[manhole];
            if (!level) {
                level = Level{ground, s};
            } else if (!SameDecimal(level->value, ground)) {
                const std::string &id =
                    manhole == network.fromManhole[s] ? segments[s].from : segments[s].to;
                Refuse(rows[s], "检查井 " + id + " 的地面标高 " +
                                    FixedText(ground.value(), ground.scale) + " 与" +
                                    segments[level->segment].where + "给出的 " +
                                    FixedText(level->value.value(), level->value.scale) +
                                    " 不同；一个检查井只能有一个地面标高。");
            }
        }
    }
}

// Step 1: a segment after every segment that ends at its upstream manhole,
// ties in input order (Kahn's algorithm over the segments). Segments never
// reached lie on a loop or below one.
std::vector<std::size_t> DesignOrder(const SewerNetwork &network, std::size_t count)
{
    std::vector<std::size_t> waiting(count, 0);
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
    for (std::size_t s = 0; s < count; ++s) {
        if (network.fromManhole[s] != NoManhole)
            waiting[s] = network.entering(network.fromManhole[s]).size();
        if (waiting[s] == 0)
            ready.push(s);
    }
    std::vector<std::size_t> order;
    order.reserve(count);
    while (!ready.empty()) {
        const std::size_t s = ready.top();
        ready.pop();
        order.push_back(s);
        if (network.toManhole[s] == NoManhole)
            continue;
        for (std::size_t below : network.leaving(network.toManhole[s]))
            if (--waiting[below] == 0)
                ready.push(below);
    }
    return order;
}

// The segments never reached that lie on a loop, refused naming the loop;
// a depth-first walk downstream, iterative so that a long chain does not
// overflow the stack.
void RefuseLoops(std::span<const SewerSegment> segments, const SewerNetwork &network,
                 const std::vector<bool> &reached, std::vector<SewerRow> &rows)
{
    enum class Mark : unsigned char { New, OnPath, Done };
    std::vector<Mark> marks(segments.size(), Mark::New);
    for (std::size_t start = 0; start < segments.size(); ++start) {
        if (reached[start] || marks[start] != Mark::New)
            continue;
        // The path walked, each with the next of its downstream segments to try.
        std::vector<std::pair<std::size_t, std::size_t>> path{{start, 0}};
        marks[start] = Mark::OnPath;
        while (!path.empty()) {
            auto &[s, next] = path.back();
            const auto below = network.leaving(network.toManhole[s]);
            if (next == below.size()) {
                marks[s] = Mark::Done;
                path.pop_back();
                continue;
            }
            const std::size_t d = below[next++];
            if (marks[d] == Mark::New) {
                marks[d] = Mark::OnPath;
                path.emplace_back(d, 0);
            } else if (marks[d] == Mark::OnPath) {
                auto first = std::find_if(path.begin(), path.end(),
                                          [d](const auto &step) { return step.first == d; });
                std::string loop;
                std::string lines;
                const auto count = static_cast<std::size_t>(path.end() - first);
                for (auto step = first; step != path.end(); ++step) {
                    if (static_cast<std::size_t>(step - first) == NamedSegments) {
                        loop += "…（共 " + std::to_string(count) + " 段）→ ";
                        lines += " 等";
                        break;
                    }
                    loop += segments[step->first].id + " → ";
                    lines += (lines.empty() ? "" : "、") + segments[step->first].where;
                }
                loop += segments[d].id;
                for (auto step = first; step != path.end(); ++step)
                    Refuse(rows[step->first], "管段构成环路：" + loop + "（" + lines +
                                                  "）；雨水无处排出，每个管段应流向出水口。");
            }
        }
    }
}

} // namespace tavrelon::design
