#pragma once

// One tickable slash command of the composer settings: a check box, the command's name and its note.

#include "Chat/Workspace/Presentation/SlashCommands.h"

#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Core/Panel.h"

#include "vt/event.h"

#include <memory>

namespace Vantrel::Chat::Presentation {

class SlashCommandRow : public Panel {
public:
    SlashCommandRow(SlashCommand command, bool ticked);

    const SlashCommand& Command() const { return m_command; }
    const std::shared_ptr<CheckBox>& Box() const { return m_box; }

    // The user ticked or cleared the box; setting its state from code raises nothing.
    vt::Event<> CheckedChanged;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    SlashCommand m_command;
    std::shared_ptr<CheckBox> m_box;
};

} // namespace Vantrel::Chat::Presentation
