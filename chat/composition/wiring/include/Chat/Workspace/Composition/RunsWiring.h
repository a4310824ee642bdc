#pragma once

// The runs page over the chat services (through its feed): its rows and runner health on every refresh,
// Stop, Retry now and the open-chat link, and the "Schedule a run" dialog with its save.

#include "Chat/Workspace/Composition/ChatAppComposition.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Composition {

class RunsWiring final {
public:
    RunsWiring() = delete;

    // The feed over the runs page with its open-chat and stop answers.
    static void Attach(const std::shared_ptr<ChatAppState>& state);
    // The page's schedule and retry events.
    static void AttachScheduleAndRetry(const std::shared_ptr<ChatAppState>& state);
    static void ApplyRunsAppearance(ChatAppState& state);
    // The page's appearance at once; the rows read in the background and set on the frame thread.
    static void RefreshRunsPage(ChatAppState& state);
    // The schedule dialog for a new schedule, with the agent chosen when given.
    static std::shared_ptr<Dialog> ShowScheduleEditor(const std::shared_ptr<ChatAppState>& state,
                                                      const std::optional<std::string>& agentId);
};

} // namespace Vantrel::Chat::Composition
