#include "Ziverur/Application/EquipmentUnit.h"
#include "Ziverur/Presentation/EquipmentEditorPage.h"
#include "Ziverur/Presentation/RecordEditors.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenEquipment(const EditorRequest& request) {
    if (!Equipment.Queries || !Equipment.Commands) return m_fallback->Open(request);
    std::optional<Application::EquipmentUnit> unit;
    if (request.Record) {
        if (const auto* row = request.Record->TryAs<Application::EquipmentRow>()) unit = row->Unit;
        else if (const auto* plain = request.Record->TryAs<Application::EquipmentUnit>()) unit = *plain;
    }
    auto page = EquipmentEditorPage::Create(Equipment.Queries, std::move(unit), Equipment.Commands);
    page->SetFrame(m_frame);
    auto track = m_track;
    page->Working.Add([track](const vt::Task<>& task) { track(task); });
    m_track(page->LoadAsync());
    return std::make_shared<EquipmentRecordEditor>(page);
}

} // namespace Vantrel::Ziverur::Presentation
