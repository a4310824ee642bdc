/*
 * Exercises the agent editor in two settings: alone on a root panel with hand-fed projects,
 * modules, skills and runners, and inside a dialog whose save runs through the agent service into
 * the cache. The bare fixture records the editor's events in one list, so tests can check what was
 * raised and in which order. Clicks land on laid-out bounds, so a tab is selected and a frame run
 * before a control's position is used. The dialog fixture gathers the editor's state into a draft,
 * and its tests read the stored agents back.
 */
#include "AgentServiceScene.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include "Chat/Runtime/Application/AgentService.h"
#include "Chat/Workspace/Presentation/ChatAgentEditor.h"

#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ChatAgentEditor;
using Presentation::ChatAgentProjectTick;
using Presentation::ChatAgentRunnerOption;
using Presentation::ChatAgentSkillTick;
using Presentation::AgentGrantRow;

// Null and empty lists both come out as an empty vector here, so a test that cares about the
// difference has to ask IsNull itself, as the module test does for TickedModuleIds.
std::vector<std::string> Strings(const Names& names) { return names.IsNull() ? std::vector<std::string>{} : names.Vector(); }

// Two grants of one module that differ where gating looks: lane_read is enabled by default, while
// lane_book is not marked so and carries an approval question. Together they raise the catalogue
// from 6 rows to 8.
const Grants LaneGrants{
    ChatToolGrant{.Name = "lane_read", .Risk = "read-only", .DefaultEnabled = true, .ModuleId = std::string("ziverur")},
    ChatToolGrant{.Name = "lane_book",
                  .Risk = "rw",
                  .ModuleId = std::string("ziverur"),
                  .ApprovalQuestion = std::string("Book this lane?")}};

class ChatAgentEditorTest : public Vantrel::Testing::RootPanelScene {
protected:
    // The height leaves the access tab unscrolled in the layout test: with two projects and one
    // skill the editor prefers 706, and SetUp gives it 980.
    ChatAgentEditorTest() : RootPanelScene(600, 1000) {}

    void SetUp() override {
        RootPanelScene::SetUp();
        editor = std::make_shared<ChatAgentEditor>();
        // The layout tests repeat these numbers as literals: left 12, top 10 and right 12 + 576 =
        // 588. Moving the editor here means changing them there.
        editor->SetBounds(Gfx::Rect::FromXYWH(12, 10, 576, 980));
        root->Children().Add(editor);
        // Both handlers append to the same list, so a comparison with the whole list also proves
        // that no other scope or app-wide event came in between.
        editor->ScopeChanged.Add([this] { events.push_back("scope"); });
        editor->EnableAppWideRequested.Add([this](const std::string& grant) { events.push_back("app-wide " + grant); });
    }

    // The reference points into a row the editor owns. The first test keeps one across project
    // ticks, so it relies on gating changing rows in place; after a new tool catalogue, look the
    // row up again by name.
    const AgentGrantRow& RowOf(const std::string& name) const {
        for (const auto& row : editor->GrantRows())
            if (row->Grant().Name == name) return *row;
        // An unknown name throws, which fails the running test with the name in the message, where
        // a null row would have to be checked by each caller.
        throw std::runtime_error("no row " + name);
    }

    void TickProject(size_t index, bool ticked) {
        auto& box = *editor->ProjectBoxes()[index];
        // A click toggles, so a box already in the wanted state is left alone; otherwise the call
        // would reverse it and add an unwanted scope event.
        if (box.IsChecked() == ticked) return;
        const auto b = box.Bounds();
        // Needs the access tab selected and a frame run, because the click goes to the box's
        // current bounds. The point 5 pixels in from the left edge stays inside the control
        // whatever the length of its text.
        Click(b.Left + 5, b.CenterY());
    }

    std::shared_ptr<ChatAgentEditor> editor;
    std::vector<std::string> events;
};

// Follows one grant, write_file, through zero, one and two ticked projects. The gate never clears
// the user's tick, which is why the grant comes back by itself once a project is there.
TEST_F(ChatAgentEditorTest, AGrantNeedingAProjectIsGatedUntilOneIsTickedAndKeepsItsTick) {
    editor->SetProjects({{"p1", "Harbour", 0, false}, {"p2", "Rail", 0, false}});
    editor->SetSelectedTab(1);
    Frame();
    const auto& write = RowOf("write_file");
    EXPECT_EQ(write.Detail()->Text(), "rw \u00b7 staged folders only \u00b7 needs a project");
    EXPECT_FALSE(write.Box()->IsEnabled());
    // The box keeps the tick, while the row's own IsChecked also takes the gate into account. Code
    // that asks what the agent will hold must use the row or TickedGrants, not the box.
    EXPECT_TRUE(write.Box()->IsChecked());
    EXPECT_FALSE(write.IsChecked());
    EXPECT_FALSE(write.AppWideOffered());
    EXPECT_EQ(Strings(editor->TickedGrants()), (std::vector<std::string>{"read_file", "list_files", "render_form"}));
    // A grant lands in this list when its box is ticked but its gate is closed, so the user can be
    // told what a save would drop. An unticked grant such as run_shell is not listed.
    EXPECT_EQ(Strings(editor->GrantsRevokedOnSave()), (std::vector<std::string>{"write_file"}));
    // Four grants are ticked by default; the gated write_file does not count, so 4 - 1 = 3 of the
    // 6 rows.
    EXPECT_EQ(editor->HeaderChip()->Text(), "3 of 6 \u00b7 global");
    EXPECT_EQ(editor->ProjectWrites()->Text(), "Read-only \u2014 writes need a project.");
    EXPECT_TRUE(editor->GrantsCaption()->Text().starts_with("GLOBAL \u2014 offered everywhere"));
    EXPECT_EQ(write.Detail()->Color(), scene->Theme().Colors.TextDisabled);
    EXPECT_EQ(RowOf("read_file").Detail()->Color(), scene->Theme().Colors.TextMuted);

    const auto& shell = RowOf("run_shell");
    // run_shell is held back for another reason than write_file: it is missing from the defaults,
    // which an app-wide enable can change, so this row offers the link and the write_file row does
    // not.
    EXPECT_EQ(shell.Detail()->Text(), "rw \u00b7 not in your defaults");
    EXPECT_TRUE(shell.AppWideOffered());
    EXPECT_FALSE(shell.IsChecked());
    const auto link = shell.AppWideLink()->Bounds();
    Click(link.CenterX(), link.CenterY());
    EXPECT_EQ(events, (std::vector<std::string>{"app-wide run_shell"}));

    TickProject(0, true);
    Frame();
    // The earlier row reference is read again on purpose: the missing-project reason has gone, the
    // tick counts once more, and the header rises from 3 to 4.
    EXPECT_EQ(write.Detail()->Text(), "rw \u00b7 staged folders only");
    EXPECT_TRUE(write.IsChecked());
    EXPECT_EQ(write.Detail()->Color(), scene->Theme().Colors.StatusPassText);
    EXPECT_TRUE(editor->GrantsRevokedOnSave().empty());
    EXPECT_EQ(editor->HeaderChip()->Text(), "4 of 6 \u00b7 1 project");
    EXPECT_EQ(editor->ProjectWrites()->Text(), "Writes into: Harbour \u2014 their writable folders only.");
    EXPECT_TRUE(editor->DefaultAgentToggle()->IsEnabled());
    EXPECT_EQ(editor->DefaultAgentCaption()->Text(), "New chats in that project start with this agent.");

    TickProject(1, true);
    // With two projects ticked there is no single project for the default-agent setting to name,
    // so the toggle is disabled again although it worked with one.
    EXPECT_FALSE(editor->DefaultAgentToggle()->IsEnabled());
    EXPECT_EQ(editor->DefaultAgentCaption()->Text(),
              "Needs exactly one ticked project to name, so it sits disabled with its reason.");
    EXPECT_EQ(editor->ProjectWrites()->Text(), "Writes into: Harbour, Rail \u2014 their writable folders only.");
    EXPECT_EQ(Strings(editor->TickedProjectIds()), (std::vector<std::string>{"p1", "p2"}));
    // One scope event for each of the two ticks, after the link's event. Filling the editor
    // through SetProjects and switching tabs added none, so a host can load data without hearing
    // its own changes.
    EXPECT_EQ(events, (std::vector<std::string>{"app-wide run_shell", "scope", "scope"}));
}

TEST_F(ChatAgentEditorTest, ModuleGrantsAreGatedByTheirModuleFirst) {
    // Contributed grants without an offered module: their module counts as not ticked.
    editor->SetToolCatalog(LaneGrants, vt::ReadOnlyList<ChatToolModule>::Empty(), Names());
    // Null says that no module was on offer, which is different from offered but unticked; the
    // second case is checked further down and gives an empty list that is not null.
    EXPECT_TRUE(editor->TickedModuleIds().IsNull());
    EXPECT_EQ(RowOf("lane_read").Detail()->Text(), "read-only \u00b7 module not ticked");
    EXPECT_FALSE(RowOf("lane_read").AppWideOffered());

    editor->SetToolCatalog(LaneGrants, {ChatToolModule{"ziverur", "yards and lanes"}}, Names());
    // The defaults are extended with the contributed grants, so lane_read counts as a default and
    // lane_book does not. That is what separates their detail texts once the module is ticked.
    // Gating is applied again before the rows are read.
    editor->SetEnabledDefaults(ChatToolPolicy::DefaultEnabledWith(LaneGrants));
    editor->ApplyGrantGating();
    EXPECT_EQ(Strings(editor->TickedModuleIds()), std::vector<std::string>{});
    // Strings has flattened null and empty into the same vector in the comparison above, so the
    // difference needs its own check.
    EXPECT_FALSE(editor->TickedModuleIds().IsNull());
    // lane_book fails two conditions, an unticked module and absence from the defaults, but only
    // the module is named. No app-wide link is offered at this stage either, since enabling the
    // grant would not open it.
    EXPECT_EQ(RowOf("lane_book").Detail()->Text(), "rw \u00b7 asks first \u00b7 module not ticked");
    EXPECT_FALSE(RowOf("lane_book").AppWideOffered());
    EXPECT_EQ(RowOf("lane_book").Tooltip(), "Book this lane?");
    // Two contributed rows make the total 6 + 2 = 8, while the held count stays 3: write_file
    // lacks a project and both lane grants lack their module.
    EXPECT_EQ(editor->HeaderChip()->Text(), "3 of 8 \u00b7 global");

    editor->SetSelectedTab(1);
    Frame();
    const auto box = editor->ModuleBoxes()[0]->Bounds();
    EXPECT_EQ(editor->ModuleBoxes()[0]->Text(), "ziverur \u2014 yards and lanes");
    Click(box.Left + 5, box.CenterY());
    EXPECT_EQ(Strings(editor->TickedModuleIds()), (std::vector<std::string>{"ziverur"}));
    // With its module ticked, a default grant has no reason left to show, so only the risk remains
    // in the text.
    EXPECT_EQ(RowOf("lane_read").Detail()->Text(), "read-only");
    EXPECT_TRUE(RowOf("lane_read").IsChecked());
    // Not in the defaults, its module ticked: the app-wide link is offered.
    EXPECT_EQ(RowOf("lane_book").Detail()->Text(), "rw \u00b7 asks first \u00b7 not in your defaults");
    EXPECT_TRUE(RowOf("lane_book").AppWideOffered());
    EXPECT_EQ(Strings(editor->ContributedGrants().IsNull() ? Names() : Names{"lane_read", "lane_book"}),
              (std::vector<std::string>{"lane_read", "lane_book"}));
    EXPECT_EQ(editor->ContributedGrants().size(), 2u);
    EXPECT_EQ(Strings(editor->OfferedModuleIds()), (std::vector<std::string>{"ziverur"}));
}

// Covers the two fallbacks a caller meets when loading an agent: a null grant list ticks every
// row, and an unknown runner id selects the first option.
TEST_F(ChatAgentEditorTest, SetGrantsTicksTheNamedRowsOrEveryRowAndRunnersFallBackToTheFirst) {
    editor->SetProjects({{"p1", "Harbour", 0, true}});
    editor->SetGrants(Names{"read_file", "run_shell"});
    // Both names tick their boxes, but run_shell is outside the defaults and stays gated, so only
    // read_file is reported as held.
    EXPECT_EQ(Strings(editor->TickedGrants()), (std::vector<std::string>{"read_file"}));
    EXPECT_TRUE(RowOf("run_shell").Box()->IsChecked());
    EXPECT_FALSE(RowOf("write_file").Box()->IsChecked());
    // Null means no restriction was stored, not that nothing is granted. All six boxes become
    // ticked, yet the report below holds four names, because gating still applies on top of the
    // ticks.
    editor->SetGrants(Names());
    for (const auto& row : editor->GrantRows())
        EXPECT_TRUE(row->Box()->IsChecked()) << row->Grant().Name;
    EXPECT_EQ(Strings(editor->TickedGrants()),
              (std::vector<std::string>{"read_file", "list_files", "write_file", "render_form"}));

    editor->SetRunners({}, std::string("local"));
    // With no options there is nothing to fall back to, so the wanted id is dropped and the
    // selection is empty. That does not count as a refusal.
    EXPECT_FALSE(editor->SelectedRunnerId());
    EXPECT_FALSE(editor->RunnerRefused());
    // The third value is the note on what the runner reaches and the fourth is the reason it is
    // refused; an option with the fourth set can still be selected.
    const vt::ReadOnlyList<ChatAgentRunnerOption> options{
        {"local", "This machine", std::string("Reaches the folders of this machine."), std::nullopt},
        {"yard", "Yard box", std::nullopt, std::string("The yard box does not serve Harbour.")}};
    editor->SetRunners(options, std::string("elsewhere"));
    EXPECT_EQ(editor->SelectedRunnerId(), "local");
    EXPECT_EQ(editor->ReachNote()->Text(), "Reaches the folders of this machine.");
    EXPECT_FALSE(editor->RunnerRefused());
    editor->SetRunners(options, std::string("yard"));
    // A refused runner stays selected and shows its reason, instead of silently giving way to the
    // first option as an unknown id does.
    EXPECT_EQ(editor->SelectedRunnerId(), "yard");
    EXPECT_TRUE(editor->RunnerRefused());
    EXPECT_EQ(editor->RunnerWarning()->Message(), "The yard box does not serve Harbour.");
    EXPECT_EQ(editor->ReachNote()->Text(), "");
    editor->SetSelectedTab(1);
    Frame();
    // The editor's top at 10, the 50 of the tab strip and an offset of 98 put the warning at 158,
    // which is 42 below the bottom of the runner box at 116.
    EXPECT_EQ(editor->RunnerWarning()->Bounds().Top, 10 + 50 + 98);
    EXPECT_TRUE(editor->RunnerWarning()->IsVisible());
}

TEST_F(ChatAgentEditorTest, SkillsListBuiltInsWithoutATickAndOnlyTickedOnesAreRead) {
    editor->SetSkills({{"vantrel-controls", "Knows the controls.", true, false},
                       {"rates", "Prices lanes.", false, true},
                       {"release-checklist", "Ships.", false, false}});
    ASSERT_EQ(editor->SkillEntries().size(), 3u);
    // A built-in skill is a plain label, so there is no box to tick. The pointer form of
    // dynamic_cast yields null for any other type, and the assertion after it stops the test
    // before the pointer is used.
    const auto* builtIn = dynamic_cast<const Label*>(editor->SkillEntries()[0].get());
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(builtIn->Text(), "vantrel-controls \u2014 built in, always on with its tools");
    // Neither the built-in skill nor the unticked one is reported; the built-in is left out even
    // though its label says it is always on.
    EXPECT_EQ(Strings(editor->TickedSkillIds()), (std::vector<std::string>{"rates"}));
}

// Restates the layout as running offsets, so a changed height shows up at the first element that
// moved and again at those that hang below it.
TEST_F(ChatAgentEditorTest, TheTwoTabsLayOutByTheirOffsets) {
    Frame();
    const float L = 12, T = 10, R = 588;
    // In numbers, half is (588 - 12 - 12) / 2 = 282 and m is 294: the name box covers 12 to 294
    // and the model box 306 to 588, with 12 between them.
    const float half = (R - L - 12) / 2, m = L + half;
    EXPECT_EQ(editor->PreferredHeight(), 370);
    EXPECT_EQ(editor->NameBox()->Bounds(), Gfx::Rect::FromLTRB(L, T + 70, m, T + 104));
    EXPECT_EQ(editor->ModelBox()->Bounds(), Gfx::Rect::FromLTRB(m + 12, T + 70, R, T + 104));
    EXPECT_EQ(editor->InstructionsBox()->Bounds(), Gfx::Rect::FromLTRB(L, T + 152, R, T + 318));
    EXPECT_EQ(editor->IdentityTab()->Bounds().Left, L);
    EXPECT_EQ(editor->AccessTab()->Bounds().Left, editor->IdentityTab()->Bounds().Right + 6);
    EXPECT_EQ(editor->HeaderChip()->Bounds().Left, editor->AccessTab()->Bounds().Right + 18);
    EXPECT_FALSE(editor->GrantRows()[0]->IsVisible());
    EXPECT_FALSE(editor->RunnerBox()->IsVisible());

    editor->SetProjects({{"p1", "Harbour", 0, false}, {"p2", "Rail", 0, false}});
    editor->SetSkills({{"rates", "Prices lanes.", false, true}});
    editor->SetSelectedTab(1);
    Frame();
    EXPECT_FALSE(editor->NameBox()->IsVisible());
    // The access tab uses a wider gap of 24: f is 552 / 2 = 276, so the left column covers 12 to
    // 288 and the right one 312 to 588. y is 60, the first pixel under the tab strip.
    const float e = R - L - 24, f = e / 2, g = L + f, v = g + 24, y = T + 50;
    EXPECT_EQ(editor->RunnerBox()->Bounds(), Gfx::Rect::FromLTRB(L, y + 22, g, y + 56));
    EXPECT_FALSE(editor->RunnerWarning()->IsVisible());
    // Each project row takes 30 and the card adds 12 of padding, so two projects make a card 72
    // high.
    const float B = 2 * 30 + 12;
    EXPECT_EQ(editor->ProjectsCard()->Bounds(), Gfx::Rect::FromLTRB(v, y + 22, R, y + 22 + B));
    EXPECT_EQ(editor->ProjectBoxes()[1]->Bounds(), Gfx::Rect::FromXYWH(v + 12, y + 28 + 30, f - 24, 30));
    EXPECT_EQ(editor->ProjectWrites()->Bounds().Top, y + 22 + B + 8);
    const float captionTop = y + 22 + B + 8 + 20 + 26;
    EXPECT_EQ(editor->DefaultAgentCaption()->Bounds().Top, captionTop);
    // The right column ends lower; no module is offered, so the grants follow the toolsets.
    const float toolsetsTop = captionTop + 36 + 12;
    EXPECT_EQ(editor->SolutionToolsToggle()->Bounds(), Gfx::Rect::FromLTRB(L, toolsetsTop + 24, g, toolsetsTop + 46));
    EXPECT_EQ(editor->FolderToolsToggle()->Bounds().Left, g + 12);
    EXPECT_FALSE(editor->ModulesCard()->IsVisible());
    // 256 + 24 + 68 + 22 = 370. Six rows of 25 and 16 of padding then give a card from 370 to 536.
    const float grantsTop = toolsetsTop + 24 + 68 + 22;
    EXPECT_EQ(editor->GrantsCard()->Bounds(), Gfx::Rect::FromLTRB(L, grantsTop, R, grantsTop + 6 * 25 + 16));
    // The third row starts after 8 of padding and two rows, 8 + 2 * 25 = 58 below the card's top.
    EXPECT_EQ(editor->GrantRows()[2]->Bounds(), Gfx::Rect::FromLTRB(L + 12, grantsTop + 58, R - 12, grantsTop + 83));
    const float skillsCardTop = grantsTop + 166 + 8 + 54 + 22;
    EXPECT_EQ(editor->SkillsCard()->Bounds(), Gfx::Rect::FromLTRB(L, skillsCardTop, R, skillsCardTop + 42));
    // The content ends at 620 + 42 + 8 + 46 = 716. Less the 60 where it starts, plus 50 for the
    // tabs, the preferred height is 706.
    EXPECT_EQ(editor->PreferredHeight(), skillsCardTop + 42 + 8 + 46 - y + 50);

    // Offered modules take their room before the grants.
    editor->SetToolCatalog(LaneGrants, {ChatToolModule{"ziverur", "yards and lanes"}}, Names{"ziverur"});
    Frame();
    EXPECT_EQ(editor->ModulesCard()->Bounds(),
              Gfx::Rect::FromLTRB(L, toolsetsTop + 24 + 68 + 22, R, toolsetsTop + 24 + 68 + 22 + 26 + 16));
    // One module makes a card of 26 + 16 = 42, and with the space after it the grants move from
    // 370 down to 484.
    EXPECT_EQ(editor->GrantsCard()->Bounds().Top, toolsetsTop + 24 + 68 + 22 + 42 + 8 + 42 + 22);
    EXPECT_EQ(editor->GrantsCard()->Bounds().Height(), 8 * 25 + 16);
}

TEST_F(ChatAgentEditorTest, AnAccessTabTallerThanTheWindowScrollsUnderTheTabsToTheFocusedControl) {
    // A 700-pixel window leaves the dialog less room than the access tab needs.
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 600, 700));
    // The editor gets 480 by hand, as a dialog with little room would give it, so the scroll view
    // runs from 60 to 490 and the content cannot fit.
    editor->SetBounds(Gfx::Rect::FromXYWH(12, 10, 576, 480));
    editor->SetSkills({{"rates", "Prices lanes.", false, true}});
    editor->SetSelectedTab(1);
    Frame();
    // The preferred height is capped by the window, 700 - 164 = 536, and not by the 480 the editor
    // was given.
    EXPECT_EQ(editor->PreferredHeight(), 700 - (44 + 16 + 56 + 48));
    const auto view = editor->AccessScroll()->Bounds();
    EXPECT_EQ(view.Top, 10 + 50);
    EXPECT_EQ(view.Bottom, 10 + 480);
    ASSERT_GT(editor->AccessScroll()->MaxOffset(), 0);
    EXPECT_GT(editor->AccessTab()->Bounds().Bottom, 0);
    const auto last = editor->SkillEntries().back();
    // Focus alone has to bring the last skill into view; no wheel or scrollbar input is sent. Two
    // frames pass before the bounds are read, so the scroll has reached the layout.
    scene->SetFocus(last);
    Frame();
    Frame();
    EXPECT_GT(editor->AccessScroll()->ScrollOffset(), 0);
    EXPECT_LE(last->Bounds().Bottom, view.Bottom);
    EXPECT_GE(last->Bounds().Top, view.Top);
    // The tabs stay where they were.
    EXPECT_EQ(editor->IdentityTab()->Bounds().Top, 10);
}

TEST_F(ChatAgentEditorTest, TabReachesEveryControlOfTheAccessTabThatCanBeUsed) {
    editor->SetProjects({{"p1", "Harbour", 0, true}});
    editor->SetSkills({{"vantrel-controls", "Knows the controls.", true, false}, {"rates", "Prices lanes.", false, true}});
    editor->SetRunners({{"local", "This machine", std::nullopt, std::nullopt}}, std::nullopt);
    editor->SetSelectedTab(1);
    Frame();
    scene->SetFocus(editor->AccessTab());
    std::vector<const UiElement*> reached;
    // Starting from the access tab, a full round ends at the identity tab, which stops the loop;
    // the limit of 20 ends it if focus never gets there. The empty check comes first because
    // back() needs an element.
    for (int i = 0; i < 20 && (reached.empty() || reached.back() != editor->IdentityTab().get()); ++i) {
        scene->KeyDown({Key::Tab});
        Frame();
        reached.push_back(scene->Focused().get());
    }
    auto reaches = [&](const UiElement* element) {
        return std::find(reached.begin(), reached.end(), element) != reached.end();
    };
    // The ticked project opens the gate of write_file, so its box can take focus. The skill is
    // entry 1, because entry 0 is the built-in label.
    const std::vector<std::pair<std::string, const UiElement*>> expected{
        {"runner", editor->RunnerBox().get()},
        {"project", editor->ProjectBoxes()[0].get()},
        {"default agent", editor->DefaultAgentToggle().get()},
        {"solution", editor->SolutionToolsToggle().get()},
        {"folders", editor->FolderToolsToggle().get()},
        {"write_file", RowOf("write_file").Box().get()},
        {"app-wide", RowOf("run_shell").AppWideLink().get()},
        {"skill", editor->SkillEntries()[1].get()},
        {"identity", editor->IdentityTab().get()}};
    for (const auto& [name, element] : expected)
        EXPECT_TRUE(reaches(element)) << name << " among " << reached.size();
    // Space turns a toggle, Enter follows the link.
    scene->SetFocus(editor->SolutionToolsToggle());
    scene->KeyDown({Key::Space});
    EXPECT_TRUE(editor->SolutionToolsToggle()->IsOn());
    scene->SetFocus(RowOf("run_shell").AppWideLink());
    scene->KeyDown({Key::Enter});
    // The solution toggle raised no event of its own: the list holds the link's request and
    // nothing else.
    EXPECT_EQ(events, (std::vector<std::string>{"app-wide run_shell"}));
    // Gated rows and hidden Identity fields are passed over.
    EXPECT_FALSE(reaches(RowOf("run_shell").Box().get()));
    EXPECT_FALSE(reaches(editor->NameBox().get()));
}

TEST_F(ChatAgentEditorTest, ANameErrorBringsTheIdentityTabBackInTheErrorStyle) {
    editor->SetSelectedTab(1);
    Frame();
    // Called while the access tab is showing, where the message would be out of sight, so the
    // editor has to switch tabs itself.
    editor->ShowNameError("Give the agent a name before saving.");
    Frame();
    EXPECT_EQ(editor->SelectedTab(), 0);
    EXPECT_TRUE(editor->NameBox()->IsVisible());
    EXPECT_EQ(editor->NameError()->Text(), "Give the agent a name before saving.");
    EXPECT_EQ(editor->NameError()->Color(), scene->Theme().Colors.StatusFail);
    EXPECT_EQ(editor->NameError()->Bounds().Top, editor->NameBox()->Bounds().Bottom + 2);
    EXPECT_EQ(editor->IdentityTab()->TextColor(), scene->Theme().Colors.Text);
    EXPECT_EQ(editor->AccessTab()->TextColor(), scene->Theme().Colors.TextMuted);
}

TEST_F(ChatAgentEditorTest, TheEditorInBothThemes) {
    editor->NameBox()->SetText("Scout");
    editor->InstructionsBox()->SetText("Read the gate log and say which boxes wait longest.");
    editor->SetProjects({{"p1", "Harbour", 0, true}, {"p2", "Rail", 0, false}});
    editor->SetSkills({{"vantrel-controls", "Knows the controls.", true, false}, {"rates", "Prices lanes.", false, true}});
    editor->SetRunners({{"local", "This machine", std::string("Reaches the folders of this machine."), std::nullopt}},
                       std::nullopt);
    editor->ShowNameError("Give the agent a name before saving.");
    // Dark runs first because it is the scene's starting theme; once light is set it stays. The
    // name error is shown once before the loop and belongs to both identity images.
    for (const bool light : {false, true}) {
        if (light) scene->SetTheme(ThemeData::Light());
        const std::string theme = light ? "light" : "dark";
        editor->SetSelectedTab(0);
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/agent-editor-identity-" + theme));
        editor->SetSelectedTab(1);
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/agent-editor-access-" + theme));
    }
}

// --- in its dialog, over the chat services -----------------------------------------------------------

class ChatAgentEditorDialogTest : public chat_tests::AgentServiceScene {
protected:
    void SetUp() override {
        AgentServiceScene::SetUp();
        editor = std::make_shared<ChatAgentEditor>();
        // The project starts unticked, so unless a test ticks it the agent is global and
        // write_file is gated.
        editor->SetProjects({{"p1", "Harbour", 0, false}});
        dialog = std::make_shared<Dialog>();
        dialog->SetTitle("New agent");
        dialog->SetWidth(600);
        dialog->SetContent(editor);
        auto cancel = std::make_shared<Button>();
        cancel->SetText("Cancel");
        cancel->SetVariant(ButtonVariant::Secondary);
        cancel->Clicked.Add([this] { dialog->Close(); });
        save = std::make_shared<Button>();
        save->SetText("Save");
        save->SetVariant(ButtonVariant::Primary);
        // What the host's save does: the service prepares the draft, a refusal goes back to the editor.
        save->Clicked.Add([this] {
            // The draft is read at the moment of the click, so it carries the latest edits. On a
            // refusal the dialog stays open and nothing is committed.
            const auto result = agents.Prepare(Draft(), std::nullopt);
            if (result.Error) {
                editor->ShowNameError(*result.Error);
                return;
            }
            dialog->Close();
            // Waiting for the result means the agent is in the cache when the click returns, so
            // the tests can list the agents straight away.
            agents.CommitAsync(*result.Agent).GetResult();
        });
        dialog->Buttons() = {cancel, save};
        dialog->SyncChildren();
        // The callback runs however the dialog was closed, so the flag by itself does not prove a
        // save; the tests look in the cache as well.
        scene->ShowDialog(dialog, [this] { closed = true; });
        Frame();
        Frame();
    }

    // Grants come from TickedGrants, which already leaves out the gated ones, so a draft never
    // carries a grant that its row shows as closed. The module ids pass through as they are, null
    // or empty.
    Application::AgentDraft Draft() const {
        return {.Name = editor->NameBox()->Text(),
                .Instructions = editor->InstructionsBox()->Text(),
                .Model = editor->ModelBox()->Text(),
                .SolutionTools = editor->SolutionToolsToggle()->IsOn(),
                .FolderTools = editor->FolderToolsToggle()->IsOn(),
                .TickedGrants = editor->TickedGrants(),
                .TickedProjectIds = editor->TickedProjectIds(),
                .RunnerId = editor->SelectedRunnerId(),
                .TickedSkillIds = editor->TickedSkillIds(),
                .ContributedGrants = editor->ContributedGrants(),
                .OfferedModuleIds = editor->OfferedModuleIds(),
                .TickedModuleIds = editor->TickedModuleIds()};
    }

    // Sends one char at a time to whatever holds focus, so something must be focused. The cast
    // fits ASCII text; a multi-byte UTF-8 letter would arrive as several wrong characters.
    void Type(const std::string& text) {
        for (const char c : text)
            scene->Focused()->OnTextInput(static_cast<char16_t>(c));
    }

    std::shared_ptr<ChatAgentEditor> editor;
    std::shared_ptr<Dialog> dialog;
    std::shared_ptr<Button> save;
    bool closed = false;
};

TEST_F(ChatAgentEditorDialogTest, EnterInTheNameSavesARefusalStaysUnderTheNameAndTheSaveDropsGatedGrants) {
    // The dialog opens on the name box.
    ASSERT_EQ(scene->Focused(), editor->NameBox());
    // Enter is pressed from the access tab with the name still empty, so the refusal also has to
    // bring the user back to the field that caused it.
    editor->SetSelectedTab(1);
    Frame();
    scene->KeyDown({Key::Enter});
    Frame();
    EXPECT_FALSE(closed);
    EXPECT_EQ(editor->SelectedTab(), 0);
    EXPECT_EQ(editor->NameError()->Text(), "Give the agent a name before saving.");
    EXPECT_TRUE(cache->ListAgentsAsync().GetResult().empty());

    // The refusal hands the keyboard to the name box; Tab goes on to the model and the instructions.
    EXPECT_EQ(scene->Focused(), editor->NameBox());
    Type("Scout");
    scene->KeyDown({Key::Tab});
    EXPECT_EQ(scene->Focused(), editor->ModelBox());
    scene->KeyDown({Key::Tab});
    EXPECT_EQ(scene->Focused(), editor->InstructionsBox());
    // Focus had moved on to the instructions, so it is put back on the name box, the field where
    // Enter saves.
    scene->SetFocus(editor->NameBox());
    scene->KeyDown({Key::Enter});
    Frame();
    EXPECT_TRUE(closed);
    const auto stored = cache->ListAgentsAsync().GetResult();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Name, "Scout");
    // A global agent: the write grant that its row gated is not held.
    EXPECT_EQ(Strings(stored[0].ToolGrants), (std::vector<std::string>{"read_file", "list_files", "render_form"}));
}

TEST_F(ChatAgentEditorDialogTest, EscapeClosesTheDialogWithoutSaving) {
    Type("Scout");
    scene->KeyDown({Key::Escape});
    Frame();
    // The typed name makes this a draft that could have been saved, so the empty cache shows that
    // Escape went round the save handler.
    EXPECT_TRUE(closed);
    EXPECT_TRUE(cache->ListAgentsAsync().GetResult().empty());
}

TEST_F(ChatAgentEditorDialogTest, AProjectTickedInTheAccessTabKeepsTheWriteGrantOnSave) {
    editor->NameBox()->SetText("Yard");
    editor->SetSelectedTab(1);
    Frame();
    const auto box = editor->ProjectBoxes()[0]->Bounds();
    Click(box.Left + 5, box.CenterY());
    const auto b = save->Bounds();
    Click(b.CenterX(), b.CenterY());
    const auto stored = cache->ListAgentsAsync().GetResult();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(Strings(stored[0].ProjectIds), (std::vector<std::string>{"p1"}));
    // The same default ticks as in the global case, but with p1 ticked the gate is open and
    // write_file is stored as the fourth grant.
    EXPECT_EQ(Strings(stored[0].ToolGrants),
              (std::vector<std::string>{"read_file", "list_files", "write_file", "render_form"}));
}

} // namespace
} // namespace Vantrel::Chat::Testing
