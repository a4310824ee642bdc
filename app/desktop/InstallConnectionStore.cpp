/*
 * Keeps two JSON files in one folder: the install connection in use, and a list of the installs
 * this computer knows. Writing either one takes a single lock, moves an unreadable old file aside
 * and then replaces it, while reads take no lock. Write stores the current connection first and
 * then folds it into the list by host. Known falls back on the current connection when the list
 * gives nothing, and Forget copies that connection into a missing list before deleting it.
 */
#include "Desktop/InstallConnectionStore.h"

#include "Desktop/ProfileFile.h"

#include "vt/datetime.h"
#include "vt/environment.h"
#include "vt/io.h"
#include "vt/json_bind.h"
#include "vt/json_reader.h"
#include "vt/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace Vantrel::Desktop {

namespace {

// Both files hold a few short records; anything larger is not ours.
constexpr size_t MaxFileBytes = 4 * 1024 * 1024;

// The file's JSON; a missing file reads as JSON null.
vt::json::Value ParseFile(const std::string& path) {
    auto reader = InstallFileJson().ToReaderOptions();
    reader.MaxBytes = MaxFileBytes;
    auto text = ProfileFile::ReadText(path, MaxFileBytes);
    if (!text) return {};
    return vt::json::Parse(*text, reader);
}

// lstat looks at the entry itself and does not follow a link, so a link whose target is gone still
// counts as present.
bool Present(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// None covers a missing file, a JSON null and a file that does not parse or fit. An empty array is
// a list, so Known then returns no installs instead of falling back.
std::optional<std::vector<InstallConnection>> TryReadKnown(const std::string& path) {
    try {
        auto root = ParseFile(path);
        if (root.IsNull()) return std::nullopt;
        return vt::json::Read<std::vector<InstallConnection>>(root, InstallFileJson());
    } catch (const vt::Exception&) {
        return std::nullopt;
    }
}

// Converts the file in full and drops the result, since text that parses may still have the wrong
// shape. A null root counts as unreadable, so a file that is there but holds just "null" is moved
// aside.
bool IsReadable(const std::string& path, bool list) {
    try {
        auto root = ParseFile(path);
        if (root.IsNull()) return false;
        if (list)
            (void)vt::json::Read<std::vector<InstallConnection>>(root, InstallFileJson());
        else
            (void)vt::json::Read<InstallConnection>(root, InstallFileJson());
        return true;
    } catch (const vt::Exception&) {
        return false;
    }
}

// A file that cannot be read is somebody's data (a hand edit gone wrong, a half-synced copy): it is
// renamed beside itself with the time rather than overwritten.
void MoveAsideWhenDamaged(const std::string& path, bool list) {
    if (!Present(path) || IsReadable(path, list)) return;
    ProfileFile::MoveAside(path);
}

// Both files change together under one lock, which other instances of the program honour too.
std::unique_ptr<ProfileFile::Lock> LockFolder(const ZiverurAppOptions& options) {
    vt::Directory::CreateDirectory(InstallConnectionStore::FolderFor(options));
    return std::make_unique<ProfileFile::Lock>(InstallConnectionStore::KnownPathFor(options));
}

// The caller must already hold the lock from LockFolder. The old list is checked before it is
// replaced, because afterwards a damaged one would be gone.
void WriteKnownLocked(const ZiverurAppOptions& options, const std::vector<InstallConnection>& list) {
    auto path = InstallConnectionStore::KnownPathFor(options);
    MoveAsideWhenDamaged(path, true);
    ProfileFile::WriteReplacing(path, vt::json::Serialize(list, InstallFileJson()));
}

// Compares upper-cased names by character code, so "acme" and "Acme" count as equal and
// stable_sort leaves them in the order they had.
bool NameLess(const InstallConnection& a, const InstallConnection& b) {
    return vt::text::CompareOrdinal(vt::text::ToUpperInvariant(a.Name), vt::text::ToUpperInvariant(b.Name)) <
           0;
}

} // namespace

const vt::json::SerializerOptions& InstallFileJson() {
    static const vt::json::SerializerOptions options = [] {
        auto o = vt::json::Profiles::Strict();
        o.Indented = true;
        o.NewLine = "\n";
        return o;
    }();
    return options;
}

// An isolated run keeps its files in its own data folder, so it does not touch the connection kept
// under the user's home folder.
std::string InstallConnectionStore::FolderFor(const ZiverurAppOptions& options) {
    if (options.Isolated) return options.DataDir;
    return vt::Path::Combine(vt::Environment::GetFolderPath(vt::Environment::SpecialFolder::UserProfile),
                             ".vantrel");
}

std::string InstallConnectionStore::PathFor(const ZiverurAppOptions& options) {
    return vt::Path::Combine(FolderFor(options), FileName);
}

std::string InstallConnectionStore::KnownPathFor(const ZiverurAppOptions& options) {
    return vt::Path::Combine(FolderFor(options), KnownFileName);
}

// Absence and damage are told apart: no file gives none, while a file that is there but
// unreadable, wrongly shaped or null throws InvalidDataException with the full path in the
// message.
std::optional<InstallConnection> InstallConnectionStore::Read(const ZiverurAppOptions& options) {
    auto path = PathFor(options);
    if (!Present(path)) return std::nullopt;
    auto fullPath = vt::Path::GetFullPath(path);
    vt::json::Value root;
    try {
        root = ParseFile(path);
        if (!root.IsNull()) return vt::json::Read<InstallConnection>(root, InstallFileJson());
    } catch (const vt::IOException& io) {
        throw vt::InvalidDataException(
            fmt::format("{} is not a Carrowen connection: {}", fullPath, io.Message()),
            std::current_exception());
    } catch (const vt::JsonException& parse) {
        throw vt::InvalidDataException(
            fmt::format("{} is not a Carrowen connection: {}", fullPath, parse.Message()),
            std::current_exception());
    } catch (const vt::InvalidOperationException& shape) {
        throw vt::InvalidDataException(
            fmt::format("{} is not a Carrowen connection: {}", fullPath, shape.Message()),
            std::current_exception());
    }
    throw vt::InvalidDataException(fullPath + " is empty.");
}

void InstallConnectionStore::Write(const ZiverurAppOptions& options, const InstallConnection& connection) {
    auto lock = LockFolder(options);
    auto path = PathFor(options);
    MoveAsideWhenDamaged(path, false);
    ProfileFile::WriteReplacing(path, vt::json::Serialize(connection, InstallFileJson()));

    auto list = Known(options);
    // The list may already hold this host, from an earlier connection or because Known fell back
    // on the file just written. Dropping the host first leaves one entry for it.
    std::erase_if(list, [&](const InstallConnection& c) { return c.Host == connection.Host; });
    list.push_back(connection);
    std::ranges::stable_sort(list, NameLess);
    WriteKnownLocked(options, list);
}

std::vector<InstallConnection> InstallConnectionStore::Known(const ZiverurAppOptions& options) {
    if (auto list = TryReadKnown(KnownPathFor(options))) return *list;
    try {
        if (auto current = Read(options)) return {*current};
    } catch (const vt::Exception&) {
    }
    return {};
}

void InstallConnectionStore::Forget(const ZiverurAppOptions& options) {
    // With no current connection this returns before LockFolder, which would otherwise create the
    // folder for nothing.
    if (!Present(PathFor(options))) return;
    auto lock = LockFolder(options);
    // The install left stays among the known ones, so that the choice that follows can lead back to
    // it: without a list of its own, the current connection was the only one known.
    if (!Present(KnownPathFor(options))) {
        std::optional<InstallConnection> current;
        try {
            current = Read(options);
        } catch (const vt::Exception&) {
        }
        // The lock is already held here, hence the locked variant and not WriteKnown, which would
        // ask for it again.
        if (current) WriteKnownLocked(options, {*current});
    }
    vt::File::Delete(PathFor(options));
}

// Stores the list in the order given; the sorting by name is done in Write.
void InstallConnectionStore::WriteKnown(const ZiverurAppOptions& options,
                                        const std::vector<InstallConnection>& list) {
    auto lock = LockFolder(options);
    WriteKnownLocked(options, list);
}

} // namespace Vantrel::Desktop
