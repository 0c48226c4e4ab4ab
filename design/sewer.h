#pragma once

#include "district.h"
#include "intensity.h"
#include "outcome.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Storm sewer design by the rational method: the 雨水管渠水力计算表 of a
// forest of pipe segments, each sized, sloped and levelled after every
// segment that drains into it. DesignSewers follows the numbered rule in
// sewer.cpp step by step, so that a reviewer can recompute any row by hand.
namespace tavrelon::design {

// A decimal exactly as typed: units / 10^scale. Ground levels and lengths
// are kept so, because a slope from them is rounded down to 0.0001 and
// doubles would put 0.35 m over 50 m just below 7.0‰.
struct Decimal {
    std::int64_t units = 0;
    int scale = 0; // decimals, 0 to MaxDecimalScale

    double value() const;
};

inline constexpr int MaxDecimalScale = 9;

// A number as ParseStrictNumber reads it (ASCII or full-width digits, one
// point and sign, blanks around), kept exactly; at most 9 decimals and 15
// significant digits, else refused naming field.
Outcome<Decimal> ParseDecimal(std::string_view text, std::string_view field);

// Slopes are whole units of 0.0001, the 0.1‰ that tables print.
using SlopeUnits = std::int64_t;
inline constexpr double SlopeUnit = 0.0001;

// floor((from − to) / length) in slope units, from the decimals exactly;
// never below 0. length > 0.
SlopeUnits GroundSlopeUnits(Decimal from, Decimal to, Decimal length);

// Beyond any pipe: slopes are held below 1000 (a drop of a kilometre a metre).
inline constexpr SlopeUnits MaxSlopeUnits = 10'000'000;

// A slope computed in doubles within 10⁻⁹ of a multiple of 0.0001 counts as
// that multiple; otherwise up (a least slope) or down (a greatest one).
SlopeUnits SlopeUnitsUp(double slope);
SlopeUnits SlopeUnitsDown(double slope);

inline constexpr std::array<double, 20> DefaultSewerDiameters = {
    300,  400,  500,  600,  700,  800,  900,  1000, 1100, 1200,
    1350, 1500, 1650, 1800, 2000, 2200, 2400, 2600, 2800, 3000};

// mm: no pipe is wider, and beyond it the hydraulics leave doubles.
inline constexpr double LargestDiameter = 10000;

struct SewerSettings {
    const District *district = nullptr; // for segments that name none
    double period = 0;                  // P, years: the designer's choice, no default
    double t1 = 10;                     // minutes of overland flow to the first manhole
    double roughness = 0.013;           // Manning's n
    double minVelocity = 0.75;          // m/s, full flow
    double maxVelocity = 5.0;           // m/s, full flow
    double cover = 0.7;                 // m, least cover to the crown
    double leastDiameter = 300;         // mm
    double leastSlope = 0.003;          // of the least diameter
    std::vector<double> diameters{DefaultSewerDiameters.begin(), DefaultSewerDiameters.end()};
};

// The settings' own fields, for sentences and for marking the option.
enum class SewerSetting : unsigned char {
    District,
    Period,
    T1,
    Roughness,
    MinVelocity,
    MaxVelocity,
    Cover,
    LeastDiameter,
    LeastSlope,
    Diameters,
};

// How a front end names a setting: "--t1" on the command line.
using SewerSettingWording = std::string_view (*)(SewerSetting);
std::string_view SewerSettingLabel(SewerSetting setting); // "地面集水时间 t1"

// The field a setting's failures carry, so that a front end marks its control.
Field SewerSettingField(SewerSetting setting);

// Each setting in its range (the diameters ascending, the least diameter
// one of them, vmin below vmax); the first fault as one sentence, its field
// the setting's.
Outcome<bool> CheckSewerSettings(const SewerSettings &settings,
                                 SewerSettingWording wording = SewerSettingLabel);

// Diameters in mm, comma-separated, ascending: "300,400,500".
Outcome<std::vector<double>> ParseDiameterSeries(std::string_view text,
                                                 SewerSettingWording wording = SewerSettingLabel);

// One pipe segment as read. problem says why the row cannot be designed
// (a number that is not one, a value out of range); the other fields are
// meaningful only when it is empty.
struct SewerSegment {
    std::string id;   // 管段
    std::string from; // upstream manhole
    std::string to;   // downstream manhole
    Decimal length;   // m, > 0
    double area = 0;  // ha, ≥ 0: entering at the upstream manhole
    double psi = 0;   // 0 < ψ ≤ 1
    Decimal groundFrom;
    Decimal groundTo;
    std::optional<double> diameter;     // mm: fixed by the designer
    const District *district = nullptr; // nullptr: the settings'
    std::string where;                  // "第 7 行", for sentences
    std::string problem;
};

enum class SewerState : unsigned char {
    Designed,
    Refused, // the row itself, or the network at it, cannot be designed
    Blocked, // a segment upstream was not designed
};

// One row of the table, every value unrounded.
struct SewerRow {
    SewerState state = SewerState::Blocked; // until the rule reaches it
    std::string problem;                    // Refused: why; Blocked: which segment stopped it
    std::size_t order = 0;     // place in the design order, from 1; 0 when never reached
    double sumArea = 0;        // ΣF, ha
    double sumRunoffArea = 0;  // Σψ·F, ha
    double meanPsi = 0;        // ψ̄ = Σψ·F / ΣF; 0 when ΣF = 0
    double upstreamTime = 0;   // Σt2, min
    double duration = 0;       // t = t1 + Σt2, min
    Intensity q{};             // at (P, t), method auto
    double flow = 0;           // Q = q as shown × Σψ·F, L/s
    std::string flowText;      // Q to three decimals
    double diameter = 0;       // D, mm
    SlopeUnits slopeUnits = 0; // i in units of 0.0001
    double velocity = 0;       // v, m/s, full flow
    double capacity = 0;       // Q', L/s, full flow
    double travelTime = 0;     // t2 = L / (60·v), min
    double fall = 0;           // i·L, m
    double crownFrom = 0, crownTo = 0;
    double invertFrom = 0, invertTo = 0;
    double depthFrom = 0, depthTo = 0; // ground − invert
    std::vector<std::string> notes;    // drops, a fixed D below one upstream

    double slope() const { return static_cast<double>(slopeUnits) * SlopeUnit; }
};

struct SewerDesign {
    std::vector<SewerRow> rows;     // one per segment, in the input's order
    std::vector<std::size_t> order; // the segments reached, in design order
    std::size_t designed = 0;
    std::size_t refused = 0;
    std::size_t blocked = 0;
};

// Only a drop of more than this is noted (跌水), in m.
inline constexpr double NotedDrop = 0.5;

// The rule, step by step, over segments whose settings passed
// CheckSewerSettings.
SewerDesign DesignSewers(std::span<const SewerSegment> segments, const SewerSettings &settings);

// The computed columns, after the input's own, with units.
inline constexpr std::array<std::string_view, 22> SewerColumns = {
    "总汇水面积ΣF（公顷）",
    "ΣψF（公顷）",
    "平均径流系数ψ",
    "管内流行时间Σt2（分钟）",
    "降雨历时t（分钟）",
    "暴雨强度q（升/秒·公顷）",
    "方法",
    "设计流量Q（升/秒）",
    "管径D（毫米）",
    "坡度i（‰）",
    "流速v（米/秒）",
    "输水能力Q'（升/秒）",
    "本段流行时间t2（分钟）",
    "降落量i·L（米）",
    "起点管顶标高（米）",
    "终点管顶标高（米）",
    "起点管内底标高（米）",
    "终点管内底标高（米）",
    "起点埋深（米）",
    "终点埋深（米）",
    "说明",
    "错误",
};

// The row's texts under SewerColumns: values rounded as the rule says (t,
// t2, Σt2 to 2 decimals, q and Q to 3, ψ̄ to 3, i in ‰ to 1, v to 2, Q' to
// 1, levels and depths to 3; ΣF and ΣψF as few decimals as they need, at
// most 6); a row not designed has only its error.
std::array<std::string, SewerColumns.size()> SewerRowTexts(const SewerRow &row);

// The network as read and as designed: what the writers and pictures take.
struct SewerTable {
    std::vector<std::string> header;            // the input's own columns
    std::vector<std::vector<std::string>> rows; // each row's own fields, as read
    std::vector<SewerSegment> segments;         // one per row
    SewerSettings settings;
    SewerDesign design;
};

// Settings and rule source, a line each, for the heads of files.
std::vector<std::string> SewerSettingsLines(const SewerSettings &settings);

// "读入 7 段，设计 6 段，未能设计 1 段：第 8 行。"
std::string SewerSummary(const SewerTable &table);

// The longitudinal profile of one path, downstream from its first manhole.
struct ProfileStation {
    std::string manhole;
    double chainage = 0; // m from the first manhole
    double ground = 0;
};

struct ProfilePipe {
    std::size_t segment = 0; // index into the table's segments
    double fromChainage = 0, toChainage = 0;
    double crownFrom = 0, crownTo = 0, invertFrom = 0, invertTo = 0;
    double diameter = 0;       // mm
    SlopeUnits slopeUnits = 0; // i
    double length = 0;         // m
};

struct SewerProfile {
    std::string title;                    // "纵断面图：A1 → A9"
    std::vector<ProfileStation> stations; // pipes.size() + 1
    std::vector<ProfilePipe> pipes;
};

// From manhole `from` down to `to` ("" for its outfall), every segment on the
// way designed; with both "", the longest such path from a head manhole
// (first in input order among equals).
Outcome<SewerProfile> BuildSewerProfile(const SewerTable &table, std::string_view from = {},
                                        std::string_view to = {});

// The manholes a path starts from, in input order: the upstream manhole of
// each designed segment that no row ends at. BuildSewerProfile(table, head)
// is that head's path to its outfall.
std::vector<std::string> SewerHeadManholes(const SewerTable &table);

} // namespace tavrelon::design
