/*
 * Runs the runs feed, the schedule save step and the schedule dialog against stored records, and
 * checks both what the page or editor shows and what ends up in the store. The feed fixture
 * attaches a ChatRunsFeed to a page that sits in no scene. A test saves records through the cache,
 * then refreshes the feed or raises one of the page's events. Work begun by an event is reported
 * through Working and collected, so it has to be drained before the page or the store is read. The
 * save tests put an editor in front of the same schedule service, and the dialog test builds its
 * own cache and service and works by key presses.
 */
#include "TestSupport/RootPanelScene.h"
#include "TestSupport/ServiceFixture.h"

#include "Chat/Workspace/Presentation/ChatRunsFeed.h"
#include "Chat/Workspace/Presentation/RunRows.h"

#include "TestSupport/TestControls.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/UiScene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace chat_tests;
using namespace Vantrel::Chat::Presentation;
using Vantrel::Chat::ChatInteractionMode;
using Vantrel::Chat::ScheduleCadence;
namespace App = Vantrel::Chat::Application;

// Copies the list into a vector, so that EXPECT_EQ can compare it element by element with a
// literal one.
template <class T> std::vector<T> Items(const vt::ReadOnlyList<T>& list) { return {list.begin(), list.end()}; }

// The services are built by member initialisers from store, mirror and clock, which the base class
// has constructed by then. The feed stays null until SetUp.
class ChatRunsFeedTest : public ServiceTest {
protected:
    std::shared_ptr<App::RunService> runService = std::make_shared<App::RunService>(store, mirror, clock);
    std::shared_ptr<App::ScheduleService> schedules = std::make_shared<App::ScheduleService>(store, mirror, nullptr, clock);
    std::shared_ptr<App::RunnerRegistry> registry =
        std::make_shared<App::RunnerRegistry>(store, App::NoRunnerProbe::Shared(), clock);
    std::shared_ptr<Vantrel::FrameDispatcher> dispatcher = std::make_shared<Vantrel::FrameDispatcher>();
    std::shared_ptr<ChatRunsPage> page = std::make_shared<ChatRunsPage>(Vantrel::Testing::TestControls());
    std::shared_ptr<ChatRunsFeed> feed;
    // Tasks the feed has reported and Drain has not yet waited for.
    std::vector<vt::Task<>> work;
    // Refusals and session requests share one list in the order they came, so comparing the whole
    // list also shows that nothing else was raised.
    std::vector<std::string> said;

    void SetUp() override {
        // The time is passed as a function that asks Now() at each call, so advancing the fake
        // clock shows in the next refresh.
        feed = ChatRunsFeed::Attach(page, {store, runService, registry, schedules, dispatcher, [this] { return Now(); }});
        feed->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        feed->RetryRefused.Add([this](const std::string& text) { said.push_back("refused: " + text); });
        feed->SessionRequested.Add([this](const std::string& id) { said.push_back("session " + id); });
        // These four records are the ones the tests refer to by id: a1, p1, local and sch1. Ids
        // such as "gone" are left unsaved on purpose, to act as deleted records.
        cache->SaveAgentAsync(ChatAgentData{.Id = "a1", .Name = "Clerk"}).GetResult();
        cache->SaveProjectAsync(ChatProjectData{.Id = "p1", .Name = "Yard"}).GetResult();
        cache->SaveRunnerAsync(RunnerData{.Id = "local", .DisplayName = "This machine", .BaseUrl = "http://127.0.0.1:8710"})
            .GetResult();
        // No cadence, project, runner or mode is given, so the schedule test sees the defaults
        // here: hourly, standalone, proposing without acting.
        cache->SaveScheduleAsync(ChatScheduleData{.Id = "sch1", .AgentId = "a1", .Prompt = "p", .Name = "Nightly"})
            .GetResult();
    }

    // Builds a run of agent a1 that started five minutes ago and does not save it, so a test can
    // change fields first. With any status but Running it ended one minute ago, four minutes after
    // its start.
    AgentRunData Stored(std::string id, AgentRunStatus status) {
        auto run = AgentRunData::Start(id, "a1", "Checking the gate", Now() - vt::TimeSpan::FromMinutes(5),
                                       AgentRunTrigger::Manual);
        run.Status = status;
        if (status != AgentRunStatus::Running) run.EndedUtc = Now() - vt::TimeSpan::FromMinutes(1);
        return run;
    }
    void Save(const AgentRunData& run) { cache->SaveRunAsync(run).GetResult(); }
    void Refresh() { feed->RefreshAsync().GetResult(); }
    // Waits for the collected tasks and then forgets them, so a later Drain in the same test waits
    // only for what came after.
    void Drain() {
        for (const auto& task : work)
            task.Wait();
        work.clear();
    }
    // Throws when the id is missing, so the failure names the row. Look the row up again after a
    // refresh, since the page is then given new rows.
    const ChatRunRow& RowOf(const std::string& id) {
        for (const auto& row : page->Runs())
            if (row.Id == id) return row;
        throw std::runtime_error("no row " + id);
    }
    // Reads the cache and not the page, to show what was really written.
    std::vector<ChatScheduleData> StoredSchedules() {
        const auto list = cache->ListSchedulesAsync().GetResult();
        return {list.begin(), list.end()};
    }
};

TEST_F(ChatRunsFeedTest, ARefreshNamesEveryRunFromTheStoreAndPlaceholdersWhatWasDeleted) {
    auto chat = Stored("chat", AgentRunStatus::Running);
    chat.SessionId = "s1";
    chat.ProjectId = "p1";
    chat.RunnerId = "local";
    chat.Activity = "Reading gate-log.csv";
    // The task's four values reach the row unchanged, and the row's task has a fifth, which is
    // expected to be false.
    chat.Tasks = vt::ReadOnlyList<AgentRunTask>({{"Read", 2, 40, true}});
    Save(chat);
    auto loose = Stored("loose", AgentRunStatus::Done);
    // With an empty session id, no project and no schedule, the origin must still read as a chat.
    // The agent id matches no record, so the name becomes a placeholder.
    loose.SessionId = "";
    loose.AgentId = "gone";
    Save(loose);
    auto flow = Stored("flow", AgentRunStatus::Stopped);
    // The run still carries the stored agent a1, yet the row must name the workflow: a workflow id
    // wins over the agent, even when the workflow is gone.
    flow.WorkflowId = "w-gone";
    flow.ScheduleId = "sch1";
    Save(flow);
    auto skip = Stored("skip", AgentRunStatus::Failed);
    // A deleted schedule leaves the general word "Schedule" in the origin, while an unknown runner
    // gives an empty text and no placeholder.
    skip.ScheduleId = "sch-gone";
    skip.FailingTask = "skipped \u00b7 the machine slept";
    skip.RunnerId = "gone";
    Save(skip);
    auto retried = Stored("retried", AgentRunStatus::Failed);
    // Like the run above this is a failed, skipped one, but its text says it was already retried,
    // and that alone must take the retry away.
    retried.FailingTask = "skipped \u00b7 window \u00b7 retried by hand";
    Save(retried);

    Refresh();
    EXPECT_EQ(page->Subtitle(), "5 runs");
    // The runner has not been probed yet, so its state is "unknown" and not "down".
    EXPECT_EQ(Items(page->Health()), std::vector<ChatRunnerHealthRow>({{"This machine", "unknown", false}}));
    const auto& c = RowOf("chat");
    EXPECT_EQ(c.AgentName, "Clerk");
    EXPECT_EQ(c.Outcome, ChatRunOutcome::Running);
    EXPECT_EQ(c.Origin, "Yard \u00b7 from a chat");
    EXPECT_TRUE(c.OriginIsSession);
    EXPECT_EQ(c.Runner, "This machine");
    EXPECT_EQ(c.LiveLine, "Reading gate-log.csv");
    EXPECT_EQ(c.Elapsed, vt::TimeSpan::FromMinutes(5));
    EXPECT_EQ(c.Finished, "");
    EXPECT_EQ(Items(c.Tasks), std::vector<ChatActivityTask>({{"Read", 2, 40, true, false}}));
    EXPECT_EQ(RowOf("loose").AgentName, "(deleted agent)");
    EXPECT_EQ(RowOf("loose").Origin, "Chat \u00b7 from a chat");
    EXPECT_EQ(RowOf("loose").Finished, RunRows::FinishedText(Now() - vt::TimeSpan::FromMinutes(1)));
    EXPECT_EQ(RowOf("flow").AgentName, "(deleted workflow)");
    EXPECT_EQ(RowOf("flow").Origin, "Nightly \u00b7 no session");
    EXPECT_EQ(RowOf("flow").Outcome, ChatRunOutcome::Stopped);
    EXPECT_EQ(RowOf("skip").Origin, "Schedule \u00b7 no session");
    EXPECT_EQ(RowOf("skip").Runner, "");
    EXPECT_TRUE(RowOf("skip").Retryable);
    EXPECT_FALSE(RowOf("retried").Retryable);
    EXPECT_FALSE(RowOf("loose").Retryable);

    // The running run's time grows with each refresh; a probed runner that did not answer is down.
    fakeClock.Advance(vt::TimeSpan::FromMinutes(2));
    // The feed's first refresh left the health at "unknown", so the registry has to probe before
    // the feed is refreshed again. The elapsed time goes from 5 to 5 + 2 = 7 minutes.
    registry->RefreshAsync().GetResult();
    Refresh();
    EXPECT_EQ(RowOf("chat").Elapsed, vt::TimeSpan::FromMinutes(7));
    EXPECT_EQ(Items(page->Health()), std::vector<ChatRunnerHealthRow>({{"This machine", "down", false}}));
}

// A refresh lists the saved schedules: one without a name goes by its agent's, and each says which agent
// runs it, when, in which project, on which runner and how it approves; one switched off is marked so.
TEST_F(ChatRunsFeedTest, ARefreshListsTheSavedSchedulesWithWhatRunsThemAndWhen) {
    // Name is left out so that the agent's name has to stand in. The other fields differ from
    // sch1's, so each part of the detail line shows its own value.
    cache->SaveScheduleAsync(ChatScheduleData{.Id = "sch2",
                                              .AgentId = "a1",
                                              .Prompt = "q",
                                              .Cadence = ScheduleCadence::Weekly,
                                              .ProjectId = "p1",
                                              .RunnerId = "local",
                                              .DayOfWeek = vt::DayOfWeek::Friday,
                                              .TimeOfDay = vt::TimeOnly(18, 5),
                                              .Mode = ChatInteractionMode::Auto,
                                              .Enabled = false})
        .GetResult();
    cache->SaveScheduleAsync(ChatScheduleData{.Id = "sch3", .AgentId = "gone", .Prompt = "r", .Name = "Orphan"})
        .GetResult();
    Refresh();
    // Keyed by id, so the order of the page's list does not matter here. The size is asserted
    // first because operator[] would quietly add an empty row for a missing id.
    std::map<std::string, ChatScheduleRow> rows;
    for (const auto& row : page->Schedules()) rows.emplace(row.Id, row);
    ASSERT_EQ(rows.size(), 3u);
    // The values are id, name, agent, detail, project, runner and whether it is enabled.
    EXPECT_EQ(rows["sch1"], (ChatScheduleRow{"sch1", "Nightly", "Clerk",
                                             "Clerk \u00b7 hourly \u00b7 standalone \u00b7 proposes without acting", "", "",
                                             true}));
    EXPECT_EQ(rows["sch2"], (ChatScheduleRow{"sch2", "Clerk", "Clerk",
                                             "Clerk \u00b7 weekly on Friday at 18:05 \u00b7 Yard \u00b7 This machine "
                                             "\u00b7 auto-approves read-only",
                                             "Yard", "This machine", false}));
    EXPECT_EQ(rows["sch3"].AgentName, "(deleted agent)");
    EXPECT_EQ(page->SchedulingNote(), ChatRunsPage::NoSchedulerNote) << "the foot keeps its one sentence";

    // One record is reused and just its cadence and minutes change, so the 02:00 of the daily case
    // is the default time of day. Intervals of 60 and 1 have wordings of their own, 30 is counted
    // out, and the minutes play no part for daily and on demand.
    ChatScheduleData cadence;
    const std::vector<std::tuple<ScheduleCadence, int32_t, std::string>> cases = {
        {ScheduleCadence::Interval, 60, "hourly"},
        {ScheduleCadence::Interval, 30, "every 30 minutes"},
        {ScheduleCadence::Interval, 1, "every minute"},
        {ScheduleCadence::Daily, 60, "daily at 02:00"},
        {ScheduleCadence::OnDemand, 60, "on demand"}};
    for (const auto& [kind, minutes, text] : cases) {
        cadence.Cadence = kind;
        cadence.IntervalMinutes = minutes;
        EXPECT_EQ(RunRows::CadenceText(cadence), text);
    }
}

TEST_F(ChatRunsFeedTest, StopEndsTheRunInTheStoreAndTheRowMovesToHistory) {
    Save(Stored("r1", AgentRunStatus::Running));
    Refresh();
    // The event only starts the stop. The store and the row are read after Drain, when the stop
    // and the refresh that follows it are done.
    page->StopRequested.Raise("r1");
    Drain();
    EXPECT_EQ((*cache->ListRunsAsync().GetResult().begin()).Status, AgentRunStatus::Stopped);
    EXPECT_EQ(RowOf("r1").Outcome, ChatRunOutcome::Stopped);

    // A stop the service did not do leaves the page as it was.
    page->SetRuns(vt::ReadOnlyList<ChatRunRow>(), "kept");
    // The run is already stopped, so this request changes nothing. Had the feed refreshed anyway,
    // the subtitle would read "1 run".
    page->StopRequested.Raise("r1");
    Drain();
    EXPECT_EQ(page->Subtitle(), "kept");
}

TEST_F(ChatRunsFeedTest, RetryingASkippedWindowIsRefusedBecauseNothingStartsRunsAndThePageIsRefreshed) {
    auto skip = Stored("skip", AgentRunStatus::Failed);
    skip.ScheduleId = "sch1";
    skip.FailingTask = "skipped \u00b7 the machine slept";
    Save(skip);
    // The subtitle is a marker: it must be replaced by "1 run", which shows that the page is
    // refreshed even though the retry is refused.
    page->SetRuns(vt::ReadOnlyList<ChatRunRow>(), "stale");
    page->RetryRequested.Raise("skip");
    Drain();
    EXPECT_EQ(said, std::vector<std::string>{"refused: " + std::string(App::NoRunLauncher::Refusal)});
    EXPECT_EQ(page->Subtitle(), "1 run");
    // A refused retry must not mark the run as retried, or the user could not try again.
    EXPECT_TRUE(RowOf("skip").Retryable);
}

TEST_F(ChatRunsFeedTest, OpeningARunsChatNamesItsSessionAndARunWithoutOneNothing) {
    auto chat = Stored("chat", AgentRunStatus::Done);
    chat.SessionId = "s1";
    Save(chat);
    auto blank = Stored("blank", AgentRunStatus::Done);
    blank.SessionId = "";
    Save(blank);
    Save(Stored("none", AgentRunStatus::Done));
    // An empty session id, no session id, an id with no run, and last the one that has a session.
    // The single entry expected below shows that the first three raised nothing.
    for (const char* id : {"blank", "none", "missing", "chat"})
        page->OpenSessionRequested.Raise(id);
    Drain();
    EXPECT_EQ(said, std::vector<std::string>{"session s1"});
}

class ScheduleSaveTest : public ChatRunsFeedTest {
protected:
    std::shared_ptr<ChatScheduleEditor> editor = std::make_shared<ChatScheduleEditor>();
    // Fills the editor's choices. Project index 0 has no id and means a standalone run, index 1 is
    // p1. Without this call there is no agent to choose, which the first refusal below depends on.
    void Choices() {
        editor->ShowAgents(vt::ReadOnlyList<ChatScheduleAgentOption>({{"a1", "Clerk"}}));
        editor->ShowProjects(vt::ReadOnlyList<ChatScheduleProjectOption>(
            {{std::nullopt, "No project \u2014 standalone run"}, {"p1", "Yard"}}));
        editor->ShowRunners(vt::ReadOnlyList<ChatAgentRunnerOption>({{"local", "This machine", "", std::nullopt}}));
    }
    // Hides the base class's Save, which stores a run. An empty result means the save was refused,
    // and the reason is then in the editor's error line.
    std::optional<ChatScheduleData> Save() {
        return ScheduleEditorSave::SaveAsync(editor, schedules, dispatcher).GetResult();
    }
};

TEST_F(ScheduleSaveTest, WhatCannotBeSavedIsRefusedInTheErrorLineAndNothingIsStored) {
    // SetUp has already stored sch1, so the count is compared with its earlier value and not with
    // zero.
    const auto before = StoredSchedules().size();
    EXPECT_FALSE(Save());
    EXPECT_EQ(editor->ErrorText(), ScheduleEditorSave::NoAgent);

    Choices();
    editor->PromptArea()->SetText("Sum up the yard.");
    // This cadence uses the time box, so "25:99", which is no time of day, has to stop the save.
    editor->CadenceControl()->SetSelectedIndex(1);
    editor->TimeBox()->SetText("25:99");
    EXPECT_FALSE(Save());
    EXPECT_EQ(editor->ErrorText(), ScheduleEditorSave::BadTime);

    // The service's own refusal is shown the same way.
    editor->TimeBox()->SetText("06:30");
    // The time is valid now, so the save gets as far as the service, where a prompt of blanks
    // counts as none.
    editor->PromptArea()->SetText("   ");
    EXPECT_FALSE(Save());
    EXPECT_EQ(editor->ErrorText(), "A schedule needs a prompt: there is nobody to type one when it fires.");
    EXPECT_EQ(StoredSchedules().size(), before);
    // The records SetUp saved straight to the cache do not appear here, so an empty list means the
    // refused saves wrote nothing.
    EXPECT_EQ(Writes(), std::vector<std::string>{});

    // An hourly schedule keeps no time of day, so its disabled time box is not held against it.
    editor->PromptArea()->SetText("Sum up the yard.");
    editor->CadenceControl()->SetSelectedIndex(0);
    editor->TimeBox()->SetText("25:99");
    EXPECT_TRUE(Save());
}

TEST_F(ScheduleSaveTest, ASavedScheduleHoldsWhatTheEditorShows) {
    Choices();
    editor->NameBox()->SetText("Morning sweep");
    editor->PromptArea()->SetText("Sum up the yard.");
    editor->ProjectBox()->SetSelectedIndex(1);
    // Index 2 is weekly. No day, agent or runner is picked in this test, so Monday, a1 and local
    // below are what the editor starts with.
    editor->CadenceControl()->SetSelectedIndex(2);
    editor->TimeBox()->SetText("06:30");
    editor->ApprovalsControl()->SetSelectedIndex(1);
    const auto saved = Save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->AgentId, "a1");
    EXPECT_EQ(saved->Name, "Morning sweep");
    EXPECT_EQ(saved->Cadence, ScheduleCadence::Weekly);
    EXPECT_EQ(saved->TimeOfDay, vt::TimeOnly(6, 30));
    EXPECT_EQ(saved->DayOfWeek, vt::DayOfWeek::Monday);
    EXPECT_EQ(saved->Mode, ChatInteractionMode::Plan);
    EXPECT_EQ(saved->ProjectId, "p1");
    EXPECT_EQ(saved->RunnerId, "local");
    const auto stored = StoredSchedules();
    // Compares whole records, so a field that storing lost or changed would fail here even if it
    // is not checked above.
    EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [&](const auto& s) { return s == *saved; }));
}

// The dialog the composition builds around the editor, driven by keys.
class ScheduleDialogTest : public Vantrel::Testing::RootPanelScene {
protected:
    ScheduleDialogTest() : RootPanelScene(1024, 700) {}
};

TEST_F(ScheduleDialogTest, EnterInTheNameBoxSavesAndEscapeClosesWithoutSaving) {
    // Declared first and therefore destroyed last, after the cache that works in it. In the same
    // way the time provider outlives the service that reads it.
    vt::testing::TempDirectory temp;
    auto cache = std::make_shared<LocalChatCache>((temp / "cache").string());
    vt::testing::FakeTimeProvider time{vt::DateTimeOffset(vt::DateTime(2026, 12, 19, 9, 0, 0, vt::DateTimeKind::Utc), {})};
    auto schedules = std::make_shared<App::ScheduleService>(cache, std::make_shared<RecordingMirror>(), nullptr,
                                                            App::BorrowedClock(time));
    auto editor = std::make_shared<ChatScheduleEditor>();
    editor->ShowAgents(vt::ReadOnlyList<ChatScheduleAgentOption>({{"a1", "Clerk"}}));
    auto dialog = std::make_shared<Vantrel::Dialog>();
    dialog->SetTitle("Schedule a run");
    dialog->SetWidth(640);
    dialog->SetContent(editor);
    auto cancel = std::make_shared<Vantrel::Button>();
    cancel->SetText("Cancel");
    cancel->SetVariant(Vantrel::ButtonVariant::Secondary);
    auto save = std::make_shared<Vantrel::Button>();
    save->SetText("Save");
    dialog->Buttons() = {cancel, save};
    std::vector<vt::Task<>> work;
    // The callbacks only count. The closing one leaves the dialog open, which is why Escape still
    // has something to close at the end.
    int closed = 0, saved = 0;
    ScheduleEditorSave::AttachSave(
        editor, *save, schedules, nullptr, [&](vt::Task<> task) { work.push_back(std::move(task)); },
        [&] { ++closed; }, [&] { ++saved; });
    cancel->Clicked.Add([&] { dialog->Close(); });
    scene->ShowDialog(dialog);
    Frame();
    Frame();

    // Enter is pressed in the name box while the prompt is empty: one save is started, the service
    // refuses it, and the dialog must not be told to close.
    scene->SetFocus(editor->NameBox());
    scene->KeyDown({Vantrel::Key::Enter});
    ASSERT_EQ(work.size(), 1u);
    work.front().Wait();
    EXPECT_EQ(editor->ErrorText(), "A schedule needs a prompt: there is nobody to type one when it fires.");
    EXPECT_EQ(closed, 0);

    editor->PromptArea()->SetText("Sum up the yard.");
    // Focus was left in the name box, so the same key tries again, this time with a prompt. The
    // second task must report both the closing and the save once.
    scene->KeyDown({Vantrel::Key::Enter});
    ASSERT_EQ(work.size(), 2u);
    work.back().Wait();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(cache->ListSchedulesAsync().GetResult().size(), 1u);

    // Still two tasks after Escape, so closing did not start a third save.
    scene->KeyDown({Vantrel::Key::Escape});
    Frame();
    EXPECT_TRUE(scene->Dialogs().empty());
    EXPECT_EQ(work.size(), 2u);
}

} // namespace
