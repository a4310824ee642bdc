/*
 * Builds project records from edits and writes them, the store always before the mirror. Prepare
 * saves nothing, so its result has to go through SaveAsync to persist. SaveAsync and DeleteAsync
 * take an optional callback, but run it at different points relative to the mirror.
 */
#include "Chat/Runtime/Application/ProjectService.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Chat::Application {

using namespace Vantrel::Chat::Storage;

ProjectService::ProjectService(std::shared_ptr<IChatStore> store, std::shared_ptr<IZozirSync> sync,
                               Clock clock)
    : m_parts(std::move(store), std::move(sync), std::move(clock)) {}

// A blank name yields no project. An existing one is copied first, so its id, documents and
// default agent survive an edit that carries only name, memory and folders.
std::optional<ChatProjectData> ProjectService::Prepare(const std::optional<ChatProjectData>& existing,
                                                       const ProjectEdit& edit) const {
    if (vt::text::IsNullOrWhiteSpace(edit.Name)) return std::nullopt;
    const auto now = m_parts.Now();
    ChatProjectData project = existing ? *existing : ChatProjectData::Create(NewChatId(), "", now);
    project.Name = vt::text::Trim(edit.Name);
    project.Memory = edit.Memory;
    project.Folders = edit.Folders;
    project.UpdatedUtc = now;
    return project;
}

vt::Task<> ProjectService::SaveAsync(ChatProjectData project, std::function<void()> afterSave,
                                     vt::CancellationToken cancellation) {
    co_await m_parts.Store->SaveProjectAsync(std::move(project), cancellation);
    // Runs between the local save and the sync, so the caller can react to the stored project even
    // if the mirror is slow or fails.
    if (afterSave) afterSave();
    co_await m_parts.Sync->SyncAsync(cancellation);
}

vt::Task<> ProjectService::DeleteAsync(std::string projectId, std::function<void()> afterDelete,
                                       vt::CancellationToken cancellation) {
    co_await m_parts.Store->DeleteProjectAsync(projectId, cancellation);
    co_await m_parts.Sync->DeleteProjectRemoteAsync(projectId, cancellation);
    // Unlike in SaveAsync, this waits for the mirror: if the remote delete throws, the callback
    // does not run although the local project is gone.
    if (afterDelete) afterDelete();
}

vt::Task<std::optional<ChatProjectData>>
ProjectService::AddDocumentAsync(std::string projectId, ProjectDocument document,
                                 vt::CancellationToken cancellation) {
    const auto projects = co_await m_parts.Store->ListProjectsAsync(cancellation);
    const auto found = std::find_if(projects.begin(), projects.end(),
                                    [&](const ChatProjectData& project) { return project.Id == projectId; });
    if (found == projects.end()) co_return std::nullopt;
    // Document names act as keys. Adding a new b to a, b, c gives a, c, b: the old b is dropped
    // and the new one goes last. The document is moved only after the loop, which still compares
    // its name.
    std::vector<ProjectDocument> documents;
    for (const auto& kept : found->Documents)
        if (kept.Name != document.Name) documents.push_back(kept);
    documents.push_back(std::move(document));
    ChatProjectData changed = *found;
    changed.Documents = std::move(documents);
    changed.UpdatedUtc = m_parts.Now();
    co_await m_parts.Store->SaveProjectAsync(changed, cancellation);
    co_await m_parts.Sync->SyncAsync(cancellation);
    co_return changed;
}

} // namespace Vantrel::Chat::Application
