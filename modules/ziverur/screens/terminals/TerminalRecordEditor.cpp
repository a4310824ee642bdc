/*
 * Opens the terminal editor for a request, or passes the request to the fallback when either
 * terminal port is absent.
 */
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/TerminalEditorPage.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenTerminal(const EditorRequest& request) {
    if (!Terminals.Queries || !Terminals.Commands) return m_fallback->Open(request);
    std::optional<Application::Terminal> terminal;
    // A list row carries its terminal inside it, while a plain terminal is copied as it is. With
    // neither, the terminal stays unset and the editor opens for a new one.
    if (request.Record) {
        if (const auto* listed = request.Record->TryAs<Application::TerminalRow>())
            terminal = listed->Terminal;
        else if (const auto* plain = request.Record->TryAs<Application::Terminal>())
            terminal = *plain;
    }
    return Opened(
        TerminalEditorPage::Create(Terminals.Queries, std::move(terminal), Terminals.Commands, *m_contracts));
}

} // namespace Vantrel::Ziverur::Presentation
