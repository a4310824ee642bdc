/*
 * Opens the shipping line editor for a request, or passes the request to the fallback when either
 * port is not set.
 */
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/ShippingLineEditorPage.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenShippingLine(const EditorRequest& request) {
    if (!ShippingLines.Queries || !ShippingLines.Commands) return m_fallback->Open(request);
    std::optional<Application::ShippingLineRow> row;
    // A missing record, or one of another type, leaves the row empty, and the editor then starts a
    // new line.
    if (request.Record)
        if (const auto* line = request.Record->TryAs<Application::ShippingLineRow>()) row = *line;
    return Opened(ShippingLineEditorPage::Create(ShippingLines.Queries, std::move(row),
                                                 ShippingLines.Commands, *m_contracts));
}

} // namespace Vantrel::Ziverur::Presentation
