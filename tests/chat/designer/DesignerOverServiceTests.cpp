/*
 * Runs the designer page against a real WorkflowService and a LocalChatCache in a temporary
 * folder, with remote sync switched off. The fixture plays the page's host: opening loads a
 * document through the service and maps it to a graph, and saving maps the graph back and commits
 * it. currentId and current hold what is open; a failed open leaves both alone, and a refused save
 * leaves current as it was. Asynchronous calls are waited for on the spot with GetResult, so a
 * test can check the page and the store right after a step.
 */
#include "DesignerScene.h"

#include "Chat/Runtime/Application/WorkflowService.h"
#include "Chat/Data/Storage/LocalChatCache.h"
#include "Chat/Workspace/Workflows/Ui/ChatWorkflowsPage.h"
#include "Chat/Runtime/Workflows/Ui/WorkflowDocumentMapper.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowGraphSnapshot.h"
#include "Chat/Data/Workflows/WorkflowJson.h"

#include "FakeTimeProvider.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

namespace Vantrel::Workflows::Ui {
namespace {

using Chat::Application::IZozirSync;
using Chat::Application::WorkflowService;
using Chat::Storage::LocalChatCache;
using Chat::Storage::WorkflowData;

// Gives the service a sync partner that does nothing: the calls finish at once, and SyncAsync
// reports no result. What the tests find in the store was therefore put there locally.
class NoSync final : public IZozirSync {
public:
    vt::Task<std::optional<Chat::Storage::ChatSyncResult>> SyncAsync(vt::CancellationToken) override {
        co_return std::nullopt;
    }
    vt::Task<> SaveSessionRemoteAsync(Chat::Storage::ChatSessionData, vt::CancellationToken) override {
        return vt::CompletedTask();
    }
    vt::Task<> DeleteSessionRemoteAsync(std::string, vt::CancellationToken) override { return vt::CompletedTask(); }
    vt::Task<> DeleteProjectRemoteAsync(std::string, vt::CancellationToken) override { return vt::CompletedTask(); }
    vt::Task<> DeleteAgentRemoteAsync(std::string, vt::CancellationToken) override { return vt::CompletedTask(); }
};

// The text has no name, so Create supplies one. The value "=1" is there to check that a setting
// survives a round trip through the graph.
const char* Counter = R"({"start": "s",
  "nodes": [{"id": "s", "kind": "setVariable", "title": "Count", "properties": {"name": "n", "value": "=1"}, "x": 0, "y": 0},
            {"id": "o", "kind": "output", "title": "Done", "x": 260, "y": 0}],
  "edges": [{"id": "e1", "from": "s", "to": "o"}]})";

// The page wired to the workflow service over a store in a temporary folder, as its composition does:
// open, edit on the canvas, save through the service, and open again.
class DesignerOverServiceTest : public Testing::DesignerScene<1000, 700> {
protected:
    // The handlers are attached before the first frame, so a click on a library row or on Save
    // already reaches the fixture's Open or Save.
    void SetUp() override {
        DesignerScene::SetUp();
        page = Add(std::make_shared<ChatWorkflowsPage>(), Gfx::Rect::FromXYWH(0, 0, Width, Height));
        page->WorkflowOpenRequested.Add([this](const WorkflowLibraryRow& row) { Open(row.Id); });
        page->SaveWorkflowRequested.Add([this] { Save(); });
        Frame();
    }
    // The rows come from the store's ids and names alone, with no document parsed, so a workflow
    // whose text is broken is still listed. The counts are left at 0.
    void Refresh() {
        std::vector<WorkflowLibraryRow> rows;
        for (const auto& w : cache->ListWorkflowsAsync().GetResult()) rows.push_back({w.Id, w.Name, 0, 0});
        page->Library()->SetSelectedId(currentId);
        page->Library()->SetRows(rows);
    }
    void Open(const std::string& id) {
        try {
            // There are three outcomes. A document is shown, an empty result returns with nothing
            // changed, and an exception marks the row as unreadable while the previous workflow
            // stays open.
            const auto document = service.OpenAsync(id).GetResult();
            if (!document) return;
            currentId = id;
            current = *document;
            // The document has just been read, so a mark left by an earlier failed attempt no
            // longer applies.
            page->Library()->ClearUnreadable(id);
            page->SetNothingOpen(false);
            page->StatusLabel()->SetText({});
            page->SetGraph(std::make_shared<WorkflowGraph>(WorkflowDocumentMapper::ToGraph(current)), current.Name);
            page->RunPane()->SetInputs(WorkflowDocumentMapper::ToInputFields(current));
        } catch (const std::exception& e) {
            page->ShowUnreadable(id);
        }
        Refresh();
    }
    void Save() {
        // The last known document is passed as the base: it supplies the name and the settings
        // that the graph does not carry.
        const auto document = WorkflowDocumentMapper::ToDocument(*page->Canvas()->Graph(), current.Name, &current);
        const auto result = service.CommitAsync(currentId, document).GetResult();
        // The findings are shown before the outcome is looked at, so an accepted save also
        // replaces those of an earlier refusal.
        page->SetValidation(WorkflowDocumentMapper::ToIssues(result.Problems.Vector()));
        if (result.Ok()) {
            // Moves on only once the store has accepted the document. After a refusal the next
            // save still builds on the last accepted one.
            current = document;
            page->StatusLabel()->SetText("Saved");
        } else {
            page->StatusLabel()->SetText(result.Refusal.value_or("Not saved."));
        }
    }
    std::string Create(const char* json, std::string name) {
        WorkflowDocument document = WorkflowJson::Deserialize(json);
        document.Name = std::move(name);
        const auto created = service.CreateAsync(document).GetResult();
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros can be used only in functions
        // that return void.
        EXPECT_TRUE(created.Ok()) << created.Refusal.value_or("");
        return created.Saved->Id;
    }

    // The order of these members matters: the cache needs the folder, and the service needs the
    // cache and the clock. They are built from top to bottom and destroyed in reverse.
    vt::testing::TempDirectory temp;
    std::shared_ptr<LocalChatCache> cache = std::make_shared<LocalChatCache>((temp / "cache").string());
    vt::testing::FakeTimeProvider clock{vt::DateTimeOffset(vt::DateTime(2026, 3, 4, 8, 30, 0), vt::TimeSpan::Zero())};
    WorkflowService service{cache, std::make_shared<NoSync>(), clock};
    std::shared_ptr<ChatWorkflowsPage> page;
    std::string currentId;
    WorkflowDocument current;
};

TEST_F(DesignerOverServiceTest, AStepDraggedAndSavedIsWhereItWasLeftWhenOpenedAgain) {
    const std::string id = Create(Counter, "Counter");
    Refresh();
    Settle();
    // The store holds one workflow, so its row is the first. With an empty list, at() throws and
    // the test stops here.
    const auto row = page->Library()->RowViews().at(0).second->Bounds();
    Click(row.CenterX(), row.CenterY());
    ASSERT_EQ(currentId, id);
    auto& canvas = *page->Canvas();
    // From inside "Count" (140 wide from the origin) one hundred units down.
    const auto from = canvas.ToScreen({70, 27});
    // Both points are given in graph units and converted, so the drag holds at any pan or zoom.
    // From y 27 to y 127 is 100 units, which takes the step from 0 to 100.
    const auto to = canvas.ToScreen({70, 127});
    Drag(from, to);
    EXPECT_EQ(canvas.Graph()->Node(std::string("s"))->Y, 100);
    const auto save = page->SaveButton()->Bounds();
    Click(save.CenterX(), save.CenterY());
    EXPECT_EQ(page->StatusLabel()->Text(), "Saved");

    // An empty graph replaces the edited one, so the position found after opening again must come
    // from the store.
    page->SetGraph(std::make_shared<WorkflowGraph>(), "No workflow open");
    Open(id);
    const auto* moved = page->Canvas()->Graph()->Node(std::string("s"));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Y, 100);
    const auto reopened = service.OpenAsync(id).GetResult();
    EXPECT_EQ(reopened->Nodes[0].Setting("value"), std::optional<std::string>("=1")) << "settings the graph does not show survive";
}

TEST_F(DesignerOverServiceTest, ASaveTheStoreRefusesKeepsTheStoredDocumentAndNamesTheProblem) {
    const std::string id = Create(Counter, "Counter");
    Open(id);
    // A new agent step wired in: the agent it names is not in the store, which only the save can tell.
    const std::string agent = page->Canvas()->AddNode(WorkflowStepKind::Agent, {0, 200});
    // The step's Detail carries the agent's id; "nobody" matches no stored agent.
    page->Canvas()->Graph()->Node(agent)->Detail = "nobody";
    page->Canvas()->Graph()->Edges.push_back({"e2", "", {"s", WorkflowPortSide::Out, 0}, {agent, WorkflowPortSide::In, 0}});
    // The stored text is compared as a whole, so any write by the refused save would show.
    const std::string before = cache->ListWorkflowsAsync().GetResult()[0].Document;
    Save();
    EXPECT_NE(page->StatusLabel()->Text(), "Saved");
    EXPECT_FALSE(page->StatusLabel()->Text().empty());
    EXPECT_GT(page->Footer()->ErrorCount(), 0);
    EXPECT_EQ(cache->ListWorkflowsAsync().GetResult()[0].Document, before);
}

TEST_F(DesignerOverServiceTest, AnUnreadableStoredDocumentIsRefusedAndStaysListed) {
    const std::string good = Create(Counter, "Counter");
    Open(good);
    WorkflowData broken{"bad0000000000000000000000000000a", "Broken", "{ this is not a workflow", clock.GetUtcNow().UtcDateTime(),
                        clock.GetUtcNow().UtcDateTime(), ""};
    // Written straight to the cache because the service's CreateAsync takes a parsed document,
    // which this text cannot become.
    cache->SaveWorkflowAsync(broken).GetResult();
    Refresh();
    Open(broken.Id);
    EXPECT_EQ(currentId, good) << "the open workflow stays open";
    EXPECT_EQ(page->StatusLabel()->Text(), ChatWorkflowsPage::UnreadableStatus);
    bool listed = false;
    // Open ends with a Refresh that sets the rows again, so this also shows that the unreadable
    // mark outlives a rebuilt list.
    for (const auto& [row, view] : page->Library()->RowViews())
        if (row.Id == broken.Id) listed = view->ErrorText == "unreadable";
    EXPECT_TRUE(listed);
    EXPECT_EQ(cache->ListWorkflowsAsync().GetResult().size(), 2u);
}

} // namespace
} // namespace Vantrel::Workflows::Ui
