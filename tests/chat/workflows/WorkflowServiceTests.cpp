/*
 * Exercises saving, opening and deleting workflows, the undo history and the run recorder, with a
 * local cache in a temporary directory, a hand-moved clock and a sync that merely counts its
 * passes. The service and recorder tests act through the object under test and then read the cache
 * again, so they check what was stored as well as what was returned. A save runs through the
 * validator first: errors refuse it with a sentence, while warnings come back beside the stored
 * record. The history test needs no store, as it works on plain strings.
 */
#include "Chat/Runtime/Application/WorkflowHistory.h"
#include "Chat/Runtime/Application/WorkflowRunRecorder.h"
#include "Chat/Runtime/Application/WorkflowService.h"
#include "Chat/Data/Workflows/WorkflowJson.h"

#include "Chat/Data/Storage/LocalChatCache.h"

#include "FakeTimeProvider.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace Vantrel::Chat::Application {
namespace {

using Vantrel::Chat::Storage::ChatAgentData;
using Vantrel::Chat::Storage::ChatSettingsData;
using Vantrel::Chat::Storage::LocalChatCache;
using Vantrel::Chat::Storage::WorkflowData;
using Vantrel::Workflows::WorkflowDocument;
using Vantrel::Workflows::WorkflowJson;

// Takes the place of remote sync for the service. Each method finishes at once without any remote
// work, so a test can tell from the count alone whether the service asked for a sync.
class CountingSync final : public IZozirSync {
public:
    // Atomic, so a pass made from another thread would still be counted without a data race.
    std::atomic<int> Passes{0};
    vt::Task<std::optional<Vantrel::Chat::Storage::ChatSyncResult>>
    SyncAsync(vt::CancellationToken) override {
        ++Passes;
        co_return std::nullopt;
    }
    vt::Task<> SaveSessionRemoteAsync(Vantrel::Chat::Storage::ChatSessionData,
                                      vt::CancellationToken) override {
        return vt::CompletedTask();
    }
    vt::Task<> DeleteSessionRemoteAsync(std::string, vt::CancellationToken) override {
        return vt::CompletedTask();
    }
    vt::Task<> DeleteProjectRemoteAsync(std::string, vt::CancellationToken) override {
        return vt::CompletedTask();
    }
    vt::Task<> DeleteAgentRemoteAsync(std::string, vt::CancellationToken) override {
        return vt::CompletedTask();
    }
};

// Member order matters: the cache is built from the directory, and the service from the cache,
// sync and clock, so each must be declared before its user. Destruction runs in reverse, which
// ends the service before the clock and leaves the directory until last.
struct Store {
    vt::testing::TempDirectory temp;
    std::shared_ptr<LocalChatCache> cache = std::make_shared<LocalChatCache>((temp / "cache").string());
    std::shared_ptr<CountingSync> sync = std::make_shared<CountingSync>();
    vt::testing::FakeTimeProvider clock{
        vt::DateTimeOffset(vt::DateTime(2026, 3, 4, 8, 30, 0), vt::TimeSpan::Zero())};
    WorkflowService service{cache, sync, clock};

    vt::DateTime Now() const { return clock.GetUtcNow().UtcDateTime(); }
    // Reads the cache anew on each call, so assertions see the stored state and not a copy the
    // service handed out.
    std::vector<WorkflowData> Workflows() const { return cache->ListWorkflowsAsync().GetResult().Vector(); }
};

// The default document is the smallest one used here that passes validation: a single output node
// that is also the start. The name is set after parsing, so tests can vary it without touching the
// JSON.
WorkflowDocument Named(std::string name,
                       std::string json = R"({"start": "a", "nodes": [{"id": "a", "kind": "output"}]})") {
    WorkflowDocument document = WorkflowJson::Deserialize(json);
    document.Name = std::move(name);
    return document;
}

TEST(WorkflowServiceTest, CreateRefusesANameTakenInAnyCase) {
    Store store;
    auto created = store.service.CreateAsync(Named("Daily digest")).GetResult();
    ASSERT_TRUE(created.Ok());
    EXPECT_EQ(created.Saved->Id.size(), 32u);
    EXPECT_EQ(created.Saved->CreatedUtc, store.Now());
    EXPECT_EQ(store.sync->Passes, 1);
    // The second document is empty as well as badly named, yet the refusal expected is the one
    // about the name. It quotes the stored spelling, 'Daily digest', not the one just asked for.
    auto refused = store.service.CreateAsync(Named("DAILY DIGEST", "{}")).GetResult();
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Refusal, std::optional<std::string>("A workflow named 'Daily digest' already exists."));
    EXPECT_EQ(store.Workflows().size(), 1u);
    auto opened = store.service.OpenAsync(created.Saved->Id).GetResult();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Name, "Daily digest");
    // An unknown id gives an empty result, not an exception.
    EXPECT_FALSE(store.service.OpenAsync("missing").GetResult());
}

// Follows one id through a refused edit, a rename, a deletion and a new save, after a first
// document that is refused outright.
TEST(WorkflowServiceTest, CommitSavesWarningsAndRefusesErrorsWithoutWriting) {
    Store store;
    auto first = store.service
                     .CommitAsync(std::nullopt, Named("Loop", R"({"start": "a",
        "nodes": [{"id": "a", "kind": "output"}, {"id": "c", "kind": "condition"}],
        "edges": [{"id": "e", "from": "c", "to": "a"}]})"))
                     .GetResult();
    // c is not reached (an error), so nothing is stored.
    EXPECT_FALSE(first.Ok());
    // Node c has an edge to a, but no edge leads to c. It has no title, so the sentence calls it
    // by its kind, 'Condition'.
    EXPECT_EQ(first.Refusal,
              std::optional<std::string>("'Condition' can never run — nothing connects it to the start."));
    EXPECT_TRUE(store.Workflows().empty());
    // A refused commit must not ask for a sync either, as nothing changed that could be sent.
    EXPECT_EQ(store.sync->Passes, 0);

    // The condition c has a single edge without a "when", so it has nothing to choose between.
    // That gives the warning WF051, which does not block the save.
    const std::string warned =
        R"({"start": "s", "nodes": [{"id": "s", "kind": "setVariable", "properties": {"name": "n"}},
        {"id": "c", "kind": "condition"}, {"id": "o", "kind": "output"}],
        "edges": [{"id": "e1", "from": "s", "to": "c"}, {"id": "e2", "from": "c", "to": "o"}]})";
    auto saved = store.service.CommitAsync(std::nullopt, Named("Warned", warned)).GetResult();
    ASSERT_TRUE(saved.Ok());
    ASSERT_EQ(saved.Problems.size(), 1u);
    EXPECT_EQ(saved.Problems[0].Code, "WF051");
    const std::string id = saved.Saved->Id;
    const vt::DateTime created = saved.Saved->CreatedUtc;

    // Moves the time from 8:30 to 8:35, so a kept creation time can be told from a new one further
    // down.
    store.clock.Advance(vt::TimeSpan::FromMinutes(5));
    // The start names no node and the agent has no agentId, which makes at least two problems. The
    // refusal carries the message of the first alone; the full list stays in Problems.
    auto twoErrors =
        store.service
            .CommitAsync(id, Named("Warned", R"({"start": "x", "nodes": [{"id": "a", "kind": "agent"}]})"))
            .GetResult();
    EXPECT_FALSE(twoErrors.Ok());
    EXPECT_GE(twoErrors.Problems.size(), 2u);
    EXPECT_EQ(twoErrors.Refusal, std::optional<std::string>(twoErrors.Problems[0].Message));
    // Compares the whole record, so even a changed update time would fail here.
    EXPECT_EQ(store.Workflows()[0], *saved.Saved) << "the stored record is unchanged";

    // Committing under a stored id keeps the id and creation time, and replaces the name and
    // update time.
    auto again = store.service.CommitAsync(id, Named("Renamed", warned)).GetResult();
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.Saved->Id, id);
    EXPECT_EQ(again.Saved->CreatedUtc, created);
    EXPECT_EQ(again.Saved->UpdatedUtc, store.Now());
    EXPECT_EQ(again.Saved->Name, "Renamed");

    store.service.DeleteAsync(id).GetResult();
    EXPECT_TRUE(store.Workflows().empty());
    // With the record gone there is no creation time to carry over, so it becomes 8:35 although
    // the id is the old one.
    auto restored = store.service.CommitAsync(id, Named("Back", warned)).GetResult();
    ASSERT_TRUE(restored.Ok());
    EXPECT_EQ(restored.Saved->Id, id) << "a deleted workflow is stored again under its id";
    EXPECT_EQ(restored.Saved->CreatedUtc, store.Now());
}

TEST(WorkflowServiceTest, StoreReferencesCountOnlyEnabledAgentsAndOtherWorkflows) {
    Store store;
    ChatAgentData on{.Id = "on", .Name = "On"};
    ChatAgentData off{.Id = "off", .Name = "Off"};
    off.Enabled = false;
    store.cache->SaveAgentAsync(on).GetResult();
    store.cache->SaveAgentAsync(off).GetResult();
    const std::string json =
        R"({"start": "a", "nodes": [{"id": "a", "kind": "agent", "properties": {"agentId": "off"}},
        {"id": "w", "kind": "subWorkflow", "properties": {"workflowId": "SELF"}},
        {"id": "t", "kind": "tool", "properties": {"tool": "run_shell"}}, {"id": "o", "kind": "output"}],
        "edges": [{"id": "e1", "from": "a", "to": "w"}, {"id": "e2", "from": "w", "to": "t"}, {"id": "e3", "from": "t", "to": "o"}]})";
    const std::string self = "SELF";
    // The workflow is stored before the commit, so the WF021 below cannot come from an absent
    // record: it comes from the workflow naming itself as its own sub-workflow.
    store.cache
        ->SaveWorkflowAsync(
            WorkflowData{self, "Self", WorkflowJson::Serialize(Named("Self")), store.Now(), store.Now(), ""})
        .GetResult();
    auto result = store.service.CommitAsync(self, Named("Self", json)).GetResult();
    std::vector<std::string> codes;
    for (const auto& problem : result.Problems)
        codes.push_back(problem.Code);
    // The codes follow the node order a, w, t: a disabled agent, a reference to itself, and a tool
    // that is not enabled.
    EXPECT_EQ(codes, (std::vector<std::string>{"WF017", "WF021", "WF019"}));

    auto settings = ChatSettingsData::Create("m", "");
    settings.EnabledToolGrants = Vantrel::Chat::Names(std::vector<std::string>{"run_shell"});
    store.cache->SaveSettingsAsync(settings).GetResult();
    // No workflow is being edited here, so none is left out and SELF now counts as existing. The
    // resolver is requested after the settings are saved, so it reports the new grant.
    auto references = store.service.ResolverAsync(std::nullopt).GetResult();
    EXPECT_TRUE(references->AgentExists("on"));
    EXPECT_FALSE(references->AgentExists("off"));
    EXPECT_TRUE(references->WorkflowExists("SELF"));
    EXPECT_EQ(references->EnabledTools().Vector(), std::vector<std::string>{"run_shell"});
}

// Undo and Redo return the snapshot they move to, or nothing at the end of the trail.
TEST(WorkflowHistoryTest, MergesKeyedEditsAndKeepsAHundredSnapshots) {
    WorkflowHistory history;
    EXPECT_EQ(history.Current(), "");
    EXPECT_FALSE(history.Undo());
    history.Record("a");
    history.Record("a");
    // Successive records with the same key merge: c takes the place of b, so one Undo goes from c
    // straight back to a.
    history.Record("b", "drag");
    history.Record("c", "drag");
    EXPECT_EQ(history.Current(), "c");
    EXPECT_EQ(history.Undo(), std::optional<std::string>("a")) << "one drag is one undo step";
    EXPECT_TRUE(history.CanRedo());
    history.Record("d");
    EXPECT_FALSE(history.Redo()) << "a new edit ends the redo trail";

    WorkflowHistory full;
    // Records 101 snapshots, s0 to s100. The limit of 100 drops s0 from the trail, so 99 undos
    // lead from s100 to s1, while First still remembers s0.
    for (int i = 0; i <= 100; ++i)
        full.Record("s" + std::to_string(i));
    int undos = 0;
    while (full.Undo())
        ++undos;
    EXPECT_EQ(undos, 99);
    EXPECT_EQ(full.Current(), "s1");
    EXPECT_EQ(full.First(), std::optional<std::string>("s0"));
}

TEST(WorkflowRunRecorderTest, RecordsTheRunAsItGoesUnderItsWorkflowAndSession) {
    using Vantrel::Chat::Storage::AgentRunStatus;
    Store store;
    WorkflowRunRecorder recorder(store.cache, std::string("wf1"), store.clock);
    recorder.StartAsync("session7", "Digest", {}).GetResult();
    auto runs = store.cache->ListRunsAsync().GetResult();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Verb, "Running Digest");
    EXPECT_EQ(runs[0].AgentId, "");
    EXPECT_EQ(runs[0].WorkflowId, std::optional<std::string>("wf1"));
    EXPECT_EQ(runs[0].SessionId, std::optional<std::string>("session7"));
    EXPECT_TRUE(runs[0].IsRunning());

    // The same step is started twice, as happens when a workflow loops, and gives two tasks with
    // one name. Completing it once marks the second and leaves the first open.
    recorder.StartStepAsync("a", "Draft", {}).GetResult();
    recorder.StartStepAsync("a", "Draft", {}).GetResult();
    recorder.CompleteStepAsync("a", "Draft", {}).GetResult();
    // "Send" was never started, so failing it adds a task of its own: two starts and this one make
    // three.
    recorder.FailStepAsync("b", "Send", "boom", {}).GetResult();
    // The list fetched earlier does not follow the recorder, so it has to be read again after each
    // change.
    runs = store.cache->ListRunsAsync().GetResult();
    ASSERT_EQ(runs[0].Tasks.size(), 3u);
    EXPECT_FALSE(runs[0].Tasks[0].Done);
    EXPECT_TRUE(runs[0].Tasks[1].Done) << "the later task of a name is completed first";
    EXPECT_EQ(runs[0].Tasks[2].Name, "Send");

    recorder.EndAsync(false, std::string("Send"), std::nullopt, {}).GetResult();
    runs = store.cache->ListRunsAsync().GetResult();
    EXPECT_EQ(runs[0].Status, AgentRunStatus::Failed);
    EXPECT_EQ(runs[0].Verb, "Workflow failed");
    EXPECT_EQ(runs[0].FailingTask, std::optional<std::string>("Send"));

    // Empty workflow and session ids are recorded as no id at all, so a run is not tied to a
    // record with an empty key.
    WorkflowRunRecorder unnamed(store.cache, std::string(""), store.clock);
    unnamed.StartAsync("", " ", {}).GetResult();
    unnamed.EndAsync(true, std::nullopt, std::string("Done"), {}).GetResult();
    ASSERT_TRUE(unnamed.Run());
    // After a success the verb carries the text given to EndAsync, here "Done".
    EXPECT_EQ(unnamed.Run()->Verb, "Ran · Done");
    EXPECT_EQ(unnamed.Run()->WorkflowId, std::nullopt);
    EXPECT_EQ(unnamed.Run()->SessionId, std::nullopt);
    EXPECT_EQ(unnamed.Run()->FailingTask, std::nullopt);
}

} // namespace
} // namespace Vantrel::Chat::Application
