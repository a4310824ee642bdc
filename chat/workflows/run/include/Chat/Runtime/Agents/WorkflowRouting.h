#pragma once

// The "/workflow " chat command: a turn whose last user message starts with it runs the saved workflow
// it names, with the rest of the text as the input; every other turn goes to the wrapped streamer.

#include "Chat/Runtime/Agents/WorkflowBuildContext.h"

#include "vt/record.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat::Agents {

class WorkflowRouting final {
public:
    WorkflowRouting() = delete;

    struct WorkflowChoice {
        std::string Id;
        std::string Name;
    };

    using Lister = std::function<vt::Task<std::vector<WorkflowChoice>>(vt::CancellationToken)>;
    using Runner = std::function<vt::AsyncGenerator<ChatDelta>(std::string id, std::string input,
                                                               vt::CancellationToken)>;

    static ChatStreamer Wrap(Lister list, Runner run, ChatStreamer inner);
    static vt::AsyncGenerator<ChatDelta> Route(std::string rest, Lister list, Runner run,
                                               vt::CancellationToken cancellation);
    // The text starts with the name (ignoring case), followed by nothing or by white space.
    static bool Matches(std::string_view text, std::string_view name);
};

VT_RECORD(WorkflowRouting::WorkflowChoice, "Vantrel.Chat.Agents.WorkflowRouting+WorkflowChoice", (Id, Name),
          ())

} // namespace Vantrel::Chat::Agents
