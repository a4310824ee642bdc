/*
 * Opens the equipment editor when both equipment ports are set, and otherwise passes the request
 * to the fallback.
 */
#include "Ziverur/Application/EquipmentUnit.h"
#include "Ziverur/Presentation/EquipmentEditorPage.h"
#include "Ziverur/Presentation/RecordEditors.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenEquipment(const EditorRequest& request) {
    if (!Equipment.Queries || !Equipment.Commands) return m_fallback->Open(request);
    // The request carries an EquipmentRow while the editor works on a unit, so the member pointer
    // picks out that part.
    return Opened(EquipmentEditorPage::Create(Equipment.Queries,
                                              RecordOf(request, &Application::EquipmentRow::Unit),
                                              Equipment.Commands, *m_contracts));
}

} // namespace Vantrel::Ziverur::Presentation
