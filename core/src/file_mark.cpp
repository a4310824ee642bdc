/*
 * Takes a snapshot of a file's identity, mode, size and times, with which two moments can be
 * compared.
 */
#include "vt/file_mark.h"

#include <cerrno>
#include <sys/stat.h>

namespace vt {

namespace {

int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + static_cast<int64_t>(time.tv_nsec);
}

} // namespace

std::optional<FileMark> MarkOfFile(const std::string& path, LinkMark links) {
    struct stat info {};
    // Own describes a symbolic link itself; otherwise the link is followed to its target.
    const int result = links == LinkMark::Own ? ::lstat(path.c_str(), &info) : ::stat(path.c_str(), &info);
    if (result != 0) {
        // A missing file is a valid answer, a default mark; other errors give nullopt.
        if (errno == ENOENT) return FileMark{};
        return std::nullopt;
    }
    return FileMark{.Exists = true,
                    .Device = static_cast<uint64_t>(info.st_dev),
                    .Inode = static_cast<uint64_t>(info.st_ino),
                    .Mode = static_cast<uint32_t>(info.st_mode),
                    .Size = static_cast<int64_t>(info.st_size),
                    .ModifiedNs = Nanoseconds(info.st_mtim),
                    .ChangedNs = Nanoseconds(info.st_ctim)};
}

} // namespace vt
