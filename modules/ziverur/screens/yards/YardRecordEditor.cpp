/*
 * Opens the yard editor with the listed row as its record, or with none for a new yard; without
 * both the queries and the commands, the request goes to the fallback editor.
 */
#include "Ziverur/Application/YardBoard.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/YardEditorPage.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenYard(const EditorRequest& request) {
    if (!Yards.Queries || !Yards.Commands) return m_fallback->Open(request);
    std::optional<Application::YardRow> row;
    if (request.Record)
        if (const auto* listed = request.Record->TryAs<Application::YardRow>()) row = *listed;
    return Opened(YardEditorPage::Create(Yards.Queries, std::move(row), Yards.Commands, *m_contracts));
}

} // namespace Vantrel::Ziverur::Presentation
