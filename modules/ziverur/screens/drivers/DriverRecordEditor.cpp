/*
 * Opens the driver editor when both driver ports are set, and otherwise passes the request to the
 * fallback.
 */
#include "Ziverur/Presentation/DriverEditorPage.h"
#include "Ziverur/Presentation/RecordEditors.h"

#include "vt/exception.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenDriver(const EditorRequest& request) {
    if (!Drivers.Queries || !Drivers.Commands) return m_fallback->Open(request);
    // Stays empty when the request has no record or one of another type, which opens the editor
    // for a new driver.
    std::optional<Application::DriverRow> row;
    if (request.Record)
        if (const auto* driver = request.Record->TryAs<Application::DriverRow>()) row = *driver;
    return Opened(DriverEditorPage::Create(Drivers.Queries, std::move(row), request.Subcontractor,
                                           Drivers.Commands, *m_contracts));
}

} // namespace Vantrel::Ziverur::Presentation
