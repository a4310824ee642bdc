#pragma once

// The transcript's line for one tool call of an agent: "· name — detail …" while it runs, "● name —
// detail" once done, "× name — detail" in the failure colour when it failed.

#include "Chat/Data/ChatMessage.h"

#include "Toolkit/Core/TextBlock.h"

#include <string>

namespace Vantrel::Chat::Presentation {

class ChatToolLine : public TextBlock {
public:
    explicit ChatToolLine(const ChatToolEvent& event);

    const std::string& ToolName() const { return m_toolName; }
    bool IsRunning() const { return m_isRunning; }
    // Shows the call's new phase and detail.
    void Update(const ChatToolEvent& event);
    using TextBlock::Update;

    // The failure colour is the theme's, taken when the line draws.
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::string m_toolName;
    bool m_isRunning = false;
    bool m_failed = false;
};

} // namespace Vantrel::Chat::Presentation
