#pragma once

// Encoded tiles of any number of sources as files under one folder, least recently used first out,
// bounded by total bytes. A tile lives at <root>/<safe source id>/<z>/<x>/<y>.tile with the bytes exactly
// as the source delivered them; it is written to a uniquely named ".part" file beside it and moved over
// it, so readers (and other processes sharing the folder) see whole files only.
//
// On first use the index is rebuilt from the tile files already there, oldest write time least recent;
// reads refresh a file's write time so that order survives restarts. Partial files left by a crash are
// deleted by that scan once they are stale. File reads and writes run outside the index lock, so loads on
// the thread pool do not queue behind each other's disk work. Input/output failures never escape: a read
// reports a miss and a write is dropped.

#include "Toolkit/Geography/TileCoord.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vantrel::Maps {

class TileDiskCache final {
public:
    // A blank directory is an ArgumentException naming "directory"; the folder need not exist yet.
    // The capacity is at least 1 byte.
    TileDiskCache(std::string_view directory, int64_t capacityBytes);

    const std::filesystem::path& Root() const { return m_root; }
    int64_t Capacity() const { return m_capacity; }
    // The bytes the indexed tiles take, kept as entries come and go.
    int64_t TotalBytes() const;

    std::optional<std::vector<uint8_t>> TryRead(std::string_view sourceId, const TileCoord& coord);
    // A tile larger than the whole capacity is never cached.
    void Write(std::string_view sourceId, const TileCoord& coord, const std::vector<uint8_t>& bytes);

    std::filesystem::path PathOf(std::string_view sourceId, const TileCoord& coord) const;
    // The source id as one folder name: every character a file name cannot hold, and every ".", becomes
    // "_" (so no id climbs out of its folder); an empty id is "_".
    static std::string Safe(std::string_view id);

private:
    struct Entry {
        std::string Path;
        int64_t Length = 0;
    };
    using Node = std::list<Entry>::iterator;

    void ScanOnce();
    void Forget(Node node);
    void Front(const std::string& path, int64_t length);

    std::filesystem::path m_root;
    int64_t m_capacity;
    std::once_flag m_scanned;
    mutable std::mutex m_lock;
    std::list<Entry> m_recency;
    std::unordered_map<std::string, Node> m_index;
    int64_t m_total = 0;
};

} // namespace Vantrel::Maps
