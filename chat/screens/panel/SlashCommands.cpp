/*
 * Holds the fixed table of slash commands and picks those a pane shows, either by a given list of
 * names or by each command's default flag.
 */
#include "Chat/Workspace/Presentation/SlashCommands.h"

#include <algorithm>
#include <string>

namespace Vantrel::Chat::Presentation {

const std::vector<SlashCommand>& SlashCommands::All() {
    static const std::vector<SlashCommand> all{
        {"/models", "pick the pane's model", true},   {"/agents", "pick the pane's agent", true},
        {"/iterate", "re-run with critique", true},   {"/clear", "reset the transcript", true},
        {"/debug", "raw request/response", false},
    };
    return all;
}

const std::vector<std::string>& SlashCommands::Defaults() {
    // Built once, on the first call, from the flags in All, so a new command joins the defaults by
    // its flag alone.
    static const std::vector<std::string> defaults = [] {
        std::vector<std::string> names;
        for (const auto& command : All())
            if (command.DefaultVisible) names.push_back(command.Name);
        return names;
    }();
    return defaults;
}

// No list means the defaults, while an empty list shows nothing. Unknown names are ignored and the
// table's order wins: {"/clear", "/models"} yields /models, then /clear.
std::vector<SlashCommand> SlashCommands::Visible(const std::optional<std::vector<std::string>>& names) {
    const auto& chosen = names ? *names : Defaults();
    std::vector<SlashCommand> visible;
    for (const auto& command : All())
        if (std::ranges::find(chosen, command.Name) != chosen.end()) visible.push_back(command);
    return visible;
}

} // namespace Vantrel::Chat::Presentation
