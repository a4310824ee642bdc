#pragma once

// The home page filled from what the home service read: the pick-up, projects and agents columns,
// the scope options, and the runs since the user was away, each run named from the lookups.

#include "Chat/Runtime/Application/HomeService.h"
#include "Chat/Workspace/Presentation/ChatHomePage.h"
#include "Chat/Data/Storage/RunnerData.h"

#include <functional>
#include <string>

namespace Vantrel::Chat::Presentation {

class ChatHomeContent final {
public:
    ChatHomeContent() = delete;

    // One stored run as the away list shows it.
    static ChatHomeAwayRun AwayRun(const Storage::AgentRunData& run, const Application::RunLookups& lookups);
    // Replaces the page's lists and options with the columns and the away runs and rebuilds it.
    static void Apply(ChatHomePage& page, const Application::HomeColumns& columns, const Application::HomeAway& away);
    // The runner line from the runners the workspace lists and what is known of each: the first one
    // up is named; otherwise the line counts them. The page is not laid out.
    static void ApplyRunners(ChatHomePage& page, const vt::ReadOnlyList<Storage::RunnerData>& runners,
                             const std::function<Storage::RunnerStatus(const std::string&)>& statusOf);
};

} // namespace Vantrel::Chat::Presentation
