/*
 * Gives an agent listing, reading and writing of files inside the folders linked to it. Each path
 * from a caller goes through Resolve, which picks a linked root and uses Confined to check that
 * the path stays below it; only then is the disk listed, opened or written. The roots are made
 * absolute at construction and shared, unchanged, by the tools and the public methods. A path
 * outside the roots throws, while a missing file or folder comes back as a text that starts with
 * "ERROR:".
 */
#include "Chat/Runtime/Agents/FolderToolset.h"

#include "Chat/Runtime/Agents/ToolArguments.h"

#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/guid.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel::Chat {

namespace fs = std::filesystem;

namespace {

// In bytes: 256 * 1024.
constexpr size_t ReadLimit = 262144;

using RootList = std::vector<LinkedFolder>;

std::string Absolute(const std::string& path) {
    // ".." is folded by spelling alone, without looking at the disk: /a/b/../c becomes /a/c.
    std::string full = fs::absolute(fs::path(path)).lexically_normal().string();
    // Below expects paths without a trailing slash, so "/a/b/" becomes "/a/b"; a lone "/" stays.
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    return full;
}

bool Below(const std::string& full, const std::string& root) {
    if (full == root) return true;
    // "/" needs its own case: in "/etc" the character after the root is 'e', so the separator test
    // below would fail.
    if (root == "/") return full.starts_with("/");
    // The match has to end at a separator: /data/work2 starts with /data/work, but the character
    // at index 10 is '2', not '/', so it is outside.
    return full.size() > root.size() && full.starts_with(root) && full[root.size()] == '/';
}

// Where the path really leads: the real location of its longest existing part, followed by the rest
// as written. The last step itself is not followed, since it is opened without following it.
std::string RealLocation(const std::string& full) {
    fs::path path(full);
    // With /r/link a link to /other, the path /r/link/a.txt gives /other/a.txt, while /r/link
    // itself stays /r/link.
    fs::path parent = path.parent_path();
    std::error_code error;
    fs::path real = fs::weakly_canonical(parent, error);
    if (error) real = parent;
    std::string text = (real / path.filename()).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Inside the root both as spelled and where it really leads, so a link inside a linked folder that
// points elsewhere does not open that elsewhere.
bool Confined(const std::string& full, const std::string& root) {
    if (!Below(full, root)) return false;
    // A root that is itself a link has to pass here: RealLocation leaves the last step unresolved,
    // so the root would be compared as the link against its own target and refused.
    if (full == root) return true;
    std::error_code error;
    // The root is resolved in full, last step included, so files below a linked folder that is a
    // link compare against its real place.
    std::string realRoot = fs::weakly_canonical(fs::path(root), error).string();
    if (error) realRoot = root;
    return Below(RealLocation(full), realRoot);
}

bool Exists(const std::string& full) {
    std::error_code error;
    // Looks at the name itself without following it, so a link whose target is gone still counts
    // as existing.
    return fs::exists(fs::symlink_status(full, error));
}

// Turns a caller's path into an absolute one inside a linked root, or throws. For writing, only
// roots with Write set are candidates; the order of the roots is the order of preference.
std::string Resolve(const RootList& roots, const std::string& path, bool write) {
    std::vector<std::string> candidates;
    for (const auto& root : roots)
        if (!write || root.Write) candidates.push_back(root.Path);
    if (candidates.empty())
        throw vt::InvalidOperationException(write ? "No linked folder allows writing — turn a folder's Write "
                                                    "toggle on first."
                                                  : "No folders are linked.");
    // An absolute path needs no search by existence: the first root that confines it is enough.
    if (fs::path(path).has_root_directory()) {
        std::string full = Absolute(path);
        for (const auto& candidate : candidates)
            if (Confined(full, candidate)) return full;
        throw vt::InvalidOperationException("'" + path + "' is outside every linked folder" +
                                            (write ? " with Write enabled" : "") + ".");
    }
    for (const auto& candidate : candidates) {
        std::string full = Absolute((fs::path(candidate) / path).string());
        // Reading skips roots that lack the file: with the roots /a and /b and x.txt only in /b,
        // the result is /b/x.txt. Writing takes the first writable root that confines the path, as
        // the file may be new.
        if (Confined(full, candidate) && (write || Exists(full))) return full;
    }
    // Reached in reading when no root has the file. The path under the first root is returned, so
    // that ReadFile or ListFiles can report it as missing; a path that leaves that root throws
    // instead.
    std::string first = Absolute((fs::path(candidates.front()) / path).string());
    if (Confined(first, candidates.front())) return first;
    throw vt::InvalidOperationException("'" + path + "' escapes the linked folders.");
}

// A folder in its own right: a link to one is not listed, as links are not followed.
bool IsFolder(const std::string& full) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(full, error));
}

std::string ListFiles(const RootList& roots, const std::optional<std::string>& path) {
    // "/" stands for the list of linked folders here, not for the root of the file system.
    if (ToolArguments::IsBlank(path) || *path == "." || *path == "/") {
        if (roots.empty()) return "No folders are linked.";
        std::string text;
        for (const auto& root : roots) {
            if (!text.empty()) text += "\n";
            text += root.Path + "/  " + (root.Write ? "(writable)" : "(read-only)");
        }
        return text;
    }
    std::string full = Resolve(roots, *path, false);
    if (!IsFolder(full)) return "ERROR: '" + *path + "' is not a folder inside a linked root.";
    std::vector<fs::directory_entry> entries;
    for (const auto& entry : fs::directory_iterator(full))
        entries.push_back(entry);
    if (entries.empty()) return "(empty)";
    // Directory iteration has no set order, so the entries are sorted, with ASCII letters folded
    // to put "b.txt" before "C.txt". Whole paths are compared, but the folder part is the same for
    // all, so the file name decides.
    auto folded = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
        return text;
    };
    std::sort(entries.begin(), entries.end(),
              [&](const fs::directory_entry& a, const fs::directory_entry& b) {
                  return folded(a.path().string()) < folded(b.path().string());
              });
    std::string text;
    for (const auto& entry : entries) {
        if (!text.empty()) text += "\n";
        std::error_code error;
        // The overload with an error code does not throw, so an entry that cannot be examined is
        // listed as a plain name and does not end the listing.
        text += entry.path().filename().string() + (entry.is_directory(error) ? "/" : "");
    }
    return text;
}

std::string ReadFile(const RootList& roots, const std::string& path) {
    std::string full = Resolve(roots, path, false);
    const std::string missing = "ERROR: '" + path + "' does not exist inside a linked root.";
    // Opened without following a final link, so a link swapped in after the check is refused too.
    int descriptor = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        // ENOTDIR means that a step before the last is a file, as in a.txt/b, so nothing can exist
        // at that path.
        if (errno == ENOENT || errno == ENOTDIR) return missing;
        if (errno == ELOOP)
            throw vt::UnauthorizedAccessException("'" + path + "' is a link; links are not followed.");
        throw vt::IOException("'" + path + "' could not be opened: " + std::string(std::strerror(errno)) +
                              ".");
    }
    struct stat status {};
    // The check is made on the open descriptor, so it concerns the very file that will be read.
    // Anything but a regular file is reported as missing; an empty path, for instance, resolves to
    // the root folder and ends here.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return missing;
    }
    std::string bytes;
    // Sized once from the length fstat gave, up to the limit; what is appended to the file
    // afterwards is not read.
    bytes.resize(std::min<size_t>(ReadLimit, static_cast<size_t>(status.st_size)));
    size_t got = 0;
    // One read may return less than asked for, so the loop goes on until the buffer is full or
    // nothing more comes.
    while (got < bytes.size()) {
        ssize_t n = ::read(descriptor, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(descriptor);
    // Cuts off the part that was not filled, which would otherwise show up as zero bytes when the
    // file has shrunk since fstat.
    bytes.resize(got);
    // The cut at the limit can split a multi-byte character, so the bytes go through Utf8Sanitize
    // before they are handed on as text.
    std::string text = vt::encoding::Utf8Sanitize(bytes);
    // A file of exactly 262144 bytes gets no note; one of 300000 bytes is reported as 292 KB,
    // since the division rounds down.
    if (static_cast<size_t>(status.st_size) > ReadLimit)
        text += "\n… (truncated at 256 KB of " + std::to_string(status.st_size / 1024) + " KB)";
    return text;
}

std::string WriteFile(const RootList& roots, const std::string& path, const std::string& content) {
    std::string full = Resolve(roots, path, true);
    fs::path target(full);
    // Missing parent folders are made first, because the temporary file is created in the same
    // folder as the target. Being in one folder also keeps both on one file system, which rename
    // needs.
    fs::create_directories(target.parent_path());
    // The new text goes to a file beside the old one and is moved over it: a failed write leaves the
    // old file whole, and the move replaces a link itself, never what it points to.
    fs::path temporary = target.parent_path() / ("." + target.filename().string() + "." +
                                                 vt::Guid::NewGuid().ToString("N") + ".tmp");
    // O_EXCL makes the open fail if the name is already there, so an existing file is never
    // written into.
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0)
        throw vt::IOException("'" + path + "' could not be written: " + std::string(std::strerror(errno)) +
                              ".");
    size_t written = 0;
    // One write may take only part of the text, so the rest is offered again. Empty content skips
    // the loop and produces an empty file.
    while (written < content.size()) {
        ssize_t n = ::write(descriptor, content.data() + written, content.size() - written);
        if (n <= 0) {
            // Kept at once, because close and unlink may change errno before the message is built.
            int code = errno;
            ::close(descriptor);
            ::unlink(temporary.c_str());
            throw vt::IOException("'" + path + "' could not be written: " + std::string(std::strerror(code)) +
                                  ".");
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(descriptor) != 0 || ::close(descriptor) != 0) {
        ::unlink(temporary.c_str());
        throw vt::IOException("'" + path + "' could not be written.");
    }
    // Comes last, once the text is written and flushed, so the name leads either to the old text
    // or to the complete new one.
    if (::rename(temporary.c_str(), full.c_str()) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        throw vt::IOException("'" + path + "' could not be written: " + std::string(std::strerror(code)) +
                              ".");
    }
    // The full path tells the caller which root a relative path ended up in.
    return "Wrote " + std::to_string(content.size()) + " bytes to " + full;
}

} // namespace

FolderToolset::FolderToolset(const std::vector<LinkedFolder>& folders) {
    RootList roots;
    for (const auto& folder : folders)
        roots.push_back({Absolute(folder.Path), folder.Write});
    m_roots = std::make_shared<const RootList>(std::move(roots));
}

const std::vector<AgentTool>& FolderToolset::Tools() const {
    std::call_once(m_built, [this] {
        auto roots = m_roots;
        // The roots never change after construction, so their names and write state can be put
        // into the description once.
        std::string linked;
        for (const auto& root : *roots) {
            if (!linked.empty()) linked += ", ";
            linked += root.Path + (root.Write ? " (writable)" : " (read-only)");
        }
        auto list = std::make_shared<ToolFunction>(
            "list_files",
            "Lists files and folders. Linked folders: " + linked +
                ". Pass a path inside one of them, or nothing for the roots themselves.",
            std::vector<ToolParameter>{{.Name = "path", .Description = "a folder path", .Required = false}},
            [roots](const vt::json::Value& arguments, vt::CancellationToken) -> vt::Task<ToolOutput> {
                // Text leaves a missing path absent, which ListFiles answers with the roots; the
                // other tools require a path and turn a missing one into an empty string.
                co_return ToolOutput::FromText(
                    Chat::ListFiles(*roots, ToolArguments::Text(arguments, "path")));
            });
        auto read = std::make_shared<ToolFunction>(
            "read_file",
            "Reads a text file from a linked folder. Absolute path, or relative to a linked root.",
            std::vector<ToolParameter>{{.Name = "path", .Description = "the file's path"}},
            [roots](const vt::json::Value& arguments, vt::CancellationToken) -> vt::Task<ToolOutput> {
                co_return ToolOutput::FromText(
                    Chat::ReadFile(*roots, ToolArguments::TextOrEmpty(arguments, "path")));
            });
        auto write = std::make_shared<ToolFunction>(
            "write_file", "Writes a text file. Only allowed inside linked folders whose Write toggle is on.",
            std::vector<ToolParameter>{{.Name = "path", .Description = "the file's path"},
                                       {.Name = "content", .Description = "the whole new text of the file"}},
            [roots](const vt::json::Value& arguments, vt::CancellationToken) -> vt::Task<ToolOutput> {
                co_return ToolOutput::FromText(
                    Chat::WriteFile(*roots, ToolArguments::TextOrEmpty(arguments, "path"),
                                    ToolArguments::TextOrEmpty(arguments, "content")));
            });
        // The write tool has to stay last, as back() below marks it destructive. Risk is not set
        // here; AgentToolAssembly::Assemble fills an empty one from the tool's grant.
        m_tools = {AgentTool::FromFunction(list), AgentTool::FromFunction(read),
                   AgentTool::FromFunction(write, "Write to a linked folder — allow write_file?")};
        // A write replaces the file's whole text: what it held cannot be had back.
        m_tools.back().Destructive = true;
    });
    return m_tools;
}

std::string FolderToolset::Resolve(const std::string& path, bool write) const {
    return Chat::Resolve(*m_roots, path, write);
}

// Compares spelling only: unlike Confined it resolves no links, and ".." is not folded. Trailing
// slashes are stripped from the path but not from the roots, so with the root "/data/" even
// /data/x would not match.
bool FolderToolset::Inside(const std::string& full, const std::vector<std::string>& roots) {
    std::string stripped = full;
    while (stripped.size() > 1 && stripped.back() == '/')
        stripped.pop_back();
    return std::any_of(roots.begin(), roots.end(),
                       [&](const std::string& root) { return Below(stripped, root); });
}

std::string FolderToolset::ListFiles(const std::optional<std::string>& path) const {
    return Chat::ListFiles(*m_roots, path);
}

std::string FolderToolset::ReadFile(const std::string& path) const {
    return Chat::ReadFile(*m_roots, path);
}

std::string FolderToolset::WriteFile(const std::string& path, const std::string& content) const {
    return Chat::WriteFile(*m_roots, path, content);
}

} // namespace Vantrel::Chat
