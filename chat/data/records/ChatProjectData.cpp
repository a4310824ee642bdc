/*
 * Builds new project records and turns a file's bytes into a Base64 document, each stamped with
 * the time the caller passes in.
 */
#include "Chat/Data/Storage/ChatProjectData.h"

#include "vt/encoding.h"

namespace Vantrel::Chat::Storage {

std::optional<ProjectDocument> ProjectDocument::FromFile(std::string name, std::span<const uint8_t> bytes,
                                                         vt::DateTime now) {
    // The limit counts raw bytes and is inclusive: 1,048,576 bytes are accepted and become
    // 1,398,104 Base64 characters, while one byte more gives nothing.
    if (static_cast<int64_t>(bytes.size()) > MaxBytes) return std::nullopt;
    return ProjectDocument{
        .Name = std::move(name), .Base64 = vt::Convert::ToBase64String(bytes), .AddedUtc = now};
}

ChatProjectData ChatProjectData::Create(std::string id, std::string name, vt::DateTime now) {
    return ChatProjectData{.Id = std::move(id),
                           .Name = std::move(name),
                           .Memory = "",
                           .Folders = vt::ReadOnlyList<LinkedFolder>::Empty(),
                           .CreatedUtc = now,
                           .UpdatedUtc = now};
}

} // namespace Vantrel::Chat::Storage
