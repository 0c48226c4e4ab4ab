#include "profile_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrelon::charts {
namespace {

// A path of pipes of these lengths from J1: pipe k has D = 300 + 10k mm and
// a slope of 10 + k tenths of ‰, so that every label names its pipe; the
// ground falls 5 cm a manhole, and every fifth pipe starts 0.3 m below the
// one before it (a drop, where a manhole has two inverts).
design::SewerProfile Path(const std::vector<double> &lengths)
{
    design::SewerProfile profile;
    profile.title = "纵断面图";
    double chainage = 0;
    double ground = 20;
    double invert = 18.5;
    profile.stations.push_back({"J1", 0, ground});
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const double diameter = 300 + 10 * static_cast<double>(k);
        const auto units = static_cast<design::SlopeUnits>(10 + k);
        const double from = invert - (k % 5 == 4 ? 0.3 : 0);
        const double to = from - static_cast<double>(units) * design::SlopeUnit * lengths[k];
        profile.pipes.push_back({k, chainage, chainage + lengths[k], from + diameter / 1000,
                                 to + diameter / 1000, from, to, diameter, units, lengths[k]});
        chainage += lengths[k];
        ground -= 0.05;
        profile.stations.push_back({"J" + std::to_string(k + 2), chainage, ground});
        invert = to;
    }
    return profile;
}

std::vector<double> Equal(std::size_t pipes, double length)
{
    return std::vector<double>(pipes, length);
}

struct Case {
    const char *name;
    std::vector<double> lengths;
    QSize size;
    bool everyLabel; // room for all of them
};

const Case Cases[] = {
    {"two manholes", {60}, {960, 640}, true},
    {"thirty manholes", Equal(29, 40), {960, 640}, true},
    {"thirty manholes on a small picture", Equal(29, 40), {640, 480}, false},
    {"short pipes among long ones", {80, 80, 2, 80, 80, 1.5, 80}, {960, 640}, false},
    {"eighty manholes", Equal(79, 25), {960, 640}, false},
};

std::vector<const ProfileRow *> Rows(const ProfileLayout &layout)
{
    std::vector<const ProfileRow *> rows{&layout.manholes};
    for (const ProfileRow &row : layout.band)
        rows.push_back(&row);
    return rows;
}

// Each label reads what its station or pipe has, sits in its row at the x
// it belongs to, inside the drawing's width; no two touch, and the path's
// ends always have theirs.
TEST(ProfileLayout, LabelsSitAtTheirManholesAndPipesAndNeverOverlap)
{
    EnsureGuiApplication(); // the layout measures text; nothing here renders first
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.name);
        const design::SewerProfile profile = Path(c.lengths);
        const QRectF area(QPointF(0, 0), QSizeF(c.size));
        const ProfileLayout layout = LayOutProfile(profile, area);
        const std::size_t count = profile.stations.size();
        ASSERT_EQ(layout.stations.size(), count);
        const double first = layout.stations.front();
        const double across = layout.stations.back() - first;
        for (std::size_t k = 0; k < count; ++k)
            EXPECT_NEAR(layout.stations[k],
                        first + across * profile.stations[k].chainage /
                                    profile.stations.back().chainage,
                        1e-6);
        EXPECT_GE(first, layout.plot.left());
        EXPECT_LE(layout.stations.back(), layout.plot.right());
        EXPECT_GE(layout.plot.height(), 100) << "the drawing squeezed out by its table";
        ASSERT_EQ(layout.band.size(), 6u);

        // What each row says of station or pipe k.
        const auto expected = [&](std::size_t row, std::size_t k) -> QStringList {
            const auto level = [](double metres) { return QString::number(metres, 'f', 3); };
            switch (row) {
            case 0:
                return {QString::fromStdString(profile.stations[k].manhole)};
            case 1:
                return {QString::number(300 + 10 * k)};
            case 2:
                return {QString::number((10.0 + static_cast<double>(k)) / 10, 'f', 1)};
            case 3:
                return {QString::number(c.lengths[k])};
            case 4:
                return {level(profile.stations[k].ground)};
            case 5:
                if (k == 0)
                    return {level(profile.pipes.front().invertFrom)};
                if (k == profile.pipes.size())
                    return {level(profile.pipes.back().invertTo)};
                if (k % 5 == 4)
                    return {level(profile.pipes[k - 1].invertTo),
                            level(profile.pipes[k].invertFrom)};
                return {level(profile.pipes[k].invertFrom)};
            default:
                return {}; // the chainages: their own test
            }
        };

        std::vector<QRectF> boxes;
        const auto rows = Rows(layout);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const ProfileRow &row = *rows[r];
            SCOPED_TRACE(row.heading.toStdString());
            const bool pipes = row.kind == ProfileRowKind::Pipes;
            EXPECT_EQ(pipes, r >= 1 && r <= 3);
            std::vector<QStringList> texts(pipes ? count - 1 : count);
            for (const ProfileLabel &label : row.labels) {
                ASSERT_LT(label.index, texts.size());
                const double anchor =
                    pipes ? (layout.stations[label.index] + layout.stations[label.index + 1]) / 2
                          : layout.stations[label.index];
                EXPECT_DOUBLE_EQ(label.anchor, anchor) << label.text.toStdString();
                EXPECT_LE(std::abs(label.box.center().x() - anchor), label.box.width() / 2 + 1e-6)
                    << label.text.toStdString() << " drawn away from its place";
                EXPECT_TRUE(row.box.contains(label.box)) << label.text.toStdString();
                EXPECT_TRUE(area.contains(label.box)) << label.text.toStdString();
                if (pipes) {
                    EXPECT_GE(label.box.left(), layout.stations[label.index]);
                    EXPECT_LE(label.box.right(), layout.stations[label.index + 1]);
                }
                for (const QRectF &other : boxes)
                    EXPECT_FALSE(other.intersects(label.box)) << label.text.toStdString();
                boxes.push_back(label.box);
                texts[label.index] << label.text;
            }
            for (std::size_t k = 0; k < texts.size(); ++k) {
                const bool end = !pipes && (k == 0 || k + 1 == texts.size());
                if (texts[k].isEmpty() && !c.everyLabel && !end)
                    continue; // left out for want of room
                if (r < 6)
                    EXPECT_EQ(texts[k], expected(r, k)) << "at " << k;
                else
                    EXPECT_EQ(texts[k].size(), 1) << "at " << k;
            }
        }
    }
}

// A row reads across while its labels fit, and turns upright, not smaller,
// when they crowd: the ground levels of 30 manholes do not fit across
// 960 pixels, their ids do.
TEST(ProfileLayout, CrowdedRowsTurnUpright)
{
    EnsureGuiApplication();
    const auto upright = [](const ProfileRow &row) {
        return !row.labels.empty() && std::all_of(row.labels.begin(), row.labels.end(),
                                                  [](const auto &l) { return l.upright; });
    };
    const auto across = [](const ProfileRow &row) {
        return std::none_of(row.labels.begin(), row.labels.end(),
                            [](const auto &l) { return l.upright; });
    };
    const QRectF area(0, 0, 960, 640);
    const ProfileLayout two = LayOutProfile(Path({60}), area);
    for (const ProfileRow *row : Rows(two))
        EXPECT_TRUE(across(*row)) << row->heading.toStdString();
    const ProfileLayout thirty = LayOutProfile(Path(Equal(29, 40)), area);
    EXPECT_TRUE(across(thirty.manholes));
    EXPECT_TRUE(upright(thirty.band[3])) << "ground";
    EXPECT_TRUE(upright(thirty.band[5])) << "chainage";
    // A pipe too short for its label across has it upright at some length,
    // while its long neighbours keep theirs across.
    bool turned = false;
    for (double length = 1; length <= 20 && !turned; length += 0.5) {
        const ProfileLayout uneven = LayOutProfile(Path({80, 80, length, 80}), area);
        for (const ProfileLabel &label : uneven.band[0].labels) {
            if (label.index != 2) {
                EXPECT_FALSE(label.upright) << label.text.toStdString();
            }
            turned = turned || (label.index == 2 && label.upright);
        }
    }
    EXPECT_TRUE(turned);
}

// 桩号 reads kilometres + metres, the metres to three digits and only the
// decimals the chainage has.
TEST(ProfileLayout, ChainagesReadAsStations)
{
    EnsureGuiApplication();
    const ProfileLayout layout =
        LayOutProfile(Path({50, 62.5, 1121.75, 200.125}), QRectF(0, 0, 1920, 640));
    QStringList texts;
    for (const ProfileLabel &label : layout.band[5].labels)
        texts << label.text;
    EXPECT_EQ(texts, (QStringList{"0+000", "0+050", "0+112.5", "1+234.25", "1+434.375"}));
}

} // namespace
} // namespace tavrelon::charts
