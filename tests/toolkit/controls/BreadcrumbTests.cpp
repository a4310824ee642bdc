/*
 * Checks breadcrumbs from the placed crumbs down to the trail behind them. A trail takes the items
 * and a note and raises events; a strip shows that trail, passes crumb clicks back to it and does
 * neither once detached; the shell source makes a strip for a page that has a trail attached. The
 * pointer tests work out positions from measured text, with 8 px added to each crumb and 20 px for
 * the chevron gap between two crumbs. Clicks on crumbs made by the fixture are gathered in one
 * shared list.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Breadcrumb.h"
#include "Toolkit/Controls/BreadcrumbStrip.h"
#include "Toolkit/Controls/BreadcrumbTrail.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/ShellTrailStrip.h"

#include "vt/exception.h"

using namespace Vantrel;

namespace {

class BreadcrumbTest : public Testing::PanelsScene {
protected:
    // The crumbs start at x = 10 and are centred on y = 27, which the hit tests and clicks below
    // build on.
    std::shared_ptr<Breadcrumb> MakeCrumbs(std::vector<std::string> items, float width = 380) {
        auto crumbs = Add(std::make_shared<Breadcrumb>(), Gfx::Rect::FromXYWH(10, 10, width, 34));
        crumbs->SetItems(std::move(items));
        crumbs->ItemClicked.Add([this](int32_t index) { clicks.push_back(index); });
        return crumbs;
    }
    // The font size has to match the one the crumbs are laid out with, or the computed positions
    // drift.
    static float Width(const std::string& text) {
        return GlyphFallback::Measure(text, ThemeData::Default()->Typography.Font(13.5f));
    }
    // Holds clicked indices in order, from every breadcrumb the test has made.
    std::vector<int32_t> clicks;
};

TEST_F(BreadcrumbTest, PointerClicksFollowEarlierCrumbsOnly) {
    auto crumbs = MakeCrumbs({"Orders", "2024", "ORD-17"});
    Frame();
    const float w0 = Width("Orders");
    // Second crumb's left edge: the control's own 10, the first text, its 8 px of padding and the
    // 20 px chevron gap.
    const float left1 = 10 + w0 + 8 + 20;
    EXPECT_EQ(crumbs->CrumbAt(12), 0);
    EXPECT_EQ(crumbs->CrumbAt(10 + w0 + 7.9f), 0);
    // The chevron gap belongs to no crumb.
    EXPECT_EQ(crumbs->CrumbAt(10 + w0 + 8 + 10), -1);
    // CrumbAt takes scene coordinates, so the control's left edge is part of each value.
    EXPECT_EQ(crumbs->CrumbAt(left1 + 1), 1);
    Click(12, 27);
    Click(10 + w0 + 18, 27);
    Click(left1 + 2, 27);
    // The last crumb is the current location.
    Click(left1 + Width("2024") + 8 + 20 + 2, 27);
    // Four clicks leave two entries: the one in the chevron gap and the one on the last crumb
    // report nothing.
    EXPECT_EQ(clicks, (std::vector<int32_t>{0, 1}));
}

TEST_F(BreadcrumbTest, OverflowCollapsesMiddleCrumbsThenCutsTheLast) {
    const std::vector<std::string> items{"Carrowen", "Bookings", "Rotterdam", "Week 14", "BKG-2024-00017"};
    struct Case {
        float Width;
        std::vector<std::string> Shown;
    };
    // Width at which nothing needs to collapse: five padded crumbs and the four gaps between them.
    // One pixel more shows them all, one pixel less hides "Bookings" behind the ellipsis.
    const float all = [&] {
        float total = 0;
        for (const auto& item : items)
            total += Width(item) + 8;
        return total + 4 * 20;
    }();
    const Case cases[] = {
        {all + 1, items},
        {all - 1, {"Carrowen", "\u2026", "Rotterdam", "Week 14", "BKG-2024-00017"}},
        {Width("Carrowen") + Width("\u2026") + Width("BKG-2024-00017") + 3 * 8 + 2 * 20 + 1,
         {"Carrowen", "\u2026", "BKG-2024-00017"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Width);
        auto crumbs = MakeCrumbs(items, c.Width);
        Frame();
        std::vector<std::string> shown;
        for (const auto& crumb : crumbs->Arrange())
            shown.push_back(crumb.Text);
        EXPECT_EQ(shown, c.Shown);
        // Takes the crumbs away so that the next case is not laid over them at the same place.
        root->Children().Remove(crumbs);
    }
    // Narrower still: the current crumb is cut with an ellipsis and stays inside the width; at the
    // narrowest the root joins the collapsed crumb.
    for (float width : {190.0f, 110.0f}) {
        SCOPED_TRACE(width);
        auto tight = MakeCrumbs(items, width);
        Frame();
        const auto placed = tight->Arrange();
        // At 190 px the root, the ellipsis and the cut last crumb remain; at 110 px only the
        // ellipsis and the last crumb do.
        ASSERT_EQ(placed.size(), width > 150 ? 3u : 2u);
        const auto& last = placed.back();
        // The ellipsis takes three bytes in UTF-8, so four bytes mean that at least one character
        // of the text survived. The substr below relies on this length too.
        ASSERT_GE(last.Text.size(), 4u);
        EXPECT_EQ(last.Text.substr(last.Text.size() - 3), "\u2026");
        EXPECT_LE(last.Left + last.Width + 8, 10 + width + 0.01f);
        // The collapsed crumb leads to the deepest hidden segment.
        const auto& collapsed = placed[placed.size() - 2];
        EXPECT_TRUE(collapsed.Collapsed);
        // Index 3 is "Week 14", the segment just before the current one. The index refers to the
        // full item list, not to the placed crumbs.
        EXPECT_EQ(collapsed.Index, 3);
        // The list outlives the loop pass and would still hold the click of the wider case.
        clicks.clear();
        Click(collapsed.Left + 2, 27);
        EXPECT_EQ(clicks, std::vector<int32_t>{3});
        root->Children().Remove(tight);
    }
}

TEST_F(BreadcrumbTest, KeysWalkAndFollowEarlierCrumbs) {
    auto crumbs = MakeCrumbs({"Orders", "2024", "March", "ORD-17"});
    Frame();
    scene->SetFocus(crumbs);
    // Focus starts on the crumb before the current location: index 2 of four items.
    EXPECT_EQ(crumbs->KeyboardCrumb(), 2);
    scene->KeyDown({Key::Enter, KeyModifiers::None});
    scene->KeyDown({Key::Left, KeyModifiers::None});
    scene->KeyDown({Key::Space, KeyModifiers::None});
    scene->KeyDown({Key::Home, KeyModifiers::None});
    // Home has already reached crumb 0, so Left has nowhere to go and the Enter that follows
    // reports 0.
    scene->KeyDown({Key::Left, KeyModifiers::None});
    scene->KeyDown({Key::Enter, KeyModifiers::None});
    // Right stops before the current location.
    scene->KeyDown({Key::End, KeyModifiers::None});
    scene->KeyDown({Key::Right, KeyModifiers::None});
    scene->KeyDown({Key::Enter, KeyModifiers::None});
    // Enter on 2, Space on 1, Enter on 0, then End and Right both rest on 2 for the last Enter.
    EXPECT_EQ(clicks, (std::vector<int32_t>{2, 1, 0, 2}));
}

TEST_F(BreadcrumbTest, TrailValidatesAndReportsOnlyEarlierClicks) {
    BreadcrumbTrail trail;
    int changes = 0;
    std::vector<int32_t> clicked;
    trail.Changed.Add([&] { ++changes; });
    trail.ItemClicked.Add([&](int32_t i) { clicked.push_back(i); });
    // A default-constructed list counts as null and is refused, unlike an empty vector, which is a
    // valid way to clear the trail.
    EXPECT_THROW(trail.Show(vt::ReadOnlyList<std::string>()), vt::ArgumentNullException);
    trail.Show({"A", "B", "C"});
    trail.ShowNote("3 unsaved", true);
    // One change from Show and one from ShowNote; the refused call raised none although the
    // handler was already added.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(trail.NoteIsWarning());
    for (int32_t i : {-1, 0, 1, 2, 3})
        trail.Click(i);
    // With three items, -1 and 3 are out of range and 2 is the current location, so Click drops
    // them silently.
    EXPECT_EQ(clicked, (std::vector<int32_t>{0, 1}));
}

TEST_F(BreadcrumbTest, AttachOfAndFindKeepTheTrailWithItsOwner) {
    auto page = std::make_shared<Panel>();
    auto left = std::make_shared<Panel>();
    auto deep = std::make_shared<Panel>();
    auto right = std::make_shared<Panel>();
    page->Children().Add(left);
    left->Children().Add(deep);
    page->Children().Add(right);
    auto deepTrail = std::make_shared<BreadcrumbTrail>();
    auto rightTrail = std::make_shared<BreadcrumbTrail>();
    BreadcrumbTrail::Attach(right, rightTrail);
    BreadcrumbTrail::Attach(deep, deepTrail);
    // The search goes depth first in child order: the trail under the left branch wins although
    // the right panel lies nearer to the page and got its trail first.
    EXPECT_EQ(BreadcrumbTrail::Find(page), deepTrail);
    // Of looks at the element itself and not at its descendants.
    EXPECT_EQ(BreadcrumbTrail::Of(page), nullptr);
    auto own = std::make_shared<BreadcrumbTrail>();
    BreadcrumbTrail::Attach(page, own);
    // A trail on the element itself comes before those found below it.
    EXPECT_EQ(BreadcrumbTrail::Find(page), own);

    EXPECT_THROW(BreadcrumbTrail::Attach(nullptr, own), vt::ArgumentNullException);
    EXPECT_THROW(BreadcrumbTrail::Attach(page, nullptr), vt::ArgumentNullException);
    EXPECT_THROW(BreadcrumbTrail::Of(nullptr), vt::ArgumentNullException);
    EXPECT_THROW(BreadcrumbTrail::Find(nullptr), vt::ArgumentNullException);

    // The owner keeps its trail, and the trail goes with the owner.
    std::weak_ptr<BreadcrumbTrail> weakTrail = deepTrail;
    std::weak_ptr<UiElement> weakOwner = deep;
    // From here only the attachment keeps the trail alive.
    deepTrail.reset();
    EXPECT_FALSE(weakTrail.expired());
    left->Children().Clear();
    // Both the parent's child list and this local pointer held the panel, so both must let go
    // before it can expire.
    deep.reset();
    EXPECT_TRUE(weakOwner.expired());
    EXPECT_TRUE(weakTrail.expired());
    // Another trail replaces the earlier one of the same owner.
    BreadcrumbTrail::Attach(page, rightTrail);
    EXPECT_EQ(BreadcrumbTrail::Of(page), rightTrail);
}

TEST_F(BreadcrumbTest, StripFollowsTheTrailUntilDetached) {
    auto trail = std::make_shared<BreadcrumbTrail>();
    auto strip = std::make_shared<BreadcrumbStrip>(trail);
    // Counts changes between having and not having a trail, not each update of its items.
    int flips = 0;
    strip->HasTrailChanged.Add([&] { ++flips; });
    EXPECT_FALSE(strip->HasTrail());
    EXPECT_FALSE(strip->IsVisible());
    trail->Show({"A"});
    EXPECT_EQ(flips, 1);
    trail->Show({"A", "B"});
    trail->Show({"A", "B", "C"});
    EXPECT_EQ(flips, 1);
    trail->ShowNote("Saved", false);
    EXPECT_EQ(strip->NoteLabel()->Text(), "Saved");
    EXPECT_EQ(strip->NoteLabel()->Color(), Colors().TextMuted);
    trail->ShowNote("Unsaved", true);
    EXPECT_EQ(strip->NoteLabel()->Color(), Colors().StatusWarnText);
    trail->Show(std::vector<std::string>{});
    // An empty item list hides the strip again, and a note shown earlier does not keep it visible.
    EXPECT_EQ(flips, 2);
    EXPECT_FALSE(strip->IsVisible());

    std::vector<int32_t> clicked;
    trail->ItemClicked.Add([&](int32_t i) { clicked.push_back(i); });
    trail->Show({"A", "B"});
    strip->Crumbs()->ItemClicked.Raise(0);
    strip->Detach();
    // The trail still holds "A" and "B" here, so index 0 would count as a valid click. Raising it
    // before Show({"X"}) proves that Detach cut the link, not the trail's own check.
    strip->Crumbs()->ItemClicked.Raise(0);
    trail->Show({"X"});
    EXPECT_EQ(clicked, std::vector<int32_t>{0});
    // The crumbs keep the last items they got before Detach.
    EXPECT_EQ(strip->Crumbs()->Items(), (std::vector<std::string>{"A", "B"}));
    EXPECT_THROW(BreadcrumbStrip(nullptr), vt::ArgumentNullException);
}

TEST_F(BreadcrumbTest, ShellSourceMakesStripsOnlyForPagesWithATrail) {
    auto page = std::make_shared<Panel>();
    EXPECT_EQ(ShellTrailStrip::Source()(page), nullptr);
    auto trail = std::make_shared<BreadcrumbTrail>();
    BreadcrumbTrail::Attach(page, trail);
    auto strip = ShellTrailStrip::Source()(page);
    ASSERT_NE(strip, nullptr);
    // An attached trail is enough to get a strip, even while it has no items.
    EXPECT_FALSE(strip->HasTrail());
    int flips = 0;
    auto subscription = strip->HasTrailChanged().Subscribe([&] { ++flips; });
    trail->Show({"Home", "Orders"});
    EXPECT_TRUE(strip->HasTrail());
    EXPECT_EQ(flips, 1);
    strip->Detach();
    trail->Show(std::vector<std::string>{});
    // Emptying the trail would have been a second flip had the strip still listened.
    EXPECT_EQ(flips, 1);
}

TEST_F(BreadcrumbTest, StripMatchesGoldenAt1x) {
    auto trail = std::make_shared<BreadcrumbTrail>();
    trail->Show({"Bookings", "Rotterdam", "BKG-2024-00017"});
    trail->ShowNote("Unsaved changes", true);
    auto strip = Add(std::make_shared<BreadcrumbStrip>(trail), Gfx::Rect::FromXYWH(0, 0, 400, 34));
    auto overflowTrail = std::make_shared<BreadcrumbTrail>();
    overflowTrail->Show({"Carrowen", "Bookings", "Rotterdam", "Week 14", "BKG-2024-00017"});
    overflowTrail->ShowNote("Read only", false);
    auto narrow = Add(std::make_shared<BreadcrumbStrip>(overflowTrail), Gfx::Rect::FromXYWH(0, 50, 300, 34));
    // The lower strip is hovered and has keyboard focus on its first crumb.
    Frame();
    scene->SetFocus(narrow->Crumbs());
    scene->KeyDown({Key::Home, KeyModifiers::None});
    // Half the strip's height of 34 below its top at 50 gives y = 67.
    scene->PointerMove({40, 67});
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/breadcrumb-strips"));
}

} // namespace
