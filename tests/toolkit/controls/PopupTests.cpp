/*
 * Opens flyouts from anchor buttons in a test scene and checks where the card lands, how it closes
 * and how it fades in. Anchor puts a button under the scene's root, MakeFlyout builds a flyout
 * whose closing raises the shared closed counter, and ShowAt joins the two. Positions and pixels
 * are read only after a frame, because a frame lays out and draws the popup.
 */
#include "OverlayTestScene.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Flyout.h"

using namespace Vantrel;

namespace {

// A fixed-size body for flyouts.
class Block : public Panel {
public:
    // Only the size matters to a flyout: it moves the body to its own place inside the card's
    // padding.
    explicit Block(Gfx::Size size) { SetBounds(Gfx::Rect::FromXYWH(0, 0, size.Width, size.Height)); }
};

class PopupTest : public Testing::OverlayScene {
protected:
    std::shared_ptr<Button> Anchor(Gfx::Rect bounds) {
        // The button goes under the root because ShowAt refuses an anchor that is in no scene.
        auto anchor = AddToRoot(std::make_shared<Button>("Anchor"));
        anchor->SetBounds(bounds);
        return anchor;
    }
    std::shared_ptr<Flyout> MakeFlyout(Gfx::Size size = {100, 60}) {
        auto flyout = std::make_shared<Flyout>(std::make_shared<Block>(size));
        // The callback holds the fixture by raw pointer, so it may only fire while the fixture
        // lives.
        flyout->SetClosed([this] { ++closed; });
        return flyout;
    }
    int closed = 0;
};

TEST_F(PopupTest, FlyoutPlacementFollowsTheAnchorAndStaysInsideTheWindow) {
    struct Case {
        const char* Name;
        Gfx::Rect Anchor;
        bool AlignEnd;
        Gfx::Rect Expected;
    };
    // Content 100 × 60 with padding 12 makes a 124 × 84 card, 4 away from the anchor.
    const Case cases[] = {
        {"below, left-aligned", Gfx::Rect::FromXYWH(40, 20, 80, 28), false,
         Gfx::Rect::FromXYWH(40, 52, 124, 84)},
        {"below, end-aligned", Gfx::Rect::FromXYWH(200, 20, 80, 28), true,
         Gfx::Rect::FromXYWH(156, 52, 124, 84)},
        {"near the bottom, flips above", Gfx::Rect::FromXYWH(40, 240, 80, 28), false,
         Gfx::Rect::FromXYWH(40, 240 - 4 - 84, 124, 84)},
        {"near the right, pushed left", Gfx::Rect::FromXYWH(340, 20, 50, 28), false,
         Gfx::Rect::FromXYWH(400 - 4 - 124, 52, 124, 84)},
        {"near the left, pushed right", Gfx::Rect::FromXYWH(0, 20, 50, 28), true,
         Gfx::Rect::FromXYWH(4, 52, 124, 84)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto anchor = Anchor(c.Anchor);
        Frame();
        auto flyout = MakeFlyout();
        flyout->SetAlignEnd(c.AlignEnd);
        flyout->ShowAt(anchor);
        Frame();
        ASSERT_TRUE(flyout->IsOpen());
        EXPECT_EQ(flyout->Popup()->Bounds(), c.Expected);
        EXPECT_EQ(flyout->Content()->Bounds(), c.Expected.Inflate(-12, -12));
        flyout->Hide();
        EXPECT_FALSE(flyout->IsOpen());
        // Drops this case's anchor so that the next case starts with an empty root.
        root->Children().Clear();
    }
}

TEST_F(PopupTest, FlyoutClosesOnAnOutsidePressThatReachesNothingElse) {
    auto anchor = Anchor(Gfx::Rect::FromXYWH(40, 20, 80, 28));
    auto other = Anchor(Gfx::Rect::FromXYWH(250, 250, 80, 28));
    int otherClicks = 0;
    other->Clicked.Add([&] { ++otherClicks; });
    Frame();
    auto flyout = MakeFlyout();
    flyout->ShowAt(anchor);
    Frame();

    // A press inside keeps it open.
    Click(60, 80);
    // The card covers 40 to 164 across and 52 to 136 down, so (60, 80) is inside it.
    EXPECT_TRUE(flyout->IsOpen());
    // This point lies on the other button, which would count a click if the closing press were
    // passed on.
    Click(260, 260);
    EXPECT_FALSE(flyout->IsOpen());
    EXPECT_TRUE(scene->Popups().empty());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(otherClicks, 0);
}

TEST_F(PopupTest, FlyoutOpensOnceAndOnlyFromAnAnchorInAScene) {
    auto flyout = MakeFlyout();
    auto loose = std::make_shared<Button>("Not in a scene");
    // Neither a button outside a scene nor a null anchor opens anything, and neither call throws.
    flyout->ShowAt(loose);
    EXPECT_FALSE(flyout->IsOpen());
    flyout->ShowAt(nullptr);
    EXPECT_FALSE(flyout->IsOpen());

    auto anchor = Anchor(Gfx::Rect::FromXYWH(40, 20, 80, 28));
    Frame();
    Flyout empty;
    auto shared = std::make_shared<Flyout>();
    // The anchor is good here; it is the lack of content that keeps this flyout shut.
    shared->ShowAt(anchor);
    EXPECT_FALSE(shared->IsOpen());

    flyout->ShowAt(anchor);
    // A second ShowAt while open must not stack another popup on the first.
    flyout->ShowAt(anchor);
    EXPECT_EQ(scene->Popups().size(), 1u);
    scene->KeyDown({Key::Escape, KeyModifiers::None});
    EXPECT_FALSE(flyout->IsOpen());
    EXPECT_EQ(closed, 1);

    // Hide when closed does nothing; it can open again afterwards.
    flyout->Hide();
    EXPECT_EQ(closed, 1);
    flyout->ShowAt(anchor);
    EXPECT_TRUE(flyout->IsOpen());
}

TEST_F(PopupTest, PopupsSlideInFromAboveAndFadeIn) {
    auto anchor = Anchor(Gfx::Rect::FromXYWH(40, 20, 80, 28));
    Frame();
    auto body = std::make_shared<Block>(Gfx::Size{100, 60});
    // An opaque plain colour lets a single pixel show how far the fade has come. The point (100,
    // 100) is well inside the body, which covers 52 to 152 by 64 to 124.
    body->SetBackground(0xFFFF0000);
    auto flyout = std::make_shared<Flyout>(body);
    flyout->ShowAt(anchor);
    // Opened between frames: the first frame draws it fully transparent.
    Frame(0);
    EXPECT_NE(surface->PixelAt(100, 100), Gfx::Color(0xFFFF0000));
    Frame(0.09f);
    const auto midway = surface->PixelAt(100, 100);
    EXPECT_NE(midway, Gfx::Color(0xFFFF0000));
    EXPECT_GT(midway.Red(), 0x60);
    // By now 0.29 s have passed in all, the fade is over and the pixel must be the exact body
    // colour.
    Frame(0.2f);
    EXPECT_EQ(surface->PixelAt(100, 100), Gfx::Color(0xFFFF0000));
}

TEST_F(PopupTest, FlyoutMatchesGoldenAt1x) {
    auto anchor = Anchor(Gfx::Rect::FromXYWH(24, 24, 110, 32));
    anchor->SetVariant(ButtonVariant::Secondary);
    anchor->SetTrailingGlyph(IconGlyph::ChevronDown);
    Frame();
    auto body = std::make_shared<Panel>();
    body->SetBounds(Gfx::Rect::FromXYWH(0, 0, 180, 72));
    auto first = std::make_shared<Button>("Export as CSV");
    first->SetVariant(ButtonVariant::Subtle);
    first->SetContentAlignment(Alignment::Start);
    first->SetGlyph(IconGlyph::Document);
    first->SetBounds(Gfx::Rect::FromXYWH(36, 64, 180, 32));
    body->Children().Add(first);
    auto flyout = std::make_shared<Flyout>(body);
    flyout->ShowAt(anchor);
    // The body's final place can be read only after the flyout has been laid out, so this must
    // come before the bounds are copied.
    Settle();
    // The body's child keeps absolute bounds: set them where the flyout put the body.
    first->SetBounds(Gfx::Rect::FromXYWH(body->Bounds().Left, body->Bounds().Top, 180, 32));
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/popup-flyout"));
}

} // namespace
