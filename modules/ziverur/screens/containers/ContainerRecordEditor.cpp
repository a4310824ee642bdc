#include "Ziverur/Application/ContainerRow.h"
#include "Ziverur/Presentation/ContainerEditorPage.h"
#include "Ziverur/Presentation/RecordEditors.h"

#include "vt/exception.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenContainer(const EditorRequest& request) {
    if (!Containers.Queries || !Containers.Commands || !Containers.Transitions) return m_fallback->Open(request);
    std::optional<Application::Container> container;
    if (request.Record) {
        if (const auto* row = request.Record->TryAs<Application::ContainerRow>()) container = row->Container;
        else if (const auto* plain = request.Record->TryAs<Application::Container>()) container = *plain;
    }
    auto page = ContainerEditorPage::Create(Containers.Queries, std::move(container), Containers.Transitions,
                                            Containers.Commands);
    page->SetFrame(m_frame);
    auto track = m_track;
    page->Working.Add([track](const vt::Task<>& task) { track(task); });
    m_track(page->LoadAsync());
    return std::make_shared<ContainerRecordEditor>(page);
}

} // namespace Vantrel::Ziverur::Presentation
