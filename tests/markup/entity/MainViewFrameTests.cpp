/*
 * Drives MainViewFrame directly, with no MainView, contract or records adapter behind it. The
 * tests build a frame, call its Show methods the way a page would, and read the result back
 * through accessors or by finding a named component in the pattern's "blade" region. The frame
 * keeps state between calls, so many tests call a method twice or undo it, to prove that rows,
 * notes and visibility return to where they were. Bounds are read in one test, which must lay the
 * root out first; the others read grid rows, texts and flags.
 */
#include "Markup/Entity/MainViewFrame.h"

#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/FilterStrip.h"
#include "Toolkit/Views/FootStrip.h"
#include "Toolkit/Core/GlyphFallback.h"

#include "TestSupport/TestControls.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Markup {
namespace {

// The parts are not handed back, so a test reaches everything through the frame. Build takes them
// in the order list, foot, filter, registry.
std::shared_ptr<MainViewFrame> MakeFrame() {
    return MainViewFrame::Build(std::make_shared<DataGrid>(), std::make_shared<FootStrip>(),
                                std::make_shared<FilterStrip>(), Vantrel::Testing::TestControls());
}

// Reads the value set on the root grid's first row rather than laid-out bounds, so no Layout call
// is needed before it.
float HeaderRow(const MainViewFrame& frame) {
    return frame.Root()->Rows()[0].Value;
}

TEST(MainViewFrame, BuildRefusesMissingParts) {
    auto list = std::make_shared<DataGrid>();
    auto foot = std::make_shared<FootStrip>();
    auto filter = std::make_shared<FilterStrip>();
    // Runs one build and gives back the parameter name that the exception carries. An exception of
    // another type is not caught here and fails the test.
    auto param = [](auto&& build) {
        try {
            build();
        } catch (const vt::ArgumentNullException& e) {
            return e.ParamName();
        }
        // A build that does not throw gives an empty name, which equals none of the expected ones.
        // The explicit std::string also keeps both return statements deducing one type, as the
        // lambda needs.
        return std::string();
    };
    // List and foot are both null here and "list" is expected, so the list has to be checked
    // before the foot.
    EXPECT_EQ(
        param([&] { MainViewFrame::Build(nullptr, nullptr, filter, Vantrel::Testing::TestControls()); }),
        "list");
    EXPECT_EQ(param([&] { MainViewFrame::Build(list, nullptr, filter, Vantrel::Testing::TestControls()); }),
              "foot");
    EXPECT_EQ(param([&] { MainViewFrame::Build(list, foot, nullptr, Vantrel::Testing::TestControls()); }),
              "filter");
    EXPECT_EQ(param([&] { MainViewFrame::Build(list, foot, filter, nullptr); }), "registry");
}

// The subhead adds 18 to the header row, 74 to 92, and one row to the span of the header commands,
// 2 to 3. Taking it away must undo both.
TEST(MainViewFrame, TheHeaderRowFollowsTheSubhead) {
    auto frame = MakeFrame();
    EXPECT_FALSE(frame->FitRows());
    EXPECT_EQ(HeaderRow(*frame), 74);
    frame->ShowSubhead("One line");
    // A second text replaces the first. If it added its height again, the row would be 110 instead
    // of 92.
    frame->ShowSubhead("One line again");
    EXPECT_EQ(HeaderRow(*frame), 92);
    EXPECT_EQ(frame->HeaderCommands()->GridRowSpan(), 3);
    // No value, rather than an empty string, is what removes the subhead here.
    frame->ShowSubhead(std::nullopt);
    EXPECT_EQ(HeaderRow(*frame), 74);
    EXPECT_EQ(frame->HeaderCommands()->GridRowSpan(), 2);
    EXPECT_EQ(frame->CountsText()->GridRow(), 1);
}

// The action whose label matches the third argument becomes the primary button, and the rest go to
// the header commands. The match ignores the spaces around " New order ".
TEST(MainViewFrame, HeaderActionsSplitIntoPrimaryAndCommands) {
    auto frame = MakeFrame();
    const std::vector<MainViewHeaderAction> actions = {{"Export", "download", "Secondary"},
                                                       {" New order ", "add", "Primary"}};
    // With false the primary button stays hidden, and its action does not fall through into the
    // commands: "Export" is the one item there.
    frame->ShowHeaderActions(actions, false, "New order");
    EXPECT_FALSE(frame->PrimaryButton()->IsVisible());
    ASSERT_EQ(frame->HeaderCommands()->Items().size(), 1u);
    EXPECT_EQ(frame->HeaderCommands()->Items()[0]->Key(), "export");
    frame->ShowHeaderActions(actions, true, "New order");
    EXPECT_TRUE(frame->PrimaryButton()->IsVisible());
    // Trimming serves the match alone; the button shows the label as it was given.
    EXPECT_EQ(frame->PrimaryButton()->Text(), " New order ");
    // HidePrimary outlasts a later ShowHeader, even one that passes a label for the button.
    frame->HidePrimary();
    frame->ShowHeader("Orders", "3", "New");
    EXPECT_FALSE(frame->PrimaryButton()->IsVisible());
}

TEST(MainViewFrame, TheRuleNoteComesAndGoesWithItsRow) {
    auto frame = MakeFrame();
    frame->ShowBlade("A-1", "Open", "meta");
    auto bladeRows = [&] { return frame->SectionsGrid()->GridRow(); };
    // Taken after ShowBlade and compared relatively, so the test does not depend on how many rows
    // stand above the sections.
    const int32_t before = bladeRows();
    // The note's text comes from the disabled action, "hold". The same sentence is the button's
    // tooltip, and the note takes a grid row of its own, which pushes the sections down by one.
    frame->ShowActions({BladeAction{"edit", "Edit", true, std::nullopt, IconGlyph::Edit},
                        BladeAction{"hold", "Hold", false, "Held orders wait", IconGlyph::None}},
                       std::nullopt);
    ASSERT_NE(frame->RuleNote(), nullptr);
    EXPECT_EQ(frame->RuleNote()->Text(), "Held orders wait");
    EXPECT_EQ(frame->BladeActions()->Items()[1]->Tooltip(), "Held orders wait");
    EXPECT_EQ(bladeRows(), before + 1);
    // A new set of actions with no rule removes the note element itself, not just its text, and
    // gives its row back.
    frame->ShowActions({BladeAction{"edit", "Edit", true, std::nullopt, IconGlyph::Edit}}, std::nullopt);
    EXPECT_EQ(frame->RuleNote(), nullptr);
    EXPECT_EQ(bladeRows(), before);
}

TEST(MainViewFrame, FigureSectionsAndIncompleteFollowTheBladeState) {
    auto frame = MakeFrame();
    frame->ShowBlade("A-1", std::nullopt, std::nullopt);
    EXPECT_FALSE(frame->BadgeElement()->IsVisible());
    // No sections have been shown yet, so no incomplete line is made. The call is repeated below,
    // once the stack has a section to stand above.
    frame->ShowIncomplete("Not ready: driver");
    EXPECT_EQ(frame->IncompleteLine(), nullptr);
    const int32_t gridRow = frame->SectionsGrid()->GridRow();
    auto figure = std::make_shared<Grid>();
    frame->ShowBladeFigure(figure);
    EXPECT_EQ(frame->SectionsGrid()->GridRow(), gridRow + 1);
    frame->ShowSections({BladeSection{.Label = "Money", .Kind = BladeSectionKind::Note, .Open = true, .Note = "n"}});
    // The line is put at index 0, ahead of the "Money" section that was already in the stack.
    frame->ShowIncomplete("Not ready: driver");
    ASSERT_NE(frame->IncompleteLine(), nullptr);
    EXPECT_EQ(frame->SectionStack()->Children()[0], frame->IncompleteLine());
    EXPECT_TRUE(frame->SectionStack()->IsVisible());
    EXPECT_FALSE(frame->SectionsGrid()->IsVisible());

    // The empty state hides the identity text and the section stack together; the next ShowBlade
    // has to bring the blade back without a fresh frame.
    frame->ShowEmpty("Orders", std::nullopt, "Select an order to read it.");
    EXPECT_TRUE(frame->EmptyState()->IsVisible());
    EXPECT_FALSE(frame->IdentText()->IsVisible());
    EXPECT_FALSE(frame->SectionStack()->IsVisible());
    frame->ShowBlade("A-2", "x", "m");
    EXPECT_FALSE(frame->EmptyState()->IsVisible());
    EXPECT_TRUE(frame->BadgeElement()->IsVisible());

    // The vector type is spelled out because ShowSections also takes key and value pairs. An empty
    // list of sections hides the stack and shows the grid again.
    frame->ShowSections(std::vector<BladeSection>{});
    EXPECT_FALSE(frame->SectionStack()->IsVisible());
    EXPECT_TRUE(frame->SectionsGrid()->IsVisible());
    // A null figure removes the host's row, so the sections grid returns to the row it had before
    // the figure.
    frame->ShowBladeFigure(nullptr);
    EXPECT_EQ(frame->SectionsGrid()->GridRow(), gridRow);
    frame->ShowSections(std::vector<std::pair<std::string, std::string>>{{"Key", "Value"}});
    EXPECT_EQ(frame->SectionsGrid()->Rows().size(), 1u);
}

TEST(MainViewFrame, NoticeLinksAndBody) {
    auto frame = MakeFrame();
    frame->ShowBlade("A-1", "Open", "meta");
    EXPECT_TRUE(frame->Problems().empty());
    std::vector<std::string> links;
    frame->LinkInvoked.Add([&](const std::string& id) { links.push_back(id); });
    frame->ShowLinks({{"Acme", "org-1"}, {"Bolt", "org-2"}});
    auto list = frame->PatternFrame()->ComponentAt("blade")->Component().Find<ListView>("linksList");
    EXPECT_TRUE(list->IsVisible());
    // The event carries an index into the links last shown: 1 is the second, "org-2". Index 5 lies
    // past the two links and must raise nothing.
    list->ItemInvoked.Raise(1);
    list->ItemInvoked.Raise(5);
    EXPECT_EQ(links, std::vector<std::string>{"org-2"});
    frame->ShowLinks({});
    EXPECT_FALSE(list->IsVisible());

    auto notice = frame->PatternFrame()->ComponentAt("blade")->Component().Find<InfoBar>("noticeBar");
    // An empty message keeps the bar hidden and closed although a title is given.
    frame->ShowNotice("Blocked", "", InfoBarSeverity::Error);
    EXPECT_FALSE(notice->IsVisible());
    EXPECT_FALSE(notice->IsOpen());
    frame->ShowNotice("Blocked", "No driver yet", InfoBarSeverity::Error);
    EXPECT_TRUE(notice->IsVisible());
    EXPECT_TRUE(notice->IsOpen()) << "a closed bar takes no height, so the notice would not be seen";
    EXPECT_EQ(notice->Message(), "No driver yet");
    EXPECT_EQ(notice->Severity(), InfoBarSeverity::Error);

    auto bodyText = frame->PatternFrame()->ComponentAt("blade")->Component().Find<TextBlock>("bodyText");
    frame->ShowBody("Response", "");
    EXPECT_FALSE(bodyText->IsVisible());
    frame->ShowBody("Response", "200 OK");
    EXPECT_TRUE(bodyText->IsVisible());
    EXPECT_EQ(bodyText->Text(), "200 OK");
    frame->ShowEmpty("Orders", "3 orders", "Select an order to read it.");
    EXPECT_FALSE(bodyText->IsVisible());
    EXPECT_FALSE(notice->IsVisible());
}

// Raises the child controls' own events and expects the frame to pass them on with the key
// unchanged. No action was shown before, so the forwarding must not depend on the items present.
TEST(MainViewFrame, BladeEventsRaiseTheFramesEvents) {
    auto frame = MakeFrame();
    std::vector<std::string> seen;
    frame->ActionInvoked.Add([&](const std::string& name) { seen.push_back("action:" + name); });
    frame->CommandInvoked.Add([&](const std::string& name) { seen.push_back("command:" + name); });
    frame->PrimaryInvoked.Add([&] { seen.push_back("primary"); });
    frame->BladeActions()->ItemInvoked.Raise("edit");
    frame->HeaderCommands()->ItemInvoked.Raise("export");
    frame->PrimaryButton()->Clicked.Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"action:edit", "command:export", "primary"}));
}

TEST(MainViewFrame, TheFigureSpansTheWholeBladeWidth) {
    auto frame = MakeFrame();
    frame->ShowBlade("A-1", "Open", "meta");
    auto figure = std::make_shared<Grid>();
    frame->ShowBladeFigure(figure);
    // Setting the same figure again must leave one child in the host, not two.
    frame->ShowBladeFigure(figure);
    ASSERT_NE(frame->FigureHost(), nullptr);
    EXPECT_EQ(frame->FigureHost()->Children().Count(), 1);
    auto root = frame->Root();
    // Bounds mean nothing until the root has a size and has been laid out.
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    root->Layout();
    auto pane = frame->PatternFrame()->ComponentAt("blade")->Content();
    EXPECT_FLOAT_EQ(frame->FigureHost()->Bounds().Left, pane->Bounds().Left);
    EXPECT_FLOAT_EQ(frame->FigureHost()->Bounds().Right, pane->Bounds().Right);
    EXPECT_FLOAT_EQ(frame->FigureHost()->Bounds().Height(), 180);

    // This overload puts the rule before the enabled flag, the reverse of BladeAction. Its second
    // list goes to the bar's secondary items.
    frame->ShowActions(std::vector<MainViewFrame::RuledCommand>{{"hold", "Hold", "Waits for the yard", false}},
                       std::vector<MainViewFrame::Command>{{"archive", "Archive", true}});
    EXPECT_EQ(frame->BladeActions()->SecondaryItems().size(), 1u);
    EXPECT_EQ(frame->RuleNote()->Text(), "Waits for the yard");
}

// The lower limits are inclusive: 1100 is desktop and 1099.5 already tablet, 700 is tablet and 699
// phone.
TEST(MainViewFrame, BreakpointsByWidth) {
    EXPECT_EQ(MainViewFrame::BreakpointFor(1100), "desktop");
    EXPECT_EQ(MainViewFrame::BreakpointFor(1099.5f), "tablet");
    EXPECT_EQ(MainViewFrame::BreakpointFor(700), "tablet");
    EXPECT_EQ(MainViewFrame::BreakpointFor(699), "phone");
    auto frame = MakeFrame();
    frame->ApplyBreakpoint("phone");
    EXPECT_EQ(frame->Root()->Columns().size(), 1u);
    frame->ApplyBreakpoint("desktop");
    EXPECT_EQ(frame->Root()->Columns().size(), 2u);
}

TEST(MainViewFrame, AnEmptyBladeFoldsOnANarrowPageAndASelectionBringsItBack) {
    auto frame = MakeFrame();
    const auto blade = frame->PatternFrame()->Regions().at("blade");
    struct Case {
        const char* breakpoint;
        bool selected;
        bool shown;
    };
    // The cases run in order on one frame, so each starts from the state the last one left. An
    // empty blade on a tablet is the one combination that folds; the last step checks that the
    // desktop width unfolds it with nothing selected.
    const Case cases[] = {{"desktop", false, true}, {"tablet", false, false}, {"tablet", true, true},
                          {"desktop", true, true},  {"tablet", false, false}, {"desktop", false, true}};
    for (const auto& c : cases) {
        frame->ApplyBreakpoint(c.breakpoint);
        if (c.selected)
            frame->ShowBlade("O-50001", std::nullopt, "Sunridge");
        else
            frame->ShowEmpty("Orders", "42 orders", "Pick an order to see it.");
        EXPECT_EQ(blade->IsVisible(), c.shown) << c.breakpoint << (c.selected ? " selected" : " empty");
    }
}

} // namespace
} // namespace Vantrel::Markup
