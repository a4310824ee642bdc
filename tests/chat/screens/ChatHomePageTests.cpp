/*
 * Checks the chat home page from the outside: its layout numbers, keyboard and pointer behaviour,
 * events and pictures. The first fixture puts a page into a scene and writes what the page raises
 * into one list of strings, so a test can compare both what was raised and in which order. Page
 * data goes in through public fields and is shown by RebuildContent or ApplyRunner, and bounds are
 * read only after Layout or a frame. Another fixture draws the page for comparison with stored
 * pictures, and the last fills it from stored data through the home service.
 */
#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"
#include "TestSupport/ServiceFixture.h"

#include "Chat/Workspace/Presentation/ChatAppShell.h"
#include "Chat/Workspace/Presentation/ChatHomeContent.h"
#include "Chat/Workspace/Presentation/ChatHomePage.h"

#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ChatHomeAgentChip;
using Presentation::ChatHomeAwayRun;
using Presentation::ChatHomeContent;
using Presentation::ChatHomePage;
using Presentation::ChatHomeProjectRow;
using Presentation::ChatHomeSessionRow;
using Presentation::HomeAwayRow;
using Presentation::HomeListRow;

using Parts = std::vector<const UiElement*>;

// Looks at the element's own flag and width only, not at its parent or height. The width is that
// of the last layout, so call it after Layout or Frame. IsOnPage is a separate question, and some
// tests ask both.
bool Shown(const UiElement& element) { return element.IsVisible() && element.Bounds().Width() > 0; }

// Base of the page tests and the picture tests: a home page as large as the root panel, with
// handlers on its events. The handlers only append to events, so the log shows order and doubled
// calls, and a test that needs a fresh start clears it.
class HomePageScene : public Vantrel::Testing::RootPanelScene {
protected:
    explicit HomePageScene(int width = 1024, int height = 700) : RootPanelScene(width, height) {}

    void SetUp() override {
        RootPanelScene::SetUp();
        page = std::make_shared<ChatHomePage>();
        page->SetBounds(root->Bounds());
        root->Children().Add(page);
        page->Submitted.Add([this](const std::string& text) { events.push_back("Submitted:" + text); });
        page->SessionRequested.Add([this](const std::string& id) { events.push_back("Session:" + id); });
        page->ProjectRequested.Add([this](const std::string& id) { events.push_back("Project:" + id); });
        // The scope's text is read inside the handler, so the entry shows that the page had
        // already switched its agent scope when it raised the event: clicking the second chip logs
        // "Agent:a2 scope Rate checker".
        page->AgentChipSelected.Add([this](const std::string& id) {
            events.push_back("Agent:" + id + " scope " + page->AgentScope()->Text());
        });
        page->StopRequested.Add([this](const std::string& id) { events.push_back("Stop:" + id); });
        // The event comes by reference, being the page's own, while the name is copied into the
        // handler, which outlives this call; a reference to the parameter would dangle by the time
        // the event is raised.
        auto plain = [this](vt::Event<>& event, std::string name) {
            event.Add([this, name] { events.push_back(name); });
        };
        plain(page->SetUpRunnerRequested, "SetUp");
        plain(page->AllRunsRequested, "AllRuns");
        plain(page->AllChatsRequested, "AllChats");
        plain(page->ManageProjectsRequested, "Manage");
        plain(page->AgentsLibraryRequested, "Library");
        plain(page->NewAgentRequested, "NewAgent");
        plain(page->AttachRequested, "Attach");
        plain(page->DictationPressed, "DictationPressed");
        plain(page->DictationReleased, "DictationReleased");
        plain(page->LinkFoldersRequested, "LinkFolders");
        plain(page->ProbeRequested, "Probe");
        plain(page->SettingsRequested, "Settings");
        Frame();
    }

    // A page with history: five chats, three projects, agents and two runs since the last visit.
    void Fill(int agents = 3) {
        page->PickUpRows = {{"s1", "Rotterdam lane rates", "Payroll \u00B7 4m"},
                            {"s2", "Why did the invoice bounce", "1h"},
                            {"s3", "Untitled chat", "yesterday"},
                            {"s4", "Driver hours in March", "3 days"},
                            {"s5", "Container 4411 damage", "5 days"}};
        page->ProjectRows = {{"p1", "Payroll", "3 chats"}, {"p2", "Depot Antwerp", "1 chat"}, {"p3", "Audit", "0 chats"}};
        std::vector<ChatHomeAgentChip> chips;
        const std::vector<std::string> names = {"Dispatcher", "Rate checker", "Invoice clerk", "Planner",
                                                "Customs", "Yard", "Fleet", "Night shift"};
        // Ids count from a1 and names repeat after eight, so up to eight agents have names of
        // their own; a ninth would be a9 and again Dispatcher.
        for (int i = 0; i < agents; ++i)
            chips.push_back({"a" + std::to_string(i + 1), names[static_cast<size_t>(i) % names.size()]});
        page->AgentChips = chips;
        page->AwayRuns = {{"r1", "Dispatcher", "Planning tomorrow's pickups", true, false, "Payroll \u00B7 running"},
                          {"r2", "Rate checker", "Checked 40 lanes", false, false, "done"}};
        page->AwaySummary = "2 runs \u00B7 1 still going";
        page->ShowScopeOptions({{"p1", "Payroll"}, {"p2", "Depot Antwerp"}, {"p3", "Audit"}},
                               {{"a1", "Dispatcher"}, {"a2", "Rate checker"}});
        // The fields are carried into rows and chips here, so this has to come after the
        // assignments; the frame then gives the new children the bounds that clicks need.
        page->RebuildContent();
        Frame();
    }

    // The key goes to the scene and from there to the focused element, so a test sets the focus
    // first unless it is testing Tab.
    void Press(Key key, KeyModifiers modifiers = KeyModifiers::None) { scene->KeyDown({key, modifiers}); }
    // Aims at the centre of the last laid out bounds. After a change that moves things, run a
    // frame first or the click lands on the old place.
    void ClickOn(const UiElement& element) { Click(element.Bounds().CenterX(), element.Bounds().CenterY()); }
    Gfx::Color Pixel(float x, float y) { return surface->PixelAt(static_cast<int>(x), static_cast<int>(y)); }

    std::shared_ptr<ChatHomePage> page;
    std::vector<std::string> events;
};

class ChatHomePageTest : public HomePageScene {};

TEST_F(ChatHomePageTest, AFreshPageShowsNoRunnerBothHintsAndNoColumns) {
    EXPECT_EQ(page->RunnerLabel()->Text(), "No runner");
    EXPECT_TRUE(page->IsOnPage(*page->SetUpLink()));
    EXPECT_TRUE(page->IsOnPage(*page->ComposerHint()) && Shown(*page->ComposerHint()));
    EXPECT_TRUE(page->IsOnPage(*page->EmptyHint()) && Shown(*page->EmptyHint()));
    for (const UiElement* element :
         Parts{page->PickUpHeader().get(), page->ProjectsHeader().get(),
          page->AgentsHeader().get(), page->AllChatsLink().get(), page->ManageLink().get(), page->LibraryLink().get(),
          page->PickUpList().get(), page->ProjectsList().get(), page->ChipsPanel().get(), page->NewAgentButton().get(),
          page->AwayHeader().get(), page->LinkFoldersButton().get()})
        EXPECT_FALSE(page->IsOnPage(*element));
    EXPECT_FALSE(page->HasContent());
    EXPECT_FALSE(page->ProjectScope()->IsEnabled());
    EXPECT_EQ(page->ProjectScope()->Tooltip(), "No projects yet \u2014 create one from Projects.");
    EXPECT_FALSE(page->AgentScope()->IsEnabled());
    EXPECT_EQ(page->ModelChip()->Text(), "no models yet");
    EXPECT_EQ(page->Composer()->Placeholder(), "Ask anything\u2026");

    // The block of chips and composer sits centred in the height, never above 70 from the top.
    const struct {
        float Height;
        float Top;
    } cases[] = {{700, (700 - 246) / 2.0f - 40}, {1080, (1080 - 246) / 2.0f - 40}, {300, 70}};
    // The top is half the free height less 40: 700 gives 227 - 40 = 187 and 1080 gives 417 - 40 =
    // 377. At 300 the same sum is 27 - 40 = -13, so the floor of 70 decides.
    for (const auto& c : cases) {
        page->Place(Gfx::Rect::FromXYWH(0, 0, 1024, c.Height));
        page->Layout();
        EXPECT_FLOAT_EQ(page->ProjectScope()->Bounds().Top, c.Top) << c.Height;
    }
}

TEST_F(ChatHomePageTest, SendTrimsAndIgnoresBlankAndTheSendKeyAsksWhileTheOtherEnterBreaksTheLine) {
    // Blank text raises nothing and also stays in the composer: Send clears the draft only when it
    // has really sent one.
    page->Composer()->SetText("  \n ");
    page->Send();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(page->Composer()->Text(), "  \n ");

    page->Composer()->SetText("  rates \n");
    page->Send();
    EXPECT_EQ(events, std::vector<std::string>{"Submitted:rates"});
    EXPECT_EQ(page->Composer()->Text(), "");

    // The send key the settings name sends; Shift+Enter, and the other Enter, break the line.
    const struct {
        std::string SendKey;
        // Under cmdEnter both Control and Super send, while plain Enter and Shift+Enter both break
        // the line; the two rows with that name cover the four combinations between them.
        KeyModifiers Sends, Breaks;
    } keys[] = {{"enter", KeyModifiers::None, KeyModifiers::Shift},
                {"cmdEnter", KeyModifiers::Control, KeyModifiers::None},
                {"cmdEnter", KeyModifiers::Super, KeyModifiers::Shift},
                {"", KeyModifiers::None, KeyModifiers::Shift}};
    scene->SetFocus(page->Composer());
    for (const auto& key : keys) {
        events.clear();
        page->SetSendKey(key.SendKey);
        page->Composer()->SetText("first");
        page->Composer()->SetCaretIndex(5);
        Press(Key::Enter, key.Breaks);
        EXPECT_TRUE(events.empty()) << key.SendKey;
        EXPECT_EQ(page->Composer()->Text(), "first\n") << key.SendKey;
        // The draft still ends in the newline from the step before. Sending trims it, so the event
        // carries "first" alone, and the send key must not add a break of its own.
        Press(Key::Enter, key.Sends);
        EXPECT_EQ(events, std::vector<std::string>{"Submitted:first"}) << key.SendKey;
        EXPECT_EQ(page->Composer()->Text(), "") << key.SendKey;
    }

    events.clear();
    page->Composer()->SetText("by the button");
    ClickOn(*page->SendButton());
    EXPECT_EQ(events, std::vector<std::string>{"Submitted:by the button"});
}

TEST_F(ChatHomePageTest, AcceptedDictationJoinsTheDraftWithOneSpaceOnlyAfterALetter) {
    const struct {
        std::string Draft;
        std::string Expected;
    } cases[] = {{"rates for", "rates for lane 4"},
                 {"rates for ", "rates for lane 4"},
                 {"rates for\n", "rates for\nlane 4"},
                 {"", "lane 4"}};
    for (const auto& c : cases) {
        // A draft ending in a letter gains one space; one that ends in a space or a newline
        // already has its gap and is joined as it is.
        page->Composer()->SetText(c.Draft);
        // Starts each case as if a transcription were under way with a notice left over, so the
        // checks below show that accepting text resets the state to 0 and drops the notice.
        page->SetDictationState(2);
        page->SetDictationNotice("old notice");
        page->AcceptDictation("lane 4", false);
        EXPECT_EQ(page->Composer()->Text(), c.Expected) << c.Draft;
        EXPECT_EQ(page->DictationState(), 0);
        EXPECT_FALSE(page->DictationNotice());
    }
    EXPECT_TRUE(events.empty());

    page->Composer()->SetText("rates for");
    // With true the joined draft is sent at once. The space behind "lane 4" is trimmed by the
    // send, so the event reads "rates for lane 4" and the composer ends up blank.
    page->AcceptDictation("lane 4 ", true);
    EXPECT_EQ(events, std::vector<std::string>{"Submitted:rates for lane 4"});
    EXPECT_EQ(page->Composer()->Text(), "");
}

TEST_F(ChatHomePageTest, DictationStatesShowOnTheButtonAndInThePlaceholder) {
    const auto& colors = scene->Theme().Colors;
    const struct {
        // 0 is at rest, 1 is listening and 2 is transcribing. The button can be pressed in the
        // first two, and takes the accent colour only while listening.
        int32_t State;
        // A notice takes the place of the usual placeholder at state 0; at state 2 the progress
        // text wins over it.
        std::optional<std::string> Notice;
        std::string Button;
        bool Enabled;
        bool Accent;
        std::string Placeholder;
    } cases[] = {{0, std::nullopt, "Dictate", true, false, "Ask anything\u2026"},
                 {0, "No microphone found.", "Dictate", true, false, "No microphone found."},
                 {1, std::nullopt, "Listening\u2026", true, true, "Listening \u2014 let go to transcribe"},
                 {2, "ignored", "Transcribing\u2026", false, false, "Transcribing\u2026"}};
    for (const auto& c : cases) {
        page->SetDictationState(c.State);
        page->SetDictationNotice(c.Notice);
        page->Layout();
        EXPECT_EQ(page->DictateButton()->Text(), c.Button);
        EXPECT_EQ(page->DictateButton()->IsEnabled(), c.Enabled) << c.State;
        EXPECT_EQ(page->DictateButton()->TextColor() == std::optional(colors.Accent), c.Accent) << c.State;
        EXPECT_EQ(page->Composer()->Placeholder(), c.Placeholder);
    }

    // The loop ends at state 2, where a notice would not be seen and the button is disabled.
    // ShowDictationNotice therefore has to bring the state back to 0, which also lets the press
    // below work.
    page->ShowDictationNotice("The transcriber is not set up.");
    EXPECT_EQ(page->DictationState(), 0);
    EXPECT_EQ(page->Composer()->Placeholder(), "The transcriber is not set up.");
    Frame();
    const auto dictate = page->DictateButton()->Bounds();
    // Down and up are sent apart because Dictate is held, not clicked: one event comes with the
    // press and one with the release, and the notice must be gone between the two.
    scene->PointerDown({dictate.CenterX(), dictate.CenterY(), 0});
    EXPECT_FALSE(page->DictationNotice()) << "pressing Dictate clears the last notice";
    scene->PointerUp({dictate.CenterX(), dictate.CenterY(), 0});
    EXPECT_EQ(events, (std::vector<std::string>{"DictationPressed", "DictationReleased"}));

    // Without a recorder the composition takes the button off; the tools close up to the right.
    const float attachRight = page->AttachButton()->Bounds().Right;
    page->SetDictateVisible(false);
    Frame();
    EXPECT_FALSE(Shown(*page->DictateButton()));
    EXPECT_FLOAT_EQ(page->AttachButton()->Bounds().Right, attachRight);
}

TEST_F(ChatHomePageTest, ScopesAttachmentsAndTheRunnerLine) {
    page->ShowAttachments(0);
    EXPECT_EQ(page->AttachButton()->Text(), "Add");
    page->ShowAttachments(2);
    EXPECT_EQ(page->AttachButton()->Text(), "Add \u00B7 2");

    // An id that is not listed reads "No project" but stays chosen, so folders can be linked.
    page->ScopeToProject("gone");
    EXPECT_EQ(page->ProjectScope()->Text(), "No project");
    EXPECT_EQ(page->SelectedProjectId(), "gone");
    EXPECT_TRUE(page->IsOnPage(*page->LinkFoldersButton()));
    page->ShowScopeOptions({{"p1", "Payroll"}}, {});
    EXPECT_TRUE(page->ProjectScope()->IsEnabled());
    EXPECT_FALSE(page->AgentScope()->IsEnabled());
    page->ScopeToProject("p1");
    EXPECT_EQ(page->ProjectScope()->Text(), "Payroll");
    page->ScopeToProject(std::nullopt);
    EXPECT_FALSE(page->IsOnPage(*page->LinkFoldersButton()));

    std::vector<std::optional<std::string>> picked;
    // The menu has the none entry first and then one entry per option, so two agents make three
    // items and item 2 is a2. The none entry reports nullopt, not a blank id.
    const auto menu = ChatHomePage::ScopeMenu({{"a1", "Dispatcher"}, {"a2", "Planner"}}, "No agent",
                                              [&](std::optional<std::string> id) { picked.push_back(id); });
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0]->Text(), "No agent");
    EXPECT_EQ(menu[2]->Text(), "Planner");
    menu[0]->Clicked.Raise();
    menu[2]->Clicked.Raise();
    EXPECT_EQ(picked, (std::vector<std::optional<std::string>>{std::nullopt, "a2"}));
    EXPECT_EQ(ChatHomePage::ScopeMenu({{"m", "m"}}, std::nullopt, [](auto) {}).size(), 1u);

    int asked = 0;
    // The options are asked for when the chip is clicked. Since a frame is drawn between setting
    // the function and the click, a count of 1 also shows that drawing does not ask.
    page->ModelOptions = [&] {
        ++asked;
        return std::vector<std::string>{"qwen-7b", "llama-3"};
    };
    Frame();
    ClickOn(*page->ModelChip());
    EXPECT_EQ(asked, 1);
    ASSERT_FALSE(scene->Popups().empty()) << "the model menu opens under the chip";
    scene->CloseAllPopups();

    // RunnerOnline and RunnerName are plain fields; ApplyRunner brings the label and the link up
    // to date with them, so each change below is followed by a call.
    page->RunnerOnline = true;
    page->ApplyRunner();
    EXPECT_EQ(page->RunnerLabel()->Text(), "No runner") << "an online runner without a name";
    EXPECT_FALSE(page->IsOnPage(*page->SetUpLink()));
    page->RunnerName = "depot-runner";
    page->ApplyRunner();
    Frame();
    EXPECT_EQ(page->RunnerLabel()->Text(), "depot-runner");
    const auto label = page->RunnerLabel()->Bounds();
    EXPECT_FLOAT_EQ(label.Right, 1024 - 28.0f) << "right-aligned to the margin";
    // The runner's state is drawn left of the name, and 8 left of the label's edge is inside that
    // mark. The colours are compared exactly, so the sample must not fall on a blended rim.
    EXPECT_EQ(Pixel(label.Left - 8, label.CenterY()), scene->Theme().Colors.StatusPassText);
    page->RunnerOnline = false;
    page->ApplyRunner();
    Frame();
    EXPECT_TRUE(page->IsOnPage(*page->SetUpLink()));
    // The bounds are read again because the label has moved: with the set-up link back at the
    // right, the name no longer ends at the margin.
    EXPECT_EQ(Pixel(page->RunnerLabel()->Bounds().Left - 8, page->RunnerLabel()->Bounds().CenterY()),
              scene->Theme().Colors.TextDisabled);
}

// The runner line follows the runners the workspace lists: it names the first one up, counts them
// while none is, and offers to set one up only when there is none at all.
TEST_F(ChatHomePageTest, TheRunnerLineSaysWhatTheRunsPageLists) {
    using Storage::RunnerData;
    using Storage::RunnerStatus;
    const RunnerData local{.Id = "local", .DisplayName = "This machine"};
    const RunnerData overnight{.Id = "overnight", .DisplayName = "Overnight box"};
    const RunnerData unnamed{.Id = "runner-7"};
    struct Case {
        const char* what;
        std::vector<RunnerData> runners;
        // Status by runner id. A runner with no entry counts as Unknown, which is how the never
        // reached one differs from one that is Down; neither of them is up.
        std::map<std::string, RunnerStatus> status;
        const char* label;
        bool online;
        bool setUp;
    };
    const Case cases[] = {
        {"no runner at all", {}, {}, "No runner", false, true},
        {"one runner never reached", {local}, {}, "1 runner \u00B7 not up", false, false},
        {"two runners, one down", {local, overnight}, {{"local", RunnerStatus::Down}},
         "2 runners \u00B7 none up", false, false},
        {"the first one up is named", {local, overnight},
         {{"local", RunnerStatus::Down}, {"overnight", RunnerStatus::Up}}, "Overnight box", true, false},
        {"a runner without a name goes by its id", {unnamed}, {{"runner-7", RunnerStatus::Up}}, "runner-7", true,
         false},
    };
    // One page goes through the cases in turn, so each also checks that the label, online flag and
    // link of the case before are overwritten: the last case needs "Overnight box" to be gone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChatHomeContent::ApplyRunners(*page, vt::ReadOnlyList<RunnerData>(c.runners), [&](const std::string& id) {
            const auto found = c.status.find(id);
            return found == c.status.end() ? RunnerStatus::Unknown : found->second;
        });
        EXPECT_EQ(page->RunnerLabel()->Text(), c.label);
        EXPECT_EQ(page->RunnerOnline, c.online);
        EXPECT_EQ(page->IsOnPage(*page->SetUpLink()), c.setUp);
    }
}

// The runner line sits at the right of the title's line, goes under the title when the two would
// meet, and there drops the runner's name when even that line is too narrow for both.
TEST_F(ChatHomePageTest, TheRunnerLineMovesUnderTheTitleAndThenDropsTheName) {
    const auto font = scene->Theme().Typography.Font(11.5f);
    const float runW = font.MeasureText("No runner") + 6;
    const float linkW = font.MeasureText("Set one up") + 8;
    const float titleEnd = 28 + scene->Theme().Typography.BoldFont(20).MeasureText("Home") + 12;
    // Beside the title the line needs the title's end, a gap of 8, the name, the link and the
    // margin of 28. With 1 less than this the line moves from top 26 to top 50.
    const float under = titleEnd + 8 + runW + linkW + 28 - 1;  // one short of fitting beside the title
    // The first 28 and the 8 put the name at 36, the 8 leaving room for the mark before it; the
    // link starts where the name's slot ends, and the right margin closes the sum.
    const float room = 28 + runW + 8 + linkW + 28;               // exactly room under the title
    const struct {
        float Width;
        float Top;
        float RunnerLeft;  // negative: the name is dropped
        float LinkLeft;
    } cases[] = {{1024, 26, 1024 - 28 - linkW - runW, 1024 - 28 - linkW},
                 {under, 50, 36, 36 + runW},
                 {room, 50, 36, 36 + runW},
                 {room - 1, 50, -1, 28}};
    for (const auto& c : cases) {
        page->Place(Gfx::Rect::FromXYWH(0, 0, c.Width, 700));
        page->Layout();
        const auto label = page->RunnerLabel();
        // One less than room drops the name, and the link then starts at the left margin itself,
        // 28 instead of 36 + runW.
        if (c.RunnerLeft < 0) {
            EXPECT_FALSE(Shown(*label)) << c.Width;
        } else {
            EXPECT_TRUE(Shown(*label)) << c.Width;
            EXPECT_NEAR(label->Bounds().Left, c.RunnerLeft, 0.01) << c.Width;
            EXPECT_FLOAT_EQ(label->Bounds().Top, c.Top) << c.Width;
        }
        EXPECT_NEAR(page->SetUpLink()->Bounds().Left, c.LinkLeft, 0.01) << c.Width;
        EXPECT_FLOAT_EQ(page->SetUpLink()->Bounds().Top, c.Top) << c.Width;
    }
}

TEST_F(ChatHomePageTest, RowsLinksAndChipsRaiseTheirEvents) {
    Fill();
    ASSERT_TRUE(page->HasContent());
    EXPECT_FALSE(page->IsOnPage(*page->ComposerHint()));
    EXPECT_EQ(page->AwayCaption()->Text(), "2 runs \u00B7 1 still going");
    ClickOn(*page->PickUpList()->Children()[1]);
    ClickOn(*page->ProjectsList()->Children()[2]);
    ClickOn(*page->ChipsPanel()->Children()[1]);
    const auto& running = static_cast<HomeAwayRow&>(*page->AwayList()->Children()[0]);
    ClickOn(*running.Stop());
    // The question is whether Stop is among the row's children, which is what decides if it can be
    // seen and clicked.
    EXPECT_FALSE(page->AwayList()->Children()[1]->Children().Contains(
        static_cast<HomeAwayRow&>(*page->AwayList()->Children()[1]).Stop().get()))
        << "a finished run offers no Stop";
    for (const UiElement* link : Parts{page->SetUpLink().get(), page->AllRunsLink().get(),
                                  page->AllChatsLink().get(), page->ManageLink().get(), page->LibraryLink().get(),
                                  page->NewAgentButton().get(), page->AttachButton().get(), page->ProbeLink().get(),
                                  page->SettingsLink().get()})
        ClickOn(*link);
    EXPECT_EQ(events, (std::vector<std::string>{"Session:s2", "Project:p3", "Agent:a2 scope Rate checker", "Stop:r1",
                                                "SetUp", "AllRuns", "AllChats", "Manage", "Library", "NewAgent",
                                                "Attach", "Probe", "Settings"}));

    // Lists are replaced wholesale: emptied, the page goes back to its hints.
    page->PickUpRows.clear();
    page->ProjectRows.clear();
    page->AgentChips.clear();
    page->AwayRuns.clear();
    page->RebuildContent();
    Frame();
    EXPECT_FALSE(page->HasContent());
    EXPECT_FALSE(page->IsOnPage(*page->AwayHeader()));
    EXPECT_FALSE(page->IsOnPage(*page->PickUpHeader()));
    EXPECT_TRUE(page->IsOnPage(*page->EmptyHint()));
}

// The columns share the inner width (the column less 40 between them) 58 : 42, the column being at most
// 820 wide and centred.
TEST_F(ChatHomePageTest, ColumnArithmeticAcrossWidths) {
    Fill();
    const struct {
        float Width;
        float Column;
        float Left;
    } cases[] = {{1024, 820, 102}, {1920, 820, 550}, {876, 820, 28}, {700, 644, 28}, {300, 244, 28}};
    const auto linkFont = scene->Theme().Typography.Font(11.5f);
    for (const auto& c : cases) {
        // Below 876 the margins of 28 decide: 700 leaves 644 and 300 leaves 244, both starting at
        // 28. From 876 up the column stays 820 and is centred, as in (1920 - 820) / 2 = 550.
        page->Place(Gfx::Rect::FromXYWH(0, 0, c.Width, 1080));
        page->Layout();
        // At 1024 the column is 820 wide from 102, so inner is 780, the right part 327.6 and the
        // left 452.4; the projects then start at 102 + 452.4 + 40 = 594.4.
        const float inner = c.Column - 40;
        const float right = inner * 0.42f;
        const auto pickUp = page->PickUpList()->Bounds();
        const auto projects = page->ProjectsList()->Bounds();
        EXPECT_FLOAT_EQ(pickUp.Left, c.Left) << c.Width;
        EXPECT_NEAR(pickUp.Width(), inner - right, 0.01) << c.Width;
        EXPECT_NEAR(projects.Left, c.Left + inner - right + 40, 0.01) << c.Width;
        EXPECT_NEAR(projects.Width(), right, 0.01) << c.Width;
        // The 54 less than the column is a gap of 10 and 44 for the send button: at 1024 the
        // composer is 766 wide and the button starts at 102 + 766 + 10 = 878.
        EXPECT_NEAR(page->Composer()->Bounds().Width(), c.Column - 54, 0.01) << c.Width;
        EXPECT_NEAR(page->SendButton()->Bounds().Left, c.Left + c.Column - 54 + 10, 0.01) << c.Width;
        // A link's slot is its text and 6, right-aligned to its column; the link then draws its text.
        EXPECT_NEAR(page->ManageLink()->Bounds().Left + linkFont.MeasureText("Manage") + 6, c.Left + c.Column, 0.01)
            << c.Width;
        EXPECT_NEAR(page->AllChatsLink()->Bounds().Left + linkFont.MeasureText("All chats") + 6,
                    c.Left + inner - right, 0.01)
            << c.Width;
        EXPECT_FLOAT_EQ(pickUp.Top, page->PickUpHeader()->Bounds().Top + 22) << c.Width;
        EXPECT_FLOAT_EQ(page->ChipsPanel()->Bounds().Top, page->AgentsHeader()->Bounds().Top + 22) << c.Width;
        EXPECT_FLOAT_EQ(page->AgentsHeader()->Bounds().Top, projects.Bottom + 20) << c.Width;
    }
}

TEST_F(ChatHomePageTest, AgentChipsWrapAtTheColumnEdgeSoEveryAgentIsListed) {
    Fill(8);
    for (const float width : {1024.0f, 1920.0f, 700.0f}) {
        page->Place(Gfx::Rect::FromXYWH(0, 0, width, 1080));
        page->Layout();
        const auto column = page->ChipsPanel()->Bounds();
        // Starts one gap left of the column, so the first chip passes the same test as the others
        // in its row: its left is lastRight + 8, the column's own edge.
        float lastRight = column.Left - 8;
        float rowTop = column.Top;
        int rows = 1;
        for (const auto& chip : page->ChipsPanel()->Children()) {
            ASSERT_TRUE(Shown(*chip)) << width;
            const auto& b = chip->Bounds();
            EXPECT_LE(b.Right, column.Right + 0.5f) << width;
            EXPECT_LE(b.Bottom, column.Bottom + 0.5f) << width;
            // A larger top means a new row, which must begin at the column's left edge; with the
            // same top the chip must follow its neighbour by 8.
            if (b.Top > rowTop) {
                ++rows;
                rowTop = b.Top;
                EXPECT_FLOAT_EQ(b.Left, column.Left) << width;
            } else {
                EXPECT_NEAR(b.Left, lastRight + 8, 0.01) << width;
            }
            lastRight = b.Right;
        }
        EXPECT_GT(rows, 1) << "eight agents take more than one line at " << width;
        EXPECT_GE(page->NewAgentButton()->Bounds().Top, column.Bottom) << width;
    }
    // Only a chip wider than the whole column is left out; the others keep their places.
    page->AgentChips = {{"a1", "Dispatcher"}, {"a2", "Planner"}, {"a3", std::string(60, 'W')}, {"a4", "Yard"}};
    page->RebuildContent();
    page->Place(Gfx::Rect::FromXYWH(0, 0, 1024, 700));
    page->Layout();
    const auto& chips = page->ChipsPanel()->Children();
    // The chip of sixty letters W is wider than the 327.6 this column has at 1024. It takes no
    // slot either: the fourth chip follows the second with the usual gap of 8.
    EXPECT_FALSE(Shown(*chips[2]));
    EXPECT_TRUE(Shown(*chips[3]));
    EXPECT_NEAR(chips[3]->Bounds().Left, chips[1]->Bounds().Right + 8, 0.01);
}

TEST_F(ChatHomePageTest, AgentChipsStopAboveTheFooterAndCountTheRestOnALinkToTheLibrary) {
    Fill(8);
    for (const float height : {620.0f, 660.0f}) {
        page->Place(Gfx::Rect::FromXYWH(0, 0, 1024, height));
        page->Layout();
        // The footer links start 30 above the page's bottom and the chips must end 12 above that:
        // at 578 for a height of 620 and at 618 for 660.
        const float footer = height - 30;
        int shown = 0;
        for (const auto& chip : page->ChipsPanel()->Children()) {
            // Hidden chips are still children, so they are skipped here and counted through the
            // link: with five shown it must read "+3 more", and no agent goes unmentioned.
            if (!Shown(*chip)) continue;
            ++shown;
            EXPECT_LE(chip->Bounds().Bottom, footer - 12) << height;
        }
        ASSERT_LT(shown, 8) << "eight agents do not fit above the footer at " << height;
        EXPECT_GT(shown, 0) << height;
        EXPECT_LE(page->NewAgentButton()->Bounds().Bottom, footer - 12 + 0.5f) << height;
        const auto& more = *page->MoreAgentsLink();
        ASSERT_TRUE(Shown(more)) << height;
        EXPECT_EQ(more.Text(), "+" + std::to_string(8 - shown) + " more");
        EXPECT_LE(more.Bounds().Right, page->ChipsPanel()->Bounds().Right + 0.5f);
        EXPECT_LE(more.Bounds().Bottom, footer - 12);
    }
    // In the window's own frame (1024 x 700) as well; the link opens the agents' library.
    page->Place(root->Bounds());
    Frame();
    ASSERT_TRUE(Shown(*page->MoreAgentsLink()));
    events.clear();
    ClickOn(*page->MoreAgentsLink());
    EXPECT_EQ(events, (std::vector<std::string>{"Library"}));
    // With room for every chip there is no link.
    page->Place(Gfx::Rect::FromXYWH(0, 0, 1920, 1080));
    page->Layout();
    EXPECT_FALSE(Shown(*page->MoreAgentsLink()));
}

TEST_F(ChatHomePageTest, ANarrowPagePutsTheToolsOnLinesRightAlignedToTheComposer) {
    page->ShowScopeOptions({{"p1", "Payroll department of the Rotterdam depot"}}, {{"a1", "Dispatcher"}});
    page->ScopeToProject("p1");
    page->Place(Gfx::Rect::FromXYWH(0, 0, 300, 700));
    page->Layout();
    const float composerRight = page->Composer()->Bounds().Right;
    const float modelBottom = page->ModelChip()->Bounds().Bottom;
    std::vector<const Button*> tools = {page->DictateButton().get(), page->AttachButton().get(),
                                        page->LinkFoldersButton().get()};
    std::map<float, float> lineRight;  // each line's top to its right end
    for (const auto* tool : tools) {
        EXPECT_GE(tool->Bounds().Top, modelBottom) << tool->Text() << " is below the scope chips";
        EXPECT_GE(tool->Bounds().Left, page->Composer()->Bounds().Left - 0.01f);
        // A line seen for the first time starts at 0 in the map, so max takes the tool's own right
        // end and later tools on that line can only raise it. Tools of one line need exactly the
        // same top, as the top is the key.
        lineRight[tool->Bounds().Top] = std::max(lineRight[tool->Bounds().Top], tool->Bounds().Right);
    }
    EXPECT_GE(lineRight.size(), 2u) << "244 of column holds no line of all three tools";
    for (const auto& [top, end] : lineRight)
        EXPECT_NEAR(end, composerRight, 0.01) << "the line at " << top;
    // Link folders is the last tool and so stands on the lowest line, and the composer follows 44
    // below that line's top.
    EXPECT_NEAR(page->Composer()->Bounds().Top, page->LinkFoldersButton()->Bounds().Top + 44, 0.01);

    // Wide, the tools share the scope row and end at the composer's right edge.
    page->ShowScopeOptions({{"p1", "Payroll"}}, {{"a1", "Dispatcher"}});
    page->ScopeToProject("p1");
    page->Place(Gfx::Rect::FromXYWH(0, 0, 1024, 700));
    page->Layout();
    EXPECT_FLOAT_EQ(page->AttachButton()->Bounds().Top, page->ModelChip()->Bounds().Top);
    EXPECT_NEAR(page->LinkFoldersButton()->Bounds().Right, page->Composer()->Bounds().Right, 0.01);
    EXPECT_NEAR(page->Composer()->Bounds().Top, page->ModelChip()->Bounds().Top + 44, 0.01);
}

TEST_F(ChatHomePageTest, AWindowTooShortForTheFooterHidesItsLinksAndTheProbeText) {
    // The probe text needs some words to have a width, or Shown would be false whatever the
    // height.
    page->ProbeText()->SetText("model server answered in 40 ms");
    page->Layout();
    for (const UiElement* element : Parts{page->ProbeLink().get(),
                                     page->SettingsLink().get(), page->ModeLink().get(), page->ProbeText().get()})
        EXPECT_TRUE(Shown(*element));
    EXPECT_FLOAT_EQ(page->ProbeLink()->Bounds().Top, 700 - 30);
    EXPECT_FLOAT_EQ(page->ProbeText()->Bounds().Right, 1024 - 28);

    page->Place(Gfx::Rect::FromXYWH(0, 0, 1024, 200));
    page->Layout();
    for (const UiElement* element : Parts{page->ProbeLink().get(),
                                     page->SettingsLink().get(), page->ModeLink().get(), page->ProbeText().get()})
        EXPECT_FALSE(Shown(*element));

    // Too narrow for all three: the first that would pass the margin and every one after it leave.
    page->Place(Gfx::Rect::FromXYWH(0, 0, 170, 700));
    page->Layout();
    EXPECT_TRUE(page->IsOnPage(*page->ProbeLink()));
    EXPECT_FALSE(page->IsOnPage(*page->ModeLink()));
    EXPECT_FALSE(Shown(*page->ProbeText()));
    page->Place(Gfx::Rect::FromXYWH(0, 0, 1024, 700));
    page->Layout();
    // Which links fit is decided anew at each layout, so the narrow width must not have removed
    // them for good.
    EXPECT_TRUE(page->IsOnPage(*page->ModeLink())) << "widened again, the links come back";
}

TEST_F(ChatHomePageTest, TabWalksTheControlsInOrderAndSkipsHiddenOnes) {
    // Eight agents do not all fit at this height, so the page has hidden chips and the link for
    // the rest, and Tab has to step over the former and stop at the latter.
    Fill(8);
    page->SetDictateVisible(false);
    Frame();
    Frame();
    // The order is that of the page from top to bottom and from the left column to the right, with
    // the tools before the composer they stand above.
    std::vector<const UiElement*> expected = {page->SetUpLink().get(),  page->ProjectScope().get(),
                                              page->AgentScope().get(), page->ModelChip().get(),
                                              page->AttachButton().get(), page->Composer().get(),
                                              page->SendButton().get()};
    // The away header row (all runs) comes before the away list, where only the running run has Stop.
    expected.push_back(page->AllRunsLink().get());
    expected.push_back(static_cast<HomeAwayRow&>(*page->AwayList()->Children()[0]).Stop().get());
    expected.push_back(page->AllChatsLink().get());
    for (const auto& row : page->PickUpList()->Children())
        expected.push_back(row.get());
    expected.push_back(page->ManageLink().get());
    for (const auto& row : page->ProjectsList()->Children())
        expected.push_back(row.get());
    expected.push_back(page->LibraryLink().get());
    for (const auto& chip : page->ChipsPanel()->Children())
        if (Shown(*chip)) expected.push_back(chip.get());
    if (Shown(*page->MoreAgentsLink())) expected.push_back(page->MoreAgentsLink().get());
    expected.push_back(page->NewAgentButton().get());
    expected.push_back(page->ProbeLink().get());
    expected.push_back(page->SettingsLink().get());

    // No focus has been set, so the first Tab has to land on the first entry. Each step draws a
    // frame, so that Shown judges the current layout.
    std::vector<const UiElement*> visited;
    for (size_t i = 0; i < expected.size(); ++i) {
        Press(Key::Tab);
        Frame();
        ASSERT_TRUE(scene->Focused());
        visited.push_back(scene->Focused().get());
        EXPECT_TRUE(Shown(*scene->Focused())) << "Tab stop " << i;
    }
    EXPECT_EQ(visited, expected);
    Press(Key::Tab);
    EXPECT_EQ(scene->Focused().get(), expected.front()) << "Tab wraps round";

    // Enter on a focused row opens it.
    scene->SetFocusVisibly(page->PickUpList()->Children()[0]);
    Press(Key::Enter);
    EXPECT_EQ(events.back(), "Session:s1");
}

TEST_F(ChatHomePageTest, AwayRowsThatDoNotFitAboveTheFooterAreHidden) {
    Fill();
    std::vector<ChatHomeAwayRun> runs;
    for (int i = 0; i < 30; ++i)
        runs.push_back({"r" + std::to_string(i), "Dispatcher", "Run " + std::to_string(i), false, false, "done"});
    page->AwayRuns = runs;
    page->RebuildContent();
    Frame();
    const float footer = 700 - 30;
    int shown = 0;
    for (const auto& row : page->AwayList()->Children())
        if (row->IsVisible()) {
            ++shown;
            EXPECT_LE(row->Bounds().Bottom, footer - 16 + 0.5f);
        }
    // Both ends are checked: a list hidden as a whole would pass the loop without a single row
    // being measured, and thirty shown would mean nothing was cut off.
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 30);
}

// The shell gives the composer the keyboard when it shows the home page; Enter breaks the line there and
// Tab moves on to the send button.
TEST(ChatHomeInShellTest, TheShownHomePageHasTheKeyboardInItsComposer) {
    auto scene = std::make_shared<UiScene>();
    auto page = std::make_shared<ChatHomePage>();
    // The shell gets the composer through a function and as a plain UiElement, so it can give it
    // the focus without knowing the home page's type. The other pages are bare panels, as only
    // Home is looked at.
    auto shell = std::make_shared<Presentation::ChatAppShell>(
        std::nullopt,
        Presentation::ChatShellPages{.Workbench = std::make_shared<Panel>(),
                                     .Home = page,
                                     .Agents = std::make_shared<Panel>(),
                                     .Workflows = std::make_shared<Panel>(),
                                     .Runs = std::make_shared<Panel>(),
                                     .Settings = std::make_shared<Panel>(),
                                     .HomeComposer = [page] { return std::shared_ptr<UiElement>(page->Composer()); }});
    shell->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1024, 700));
    scene->SetRoot(shell);
    auto surface = Gfx::Surface::MakeRaster(1024, 700);
    scene->Render(surface->GetCanvas(), 0.016f);
    std::vector<std::string> asked;
    page->Submitted.Add([&](const std::string& text) { asked.push_back(text); });

    shell->ShowPage(shell->HomeHost());
    scene->Render(surface->GetCanvas(), 0.016f);
    ASSERT_EQ(scene->Focused(), page->Composer());
    page->Composer()->SetText("lane rates for March");
    scene->KeyDown({Key::Enter, KeyModifiers::None});
    EXPECT_EQ(asked, std::vector<std::string>{"lane rates for March"}) << "Enter sends unless the settings say otherwise";
    scene->KeyDown({Key::Tab, KeyModifiers::None});
    EXPECT_EQ(scene->Focused(), page->SendButton());
}

// --- drawn --------------------------------------------------------------------------------------------

class ChatHomePageGoldenTest : public HomePageScene {
protected:
    ChatHomePageGoldenTest() : HomePageScene(1920, 1080) {}

    void Draw(float width, float height, bool light) {
        scene->SetTheme(light ? ThemeData::Light() : ThemeData::Default());
        // The surface is made anew at the picture's size, and root and page are resized by hand to
        // match, as nothing here ties their bounds to the surface.
        surface = Gfx::Surface::MakeRaster(static_cast<int>(width), static_cast<int>(height));
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
        page->SetBounds(root->Bounds());
        // Forty frames of 0.05 are 2 seconds, time for whatever moves or fades to come to rest, so
        // that the picture does not depend on a moment in between.
        for (int i = 0; i < 40; ++i)
            Frame(0.05f);
    }
};

TEST_F(ChatHomePageGoldenTest, EmptyAndFilledInBothThemesAtBothWidths) {
    // The empty pictures have to be drawn first, because Fill is never undone in this test. The
    // probe text set here stays for the filled ones as well.
    page->ProbeText()->SetText("local model server answered");
    for (const bool light : {false, true}) {
        const std::string theme = light ? "light" : "dark";
        Draw(1024, 700, light);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/home-empty-1024-" + theme));
    }
    Fill(5);
    page->RunnerName = "depot-runner";
    page->RunnerOnline = true;
    page->ApplyRunner();
    page->ShowScopeOptions({{"p1", "Payroll"}}, {{"a1", "Dispatcher"}});
    page->ScopeToProject("p1");
    page->ShowAttachments(2);
    page->ModelChip()->SetText("qwen-7b");
    for (const bool light : {false, true}) {
        const std::string theme = light ? "light" : "dark";
        Draw(1024, 700, light);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/home-filled-1024-" + theme));
        Draw(1920, 1080, light);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/home-filled-1920-" + theme));
    }
}

// --- over the home service ------------------------------------------------------------------------------

class ChatHomeOverServiceTest : public chat_tests::ServiceTest {
protected:
    // Made from the store and clock of the base fixture, which is constructed before this member.
    Application::HomeService home{store, clock};
    std::shared_ptr<UiScene> scene = std::make_shared<UiScene>();
    std::shared_ptr<Panel> root = std::make_shared<Panel>();
    std::shared_ptr<ChatHomePage> page = std::make_shared<ChatHomePage>();
    std::unique_ptr<Gfx::Surface> surface = Gfx::Surface::MakeRaster(1024, 700);

    void SetUp() override {
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1024, 700));
        scene->SetRoot(root);
        page->SetBounds(root->Bounds());
        root->Children().Add(page);
    }
    void Refresh(std::optional<vt::DateTime> since) {
        ChatHomeContent::Apply(*page, home.ColumnsAsync().GetResult(), home.AwayAsync(since).GetResult());
        scene->Render(surface->GetCanvas(), 0.016f);
    }
    void Click(const UiElement& element) {
        const auto b = element.Bounds();
        scene->PointerDown({b.CenterX(), b.CenterY(), 0});
        scene->PointerUp({b.CenterX(), b.CenterY(), 0});
    }
};

TEST_F(ChatHomeOverServiceTest, TheStoredChatsProjectsAgentsAndRunsFillThePage) {
    Refresh(std::nullopt);
    EXPECT_FALSE(page->HasContent()) << "an empty cache leaves the page empty";

    using namespace Vantrel::Chat::Storage;
    // Written to the cache and read back through the store the service was given; the page itself
    // learns of it at the next Refresh.
    cache->SaveProjectAsync(ChatProjectData::Create("p1", "Payroll", Now())).GetResult();
    cache->SaveAgentAsync(ChatAgentData::Create("a1", "Dispatcher", Now())).GetResult();
    auto session = ChatSessionData::Create("s1", "m", {}, Now() - vt::TimeSpan::FromMinutes(4));
    session.Title = "Lane rates";
    session.ProjectId = "p1";
    cache->SaveSession(session);
    auto going = AgentRunData::Start("r1", "a1", "Planning pickups", Now(), AgentRunTrigger::Manual);
    going.ProjectId = "p1";
    cache->SaveRunAsync(going).GetResult();
    // Its agent was never saved, so there is no name for it and the row falls back to "Agent". Two
    // hours ago is inside the day that Refresh asks for below.
    auto failed = AgentRunData::Start("r2", "gone", "Checking lanes", Now() - vt::TimeSpan::FromHours(2),
                                      AgentRunTrigger::Manual);
    failed.Status = AgentRunStatus::Failed;
    cache->SaveRunAsync(failed).GetResult();

    // From a day back both runs count, but only r1 is still going, hence "2 runs" and "1 still
    // going" in the caption.
    Refresh(Now() - vt::TimeSpan::FromDays(1));
    ASSERT_TRUE(page->HasContent());
    ASSERT_EQ(page->PickUpList()->Children().size(), 1u);
    // This and the references below point at children of the page's lists, which are replaced when
    // the content is rebuilt, so they must not be used after the next Refresh.
    const auto& row = static_cast<HomeListRow&>(*page->PickUpList()->Children()[0]);
    EXPECT_EQ(row.Title()->Text(), "Lane rates");
    EXPECT_EQ(row.Detail()->Text(), "Payroll \u00B7 4m");
    EXPECT_EQ(static_cast<HomeListRow&>(*page->ProjectsList()->Children()[0]).Detail()->Text(), "1 chat");
    EXPECT_EQ(static_cast<Button&>(*page->ChipsPanel()->Children()[0]).Text(), "Dispatcher");
    EXPECT_TRUE(page->ProjectScope()->IsEnabled());
    EXPECT_TRUE(page->AgentScope()->IsEnabled());
    EXPECT_EQ(page->AwayCaption()->Text(), "2 runs \u00B7 1 still going");
    ASSERT_EQ(page->AwayList()->Children().size(), 2u);
    const auto& first = static_cast<HomeAwayRow&>(*page->AwayList()->Children()[0]);
    EXPECT_EQ(first.Run(), (ChatHomeAwayRun{"r1", "Dispatcher", "Planning pickups", true, false,
                                            "Payroll \u00B7 running"}));
    const auto& second = static_cast<HomeAwayRow&>(*page->AwayList()->Children()[1]);
    EXPECT_EQ(second.Run().AgentName, "Agent") << "a deleted agent";
    EXPECT_TRUE(second.Run().Failed);

    std::vector<std::string> events;
    page->SessionRequested.Add([&](const std::string& id) { events.push_back("Session:" + id); });
    page->StopRequested.Add([&](const std::string& id) { events.push_back("Stop:" + id); });
    page->AgentChipSelected.Add([&](const std::string& id) { events.push_back("Agent:" + id); });
    Click(row);
    Click(*first.Stop());
    Click(*page->ChipsPanel()->Children()[0]);
    EXPECT_EQ(events, (std::vector<std::string>{"Session:s1", "Stop:r1", "Agent:a1"}));
    EXPECT_EQ(page->AgentScope()->Text(), "Dispatcher");

    // A refresh keeps the chosen scope and names it from the fresh options.
    cache->DeleteAgentAsync("a1").GetResult();
    // Clicking the chip chose a1. With the agent deleted the id stays chosen but is in no option,
    // so the scope reads "No agent", and with no agents left it is disabled.
    Refresh(Now() - vt::TimeSpan::FromDays(1));
    EXPECT_EQ(page->SelectedAgentId(), "a1");
    EXPECT_EQ(page->AgentScope()->Text(), "No agent");
    EXPECT_FALSE(page->AgentScope()->IsEnabled());
}

} // namespace
} // namespace Vantrel::Chat::Testing
