#pragma once

// Where a profile's chat folder keeps each account's chat workspace. The records of one signed-in
// account (its local chat cache, its staged prompts, its cached attachments) live in a folder of their
// own, "accounts/<safe name of the subject>", so that another account signing in on the same profile
// never sees them nor takes them into its synchronisation. A profile used without signing in keeps
// its workspace in the chat folder itself, as earlier builds kept every workspace.
//
// An earlier build's cache in the chat folder itself belongs to the subject its first synchronisation
// ran under, which it recorded: it is moved into that subject's workspace, with the staged prompts and
// attachments beside it, and is shown to that subject alone. A cache that recorded no subject has no
// known owner: it stays where it is and only a session with no signed-in account reads it.

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat::Storage {

class ChatWorkspaceFolder final {
public:
    ChatWorkspaceFolder() = delete;

    static constexpr std::string_view AccountsFolder = "accounts";
    static constexpr std::string_view CacheFolder = "cache";
    // What a workspace keeps beside its cache.
    static constexpr std::string_view StagedPromptsFile = "staged-prompts.json";
    static constexpr std::string_view AttachmentsFolder = "attachments";

    // The workspace folder of the subject inside the chat folder; the chat folder itself for none (or
    // an empty subject).
    static std::string For(const std::string& chatFolder, const std::optional<std::string>& subject);
    // The workspace's local chat cache folder.
    static std::string CacheOf(const std::string& workspaceFolder);

    // Moves an earlier build's cache (the chat folder's own "cache") into the workspace of the subject
    // it recorded, with the staged prompts and attachments the chat folder holds. When that workspace
    // has a cache already, the earlier one is kept beside it under a name no workspace reads. A cache
    // with no recorded subject, or one that cannot be moved, stays. Gives the subject it was moved for.
    static std::optional<std::string> AdoptEarlier(const std::string& chatFolder);
};

} // namespace Vantrel::Chat::Storage
