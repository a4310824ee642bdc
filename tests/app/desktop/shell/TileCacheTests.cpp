/*
 * Checks the tile source that asks a shared store before the imagery service. A fetch makes a key
 * from the source's id and the coordinate, reads the store, and on a miss fetches from the inner
 * source and writes the image back. The first tests run this path over a fake source and a fake
 * store whose tasks are already complete, so results can be read without waiting. The next ones
 * put the store that works over the relay on a recording transport and check what is sent and how
 * failures come back. The last one checks when the two are put together.
 */
#include "Application/Screens/CachedTileSource.h"
#include "Application/Relay/RelayException.h"
#include "Application/Screens/TileCacheRelay.h"
#include "Toolkit/Maps/UsgsImageryTileSource.h"
#include "Desktop/InstallTileCache.h"
#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include "MemoryLoggerProvider.h"

#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/http_client.h"
#include "vt/logging.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

namespace Vantrel::Desktop {
namespace {

using Maps::TileBytes;
using Maps::TileCoord;

// A real but tiny PNG, since the cache keeps nothing that is not an image. Tests call this again
// for the expected value, so they count on the encoder giving the same bytes each time.
std::vector<uint8_t> TilePng() {
    auto surface = Gfx::Surface::MakeRaster(4, 4);
    surface->GetCanvas().Clear(Gfx::Color(0xFF336699));
    return surface->EncodePng();
}

// Gives the same answer for any coordinate and counts how often it is asked, which is how the
// tests tell a store hit from a fetch.
class FakeSource final : public Maps::ITileSource {
public:
    explicit FakeSource(TileBytes tile) : m_tile(std::move(tile)) {}
    std::string Id() const override { return m_id; }
    std::optional<std::string> Attribution() const override { return "Fake"; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 19; }
    // A value the test can recognise when the cached source passes it on.
    int32_t MaxConcurrentFetches() const override { return 12; }
    vt::Task<TileBytes> FetchAsync(TileCoord, vt::CancellationToken) override {
        ++Fetches;
        return vt::Task<TileBytes>::FromResult(m_tile);
    }
    // Open to change, so that a test can give the source an id that makes a bad key.
    std::string m_id = "usgs-aerials-2";
    std::atomic<int> Fetches = 0;

private:
    TileBytes m_tile;
};

// A store in memory that can be told to fail. Keys are recorded before the failure is looked at,
// so Reads and Writes list attempts, not successes.
class FakeStore final : public Vantrel::Application::ITileStore {
public:
    vt::Task<std::optional<std::vector<uint8_t>>> GetAsync(std::string key, vt::CancellationToken) override {
        std::lock_guard lock(m_mutex);
        Reads.push_back(key);
        // The failure comes back inside the task and is not thrown from the call.
        if (GetFailure) return vt::Task<std::optional<std::vector<uint8_t>>>::FromException(GetFailure);
        auto found = Tiles.find(key);
        // A key that is not held is an empty result, not a failure.
        return vt::Task<std::optional<std::vector<uint8_t>>>::FromResult(
            found == Tiles.end() ? std::nullopt : std::optional(found->second));
    }
    vt::Task<> PutAsync(std::string key, std::vector<uint8_t> bytes, vt::CancellationToken) override {
        std::lock_guard lock(m_mutex);
        Writes.push_back(key);
        if (PutFailure) return vt::Task<>::FromException(PutFailure);
        Tiles[key] = std::move(bytes);
        return vt::Task<>::CompletedTask();
    }

    std::map<std::string, std::vector<uint8_t>> Tiles;
    std::vector<std::string> Reads;
    std::vector<std::string> Writes;
    std::exception_ptr GetFailure;
    std::exception_ptr PutFailure;

private:
    // Guards the two calls against each other; the tests touch the public fields without it,
    // between fetches.
    std::mutex m_mutex;
};

// The cached source with its fakes and a logger that keeps its messages. The source is made in the
// constructor's body because it needs the store and the factory, whose initialisers run before the
// body, and the log provider has to be added first.
struct Fixture {
    explicit Fixture(TileBytes innerTile) : inner(std::make_shared<FakeSource>(std::move(innerTile))) {
        factory->AddProvider(logs);
        source = std::make_shared<Vantrel::Application::CachedTileSource>(inner, store,
                                                                          factory->CreateLogger("Tiles"));
    }
    std::shared_ptr<FakeSource> inner;
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::shared_ptr<vt::testing::MemoryLoggerProvider> logs =
        std::make_shared<vt::testing::MemoryLoggerProvider>();
    std::shared_ptr<vt::LoggerFactory> factory = vt::LoggerFactory::Create();
    std::shared_ptr<Vantrel::Application::CachedTileSource> source;
};

const TileCoord Coord{14, 2825, 6555};
// The key of the coordinate above: the source's id, then its three numbers in the same order.
const std::string Key = "usgs-aerials-2/14/2825/6555";

// A stored image is returned as it is: no fetch and no write back. The id and the fetch limit are
// the inner source's own.
TEST(TileCacheTest, StoreHitAsksNobodyElse) {
    Fixture f(TilePng());
    f.store->Tiles[Key] = TilePng();
    EXPECT_EQ(f.source->KeyFor(Coord), Key);
    EXPECT_EQ(f.source->FetchAsync(Coord).GetResult(), TilePng());
    EXPECT_EQ(f.inner->Fetches, 0);
    EXPECT_TRUE(f.store->Writes.empty());
    EXPECT_EQ(f.source->Id(), "usgs-aerials-2");
    EXPECT_EQ(f.source->MaxConcurrentFetches(), 12);
}

// A store that fails costs two warnings, never the tile. The write is still tried after the failed
// read, and neither exception reaches the caller.
TEST(TileCacheTest, UnreachableStoreWarnsTwiceAndStillGivesTheTile) {
    Fixture f(TilePng());
    f.store->GetFailure =
        std::make_exception_ptr(vt::InvalidOperationException("The install is unreachable."));
    f.store->PutFailure = f.store->GetFailure;
    EXPECT_EQ(f.source->FetchAsync(Coord).GetResult(), TilePng());
    EXPECT_EQ(f.inner->Fetches, 1);
    EXPECT_EQ(f.store->Writes, std::vector<std::string>{Key});
    EXPECT_EQ(f.logs->Messages(),
              (std::vector<std::string>{"The install's tile cache could not be read for " + Key +
                                            "; fetching from usgs-aerials-2",
                                        "The install's tile cache could not keep " + Key}));
    for (const auto& entry : f.logs->Entries())
        EXPECT_EQ(entry.Level, vt::LogLevel::Warning);
}

// Busy is the one store failure here that is handed on to the caller as a fault. It is neither
// treated as a miss nor logged, so a crowded install does not send its load to the imagery
// service.
TEST(TileCacheTest, ABusyStoreFailsTheTileForTheMapToAskAgainAndNothingIsFetchedElsewhere) {
    Fixture f(TilePng());
    f.store->GetFailure = std::make_exception_ptr(
        Vantrel::Application::TileStoreBusyException("The install is drawing as many tiles as it can."));
    auto task = f.source->FetchAsync(Coord);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.GetResult(), Vantrel::Application::TileStoreBusyException);
    EXPECT_EQ(f.inner->Fetches, 0) << "a busy store's tile was fetched from the imagery service";
    EXPECT_TRUE(f.store->Writes.empty());
    EXPECT_TRUE(f.logs->Messages().empty());
    // Once the store answers again the same tile comes from it.
    f.store->GetFailure = nullptr;
    // The fetch count is still 0 after this second ask, so the tile did come from the store.
    f.store->Tiles[Key] = TilePng();
    EXPECT_EQ(f.source->FetchAsync(Coord).GetResult(), TilePng());
    EXPECT_EQ(f.inner->Fetches, 0);
}

TEST(TileCacheTest, MissFetchesAndKeepsOnlyImages) {
    {
        Fixture f(TilePng());
        EXPECT_EQ(f.source->FetchAsync(Coord).GetResult(), TilePng());
        EXPECT_EQ(f.store->Tiles.at(Key), TilePng());
        EXPECT_TRUE(f.logs->Messages().empty());
    }
    struct Case {
        const char* name;
        TileBytes inner;
    };
    const std::vector<uint8_t> html = {'<', 'h', 't', 'm', 'l', '>'};
    std::vector<uint8_t> huge = TilePng();
    // One byte over the limit. The added zeros follow a whole PNG, so the start still looks like
    // an image and the size is what gets it refused.
    huge.resize(Vantrel::Application::CachedTileSource::MaxTileBytes + 1, 0);
    // Each of these ends as "no tile" for the caller, and no write is even tried.
    for (const auto& c : std::vector<Case>{{"no tile", std::nullopt},
                                           {"an error page", html},
                                           {"an empty body", std::vector<uint8_t>{}},
                                           {"over 4 MiB", huge}}) {
        SCOPED_TRACE(c.name);
        Fixture f(c.inner);
        EXPECT_EQ(f.source->FetchAsync(Coord).GetResult(), std::nullopt);
        EXPECT_TRUE(f.store->Writes.empty());
    }
}

// What the store holds is checked as well as what is fetched. The bad body is logged once, fetched
// anew and overwritten, so the next ask would be a hit.
TEST(TileCacheTest, AStoredBodyThatIsNotAnImageIsAMiss) {
    Fixture f(TilePng());
    f.store->Tiles[Key] = {'n', 'o', 'p', 'e'};
    EXPECT_EQ(f.source->FetchAsync(Coord).GetResult(), TilePng());
    EXPECT_EQ(f.inner->Fetches, 1);
    EXPECT_EQ(f.store->Tiles.at(Key), TilePng());
    ASSERT_EQ(f.logs->Messages().size(), 1u);
}

// A cancelled read is not a store failure: the task ends as cancelled, not faulted, with no fetch
// and no warning.
TEST(TileCacheTest, CancellationFromTheStoreEndsTheFetch) {
    Fixture f(TilePng());
    f.store->GetFailure = std::make_exception_ptr(vt::TaskCanceledException("A task was canceled."));
    auto task = f.source->FetchAsync(Coord);
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_EQ(f.inner->Fetches, 0);
    EXPECT_TRUE(f.logs->Messages().empty());
}

TEST(TileCacheTest, KeysHoldOnlyAllowedCharacters) {
    // Refused are the empty key, "..", an empty part, a leading slash, a space, a backslash and a
    // percent sign. The 201 letters are refused although each one is allowed.
    for (const auto& [key, safe] :
         std::vector<std::pair<std::string, bool>>{{Key, true},
                                                   {"a_b.c/0/0/0", true},
                                                   {"", false},
                                                   {"../etc/0/0/0", false},
                                                   {"a//0/0", false},
                                                   {"/a/0/0/0", false},
                                                   {"a b/0/0/0", false},
                                                   {"a\\b/0/0/0", false},
                                                   {"a%2e/0", false},
                                                   {std::string(201, 'a'), false}}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Vantrel::Application::CachedTileSource::IsSafeKey(key), safe);
    }
    Fixture f(TilePng());
    // Two zooms out of range, then two bad positions: zoom 2 has 2 * 2 = 4 tiles a side, numbered
    // 0 to 3, so 4 is one too far. The fault is carried by the task, whereas KeyFor below throws
    // at once.
    for (const auto& coord : std::vector<TileCoord>{{-1, 0, 0}, {31, 0, 0}, {2, 4, 0}, {2, 0, -1}})
        EXPECT_TRUE(f.source->FetchAsync(coord).IsFaulted());
    // The id is the first part of the key, so it has to pass the same check. The coordinate is a
    // good one, which leaves the id as the reason for the refusal.
    f.inner->m_id = "../../secrets";
    EXPECT_THROW(f.source->KeyFor({0, 0, 0}), vt::ArgumentException);
    EXPECT_TRUE(f.store->Reads.empty()) << "a bad key never reaches the store";
}

// Keeps each call it is given and answers with whatever Reply holds at that moment, so a test sets
// Reply before the call it is meant for.
class RecordingTransport final : public Application::Relay::IRelayTransport {
public:
    vt::Task<Application::Relay::RelayReply> SendAsync(Application::Relay::RelayCall call,
                                                       vt::CancellationToken) override {
        Calls.push_back(call);
        return vt::Task<Application::Relay::RelayReply>::FromResult(Reply);
    }
    std::vector<Application::Relay::RelayCall> Calls;
    Application::Relay::RelayReply Reply;
};

TEST(TileCacheTest, RelayStoreSpeaksTheTileStorePort) {
    auto transport = std::make_shared<RecordingTransport>();
    auto relay = std::make_shared<Application::Relay::RelayClient>(transport, "dev");
    Vantrel::Application::TileCacheRelay::RelayTileStore store(relay);

    // The untouched Reply carries no value, which the store reads as a miss.
    EXPECT_EQ(store.GetAsync(Key).GetResult(), std::nullopt);
    ASSERT_EQ(transport->Calls.size(), 1u);
    // A reference into Calls, good until the next call is recorded, since a growing vector may
    // move its elements. The checks on it therefore come before the second read.
    const auto& get = transport->Calls[0];
    EXPECT_EQ(get.Module, "carrowen");
    EXPECT_EQ(get.Port, "ITileStore");
    EXPECT_EQ(get.Method, "GetAsync");
    EXPECT_FALSE(get.Contract);
    EXPECT_EQ(get.Args.GetRawText(), R"({"key":")" + Key + R"("})");

    // Tile bytes travel as Base64 text inside the JSON, in both directions.
    transport->Reply.Value = vt::json::Value::String(vt::Convert::ToBase64String(TilePng()));
    EXPECT_EQ(store.GetAsync(Key).GetResult(), TilePng());

    store.PutAsync(Key, {1, 2, 3}).GetResult();
    EXPECT_EQ(transport->Calls.back().Method, "PutAsync");
    // The bytes 1, 2, 3 split into the six-bit groups 0, 16, 8, 3, which Base64 writes as "AQID".
    EXPECT_EQ(transport->Calls.back().Args.GetRawText(), R"({"key":")" + Key + R"(","bytes":"AQID"})");

    // Bad keys never leave the machine; a body that is not Base64 fails the read.
    EXPECT_THROW(store.GetAsync("../x/0/0/0").GetResult(), vt::ArgumentException);
    transport->Reply.Value = vt::json::Value::String("not base64!");
    EXPECT_THROW(store.GetAsync(Key).GetResult(), vt::FormatException);
    // Two good reads, the write and the read of the bad body make four; the refused key added
    // none.
    EXPECT_EQ(transport->Calls.size(), 4u);
}

// Two answers count as busy: a refusal that names the busy exception's type, and the code
// "unavailable" with no type at all. A refusal with another type or none, and an unreachable
// install, stay relay failures, which the cached source answers by fetching elsewhere.
TEST(TileCacheTest, TheRelayStoreTellsABusyInstallFromOtherFailures) {
    using Application::Relay::RelayFault;
    auto transport = std::make_shared<RecordingTransport>();
    auto relay = std::make_shared<Application::Relay::RelayClient>(transport, "dev");
    Vantrel::Application::TileCacheRelay::RelayTileStore store(relay);
    // The fault names its exception by text, so this full name is what the two sides must agree
    // on.
    const std::string busy(Vantrel::Application::TileStoreBusyException::FullName);
    struct Case {
        const char* what;
        RelayFault fault;
        bool isBusy;
    };
    for (const auto& c : std::vector<Case>{
             {"the tile store's busy refusal", {.Code = "refused", .Message = "Busy.", .Type = busy}, true},
             {"the front's 503", {.Code = "unavailable", .Message = "The relay answered HTTP 503."}, true},
             {"another refusal", {.Code = "refused", .Message = "No."}, false},
             {"another refusal's type",
              {.Code = "refused", .Message = "No.", .Type = "Other.Exception"},
              false},
             {"unreachable", {.Code = "unreachable", .Message = "Down."}, false}}) {
        SCOPED_TRACE(c.what);
        transport->Reply = Application::Relay::RelayReply::Failed(c.fault);
        try {
            (void)store.GetAsync(Key).GetResult();
            ADD_FAILURE() << "no failure";
        } catch (const Vantrel::Application::TileStoreBusyException& e) {
            // Checked in both handlers, so a wrong mapping fails whichever way it goes; an
            // exception of another kind leaves the loop and fails the test.
            EXPECT_TRUE(c.isBusy);
            EXPECT_EQ(e.Message(), c.fault.Message);
        } catch (const Application::Relay::RelayException&) {
            EXPECT_FALSE(c.isBusy);
        }
    }
}

TEST(TileCacheTest, AerialsGoThroughTheInstallOnlyWithARelay) {
    auto client = std::make_shared<vt::http::HttpClient>();
    // Without a relay there is no install to ask, and the imagery source is returned bare.
    auto plain = InstallTileCache::Aerials(client, "/p", nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<Maps::UsgsImageryTileSource>(plain.Aerials));
    EXPECT_EQ(plain.CacheDirectory, "/p/tiles");
    EXPECT_EQ(plain.Aerials->Attribution(), "USGS National Map \u00b7 NAIP");
    // An empty profile path gives no cache directory, rather than "/tiles" at the root.
    EXPECT_FALSE(InstallTileCache::Aerials(client, "", nullptr).CacheDirectory);

    auto relay =
        std::make_shared<Application::Relay::RelayClient>(std::make_shared<RecordingTransport>(), "dev");
    auto cached = InstallTileCache::Aerials(client, "/p", relay);
    auto front = std::dynamic_pointer_cast<Vantrel::Application::CachedTileSource>(cached.Aerials);
    // The cast gives null for any other type, so this must stop the test before the pointer is
    // used.
    ASSERT_TRUE(front);
    EXPECT_TRUE(std::dynamic_pointer_cast<Maps::UsgsImageryTileSource>(front->Inner()));
    // The relay changes the source but not the directory on disk.
    EXPECT_EQ(cached.CacheDirectory, "/p/tiles");
    EXPECT_EQ(front->Id(), "usgs-aerials-2");
}

} // namespace
} // namespace Vantrel::Desktop
