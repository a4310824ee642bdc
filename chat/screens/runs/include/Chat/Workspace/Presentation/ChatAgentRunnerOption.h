#pragma once

// One runner an agent may be sent to, as the agent and schedule forms offer it: its id, its name, a
// note on what it can reach and, when it may not run the agent, the sentence that says why.

#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Chat::Presentation {

struct ChatAgentRunnerOption {
    std::string Id;
    std::string Name;
    std::optional<std::string> ReachNote;
    // A non-empty refusal shows a warning bar.
    std::optional<std::string> Refusal;
};
VT_RECORD(ChatAgentRunnerOption, "Vantrel.Chat.Presentation.ChatAgentRunnerOption", (Id, Name, ReachNote, Refusal),
          ())

} // namespace Vantrel::Chat::Presentation
