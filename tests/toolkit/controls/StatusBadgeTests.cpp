/*
 * Checks the status badge: its colours and caption, its measured width, and the menu through which
 * a new state is requested. MakeBadge gives each badge a placeholder size of 1 by 1, and a frame
 * lets it measure itself, so Frame has to run before a test reads bounds or clicks. A badge with
 * transitions opens a menu on a press, and choosing a row raises TransitionRequested but leaves
 * the current state as it was; setting the new one is up to the listener.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/MenuPopup.h"
#include "Toolkit/Controls/StatusBadge.h"

#include <cmath>

using namespace Vantrel;

namespace {

class StatusBadgeTest : public Testing::PanelsScene {
protected:
    std::shared_ptr<StatusBadge> MakeBadge(float x, float y, std::shared_ptr<StatusOption> current,
                                           std::vector<std::shared_ptr<StatusOption>> transitions = {}) {
        auto badge = std::make_shared<StatusBadge>();
        badge->SetCurrent(std::move(current));
        badge->Transitions() = std::move(transitions);
        badge->SetBounds(Gfx::Rect::FromXYWH(x, y, 1, 1));
        return Add(badge);
    }
    // Returns null when no popup is open, and also when the topmost one is not a menu.
    std::shared_ptr<MenuPopup> OpenMenu() const {
        return scene->Popups().empty() ? nullptr
                                       : std::dynamic_pointer_cast<MenuPopup>(scene->Popups().back().Element);
    }
    // The label fills the first two arguments alike. Without a menu label the menu shows the label
    // itself.
    static std::shared_ptr<StatusOption> Option(std::string label, StatusTone tone,
                                                std::optional<std::string> menuLabel = std::nullopt) {
        return std::make_shared<StatusOption>(label, label, tone, std::move(menuLabel));
    }

    std::shared_ptr<StatusOption> draft = Option("Draft", StatusTone::Neutral);
    // The one option here whose menu text differs from its label, so a test can tell which of the
    // two the menu uses.
    std::shared_ptr<StatusOption> approved = Option("Approved", StatusTone::Pass, "Approve");
    std::shared_ptr<StatusOption> rejected = Option("Rejected", StatusTone::Fail);
};

TEST_F(StatusBadgeTest, ToneColorsFollowTheThemePassedIn) {
    for (const auto& theme : {ThemeData::Dark(), ThemeData::Light()}) {
        const auto& c = theme->Colors;
        using Pair = std::pair<Gfx::Color, Gfx::Color>;
        // Each pair is compared with the palette of the theme passed in. Warn uses one colour for
        // both halves, and numbers outside the enum fall back to the pair of Neutral.
        const std::vector<std::pair<StatusTone, Pair>> cases{
            {StatusTone::Neutral, {c.TextMuted, c.Border}},
            {StatusTone::Pass, {c.StatusPassText, c.StatusPass}},
            {StatusTone::Warn, {c.StatusWarnText, c.StatusWarnText}},
            {StatusTone::Fail, {c.StatusFail, c.StatusFail}},
            {StatusTone::New, {c.StatusNew, c.StatusNew}},
            {static_cast<StatusTone>(42), {c.TextMuted, c.Border}},
            {static_cast<StatusTone>(-1), {c.TextMuted, c.Border}},
        };
        for (const auto& [tone, expected] : cases)
            EXPECT_EQ(StatusBadge::ToneColors(*theme, tone), expected) << static_cast<int>(tone);
    }
    // The two themes must differ here, or a mapping that ignored its argument could pass the loop
    // above.
    EXPECT_NE(StatusBadge::ToneColors(*ThemeData::Dark(), StatusTone::Pass),
              StatusBadge::ToneColors(*ThemeData::Light(), StatusTone::Pass));
}

TEST_F(StatusBadgeTest, CaptionIsUpperCaseOrADash) {
    StatusBadge badge;
    // No current state is set yet, so the dash stands in for a label.
    EXPECT_EQ(badge.Caption(), "\u2014");
    badge.SetCurrent(Option("in review", StatusTone::Warn));
    EXPECT_EQ(badge.Caption(), "IN REVIEW");
    badge.SetCurrent(Option("straße", StatusTone::Warn));
    // Per-character invariant mapping: the sharp s has no single upper-case letter and stays.
    EXPECT_EQ(badge.Caption(), "STRAßE");
}

TEST_F(StatusBadgeTest, WidthCountsTrackingPaddingAndChevron) {
    const auto font = ThemeData::Default()->Typography.SemiBoldFont(12);
    // Letters are measured one by one and added up, the way the expected width is built; tracking
    // adds 0.8 in all for the two letters, and nothing for an empty text.
    const float letters = GlyphFallback::Measure("A", font) + GlyphFallback::Measure("B", font);
    EXPECT_FLOAT_EQ(StatusBadge::TextWidth(font, "AB"), letters + 0.8f);
    EXPECT_FLOAT_EQ(StatusBadge::TextWidth(font, ""), 0);

    auto readOnly = MakeBadge(10, 10, approved);
    auto editable = MakeBadge(10, 50, approved, {rejected});
    Frame();
    EXPECT_FLOAT_EQ(readOnly->MeasuredWidth(), StatusBadge::TextWidth(font, "APPROVED") + 40);
    // Both badges show the same caption, so the difference of 14 is what having transitions adds
    // to the width.
    EXPECT_FLOAT_EQ(editable->MeasuredWidth() - readOnly->MeasuredWidth(), 14);
    // The 1 by 1 size given at creation has been replaced; the position is kept.
    EXPECT_EQ(editable->Bounds(), Gfx::Rect::FromXYWH(10, 50, editable->MeasuredWidth(), 28));
}

TEST_F(StatusBadgeTest, PressOpensTheTransitionsMenuAndAChoiceIsOnlyARequest) {
    auto badge = MakeBadge(200, 20, draft, {approved, rejected});
    std::vector<std::shared_ptr<StatusOption>> requested;
    badge->TransitionRequested.Add([&](const std::shared_ptr<StatusOption>& o) { requested.push_back(o); });
    Frame();
    Click(badge->Bounds().CenterX(), badge->Bounds().CenterY());
    ASSERT_TRUE(badge->IsMenuOpen());
    auto menu = OpenMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Placement(), MenuPlacement::BelowEnd);
    EXPECT_FLOAT_EQ(menu->FontSize(), 13);
    const auto& items = menu->Items();
    // The current state, a separator and the two transitions. The current state heads the list as
    // a disabled row, so it cannot be chosen.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->Text(), "Draft");
    EXPECT_FALSE(items[0]->IsEnabled());
    EXPECT_EQ(items[0]->TextColor(), Colors().TextMuted);
    EXPECT_EQ(items[0]->Glyph(), IconGlyph::Circle);
    EXPECT_EQ(items[0]->GlyphColor(), Colors().TextMuted);
    EXPECT_TRUE(items[1]->IsSeparator());
    EXPECT_EQ(items[2]->Text(), "Approve");
    EXPECT_EQ(items[2]->GlyphColor(), Colors().StatusPassText);
    EXPECT_EQ(items[3]->Text(), "Rejected");

    // A second press while the menu is open opens nothing more.
    badge->OnPointerDown({badge->Bounds().CenterX(), badge->Bounds().CenterY(), 0});
    EXPECT_EQ(scene->Popups().size(), 1u);

    Frame();
    // Row 2 is the first transition, after the heading and the separator.
    const auto row = menu->RowAt(2)->Bounds();
    Click(row.CenterX(), row.CenterY());
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], approved);
    // The choice is reported with the same option object that was put in the list, and the badge
    // still shows the draft.
    EXPECT_EQ(badge->Current(), draft);
    EXPECT_TRUE(scene->Popups().empty());
    EXPECT_FALSE(badge->IsMenuOpen());

    // Closed by Escape, then the next press opens it again.
    Frame();
    Click(badge->Bounds().CenterX(), badge->Bounds().CenterY());
    ASSERT_TRUE(badge->IsMenuOpen());
    Frame();
    scene->KeyDown({Key::Escape});
    EXPECT_FALSE(badge->IsMenuOpen());
    Click(badge->Bounds().CenterX(), badge->Bounds().CenterY());
    EXPECT_TRUE(badge->IsMenuOpen());
    // An outside click closes it too.
    Frame();
    Click(5, 290);
    EXPECT_FALSE(badge->IsMenuOpen());
}

TEST_F(StatusBadgeTest, NoMenuWithoutTransitionsForTheSecondaryButtonOrWhenDisabled) {
    auto readOnly = MakeBadge(10, 10, approved);
    auto badge = MakeBadge(10, 60, approved, {rejected});
    Frame();
    // Three reasons for no menu, one after the other: no transitions, the secondary button, and a
    // disabled badge.
    Click(readOnly->Bounds().CenterX(), readOnly->Bounds().CenterY());
    Click(badge->Bounds().CenterX(), badge->Bounds().CenterY(), 1);
    EXPECT_TRUE(scene->Popups().empty());
    badge->SetIsEnabled(false);
    Frame();
    Click(badge->Bounds().CenterX(), badge->Bounds().CenterY());
    EXPECT_TRUE(scene->Popups().empty());
    // Without a current state the menu lists only the transitions.
    badge->SetIsEnabled(true);
    badge->SetCurrent(nullptr);
    // The caption is now the dash, so the badge has to measure itself again before its bounds are
    // used for the click.
    Frame();
    Click(badge->Bounds().Left + 5, badge->Bounds().CenterY());
    ASSERT_TRUE(OpenMenu());
    // Neither the heading row nor the separator is added.
    EXPECT_EQ(OpenMenu()->Items().size(), 1u);
}

TEST_F(StatusBadgeTest, HoverEasesOnlyOnBadgesWithTransitions) {
    auto readOnly = MakeBadge(10, 10, approved);
    auto badge = MakeBadge(10, 60, approved, {rejected});
    Frame();
    scene->PointerMove({20, 74});
    Frame(0.05f);
    // Halfway through the 0.1 s ease, about 0.9.
    EXPECT_NEAR(badge->HoverProgress(), 1 - std::exp(-4.6f * 0.05f / 0.1f), 1e-5);
    scene->PointerMove({20, 24});
    Frame(0.05f);
    // Exactly zero, not merely small: without transitions the hover does not start to ease at all.
    EXPECT_EQ(readOnly->HoverProgress(), 0);
}

TEST_F(StatusBadgeTest, StatesMatchGoldenAt1x) {
    MakeBadge(20, 20, draft, {approved});
    MakeBadge(20, 60, approved);
    MakeBadge(20, 100, Option("blocked", StatusTone::Fail), {draft});
    MakeBadge(20, 140, Option("Pending", StatusTone::Warn), {approved});
    MakeBadge(20, 180, nullptr);
    auto disabled = MakeBadge(20, 220, Option("New", StatusTone::New), {approved});
    disabled->SetIsEnabled(false);
    // Placed in a column of its own, so its open menu has room beside the other badges.
    auto open = MakeBadge(240, 20, Option("New", StatusTone::New), {approved, rejected});
    Frame();
    scene->PointerMove({30, 154});
    Click(open->Bounds().CenterX(), open->Bounds().CenterY());
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/status-badge-states"));
}

} // namespace
