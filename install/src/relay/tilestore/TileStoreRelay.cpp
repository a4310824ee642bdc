#include "Install/ModuleRelays.h"

#include "Install/AerialTiles.h"
#include "Install/Serving/Application/TileWire/TileStoreHandler.h"

#include "vt/json_writer.h"

namespace Vantrel::Install {

namespace {

using Vantrel::Application::TileWire::TileStoreHandler;

// The missing tile's answer, as the store has always sent it: no value at all.
const std::shared_ptr<const std::string>& NoTile() {
    static const auto none = std::make_shared<const std::string>("{}");
    return none;
}

class TileStore final : public TileStoreHandler {
public:
    explicit TileStore(InstallStore& store) : m_store(store) {}

    RelayAnswer<std::optional<std::string>> GetAsync(std::string key) override {
        // No imagery service answers a local install: its aerial tiles are drawn here.
        if (const auto tile = AerialTiles::TileOf(key))
            return RelayAnswer<std::optional<std::string>>::Written(
                RelayDispatch::Enveloped(AerialTiles::Answer(m_store, key, *tile)));
        auto stored = m_store.Read([&](InstallStore::Session& session) { return session.Get("tile", key); });
        return RelayAnswer<std::optional<std::string>>::Written(stored ? RelayDispatch::Enveloped(*stored) : NoTile());
    }

    void PutAsync(std::string key, std::string bytes) override {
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
