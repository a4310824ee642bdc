/*
 * Wraps POSIX calls and std::filesystem in path, file and directory helpers that report failures
 * as typed exceptions. Errno values end up in ThrowForErrno, which picks the exception;
 * ThrowForOpen runs before it where a missing parent folder must be told apart from a missing
 * file. File contents are written through WriteFile and read through ReadAllBytes, and both first
 * ask FileFaults::Check, which can refuse an access with an errno value as if the system had done
 * so. Path mostly works on the text alone, with '/' as the separator.
 */
#include "vt/io.h"

#include "vt/encoding.h"
#include "vt/exception.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vt {
namespace {

// The error is taken by value because building the strings here may itself change errno. isFolder
// matters for ENOENT alone, where it selects the folder exception over the file one.
[[noreturn]] void ThrowForErrno(int error, std::string_view path, bool isFolder = false) {
    std::string quoted = "'" + std::string(path) + "'";
    switch (error) {
    case ENOENT:
        if (isFolder) throw DirectoryNotFoundException("Could not find a part of the path " + quoted + ".");
        throw FileNotFoundException("Could not find file " + quoted + ".");
    case ENOTDIR:
        throw DirectoryNotFoundException("Could not find a part of the path " + quoted + ".");
    case EACCES:
    case EPERM:
        throw UnauthorizedAccessException("Access to the path " + quoted + " is denied.");
    case EEXIST:
        throw IOException("The file " + quoted + " already exists.");
    default:
        throw IOException(std::string(std::strerror(error)) + " : " + quoted);
    }
}

// A missing file whose folder is missing too is reported as a missing folder, as .NET does.
[[noreturn]] void ThrowForOpen(int error, std::string_view path) {
    if (error == ENOENT) {
        auto folder = Path::GetDirectoryName(path);
        // A bare name such as "a.txt" has no folder part, so it goes straight to the missing file
        // report.
        if (!folder.empty() && !Directory::Exists(folder)) ThrowForErrno(ENOENT, path, true);
    }
    ThrowForErrno(error, path);
}

// Owns one descriptor and closes it at the end of the scope, also while an exception unwinds. A
// negative value means nothing is owned, so the result of a failed open can be stored first and
// tested afterwards. Copies are deleted because two owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    // Hands ownership to the caller, who must close the descriptor; the destructor then does
    // nothing.
    int Release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

std::string PathString(std::string_view path) {
    return std::string(path);
}

void WriteAll(int fd, const void* data, size_t size, std::string_view path) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            // A signal came in before anything was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            ThrowForErrno(errno, path);
        }
        // A write may take fewer bytes than offered. If 4 of 10 are taken, the next round starts
        // at offset 4 with 6 left.
        bytes += written;
        size -= static_cast<size_t>(written);
    }
}

// The caller's flags decide whether an existing file is truncated, appended to or refused. The
// mode 0666 is narrowed by the process umask. A failure part way leaves the bytes written so far
// in the file, so cleaning up is left to the caller.
void WriteFile(std::string_view path, const void* data, size_t size, int flags, bool sync) {
    std::string p = PathString(path);
    if (const int refused = FileFaults::Check(p, FileFaults::Access::Write)) ThrowForOpen(refused, path);
    FileDescriptor fd(::open(p.c_str(), flags | O_WRONLY | O_CLOEXEC, 0666));
    if (fd.Get() < 0) ThrowForOpen(errno, path);
    WriteAll(fd.Get(), data, size, path);
    if (sync && ::fsync(fd.Get()) != 0) ThrowForErrno(errno, path);
    // Some file systems report a delayed write error only at close, so the result counts. Release
    // runs first so that the destructor does not close the number a second time, when another
    // thread may already have been given it.
    if (::close(fd.Release()) != 0) ThrowForErrno(errno, path);
}

// Walks one folder or the whole tree below it and returns the matching entries, each path
// beginning with the root as it was passed in. The pattern is held against the last path component
// only, so in a recursive walk it does not limit which folders are entered.
std::vector<std::string> Enumerate(std::string_view path, std::string_view pattern, SearchOption option,
                                   bool wantFiles) {
    std::string root = PathString(path);
    std::error_code error;
    if (!fs::is_directory(root, error)) ThrowForErrno(ENOENT, path, true);
    std::vector<std::string> found;
    auto consider = [&](const fs::directory_entry& entry) {
        // When the type can't be read both flags are false, so a dangling link or an entry that
        // has just vanished is left out without ending the walk.
        std::error_code statError;
        bool isFolder = entry.is_directory(statError);
        bool isFile = entry.is_regular_file(statError);
        if ((wantFiles ? isFile : isFolder) && MatchesWildcard(entry.path().filename().string(), pattern))
            found.push_back(entry.path().string());
    };
    if (option == SearchOption::AllDirectories) {
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error),
             end;
             !error && it != end; it.increment(error))
            consider(*it);
    } else {
        for (fs::directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end; it.increment(error))
            consider(*it);
    }
    // Opening and advancing the iterators share this error code. Either failure ends the loop, and
    // the partial list is dropped in favour of an exception.
    if (error) ThrowForErrno(error.value(), path, true);
    // The file system's order is arbitrary; callers and tests want a stable one.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

// Works on bytes and is case-sensitive, so '?' stands for one byte and not for one UTF-8
// character.
bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    // Iterative matching with one backtrack point: linear enough and no recursion.
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last star takes one more byte and matching resumes behind it. For
            // "aab" and "*ab" the star first takes nothing, 'b' then fails against the second 'a',
            // and the retry from index 1 matches "ab".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the pattern can match nothing, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// A rooted second part replaces the first: "a" and "/b" give "/b". Otherwise exactly one '/' is
// added if the first part does not end in one already.
std::string Path::Combine(std::string_view a, std::string_view b) {
    if (b.empty()) return std::string(a);
    if (a.empty() || b.front() == '/') return std::string(b);
    std::string joined(a);
    if (joined.back() != '/') joined += '/';
    joined += b;
    return joined;
}

std::string Path::Combine(std::string_view a, std::string_view b, std::string_view c) {
    return Combine(Combine(a, b), c);
}

std::string Path::GetFileName(std::string_view path) {
    auto cut = path.rfind('/');
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string Path::GetFileNameWithoutExtension(std::string_view path) {
    auto name = GetFileName(path);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The result includes the dot: "a.tar.gz" gives ".gz". A trailing dot, as in "a.", counts as no
// extension.
std::string Path::GetExtension(std::string_view path) {
    auto name = GetFileName(path);
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return {};
    return name.substr(dot);
}

bool Path::HasExtension(std::string_view path) {
    return !GetExtension(path).empty();
}

std::string Path::GetDirectoryName(std::string_view path) {
    auto cut = path.rfind('/');
    if (cut == std::string_view::npos) return {};
    // The name sits directly under the root: "/a" gives "/", while "/" itself has no parent and
    // gives an empty string.
    if (cut == 0) return path.size() > 1 ? "/" : "";
    // Collapse repeated separators before the name ("a//b" → "a").
    while (cut > 0 && path[cut - 1] == '/')
        --cut;
    // If collapsing reached the start, as with "//b", one separator is kept so that the result is
    // still the root.
    return std::string(path.substr(0, cut == 0 ? 1 : cut));
}

// Resolves "." and ".." in the text only, so the path need not exist and symbolic links are not
// followed. A relative path depends on the current folder at the time of the call.
std::string Path::GetFullPath(std::string_view path) {
    if (path.empty()) throw ArgumentException("The path is empty.", "path");
    fs::path p(PathString(path));
    if (!p.is_absolute()) p = fs::current_path() / p;
    return p.lexically_normal().string();
}

std::string Path::GetTempPath() {
    auto temp = fs::temp_directory_path().string();
    if (temp.empty() || temp.back() != '/') temp += '/';
    return temp;
}

std::string Path::ChangeExtension(std::string_view path, std::string_view extension) {
    std::string result(path);
    auto name = GetFileName(path);
    auto dot = name.rfind('.');
    // Cuts from the last dot of the file name, so dots in folder names are left alone. For
    // "a/b.txt" and "md", 4 of 7 characters go, leaving "a/b", and the result is "a/b.md".
    if (dot != std::string::npos) result.resize(result.size() - (name.size() - dot));
    if (extension.empty()) return result;
    if (extension.front() != '.') result += '.';
    result += extension;
    return result;
}

bool Path::IsPathRooted(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

std::vector<uint8_t> File::ReadAllBytes(std::string_view path) {
    std::string p = PathString(path);
    if (const int refused = FileFaults::Check(p, FileFaults::Access::Read)) ThrowForOpen(refused, path);
    FileDescriptor fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) ThrowForOpen(errno, path);
    struct stat info {};
    // Opening a folder read-only succeeds on POSIX, so it has to be recognised here, before the
    // first read.
    if (::fstat(fd.Get(), &info) == 0 && S_ISDIR(info.st_mode))
        throw UnauthorizedAccessException("Access to the path '" + p + "' is denied.");
    std::vector<uint8_t> bytes;
    // The reported size only saves reallocations. The loop reads until end of file, so a file that
    // grows meanwhile or reports size 0, as those under /proc do, is still read in full.
    if (info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowForErrno(errno, path);
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

std::string File::ReadAllText(std::string_view path) {
    auto bytes = ReadAllBytes(path);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Drops a leading UTF-8 byte order mark, which would otherwise become part of the text.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return encoding::Utf8Sanitize(text);
}

// Splits at '\n' and removes one '\r' before it, so "a\r\nb\n" gives "a" and "b". A final line
// break adds no empty line, but empty lines in between are kept.
std::vector<std::string> File::ReadAllLines(std::string_view path) {
    auto text = ReadAllText(path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        auto line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void File::WriteAllText(std::string_view path, std::string_view text) {
    WriteFile(path, text.data(), text.size(), O_CREAT | O_TRUNC, false);
}

void File::WriteAllBytes(std::string_view path, std::span<const uint8_t> bytes) {
    WriteFile(path, bytes.data(), bytes.size(), O_CREAT | O_TRUNC, false);
}

void File::AppendAllText(std::string_view path, std::string_view text) {
    WriteFile(path, text.data(), text.size(), O_CREAT | O_APPEND, false);
}

// Readers of the path see either the old content or the new, never a half-written file: the text
// goes to a temporary file first, which is then renamed over the target. The suffix is appended to
// the target path, which keeps both names in one folder, provided it contains no '/'; rename can't
// cross file systems.
void File::WriteAllTextReplacing(std::string_view path, std::string_view text, std::string_view tempSuffix) {
    std::string target = PathString(path);
    std::string temp = target + std::string(tempSuffix);
    try {
        // Synced before the rename, since otherwise a crash could leave the new name pointing at
        // content that never reached the disk.
        WriteFile(temp, text.data(), text.size(), O_CREAT | O_TRUNC, true);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        // Saved first because unlink may overwrite errno.
        int error = errno;
        ::unlink(temp.c_str());
        ThrowForErrno(error, path);
    }
    // Make the rename itself durable.
    auto folder = Path::GetDirectoryName(target);
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The replacement has already taken place, so a failure to open or sync the folder is not
    // reported.
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

namespace {

// The process-wide rule with its lock. Set mirrors whether Rule holds a callable, so that Check
// can skip the lock when there is none.
struct FaultRule {
    std::mutex Mutex;
    std::atomic<bool> Set = false;
    FileFaults::Rule Rule;
};

FaultRule& Faults() {
    static FaultRule rule;
    return rule;
}

} // namespace

FileFaults::Rule FileFaults::Set(Rule rule) {
    auto& faults = Faults();
    std::lock_guard lock(faults.Mutex);
    // Must be read before the swap, after which rule holds the previous one. That one is returned,
    // so a caller can put it back later.
    const bool set = static_cast<bool>(rule);
    std::swap(faults.Rule, rule);
    faults.Set = set;
    return rule;
}

int FileFaults::Check(std::string_view path, Access access) {
    auto& faults = Faults();
    // Relaxed order is enough because the flag is only a hint; the rule itself is read under the
    // mutex.
    if (!faults.Set.load(std::memory_order_relaxed)) return 0;
    Rule rule;
    {
        std::lock_guard lock(faults.Mutex);
        // Copied so that it runs outside the lock. A rule may then use File or call Set without
        // deadlocking on this mutex.
        rule = faults.Rule;
    }
    // The rule may have been cleared after the flag was read, so it is tested again. Zero lets the
    // access go ahead.
    return rule ? rule(path, access) : 0;
}

// False for folders and other non-regular files, and also when the status can't be read.
bool File::Exists(std::string_view path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(PathString(path), error);
}

void File::Delete(std::string_view path) {
    std::string p = PathString(path);
    // A file that is already gone counts as deleted.
    if (::unlink(p.c_str()) != 0 && errno != ENOENT) ThrowForErrno(errno, path);
}

void File::Move(std::string_view source, std::string_view destination, bool overwrite) {
    std::string from = PathString(source), to = PathString(destination);
    if (!File::Exists(source)) ThrowForOpen(ENOENT, source);
    if (!overwrite && ::access(to.c_str(), F_OK) == 0) ThrowForErrno(EEXIST, destination);
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    // EXDEV means the two paths lie on different file systems, where a rename is impossible. The
    // data is then copied, and the source is deleted only after the copy has succeeded.
    if (errno != EXDEV) ThrowForErrno(errno, destination);
    Copy(source, destination, overwrite);
    Delete(source);
}

void File::Copy(std::string_view source, std::string_view destination, bool overwrite) {
    if (!File::Exists(source)) ThrowForOpen(ENOENT, source);
    auto bytes = ReadAllBytes(source);
    // O_EXCL makes open itself refuse an existing destination, so the test and the creation are
    // one step.
    int flags = O_CREAT | O_TRUNC | (overwrite ? 0 : O_EXCL);
    WriteFile(destination, bytes.data(), bytes.size(), flags, false);
}

int64_t File::Length(std::string_view path) {
    struct stat info {};
    std::string p = PathString(path);
    if (::stat(p.c_str(), &info) != 0) ThrowForOpen(errno, path);
    return static_cast<int64_t>(info.st_size);
}

void File::SetOwnerOnly(std::string_view path) {
    std::string p = PathString(path);
    if (::chmod(p.c_str(), S_IRUSR | S_IWUSR) != 0) ThrowForErrno(errno, path);
}

// Creates missing parents as well; a folder that already exists is no error.
void Directory::CreateDirectory(std::string_view path) {
    std::error_code error;
    fs::create_directories(PathString(path), error);
    if (error) ThrowForErrno(error.value(), path, true);
}

bool Directory::Exists(std::string_view path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(PathString(path), error);
}

void Directory::Delete(std::string_view path, bool recursive) {
    std::string p = PathString(path);
    if (!Exists(path)) ThrowForErrno(ENOENT, path, true);
    std::error_code error;
    if (recursive)
        fs::remove_all(p, error);
    else if (::rmdir(p.c_str()) != 0) {
        // POSIX allows either code for a folder that still has entries.
        if (errno == ENOTEMPTY || errno == EEXIST) throw IOException("Directory not empty : '" + p + "'");
        ThrowForErrno(errno, path, true);
    }
    if (error) ThrowForErrno(error.value(), path, true);
}

std::vector<std::string> Directory::EnumerateFiles(std::string_view path, std::string_view pattern,
                                                   SearchOption option) {
    return Enumerate(path, pattern, option, true);
}

std::vector<std::string> Directory::EnumerateDirectories(std::string_view path, std::string_view pattern,
                                                         SearchOption option) {
    return Enumerate(path, pattern, option, false);
}

std::string Directory::GetCurrentDirectory() {
    return fs::current_path().string();
}

} // namespace vt
