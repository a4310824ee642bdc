/*
 * Opens the zone editor over the module's ports, or the fallback editor when queries or commands
 * are missing; the city and map ports are passed on without a test.
 */
#include "Ziverur/Presentation/RecordEditors.h"

#include "Ziverur/Application/ZoneListing.h"
#include "Ziverur/Presentation/ZoneEditorPage.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenZone(const EditorRequest& request) {
    if (!Zones.Queries || !Zones.Commands) return m_fallback->Open(request);
    return Opened(ZoneEditorPage::Create(Zones.Queries, RecordOf(request, &Application::ZoneRow::Zone),
                                         Zones.Cities, Zones.Map, Zones.Commands, *m_contracts));
}

} // namespace Vantrel::Ziverur::Presentation
