/*
 * Opens the lane editor when both lane ports are set, and otherwise passes the request to the
 * fallback.
 */
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Presentation/LaneEditorPage.h"
#include "Ziverur/Presentation/RecordEditors.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenLane(const EditorRequest& request) {
    if (!Lanes.Queries || !Lanes.Commands) return m_fallback->Open(request);
    // Stays 0 when the request has no record or the record is no LaneRow.
    int32_t activeRates = 0;
    if (request.Record)
        if (const auto* row = request.Record->TryAs<Application::LaneRow>()) activeRates = row->ActiveRates;
    return Opened(LaneEditorPage::Create(Lanes.Queries, RecordOf(request, &Application::LaneRow::Lane),
                                         Lanes.Commands, *m_contracts, activeRates));
}

} // namespace Vantrel::Ziverur::Presentation
