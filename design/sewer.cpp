#include "sewer.h"

#include "number_list.h"
#include "numeric_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <numbers>
#include <queue>
#include <unordered_map>

namespace tavrelon::design {
namespace {

// Products of two 15-digit decimals scaled by 10^13 pass 2^63.
__extension__ typedef __int128 Wide;

// 10^k for 0 ≤ k ≤ 2·MaxDecimalScale + 4.
Wide PowerOfTen(int k)
{
    Wide p = 1;
    while (k-- > 0)
        p *= 10;
    return p;
}

// ASCII for the full-width digits, point, signs and space that
// ParseStrictNumber reads.
std::string AsciiNumber(std::string_view text)
{
    std::string ascii;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
        if (byte(0) == 0xEF && at + 2 < text.size() && byte(1) == 0xBC) {
            const unsigned char last = byte(2);
            if (last == 0x8B)
                ascii += '+';
            else if (last == 0x8D)
                ascii += '-';
            else if (last == 0x8E)
                ascii += '.';
            else
                ascii += static_cast<char>('0' + (last - 0x90));
            at += 3;
        } else if (byte(0) == 0xE3 && at + 2 < text.size()) {
            at += 3; // U+3000, a blank
        } else {
            if (text[at] != ' ' && text[at] != '\t' && text[at] != '\r' && text[at] != '\n')
                ascii += text[at];
            ++at;
        }
    }
    return ascii;
}

std::string Fixed(double x, int decimals)
{
    // to_chars where the standard library has it for doubles: the same
    // correctly rounded digits as {fmt}, in about half the time, which
    // counts at twenty texts a row.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    std::array<char, 400> buffer;
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                            std::chars_format::fixed, decimals);
    std::string text = error == std::errc() ? std::string(buffer.data(), end)
                                            : fmt::format("{:.{}f}", x, decimals);
#else
    std::string text = fmt::format("{:.{}f}", x, decimals);
#endif
    // "-0.00" says a sign the value does not have at this precision.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

// As few decimals as the value needs, at most 6: sums of typed areas.
std::string Trimmed(double x)
{
    std::string text = Fixed(x, 6);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string SlopeText(SlopeUnits units)
{
    // ‰ to one decimal: units of 0.0001 are tenths of ‰.
    return std::to_string(units / 10) + "." + std::to_string(units % 10);
}

std::string DiameterText(double mm) { return NumberText(mm); }

Failure SettingFault(SewerSettingWording wording, SewerSetting setting, std::string_view rule,
                     double value)
{
    return Failure{std::string(wording(setting)) + "：" + std::string(rule) + "，" +
                   NumberText(value) + " 不是。"};
}

struct SettingName {
    SewerSetting setting;
    std::string_view label;
};

constexpr std::array<SettingName, 10> SettingLabels = {{
    {SewerSetting::District, "地区"},
    {SewerSetting::Period, "设计重现期 P"},
    {SewerSetting::T1, "地面集水时间 t1"},
    {SewerSetting::Roughness, "粗糙系数 n"},
    {SewerSetting::MinVelocity, "最小设计流速"},
    {SewerSetting::MaxVelocity, "最大设计流速"},
    {SewerSetting::Cover, "最小覆土厚度"},
    {SewerSetting::LeastDiameter, "最小管径"},
    {SewerSetting::LeastSlope, "最小管径的最小坡度"},
    {SewerSetting::Diameters, "管径系列"},
}};

// ---------------------------------------------------------------------------
// The network's shape: manholes by id, the segments leaving and entering
// each, read once into arrays indexed by segment.

constexpr std::size_t None = static_cast<std::size_t>(-1);

// How many segments a sentence names: a file whose every row leaves one
// manhole must not make every row's sentence list them all.
constexpr std::size_t NamedSegments = 5;

// Segments by manhole as flat lists, like a build graph's edges: manhole
// m's are list[start[m] .. start[m + 1]), in input order.
struct SegmentsByManhole {
    std::vector<std::size_t> start;
    std::vector<std::size_t> list;

    std::span<const std::size_t> operator()(std::size_t m) const
    {
        if (m == None)
            return {};
        return std::span<const std::size_t>(list).subspan(start[m], start[m + 1] - start[m]);
    }

    // From each segment's manhole (None for none), counted then placed.
    void fill(const std::vector<std::size_t> &manholeOf, std::size_t manholes)
    {
        start.assign(manholes + 1, 0);
        for (std::size_t m : manholeOf)
            if (m != None)
                ++start[m + 1];
        for (std::size_t m = 0; m < manholes; ++m)
            start[m + 1] += start[m];
        list.resize(start[manholes]);
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t s = 0; s < manholeOf.size(); ++s)
            if (manholeOf[s] != None)
                list[next[manholeOf[s]]++] = s;
    }
};

struct Network {
    std::vector<std::size_t> fromManhole; // per segment; None when the row names none
    std::vector<std::size_t> toManhole;
    std::size_t manholes = 0;
    SegmentsByManhole leaving;
    // A row that names only one end still stands there: a refused row
    // ending at a manhole stops the segment leaving it.
    SegmentsByManhole entering;
};

Network ReadNetwork(std::span<const SewerSegment> segments)
{
    Network network;
    std::unordered_map<std::string_view, std::size_t> manholes;
    manholes.reserve(segments.size() * 2);
    const auto manhole = [&](const std::string &id) -> std::size_t {
        if (id.empty())
            return None;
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

bool InNetwork(const Network &network, std::size_t s)
{
    return network.fromManhole[s] != None && network.toManhole[s] != None;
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
void CheckRows(std::span<const SewerSegment> segments, const Network &network,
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
            Refuse(rows[s], "检查井 " + segments[s].from + " 有 " +
                                std::to_string(leaving.size()) + " 条出流管段（" + list +
                                "）；每个检查井只能有一条出流管段。");
    }

    // Each manhole's level as its first row gives it.
    struct Level {
        Decimal value;
        std::size_t segment;
    };
    std::vector<std::optional<Level>> levels(network.manholes);
    const auto same = [](Decimal a, Decimal b) {
        return Wide(a.units) * PowerOfTen(b.scale) == Wide(b.units) * PowerOfTen(a.scale);
    };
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
            } else if (!same(level->value, ground)) {
                const std::string &id =
                    manhole == network.fromManhole[s] ? segments[s].from : segments[s].to;
                Refuse(rows[s], "检查井 " + id + " 的地面标高 " + Fixed(ground.value(), ground.scale) +
                                    " 与" + segments[level->segment].where + "给出的 " +
                                    Fixed(level->value.value(), level->value.scale) +
                                    " 不同；一个检查井只能有一个地面标高。");
            }
        }
    }
}

// Step 1: a segment after every segment that ends at its upstream manhole,
// ties in input order (Kahn's algorithm over the segments). Segments never
// reached lie on a loop or below one.
std::vector<std::size_t> DesignOrder(const Network &network, std::size_t count)
{
    std::vector<std::size_t> waiting(count, 0);
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
    for (std::size_t s = 0; s < count; ++s) {
        if (network.fromManhole[s] != None)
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
        if (network.toManhole[s] == None)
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
void RefuseLoops(std::span<const SewerSegment> segments, const Network &network,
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

// ---------------------------------------------------------------------------
// The hydraulics of a full circular pipe by Manning's formula.

struct PipeChoice {
    double diameter = 0; // mm
    SlopeUnits slopeUnits = 0;
    double capacity = 0; // L/s
};

double FullArea(double diameterMm)
{
    const double d = diameterMm / 1000;
    return std::numbers::pi * d * d / 4;
}

// (D/4)^(2/3): the hydraulic radius of a full pipe to the two-thirds.
double RadiusTerm(double diameterMm) { return std::pow(diameterMm / 1000 / 4, 2.0 / 3.0); }

// The slope at which the full-flow velocity is v.
double SlopeForVelocity(double v, double diameterMm, double n)
{
    const double root = v * n / RadiusTerm(diameterMm);
    return root * root;
}

double FullCapacity(double diameterMm, SlopeUnits units, double n)
{
    const double i = static_cast<double>(units) * SlopeUnit;
    return 1 / n * FullArea(diameterMm) * RadiusTerm(diameterMm) * std::sqrt(i) * 1000;
}

// Step 5's slope for one D: the ground's, held between the least slope of
// vmin (and of the least diameter) and the greatest of vmax.
SlopeUnits SlopeFor(double diameterMm, SlopeUnits groundUnits, const SewerSettings &settings)
{
    SlopeUnits low = std::max<SlopeUnits>(
        1, SlopeUnitsUp(SlopeForVelocity(settings.minVelocity, diameterMm, settings.roughness)));
    if (diameterMm <= settings.leastDiameter)
        low = std::max(low, SlopeUnitsUp(settings.leastSlope));
    const SlopeUnits high =
        SlopeUnitsDown(SlopeForVelocity(settings.maxVelocity, diameterMm, settings.roughness));
    return std::min(std::max(groundUnits, low), high);
}

PipeChoice ChoiceAt(double diameterMm, SlopeUnits groundUnits, const SewerSettings &settings)
{
    const SlopeUnits units = SlopeFor(diameterMm, groundUnits, settings);
    return {diameterMm, units, FullCapacity(diameterMm, units, settings.roughness)};
}

// A slope within 10⁻⁹ of a multiple of 0.0001 is that multiple; any other
// goes the way round says; none beyond MaxSlopeUnits.
template <class Round> SlopeUnits RoundedSlopeUnits(double slope, Round round)
{
    if (!(slope < MaxSlopeUnits * SlopeUnit))
        return MaxSlopeUnits;
    const double units = slope / SlopeUnit;
    const double nearest = std::round(units);
    if (std::fabs(slope - nearest * SlopeUnit) <= 1e-9)
        return static_cast<SlopeUnits>(nearest);
    return static_cast<SlopeUnits>(round(units));
}

} // namespace

double Decimal::value() const
{
    return static_cast<double>(units) / static_cast<double>(PowerOfTen(scale));
}

Outcome<Decimal> ParseDecimal(std::string_view text, std::string_view field)
{
    const auto checked = ParseStrictNumber(text, field);
    if (!checked)
        return checked.failure();
    const std::string ascii = AsciiNumber(text);
    Decimal decimal;
    bool negative = false;
    bool afterPoint = false;
    int significant = 0;
    for (char c : ascii) {
        if (c == '-') {
            negative = true;
        } else if (c == '.') {
            afterPoint = true;
        } else if (c >= '0' && c <= '9') {
            if (afterPoint && ++decimal.scale > MaxDecimalScale)
                return Failure{std::string(field) + "：“" + std::string(text) + "”的小数多于 " +
                               std::to_string(MaxDecimalScale) + " 位。"};
            if (decimal.units != 0 || c != '0')
                ++significant;
            if (significant > 15)
                return Failure{std::string(field) + "：“" + std::string(text) +
                               "”的有效数字多于 15 位。"};
            decimal.units = decimal.units * 10 + (c - '0');
        }
    }
    if (negative)
        decimal.units = -decimal.units;
    return decimal;
}

SlopeUnits GroundSlopeUnits(Decimal from, Decimal to, Decimal length)
{
    // (from − to) / length ≥ k / 10000 ⟺ 10000·(from − to) ≥ k·length, all
    // scaled to whole numbers at the common scale of the three.
    const int scale = std::max({from.scale, to.scale, length.scale});
    const Wide drop = Wide(from.units) * PowerOfTen(scale - from.scale) -
                      Wide(to.units) * PowerOfTen(scale - to.scale);
    const Wide run = Wide(length.units) * PowerOfTen(scale - length.scale);
    if (drop <= 0 || run <= 0)
        return 0;
    const Wide units = drop * 10000 / run; // positive: division rounds down
    return units < MaxSlopeUnits ? static_cast<SlopeUnits>(units) : MaxSlopeUnits;
}

SlopeUnits SlopeUnitsUp(double slope)
{
    return RoundedSlopeUnits(slope, [](double units) { return std::ceil(units); });
}

SlopeUnits SlopeUnitsDown(double slope)
{
    return RoundedSlopeUnits(slope, [](double units) { return std::floor(units); });
}

std::string_view SewerSettingLabel(SewerSetting setting)
{
    for (const SettingName &name : SettingLabels)
        if (name.setting == setting)
            return name.label;
    return {};
}

Outcome<bool> CheckSewerSettings(const SewerSettings &s, SewerSettingWording wording)
{
    const auto positive = [](double x) { return std::isfinite(x) && x > 0; };
    if (!positive(s.period))
        return SettingFault(wording, SewerSetting::Period, "应为大于 0 的年数", s.period);
    if (!positive(s.t1))
        return SettingFault(wording, SewerSetting::T1, "应为大于 0 的分钟数", s.t1);
    if (!(positive(s.roughness) && s.roughness < 1))
        return SettingFault(wording, SewerSetting::Roughness, "应大于 0、小于 1", s.roughness);
    if (!positive(s.minVelocity))
        return SettingFault(wording, SewerSetting::MinVelocity, "应为大于 0 的米/秒数",
                            s.minVelocity);
    if (!(std::isfinite(s.maxVelocity) && s.maxVelocity > s.minVelocity))
        return SettingFault(wording, SewerSetting::MaxVelocity,
                            "应大于最小设计流速 " + NumberText(s.minVelocity) + " 米/秒",
                            s.maxVelocity);
    if (!(std::isfinite(s.cover) && s.cover >= 0))
        return SettingFault(wording, SewerSetting::Cover, "应为不小于 0 的米数", s.cover);
    if (s.diameters.empty())
        return Failure{std::string(wording(SewerSetting::Diameters)) + "：为空。"};
    for (std::size_t k = 0; k < s.diameters.size(); ++k) {
        if (!(s.diameters[k] > 0 && s.diameters[k] <= LargestDiameter))
            return SettingFault(wording, SewerSetting::Diameters,
                                "每个管径应为大于 0、不大于 10000 的毫米数", s.diameters[k]);
        if (k > 0 && !(s.diameters[k] > s.diameters[k - 1]))
            return Failure{std::string(wording(SewerSetting::Diameters)) +
                           "：应由小到大、各不相同，" + NumberText(s.diameters[k]) + " 排在 " +
                           NumberText(s.diameters[k - 1]) + " 之后。"};
    }
    if (std::find(s.diameters.begin(), s.diameters.end(), s.leastDiameter) == s.diameters.end())
        return SettingFault(wording, SewerSetting::LeastDiameter, "应为管径系列中的一个",
                            s.leastDiameter);
    if (!(positive(s.leastSlope) && s.leastSlope < 1))
        return SettingFault(wording, SewerSetting::LeastSlope, "应大于 0、小于 1（如 0.003）",
                            s.leastSlope);
    return true;
}

Outcome<std::vector<double>> ParseDiameterSeries(std::string_view text,
                                                 SewerSettingWording wording)
{
    std::vector<double> series;
    const std::string label(wording(SewerSetting::Diameters));
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = text.find(',', at);
        const std::string_view item =
            text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        const auto value = ParseStrictNumber(item, label);
        if (!value)
            return value.failure();
        series.push_back(*value);
        if (comma == std::string_view::npos)
            break;
        at = comma + 1;
    }
    return series;
}

SewerDesign DesignSewers(std::span<const SewerSegment> segments, const SewerSettings &settings)
{
    SewerDesign design;
    design.rows.resize(segments.size());
    std::vector<SewerRow> &rows = design.rows;
    const Network network = ReadNetwork(segments);
    CheckRows(segments, network, rows);

    design.order = DesignOrder(network, segments.size());
    std::vector<bool> reached(segments.size(), false);
    for (std::size_t s : design.order)
        reached[s] = true;
    RefuseLoops(segments, network, reached, rows);

    // The segment whose refusal stopped each one not designed.
    std::vector<std::size_t> stoppedBy(segments.size(), None);
    const auto block = [&](std::size_t s, std::size_t cause) {
        const std::size_t root = stoppedBy[cause] == None ? cause : stoppedBy[cause];
        stoppedBy[s] = root;
        rows[s].state = SewerState::Blocked;
        rows[s].problem = "未设计：上游管段 " + segments[root].id + "（" + segments[root].where +
                          "）未能设计。";
    };

    for (std::size_t place = 0; place < design.order.size(); ++place) {
        const std::size_t s = design.order[place];
        SewerRow &row = rows[s];
        row.order = place + 1;
        if (row.state == SewerState::Refused) {
            stoppedBy[s] = s;
            continue;
        }
        const SewerSegment &segment = segments[s];
        if (!InNetwork(network, s)) {
            Refuse(row, "起点、终点检查井：为空；管段要给出两端的检查井。");
            stoppedBy[s] = s;
            continue;
        }
        const auto incoming = network.entering(network.fromManhole[s]);
        const auto stopper = std::find_if(incoming.begin(), incoming.end(), [&](std::size_t u) {
            return rows[u].state != SewerState::Designed;
        });
        if (stopper != incoming.end()) {
            block(s, *stopper);
            continue;
        }

        // Step 2: areas.
        row.sumArea = segment.area;
        row.sumRunoffArea = segment.psi * segment.area;
        for (std::size_t u : incoming) {
            row.sumArea += rows[u].sumArea;
            row.sumRunoffArea += rows[u].sumRunoffArea;
        }
        row.meanPsi = row.sumArea > 0 ? row.sumRunoffArea / row.sumArea : 0;

        // Step 3: the time at the upstream end.
        row.upstreamTime = 0;
        for (std::size_t u : incoming)
            row.upstreamTime = std::max(row.upstreamTime, rows[u].upstreamTime + rows[u].travelTime);
        row.duration = settings.t1 + row.upstreamTime;

        // Step 4: intensity and flow, Q from q as shown.
        const District *district = segment.district ? segment.district : settings.district;
        if (district == nullptr) {
            Refuse(row, "地区：为空；此行没有地区，也没有给出默认的地区。");
            stoppedBy[s] = s;
            continue;
        }
        auto q = ComputeIntensity(*district, settings.period, row.duration, Method::Auto);
        if (!q) {
            Refuse(row, q.message());
            stoppedBy[s] = s;
            continue;
        }
        row.q = std::move(*q);
        row.flow = ParseNumber(row.q.text) * row.sumRunoffArea;
        if (!std::isfinite(row.flow)) {
            Refuse(row, "汇水面积 F：总汇水面积 " + NumberText(row.sumArea) +
                            " 公顷使设计流量 Q 超出可以表示的范围。");
            stoppedBy[s] = s;
            continue;
        }
        row.flowText = FormatThreeDecimals(row.flow);
        // Where little area joins, the longer t lowers q enough that Q falls
        // below what the pipes above carry in: the rule keeps its Q, and the
        // row says so, for the designer to judge.
        double incomingFlow = 0;
        for (std::size_t u : incoming)
            incomingFlow += rows[u].flow;
        if (row.flow < incomingFlow)
            row.notes.push_back("Q 小于上游管段 Q 之和 " + FormatThreeDecimals(incomingFlow) +
                                " 升/秒");

        // Step 5: size and slope.
        const SlopeUnits ground =
            GroundSlopeUnits(segment.groundFrom, segment.groundTo, segment.length);
        PipeChoice choice;
        if (segment.diameter) {
            choice = ChoiceAt(*segment.diameter, ground, settings);
            if (choice.capacity < row.flow) {
                Refuse(row, "设计流量 Q = " + row.flowText + " 升/秒超出所定管径 " +
                                DiameterText(choice.diameter) + " 毫米的输水能力：坡度 " +
                                SlopeText(choice.slopeUnits) + "‰ 时只有 " +
                                Fixed(choice.capacity, 1) + " 升/秒。");
                stoppedBy[s] = s;
                continue;
            }
            for (std::size_t u : incoming)
                if (rows[u].diameter > choice.diameter)
                    row.notes.push_back("所定管径小于上游管段 " + segments[u].id + " 的 " +
                                        DiameterText(rows[u].diameter) + " 毫米");
        } else {
            double start = settings.leastDiameter;
            for (std::size_t u : incoming)
                start = std::max(start, rows[u].diameter);
            bool carried = false;
            for (double d : settings.diameters) {
                if (d < start)
                    continue;
                choice = ChoiceAt(d, ground, settings);
                if (choice.capacity >= row.flow) {
                    carried = true;
                    break;
                }
            }
            if (!carried) {
                const double largest = settings.diameters.back();
                const PipeChoice biggest =
                    largest >= start ? choice : ChoiceAt(largest, ground, settings);
                Refuse(row, "设计流量 Q = " + row.flowText + " 升/秒超出管径系列：最大的 " +
                                DiameterText(largest) + " 毫米在坡度 " +
                                SlopeText(biggest.slopeUnits) + "‰ 时输水能力只有 " +
                                Fixed(biggest.capacity, 1) + " 升/秒。");
                stoppedBy[s] = s;
                continue;
            }
        }
        row.diameter = choice.diameter;
        row.slopeUnits = choice.slopeUnits;
        row.capacity = choice.capacity;

        // Step 6: velocity and time in the pipe.
        const double length = segment.length.value();
        row.velocity = row.capacity / 1000 / FullArea(row.diameter);
        row.travelTime = length / (60 * row.velocity);

        // Step 7: levels, crown to crown.
        row.fall = row.slope() * length;
        const double groundFrom = segment.groundFrom.value();
        const double groundTo = segment.groundTo.value();
        row.crownFrom = std::min(groundFrom - settings.cover, groundTo - settings.cover + row.fall);
        for (std::size_t u : incoming)
            row.crownFrom = std::min(row.crownFrom, rows[u].crownTo);
        row.invertFrom = row.crownFrom - row.diameter / 1000;
        row.invertTo = row.invertFrom - row.fall;
        row.crownTo = row.crownFrom - row.fall;
        row.depthFrom = groundFrom - row.invertFrom;
        row.depthTo = groundTo - row.invertTo;
        for (std::size_t u : incoming) {
            const double drop = rows[u].invertTo - row.invertFrom;
            if (drop > NotedDrop)
                row.notes.push_back("检查井 " + segment.from + " 跌水 " + Fixed(drop, 3) +
                                    " 米（上游管段 " + segments[u].id + "）");
        }
        row.state = SewerState::Designed;
    }

    // Those never reached: on a loop (refused above), or below one, which
    // a walk upstream through segments never reached finds.
    for (std::size_t s = 0; s < segments.size(); ++s) {
        if (reached[s] || rows[s].state == SewerState::Refused)
            continue;
        std::size_t cause = s;
        for (std::size_t steps = 0; steps < segments.size(); ++steps) {
            const auto incoming = network.entering(network.fromManhole[cause]);
            const auto up = std::find_if(incoming.begin(), incoming.end(),
                                         [&](std::size_t u) { return !reached[u]; });
            if (up == incoming.end())
                break;
            cause = *up;
            if (rows[cause].state == SewerState::Refused)
                break;
        }
        block(s, cause);
    }

    for (const SewerRow &row : rows) {
        design.designed += row.state == SewerState::Designed;
        design.refused += row.state == SewerState::Refused;
        design.blocked += row.state == SewerState::Blocked;
    }
    return design;
}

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
    texts = {Trimmed(row.sumArea),
             Trimmed(row.sumRunoffArea),
             Fixed(row.meanPsi, 3),
             Fixed(row.upstreamTime, 2),
             Fixed(row.duration, 2),
             row.q.text,
             std::string(MethodLabel(row.q.method)),
             row.flowText,
             DiameterText(row.diameter),
             SlopeText(row.slopeUnits),
             Fixed(row.velocity, 2),
             Fixed(row.capacity, 1),
             Fixed(row.travelTime, 2),
             Fixed(row.fall, 3),
             Fixed(row.crownFrom, 3),
             Fixed(row.crownTo, 3),
             Fixed(row.invertFrom, 3),
             Fixed(row.invertTo, 3),
             Fixed(row.depthFrom, 3),
             Fixed(row.depthTo, 3),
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
            NumberText(s.t1) + " 分钟；粗糙系数 n = " + NumberText(s.roughness) +
            "；满流流速 " + NumberText(s.minVelocity) + "～" + NumberText(s.maxVelocity) +
            " 米/秒；最小覆土 " + NumberText(s.cover) + " 米（至管顶）；最小管径 " +
            NumberText(s.leastDiameter) + " 毫米，其最小坡度 " + NumberText(s.leastSlope * 1000) +
            "‰；管径系列 " + series + " 毫米。",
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
    const Network network = ReadNetwork(segments);
    const auto designed = [&](std::size_t s) { return rows[s].state == SewerState::Designed; };
    // The one segment leaving a segment's downstream manhole, if designed.
    const auto next = [&](std::size_t s) -> std::size_t {
        const auto below = network.leaving(network.toManhole[s]);
        return below.size() == 1 && designed(below.front()) ? below.front() : None;
    };

    std::size_t first = None;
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
            downstream[*it] = segments[*it].length.value() + (below == None ? 0 : downstream[below]);
        }
        for (std::size_t s = 0; s < segments.size(); ++s) {
            if (!designed(s) || !network.entering(network.fromManhole[s]).empty())
                continue;
            if (first == None || downstream[s] > downstream[first])
                first = s;
        }
        if (first == None)
            return Failure{"纵断面：没有设计出的管段可画。"};
    } else {
        for (std::size_t s = 0; s < segments.size() && first == None; ++s)
            if (InNetwork(network, s) && segments[s].from == from)
                first = s;
        if (first == None)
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
        if (below.empty() || (from.empty() && next(s) == None)) {
            if (!to.empty())
                return Failure{"纵断面：检查井 " + std::string(to) + " 不在 " +
                               profile.stations.front().manhole + " 的下游。"};
            break;
        }
        s = below.front();
    }
    profile.title = "纵断面图：" + profile.stations.front().manhole + " → " +
                    profile.stations.back().manhole;
    return profile;
}

std::vector<std::string> SewerHeadManholes(const SewerTable &table)
{
    const Network network = ReadNetwork(table.segments);
    const auto &rows = table.design.rows;
    std::vector<std::string> heads;
    for (std::size_t s = 0; s < table.segments.size() && s < rows.size(); ++s)
        if (rows[s].state == SewerState::Designed &&
            network.entering(network.fromManhole[s]).empty())
            heads.push_back(table.segments[s].from);
    return heads;
}

} // namespace tavrelon::design
