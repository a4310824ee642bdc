#include "Ziverur/Presentation/DriverEditorPage.h"
#include "Ziverur/Presentation/RecordEditors.h"

#include "vt/exception.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenDriver(const EditorRequest& request) {
    if (!Drivers.Queries || !Drivers.Commands) return m_fallback->Open(request);
    std::optional<Application::DriverRow> row;
    if (request.Record)
        if (const auto* driver = request.Record->TryAs<Application::DriverRow>()) row = *driver;
    auto page = DriverEditorPage::Create(Drivers.Queries, std::move(row), request.Subcontractor, Drivers.Commands);
    page->SetFrame(m_frame);
    auto track = m_track;
    page->Working.Add([track](const vt::Task<>& task) { track(task); });
    m_track(page->LoadAsync());
    return std::make_shared<DriverRecordEditor>(page);
}

} // namespace Vantrel::Ziverur::Presentation
