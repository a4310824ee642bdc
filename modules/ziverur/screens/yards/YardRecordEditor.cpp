#include "Ziverur/Application/YardBoard.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/YardEditorPage.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenYard(const EditorRequest& request) {
    if (!Yards.Queries || !Yards.Commands) return m_fallback->Open(request);
    std::optional<Application::YardRow> row;
    if (request.Record)
        if (const auto* listed = request.Record->TryAs<Application::YardRow>()) row = *listed;
    auto page = YardEditorPage::Create(Yards.Queries, std::move(row), Yards.Commands);
    page->SetFrame(m_frame);
    auto track = m_track;
    page->Working.Add([track](const vt::Task<>& task) { track(task); });
    m_track(page->LoadAsync());
    return std::make_shared<YardRecordEditor>(page);
}

} // namespace Vantrel::Ziverur::Presentation
