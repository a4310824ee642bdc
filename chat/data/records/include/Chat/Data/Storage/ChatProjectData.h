#pragma once

// A project groups sessions under a shared memory text, linked folders and attached documents. Members
// are in declared order, which is also their order in the cache files and on the relay.

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/record.h"

#include <optional>
#include <span>
#include <string>

namespace Vantrel::Chat::Storage {

struct LinkedFolder {
    std::string Path;
    // Linked for writing as well as reading.
    bool Write = false;
};
VT_RECORD(LinkedFolder, "Vantrel.Chat.Storage.LinkedFolder", (Path, Write), ())

struct ProjectDocument {
    std::string Name;
    // The bytes in standard Base64 with padding.
    std::string Base64;
    vt::DateTime AddedUtc;

    static constexpr int64_t MaxBytes = 1'048'576;
    // Absent for a file larger than 1 MiB.
    static std::optional<ProjectDocument> FromFile(std::string name, std::span<const uint8_t> bytes,
                                                   vt::DateTime now);
};
VT_RECORD(ProjectDocument, "Vantrel.Chat.Storage.ProjectDocument", (Name, Base64, AddedUtc), ())

struct ChatProjectData {
    std::string Id;
    std::string Name;
    std::string Memory;
    vt::ReadOnlyList<LinkedFolder> Folders = vt::ReadOnlyList<LinkedFolder>::Empty();
    vt::DateTime CreatedUtc;
    // Decides synchronisation: the later copy wins.
    vt::DateTime UpdatedUtc;
    vt::ReadOnlyList<ProjectDocument> Documents = vt::ReadOnlyList<ProjectDocument>::Empty();
    std::optional<std::string> DefaultAgentId;

    static ChatProjectData Create(std::string id, std::string name, vt::DateTime now);
};
VT_RECORD(ChatProjectData, "Vantrel.Chat.Storage.ChatProjectData",
          (Id, Name, Memory, Folders, CreatedUtc, UpdatedUtc, Documents, DefaultAgentId), ())

} // namespace Vantrel::Chat::Storage
