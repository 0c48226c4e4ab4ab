// The storm sewer rule on networks small enough to work by hand: each
// expected figure below comes from the rule's steps, the working in the
// comments (天河区, P = 3 years, t1 = 10 min, n = 0.013 unless said).
#include "sewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrelon::design {
namespace {

struct Row {
    const char *id, *from, *to, *length;
    double area, psi;
    const char *groundFrom, *groundTo;
    double diameter = 0; // 0: chosen by the rule
};

Decimal Exact(const char *text)
{
    auto value = ParseDecimal(text, "test");
    EXPECT_TRUE(value) << text;
    return value ? *value : Decimal{};
}

std::vector<SewerSegment> Network(std::initializer_list<Row> rows)
{
    std::vector<SewerSegment> segments;
    for (const Row &row : rows) {
        SewerSegment s;
        s.id = row.id;
        s.from = row.from;
        s.to = row.to;
        s.length = Exact(row.length);
        s.area = row.area;
        s.psi = row.psi;
        s.groundFrom = Exact(row.groundFrom);
        s.groundTo = Exact(row.groundTo);
        if (row.diameter > 0)
            s.diameter = row.diameter;
        s.where = "第 " + std::to_string(segments.size() + 2) + " 行";
        segments.push_back(std::move(s));
    }
    return segments;
}

SewerSettings Tianhe(double period = 3)
{
    SewerSettings settings;
    settings.district = *FindDistrict("天河区");
    settings.period = period;
    return settings;
}

// The texts of SewerColumns by name.
std::string Text(const SewerRow &row, std::string_view column)
{
    const auto texts = SewerRowTexts(row);
    for (std::size_t c = 0; c < SewerColumns.size(); ++c)
        if (SewerColumns[c].starts_with(column))
            return texts[c];
    ADD_FAILURE() << "no column " << column;
    return {};
}

TEST(GroundSlope, ComesFromTheDecimalsAsTyped)
{
    struct Case {
        const char *from, *to, *length;
        SlopeUnits units;
    };
    const Case cases[] = {
        {"10.35", "10.00", "50", 70},   // 7.0‰; in doubles 0.35/50 is just below
        {"12.00", "11.82", "60", 30},   // 3.0‰
        {"11.82", "11.75", "70", 10},   // 1.0‰
        {"12.345", "12", "0.7", 4928},  // 0.492857… down to 0.4928
        {"5", "5.000", "40", 0},        // flat
        {"4.9", "5", "40", 0},          // uphill: not below 0
        {"-1.25", "-1.5", "2.5", 1000}, // below datum
        {"0.0001", "0", "1", 1},        {"0.00009", "0", "1", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GroundSlopeUnits(Exact(c.from), Exact(c.to), Exact(c.length)), c.units)
            << c.from << " → " << c.to << " over " << c.length;
    // What doubles would give for the first case.
    EXPECT_LT((10.35 - 10.00) / 50 * 10000, 70);
}

TEST(GroundSlope, DecimalsReadAsTheNumbersAreTyped)
{
    EXPECT_EQ(Exact("１２．５").units, 125); // full-width, as a Chinese input method types
    EXPECT_EQ(Exact("１２．５").scale, 1);
    EXPECT_EQ(Exact("-0.050").units, -50);
    EXPECT_EQ(Exact("-0.050").scale, 3);
    EXPECT_EQ(Exact(" 7 ").units, 7);
    EXPECT_FALSE(ParseDecimal("1e3", "管长 L"));
    EXPECT_FALSE(ParseDecimal("0.0000000001", "管长 L")); // 10 decimals
    EXPECT_EQ(ParseDecimal("abc", "管长 L").message(), "管长 L：“abc”不是数字。");
}

TEST(SewerRule, StraightLineWorkedByHand)
{
    const auto segments = Network({
        {"Y1-Y2", "Y1", "Y2", "50", 1.20, 0.65, "12.35", "12.00"},
        {"Y2-Y3", "Y2", "Y3", "60", 0.80, 0.65, "12.00", "11.82"},
    });
    const SewerDesign design = DesignSewers(segments, Tianhe());
    ASSERT_EQ(design.designed, 2u);
    const SewerRow &first = design.rows[0];
    // t = 10, q = 465.897 (the published table), Q = 465.897 × 0.78 = 363.39966.
    EXPECT_EQ(Text(first, "降雨历时t"), "10.00");
    EXPECT_EQ(Text(first, "暴雨强度q"), "465.897");
    EXPECT_EQ(Text(first, "设计流量Q"), "363.400");
    // Ground 7.0‰. 300: Q' = (1/0.013)·0.070686·0.075^(2/3)·√0.007 = 80.9;
    // 400: 174.2; 500: 315.9; 600: 513.7 ≥ 363.4.
    EXPECT_EQ(Text(first, "管径D"), "600");
    EXPECT_EQ(Text(first, "坡度i"), "7.0");
    EXPECT_EQ(Text(first, "输水能力Q'"), "513.7");
    // v = 0.513718 / 0.282743 = 1.8169; t2 = 50 / (60 × 1.8169) = 0.4587.
    EXPECT_EQ(Text(first, "流速v"), "1.82");
    EXPECT_EQ(Text(first, "本段流行时间t2"), "0.46");
    // Crown: min(12.35 − 0.7, 12.00 − 0.7 + 0.35) = 11.65; inverts 11.05, 10.70.
    EXPECT_EQ(Text(first, "起点管顶标高"), "11.650");
    EXPECT_EQ(Text(first, "起点管内底标高"), "11.050");
    EXPECT_EQ(Text(first, "终点管内底标高"), "10.700");
    EXPECT_EQ(Text(first, "起点埋深"), "1.300");
    EXPECT_EQ(Text(first, "终点埋深"), "1.300");

    const SewerRow &second = design.rows[1];
    // Σt2 is the first pipe's t2 unrounded; ΣF = 2, ΣψF = 1.3.
    EXPECT_EQ(second.upstreamTime, first.travelTime);
    EXPECT_EQ(second.duration, 10 + first.travelTime);
    EXPECT_EQ(Text(second, "总汇水面积ΣF"), "2");
    EXPECT_EQ(Text(second, "ΣψF"), "1.3");
    EXPECT_EQ(Text(second, "平均径流系数ψ"), "0.650");
    // q at 10.46 min from the single-period formula; Q = 458.945 × 1.3.
    EXPECT_EQ(Text(second, "暴雨强度q"), "458.945");
    EXPECT_EQ(Text(second, "设计流量Q"), "596.629");
    // Ground 3.0‰ from 600 up: 600 carries 336.3, 700 507.3, 800 724.3.
    EXPECT_EQ(Text(second, "管径D"), "800");
    EXPECT_EQ(Text(second, "坡度i"), "3.0");
    EXPECT_EQ(Text(second, "输水能力Q'"), "724.3");
    // Crown to crown: min(11.30, 11.82 − 0.7 + 0.18, the first's 11.30).
    EXPECT_EQ(Text(second, "起点管顶标高"), "11.300");
    EXPECT_EQ(Text(second, "起点管内底标高"), "10.500");
    EXPECT_EQ(Text(second, "说明"), "");
}

TEST(SewerRule, BranchesJoinWithTheLargerTimeAndEveryArea)
{
    const auto segments = Network({
        {"Y1-Y2", "Y1", "Y2", "50", 1.20, 0.65, "12.35", "12.00"},
        {"Y2-Y3", "Y2", "Y3", "60", 0.80, 0.65, "12.00", "11.82"},
        {"Z1-Z2", "Z1", "Z2", "45", 0.90, 0.70, "12.60", "12.20"},
        {"Z2-Y3", "Z2", "Y3", "40", 0.60, 0.70, "12.20", "11.82"},
        {"Y3-Y4", "Y3", "Y4", "70", 1.50, 0.70, "11.82", "11.75"},
    });
    const SewerDesign design = DesignSewers(segments, Tianhe());
    ASSERT_EQ(design.designed, 5u);
    const auto &rows = design.rows;
    const SewerRow &joined = rows[4];
    // ΣF = 1.5 + (1.2 + 0.8) + (0.9 + 0.6); ΣψF = 1.05 + 1.3 + 1.05.
    EXPECT_EQ(Text(joined, "总汇水面积ΣF"), "5");
    EXPECT_EQ(Text(joined, "ΣψF"), "3.4");
    EXPECT_EQ(Text(joined, "平均径流系数ψ"), "0.680");
    // Σt2 = max(0.4587 + 0.6932 on the main line, 0.4166 + 0.3148 on the branch).
    EXPECT_EQ(joined.upstreamTime, rows[1].upstreamTime + rows[1].travelTime);
    EXPECT_GT(joined.upstreamTime, rows[3].upstreamTime + rows[3].travelTime);
    EXPECT_EQ(Text(joined, "管内流行时间Σt2"), "1.15");
    // Never smaller than either incoming pipe (800 and 600): at 1.0‰, 1350.
    EXPECT_EQ(Text(joined, "管径D"), "1350");
    // Crowns meet at 11.12, so the 800 and 600 inverts lie 0.55 and 0.75 m
    // above the 1350's: both noted.
    EXPECT_EQ(Text(joined, "起点管顶标高"), "11.120");
    EXPECT_EQ(Text(joined, "说明"), "检查井 Y3 跌水 0.550 米（上游管段 Y2-Y3）；"
                                    "检查井 Y3 跌水 0.750 米（上游管段 Z2-Y3）");
    // Each segment once its upstream ones are done, the first ready in input
    // order first: the main line's Y2-Y3 before the branch's Z1-Z2.
    EXPECT_EQ(design.order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

TEST(SewerRule, APipeNeverShrinksAndItsCrownMeetsTheOneAbove)
{
    // Flat ground: 363.400 L/s at the least slopes needs 800 mm at 0.9‰
    // (600 carries 212.7 at 1.2‰, 700 292.9 at 1.0‰). Below it, 50‰ of
    // ground held to vmax's 36.1‰ would let 500 carry it, but a pipe never
    // gets smaller downstream.
    const auto steep = Network({
        {"U", "A", "B", "50", 1.20, 0.65, "9.00", "9.00"},
        {"D", "B", "C", "40", 0.01, 0.65, "9.00", "7.00"},
    });
    SewerDesign design = DesignSewers(steep, Tianhe());
    EXPECT_EQ(Text(design.rows[0], "管径D"), "800");
    EXPECT_EQ(Text(design.rows[0], "坡度i"), "0.9");
    EXPECT_EQ(Text(design.rows[1], "管径D"), "800");
    EXPECT_EQ(Text(design.rows[1], "坡度i"), "36.1");
    // There the crown is held by the cover at C: 7.00 − 0.7 + 1.444.
    EXPECT_EQ(Text(design.rows[1], "起点管顶标高"), "7.744");

    // U's crown ends 0.045 m below the least cover at B; on gentle ground
    // the next crown starts there, under min(8.30, 8.28 + 0.036).
    const auto gentle = Network({
        {"U", "A", "B", "50", 1.20, 0.65, "9.00", "9.00"},
        {"G", "B", "C", "40", 0.01, 0.65, "9.00", "8.98"},
    });
    design = DesignSewers(gentle, Tianhe());
    EXPECT_EQ(Text(design.rows[0], "终点管顶标高"), "8.255");
    EXPECT_EQ(Text(design.rows[1], "坡度i"), "0.9");
    EXPECT_EQ(design.rows[1].crownFrom, design.rows[0].crownTo);
}

TEST(SewerRule, AFlowBelowTheFlowsComingInIsNoted)
{
    // No area joins at Y3: t grows by the second pipe's t2, q falls, and
    // Q = q × 1.3 drops below the 596.629 L/s that Y2-Y3 carries in.
    const auto segments = Network({
        {"Y1-Y2", "Y1", "Y2", "50", 1.20, 0.65, "12.35", "12.00"},
        {"Y2-Y3", "Y2", "Y3", "60", 0.80, 0.65, "12.00", "11.82"},
        {"Y3-Y4", "Y3", "Y4", "40", 0.00, 0.65, "11.82", "11.70"},
    });
    const SewerDesign design = DesignSewers(segments, Tianhe());
    EXPECT_LT(design.rows[2].flow, design.rows[1].flow);
    EXPECT_EQ(Text(design.rows[2], "说明"), "Q 小于上游管段 Q 之和 596.629 升/秒");
    EXPECT_EQ(Text(design.rows[1], "说明"), "");
}

TEST(SewerRule, InputOrderDoesNotChangeTheTable)
{
    const auto forward = Network({
        {"A", "M1", "M2", "30", 0.5, 0.6, "8.00", "7.90"},
        {"B", "M2", "M3", "40", 0.4, 0.6, "7.90", "7.85"},
        {"C", "M3", "M4", "35", 0.3, 0.9, "7.85", "7.70"},
    });
    const auto backward = Network({
        {"C", "M3", "M4", "35", 0.3, 0.9, "7.85", "7.70"},
        {"B", "M2", "M3", "40", 0.4, 0.6, "7.90", "7.85"},
        {"A", "M1", "M2", "30", 0.5, 0.6, "8.00", "7.90"},
    });
    const SewerDesign a = DesignSewers(forward, Tianhe());
    const SewerDesign b = DesignSewers(backward, Tianhe());
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(SewerRowTexts(a.rows[k]), SewerRowTexts(b.rows[2 - k])) << forward[k].id;
}

TEST(SewerRule, FlatSiteTakesTheSlopeOfTheLeastVelocity)
{
    // Flat ground: i = i_low. 300 mm: (0.75 × 0.013 / 0.075^(2/3))² = 3.0058‰,
    // up to 3.1‰, above the least slope 3.0‰; v = 0.76 m/s.
    auto segments = Network({{"F1", "A", "B", "40", 0.05, 0.5, "6.00", "6.00"}});
    SewerDesign design = DesignSewers(segments, Tianhe());
    EXPECT_EQ(Text(design.rows[0], "管径D"), "300");
    EXPECT_EQ(Text(design.rows[0], "坡度i"), "3.1");
    EXPECT_EQ(Text(design.rows[0], "流速v"), "0.76");
    // The crown follows the least cover at the upstream end and sinks by i·L.
    EXPECT_EQ(Text(design.rows[0], "起点管顶标高"), "5.300");
    EXPECT_EQ(Text(design.rows[0], "终点管顶标高"), "5.176");

    // A least slope of 4‰ governs the least diameter only: 400 mm at
    // (0.00975 / 0.1^(2/3))² = 2.048‰, up to 2.1‰.
    SewerSettings steeper = Tianhe();
    steeper.leastSlope = 0.004;
    design = DesignSewers(segments, steeper);
    EXPECT_EQ(Text(design.rows[0], "坡度i"), "4.0");
    segments[0].diameter = 400;
    design = DesignSewers(segments, steeper);
    EXPECT_EQ(Text(design.rows[0], "坡度i"), "2.1");
}

TEST(SewerRule, SteepSiteTakesTheSlopeOfTheGreatestVelocityAndDrops)
{
    // 200‰ of ground. 300 mm at 5 m/s: (5 × 0.013 / 0.075^(2/3))² = 133.59‰,
    // down to 133.5‰: i·L = 6.675 m over 50 m.
    const auto segments = Network({
        {"S1", "A", "B", "50", 0.10, 0.9, "30.00", "20.00"},
        {"S2", "B", "C", "50", 0.10, 0.9, "20.00", "10.00"},
        {"S3", "C", "D", "50", 0.10, 0.9, "10.00", "0.00", 500},
    });
    const SewerDesign design = DesignSewers(segments, Tianhe());
    ASSERT_EQ(design.designed, 3u);
    const auto &rows = design.rows;
    EXPECT_EQ(Text(rows[0], "坡度i"), "133.5");
    EXPECT_LE(rows[0].velocity, 5.0);
    // S1's crown: min(29.30, 19.30 + 6.675) = 25.975, ending at 19.300.
    EXPECT_EQ(Text(rows[0], "起点管顶标高"), "25.975");
    EXPECT_EQ(Text(rows[0], "终点管内底标高"), "19.000");
    // S2's crown: min(19.30, 9.30 + 6.675, 19.30) = 15.975: a drop of
    // 19.000 − 15.675 = 3.325 m at B.
    EXPECT_EQ(Text(rows[1], "起点管内底标高"), "15.675");
    EXPECT_EQ(Text(rows[1], "说明"), "检查井 B 跌水 3.325 米（上游管段 S1）");
    // 500 mm at 5 m/s is exactly 67.6‰: (0.065 / 0.25)² = 0.0676.
    EXPECT_EQ(Text(rows[2], "坡度i"), "67.6");
    EXPECT_EQ(Text(rows[2], "管径D"), "500");
}

TEST(SewerRule, RefusalsStopTheSegmentsBelow)
{
    const auto segments = Network({
        {"Y1-Y2", "Y1", "Y2", "50", 1.20, 0.65, "12.35", "12.00", 300},
        {"Y2-Y3", "Y2", "Y3", "60", 0.80, 0.65, "12.00", "11.82"},
        {"Y3-Y4", "Y3", "Y4", "70", 1.50, 0.70, "11.82", "11.75"},
        {"X1-X2", "X1", "X2", "30", 0.20, 0.65, "9.00", "8.90"},
    });
    const SewerDesign design = DesignSewers(segments, Tianhe());
    // A fixed 300 mm at 7.0‰ carries 80.9 L/s of the 363.400.
    EXPECT_EQ(design.rows[0].state, SewerState::Refused);
    EXPECT_EQ(design.rows[0].problem, "设计流量 Q = 363.400 升/秒超出所定管径 300 毫米的输水能力："
                                      "坡度 7.0‰ 时只有 80.9 升/秒。");
    for (std::size_t k : {1, 2}) {
        EXPECT_EQ(design.rows[k].state, SewerState::Blocked);
        EXPECT_EQ(design.rows[k].problem, "未设计：上游管段 Y1-Y2（第 2 行）未能设计。");
    }
    EXPECT_EQ(design.rows[3].state, SewerState::Designed); // another tree
    EXPECT_EQ((std::array{design.designed, design.refused, design.blocked}),
              (std::array<std::size_t, 3>{1, 1, 2}));

    // A series that ends too soon names its largest pipe.
    SewerSettings short_ = Tianhe();
    short_.diameters = {300, 400};
    const SewerDesign stopped =
        DesignSewers(Network({{"Y1-Y2", "Y1", "Y2", "50", 1.20, 0.65, "12.35", "12.00"}}), short_);
    EXPECT_EQ(stopped.rows[0].problem, "设计流量 Q = 363.400 升/秒超出管径系列：最大的 400 毫米在"
                                       "坡度 7.0‰ 时输水能力只有 174.2 升/秒。");
}

TEST(SewerRule, ARowNamingOnlyItsEndStillStopsTheSegmentBelow)
{
    auto segments = Network({
        {"H", "", "B", "10", 0.1, 0.5, "6", "5.9"},
        {"B-C", "B", "C", "10", 0.1, 0.5, "5.9", "5.8"},
    });
    segments[0].problem = "起点：为空。";
    const SewerDesign design = DesignSewers(segments, Tianhe());
    EXPECT_EQ(design.rows[0].problem, "起点：为空。");
    EXPECT_EQ(design.rows[1].problem, "未设计：上游管段 H（第 2 行）未能设计。");
}

TEST(SewerRule, NetworksThatAreNotForestsAreRefusedRowByRow)
{
    const auto segments = Network({
        {"A-B", "A", "B", "10", 0.1, 0.5, "5", "5"},
        {"B-C", "B", "C", "10", 0.1, 0.5, "5", "5"},
        {"C-A", "C", "A", "10", 0.1, 0.5, "5", "5"},
        {"D-A", "D", "A", "10", 0.1, 0.5, "5.1", "5"}, // drains into the loop
        {"M-N", "M", "N", "10", 0.1, 0.5, "6", "5.9"},
        {"M-P", "M", "P", "10", 0.1, 0.5, "6", "5.9"},
        {"N-Q", "N", "Q", "10", 0.1, 0.5, "5.9", "5.8"},
        {"M-N", "R", "S", "10", 0.1, 0.5, "7", "6.9"},    // an id used before
        {"S-T", "S", "T", "10", 0.1, 0.5, "6.95", "6.8"}, // S given another level
    });
    const SewerDesign design = DesignSewers(segments, Tianhe());
    const std::string loop = "管段构成环路：A-B → B-C → C-A → A-B（第 2 行、第 3 行、第 4 行）；"
                             "雨水无处排出，每个管段应流向出水口。";
    for (std::size_t k : {0, 1, 2}) {
        EXPECT_EQ(design.rows[k].state, SewerState::Refused);
        EXPECT_EQ(design.rows[k].problem, loop);
    }
    EXPECT_EQ(design.rows[3].state, SewerState::Designed);
    const std::string outlets = "检查井 M 有 2 条出流管段（第 6 行 M-N、第 7 行 M-P）；"
                                "每个检查井只能有一条出流管段。";
    EXPECT_EQ(design.rows[4].problem, outlets);
    EXPECT_EQ(design.rows[5].problem, outlets);
    EXPECT_EQ(design.rows[6].problem, "未设计：上游管段 M-N（第 6 行）未能设计。");
    EXPECT_EQ(design.rows[7].problem, "管段编号 M-N 与第 6 行重复；每个管段的编号只能用一次。");
    EXPECT_EQ(design.rows[8].problem, "检查井 S 的地面标高 6.95 与第 9 行给出的 6.9 不同；"
                                      "一个检查井只能有一个地面标高。");
    EXPECT_EQ(design.designed, 1u);
}

TEST(SewerRule, LongLoopsAndManyOutletsAreNamedInShort)
{
    // Eight segments round a loop, and seven leaving one manhole: each row's
    // sentence names five, so a file of such rows cannot grow with its square.
    std::vector<SewerSegment> segments;
    for (int k = 0; k < 8; ++k) {
        const std::string from = "M" + std::to_string(k), to = "M" + std::to_string((k + 1) % 8);
        segments.push_back(Network({{"", "", "", "10", 0.1, 0.5, "5", "5"}})[0]);
        segments.back().id = "L" + std::to_string(k);
        segments.back().from = from;
        segments.back().to = to;
        segments.back().where = "第 " + std::to_string(k + 2) + " 行";
    }
    for (int k = 0; k < 7; ++k) {
        segments.push_back(Network({{"", "O", "", "10", 0.1, 0.5, "5", "5"}})[0]);
        segments.back().id = "O" + std::to_string(k);
        segments.back().to = "P" + std::to_string(k);
        segments.back().where = "第 " + std::to_string(k + 10) + " 行";
    }
    const SewerDesign design = DesignSewers(segments, Tianhe());
    EXPECT_EQ(design.rows[3].problem,
              "管段构成环路：L0 → L1 → L2 → L3 → L4 → …（共 8 段）→ L0（第 2 行、第 3 行、第 4 行、"
              "第 5 行、第 6 行 等）；雨水无处排出，每个管段应流向出水口。");
    EXPECT_EQ(design.rows[14].problem,
              "检查井 O 有 7 条出流管段（第 10 行 O0、第 11 行 O1、第 12 行 O2、第 13 行 O3、"
              "第 14 行 O4 等）；每个检查井只能有一条出流管段。");
}

TEST(SewerRule, SameLevelWrittenTwoWaysIsOneLevel)
{
    const auto segments = Network({
        {"A", "M1", "M2", "30", 0.5, 0.6, "8.0", "7.90"},
        {"B", "M2", "M3", "40", 0.4, 0.6, "7.9", "7.85"},
    });
    EXPECT_EQ(DesignSewers(segments, Tianhe()).designed, 2u);
}

TEST(SewerSettingsCheck, EachSettingNamed)
{
    struct Case {
        void (*change)(SewerSettings &);
        std::string message;
    };
    const Case cases[] = {
        {[](SewerSettings &s) { s.period = 0; }, "设计重现期 P：应为大于 0 的年数，0 不是。"},
        {[](SewerSettings &s) { s.t1 = -5; }, "地面集水时间 t1：应为大于 0 的分钟数，-5 不是。"},
        {[](SewerSettings &s) { s.maxVelocity = 0.75; },
         "最大设计流速：应大于最小设计流速 0.75 米/秒，0.75 不是。"},
        {[](SewerSettings &s) {
             s.diameters = {300, 500, 400};
         },
         "管径系列：应由小到大、各不相同，400 排在 500 之后。"},
        {[](SewerSettings &s) { s.leastDiameter = 350; },
         "最小管径：应为管径系列中的一个，350 不是。"},
        {[](SewerSettings &s) { s.cover = -0.1; },
         "最小覆土厚度：应为不小于 0 的米数，-0.1 不是。"},
    };
    for (const Case &c : cases) {
        SewerSettings settings = Tianhe();
        c.change(settings);
        const auto checked = CheckSewerSettings(settings);
        ASSERT_FALSE(checked) << c.message;
        EXPECT_EQ(checked.message(), c.message);
    }
    EXPECT_TRUE(CheckSewerSettings(Tianhe()));
}

TEST(SewerProfile, LongestPathByDefaultOrTheOneAskedFor)
{
    SewerTable table;
    table.segments = Network({
        {"Y1-Y2", "Y1", "Y2", "50", 1.20, 0.65, "12.35", "12.00"},
        {"Z1-Z2", "Z1", "Z2", "45", 0.90, 0.70, "12.60", "12.20"},
        {"Z2-Y2", "Z2", "Y2", "40", 0.60, 0.70, "12.20", "12.00"},
        {"Y2-Y3", "Y2", "Y3", "60", 0.80, 0.65, "12.00", "11.82"},
    });
    table.settings = Tianhe();
    table.design = DesignSewers(table.segments, table.settings);
    const auto longest = BuildSewerProfile(table);
    ASSERT_TRUE(longest) << longest.message();
    // Z1 → Y3 is 145 m, Y1 → Y3 110 m.
    EXPECT_EQ(longest->title, "纵断面图：Z1 → Y3");
    ASSERT_EQ(longest->stations.size(), 4u);
    EXPECT_EQ(longest->stations[2].manhole, "Y2");
    EXPECT_EQ(longest->stations[3].chainage, 145);
    EXPECT_EQ(longest->pipes[2].segment, 3u);
    EXPECT_EQ(longest->pipes[2].invertFrom, table.design.rows[3].invertFrom);

    const auto asked = BuildSewerProfile(table, "Y1", "Y2");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->pipes.size(), 1u);
    EXPECT_EQ(BuildSewerProfile(table, "Y2", "Z1").message(), "纵断面：检查井 Z1 不在 Y2 的下游。");
    EXPECT_EQ(BuildSewerProfile(table, "Q9").message(), "纵断面：没有从检查井 Q9 流出的管段。");
}

} // namespace
} // namespace tavrelon::design
