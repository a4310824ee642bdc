/*
 * Opens the container editor on the requested record, or on none for a new container, and leaves
 * the request to the fallback when a port is absent.
 */
#include "Ziverur/Application/ContainerRow.h"
#include "Ziverur/Presentation/ContainerEditorPage.h"
#include "Ziverur/Presentation/RecordEditors.h"

#include "vt/exception.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenContainer(const EditorRequest& request) {
    // Tested before Create, because the page requires all three ports when it is wired.
    if (!Containers.Queries || !Containers.Commands || !Containers.Transitions) return m_fallback->Open(request);
    return Opened(ContainerEditorPage::Create(Containers.Queries,
                                              RecordOf(request, &Application::ContainerRow::Container),
                                              Containers.Transitions, Containers.Commands, *m_contracts));
}

} // namespace Vantrel::Ziverur::Presentation
