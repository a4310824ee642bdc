#pragma once

// The runs page over the chat services: a refresh reads the stored runs and their lookups and pushes
// the rows and the runner health into the page; the page's Stop and Retry now go to the run and schedule
// services, each followed by a refresh, and an open-chat click is answered with the run's session id.
// Every task a click starts is raised as Working for the host to track; nothing here awaits on the frame
// thread except the store reads of a refresh. The schedule save reads a schedule editor back, refuses
// what cannot be saved with a sentence in the editor's error line, and saves through the schedule service.

#include "Chat/Runtime/Application/RunLookups.h"
#include "Chat/Runtime/Application/RunService.h"
#include "Chat/Runtime/Application/RunnerRegistry.h"
#include "Chat/Runtime/Application/ScheduleService.h"
#include "Chat/Workspace/Presentation/ChatRunsPage.h"
#include "Chat/Workspace/Presentation/ChatScheduleEditor.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/FrameDispatcher.h"

#include "vt/event.h"
#include "vt/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat::Presentation {

class ChatRunsFeed : public std::enable_shared_from_this<ChatRunsFeed> {
public:
    struct Services {
        std::shared_ptr<Vantrel::Chat::Storage::IChatStore> Store;
        std::shared_ptr<Application::RunService> Runs;
        std::shared_ptr<Application::RunnerRegistry> Runners;
        std::shared_ptr<Application::ScheduleService> Schedules;
        std::shared_ptr<FrameDispatcher> Dispatcher;
        // The current UTC time of a refresh; the system clock when not set.
        std::function<vt::DateTime()> Now;
    };

    // Subscribes to the page's Stop, Retry now and open-chat events.
    static std::shared_ptr<ChatRunsFeed> Attach(std::shared_ptr<ChatRunsPage> page, Services services);

    const std::shared_ptr<ChatRunsPage>& Page() const { return m_page; }

    // Reads the runs, agents, projects, schedules, runners and workflows, then sets the health, the
    // saved schedules and the rows ("N runs") on the frame thread.
    vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {});
    // Stops the run; refreshes when the service stopped it.
    vt::Task<> StopAsync(std::string runId);
    // Retries a skipped window; a refusal is raised as RetryRefused, and the page is refreshed either way.
    vt::Task<> RetryAsync(std::string runId);

    // The tasks the page's clicks started.
    vt::Event<vt::Task<>> Working;
    // A retry the schedule service refused: the sentence why.
    vt::Event<std::string> RetryRefused;
    // The chat a run came from, by session id (a run without one raises nothing).
    vt::Event<std::string> SessionRequested;

private:
    ChatRunsFeed(std::shared_ptr<ChatRunsPage> page, Services services);
    vt::Task<> OpenSessionAsync(std::string runId);
    vt::Task<> ToFrame();

    std::shared_ptr<ChatRunsPage> m_page;
    Services m_services;
};

// The save of the "Schedule a run" dialog.
class ScheduleEditorSave final {
public:
    static constexpr std::string_view NoAgent = "Pick an agent \u2014 a schedule needs something to run.";
    static constexpr std::string_view NotSaved = "That schedule could not be saved.";
    static constexpr std::string_view BadTime =
        "Give the time of day as hours and minutes on a 24-hour clock, such as 02:00 or 18:30.";

    ScheduleEditorSave() = delete;

    // What the editor holds that cannot be saved: no agent, or a time of day that is no time while the
    // cadence needs one; none when the draft may go to the schedule service.
    static std::optional<std::string> Refusal(const ChatScheduleEditor& editor);
    // The new schedule the editor describes (hourly, on Mondays for a weekly cadence).
    static Application::ScheduleDraft Draft(const ChatScheduleEditor& editor);
    // Checks, then saves; a refusal (the editor's, the service's, or a store failure, which is rethrown
    // after the editor says it) is written into the editor's error line on the frame thread and nothing
    // is saved. Answers the saved schedule.
    static vt::Task<std::optional<Vantrel::Chat::Storage::ChatScheduleData>>
    SaveAsync(std::shared_ptr<ChatScheduleEditor> editor, std::shared_ptr<Application::ScheduleService> service,
              std::shared_ptr<FrameDispatcher> dispatcher);
    // Wires the dialog's Save button: each press hands its save task to track; a saved schedule closes
    // the dialog (close), then tells the host (saved).
    static void AttachSave(std::shared_ptr<ChatScheduleEditor> editor, Button& save,
                           std::shared_ptr<Application::ScheduleService> service,
                           std::shared_ptr<FrameDispatcher> dispatcher, std::function<void(vt::Task<>)> track,
                           std::function<void()> close, std::function<void()> saved);
};

} // namespace Vantrel::Chat::Presentation
