#pragma once

// The chat home page over the chat services: it fills the columns (chats to pick up, projects, agent
// chips) and the runs since the user was last here, and turns the page's events into actions on the
// workbench, the runs page and the other pages. The store is read off the frame thread; the page is
// filled on it. A question typed on the home page becomes a new chat on the Chats page.

#include "Chat/Workspace/Composition/ChatAppComposition.h"

#include "Chat/Runtime/Application/HomeService.h"
#include "Chat/Data/Storage/RunnerData.h"
#include "Chat/Workspace/Presentation/AttachmentPicker.h"

#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat::Presentation {
class ChatHomePage;
}

namespace Vantrel::Chat::Composition {

class HomeWiring : public std::enable_shared_from_this<HomeWiring> {
public:
    // Subscribes to the home page's events; the state must hold the home page.
    static std::shared_ptr<HomeWiring> Attach(const std::shared_ptr<ChatAppState>& state);

    // The model caption, "No project" and the no-runner line at once; then the columns and the away
    // runs read in the background and shown on the frame thread.
    void Refresh();
    // The background part of a refresh: reads the columns (and the away runs, unless told not to)
    // off the frame thread and posts them to it; completes once they are posted.
    vt::Task<> RefreshContentAsync(bool away = true);
    // What the footer's probe says when no model account is active, so there is nothing to ask.
    static constexpr std::string_view NothingToProbe = "no model account to probe \u2014 add one in settings";
    static constexpr std::string_view NotSentTitle = "Not sent yet";
    static constexpr std::string_view StillAnsweringText =
        "The chat in the active pane is still answering. Your question is back in the box; send it once "
        "the answer is done, or stop the answer first.";

    // Starts a chat with the text on the Chats page, in the workbench's active pane, in the home page's
    // project, with its agent and model, carrying the files picked on the home page. While that pane is
    // still answering nothing starts: the text goes back into the home composer and a message box says why.
    void Send(const std::string& text);
    // Stops a run, then refreshes the page on the frame thread.
    vt::Task<> StopAsync(std::string runId);

    const std::optional<std::string>& ChosenAgentId() const { return m_chosenAgentId; }
    size_t PendingAttachmentCount() const { return m_attachments.size(); }
    // A file picked on the home page, waiting for the next question.
    void AddAttachment(Presentation::AttachmentPicker::Picked attachment);

private:
    explicit HomeWiring(std::weak_ptr<ChatAppState> state) : m_state(std::move(state)) {}
    void Subscribe();
    void Apply(const Application::HomeColumns& columns, const Application::HomeAway& away,
               const vt::ReadOnlyList<Storage::RunnerData>& runners);

    std::weak_ptr<ChatAppState> m_state;
    std::vector<Presentation::AttachmentPicker::Picked> m_attachments;
    std::optional<std::string> m_chosenAgentId;
    std::optional<Application::HomeAway> m_lastAway;
};

} // namespace Vantrel::Chat::Composition
