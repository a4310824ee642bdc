#pragma once

// The slash commands a chat pane offers, with the rule that picks the visible ones from the user's
// choice.

#include "vt/record.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Presentation {

struct SlashCommand {
    // As typed, with its leading "/".
    std::string Name;
    std::string Note;
    // Offered while the user has not chosen.
    bool DefaultVisible = false;
};
VT_RECORD(SlashCommand, "Vantrel.Chat.Presentation.SlashCommand", (Name, Note, DefaultVisible), ())

class SlashCommands final {
public:
    SlashCommands() = delete;
    // The whole catalogue, in its fixed order.
    static const std::vector<SlashCommand>& All();
    // The names of the commands offered by default, in catalogue order.
    static const std::vector<std::string>& Defaults();
    // The catalogue's commands whose name is among the names (exact, case-sensitive), in catalogue
    // order; without names, the defaults.
    static std::vector<SlashCommand> Visible(const std::optional<std::vector<std::string>>& names);
};

} // namespace Vantrel::Chat::Presentation
