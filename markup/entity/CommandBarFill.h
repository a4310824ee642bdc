#pragma once

// Both entity frames show their commands the same way: one text item per command, named after it.

#include "Toolkit/Controls/CommandBar.h"

#include <memory>

namespace Vantrel::Markup {

template <class Commands>
void FillCommandBar(CommandBar& bar, const Commands& commands) {
    auto& items = bar.Items();
    items.clear();
    for (const auto& command : commands) {
        auto item = std::make_shared<CommandBarItem>(command.Label);
        item->SetName(command.Name);
        item->SetIsEnabled(command.Enabled);
        items.push_back(std::move(item));
    }
}

} // namespace Vantrel::Markup
