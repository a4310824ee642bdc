/*
 * Checks where a HeaderBar puts its parts: title and badges run from the left padding, child
 * commands are packed against the right one. Badges are added through AddBadge and commands
 * through Children(), and positions are valid after a frame has laid the bar out. The last test
 * compares the drawn bar with a stored picture.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/HeaderBar.h"

#include <gtest/gtest.h>

namespace Vantrel::Testing {
namespace {

class HeaderBarTest : public PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        header = Add(std::make_shared<HeaderBar>(), Gfx::Rect::FromXYWH(0, 0, Width, 48));
    }
    std::shared_ptr<HeaderBar> header;
};

TEST_F(HeaderBarTest, BadgesFollowTheTitleAndCommandsAlignRight) {
    header->SetTitle("Invoices");
    auto first = std::make_shared<Badge>();
    first->SetText(std::string("12 open"));
    auto second = std::make_shared<Badge>();
    second->SetCount(3);
    header->AddBadge(first);
    header->AddBadge(second);
    // Adding a badge that is already there changes nothing: the bar still has two, in the order of
    // their first adding.
    header->AddBadge(first);
    auto save = std::make_shared<Button>("Save");
    save->SetBounds(Gfx::Rect::FromXYWH(0, 0, 80, 28));
    auto more = std::make_shared<Swatch>(0xFF00C000, Gfx::Rect::FromXYWH(0, 0, 30, 0));
    header->Children().Add(save);
    header->Children().Add(more);
    Frame();

    ASSERT_EQ(header->Badges().size(), 2u);
    const float titleEnd = 16 + header->TitleWidth();
    // A gap of 12 follows the title and 6 separates badges. A badge 18 high is centred in the
    // 48-pixel bar, (48 - 18) / 2 = 15.
    EXPECT_FLOAT_EQ(first->Bounds().Left, titleEnd + 12);
    EXPECT_FLOAT_EQ(second->Bounds().Left, first->Bounds().Right + 6);
    EXPECT_EQ(first->Bounds().Height(), 18);
    EXPECT_EQ(first->Bounds().Top, 15);
    // The last child sits at the right padding; a zero height becomes the bar's height minus 16.
    EXPECT_EQ(more->Bounds(), Gfx::Rect::FromLTRB(400 - 16 - 30, 8, 400 - 16, 40));
    // Placed leftwards from the swatch: 354 - 12 = 342 is the right edge, 342 - 80 = 262 the left.
    // Its own height of 28 is kept and centred, giving 10 to 38.
    EXPECT_EQ(save->Bounds(), Gfx::Rect::FromLTRB(400 - 16 - 30 - 12 - 80, 10, 400 - 16 - 30 - 12, 38));
}

TEST_F(HeaderBarTest, EmptyTitleStartsBadgesAtThePadding) {
    auto badge = std::make_shared<Badge>();
    header->AddBadge(badge);
    Frame();
    // Without a title its gap of 12 goes too, or the badge would start at 28.
    EXPECT_EQ(badge->Bounds().Left, 16);
    EXPECT_TRUE(header->RemoveBadge(badge.get()));
    EXPECT_EQ(header->Children().Count(), 0);
    EXPECT_THROW(header->AddBadge(nullptr), vt::ArgumentNullException);
}

TEST_F(HeaderBarTest, Golden) {
    header->SetTitle("Trips");
    auto badge = std::make_shared<Badge>();
    badge->SetText(std::string("Live"));
    header->AddBadge(badge);
    auto button = std::make_shared<Button>("New trip");
    button->SetGlyph(IconGlyph::Plus);
    button->SetBounds(Gfx::Rect::FromXYWH(0, 0, 100, 28));
    header->Children().Add(button);
    root->SetBackground(Colors().AppBackground);
    // Taller than the bar by 16 rows, so the bar's lower edge is in the picture. The surface has
    // to be replaced before Settle draws on it.
    surface = Gfx::Surface::MakeRaster(Width, 64);
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/headerbar"));
}

} // namespace
} // namespace Vantrel::Testing
