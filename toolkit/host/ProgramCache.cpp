/*
 * Keeps one program binary per file, tied to a key the caller supplies. Store writes the magic,
 * key length, key, format, byte count, bytes and checksum; Load reads them back in that same order
 * and returns nothing on a mismatch, so a stale or damaged file looks like a missing one. The two
 * must change together, and a new layout needs a new magic.
 */
#include "Toolkit/Host/ProgramCache.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace Vantrel {

namespace {

constexpr char Magic[8] = {'V', 'T', 'P', 'R', 'O', 'G', '1', '\n'};
constexpr std::size_t MaximumKeyBytes = 64 * 1024;

uint64_t Checksum(const uint8_t* data, std::size_t size) {
    // FNV-1a: enough to tell a changed or torn file from the one written.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Appends the value's bytes in the machine's own order, which Get reads back the same way, so the
// file is not meant to move between machines of different byte order.
template <class T> void Put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// Reads the file's parts in order; any read past its end fails the whole.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& data) : m_data(data) {}
    template <class T> bool Get(T& value) {
        // The position never passes the size, so this subtraction cannot wrap, while adding a huge
        // size to the position could.
        if (m_data.size() - m_at < sizeof(T)) return false;
        std::memcpy(&value, m_data.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return true;
    }
    bool Take(std::size_t size, const uint8_t*& at) {
        if (m_data.size() - m_at < size) return false;
        // Points into the reader's vector without copying, so it holds only while that vector
        // lives unchanged.
        at = m_data.data() + m_at;
        m_at += size;
        return true;
    }
    bool AtEnd() const { return m_at == m_data.size(); }

private:
    const std::vector<uint8_t>& m_data;
    std::size_t m_at = 0;
};

} // namespace

std::optional<ProgramCache::Binary> ProgramCache::Load(const std::string& path, std::string_view key) {
    if (path.empty()) return std::nullopt;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // Bounds the allocation below before anything is read; the 64 spare bytes leave room for the
    // fixed-size fields.
    if (error || size > MaximumBytes + MaximumKeyBytes + 64) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> data(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()))) return std::nullopt;

    Reader reader(data);
    const uint8_t* magic = nullptr;
    if (!reader.Take(sizeof(Magic), magic) || std::memcmp(magic, Magic, sizeof(Magic)) != 0) return std::nullopt;
    uint32_t keyLength = 0;
    const uint8_t* keyBytes = nullptr;
    // The lengths are compared first, so that memcmp stays inside both keys.
    if (!reader.Get(keyLength) || keyLength != key.size() || !reader.Take(keyLength, keyBytes) ||
        std::memcmp(keyBytes, key.data(), key.size()) != 0)
        return std::nullopt;
    Binary binary;
    uint64_t length = 0, checksum = 0;
    const uint8_t* bytes = nullptr;
    // The length is bounded before it is used to take bytes, and the file must end right after the
    // checksum, so trailing data is refused too.
    if (!reader.Get(binary.Format) || !reader.Get(length) || length == 0 || length > MaximumBytes ||
        !reader.Take(std::size_t(length), bytes) || !reader.Get(checksum) || !reader.AtEnd() ||
        Checksum(bytes, std::size_t(length)) != checksum)
        return std::nullopt;
    binary.Bytes.assign(bytes, bytes + length);
    return binary;
}

bool ProgramCache::Store(const std::string& path, std::string_view key, const Binary& binary) {
    // Refuses an empty or oversized binary, which Load would reject anyway.
    if (path.empty() || binary.Bytes.empty() || binary.Bytes.size() > MaximumBytes || key.size() > MaximumKeyBytes)
        return false;
    std::string out(Magic, sizeof(Magic));
    Put(out, uint32_t(key.size()));
    out.append(key);
    Put(out, binary.Format);
    Put(out, uint64_t(binary.Bytes.size()));
    out.append(reinterpret_cast<const char*>(binary.Bytes.data()), binary.Bytes.size());
    Put(out, Checksum(binary.Bytes.data(), binary.Bytes.size()));

    std::error_code error;
    const std::filesystem::path target(path);
    // A failure here is not tested, because it shows up as a failed write just below.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    // Beside the file, named for this process: two starts at once each write their own and the last
    // move wins whole.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        // Flushing brings a late write error, such as a full disk, to light before the move; the
        // closing brace then closes the file.
        if (!file.write(out.data(), std::streamsize(out.size())) || !file.flush()) {
            file.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    // On POSIX a rename replaces the target in one step, so a reader finds the old file or the new
    // one, never a part.
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace Vantrel
