/*
 * Sizes a storm sewer network by the rational method. DesignSewers walks the segments in design
 * order, and works on each one only when all segments entering its upstream manhole are designed:
 * it sums their areas, takes the longest time to its upstream end, gets q at t1 plus that time,
 * and derives Q from q's printed text. It then picks a diameter and slope by Manning's formula for
 * a full pipe and sets crown and invert levels. A segment that fails is refused and is its own
 * cause; segments below it are blocked and name the first refused one. DesignSewers does not check
 * the settings again, so CheckSewerSettings must pass first.
 */
#include "sewer.h"

#include "number_list.h"
#include "numeric_text.h"
#include "sewer_network.h"
#include "sewer_parts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrelon::design {
namespace {

// Builds the sentence "name：rule，value 不是。", with the setting's field attached so a front end can
// mark the control.
Failure SettingFault(SewerSettingWording wording, SewerSetting setting, std::string_view rule,
                     double value)
{
    return Failure{std::string(wording(setting)) + "：" + std::string(rule) + "，" +
                       NumberText(value) + " 不是。",
                   SewerSettingField(setting)};
}

// Each setting's field, so that a front end can mark the control a
// sentence is about; its name in sentences is the field's own but for P,
// which a sewer design calls the design return period.
struct SettingField {
    SewerSetting setting;
    Field field;
};

constexpr std::array<SettingField, 10> SettingFields = {{
    {SewerSetting::District, Field::District},
    {SewerSetting::Period, Field::Period},
    {SewerSetting::T1, Field::T1},
    {SewerSetting::Roughness, Field::Roughness},
    {SewerSetting::MinVelocity, Field::MinVelocity},
    {SewerSetting::MaxVelocity, Field::MaxVelocity},
    {SewerSetting::Cover, Field::Cover},
    {SewerSetting::LeastDiameter, Field::LeastDiameter},
    {SewerSetting::LeastSlope, Field::LeastSlope},
    {SewerSetting::Diameters, Field::Diameters},
}};

// ---------------------------------------------------------------------------
// The hydraulics of a full circular pipe by Manning's formula.

struct PipeChoice {
    double diameter = 0; // mm
    SlopeUnits slopeUnits = 0;
    double capacity = 0; // L/s
};

double FullArea(double diameterMm)
{
    // Millimetres to metres, then πd²/4 in m²: 0.0707 m² for D = 300.
    const double d = diameterMm / 1000;
    return std::numbers::pi * d * d / 4;
}

// (D/4)^(2/3): the hydraulic radius of a full pipe to the two-thirds.
double RadiusTerm(double diameterMm)
{
    return std::pow(diameterMm / 1000 / 4, 2.0 / 3.0);
}

// The slope at which the full-flow velocity is v.
double SlopeForVelocity(double v, double diameterMm, double n)
{
    // Manning's v = (1/n)·R^(2/3)·i^(1/2), solved for i: i = (v·n / R^(2/3))². For v = 0.75, D =
    // 300, n = 0.013: R^(2/3) ≈ 0.1778, so i ≈ 0.003007.
    const double root = v * n / RadiusTerm(diameterMm);
    return root * root;
}

double FullCapacity(double diameterMm, SlopeUnits units, double n)
{
    const double i = static_cast<double>(units) * SlopeUnit;
    // Manning's Q in m³/s, times 1000 for L/s. For D = 300, i = 0.003 and n = 0.013: 76.92 ×
    // 0.0707 × 0.1778 × 0.0548 ≈ 0.0530 m³/s, or about 53.0 L/s.
    return 1 / n * FullArea(diameterMm) * RadiusTerm(diameterMm) * std::sqrt(i) * 1000;
}

// Step 5's slope for one D: the ground's, held between the least slope of
// vmin (and of the least diameter) and the greatest of vmax.
SlopeUnits SlopeFor(double diameterMm, SlopeUnits groundUnits, const SewerSettings &settings)
{
    // The least slope is never below one unit, so a pipe is never laid flat. For D = 300 at vmin
    // 0.75, 0.003007 rounds up to 31 units.
    SlopeUnits low = std::max<SlopeUnits>(
        1, SlopeUnitsUp(SlopeForVelocity(settings.minVelocity, diameterMm, settings.roughness)));
    // The settings' least slope binds only diameters up to the least diameter. For D = 300 it is
    // 30 units, below the 31 that vmin already asks for.
    if (diameterMm <= settings.leastDiameter)
        low = std::max(low, SlopeUnitsUp(settings.leastSlope));
    const SlopeUnits high =
        SlopeUnitsDown(SlopeForVelocity(settings.maxVelocity, diameterMm, settings.roughness));
    // The ground slope is raised to low, then cut to high; if low exceeds high, high is returned.
    return std::min(std::max(groundUnits, low), high);
}

PipeChoice ChoiceAt(double diameterMm, SlopeUnits groundUnits, const SewerSettings &settings)
{
    const SlopeUnits units = SlopeFor(diameterMm, groundUnits, settings);
    return {diameterMm, units, FullCapacity(diameterMm, units, settings.roughness)};
}

} // namespace

Field SewerSettingField(SewerSetting setting)
{
    // Linear search of the ten-entry table; a setting not in it gets Field::None.
    for (const SettingField &each : SettingFields)
        if (each.setting == setting)
            return each.field;
    return Field::None;
}

std::string_view SewerSettingLabel(SewerSetting setting)
{
    return setting == SewerSetting::Period ? "设计重现期 P"
                                           : FieldLabel(SewerSettingField(setting));
}

Outcome<bool> CheckSewerSettings(const SewerSettings &s, SewerSettingWording wording)
{
    // Rejects NaN and both infinities as well as zero and negatives.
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
    // Runs after minVelocity has passed, so the bound it names is a positive number.
    if (!(std::isfinite(s.maxVelocity) && s.maxVelocity > s.minVelocity))
        return SettingFault(wording, SewerSetting::MaxVelocity,
                            "应大于最小设计流速 " + NumberText(s.minVelocity) + " 米/秒",
                            s.maxVelocity);
    if (!(std::isfinite(s.cover) && s.cover >= 0))
        return SettingFault(wording, SewerSetting::Cover, "应为不小于 0 的米数", s.cover);
    if (s.diameters.empty())
        return Failure{std::string(wording(SewerSetting::Diameters)) + "：为空。",
                       Field::Diameters};
    // Each diameter must be in range and strictly above the one before it, so a repeated value is
    // refused as out of order.
    for (std::size_t k = 0; k < s.diameters.size(); ++k) {
        if (!(s.diameters[k] > 0 && s.diameters[k] <= LargestDiameter))
            return SettingFault(wording, SewerSetting::Diameters,
                                "每个管径应为大于 0、不大于 10000 的毫米数", s.diameters[k]);
        if (k > 0 && !(s.diameters[k] > s.diameters[k - 1]))
            return Failure{std::string(wording(SewerSetting::Diameters)) +
                               "：应由小到大、各不相同，" + NumberText(s.diameters[k]) + " 排在 " +
                               NumberText(s.diameters[k - 1]) + " 之后。",
                           Field::Diameters};
    }
    // Checked only after the series is known to be valid, and it needs an exact match with one of
    // its entries.
    if (std::find(s.diameters.begin(), s.diameters.end(), s.leastDiameter) == s.diameters.end())
        return SettingFault(wording, SewerSetting::LeastDiameter, "应为管径系列中的一个",
                            s.leastDiameter);
    if (!(positive(s.leastSlope) && s.leastSlope < 1))
        return SettingFault(wording, SewerSetting::LeastSlope, "应大于 0、小于 1（如 0.003）",
                            s.leastSlope);
    return true;
}

Outcome<std::vector<double>> ParseDiameterSeries(std::string_view text, SewerSettingWording wording)
{
    std::vector<double> series;
    const std::string label(wording(SewerSetting::Diameters));
    std::size_t at = 0;
    // Splits at every comma and passes each piece, empty ones included, to ParseStrictNumber. The
    // first piece that fails ends the parse. Order and range are not checked here.
    while (true) {
        const std::size_t comma = text.find(',', at);
        const std::string_view item =
            text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        const auto value = ParseStrictNumber(item, label, Field::Diameters);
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
    // Rows start Blocked. RefuseFaultyRows and RefuseLoops mark the segments that cannot be
    // designed before the walk begins.
    const SewerNetwork network = ReadNetwork(segments);
    RefuseFaultyRows(segments, network, rows);

    design.order = DesignOrder(network, segments.size());
    std::vector<bool> reached(segments.size(), false);
    for (std::size_t s : design.order)
        reached[s] = true;
    RefuseLoops(segments, network, reached, rows);

    // The segment whose refusal stopped each one not designed.
    std::vector<std::size_t> stoppedBy(segments.size(), NoManhole);
    // Always stores a root cause, so a chain names the first refused segment. If A is refused, B
    // below it gets stoppedBy[B] = A, and C below B also gets A, not B.
    const auto block = [&](std::size_t s, std::size_t cause) {
        const std::size_t root = stoppedBy[cause] == NoManhole ? cause : stoppedBy[cause];
        stoppedBy[s] = root;
        rows[s].state = SewerState::Blocked;
        rows[s].problem =
            "未设计：上游管段 " + segments[root].id + "（" + segments[root].where + "）未能设计。";
    };

    for (std::size_t place = 0; place < design.order.size(); ++place) {
        const std::size_t s = design.order[place];
        SewerRow &row = rows[s];
        row.order = place + 1;
        // A segment refused before the walk is its own root, so the segments below it name it.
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
        // Only the first upstream segment that is not designed is named, even if several are not.
        const auto stopper = std::find_if(incoming.begin(), incoming.end(), [&](std::size_t u) {
            return rows[u].state != SewerState::Designed;
        });
        if (stopper != incoming.end()) {
            block(s, *stopper);
            continue;
        }

        // Step 2: areas.
        row.sumArea = segment.area;
        // Upstream rows already hold their own totals, so adding only the direct incoming segments
        // covers the whole catchment above.
        row.sumRunoffArea = segment.psi * segment.area;
        for (std::size_t u : incoming) {
            row.sumArea += rows[u].sumArea;
            row.sumRunoffArea += rows[u].sumRunoffArea;
        }
        // With no area at all, ψ̄ is set to 0 rather than divided by zero.
        row.meanPsi = row.sumArea > 0 ? row.sumRunoffArea / row.sumArea : 0;

        // Step 3: the time at the upstream end.
        row.upstreamTime = 0;
        // Takes the longest arrival over the incoming pipes. Σt2 of 3 + t2 of 2 against 4 + 0.5
        // gives 5, so t = 15 with the default t1 of 10.
        for (std::size_t u : incoming)
            row.upstreamTime =
                std::max(row.upstreamTime, rows[u].upstreamTime + rows[u].travelTime);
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
        // Multiplied by the unrounded Σψ·F, so a vast total area can overflow to infinity.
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
        // A fixed diameter need not be in the series. It is kept at its own bounded slope, or
        // refused if it cannot carry Q.
        if (segment.diameter) {
            choice = ChoiceAt(*segment.diameter, ground, settings);
            if (choice.capacity < row.flow) {
                Refuse(row, "设计流量 Q = " + row.flowText + " 升/秒超出所定管径 " +
                                DiameterText(choice.diameter) + " 毫米的输水能力：坡度 " +
                                SlopeText(choice.slopeUnits) + "‰ 时只有 " +
                                FixedText(choice.capacity, 1) + " 升/秒。");
                stoppedBy[s] = s;
                continue;
            }
            for (std::size_t u : incoming)
                if (rows[u].diameter > choice.diameter)
                    row.notes.push_back("所定管径小于上游管段 " + segments[u].id + " 的 " +
                                        DiameterText(rows[u].diameter) + " 毫米");
        } else {
            // Starts at the largest of the least diameter and every incoming diameter, so an
            // automatic choice never narrows downstream. It takes the first diameter in the series
            // that carries Q at its own bounded slope.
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
                // When the largest diameter is at least start, the loop tried it last and choice
                // already holds it. Otherwise every diameter was skipped and choice is still
                // empty, so the largest is evaluated here for the sentence.
                const PipeChoice biggest =
                    largest >= start ? choice : ChoiceAt(largest, ground, settings);
                Refuse(row, "设计流量 Q = " + row.flowText + " 升/秒超出管径系列：最大的 " +
                                DiameterText(largest) + " 毫米在坡度 " +
                                SlopeText(biggest.slopeUnits) + "‰ 时输水能力只有 " +
                                FixedText(biggest.capacity, 1) + " 升/秒。");
                stoppedBy[s] = s;
                continue;
            }
        }
        row.diameter = choice.diameter;
        row.slopeUnits = choice.slopeUnits;
        row.capacity = choice.capacity;

        // Step 6: velocity and time in the pipe.
        const double length = segment.length.value();
        // The velocity of full flow is Q' in m³/s over the full area. At 0.0031 in a 300 mm pipe,
        // v ≈ 0.762 m/s, so 50 m takes 50 / (60 × 0.762) ≈ 1.09 minutes.
        row.velocity = row.capacity / 1000 / FullArea(row.diameter);
        row.travelTime = length / (60 * row.velocity);

        // Step 7: levels, crown to crown.
        row.fall = row.slope() * length;
        const double groundFrom = segment.groundFrom.value();
        const double groundTo = segment.groundTo.value();
        // The crown keeps the cover at both ends. The downstream ground, raised by the fall, can
        // be the lower bound. With ground 10.00 and 9.80, cover 0.7 and fall 0.155: min(9.30,
        // 9.255) = 9.255.
        row.crownFrom = std::min(groundFrom - settings.cover, groundTo - settings.cover + row.fall);
        for (std::size_t u : incoming)
            row.crownFrom = std::min(row.crownFrom, rows[u].crownTo);
        row.invertFrom = row.crownFrom - row.diameter / 1000;
        row.invertTo = row.invertFrom - row.fall;
        row.crownTo = row.crownFrom - row.fall;
        row.depthFrom = groundFrom - row.invertFrom;
        row.depthTo = groundTo - row.invertTo;
        for (std::size_t u : incoming) {
            // How far an incoming invert lies above this one. Only a drop of more than NotedDrop
            // becomes a note.
            const double drop = rows[u].invertTo - row.invertFrom;
            if (drop > NotedDrop)
                row.notes.push_back("检查井 " + segment.from + " 跌水 " + FixedText(drop, 3) +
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
        // The walk is bounded by the segment count, so going round a loop cannot run forever. It
        // follows the first unreached incoming segment and stops at a refused one or where none is
        // left unreached.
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

    // Every row ends in exactly one of the three states, so the counts add up to the number of
    // segments.
    for (const SewerRow &row : rows) {
        design.designed += row.state == SewerState::Designed;
        design.refused += row.state == SewerState::Refused;
        design.blocked += row.state == SewerState::Blocked;
    }
    return design;
}

} // namespace tavrelon::design
