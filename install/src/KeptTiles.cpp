#include "Install/KeptTiles.h"

#include "Toolkit/Geography/ITileSource.h"

#include "vt/encoding.h"
#include "vt/exception.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace Vantrel::Install {

namespace {

using Session = InstallStore::Session;
using SqlValue = InstallStore::SqlValue;

constexpr std::array<const char*, 5> Tables{
    // The row id orders the tiles as they were put: a tile put again is taken out and put in anew.
    "CREATE TABLE IF NOT EXISTS tile(id INTEGER PRIMARY KEY, owner TEXT NOT NULL, key TEXT NOT NULL, "
    "base64 TEXT NOT NULL, size INTEGER NOT NULL)",
    "CREATE UNIQUE INDEX IF NOT EXISTS tile_key ON tile(owner, key)",
    // What each owner's tiles take, kept by the table itself as tiles come and go.
    "CREATE TABLE IF NOT EXISTS tile_held(owner TEXT PRIMARY KEY, bytes INTEGER NOT NULL, tiles INTEGER NOT "
    "NULL) WITHOUT ROWID",
    "CREATE TRIGGER IF NOT EXISTS tile_in AFTER INSERT ON tile BEGIN "
    "INSERT INTO tile_held(owner, bytes, tiles) VALUES(new.owner, new.size, 1) ON CONFLICT(owner) DO UPDATE "
    "SET bytes = bytes + new.size, tiles = tiles + 1; END",
    "CREATE TRIGGER IF NOT EXISTS tile_out AFTER DELETE ON tile BEGIN "
    "UPDATE tile_held SET bytes = bytes - old.size, tiles = tiles - 1 WHERE owner = old.owner; END",
};

// How many of the oldest tiles a bound looks at a time.
constexpr int64_t Batch = 256;

uint32_t BigEndian32(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
           uint32_t{bytes[at + 3]};
}

uint32_t BigEndian16(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t{bytes[at]} << 8 | uint32_t{bytes[at + 1]};
}

bool SidesFit(uint32_t width, uint32_t height) {
    const auto most = static_cast<uint32_t>(Vantrel::Maps::MaxTileDimension);
    return width >= 1 && height >= 1 && width <= most && height <= most;
}

bool IsLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The bit depths a PNG colour type takes.
bool PngDepthFits(uint8_t colourType, uint8_t depth) {
    switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// The bytes a PNG's image data inflates to: each row of each pass its filter byte and its pixels.
uint64_t PngRowBytes(uint32_t width, uint32_t height, uint8_t colourType, uint8_t depth, bool interlaced) {
    const uint32_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const auto pass = [&](uint32_t x0, uint32_t y0, uint32_t dx, uint32_t dy) -> uint64_t {
        const uint64_t columns = width > x0 ? (width - x0 + dx - 1) / dx : 0;
        const uint64_t rows = height > y0 ? (height - y0 + dy - 1) / dy : 0;
        if (columns == 0 || rows == 0) return 0;
        return rows * (1 + (columns * channels * depth + 7) / 8);
    };
    if (!interlaced) return pass(0, 0, 1, 1);
    return pass(0, 0, 8, 8) + pass(4, 0, 8, 8) + pass(0, 4, 4, 8) + pass(2, 0, 4, 4) + pass(0, 2, 2, 4) +
           pass(1, 0, 2, 2) + pass(0, 1, 1, 2);
}

// The image data inflated as it comes, chunk after chunk, into a scratch buffer that keeps nothing:
// whole when the stream ends at exactly the bytes the rows need. Past them it stops at once, however
// much more the data would inflate to, so that a small file that inflates to gigabytes costs no more
// than a tile.
class ImageData {
public:
    explicit ImageData(uint64_t expected) : m_expected(expected) {
        m_open = inflateInit(&m_stream) == Z_OK;
        m_ready = m_open;
    }
    // The stream is ended whatever became of the data: a refused image holds zlib's window as a whole
    // one does.
    ~ImageData() {
        if (m_open) inflateEnd(&m_stream);
    }
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    // False once the data is not one stream of the expected length.
    bool Take(std::span<const uint8_t> chunk) {
        if (!m_ready) return false;
        if (m_ended) return chunk.empty();
        m_stream.next_in = const_cast<Bytef*>(chunk.data());
        m_stream.avail_in = static_cast<uInt>(chunk.size());
        while (m_stream.avail_in > 0) {
            m_stream.next_out = m_scratch.data();
            m_stream.avail_out = static_cast<uInt>(m_scratch.size());
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            m_inflated += m_scratch.size() - m_stream.avail_out;
            if (m_inflated > m_expected) return m_ready = false;
            if (status == Z_STREAM_END) {
                m_ended = true;
                return m_stream.avail_in == 0;
            }
            if (status != Z_OK) return m_ready = false;
        }
        return true;
    }
    bool Whole() const { return m_ready && m_ended && m_inflated == m_expected; }

private:
    z_stream m_stream{};
    bool m_open = false;
    bool m_ready = false;
    bool m_ended = false;
    uint64_t m_expected;
    uint64_t m_inflated = 0;
    std::array<Bytef, 64 << 10> m_scratch{};
};

// A PNG read chunk by chunk: the header first, each chunk's CRC sound, the image data in one run that
// inflates to exactly the rows the header gives, no critical chunk a decoder does not know, and nothing
// after the end.
bool IsWholePng(std::span<const uint8_t> bytes) {
    static constexpr std::array<uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < signature.size() || !std::equal(signature.begin(), signature.end(), bytes.begin()))
        return false;
    size_t at = signature.size();
    bool header = false;
    bool palette = false;
    uint8_t colourType = 0;
    // 0: no image data yet, 1: in its run, 2: past it.
    int data = 0;
    std::optional<ImageData> image;
    while (at < bytes.size()) {
        if (bytes.size() - at < 12) return false;
        const uint32_t length = BigEndian32(bytes, at);
        if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < length) return false;
        const auto type = bytes.subspan(at + 4, 4);
        if (!std::ranges::all_of(type, IsLetter)) return false;
        const auto body = bytes.subspan(at + 8, length);
        const auto crc = crc32(crc32(0L, type.data(), 4), body.data(), static_cast<uInt>(length));
        if (crc != BigEndian32(bytes, at + 8 + length)) return false;
        const std::string_view name(reinterpret_cast<const char*>(type.data()), 4);
        at += 12 + length;
        if (!header) {
            if (name != "IHDR" || length != 13) return false;
            colourType = body[9];
            if (!SidesFit(BigEndian32(body, 0), BigEndian32(body, 4)) || !PngDepthFits(colourType, body[8]) ||
                body[10] != 0 || body[11] != 0 || body[12] > 1)
                return false;
            header = true;
            image.emplace(PngRowBytes(BigEndian32(body, 0), BigEndian32(body, 4), colourType, body[8], body[12] == 1));
            continue;
        }
        if (data == 1 && name != "IDAT") data = 2;
        if (name == "IEND")
            return length == 0 && data == 2 && (colourType != 3 || palette) && at == bytes.size() && image->Whole();
        if (name == "IDAT") {
            if (data == 2 || !image->Take(body)) return false;
            data = 1;
        } else if (name == "PLTE") {
            if (palette || data != 0 || length == 0 || length % 3 != 0 || length > 768) return false;
            palette = true;
        } else if (name == "IHDR" || (type[0] & 0x20) == 0) {
            // A second header, or a critical chunk no decoder of these images knows.
            return false;
        }
    }
    return false;
}

bool IsStartOfFrame(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A JPEG read segment by segment from its start to its end: one frame header, at least one scan after it,
// the scans' coded data run through to the next marker, and nothing after the end.
bool IsWholeJpeg(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    size_t at = 2;
    bool frame = false;
    bool scan = false;
    while (at < bytes.size()) {
        if (bytes[at] != 0xFF) return false;
        // Fill bytes may stand before any marker.
        while (at < bytes.size() && bytes[at] == 0xFF)
            ++at;
        if (at >= bytes.size()) return false;
        const uint8_t marker = bytes[at++];
        if (marker == 0xD9) return frame && scan && at == bytes.size();
        if (marker == 0x00 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) return false;
        if (marker == 0x01) continue;
        if (bytes.size() - at < 2) return false;
        const uint32_t length = BigEndian16(bytes, at);
        if (length < 2 || bytes.size() - at < length) return false;
        const auto body = bytes.subspan(at + 2, length - 2);
        at += length;
        if (IsStartOfFrame(marker)) {
            if (frame || body.size() < 6) return false;
            const uint32_t components = body[5];
            if (components < 1 || components > 4 || body.size() != 6 + 3 * components) return false;
            if (!SidesFit(BigEndian16(body, 3), BigEndian16(body, 1))) return false;
            frame = true;
        } else if (marker == 0xDA) {
            if (!frame || body.size() < 4) return false;
            scan = true;
            // The coded data runs to the first marker that is neither a stuffed 0xFF nor a restart.
            while (at < bytes.size()) {
                if (bytes[at] != 0xFF) {
                    ++at;
                    continue;
                }
                if (at + 1 >= bytes.size()) return false;
                const uint8_t next = bytes[at + 1];
                if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                    at += 2;
                    continue;
                }
                if (next == 0xFF) {
                    ++at;
                    continue;
                }
                break;
            }
        }
    }
    return false;
}

int64_t Whole(const SqlValue& value) {
    if (const auto* number = std::get_if<int64_t>(&value)) return *number;
    return 0;
}

// Lets go of the oldest tiles of the query (id and size, oldest first, never the one just put) until
// `over` is no more.
void LetGoOfOldest(Session& session, std::string_view query, const std::vector<SqlValue>& parameters,
                   int64_t over, KeptTiles::LetGo& letGo) {
    while (over > 0) {
        const auto rows = session.Query(query, parameters);
        if (rows.empty()) return;
        for (const auto& row : rows) {
            if (over <= 0) break;
            const int64_t size = row.size() > 1 ? Whole(row[1]) : 0;
            const std::array<SqlValue, 1> id{row.empty() ? SqlValue() : row[0]};
            session.Execute("DELETE FROM tile WHERE id = ?1", id);
            over -= size;
            ++letGo.Tiles;
            letGo.Bytes += size;
        }
    }
}

} // namespace

void KeptTiles::MakeTables(Session& session) {
    for (const auto* statement : Tables)
        session.Execute(statement);
    // The tiles an older build kept among the records, shared by every user whoever put them: let go, to
    // be drawn or fetched again. No record cache holds tiles, so none needs to hear of it.
    session.Execute("DELETE FROM records WHERE kind = 'tile'");
}

bool KeptTiles::IsWholeImage(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > Vantrel::Maps::MaxTileBytes) return false;
    return bytes[0] == 0x89 ? IsWholePng(bytes) : IsWholeJpeg(bytes);
}

std::optional<std::string> KeptTiles::Get(const Session& session, std::string_view owner, std::string_view key) {
    const std::array<SqlValue, 2> parameters{std::string(owner), std::string(key)};
    const auto rows = session.Query("SELECT base64 FROM tile WHERE owner = ?1 AND key = ?2", parameters);
    if (rows.empty() || rows.front().empty()) return std::nullopt;
    const auto* text = std::get_if<std::string>(&rows.front().front());
    if (!text) return std::nullopt;
    try {
        if (!IsWholeImage(vt::Convert::FromBase64String(*text))) return std::nullopt;
    } catch (const vt::FormatException&) {
        return std::nullopt;
    }
    return *text;
}

KeptTiles::LetGo KeptTiles::Keep(Session& session, std::string_view owner, std::string_view key,
                                 std::string_view base64, const Bounds& bounds) {
    const std::array<SqlValue, 2> place{std::string(owner), std::string(key)};
    session.Execute("DELETE FROM tile WHERE owner = ?1 AND key = ?2", place);
    const auto size = static_cast<int64_t>(key.size() + base64.size());
    const std::array<SqlValue, 4> row{std::string(owner), std::string(key), std::string(base64), size};
    session.Execute("INSERT INTO tile(owner, key, base64, size) VALUES(?1, ?2, ?3, ?4)", row);

    const auto put = session.Query("SELECT id FROM tile WHERE owner = ?1 AND key = ?2", place);
    const SqlValue newest = put.empty() || put.front().empty() ? SqlValue() : put.front().front();

    LetGo letGo;
    LetGoOfOldest(session, "SELECT id, size FROM tile WHERE owner = ?1 AND id <> ?2 ORDER BY id LIMIT ?3",
                  {std::string(owner), newest, int64_t{Batch}}, Held(session, owner) - bounds.PerOwner, letGo);
    LetGoOfOldest(session, "SELECT id, size FROM tile WHERE id <> ?1 ORDER BY id LIMIT ?2", {newest, int64_t{Batch}},
                  Held(session) - bounds.Total, letGo);
    return letGo;
}

int64_t KeptTiles::Held(const Session& session, std::optional<std::string_view> owner) {
    const auto rows =
        owner ? session.Query("SELECT bytes FROM tile_held WHERE owner = ?1",
                              std::array<SqlValue, 1>{std::string(*owner)})
              : session.Query("SELECT COALESCE(SUM(bytes), 0) FROM tile_held");
    return rows.empty() || rows.front().empty() ? 0 : Whole(rows.front().front());
}

int64_t KeptTiles::Count(const Session& session, std::optional<std::string_view> owner) {
    const auto rows =
        owner ? session.Query("SELECT tiles FROM tile_held WHERE owner = ?1",
                              std::array<SqlValue, 1>{std::string(*owner)})
              : session.Query("SELECT COALESCE(SUM(tiles), 0) FROM tile_held");
    return rows.empty() || rows.front().empty() ? 0 : Whole(rows.front().front());
}

} // namespace Vantrel::Install
