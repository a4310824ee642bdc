/*
 * Checks the agents page from its text rules up to its use with real chat services. The first
 * tests call the card text functions directly; the next group feeds rows and ticks to a bare page
 * and records the events it raises; the last connects the page to the cache and the agent service.
 * The page raises requests and leaves storing to its host, so after a change the host has to
 * supply fresh rows and ticks. Rebuilding replaces cards and tick rows, so tests look them up
 * again after each change.
 */
#include "AgentServiceScene.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include "Chat/Runtime/Application/AgentService.h"
#include "Chat/Workspace/Presentation/ChatAgentsPage.h"
#include "Chat/Data/Storage/AgentScope.h"

#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::AgentCard;
using Presentation::AgentCardText;
using Presentation::ChatAgentAction;
using Presentation::ChatAgentNotice;
using Presentation::ChatAgentProjectTick;
using Presentation::ChatAgentRow;
using Presentation::ChatAgentsPage;
using Presentation::ProjectTickRow;
using Storage::AgentScope;
using Storage::ChatAgentData;
using Storage::ChatProjectData;

// The meta and scope texts are fixed, since the page shows them as given; tests that care about
// their wording call AgentCardText or go through the store.
ChatAgentRow Row(std::string id, std::string name, bool enabled = true, std::string summary = "Watches the yard.") {
    return {std::move(id), std::move(name), std::move(summary), "session model \u00b7 3 tools", "global", enabled};
}

// Compares by address and looks at direct children only, so it tells whether an element is
// attached to the page, not whether it is visible.
bool Mounted(const UiElement& parent, const UiElement& child) { return parent.Children().Contains(&child); }

// The limit is 110 characters with the ellipsis included, so a cut text keeps at most 109 of its
// own.
TEST(AgentCardTextTest, SummaryCollapsesWhiteSpaceAndCutsAtAWord) {
    const std::string unbroken(300, 'x');
    // Four white space characters shrink to one, giving 50 + 1 + 59 = 110: exactly the limit, so
    // nothing is cut. Measuring before collapsing would give 113 and a wrong cut.
    const std::string exact = std::string(50, 'a') + " \n\t " + std::string(59, 'b');
    // At 100 + 1 + 30 = 131 the text is too long, and the cut goes back to the space after the w's
    // instead of keeping part of the second word. The unbroken text has no space to go back to and
    // is cut hard at 109.
    const std::string worded = std::string(100, 'w') + " " + std::string(30, 'z');
    struct Case {
        std::string Instructions;
        std::string Expected;
    };
    for (const auto& c : std::vector<Case>{
             {"", ""},
             {" \n\t ", ""},
             {"  Watch   the\nyard  ", "Watch the yard"},
             {unbroken, std::string(109, 'x') + "\u2026"},
             {exact, std::string(50, 'a') + " " + std::string(59, 'b')},
             {worded, std::string(100, 'w') + "\u2026"},
             {" " + std::string(200, 'q'), std::string(109, 'q') + "\u2026"}})
        EXPECT_EQ(AgentCardText::Summary(c.Instructions), c.Expected) << c.Instructions.substr(0, 20);
    // Characters, not bytes: 120 two-byte letters keep 109 of them.
    std::string accents;
    for (int i = 0; i < 120; ++i)
        accents += "\u00e9";
    // Each letter is two bytes in UTF-8, so 109 letters are 218 bytes. Cutting by bytes would keep
    // about half as many and could split a letter.
    const std::string cut = AgentCardText::Summary(accents);
    EXPECT_EQ(cut, accents.substr(0, 218) + "\u2026");
}

TEST(AgentCardTextTest, ScopeAndMetaCountTheGrantsOfTheCatalogue) {
    // Zero and negative counts both read as global, and only 1 takes the singular.
    EXPECT_EQ((std::vector<std::string>{AgentCardText::Scope(-1), AgentCardText::Scope(0), AgentCardText::Scope(1),
                                        AgentCardText::Scope(7)}),
              (std::vector<std::string>{"global", "global", "1 project", "7 projects"}));
    const Grants none = Grants::Empty();
    const Grants lane{ChatToolGrant{.Name = "lane_read", .Risk = "read-only", .ModuleId = std::string("ziverur")}};
    struct Case {
        std::string Model;
        // A null list stands for the policy's defaults, while a list whose names are all unknown
        // counts as no tools at all.
        Names Held;
        bool Solution;
        bool Folders;
        Grants Contributed;
        std::string Expected;
    };
    // The total appears only when a held grant may write, as in 3 of 6; otherwise the text gives
    // the bare count and read-only. Contributed grants enlarge the total, so one lane grant makes
    // it 7. A blank model reads as the session model, and spaces around a name are trimmed.
    for (const auto& c : std::vector<Case>{
             // No list: the policy's defaults, of which write_file may write.
             {"", Names(), false, false, none, "session model \u00b7 4 of 6 tools"},
             {"  qwen  ", Names{"nope", "missing"}, false, false, none, "qwen \u00b7 0 tools"},
             {"m", Names{"read_file", "list_files"}, false, false, none, "m \u00b7 2 tools \u00b7 read-only"},
             {"m", Names{"read_file"}, true, false, none, "m \u00b7 1 tool \u00b7 read-only \u00b7 solution"},
             {"m", Names{"read_file", "list_files", "write_file"}, false, true, none, "m \u00b7 3 of 6 tools \u00b7 folders"},
             {" ", Names{"read_file", "lane_read"}, true, true, lane,
              "session model \u00b7 2 tools \u00b7 read-only \u00b7 solution + folders"},
             {"m", Names{"run_shell", "lane_read"}, false, false, lane, "m \u00b7 2 of 7 tools"}})
        EXPECT_EQ(AgentCardText::Meta(c.Model, c.Held, c.Solution, c.Folders, c.Contributed), c.Expected);
}

// --- the page ----------------------------------------------------------------------------------------

class ChatAgentsPageTest : public Vantrel::Testing::RootPanelScene {
protected:
    // The width is above the 900 at which the scope panel folds, so tests that don't resize see
    // the panel to the right of the cards.
    ChatAgentsPageTest() : RootPanelScene(1024, 700) {}

    void SetUp() override {
        RootPanelScene::SetUp();
        page = std::make_shared<ChatAgentsPage>();
        page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1024, 700));
        root->Children().Add(page);
        page->AgentSelected.Add([this](const std::string& id) { events.push_back("select " + id); });
        page->AgentActionRequested.Add([this](const std::string& id, ChatAgentAction action) {
            // The action is logged as its enum value, and the expected strings depend on that: 0
            // edit, 1 duplicate, 2 delete, 3 turn on or off. Reordering the enum would break them.
            events.push_back("action " + id + " " + std::to_string(static_cast<int>(action)));
        });
        page->ProjectAssignmentChanged.Add([this](const std::string& agent, const std::string& project, bool ticked) {
            events.push_back("tick " + agent + " " + project + (ticked ? " on" : " off"));
        });
        page->NewAgentRequested.Add([this] { events.push_back("new"); });
    }

    // The page's bounds were set by hand and don't follow the root, so both are changed together;
    // the frame then brings the layout up to date before bounds are read.
    void Resize(float width, float height) {
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
        page->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
        Frame();
    }

    // Returns a shared pointer, so a test can keep an old card alive over a rebuild and compare it
    // with its replacement. An id without a card gives null.
    std::shared_ptr<AgentCard> CardOf(const std::string& id) const {
        for (const auto& card : page->Cards())
            if (card->Row().Id == id) return card;
        return nullptr;
    }

    std::shared_ptr<ChatAgentsPage> page;
    std::vector<std::string> events;
};

TEST_F(ChatAgentsPageTest, TheSelectionFollowsTheRowsAndTheScopePanelFollowsTheSelection) {
    EXPECT_FALSE(page->ScopePanelMounted());
    page->SetRows({Row("a1", "Scout"), Row("a2", "Yard planner")});
    // The first row is selected without any click, so the scope panel has an agent to describe as
    // soon as there are rows.
    EXPECT_EQ(page->SelectedAgentId(), "a1");
    EXPECT_EQ(page->CountLabel()->Text(), "2");
    EXPECT_TRUE(page->ScopePanelMounted());
    EXPECT_TRUE(Mounted(*page, *page->TickCard()));
    // The header shows the name in capitals; the row keeps its own spelling.
    EXPECT_EQ(page->ScopeHeader()->Text(), "PROJECTS \u00b7 SCOUT");

    page->SetSelectedAgentId("a2");
    EXPECT_TRUE(CardOf("a2")->IsSelected());
    EXPECT_FALSE(CardOf("a1")->IsSelected());
    EXPECT_EQ(page->ScopeHeader()->Text(), "PROJECTS \u00b7 YARD PLANNER");

    // A selection whose row is still there stays; a vanished one falls back to the first row.
    page->SetRows({Row("a3", "Desk"), Row("a2", "Yard planner")});
    EXPECT_EQ(page->SelectedAgentId(), "a2");
    page->SetRows({Row("a3", "Desk")});
    EXPECT_EQ(page->SelectedAgentId(), "a3");

    // An id with no row keeps the panel with a bare header.
    page->SetSelectedAgentId("ghost");
    EXPECT_EQ(page->ScopeHeader()->Text(), "PROJECTS \u00b7 ");

    page->SetRows({});
    // Without rows there is nothing to fall back to, so the selection is cleared and the four
    // panel elements are detached from the page, not merely hidden.
    EXPECT_FALSE(page->SelectedAgentId());
    EXPECT_FALSE(page->ScopePanelMounted());
    for (const auto* element : std::initializer_list<const UiElement*>{
             page->ScopeHeader().get(), page->TickCard().get(), page->ManyToManyText().get(),
             page->GlobalNoteCard().get()})
        EXPECT_FALSE(Mounted(*page, *element));
    EXPECT_EQ(page->CountLabel()->Text(), "0");
    // All the selection changes above came from code, and none raised AgentSelected. That event is
    // kept for the user, so a host can set the selection from its own handler without a loop.
    EXPECT_TRUE(events.empty());
}

TEST_F(ChatAgentsPageTest, TheScopePanelStandsRightFromNineHundredPixelsAndFoldsUnderTheCardsBelow) {
    page->SetRows({Row("a1", "Scout"), Row("a2", "Yard planner", false, "")});
    // 899 and 900 stand on either side of the fold; the last size shows that the panel keeps its
    // width while the cards take the extra space.
    for (const auto& [width, height] : std::vector<std::pair<float, float>>{{899, 700}, {900, 700}, {1024, 700}, {1920, 1080}}) {
        Resize(width, height);
        const float x0 = 28, x1 = width - 28, W = x1 - x0;
        const bool folded = width < 900;
        EXPECT_EQ(page->ScopeFolded(), folded) << width;
        const auto scroll = page->CardScroll()->Bounds();
        const auto header = page->ScopeHeader()->Bounds();
        EXPECT_EQ(scroll.Left, x0);
        EXPECT_EQ(scroll.Top, 60);
        if (folded) {
            EXPECT_EQ(scroll.Width(), W);
            // Folded, the card list is given 74 for each card whatever its real height, so two
            // cards end at 60 + 148 = 208 and the header follows at 222.
            EXPECT_EQ(scroll.Bottom, 60 + 2 * 74);
            EXPECT_EQ(header.Left, x0);
            EXPECT_EQ(header.Top, scroll.Bottom + 14);
            EXPECT_EQ(header.Width(), 340);
        } else {
            // The 360 is the panel's 340 and a gap of 20. At width 900 the content spans 28 to
            // 872, the cards are 844 - 360 = 484 wide and end at 512, and the panel starts at 532.
            EXPECT_EQ(scroll.Width(), W - 360) << width;
            EXPECT_EQ(scroll.Bottom, height - 20);
            EXPECT_EQ(header.Left, x1 - 340) << width;
            EXPECT_EQ(header.Top, 60);
            EXPECT_EQ(header.Width(), 340);
        }
        EXPECT_EQ(page->NewAgentButton()->Bounds(), Gfx::Rect::FromLTRB(x1 - 126, 20, x1, 46));
    }
    // A card with a summary asks for 72, one without for 54, 8 apart.
    const auto first = CardOf("a1")->Bounds();
    const auto second = CardOf("a2")->Bounds();
    EXPECT_EQ(first.Height(), 72);
    EXPECT_EQ(second.Height(), 54);
    EXPECT_EQ(second.Top, first.Bottom + 8);
    // Without a summary the meta line moves up from 49 to 30 below the card's top, which is where
    // most of the shorter height comes from.
    EXPECT_EQ(CardOf("a2")->MetaLabel()->Bounds().Top, second.Top + 30);
    EXPECT_EQ(CardOf("a1")->MetaLabel()->Bounds().Top, first.Top + 49);
}

// The page as the desktop gives it in a 1024 x 700 window: folded, six cards and three projects; the
// panel under the cards stays whole and the cards that do not fit above it scroll.
TEST_F(ChatAgentsPageTest, FoldedUnderManyCardsTheScopePanelKeepsItsRoomAndTheCardsScroll) {
    std::vector<ChatAgentRow> rows;
    for (int i = 1; i <= 6; ++i)
        rows.push_back(Row("a" + std::to_string(i), "Agent " + std::to_string(i)));
    page->SetRows(vt::ReadOnlyList<ChatAgentRow>(std::move(rows)));
    // Here and in the other tests RebuildTicks follows SetProjectTicks before the tick rows are
    // used; the new ticks are set first and the rows made from them.
    page->SetProjectTicks({{"p1", "Harbour", 1, true}, {"p2", "Rail", 0, false}, {"p3", "Depot", 0, false}});
    page->RebuildTicks();
    // Six cards would take 6 * 74 = 444 from 60 down to 504. A gap of 14 and a tick card of 3 * 30
    // + 12 = 102 already reach 620, past the lower edge at 605, so the card list has to give way.
    Resize(755, 625);
    ASSERT_TRUE(page->ScopeFolded());
    EXPECT_LE(page->GlobalNoteCard()->Bounds().Bottom, 625 - 20);
    EXPECT_GE(page->ScopeHeader()->Bounds().Top, page->CardScroll()->Bounds().Bottom);
    // However tight the page gets here, the list keeps room for at least one card.
    EXPECT_GE(page->CardScroll()->Bounds().Height(), 74);
    EXPECT_GT(page->CardScroll()->MaxOffset(), 0);
}

TEST_F(ChatAgentsPageTest, TheTickCardGrowsWithItsProjectsAndSaysSoWhenThereAreNone) {
    page->SetRows({Row("a1", "Scout")});
    Frame();
    const float x = 1024 - 28 - 340;
    const auto card = page->TickCard()->Bounds();
    // With x at 656, an empty tick card still has the height of one row, 30 + 12 = 42, which
    // leaves room for the sentence that there are no projects.
    EXPECT_EQ(card, Gfx::Rect::FromLTRB(x, 84, x + 340, 84 + 42));
    const auto none = page->NoProjectsText()->Bounds();
    EXPECT_EQ(std::make_tuple(none.Left, none.Top, none.Right), std::make_tuple(x + 12, 92.0f, x + 328));
    EXPECT_TRUE(page->NoProjectsText()->IsVisible());
    EXPECT_EQ(page->ManyToManyText()->Bounds().Top, card.Bottom + 8);
    // The explaining text starts 8 below the card and has 56 to itself, so the note stands at 126
    // + 64 = 190 and moves down as projects are added.
    EXPECT_EQ(page->GlobalNoteCard()->Bounds().Top, card.Bottom + 8 + 56);
    EXPECT_EQ(page->GlobalNoteCard()->Bounds().Height(), 88);

    page->SetProjectTicks({{"p1", "Harbour", 1, true}, {"p2", "Rail", 0, false}, {"p3", "Depot", 12, false}});
    page->RebuildTicks();
    // The number of rows sets the height of the tick card and so the place of what lies below it;
    // the layout is run again after the rebuild, before positions are checked.
    page->Layout();
    Frame();
    EXPECT_FALSE(page->NoProjectsText()->IsVisible());
    EXPECT_EQ(page->TickCard()->Bounds().Height(), 3 * 30 + 12);
    const auto rows = page->TickRows();
    ASSERT_EQ(rows.size(), 3u);
    // The second row starts after 6 of padding and one row of 30, at 84 + 36 = 120.
    EXPECT_EQ(rows[1]->Bounds(), Gfx::Rect::FromXYWH(x, 84 + 6 + 30, 340, 30));
    EXPECT_TRUE(rows[0]->Box()->IsChecked());
    EXPECT_EQ((std::vector<std::string>{rows[0]->CountLabel()->Text(), rows[1]->CountLabel()->Text(),
                                        rows[2]->CountLabel()->Text()}),
              (std::vector<std::string>{"1 chat", "0 chats", "12 chats"}));
    // The count sits at the row's right edge, the box takes the rest.
    EXPECT_EQ(rows[2]->CountLabel()->Bounds().Right, x + 340 - 12);
    EXPECT_EQ(rows[2]->Box()->Bounds().Right, rows[2]->CountLabel()->Bounds().Left);

    Click(rows[1]->Box()->Bounds().Left + 5, rows[1]->Box()->Bounds().CenterY());
    Click(rows[0]->Box()->Bounds().Left + 5, rows[0]->Box()->Bounds().CenterY());
    // Each event carries the selected agent, the project and the new state of the box. a1 was
    // never clicked: it is selected because it is the first row.
    EXPECT_EQ(events, (std::vector<std::string>{"tick a1 p2 on", "tick a1 p1 off"}));
}

TEST_F(ChatAgentsPageTest, ACardPressSelectsItExceptOnItsMoreButtonOrWithTheSecondaryButton) {
    page->SetRows({Row("a1", "Scout"), Row("a2", "Yard planner", false)});
    Frame();
    const auto second = CardOf("a2");
    const auto more = second->MoreButton()->Bounds();
    // The last argument picks the secondary mouse button, which must leave the selection alone.
    Click(second->Bounds().CenterX(), second->Bounds().CenterY(), 1);
    EXPECT_EQ(page->SelectedAgentId(), "a1");
    Click(more.CenterX(), more.CenterY());
    EXPECT_EQ(page->SelectedAgentId(), "a1");
    // The press on the more button has opened its menu. It is closed here so that the next press
    // goes to the card and not to an open popup.
    scene->CloseAllPopups();
    // The off chip turns the agent on without selecting it.
    const auto off = second->OffChip()->Bounds();
    Click(off.CenterX(), off.CenterY());
    EXPECT_EQ(page->SelectedAgentId(), "a1");
    Click(second->Bounds().CenterX(), second->Bounds().CenterY());
    EXPECT_EQ(page->SelectedAgentId(), "a2");
    EXPECT_EQ(events, (std::vector<std::string>{"action a2 3", "select a2"}));
    // The rebuild replaced every card.
    EXPECT_NE(CardOf("a2"), second);
    EXPECT_TRUE(CardOf("a2")->IsSelected());
}

TEST_F(ChatAgentsPageTest, TheMoreMenuOffersTheFourActionsAndTurnsOnOrOffByTheRow) {
    page->SetRows({Row("a1", "Scout"), Row("a2", "Yard planner", false)});
    Frame();
    auto texts = [](const std::vector<std::shared_ptr<MenuItem>>& items) {
        std::vector<std::string> out;
        for (const auto& item : items)
            out.push_back(item->Text());
        return out;
    };
    const auto onItems = CardOf("a1")->OverflowItems();
    EXPECT_EQ(texts(onItems), (std::vector<std::string>{"Edit", "Duplicate", "Turn off", "Delete"}));
    const auto offItems = CardOf("a2")->OverflowItems();
    EXPECT_EQ(texts(offItems), (std::vector<std::string>{"Edit", "Duplicate", "Turn on", "Delete"}));
    // The items are raised directly, without opening the menu. They come in menu order, with
    // delete last, so the logged values run 0, 1, 3, 2.
    for (const auto& item : onItems)
        item->Clicked.Raise();
    EXPECT_EQ(events, (std::vector<std::string>{"action a1 0", "action a1 1", "action a1 3", "action a1 2"}));

    // The menu opens under the more button.
    const auto more = CardOf("a1")->MoreButton()->Bounds();
    Click(more.CenterX(), more.CenterY());
    Frame();
    ASSERT_EQ(scene->Popups().size(), 1u);
}

TEST_F(ChatAgentsPageTest, WithoutAgentsTheTwoSentencesAreCentredAndTheSecondGoesWhenThereIsNoRoom) {
    Resize(1024, 700);
    EXPECT_FALSE(page->CardScroll()->IsVisible());
    const auto first = page->EmptyText()->Bounds();
    const auto second = page->EmptyNote()->Bounds();
    EXPECT_EQ(first.Width(), 440);
    // The content is 1024 - 56 = 968 wide, so the text of 440 starts at 28 + 264 = 292.
    EXPECT_EQ(first.Left, 28 + (968 - 440) / 2.0f);
    // The first takes at least 44, the second at least 20, 8 apart, the pair centred in 60..680.
    const float firstHeight = std::max(44.0f, first.Height());
    EXPECT_EQ(second.Top, first.Top + firstHeight + 8);
    const float block = firstHeight + 8 + std::max(20.0f, second.Height());
    // The middle of 60 to 680 is 370. The text heights come from measured fonts and need not be
    // whole numbers, hence the small tolerance.
    EXPECT_NEAR(first.Top + block / 2, (60 + 680) / 2.0f, 0.01f);

    // A height of 130 leaves 60 to 110, which is 50. Both sentences need at least 44 + 8 + 20 =
    // 72, so the note is dropped and the main sentence stays, never above 60.
    Resize(1024, 130);
    EXPECT_TRUE(page->EmptyText()->IsVisible());
    EXPECT_FALSE(page->EmptyNote()->IsVisible());
    EXPECT_GE(page->EmptyText()->Bounds().Top, 60);
}

TEST_F(ChatAgentsPageTest, TabReachesEveryControlAndEnterSelectsTheFocusedCard) {
    page->SetRows({Row("a1", "Scout"), Row("a2", "Yard planner")});
    page->SetProjectTicks({{"p1", "Harbour", 1, false}});
    page->RebuildTicks();
    Frame();
    std::vector<const UiElement*> reached;
    // There are six stops, the new button, two cards with their more buttons and one tick box, so
    // the seventh press shows that focus wraps round to the first.
    for (int i = 0; i < 7; ++i) {
        scene->KeyDown({Key::Tab});
        Frame();
        reached.push_back(scene->Focused().get());
    }
    const auto a1 = CardOf("a1"), a2 = CardOf("a2");
    const auto ticks = page->TickRows();
    EXPECT_EQ(reached, (std::vector<const UiElement*>{page->NewAgentButton().get(), a1.get(),
                                                      a1->MoreButton().get(), a2.get(), a2->MoreButton().get(),
                                                      ticks[0]->Box().get(), page->NewAgentButton().get()}));
    // From the new button, three presses pass a1 and its more button and arrive at the second
    // card.
    scene->KeyDown({Key::Tab});
    scene->KeyDown({Key::Tab});
    scene->KeyDown({Key::Tab});
    ASSERT_EQ(scene->Focused(), a2);
    scene->KeyDown({Key::Enter});
    // Enter on a card does what a click does: it selects, raises the event and rebuilds the cards,
    // so the focused card itself is replaced at this moment.
    EXPECT_EQ(page->SelectedAgentId(), "a2");
    EXPECT_EQ(events, (std::vector<std::string>{"select a2"}));
    // The keyboard stays on the rebuilt card of that agent, and goes on from there.
    EXPECT_EQ(scene->Focused(), CardOf("a2"));
    // More button, tick box, new button: the order goes on from the rebuilt card. Had the focus
    // been lost in the rebuild, Enter would not raise the new-agent event here.
    scene->KeyDown({Key::Tab});
    scene->KeyDown({Key::Tab});
    scene->KeyDown({Key::Tab});
    scene->KeyDown({Key::Enter});
    EXPECT_EQ(events.back(), "new");
}

TEST_F(ChatAgentsPageTest, ThePageInBothThemes) {
    for (const bool light : {false, true}) {
        if (light) scene->SetTheme(ThemeData::Light());
        const std::string theme = light ? "light" : "dark";
        // The two rows cover both card shapes: one with a summary and turned on, the other without
        // a summary and turned off, so the chip is in the image too.
        page->SetRows({{"a1", "Scout", "Reads the yard's gate log and says which boxes wait longest.",
                        "session model \u00b7 4 of 6 tools \u00b7 solution", "1 project", true},
                       {"a2", "Customs desk", "", "qwen \u00b7 2 tools \u00b7 read-only", "global", false}});
        page->SetProjectTicks({{"p1", "Harbour", 1, true}, {"p2", "Rail", 0, false}});
        page->RebuildTicks();
        page->Layout();
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/agents-page-" + theme));
    }
}

// --- the page over the chat services -----------------------------------------------------------------

class ChatAgentsPageServicesTest : public chat_tests::AgentServiceScene {
protected:
    void SetUp() override {
        AgentServiceScene::SetUp();
        page = std::make_shared<ChatAgentsPage>();
        page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1024, 700));
        root->Children().Add(page);
    }

    // What the host does: rows from the store, the selected agent's ticks from its projects.
    void Refresh() {
        std::vector<ChatAgentRow> rows;
        for (const auto& agent : cache->ListAgentsAsync().GetResult())
            rows.push_back(AgentCardText::RowOf(agent, Grants::Empty()));
        // The rows go in before the selection is read, because SetRows may change it: the first
        // load selects the first agent, and a removed one gives way to the first row.
        page->SetRows(rows);
        std::vector<ChatAgentProjectTick> ticks;
        const auto selected = Agent(page->SelectedAgentId().value_or(""));
        for (const auto& project : cache->ListProjectsAsync().GetResult()) {
            // Without a selected agent every box is unticked, and the check on selected comes
            // first so that an empty optional is never read.
            const bool ticked = selected && std::find(selected->ProjectIds.begin(), selected->ProjectIds.end(),
                                                      project.Id) != selected->ProjectIds.end();
            ticks.push_back({project.Id, project.Name, 0, ticked});
        }
        page->SetProjectTicks(ticks);
        page->RebuildTicks();
        page->Layout();
        Frame();
    }

    // Reads the store afresh on each call and returns a copy, so a test sees what was saved and
    // not what the page shows. An unknown or empty id gives nullopt.
    std::optional<ChatAgentData> Agent(const std::string& id) {
        for (const auto& agent : cache->ListAgentsAsync().GetResult())
            if (agent.Id == id) return agent;
        return std::nullopt;
    }

    void StoreAgent(std::string id, std::string name, Names projects, Names grants) {
        auto agent = ChatAgentData::Create(std::move(id), std::move(name), Now());
        agent.ProjectIds = std::move(projects);
        agent.ToolGrants = std::move(grants);
        cache->SaveAgentAsync(agent).GetResult();
    }

    std::shared_ptr<ChatAgentsPage> page;
};

TEST_F(ChatAgentsPageServicesTest, TurningAnAgentOffThroughItsMenuShowsItsOffChipAfterTheRefresh) {
    StoreAgent("a1", "Scout", Names::Empty(), Names{"read_file"});
    page->AgentActionRequested.Add([this](const std::string& id, ChatAgentAction action) {
        ASSERT_EQ(action, ChatAgentAction::ToggleEnabled);
        const auto agent = Agent(id);
        agents.SetEnabledAsync(id, !agent->Enabled).GetResult();
        // Refreshing inside the handler means the cards are already replaced when the click
        // returns, so the checks fetch the card from the page again.
        Refresh();
    });
    Refresh();
    ASSERT_EQ(page->Cards().size(), 1u);
    // The chip is a null pointer while the agent is on, so its existence is the state being
    // tested.
    EXPECT_FALSE(page->Cards()[0]->OffChip());
    EXPECT_EQ(page->Cards()[0]->MetaLabel()->Text(), "session model \u00b7 1 tool \u00b7 read-only");
    // Item 2 is the entry that turns the agent on or off, after edit and duplicate.
    page->Cards()[0]->OverflowItems()[2]->Clicked.Raise();
    ASSERT_TRUE(page->Cards()[0]->OffChip());
    EXPECT_FALSE(Agent("a1")->Enabled);
    // The off chip turns it on again.
    const auto off = page->Cards()[0]->OffChip()->Bounds();
    Click(off.CenterX(), off.CenterY());
    EXPECT_TRUE(Agent("a1")->Enabled);
    EXPECT_FALSE(page->Cards()[0]->OffChip());
}

TEST_F(ChatAgentsPageServicesTest, UntickingTheLastProjectNamesTheRevokedGrantsBeforeTheWrite) {
    cache->SaveProjectAsync(ChatProjectData::Create("p1", "Harbour", Now())).GetResult();
    cache->SaveProjectAsync(ChatProjectData::Create("p2", "Rail", Now())).GetResult();
    StoreAgent("a1", "Scout", Names{"p1"}, Names{"read_file", "write_file"});
    std::vector<std::string> asked;
    page->ProjectAssignmentChanged.Add([&](const std::string& agentId, const std::string& projectId, bool ticked) {
        const auto agent = Agent(agentId);
        const Names defaults = ChatToolPolicy::DefaultEnabledWith(Grants::Empty());
        // The loss has to be worked out from the agent as stored, before the project is removed:
        // afterwards there would be nothing left to compare. Ticking a project can't cost a grant,
        // so that case is empty at once.
        const Names lost = ticked ? Names::Empty()
                                  : AgentScope::GrantsLostByUnticking(*agent, projectId, defaults, Grants::Empty());
        if (!lost.empty()) asked.push_back(ChatAgentNotice::RemoveLastProjectText(agent->Name, lost));
        // Yields a changed agent and leaves the store alone; the commit on the next line is what
        // saves it, after the question has been recorded.
        const auto updated = AgentScope::WithProject(*agent, projectId, ticked, Now(), defaults, Grants::Empty());
        agents.CommitAsync(updated).GetResult();
        Refresh();
    });
    Refresh();
    ASSERT_EQ(page->TickRows().size(), 2u);
    EXPECT_TRUE(page->TickRows()[0]->Box()->IsChecked());
    EXPECT_EQ(page->Cards()[0]->ScopeChipElement()->Text(), "1 project");

    // Ticking a second project asks nothing; unticking one of two loses nothing.
    auto press = [&](size_t row) {
        const auto box = page->TickRows()[row]->Box()->Bounds();
        Click(box.Left + 5, box.CenterY());
    };
    press(1);
    EXPECT_EQ(Agent("a1")->ProjectIds.Vector(), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(page->Cards()[0]->ScopeChipElement()->Text(), "2 projects");
    // p2 is still assigned, so the agent does not become global and write_file may stay; that is
    // why nothing is asked.
    press(0);
    EXPECT_EQ(Agent("a1")->ProjectIds.Vector(), (std::vector<std::string>{"p2"}));
    EXPECT_TRUE(asked.empty());
    // The last one: the write grant is named before it goes.
    press(1);
    ASSERT_EQ(asked.size(), 1u);
    // read_file is held too but not named, since a read-only tool may stay with a global agent.
    EXPECT_EQ(asked[0], "Scout becomes available everywhere, and a global agent may hold only read-only tools.\n\n"
                        "Revoked on save: write_file");
    EXPECT_TRUE(Agent("a1")->ProjectIds.empty());
    EXPECT_EQ(page->Cards()[0]->ScopeChipElement()->Text(), "global");
    EXPECT_EQ(ChatAgentNotice::RemoveLastProjectTitle, std::string("Remove the last project?"));
}

} // namespace
} // namespace Vantrel::Chat::Testing
