#include "Install/ModuleRelays.h"

#include "Install/AerialTiles.h"
#include "Install/Serving/Application/TileWire/TileStoreHandler.h"

#include "Toolkit/Geography/ITileSource.h"

#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/json_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// Whether the bytes begin as a PNG or a JPEG image does.
bool IsImage(std::span<const uint8_t> bytes) {
    static constexpr std::array<uint8_t, 8> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr std::array<uint8_t, 3> jpeg{0xFF, 0xD8, 0xFF};
    const auto startsWith = [&](std::span<const uint8_t> signature) {
        return bytes.size() > signature.size() && std::ranges::equal(bytes.first(signature.size()), signature);
    };
    return startsWith(png) || startsWith(jpeg);
}

// The tile's bytes as the store keeps them (Base64), checked: a PNG or JPEG image of at most a tile's size.
void CheckTile(std::string_view base64) {
    constexpr auto most = Vantrel::Maps::MaxTileBytes;
    if (base64.size() > (most + 2) / 3 * 4)
        throw BadRequest("A tile may take at most " + std::to_string(most >> 20) + " MiB.");
    std::vector<uint8_t> bytes;
    try {
        bytes = vt::Convert::FromBase64String(base64);
    } catch (const vt::FormatException&) {
        throw BadRequest("The tile's bytes are not Base64 text.");
    }
    if (!IsImage(bytes)) throw BadRequest("The tile's bytes are not a PNG or JPEG image.");
}

class TileStore final : public TileStoreHandler {
public:
    explicit TileStore(InstallStore& store) : m_store(store) {}

    RelayAnswer<std::optional<std::string>> GetAsync(std::string key) override {
        CheckKey(key);
        // No imagery service answers a local install: its aerial tiles are drawn here.
        if (const auto tile = AerialTiles::TileOf(key))
            return RelayAnswer<std::optional<std::string>>::Written(
                RelayDispatch::Enveloped(AerialTiles::Answer(m_store, key, *tile)));
        auto stored = m_store.Read([&](InstallStore::Session& session) { return session.Get("tile", key); });
        return RelayAnswer<std::optional<std::string>>::Written(
            stored && AerialTiles::IsKept(*stored) ? RelayDispatch::Enveloped(*stored) : NoTile());
    }

    void PutAsync(std::string key, std::string bytes) override {
        CheckKey(key);
        CheckTile(bytes);
        vt::json::Writer quoted;
        quoted.WriteString(bytes);
        const auto value = quoted.TakeOutput();
        m_store.Write([&](InstallStore::Session& session) { session.Put("tile", key, value); });
    }

private:
    InstallStore& m_store;
};

} // namespace

TileStoreRelay::TileStoreRelay(InstallStore& store) : ModuleRelay(store) {
    Vantrel::Application::TileWire::ServeTileStore(m_dispatch, std::make_shared<TileStore>(store));
}

} // namespace Vantrel::Install
