/*
 * Opens the place editor for a request with the listed place and its terminal lines, or passes the
 * request to the fallback when either place port is absent.
 */
#include "Ziverur/Application/TerminalFacts.h"
#include "Ziverur/Presentation/PlaceEditorPage.h"
#include "Ziverur/Presentation/RecordEditors.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenPlace(const EditorRequest& request) {
    if (!Places.Queries || !Places.Commands) return m_fallback->Open(request);
    std::optional<Application::Place> place;
    // A request with no record, or with one that is not a Place, leaves this empty, and the editor
    // opens as a new port with no terminal lines.
    if (request.Record)
        if (const auto* listed = request.Record->TryAs<Application::Place>()) place = *listed;
    // The editor's Terminals tab: the terminals the module knows at the place, one line each.
    std::vector<std::string> lines;
    if (place && PlaceTerminals)
        for (const auto& row : PlaceTerminals())
            if (Application::Place::NormaliseLocode(row.Terminal.PortLocode) == place->Locode)
                lines.push_back(row.Terminal.Name + " \u00b7 " +
                                Application::TerminalFacts::KindLabel(row.Terminal.Kind));
    return Opened(PlaceEditorPage::Create(Places.Queries, std::move(place), std::move(lines), Places.Commands,
                                          *m_contracts));
}

} // namespace Vantrel::Ziverur::Presentation
