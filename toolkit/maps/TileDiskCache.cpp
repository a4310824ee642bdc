/*
 * Stores map tiles as files under one folder and deletes the least recently used once a write
 * takes the total past a byte capacity. A list ordered newest first, a path index into it and a
 * running total mirror the folder, and m_lock guards all three. The first read or write fills them
 * by scanning the disk. Tile contents are read and written outside the lock, so a file can vanish
 * between the index lookup and the read; TryRead then drops the entry.
 */
#include "Toolkit/Maps/TileDiskCache.h"

#include "vt/crypto.h"
#include "vt/exception.h"
#include "vt/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace Vantrel::Maps {

namespace {

// A partial file this old belongs to no write still running (one takes milliseconds): a crash left it.
constexpr auto StalePartial = std::chrono::minutes(10);

struct Found {
    std::string Path;
    int64_t Length = 0;
    fs::file_time_type Written;
};

bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Yields nothing for a missing, irregular or over-limit file, and an empty vector for an empty
// one. symlink_status does not follow links, so a symbolic link is refused as well.
std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path, int64_t limit) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error)) || error) return std::nullopt;
    const auto size = fs::file_size(path, error);
    if (error || static_cast<int64_t>(size) > limit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes(size);
    // A file that shrank after it was measured fails the read here instead of returning a short
    // tile.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so the stream's state is tested only afterwards; a
    // full disk may show up only here.
    out.close();
    return static_cast<bool>(out);
}

// Draws of 42 and 255 can give ".0000002a000000ff.part". The ending must stay ".part", because
// ScanOnce finds leftovers by it.
std::string UniqueSuffix() {
    auto& random = vt::Random::Shared();
    return fmt::format(".{:08x}{:08x}.part", static_cast<uint32_t>(random.Next()),
                       static_cast<uint32_t>(random.Next()));
}

} // namespace

TileDiskCache::TileDiskCache(std::string_view directory, int64_t capacityBytes)
    : m_capacity(std::max<int64_t>(1, capacityBytes)) {
    if (vt::text::IsNullOrWhiteSpace(directory))
        throw vt::ArgumentException("The tile cache needs a folder.", "directory");
    // Absolute and normalised, so a later change of working directory does not move the cache, and
    // scanned paths match the strings PathOf builds, which are the index keys.
    m_root = fs::absolute(fs::path(directory)).lexically_normal();
}

// Does not start the scan, so files from an earlier run are missing from the total until a read or
// write has run it.
int64_t TileDiskCache::TotalBytes() const {
    std::lock_guard guard(m_lock);
    return m_total;
}

// Keeps separators in an id from making extra folder levels: "../a" becomes "___a". An empty id
// gets a name too, or its zoom folders would sit directly under the root.
std::string TileDiskCache::Safe(std::string_view id) {
    if (id.empty()) return "_";
    std::string safe(id);
    for (auto& ch : safe)
        if (ch == '.' || ch == '/' || ch == '\\' || ch == '\0') ch = '_';
    return safe;
}

fs::path TileDiskCache::PathOf(std::string_view sourceId, const TileCoord& coord) const {
    return m_root / Safe(sourceId) / std::to_string(coord.Z) / std::to_string(coord.X) /
           (std::to_string(coord.Y) + ".tile");
}

// Concurrent first callers wait until the scan ends. It takes m_lock itself, so call it without
// holding that lock. It evicts nothing: a folder already over capacity is trimmed by the next
// successful Write.
void TileDiskCache::ScanOnce() {
    std::call_once(m_scanned, [this] {
        std::error_code error;
        if (!fs::is_directory(m_root, error)) return;
        std::vector<Found> found;
        const auto now = fs::file_time_type::clock::now();
        // Tolerant per entry: a file that vanishes or cannot be read is skipped, never the whole scan.
        fs::recursive_directory_iterator it(m_root, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            std::error_code entryError;
            if (!it->is_regular_file(entryError) || entryError) continue;
            const auto path = it->path().string();
            const auto written = it->last_write_time(entryError);
            if (entryError) continue;
            // A younger partial file may still be in use by another writer, so it is left alone
            // and not counted.
            if (EndsWith(path, ".part")) {
                if (now - written > StalePartial) fs::remove(it->path(), entryError);
                continue;
            }
            if (!EndsWith(path, ".tile")) continue;
            const auto length = it->file_size(entryError);
            if (entryError) continue;
            found.push_back({path, static_cast<int64_t>(length), written});
        }
        // Newest first, so appending in this order leaves the oldest file at the back, where
        // eviction starts.
        std::sort(found.begin(), found.end(),
                  [](const Found& a, const Found& b) { return a.Written > b.Written; });
        std::lock_guard guard(m_lock);
        for (auto& file : found) {
            if (m_index.contains(file.Path)) continue;
            // The list copies the path before the index takes it by move; swapping these lines
            // would store an empty path.
            m_recency.push_back({file.Path, file.Length});
            m_index.emplace(std::move(file.Path), std::prev(m_recency.end()));
            m_total += file.Length;
        }
    });
}

// Drops the bookkeeping only, never the file. The caller holds m_lock. The node goes last, because
// its length and path are still needed.
void TileDiskCache::Forget(Node node) {
    m_total -= node->Length;
    m_index.erase(node->Path);
    m_recency.erase(node);
}

// The caller holds m_lock. An old entry is forgotten first, so replacing 300 bytes with 500 raises
// the total by 200. The path must not refer into a list entry, which Forget could destroy.
void TileDiskCache::Front(const std::string& path, int64_t length) {
    if (const auto found = m_index.find(path); found != m_index.end()) Forget(found->second);
    m_recency.push_front({path, length});
    m_index.emplace(path, m_recency.begin());
    m_total += length;
}

std::optional<std::vector<uint8_t>> TileDiskCache::TryRead(std::string_view sourceId,
                                                           const TileCoord& coord) {
    ScanOnce();
    const auto path = PathOf(sourceId, coord).string();
    {
        std::lock_guard guard(m_lock);
        // Only the index decides: a file another process added after the scan is a miss here.
        if (!m_index.contains(path)) return std::nullopt;
    }
    auto bytes = ReadWhole(path, m_capacity);
    std::lock_guard guard(m_lock);
    // Looked up afresh, since another thread may have evicted the entry during the read. Bytes
    // already read are still returned, without a new entry.
    const auto found = m_index.find(path);
    if (!bytes) {
        // Gone or unreadable: forget it; a later run's scan finds the file again if it is still there.
        if (found != m_index.end()) Forget(found->second);
        return std::nullopt;
    }
    if (found != m_index.end()) {
        // Splicing moves the node without invalidating its iterator, so the index needs no update.
        m_recency.splice(m_recency.begin(), m_recency, found->second);
        // A later run's scan then orders it as recently used.
        std::error_code ignored;
        fs::last_write_time(path, fs::file_time_type::clock::now(), ignored);
    }
    return bytes;
}

// Disk errors are not reported: the tile is simply not recorded, and a failed write or rename
// removes its partial file.
void TileDiskCache::Write(std::string_view sourceId, const TileCoord& coord,
                          const std::vector<uint8_t>& bytes) {
    const auto length = static_cast<int64_t>(bytes.size());
    if (length > m_capacity) return;
    ScanOnce();
    const auto target = PathOf(sourceId, coord);
    const auto path = target.string();
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) return;
    // A name of its own, so two writers (two processes on one profile) never share a partial file.
    const auto partial = path + UniqueSuffix();
    if (!WriteWhole(partial, bytes)) {
        fs::remove(partial, error);
        return;
    }
    // The index learns of the tile only after this rename, so an entry never stands for a
    // half-written file.
    fs::rename(partial, target, error);
    if (error) {
        fs::remove(partial, error);
        return;
    }

    // Paths are collected under the lock and deleted after it is released, so slow deletes do not
    // hold up other threads.
    std::vector<std::string> evicted;
    {
        std::lock_guard guard(m_lock);
        Front(path, length);
        // The newest tile is never evicted by its own write.
        while (m_total > m_capacity && !m_recency.empty() && m_recency.back().Path != path) {
            // The path is copied before Forget destroys its node. With capacity 100 and two tiles
            // of 40, a third of 40 makes 120; dropping the oldest leaves 80.
            evicted.push_back(m_recency.back().Path);
            Forget(std::prev(m_recency.end()));
        }
    }
    for (const auto& file : evicted)
        fs::remove(file, error);
}

} // namespace Vantrel::Maps
