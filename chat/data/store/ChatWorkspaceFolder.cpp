#include "Chat/Data/Storage/ChatWorkspaceFolder.h"

#include "Chat/Data/Storage/LocalChatCache.h"

#include "vt/guid.h"
#include "vt/io.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

namespace Vantrel::Chat::Storage {

namespace {

bool Present(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Moves the file or folder when the target is not there, never over one made meanwhile; a move that
// fails leaves both as they were.
bool MoveIfAbsent(const std::string& from, const std::string& to) {
    if (!Present(from) || Present(to)) return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // A file system without the no-replace move.
    if (errno != EINVAL && errno != ENOSYS) return false;
    return !Present(to) && std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

std::string ChatWorkspaceFolder::For(const std::string& chatFolder, const std::optional<std::string>& subject) {
    if (!subject || subject->empty()) return chatFolder;
    return vt::Path::Combine(vt::Path::Combine(chatFolder, AccountsFolder), LocalChatCache::SafeName(*subject));
}

std::string ChatWorkspaceFolder::CacheOf(const std::string& workspaceFolder) {
    return vt::Path::Combine(workspaceFolder, CacheFolder);
}

std::optional<std::string> ChatWorkspaceFolder::AdoptEarlier(const std::string& chatFolder) {
    const auto earlier = CacheOf(chatFolder);
    if (!vt::Directory::Exists(earlier)) return std::nullopt;
    const auto owner = LocalChatCache(earlier).SyncedSubject();
    if (!owner || owner->empty()) return std::nullopt;
    const auto workspace = For(chatFolder, owner);
    std::error_code error;
    std::filesystem::create_directories(workspace, error);
    if (error) return std::nullopt;
    if (!MoveIfAbsent(earlier, CacheOf(workspace))) {
        // The owner has a cache of its own already: the earlier one is kept beside it, out of reach of
        // the workspace without a signed-in account.
        const auto kept = vt::Path::Combine(workspace, "cache-earlier-" + vt::Guid::NewGuid().ToString("N"));
        if (!MoveIfAbsent(earlier, kept)) return std::nullopt;
    }
    (void)MoveIfAbsent(vt::Path::Combine(chatFolder, StagedPromptsFile), vt::Path::Combine(workspace, StagedPromptsFile));
    (void)MoveIfAbsent(vt::Path::Combine(chatFolder, AttachmentsFolder), vt::Path::Combine(workspace, AttachmentsFolder));
    return owner;
}

} // namespace Vantrel::Chat::Storage
