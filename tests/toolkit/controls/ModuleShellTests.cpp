/*
 * Checks how a ModuleShell joins a navigation rail to a page area: changing pages, adding a
 * breadcrumb row above a page that has a trail, bouncing the selection off action rows, and
 * compacting the rail when the shell is narrow. TestShell logs the mount, unmount and shown calls
 * that ShowPage() leads to, while FakeStrip lets a test switch a trail on and off. The last tests
 * need no scene: they build a rail from a ShellDescription, fill a PageHost directly and compare
 * the description records.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/BreadcrumbTrail.h"
#include "Toolkit/Controls/HeaderBar.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Controls/PageHost.h"
#include "Toolkit/Controls/ShellTrailStrip.h"
#include "Toolkit/Core/FreedMemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel::Testing {
namespace {

// A shell as modules write them: the rail in column 0, a page host in column 1, and a log of what
// the shell asked it to do.
class TestShell : public ModuleShell {
public:
    // Host is made by its member initialiser, which runs before this body, so it can be added to
    // column 1 here. A breakpoint of nullopt means that no width forces the rail compact.
    explicit TestShell(std::shared_ptr<NavigationView> nav, std::optional<float> breakpoint = std::nullopt)
        : ModuleShell(std::move(nav)), m_breakpoint(breakpoint) {
        Add(Nav(), 0, 0);
        Add(Host, 0, 1);
    }
    using ModuleShell::SetActionRowIndex;
    using ModuleShell::SetLeadActionCount;
    using ModuleShell::SetLeadActionNames;

    std::optional<float> RailForcedCompactBelow() const override { return m_breakpoint; }

    std::shared_ptr<PageHost> Host = std::make_shared<PageHost>();
    std::vector<std::string> Log;

protected:
    void MountPage(const std::shared_ptr<UiElement>& element) override {
        Log.push_back("mount " + Name(element));
        Host->SetContent(element);
    }
    void UnmountPage(const std::shared_ptr<UiElement>& element) override {
        Log.push_back("unmount " + Name(element));
        Host->SetContent(nullptr);
    }
    void OnPageShown(const std::shared_ptr<UiElement>& page) override {
        Log.push_back("shown " + Name(page));
    }

private:
    // The low byte of the fill identifies a test page: 0xFF000002 logs as 2. An element that is no
    // Swatch, such as the grid wrapped around a page with a strip, logs as grid.
    static std::string Name(const std::shared_ptr<UiElement>& element) {
        if (auto* swatch = dynamic_cast<Swatch*>(element.get()))
            return std::to_string(swatch->Fill.Argb & 0xFF);
        return "grid";
    }
    std::optional<float> m_breakpoint;
};

// A page that records each width the shell hands it, repeats of the same value included, so a test
// can count layouts as well as read the last width. Width is -1 until the first one arrives.
class AwarePage : public Swatch, public ICollapseAware {
public:
    AwarePage() : Swatch(0xFF000003) {}
    float CollapseWidth() const override { return Width; }
    void SetCollapseWidth(float value) override {
        Width = value;
        ++Calls;
    }
    float Width = -1;
    int Calls = 0;
};

// A stand-in strip whose trail presence the test flips.
class FakeStrip : public IShellTrailStrip {
public:
    std::shared_ptr<UiElement> Element() override { return Bar; }
    bool HasTrail() const override { return Trail; }
    vt::Event<>& HasTrailChanged() override { return Changed; }
    void Detach() override { ++Detaches; }
    // The flag changes before the event is raised, since a listener that asks HasTrail() must
    // already get the new answer.
    void SetTrail(bool value) {
        Trail = value;
        Changed.Raise();
    }
    std::shared_ptr<Swatch> Bar = std::make_shared<Swatch>(0xFFC00000);
    bool Trail = false;
    int Detaches = 0;
    vt::Event<> Changed;
};

std::shared_ptr<NavigationView> Rail(std::vector<std::string> captions) {
    auto rail = std::make_shared<NavigationView>();
    for (auto& caption : captions)
        rail->AddItem({caption, {}, IconGlyph::App, std::nullopt});
    return rail;
}

class ModuleShellTest : public PanelsScene {
protected:
    std::shared_ptr<TestShell> MakeShell(std::vector<std::string> captions,
                                         std::optional<float> breakpoint = {}, float width = 400) {
        auto shell = std::make_shared<TestShell>(Rail(std::move(captions)), breakpoint);
        return Add(shell, Gfx::Rect::FromXYWH(0, 0, width, 300));
    }
};

TEST_F(ModuleShellTest, ShowPageSwapsPagesInOrderAndIgnoresTheCurrentOne) {
    auto shell = MakeShell({"Dashboard", "Invoices"});
    auto first = std::make_shared<Swatch>(0xFF000001);
    auto second = std::make_shared<Swatch>(0xFF000002);
    shell->ShowPage(first);
    shell->ShowPage(first);
    shell->ShowPage(second);
    shell->ShowPage(first);
    // The repeated first leaves no trace. Each change unmounts the old page before it mounts the
    // new one, and shown comes last, when the page is in place.
    EXPECT_EQ(shell->Log, (std::vector<std::string>{"mount 1", "shown 1", "unmount 1", "mount 2", "shown 2",
                                                    "unmount 2", "mount 1", "shown 1"}));
    EXPECT_EQ(shell->CurrentPage(), first);
    Frame();
    // The page fills column 1, right of the 220-wide expanded rail.
    EXPECT_EQ(first->Bounds(), Gfx::Rect::FromLTRB(220, 0, 400, 300));
    EXPECT_THROW(shell->ShowPage(nullptr), vt::ArgumentNullException);
}

// Leaving a page gives freed memory back on a pool thread; a burst of page changes (a user clicking
// down the rail) costs one trim, and the next page a moment later another.
TEST_F(ModuleShellTest, PagesLeftGiveFreedMemoryBackOnceABurst) {
    using namespace std::chrono_literals;
    // Trims happen on another thread, so the count is polled, for about 500 × 10 ms = 5 s at most.
    // On a timeout the lambda returns the count it has, and the comparison fails instead of the
    // test hanging. Asking for 0 returns at once.
    const auto trimsReach = [](int64_t count) {
        for (int i = 0; i < 500 && FreedMemoryTrims() < count; ++i)
            std::this_thread::sleep_for(10ms);
        return FreedMemoryTrims();
    };
    auto shell = MakeShell({"Dashboard", "Invoices"});
    auto first = std::make_shared<Swatch>(0xFF000001);
    auto second = std::make_shared<Swatch>(0xFF000002);
    // Clear of any trim an earlier page change asked for.
    std::this_thread::sleep_for(400ms);
    const int64_t before = trimsReach(0);
    // Pages alternate, so every round is a real change; the first round has no page to leave, and
    // the last leaves second showing. ShowPage(first) below is therefore a change too and not an
    // ignored repeat.
    for (int i = 0; i < 20; ++i)
        shell->ShowPage(i % 2 ? second : first);
    EXPECT_EQ(before + 1, trimsReach(before + 1));
    // Another pause gives a late second trim time to show up before the count is checked again.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(before + 1, FreedMemoryTrims());
    shell->ShowPage(first);
    EXPECT_EQ(before + 2, trimsReach(before + 2));
}

TEST_F(ModuleShellTest, TrailGridGrowsItsStripRowWithTheTrail) {
    auto shell = MakeShell({"Dashboard"});
    std::shared_ptr<FakeStrip> strip;
    auto page = std::make_shared<Swatch>(0xFF000001);
    auto plain = std::make_shared<Swatch>(0xFF000002);
    // Asked when a page is shown; null means no strip, and the page is then mounted directly.
    // strip is captured by reference so the test can reach the one made last.
    shell->SetStripSource([&](const std::shared_ptr<UiElement>& p) -> std::shared_ptr<IShellTrailStrip> {
        if (p != page) return nullptr;
        strip = std::make_shared<FakeStrip>();
        return strip;
    });
    shell->ShowPage(page);
    ASSERT_TRUE(strip);
    EXPECT_EQ(shell->Breadcrumbs(), strip);
    // With a strip the shell mounts a grid around it and the page, even while the trail is off and
    // the strip's row takes no height.
    EXPECT_NE(shell->MountedElement(), page);
    Frame();
    EXPECT_EQ(page->Bounds().Top, 0);
    strip->SetTrail(true);
    // The shell lays itself out at once: the strip shows from this moment on.
    EXPECT_EQ(page->Bounds().Top, 34);
    EXPECT_EQ(strip->Bar->Bounds().Height(), 34);
    strip->SetTrail(false);
    EXPECT_EQ(page->Bounds().Top, 0);

    shell->ShowPage(plain);
    // Leaving the page detaches its strip once; showing the page again makes a new one.
    EXPECT_EQ(strip->Detaches, 1);
    EXPECT_EQ(shell->Breadcrumbs(), nullptr);
    EXPECT_EQ(shell->MountedElement(), plain);
    // The old page left the discarded grid, so it can be shown again on its own.
    EXPECT_EQ(page->Bounds().Top, 0);
    shell->ShowPage(page);
    EXPECT_EQ(shell->MountedElement()->Children().Count(), 2);
}

TEST_F(ModuleShellTest, AShellShowsTheBreadcrumbStripOfAPageThatCarriesATrail) {
    auto shell = MakeShell({"Dashboard"});
    auto page = std::make_shared<Swatch>(0xFF000001);
    auto plain = std::make_shared<Swatch>(0xFF000002);
    auto trail = std::make_shared<BreadcrumbTrail>();
    BreadcrumbTrail::Attach(page, trail);
    // No strip source is set here: the shell finds the attached trail by itself, and a page
    // without one gets no strip.
    shell->ShowPage(plain);
    EXPECT_EQ(shell->Breadcrumbs(), nullptr);
    EXPECT_EQ(shell->MountedElement(), plain);

    shell->ShowPage(page);
    ASSERT_NE(std::dynamic_pointer_cast<ShellTrailStrip>(shell->Breadcrumbs()), nullptr);
    // The trail gets its crumbs after the page is already up, and the strip's row still opens.
    trail->Show({"Orders", "ORD-17"});
    Frame();
    EXPECT_EQ(page->Bounds().Top, ModuleShell::TrailRowHeight);
}

TEST_F(ModuleShellTest, ActionRowsNeverStaySelected) {
    auto shell = MakeShell({"New", "Dashboard", "Invoices", "Refresh"});
    shell->SetActionRowIndex(3);
    int invoked = 0;
    shell->ActionRowInvoked.Add([&] { ++invoked; });
    Frame();
    // The rail starts on 0, which is not a lead action here; pick the action row first.
    Click(100, 8 + 36 * 3 + 10);
    // Clicks aim at 8 + 36 * index + 10: rows are 36 high below a top inset of 8, and 10 lands
    // inside the row, so index 3 is y 126. With no destination picked yet, the selection goes to
    // 1; once Invoices has been picked, it returns to 2.
    EXPECT_EQ(invoked, 1);
    EXPECT_EQ(shell->Nav()->SelectedIndex(), 1);
    Click(100, 8 + 36 * 2 + 10);
    EXPECT_EQ(shell->LastDestinationIndex(), 2);
    EXPECT_EQ(shell->SelectedDestination(), std::optional<std::string>("Invoices"));
    Click(100, 8 + 36 * 3 + 10);
    EXPECT_EQ(shell->Nav()->SelectedIndex(), 2);
    EXPECT_EQ(invoked, 2);
}

TEST_F(ModuleShellTest, LeadActionsRaiseTheirNames) {
    auto shell = MakeShell({"Search", "Help", "Dashboard", "Invoices"});
    shell->SetLeadActionCount(2);
    // Names are matched to lead rows by index, so one name covers row 0 and leaves row 1 without.
    shell->SetLeadActionNames({"search"});
    std::vector<std::string> actions;
    shell->RailAction.Add([&](const std::string& name) { actions.push_back(name); });
    // A destination is selected first, so that the shell has a row to go back to after an action.
    shell->Nav()->SetSelectedIndex(3);
    shell->Nav()->SetSelectedIndex(0);
    EXPECT_EQ(shell->Nav()->SelectedIndex(), 3);
    // A lead row without a name goes back silently.
    shell->Nav()->SetSelectedIndex(1);
    EXPECT_EQ(shell->Nav()->SelectedIndex(), 3);
    EXPECT_EQ(actions, (std::vector<std::string>{"search"}));
}

TEST_F(ModuleShellTest, SelectDestinationMatchesCaptionsExactly) {
    auto shell = MakeShell({"Overview", "Chats", "Invoices"});
    std::vector<int32_t> selections;
    shell->Nav()->SelectionChanged.Add([&](int32_t index) { selections.push_back(index); });
    EXPECT_TRUE(shell->SelectDestination("Chats"));
    EXPECT_FALSE(shell->SelectDestination("chats"));
    EXPECT_FALSE(shell->SelectDestination("Nothing"));
    // Failed lookups leave the selection alone, so the log holds the one match.
    EXPECT_EQ(selections, (std::vector<int32_t>{1}));
    EXPECT_EQ(shell->SelectedDestination(), std::optional<std::string>("Chats"));

    // Row 1, selected a moment ago, now counts as an action row, so no destination is reported.
    shell->SetActionRowIndex(1);
    EXPECT_EQ(shell->SelectedDestination(), std::nullopt);
    shell->Nav()->SetAllowDeselect(true);
    shell->Nav()->SetSelectedIndex(-1);
    EXPECT_EQ(shell->SelectedDestination(), std::nullopt);
}

TEST_F(ModuleShellTest, BreakpointForcesCompactAndReopensWhenWide) {
    auto shell = MakeShell({"Dashboard"}, 900.0f, 0);
    // Not laid out yet: a width of 0 never forces.
    EXPECT_FALSE(shell->RailForcedCompact());
    struct Step {
        float width;
        NavigationDisplayMode mode;
    };
    // The limit itself is wide enough: 899 is below 900 and compacts the rail, 900 is not and
    // opens it again.
    for (const Step& step :
         {Step{1000, NavigationDisplayMode::Expanded}, Step{899, NavigationDisplayMode::Compact},
          Step{900, NavigationDisplayMode::Expanded}}) {
        shell->SetBounds(Gfx::Rect::FromXYWH(0, 0, step.width, 300));
        Frame();
        EXPECT_EQ(shell->Nav()->DisplayMode(), step.mode) << step.width;
        EXPECT_EQ(shell->Nav()->Bounds().Width(), shell->Nav()->PreferredWidth()) << step.width;
    }
    // Compacted by hand while wide, the rail stays compact.
    shell->SetRailExpanded(false);
    Frame();
    EXPECT_EQ(shell->Nav()->DisplayMode(), NavigationDisplayMode::Compact);
    EXPECT_EQ(shell->Nav()->Bounds().Width(), 48);
}

TEST_F(ModuleShellTest, CollapseAwarePageGetsTheWidthOnEveryLayout) {
    auto shell = MakeShell({"Dashboard"});
    auto page = std::make_shared<AwarePage>();
    shell->ShowPage(page);
    // Showing the page may already set a width, so counting starts afterwards; two frames then add
    // exactly two calls.
    const int afterShow = page->Calls;
    Frame();
    Frame();
    // The width passed on is the shell's 400, not the 180 left for the page beside the 220-wide
    // rail.
    EXPECT_EQ(page->Width, 400);
    EXPECT_EQ(page->Calls, afterShow + 2);
}

TEST_F(ModuleShellTest, GoldenExpandedAndCollapsedRail) {
    auto rail = std::make_shared<NavigationView>();
    rail->SetHeader("Accounting");
    rail->SetShowModeToggle(true);
    for (NavigationItem item :
         std::vector<NavigationItem>{{"Dashboard", "", IconGlyph::Apps, std::nullopt},
                                     {"Invoices", "Money", IconGlyph::Document, std::nullopt},
                                     {"Payments", "Money", IconGlyph::History, std::nullopt},
                                     {"customers", "People", IconGlyph::None, std::nullopt},
                                     {"Settings", "", IconGlyph::Settings, std::nullopt}})
        rail->AddItem(std::move(item));
    rail->SetBottomItemCount(1);
    rail->SetSelectedIndex(1);
    auto shell = std::make_shared<TestShell>(rail);
    Add(shell, Gfx::Rect::FromXYWH(0, 0, Width, Height));
    auto page = std::make_shared<HeaderBar>();
    page->SetTitle("Invoices");
    // Aligned to the start, the header sits at the top with its own height instead of filling the
    // page area.
    page->SetVerticalAlignment(Alignment::Start);
    page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 10, 48));
    shell->ShowPage(page);
    root->SetBackground(Colors().AppBackground);
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/shell-expanded"));
    shell->SetRailExpanded(false);
    Settle();
    EXPECT_EQ(page->Bounds().Left, 48);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/shell-collapsed"));
}

TEST(ModuleShellRail, RailFromDocumentOrdersLeadSectionsAndBottom) {
    ShellDescription description{
        "Accounting",
        std::vector<ShellRailEntry>{{"dash", "Home", "Dashboard", "dash", "Money"},
                                    {"inv", "nonsense", "Invoices", "inv", "Money"}},
        std::vector<ShellRailEntry>{{"set", "Settings", "Settings", "set", "Ignored"}},
        std::vector<std::string>{}};
    description.Lead = std::vector<ShellHeaderAction>{{"new", "New", "Plus"}};
    auto rail = ModuleShell::RailFromDocument(&description, NavigationDisplayMode::Compact, true);
    // One lead entry, two sections and one bottom entry, in that order, so New is row 0, the
    // sections are 1 and 2, and Settings is 3.
    ASSERT_EQ(rail->Items().size(), 4u);
    EXPECT_EQ(rail->Items()[0]->Text, "New");
    EXPECT_EQ(rail->Items()[0]->Glyph, IconGlyph::Plus);
    EXPECT_EQ(rail->Items()[1]->Group, "Money");
    // An unknown glyph name gives None rather than an error, and the group of a bottom entry is
    // dropped.
    EXPECT_EQ(rail->Items()[2]->Glyph, IconGlyph::None);
    EXPECT_EQ(rail->Items()[3]->Group, "");
    EXPECT_EQ(rail->BottomItemCount(), 1);
    EXPECT_TRUE(rail->ShowModeToggle());
    EXPECT_EQ(rail->DisplayMode(), NavigationDisplayMode::Compact);
    EXPECT_THROW(ModuleShell::RailFromDocument(nullptr, NavigationDisplayMode::Expanded, false),
                 vt::ArgumentNullException);
    // The result points into the list itself, not at a copy, so it must not be used after the list
    // is gone. The case of the text has to match.
    EXPECT_EQ(ModuleShell::FindDestination(description.Sections, "inv"), &description.Sections[1]);
    EXPECT_EQ(ModuleShell::FindDestination(description.Sections, "INV"), nullptr);
}

TEST(ModuleShellRail, PageHostHoldsOnePage) {
    PageHost host;
    auto page = std::make_shared<Swatch>();
    host.AddMarkupChild(page);
    EXPECT_EQ(host.MarkupChildren(), (std::vector<std::shared_ptr<UiElement>>{page}));
    // Caught by hand, not with EXPECT_THROW, so that the message can be compared.
    try {
        host.AddMarkupChild(std::make_shared<Swatch>());
        FAIL() << "a second child was taken";
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "A PageHost holds one page; a second child has nowhere to go.");
    }
    EXPECT_EQ(host.Content(), page);
    host.SetContent(nullptr);
    EXPECT_TRUE(host.MarkupChildren().empty());
    EXPECT_EQ(host.Children().Count(), 0);
}

TEST(ShellDescriptionRecords, EqualityFollowsValuesForStringsAndIdentityForLists) {
    ShellRailEntry a{"dash", "Home", "Dashboard", "dash", std::nullopt};
    ShellRailEntry b = a;
    EXPECT_EQ(a, b);
    // Equal records must hash alike, or a hashed container could miss one when asked for the
    // other.
    EXPECT_EQ(GetHashCode(a), GetHashCode(b));
    b.Key = "Dash";
    EXPECT_NE(a, b);
    // A missing group prints as nothing, which leaves two spaces before the brace.
    EXPECT_EQ(ToString(a),
              "ShellRailEntry { Key = dash, Glyph = Home, Text = Dashboard, Nav = dash, Group =  }");

    vt::ReadOnlyList<ShellRailEntry> sections = std::vector<ShellRailEntry>{a};
    vt::ReadOnlyList<ShellRailEntry> bottom = std::vector<ShellRailEntry>{};
    vt::ReadOnlyList<std::string> footer = std::vector<std::string>{"v1"};
    // one and two share the same three lists. copy holds an equal entry in a new list, and that is
    // enough to make it unequal.
    ShellDescription one{"Shell", sections, bottom, footer};
    ShellDescription two{"Shell", sections, bottom, footer};
    EXPECT_EQ(one, two);
    EXPECT_EQ(GetHashCode(one), GetHashCode(two));
    ShellDescription copy{"Shell", std::vector<ShellRailEntry>{a}, bottom, footer};
    EXPECT_NE(one, copy);
    EXPECT_EQ(one.Contexts.TryGetValue(std::string("ANY")), nullptr);
}

TEST(ShellDescriptionRecords, ContextKeysIgnoreCase) {
    ShellDescription description{"Shell", nullptr, nullptr, nullptr};
    description.Contexts = ShellContextMap(ShellContextMap::Map{
        {"Trip", vt::ReadOnlyList<ShellRailEntry>(std::vector<ShellRailEntry>{{"a", {}, "A", {}, {}}})}});
    // Finds Trip under another casing; the result points at the stored list and would be null for
    // a missing key.
    const auto* found = description.Contexts.TryGetValue(std::string("tRIP"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Count(), 1);
}

} // namespace
} // namespace Vantrel::Testing
