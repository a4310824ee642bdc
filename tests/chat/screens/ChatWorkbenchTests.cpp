/*
 * Drives the chat workbench, with its session sidebar and one or two chat panes, through in-memory
 * sources and handlers that stand in for storage. The bench pulls sessions, projects and
 * transcripts from callbacks, and reports deletes and renames through others that only record
 * them, so list changes seen after those calls come from the bench's own copy. Tests change the
 * fixture's vectors and then refresh, or act on the bench and read back rows, panes and drafts.
 * Layout is checked at widths on both sides of the points where the sidebar folds and the split
 * gives way to one pane, and golden images cover the split in both themes.
 */
#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include "Chat/Workspace/Presentation/ChatWorkbench.h"

#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ChatPanel;
using Presentation::ChatSessionSummary;
using Presentation::ChatWorkbench;
using Presentation::SessionRow;

class ChatWorkbenchTest : public Vantrel::Testing::RootPanelScene {
protected:
    ChatWorkbenchTest() : RootPanelScene(1024, 700) {}

    void SetUp() override {
        RootPanelScene::SetUp();
        bench = std::make_shared<ChatWorkbench>();
        bench->SetBounds(root->Bounds());
        root->Children().Add(bench);
        sessions = {{"s1", "Yard plan", "p1"}, {"s2", "Customs hold", std::nullopt}, {"s3", "Rail slots", "p2"}};
        // Returns a copy of the vector as it is at the time of the call, so a test can edit it and
        // have the next refresh see the change.
        bench->SessionSource = [this] { return sessions; };
        bench->ProjectSource = [this] { return projects; };
        bench->TranscriptSource = [](const std::string& id) -> std::optional<std::vector<ChatMessage>> {
            // The one id without a transcript; any other id yields a single message.
            if (id == "gone") return std::nullopt;
            return std::vector<ChatMessage>{{.Role = ChatRole::User, .Text = "in " + id}};
        };
        // The row is not removed from the vector, and the rename below does not touch it either,
        // so the source keeps reporting the old list.
        bench->DeleteHandler = [this](const std::string& id) { deleted.push_back(id); };
        bench->RenameHandler = [this](const std::string& id, const std::string& title) { renamed[id] = title; };
        // The sources must be set before this frame. No refresh is requested here, yet the rows
        // are filled once it has run.
        Frame();
    }
    // Ids in display order. Children that are not session rows, such as the rename box or the "no
    // chats" text, are skipped, so an empty result doesn't mean the panel has no children.
    std::vector<std::string> RowIds() {
        std::vector<std::string> ids;
        for (const auto& child : bench->Rows()->Children())
            if (auto* row = dynamic_cast<SessionRow*>(child.get())) ids.push_back(row->Summary().Id);
        return ids;
    }
    // Changes the bench alone; the scene keeps its size of 1024 by 700. Two frames run before
    // callers read any bounds.
    void Resize(float width) {
        bench->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 700));
        Frame();
        Frame();
    }

    std::shared_ptr<ChatWorkbench> bench;
    // "s2" belongs to no project, so it drops out as soon as the list is scoped to one.
    std::vector<ChatSessionSummary> sessions;
    std::vector<ChatWorkbench::Project> projects{{"p1", "Yard"}, {"p2", "Rail"}};
    std::vector<std::string> deleted;
    std::map<std::string, std::string> renamed;
};

TEST_F(ChatWorkbenchTest, TheSidebarListsFiltersAndSaysWhenThereAreNoChats) {
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_EQ(bench->ProjectPicker()->Items(), (std::vector<std::string>{"All chats", "Yard", "Rail"}));
    std::vector<std::optional<std::string>> changes;
    bench->ProjectChanged.Add([&](const std::optional<std::string>& id) { changes.push_back(id); });
    // Index 0 is "All chats", so 2 is the second project, "p2", and only "s3" is left.
    bench->ProjectPicker()->SetSelectedIndex(2);
    EXPECT_EQ(RowIds(), std::vector<std::string>{"s3"});
    EXPECT_EQ(changes, (std::vector<std::optional<std::string>>{"p2"}));

    // A project the source no longer lists falls back to all chats on the next refresh.
    projects = {{"p1", "Yard"}};
    // RequestRefresh takes effect with the next frame, unlike RefreshSessions below, whose result
    // is read straight away.
    bench->RequestRefresh();
    Frame();
    EXPECT_EQ(bench->SelectedProjectId(), std::nullopt);
    EXPECT_EQ(RowIds().size(), 3u);

    // A session that exists but sits outside the chosen project leaves the list bare. The "No
    // chats yet" text appears only once there are no sessions at all, even though the scope is
    // still "p1".
    sessions = {{"s4", "Other", "p9"}};
    bench->RefreshSessions();
    bench->ScopeToProject("p1");
    EXPECT_EQ(bench->SelectedProjectId(), "p1");
    EXPECT_TRUE(RowIds().empty());
    ASSERT_TRUE(bench->Rows()->Children().empty());
    sessions.clear();
    bench->RefreshSessions();
    ASSERT_EQ(bench->Rows()->Children().size(), 1u);
    EXPECT_EQ(static_cast<TextBlock*>(bench->Rows()->Children()[0].get())->Text(),
              "No chats yet \u2014 your conversations save here automatically.");
}

TEST_F(ChatWorkbenchTest, SearchReplacesTheListAndAnEmptySearchRefreshes) {
    bench->SearchSource = [](const std::string& text) {
        return std::vector<ChatSessionSummary>{{"s9", "found " + text, std::nullopt}};
    };
    // Setting the text searches at once, and the results replace the rows without going through
    // the session source.
    bench->Search()->SetText("hold");
    EXPECT_EQ(RowIds(), std::vector<std::string>{"s9"});
    // White space counts as an empty search, so the full list returns.
    bench->Search()->SetText("  ");
    EXPECT_EQ(RowIds().size(), 3u);
}

TEST_F(ChatWorkbenchTest, DraftsAreKeptPerSessionAndWhiteSpaceIsNotADraft) {
    auto pane = bench->FirstPane();
    // Typed while no session is open; the draft is held for the new chat until NewChat brings it
    // back.
    pane->Composer()->SetText("half a thought");
    bench->OpenSession("s1");
    EXPECT_EQ(pane->Messages().size(), 1u);
    EXPECT_EQ(pane->Composer()->Text(), "");
    pane->Composer()->SetText("about the yard");
    bench->NewChat();
    EXPECT_EQ(pane->Composer()->Text(), "half a thought");
    EXPECT_TRUE(pane->Messages().empty());
    pane->Composer()->SetText("   ");
    bench->OpenSession("s1");
    EXPECT_EQ(pane->Composer()->Text(), "about the yard");
    // Drafts are keyed by session id, with " new" for the chat that has no id yet. Leaving that
    // chat with only spaces in the composer removes its entry rather than storing the spaces.
    EXPECT_FALSE(bench->Drafts().contains(" new"));
    // A session the source cannot give is not opened.
    bench->OpenSession("gone");
    EXPECT_EQ(bench->SessionOf(pane), "s1");
}

TEST_F(ChatWorkbenchTest, RowsCutLongTitlesAndOfferRenameAndDeleteOnTheActiveRow) {
    // The cut falls after 26 characters and the ellipsis is added on top: 30 become 26 plus "…",
    // while exactly 26 stay whole.
    EXPECT_EQ(Presentation::SessionRowTitle(std::string(30, 'a')), std::string(26, 'a') + "\u2026");
    EXPECT_EQ(Presentation::SessionRowTitle(std::string(26, 'a')), std::string(26, 'a'));
    bench->OpenSession("s2");
    Frame();
    auto* active = static_cast<SessionRow*>(bench->Rows()->Children()[1].get());
    ASSERT_TRUE(active->IsActive());
    EXPECT_EQ(active->Rename()->Glyph(), IconGlyph::Edit);
    EXPECT_EQ(active->Delete()->Bounds().Width(), 24);
    auto* other = static_cast<SessionRow*>(bench->Rows()->Children()[0].get());
    // The inactive row still has its buttons, but they are laid out with no width.
    EXPECT_EQ(other->Rename()->Bounds().Width(), 0);

    active->Rename()->Clicked.Raise();
    // Renaming swaps the row for a text box at the same index, so from here on the child is
    // fetched again instead of using the earlier pointer.
    ASSERT_NE(dynamic_cast<TextBox*>(bench->Rows()->Children()[1].get()), nullptr);
    // An empty title is ignored: no handler call, and the box stays open for another try.
    bench->RenameSession("s2", "");
    EXPECT_TRUE(renamed.empty());
    EXPECT_NE(dynamic_cast<TextBox*>(bench->Rows()->Children()[1].get()), nullptr);
    static_cast<TextBox*>(bench->Rows()->Children()[1].get())->Submitted.Raise("  Customs, cleared ");
    EXPECT_EQ(renamed["s2"], "Customs, cleared");
    // The title is trimmed and changed in the bench's own list; the fixture's vector still says
    // "Customs hold".
    EXPECT_EQ(bench->Sessions()[1].Title, "Customs, cleared");
    EXPECT_NE(dynamic_cast<SessionRow*>(bench->Rows()->Children()[1].get()), nullptr);
}

TEST_F(ChatWorkbenchTest, DeletingTheChatShownInBothPanesClearsBoth) {
    bench->OpenSession("s1");
    bench->ToggleSplit();
    // Splitting makes the new pane active, so the next OpenSession lands there and both panes show
    // "s1".
    ASSERT_EQ(bench->ActivePane(), bench->SecondPane());
    bench->OpenSession("s1");
    bench->DeleteSession("s1");
    EXPECT_EQ(deleted, std::vector<std::string>{"s1"});
    // The source still lists "s1", so the row went from the bench's own list without the source
    // being read again.
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"s2", "s3"}));
    for (const auto& pane : {bench->FirstPane(), bench->SecondPane()}) {
        EXPECT_TRUE(pane->Messages().empty());
        EXPECT_EQ(bench->SessionOf(pane), std::nullopt);
    }
}

TEST_F(ChatWorkbenchTest, SplitShowsTwoPanesFromNineHundredAndTheActiveOneBelow) {
    bench->ToggleSplit();
    EXPECT_EQ(bench->SplitButton()->Text(), "Unsplit");
    Resize(1024);
    // The width that counts is the bench's, not the panes' share: the sidebar takes 220 of the
    // 1024, leaving 804, and both panes are still shown.
    EXPECT_EQ(bench->Mounted(), bench->Split());
    const auto first = bench->FirstPane()->Bounds();
    const auto second = bench->SecondPane()->Bounds();
    EXPECT_GT(first.Width(), 0);
    EXPECT_GT(second.Left, first.Left);
    // At 1024 × 700 both panes keep a reading column of at least its minimum.
    for (const auto& pane : {bench->FirstPane(), bench->SecondPane()})
        EXPECT_GE(pane->Composer()->Bounds().Right + 40 - pane->Composer()->Bounds().Left, ChatPanel::MinimumColumn);

    Resize(800);
    // Too narrow for two, the bench mounts the active pane directly, which is the second one after
    // a split. The other stays alive with zero width.
    EXPECT_EQ(bench->Mounted(), bench->SecondPane());
    EXPECT_EQ(bench->FirstPane()->Bounds().Width(), 0);
    // Focus in a pane makes it the active one.
    bench->ToggleSplit();
    // Off and on again leaves the second pane active, so the focus change below has something to
    // switch.
    bench->ToggleSplit();
    Resize(1024);
    scene->SetFocus(bench->FirstPane()->Composer());
    Frame();
    EXPECT_EQ(bench->ActivePane(), bench->FirstPane());
    bench->ToggleSplit();
    EXPECT_EQ(bench->SplitButton()->Text(), "Split");
    // Unsplitting drops the second pane, so pointers taken from SecondPane must not be assumed
    // valid past a toggle.
    EXPECT_EQ(bench->SecondPane(), nullptr);
    Resize(1024);
    EXPECT_EQ(bench->Mounted(), bench->FirstPane());
}

TEST_F(ChatWorkbenchTest, TheSidebarFoldsBelow760) {
    Resize(1024);
    EXPECT_EQ(bench->Sidebar()->Bounds().Width(), 220);
    EXPECT_EQ(bench->NewChatButton()->Text(), "New chat");
    // Inset by 8 on each side: 220 - 16 = 204. The folded New chat button follows the same rule,
    // 44 - 16 = 28.
    EXPECT_EQ(bench->Search()->Bounds(), Gfx::Rect::FromXYWH(8, 86, 204, 28));
    Resize(700);
    EXPECT_EQ(bench->Sidebar()->Bounds().Width(), 44);
    EXPECT_EQ(bench->NewChatButton()->Text(), "");
    EXPECT_EQ(bench->NewChatButton()->Bounds(), Gfx::Rect::FromXYWH(8, 10, 28, 32));
    EXPECT_FALSE(bench->Search()->IsVisible());
    EXPECT_EQ(bench->FirstPane()->Bounds().Left, 44);
}

TEST_F(ChatWorkbenchTest, FoldedTheChatsButtonLaysTheListOverThePaneUntilAChatIsChosen) {
    Resize(700);
    const auto chats = bench->ChatsButton()->Bounds();
    ASSERT_TRUE(bench->ChatsButton()->IsVisible());
    // Sits under the New chat button: 10 + 32 + a gap of 8 = 50.
    EXPECT_EQ(chats, Gfx::Rect::FromXYWH(8, 50, 28, 32));
    EXPECT_FALSE(bench->List()->IsVisible());
    Click(chats.CenterX(), chats.CenterY());
    Frame();
    ASSERT_TRUE(bench->IsListOpen());
    EXPECT_EQ(bench->Sidebar()->Bounds().Width(), 220);
    EXPECT_TRUE(bench->List()->IsVisible());
    EXPECT_TRUE(bench->Search()->IsVisible());
    EXPECT_EQ(bench->FirstPane()->Bounds().Left, 44) << "the pane stays where it was, under the list";
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"s1", "s2", "s3"}));
    // Drawn over the pane, the list's rows take the pointer: a chat chosen there opens and the list folds.
    const auto& row = *bench->Rows()->Children()[1];
    Click(row.Bounds().Left + 30, row.Bounds().CenterY());
    Frame();
    EXPECT_EQ(bench->SessionOf(bench->FirstPane()), std::optional<std::string>("s2"));
    EXPECT_FALSE(bench->IsListOpen());
    EXPECT_EQ(bench->Sidebar()->Bounds().Width(), 44);
    // Opened again and the window made wide, the list is simply the sidebar's.
    bench->SetListOpen(true);
    Resize(1024);
    EXPECT_FALSE(bench->IsListOpen());
    EXPECT_FALSE(bench->ChatsButton()->IsVisible());
    EXPECT_EQ(bench->FirstPane()->Bounds().Left, 220);
}

TEST_F(ChatWorkbenchTest, NewChatPutsTheKeyboardInTheComposer) {
    bench->OpenSession("s1");
    // Focus is parked in the search box first, so finding it in the composer proves that the click
    // moved it.
    scene->SetFocus(bench->Search());
    const auto button = bench->NewChatButton()->Bounds();
    Click(button.CenterX(), button.CenterY());
    Frame();
    EXPECT_EQ(scene->Focused(), bench->ActivePane()->Composer());
    EXPECT_EQ(bench->SessionOf(bench->ActivePane()), std::nullopt);
}

// Two conversations side by side at 1024 × 700, the first one's chat active in the sidebar.
void DrawSplit(ChatWorkbench& bench, const std::function<void()>& frame) {
    // The order decides which pane gets which chat: "s1" opens in the only pane, then the split
    // activates the second, which takes "s3".
    bench.OpenSession("s1");
    bench.ToggleSplit();
    bench.OpenSession("s3");
    bench.SecondPane()->Composer()->SetText("Which slots are free on Friday?");
    for (int i = 0; i < 4; ++i)
        frame();
}

TEST_F(ChatWorkbenchTest, TwoPanesSideBySideInTheDarkTheme) {
    // The frame call is passed in because DrawSplit is a free function outside the fixture. No
    // theme is set here, so the image depends on the scene starting dark.
    DrawSplit(*bench, [this] { Frame(); });
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/workbench-split-dark"));
}

TEST_F(ChatWorkbenchTest, TwoPanesSideBySideInTheLightTheme) {
    // Set before anything is drawn by DrawSplit, so all four of its frames use the light colours.
    scene->SetTheme(ThemeData::Light());
    DrawSplit(*bench, [this] { Frame(); });
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/workbench-split-light"));
}

} // namespace
} // namespace Vantrel::Chat::Testing
