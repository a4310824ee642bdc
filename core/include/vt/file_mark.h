#pragma once

// What tells one state of a file from another without reading it: where it lives (device and inode),
// its mode, its size and its modification and change times, to the nanosecond. A file that is not
// there is a state too. A reader that keeps what it read beside the mark the file had then reads the
// file again only when the mark differs.

#include <cstdint>
#include <optional>
#include <string>

namespace vt {

struct FileMark {
    bool Exists = false;
    uint64_t Device = 0;
    uint64_t Inode = 0;
    uint32_t Mode = 0;
    int64_t Size = 0;
    // Nanoseconds since the epoch.
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;
    bool operator==(const FileMark&) const = default;
};

// How a link at the path is marked: as the file it leads to, or as the link itself.
enum class LinkMark { Follow, Own };

// The mark of the file at the path now: a file that is not there (ENOENT) marks as FileMark{} (Exists
// false); none when the file cannot be looked at for another reason.
std::optional<FileMark> MarkOfFile(const std::string& path, LinkMark links = LinkMark::Follow);

} // namespace vt
