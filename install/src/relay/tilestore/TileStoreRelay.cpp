#include "Install/ModuleRelays.h"

#include "Install/AerialTiles.h"
#include "Install/KeptTiles.h"
#include "Install/TileWork.h"
#include "Install/Serving/Application/TileWire/TileStoreHandler.h"

#include "Application/ITileStore.h"
#include "Gfx/Image.h"
#include "Toolkit/Geography/ITileSource.h"

#include "vt/encoding.h"
#include "vt/exception.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Vantrel::Install {

namespace {

using Vantrel::Application::TileWire::TileStoreHandler;

// The missing tile's answer, as the store has always sent it: no value at all.
const std::shared_ptr<const std::string>& NoTile() {
    static const auto none = std::make_shared<const std::string>("{}");
    return none;
}

// A tile key as the programs' tile caches make it ("<source>/<zoom>/<column>/<row>"): letters, digits,
// '-', '_', '.' and '/', in segments none of which is empty, "." or "..", at most 200 characters.
// Anything else is refused before the store is asked, and never quoted.
constexpr size_t LongestTileKey = 200;

void CheckKey(std::string_view key) {
    const auto keyChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == '/';
    };
    bool sound = !key.empty() && key.size() <= LongestTileKey && std::ranges::all_of(key, keyChar);
    for (size_t start = 0; sound && start <= key.size();) {
        const auto end = std::min(key.find('/', start), key.size());
        const auto segment = key.substr(start, end - start);
        sound = !segment.empty() && segment != "." && segment != "..";
        start = end + 1;
    }
    if (!sound)
        throw BadRequest("The tile key is not one a map makes: letters, digits, '-', '_', '.' and '/' in parts "
                         "that are not empty, at most " +
                         std::to_string(LongestTileKey) + " characters.");
}

// A key that ends in a zoom, a column and a row (all numbers) names a tile of the web-mercator scheme:
// its zoom 0 to 30, where the scheme's columns and rows run out, and its column and row within that
// zoom. One outside it is no tile any map asks for, and is refused rather than kept.
constexpr int64_t DeepestZoom = 30;

void CheckTileScheme(std::string_view key) {
    std::array<std::string_view, 3> parts;
    size_t end = key.size();
    for (size_t index = parts.size(); index-- > 0;) {
        const auto slash = key.rfind('/', end - 1);
        if (slash == std::string_view::npos || slash == 0) return;
        parts[index] = key.substr(slash + 1, end - slash - 1);
        end = slash;
    }
    const auto number = [](std::string_view text) -> std::optional<int64_t> {
        int64_t value = 0;
        const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || at != text.data() + text.size()) return std::nullopt;
        return value;
    };
    const auto numeric = [](std::string_view text) {
        return !text.empty() &&
               std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
    };
    if (!std::ranges::all_of(parts, numeric)) return;
    const auto zoom = number(parts[0]), column = number(parts[1]), row = number(parts[2]);
    const bool inScheme = zoom && column && row && *zoom >= 0 && *zoom <= DeepestZoom && *column >= 0 &&
                          *row >= 0 && (*column >> *zoom) == 0 && (*row >> *zoom) == 0;
    if (!inScheme)
        throw BadRequest("The tile key names no tile of the map: its zoom must be 0 to " +
                         std::to_string(DeepestZoom) +
                         " and its column and row 0 to one less than 2 to the power of the zoom.");
}

// The tile's bytes as the store keeps them (Base64), checked: one whole PNG or JPEG image of at most a
// tile's size that decodes, written again as the store's own Base64 text.
std::string CheckedTile(std::string_view base64) {
    constexpr auto most = Vantrel::Maps::MaxTileBytes;
    if (base64.size() > (most + 2) / 3 * 4)
        throw BadRequest("A tile may take at most " + std::to_string(most >> 20) + " MiB.");
    std::vector<uint8_t> bytes;
    try {
        bytes = vt::Convert::FromBase64String(base64);
    } catch (const vt::FormatException&) {
        throw BadRequest("The tile's bytes are not Base64 text.");
    }
    bool decodes = KeptTiles::IsWholeImage(bytes);
    if (decodes) {
        Vantrel::Gfx::ImageDecodeLimits limits;
        limits.MaxBytes = most;
        limits.MaxDimension = Vantrel::Maps::MaxTileDimension;
        limits.MaxPixels = size_t{Vantrel::Maps::MaxTileDimension} * Vantrel::Maps::MaxTileDimension;
        try {
            decodes = Vantrel::Gfx::Image::Decode(bytes, limits) != nullptr;
        } catch (const vt::Exception&) {
            decodes = false;
        }
    }
    if (!decodes)
        throw BadRequest("The tile's bytes are not one whole PNG or JPEG image of at most " +
                         std::to_string(Vantrel::Maps::MaxTileDimension) + " pixels a side and " +
                         std::to_string(Vantrel::Gfx::ImageDecodeLimits{}.MaxJpegScans) +
                         " scans, with nothing after its end.");
    return vt::Convert::ToBase64String(std::span<const uint8_t>(bytes));
}

// What a tile refused for the work in hand is answered.
Vantrel::Application::Relay::RelayException Busy() {
    // Of the busy type, so that the map's tile cache asks again later rather than fetch the tile elsewhere.
    return Refused(
        "The install is drawing and checking as many map tiles as it can at once; the map asks for "
        "this one again in a moment.",
        Vantrel::Application::TileStoreBusyException::FullName);
}

std::string Sized(int64_t bytes) {
    return bytes >= (int64_t{1} << 20) ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes >> 10) + " KiB";
}

class TileStore final : public TileStoreHandler {
public:
    TileStore(InstallStore& store, KeptTiles::Bounds bounds, std::shared_ptr<TileWork> work)
        : m_store(store), m_bounds(bounds), m_work(work ? std::move(work) : TileWork::ForThisMachine()) {}

    RelayAnswer<std::optional<std::string>> GetAsync(const RelayCaller& caller, std::string key) override {
        CheckKey(key);
        // No imagery service answers a local install: its aerial tiles are drawn here, and are the same
        // for every user. One drawn before is answered at once; one to be drawn waits for a place.
        if (const auto tile = AerialTiles::TileOf(key)) {
            if (const auto drawn = m_store.Read(
                    [&](InstallStore::Session& session) { return KeptTiles::Get(session, KeptTiles::Install, key); }))
                return RelayAnswer<std::optional<std::string>>::Written(RelayDispatch::Enveloped("\"" + *drawn + "\""));
            const auto place = m_work->Enter();
            if (!place) throw Busy();
            return RelayAnswer<std::optional<std::string>>::Written(
                RelayDispatch::Enveloped(AerialTiles::Answer(m_store, key, *tile, m_bounds)));
        }
        CheckTileScheme(key);
        auto kept = m_store.Read(
            [&](InstallStore::Session& session) { return KeptTiles::Get(session, caller.Subject, key); });
        return RelayAnswer<std::optional<std::string>>::Written(
            kept ? RelayDispatch::Enveloped("\"" + *kept + "\"") : NoTile());
    }

    void PutAsync(const RelayCaller& caller, std::string key, std::string bytes) override {
        CheckKey(key);
        if (key.starts_with(std::string(AerialTiles::SourceId) + "/"))
            throw BadRequest("The install draws the aerial tiles itself; a map cannot put one in their place.");
        CheckTileScheme(key);
        std::string base64;
        {
            const auto place = m_work->Enter();
            if (!place) throw Busy();
            base64 = CheckedTile(bytes);
        }
        // Each user's tiles are their own: what one map kept, no other map reads.
        const auto letGo = m_store.Write([&](InstallStore::Session& session) {
            return KeptTiles::Keep(session, caller.Subject, key, base64, m_bounds);
        });
        if (letGo.Tiles > 0) Said(letGo);
    }

private:
    // What the store let go of, said at most once a minute, however many puts went past the bounds.
    void Said(const KeptTiles::LetGo& letGo) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        auto last = m_lastSaid.load();
        const auto minute = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::minutes(1));
        if (last != 0 && now - last < minute.count()) return;
        if (!m_lastSaid.compare_exchange_strong(last, now)) return;
        std::cerr << "[carrowen-install] The tile store let go of " << letGo.Tiles
                  << (letGo.Tiles == 1 ? " tile" : " tiles") << ", the oldest put first, to keep each user's tiles within "
                  << Sized(m_bounds.PerOwner) << " and all of them within " << Sized(m_bounds.Total) << ".\n";
    }

    InstallStore& m_store;
    KeptTiles::Bounds m_bounds;
    std::shared_ptr<TileWork> m_work;
    std::atomic<std::chrono::steady_clock::rep> m_lastSaid{0};
};

} // namespace

TileStoreRelay::TileStoreRelay(InstallStore& store, KeptTiles::Bounds bounds, std::shared_ptr<TileWork> work)
    : ModuleRelay(store) {
    Vantrel::Application::TileWire::ServeTileStore(m_dispatch, std::make_shared<TileStore>(store, bounds, std::move(work)));
}

} // namespace Vantrel::Install
