#pragma once

// Saves, deletes and adds documents to projects. A save awaits a full pass; a delete asks for a
// best-effort remote delete instead. The callbacks let the caller refresh its screens between the
// store write and the mirroring.

#include "Chat/Data/Application/IZozirSync.h"
#include "Chat/Runtime/Application/ServiceBasics.h"
#include "Chat/Data/Storage/ChatProjectData.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "vt/record.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Application {

struct ProjectEdit {
    std::string Name;
    std::string Memory;
    vt::ReadOnlyList<Vantrel::Chat::Storage::LinkedFolder> Folders =
        vt::ReadOnlyList<Vantrel::Chat::Storage::LinkedFolder>::Empty();
};
VT_RECORD(ProjectEdit, "Vantrel.Chat.Application.ProjectEdit", (Name, Memory, Folders), ())

class ProjectService {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.ProjectService";

    ProjectService(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                   std::shared_ptr<IZozirSync> sync, Clock clock);

    // Nothing for a blank name; nothing is stored.
    std::optional<Vantrel::Chat::Storage::ChatProjectData>
    Prepare(const std::optional<Vantrel::Chat::Storage::ChatProjectData>& existing,
            const ProjectEdit& edit) const;
    vt::Task<> SaveAsync(Vantrel::Chat::Storage::ChatProjectData project,
                         std::function<void()> afterSave = {}, vt::CancellationToken cancellation = {});
    vt::Task<> DeleteAsync(std::string projectId, std::function<void()> afterDelete = {},
                           vt::CancellationToken cancellation = {});
    // A document of the same name is replaced and the new one goes last.
    vt::Task<std::optional<Vantrel::Chat::Storage::ChatProjectData>>
    AddDocumentAsync(std::string projectId, Vantrel::Chat::Storage::ProjectDocument document,
                     vt::CancellationToken cancellation = {});

private:
    MirroredStore m_parts;
};

} // namespace Vantrel::Chat::Application
