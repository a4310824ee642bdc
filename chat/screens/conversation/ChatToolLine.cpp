/*
 * Shows one tool event as a line of text, with a leading mark for its phase and the detail after a
 * dash if there is one. Update can be called again as the same tool moves on, and replaces text,
 * flags and colour.
 */
#include "Chat/Workspace/Presentation/ChatToolLine.h"

#include "Toolkit/Core/Theme.h"

namespace Vantrel::Chat::Presentation {

ChatToolLine::ChatToolLine(const ChatToolEvent& event) {
    SetFontSize(11);
    Update(event);
}

void ChatToolLine::Update(const ChatToolEvent& event) {
    m_toolName = event.Name;
    m_isRunning = event.Phase == ChatToolPhase::Started;
    m_failed = event.Phase == ChatToolPhase::Failed;
    const std::string suffix = event.Detail.empty() ? std::string() : " \u2014 " + event.Detail;
    switch (event.Phase) {
    case ChatToolPhase::Started: SetText("\u00b7 " + event.Name + suffix + " \u2026"); break;
    case ChatToolPhase::Completed: SetText("\u25cf " + event.Name + suffix); break;
    case ChatToolPhase::Failed: SetText("\u00d7 " + event.Name + suffix); break;
    }
    // Drops the failure colour left by an earlier event.
    if (!m_failed) SetColor(std::nullopt);
}

void ChatToolLine::OnDraw(Gfx::Canvas& canvas) {
    // Set at draw time, so the colour follows the current theme.
    if (m_failed) SetColor(Theme().Colors.StatusFail);
    TextBlock::OnDraw(canvas);
}

} // namespace Vantrel::Chat::Presentation
