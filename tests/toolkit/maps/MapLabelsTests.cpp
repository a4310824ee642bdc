#include "Toolkit/Maps/MapLabels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Vantrel;
using namespace Vantrel::Maps;

namespace {

constexpr float Unbounded = std::numeric_limits<float>::infinity();

// Every text is 10 pixels per character wide.
std::vector<std::string> Placed(const std::vector<PendingLabel>& candidates) {
    std::vector<std::string> texts;
    for (const auto& p : MapLabelPlacer::Place(
             candidates, [](const std::string&text, bool) { return float(text.size()) * 10; }))
        texts.push_back(p.Candidate->Text);
    return texts;
}

PendingLabel At(std::string text, float x, float y, int32_t layer = 0, bool selected = false) {
    return {std::move(text), x, y, false, true, layer, selected, true, 0, Unbounded};
}

PendingLabel OnRoad(std::string text, float x, float y, float run, float angle = 0) {
    return {std::move(text), x, y, false, true, 0, false, true, angle, run};
}

TEST(MapLabelPlacementTest, PriorityOrder) {
    // Later layer wins; within a layer the first proposed; a selected label beats any layer.
    EXPECT_EQ(std::vector<std::string>{"upper"},
              Placed({At("lower", 100, 100, 0), At("upper", 100, 100, 1)}));
    EXPECT_EQ(std::vector<std::string>{"first"}, Placed({At("first", 100, 100), At("second", 100, 100)}));
    EXPECT_EQ(std::vector<std::string>{"chosen"},
              Placed({At("upper", 100, 100, 3), At("chosen", 100, 100, 0, true)}));
    // Unconstrained labels go before road labels of the same layer, longer runs before shorter.
    EXPECT_EQ((std::vector<std::string>{"pin", "Ash"}),
              Placed({OnRoad("Oak", 300, 100, 100), OnRoad("Ash", 300, 100, 200), At("pin", 600, 100)}));
}

TEST(MapLabelPlacementTest, RoadLabelsFitTheirRunAndAreNotRepeatedNearby) {
    const std::string sixty(6, 'x');
    EXPECT_TRUE(Placed({OnRoad(sixty, 100, 100, 65)}).empty());
    EXPECT_EQ(1u, Placed({OnRoad(sixty, 100, 100, 68)}).size());
    EXPECT_EQ(1u, Placed({OnRoad("Elm", 100, 100, 100), OnRoad("Elm", 300, 100, 100)}).size());
    EXPECT_EQ(2u, Placed({OnRoad("Elm", 100, 100, 100), OnRoad("Elm", 500, 100, 100)}).size());
}

TEST(MapLabelPlacementTest, BoxesTouchingEdgeToEdgeBothFitAndRotatedBoundsCount) {
    // 40 wide with 2 pixels either side: the boxes of labels 44 apart touch.
    EXPECT_EQ(2u, Placed({At("abcd", 100, 100), At("efgh", 144, 100)}).size());
    EXPECT_EQ(1u, Placed({At("abcd", 100, 100), At("efgh", 143, 100)}).size());
    const auto placed =
        MapLabelPlacer::Place({OnRoad("Diagonal", 200, 200, 200, 45)},
                              [](const std::string& t, bool) { return float(t.size()) * 10; });
    ASSERT_EQ(1u, placed.size());
    const auto& box = placed[0].Box;
    // Half width 42 and half height 11 turned by 45°: (42 + 11) × √½ each way.
    EXPECT_NEAR(200 - 53 * std::sqrt(0.5f), box.Left, 1e-3);
    EXPECT_NEAR(196.7f - 53 * std::sqrt(0.5f), box.Top, 1e-3);
    EXPECT_TRUE(Placed({}).empty());
}

TEST(MapLabelPlacementTest, ManyCandidatesKeepTheGreedyResult) {
    // The grid finds the same collisions as a scan of every placed box would.
    std::vector<PendingLabel> candidates;
    for (int i = 0; i < 400; ++i)
        candidates.push_back(
            At("L" + std::to_string(i), float((i * 37) % 500), float((i * 53) % 400), i % 3));
    const auto placed =
        MapLabelPlacer::Place(candidates, [](const std::string& t, bool) { return float(t.size()) * 7; });
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const auto& a = placed[i].Box;
            const auto& b = placed[j].Box;
            EXPECT_FALSE(a.Right > b.Left && b.Right > a.Left && a.Bottom > b.Top && b.Bottom > a.Top);
        }
    EXPECT_GT(placed.size(), 40u);
}

} // namespace
