/*
 * Reads, replaces, sets aside and locks a profile's files through POSIX calls, turning failures
 * into vt::IOException. Reading accepts only a regular file within a size limit. Writing fills a
 * temporary file beside the target and renames it over the target, so a reader sees the old text
 * or the new, not a mixture. The lock is held on a separate ".lock" file, because each replacement
 * puts a new file under the profile's own name. Reading and writing don't take that lock
 * themselves: a caller that reads, changes and writes back holds it across all three.
 */
#include "Desktop/ProfileFile.h"

#include "vt/crypto.h"
#include "vt/datetime.h"
#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/io.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel::Desktop {

namespace {

// Closes a descriptor on every path.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // A copy would close the same number twice, and by then it could belong to another open file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// ReadFile in ProfileHostSettings.cpp searches the message for "could not be read: " and keeps
// what follows, so a change of wording here has to be made there too.
[[noreturn]] void ThrowRead(const std::string& path, const std::string& reason) {
    throw vt::IOException(fmt::format("The file '{}' could not be read: {}.", path, reason));
}

[[noreturn]] void ThrowWrite(const std::string& path, int error) {
    throw vt::IOException(fmt::format("The file '{}' could not be written: {}.", path, std::strerror(error)));
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

} // namespace

// Only a missing file gives nullopt; an empty file gives an empty string, and every other failure
// throws.
std::optional<std::string> ProfileFile::ReadText(const std::string& path, size_t maxBytes) {
    // Non-blocking, so a pipe put in the file's place cannot hold the program at the open.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        const int error = errno;
        if (error == ENOENT) return std::nullopt;
        if (error == ELOOP) ThrowRead(path, "it is a symbolic link, which is not followed");
        ThrowRead(path, std::strerror(error));
    }
    struct stat info {};
    // The checks use the open descriptor, not the path, so they describe the very file that is
    // read below.
    if (::fstat(fd.Get(), &info) != 0) ThrowRead(path, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) ThrowRead(path, KindOf(info.st_mode));
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > maxBytes)
        ThrowRead(path, fmt::format("it is larger than {} bytes", maxBytes));

    // Read in pieces and stop past the limit: a file that grew meanwhile is still refused.
    std::string text;
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        auto n = ::read(fd.Get(), buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowRead(path, std::strerror(errno));
        if (n == 0) break;
        // With a limit of 20000, a first piece of 16384 leaves room for 3616 more: exactly 20000
        // bytes pass, 20001 are refused.
        if (text.size() + static_cast<size_t>(n) > maxBytes)
            ThrowRead(path, fmt::format("it is larger than {} bytes", maxBytes));
        text.append(buffer, static_cast<size_t>(n));
    }
    // A UTF-8 byte order mark is dropped, though its three bytes have counted towards the limit.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

void ProfileFile::WriteReplacing(const std::string& path, std::string_view text, bool ownerOnly) {
    std::string temp;
    int raw = -1;
    const mode_t mode = ownerOnly ? (S_IRUSR | S_IWUSR) : (S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    // A unique name created exclusively: neither a second writer nor a link planted under the name can
    // make this write land anywhere else.
    for (int attempt = 0; attempt < 8 && raw < 0; ++attempt) {
        // The name shares the target's folder, which keeps the rename within one directory.
        temp = path + ".tmp-" + vt::Convert::ToHexStringLower(vt::crypto::RandomNumberGenerator::GetBytes(8));
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a name already taken is worth another attempt.
        if (raw < 0 && errno != EEXIST) ThrowWrite(path, errno);
    }
    if (raw < 0) ThrowWrite(path, EEXIST);
    int error = 0;
    {
        // This scope closes the file before the rename; from here failures collect in error, so
        // one place removes the temporary file.
        Descriptor fd(raw);
        if (ownerOnly && ::fchmod(fd.Get(), S_IRUSR | S_IWUSR) != 0) error = errno;
        size_t written = 0;
        while (error == 0 && written < text.size()) {
            auto n = ::write(fd.Get(), text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR) continue;
            // A write that takes nothing counts as an I/O error, or the loop could spin forever.
            if (n <= 0)
                error = n < 0 ? errno : EIO;
            else
                written += static_cast<size_t>(n);
        }
        // The contents reach the disk before the name does; otherwise a crash could leave the
        // target's name on incomplete data.
        if (error == 0 && ::fsync(fd.Get()) != 0) error = errno;
    }
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        ThrowWrite(path, error);
    }
    // Make the rename itself durable.
    const auto folder = vt::Path::GetDirectoryName(path);
    // A bare file name has no folder part, so the current directory is synced. Failure is ignored
    // here, as the new file is already in place.
    Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

std::string ProfileFile::MoveAside(const std::string& path) {
    const auto stamp =
        vt::ToString(vt::DateTimeOffset::UtcNow(), "yyyyMMdd-HHmmss", vt::CultureInfo::InvariantCulture());
    std::string aside = fmt::format("{}.damaged-{}", path, stamp);
    struct stat info {};
    // lstat also counts a dangling link as a taken name. If "x.damaged-S" exists, "x.damaged-S-2"
    // is tried next, then "-3".
    for (int suffix = 2; ::lstat(aside.c_str(), &info) == 0; ++suffix)
        aside = fmt::format("{}.damaged-{}-{}", path, stamp, suffix);
    if (::rename(path.c_str(), aside.c_str()) != 0)
        throw vt::IOException(fmt::format("The damaged file '{}' could not be kept aside as '{}': {}.", path,
                                          aside, std::strerror(errno)));
    return aside;
}

// Waits until the current holder lets go.
ProfileFile::Lock::Lock(const std::string& path) {
    const std::string lockPath = path + ".lock";
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (m_fd < 0)
        throw vt::IOException(
            fmt::format("The lock file '{}' could not be opened: {}.", lockPath, std::strerror(errno)));
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(m_fd);
        // The destructor doesn't run when a constructor throws, hence the close by hand.
        m_fd = -1;
        throw vt::IOException(
            fmt::format("The lock file '{}' could not be locked: {}.", lockPath, std::strerror(error)));
    }
}

// When another holder has the lock this returns without throwing and leaves m_fd at -1; other
// failures throw.
ProfileFile::Lock::Lock(const std::string& path, std::try_to_lock_t) {
    const std::string lockPath = path + ".lock";
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (m_fd < 0)
        throw vt::IOException(
            fmt::format("The lock file '{}' could not be opened: {}.", lockPath, std::strerror(errno)));
    int taken = 0;
    while ((taken = ::flock(m_fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (taken == 0) return;
    // Saved first, since close may overwrite errno.
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    if (error != EWOULDBLOCK)
        throw vt::IOException(
            fmt::format("The lock file '{}' could not be locked: {}.", lockPath, std::strerror(error)));
}

ProfileFile::Lock::~Lock() {
    if (m_fd >= 0) ::close(m_fd); // closing releases the lock
}

} // namespace Vantrel::Desktop
