/*
 * Fills the runs page from storage and carries its requests back to the services; it also saves
 * the schedule dialog. A refresh reads runs and lookups, switches to the frame if there is a
 * dispatcher, then hands health, schedules and runs to the page. The page's stop, retry and open
 * requests each start a coroutine whose task goes out through Working. The dialog's save checks
 * the editor, builds a draft, sends it to the schedule service, and then either closes or leaves
 * an error text in the editor.
 */
#include "Chat/Workspace/Presentation/ChatRunsFeed.h"

#include "Chat/Workspace/Presentation/RunRows.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"

#include <algorithm>
#include <exception>

namespace Vantrel::Chat::Presentation {

using namespace Vantrel::Chat::Storage;

ChatRunsFeed::ChatRunsFeed(std::shared_ptr<ChatRunsPage> page, Services services)
    : m_page(std::move(page)), m_services(std::move(services)) {}

// The feed owns the page, so the page's handlers hold the feed only weakly; a shared pointer there
// would make a cycle. The caller must keep the returned feed, since once it is gone the three
// requests do nothing.
std::shared_ptr<ChatRunsFeed> ChatRunsFeed::Attach(std::shared_ptr<ChatRunsPage> page, Services services) {
    vt::ArgumentException::ThrowIfNull(page, "page");
    vt::ArgumentException::ThrowIfNull(services.Store, "services.Store");
    vt::ArgumentException::ThrowIfNull(services.Runs, "services.Runs");
    vt::ArgumentException::ThrowIfNull(services.Runners, "services.Runners");
    vt::ArgumentException::ThrowIfNull(services.Schedules, "services.Schedules");
    std::shared_ptr<ChatRunsFeed> feed(new ChatRunsFeed(std::move(page), std::move(services)));
    std::weak_ptr<ChatRunsFeed> weak = feed;
    feed->m_page->StopRequested.Add([weak](const std::string& id) {
        if (auto self = weak.lock()) self->Working.Raise(self->StopAsync(id));
    });
    feed->m_page->RetryRequested.Add([weak](const std::string& id) {
        if (auto self = weak.lock()) self->Working.Raise(self->RetryAsync(id));
    });
    feed->m_page->OpenSessionRequested.Add([weak](const std::string& id) {
        if (auto self = weak.lock()) self->Working.Raise(self->OpenSessionAsync(id));
    });
    return feed;
}

vt::Task<> ChatRunsFeed::ToFrame() {
    if (m_services.Dispatcher) co_await FrameSwitchAwaitable(m_services.Dispatcher);
}

vt::Task<> ChatRunsFeed::RefreshAsync(vt::CancellationToken cancellation) {
    // Keeps the feed alive across the suspensions below, even if its owner lets go of it
    // meanwhile.
    const auto self = shared_from_this();
    auto& store = *m_services.Store;
    const auto runs = co_await store.ListRunsAsync(cancellation);
    const auto lookups = co_await Application::RunLookups::LoadAsync(store, cancellation);
    co_await ToFrame();
    // Read once, so the rows are all mapped against the same moment.
    const vt::DateTime now = m_services.Now ? m_services.Now() : vt::DateTime::UtcNow();
    std::vector<ChatRunRow> rows;
    rows.reserve(runs.size());
    for (const auto& run : runs)
        rows.push_back(RunRows::Map(run, lookups, now));
    // Health goes first because the two setters after it rebuild the list, whose empty card takes
    // its wording from the health rows.
    m_page->SetHealth(RunRows::Health(lookups.Runners, *m_services.Runners));
    std::vector<ChatScheduleRow> schedules;
    for (const auto& schedule : lookups.Schedules)
        schedules.push_back(RunRows::MapSchedule(schedule, lookups));
    m_page->SetSchedules(vt::ReadOnlyList<ChatScheduleRow>(std::move(schedules)));
    m_page->SetRuns(vt::ReadOnlyList<ChatRunRow>(std::move(rows)), std::to_string(runs.size()) + (runs.size() == 1 ? " run" : " runs"));
}

vt::Task<> ChatRunsFeed::StopAsync(std::string runId) {
    const auto self = shared_from_this();
    const bool stopped = co_await m_services.Runs->StopAsync(std::move(runId));
    // A stop that reports false leaves the page as it is.
    if (stopped) co_await RefreshAsync();
}

vt::Task<> ChatRunsFeed::RetryAsync(std::string runId) {
    const auto self = shared_from_this();
    const auto result = co_await m_services.Schedules->RetryAsync(std::move(runId));
    co_await ToFrame();
    // The refusal goes out after the frame switch, and the reload follows whether or not the retry
    // started.
    if (!result.Started && result.Refusal) RetryRefused.Raise(*result.Refusal);
    co_await RefreshAsync();
}

vt::Task<> ChatRunsFeed::OpenSessionAsync(std::string runId) {
    const auto self = shared_from_this();
    const auto runs = co_await m_services.Store->ListRunsAsync();
    co_await ToFrame();
    // The run is looked up in a fresh listing; one that is gone, or has no session, raises
    // nothing.
    const auto run = std::find_if(runs.begin(), runs.end(), [&](const AgentRunData& r) { return r.Id == runId; });
    if (run != runs.end() && run->SessionId && !run->SessionId->empty()) SessionRequested.Raise(*run->SessionId);
}

// ---- the schedule dialog's save ----------------------------------------------------------------------

std::optional<std::string> ScheduleEditorSave::Refusal(const ChatScheduleEditor& editor) {
    // The agent is checked before the time, so an editor lacking both reports only the agent.
    if (!editor.SelectedAgentId()) return std::string(NoAgent);
    if (editor.UsesTime() && !editor.TypedTime()) return std::string(BadTime);
    return std::nullopt;
}

Application::ScheduleDraft ScheduleEditorSave::Draft(const ChatScheduleEditor& editor) {
    Application::ScheduleDraft draft;
    // When SaveAsync calls this, Refusal has already ruled out a missing agent.
    draft.AgentId = editor.SelectedAgentId().value_or("");
    draft.Name = editor.NameText();
    draft.Prompt = editor.PromptText();
    draft.Cadence = editor.SelectedCadence();
    draft.Mode = editor.SelectedMode();
    draft.IntervalMinutes = 60;
    draft.DayOfWeek = vt::DayOfWeek::Monday;
    draft.TimeOfDay = editor.SelectedTime();
    draft.ProjectId = editor.SelectedProjectId();
    draft.RunnerId = editor.SelectedRunnerId();
    return draft;
}

vt::Task<std::optional<ChatScheduleData>>
ScheduleEditorSave::SaveAsync(std::shared_ptr<ChatScheduleEditor> editor,
                              std::shared_ptr<Application::ScheduleService> service,
                              std::shared_ptr<FrameDispatcher> dispatcher) {
    if (auto refusal = Refusal(*editor)) {
        editor->SetErrorText(std::move(*refusal));
        co_return std::nullopt;
    }
    std::optional<Application::ScheduleSaveResult> result;
    // C++ forbids co_await inside a catch handler, so the exception is held until after the frame
    // switch and only then shown and rethrown.
    std::exception_ptr fault;
    try {
        result = co_await service->SaveAsync(Draft(*editor));
    } catch (...) {
        fault = std::current_exception();
    }
    if (dispatcher) co_await FrameSwitchAwaitable(dispatcher);
    if (fault) {
        editor->SetErrorText(std::string(NotSaved));
        std::rethrow_exception(fault);
    }
    // Success needs a saved schedule and no refusal; otherwise the refusal, or NotSaved without
    // one, becomes the error text.
    if (result->Saved && !result->Refusal) co_return result->Saved;
    editor->SetErrorText(result->Refusal.value_or(std::string(NotSaved)));
    co_return std::nullopt;
}

void ScheduleEditorSave::AttachSave(std::shared_ptr<ChatScheduleEditor> editor, Button& save,
                                    std::shared_ptr<Application::ScheduleService> service,
                                    std::shared_ptr<FrameDispatcher> dispatcher,
                                    std::function<void(vt::Task<>)> track, std::function<void()> close,
                                    std::function<void()> saved) {
    std::weak_ptr<ChatScheduleEditor> weak = editor;
    save.Clicked.Add([weak, service, dispatcher, track, close, saved] {
        auto held = weak.lock();
        if (!held) return;
        // The coroutine takes what it needs as parameters, which live in its own frame; captures
        // would live in the lambda object and die when the handler returns.
        auto run = [](std::shared_ptr<ChatScheduleEditor> editor, std::shared_ptr<Application::ScheduleService> service,
                      std::shared_ptr<FrameDispatcher> dispatcher, std::function<void()> close,
                      std::function<void()> saved) -> vt::Task<> {
            const auto schedule = co_await SaveAsync(std::move(editor), std::move(service), std::move(dispatcher));
            // No schedule means the reason is already shown in the editor, so close and saved are
            // skipped and the input can be corrected.
            if (!schedule) co_return;
            if (close) close();
            if (saved) saved();
        };
        auto task = run(std::move(held), service, dispatcher, close, saved);
        if (track) track(std::move(task));
    });
}

} // namespace Vantrel::Chat::Presentation
