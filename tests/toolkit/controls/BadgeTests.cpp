/*
 * Checks what a badge writes, how it sizes itself and how its states look. Its content comes from
 * text and count, and that content decides between a small dot and a pill, whose size the badge
 * sets itself during a frame. Content can be tested on a bare badge; bounds and pixels need the
 * scene.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Badge.h"
#include "Toolkit/Core/GlyphFallback.h"

#include <algorithm>

using namespace Vantrel;

namespace {

class BadgeTest : public Testing::PanelsScene {};

TEST(BadgeContentTest, TextWinsOverCountWhichCapsAt99Plus) {
    struct Case {
        std::optional<std::string> Text;
        int32_t Count;
        const char* Expected;
    };
    // Text that is set but empty still beats the count: with 42 the content is empty. Only nullopt
    // hands over to the count, where zero and negative numbers give nothing.
    const Case cases[] = {
        {std::nullopt, 0, ""},    {std::nullopt, -3, ""},     {std::nullopt, 1, "1"},
        {std::nullopt, 99, "99"}, {std::nullopt, 100, "99+"}, {std::string("new"), 5, "new"},
        {std::string(), 42, ""},
    };
    for (const auto& c : cases) {
        Badge badge;
        badge.SetText(c.Text);
        badge.SetCount(c.Count);
        EXPECT_EQ(badge.Content(), c.Expected) << c.Count;
    }
}

TEST_F(BadgeTest, SizesItselfAsADotOrAPillAndIsNeverHit) {
    // The size of 1 by 1 is a placeholder: the frame replaces it and keeps the position.
    auto badge = Add(std::make_shared<Badge>(), Gfx::Rect::FromXYWH(30, 40, 1, 1));
    Frame();
    EXPECT_EQ(badge->Bounds(), Gfx::Rect::FromXYWH(30, 40, 10, 10));
    const auto font = ThemeData::Default()->Typography.Font(11);
    // A narrow content still gets a round pill.
    badge->SetText(std::string("1"));
    // The small font keeps "1" plus padding below 18, so the minimum width decides and the pill is
    // as wide as it is high.
    badge->SetFontSize(6);
    Frame();
    EXPECT_EQ(badge->Bounds(), Gfx::Rect::FromXYWH(30, 40, 18, 18));
    // The text has to go back to nullopt, or it would hide the count set below.
    badge->SetText(std::nullopt);
    badge->SetFontSize(11);
    badge->SetCount(100);
    Frame();
    const float wide = GlyphFallback::Measure("99+", font) + 12;
    // If the text were no wider than the minimum, the next check would not show that the width
    // follows the content.
    ASSERT_GT(wide, 18);
    EXPECT_EQ(badge->Bounds(), Gfx::Rect::FromXYWH(30, 40, wide, 18));
    EXPECT_EQ(scene->FindHit({35, 45}), root);
    // Text set to empty shows the dot whatever the count.
    badge->SetText(std::string());
    Frame();
    EXPECT_EQ(badge->Bounds(), Gfx::Rect::FromXYWH(30, 40, 10, 10));
}

TEST_F(BadgeTest, StatesMatchGoldenAt1x) {
    auto dot = Add(std::make_shared<Badge>(), Gfx::Rect::FromXYWH(20, 20, 1, 1));
    auto one = Add(std::make_shared<Badge>(), Gfx::Rect::FromXYWH(50, 20, 1, 1));
    one->SetCount(3);
    auto many = Add(std::make_shared<Badge>(), Gfx::Rect::FromXYWH(80, 20, 1, 1));
    many->SetCount(250);
    auto text = Add(std::make_shared<Badge>(), Gfx::Rect::FromXYWH(130, 20, 1, 1));
    text->SetText(std::string("Beta"));
    text->SetBackground(Gfx::Color(0xFF0F8A65));
    auto large = Add(std::make_shared<Badge>(), Gfx::Rect::FromXYWH(200, 20, 1, 1));
    large->SetCount(12);
    large->SetFontSize(13);
    (void)dot;
    Frame();
    // The first frame gives the badges their size; the second draws them with that size in place
    // from the start.
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/badge-states"));
}

} // namespace
