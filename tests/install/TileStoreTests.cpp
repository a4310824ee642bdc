// The install's tile store as the maps reach it over the relay: every image it takes comes back byte for
// byte, only whole images are taken, each user's tiles are that user's and the drawn aerial tiles the
// install's, and what it keeps stays within its bounds, the oldest put going first.
#include "TempDirectory.h"

#include "Application/ITileStore.h"
#include "TileImages.h"

#include "Install/AerialTiles.h"
#include "Install/KeptTiles.h"
#include "Install/ModuleRelays.h"
#include "Install/StoreUpgrades.h"
#include "Install/TileWork.h"

#include "vt/encoding.h"
#include "vt/json.h"
#include "vt/json_writer.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <thread>
#include <vector>

namespace {

namespace StoreUpgrades = Vantrel::Install::StoreUpgrades;
using Vantrel::Install::AerialTiles;
using Vantrel::Install::InstallStore;
using Vantrel::Install::KeptTiles;
using Vantrel::Install::RelayCaller;
using vt::testing::Base64;

RelayCaller User(const std::string& subject) {
    return RelayCaller{.Subject = subject, .Username = subject, .Roles = {"User"}, .Enforced = true};
}
const RelayCaller Priya = User("priya");
const RelayCaller Dana = User("dana");

// A JSON string as the client's writer sends it ('+' and '/' may come escaped).
std::string Quoted(std::string_view text) {
    vt::json::Writer writer;
    writer.WriteString(text);
    return writer.TakeOutput();
}

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// One PNG chunk, its length and CRC written as a PNG writes them.
std::string Chunk(std::string_view type, std::string_view body) {
    const auto be32 = [](uint32_t value) {
        return std::string{char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    };
    const std::string typed = std::string(type) + std::string(body);
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return be32(static_cast<uint32_t>(body.size())) + typed + be32(static_cast<uint32_t>(crc));
}

// A PNG of the header's size, depth, colour type and interlace whose image data is `raw` deflated (with
// `after` behind the stream's end), in IDAT chunks of at most `chunk` bytes; a palette image gets a
// palette of one colour.
std::string MadePng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour, bool interlaced,
                    const std::string& raw, size_t chunk = size_t{1} << 20, const std::string& after = "") {
    const auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    std::string deflated(compressBound(static_cast<uLong>(raw.size())), '\0');
    auto length = static_cast<uLongf>(deflated.size());
    compress2(reinterpret_cast<Bytef*>(deflated.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 1);
    deflated.resize(length);
    deflated += after;
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) +
                      Chunk("IHDR", be32(width) + be32(height) + std::string{char(depth), char(colour), 0, 0, char(interlaced)});
    if (colour == 3) png += Chunk("PLTE", std::string("\x10\x20\x30", 3));
    for (size_t at = 0; at < deflated.size(); at += chunk)
        png += Chunk("IDAT", deflated.substr(at, chunk));
    return png + Chunk("IEND", "");
}

class TileStore : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};

    void SetUp() override {
        store.RunUpgrades(StoreUpgrades::Only({StoreUpgrades::GeometryTables, StoreUpgrades::TileTables}));
    }

    static std::string Call(Vantrel::Install::TileStoreRelay& relay, const RelayCaller& caller,
                            std::string_view method, const std::string& args) {
        return *relay.Serve("ITileStore", method, "", vt::json::Parse(args), caller).Whole();
    }
    static std::string Put(Vantrel::Install::TileStoreRelay& relay, const RelayCaller& caller,
                           const std::string& key, const std::string& base64) {
        return Call(relay, caller, "PutAsync", R"({"key":")" + key + R"(","bytes":)" + Quoted(base64) + "}");
    }
    // The tile's Base64 text as the store answers it; none for a missing tile.
    static std::optional<std::string> Get(Vantrel::Install::TileStoreRelay& relay, const RelayCaller& caller,
                                          const std::string& key) {
        const auto reply = vt::json::Parse(Call(relay, caller, "GetAsync", R"({"key":")" + key + R"("})"));
        EXPECT_FALSE(reply.TryGetProperty("fault")) << key;
        const auto* value = reply.TryGetProperty("value");
        if (!value || value->ValueKind() != vt::json::JsonValueKind::String) return std::nullopt;
        return value->GetString();
    }
    static std::string FaultOf(const std::string& reply) {
        const auto parsed = vt::json::Parse(reply);
        const auto* fault = parsed.TryGetProperty("fault");
        return fault ? fault->GetProperty("code").GetString() + ": " + fault->GetProperty("message").GetString()
                     : std::string();
    }
    int64_t Kept(std::optional<std::string_view> owner = {}) {
        return store.Read([&](InstallStore::Session& s) { return KeptTiles::Count(s, owner); });
    }
};

// Real tiles' Base64 nearly always holds a '+', which the client's writer sends escaped.
TEST_F(TileStore, EveryImageItTakesComesBackByteForByte) {
    Vantrel::Install::TileStoreRelay tiles{store};
    const auto png = vt::testing::NoisePng(64);
    ASSERT_NE(Base64(png).find('+'), std::string::npos);
    ASSERT_NE(Quoted(Base64(png)).find("\\u002B"), std::string::npos) << "the client's writer escapes '+'";
    int row = 0;
    for (const auto& image : {png, vt::testing::NoisePng(256, 7), vt::testing::BaselineJpeg(),
                              vt::testing::ProgressiveJpeg()}) {
        const auto key = "osm/9/0/" + std::to_string(row++);
        ASSERT_EQ(FaultOf(Put(tiles, Priya, key, Base64(image))), "") << key;
        const auto kept = Get(tiles, Priya, key);
        ASSERT_TRUE(kept) << key;
        EXPECT_EQ(*kept, Base64(image)) << key;
        EXPECT_EQ(vt::Convert::FromBase64String(*kept), image) << key;
    }
}

// Anything that only starts like an image is refused with a sentence, and nothing of it is kept.
TEST_F(TileStore, OnlyAWholeImageIsKept) {
    Vantrel::Install::TileStoreRelay tiles{store};
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    const auto png = vt::testing::NoisePng(16);
    const std::string whole(png.begin(), png.end());
    const auto jpeg = vt::testing::BaselineJpeg();
    const std::string jpegText(jpeg.begin(), jpeg.end());
    const auto header = [](uint32_t width, uint32_t height) {
        const auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
        return Chunk("IHDR", be32(width) + be32(height) + std::string("\x08\x06\0\0\0", 5));
    };
    // The image data of the 16-pixel PNG, whole, for PNGs built around it.
    const auto idat = whole.substr(whole.find("IDAT") - 4, whole.rfind("IEND") - 4 - (whole.find("IDAT") - 4));
    for (const auto& [bytes, why] : std::vector<std::pair<std::string, std::string>>{
             {signature + "EVIL", "the PNG signature and a word"},
             {signature + "<html><script>alert(1)</script></html>", "the PNG signature and a page"},
             {whole + "<html><script>alert(1)</script>", "a whole PNG and a page after its end"},
             {whole + std::string(1, '\0'), "a whole PNG and one byte more"},
             {whole.substr(0, whole.size() - 12), "a PNG cut before its end"},
             {whole.substr(0, whole.size() / 2), "a PNG cut in half"},
             {signature + header(100000, 100000) + idat + Chunk("IEND", ""), "a PNG far larger than a tile"},
             {signature + header(0, 16) + idat + Chunk("IEND", ""), "a PNG of no width"},
             {signature + header(16, 16) + Chunk("IEND", ""), "a PNG with no image data"},
             {signature + header(16, 16) + idat + Chunk("EVIL", "x") + Chunk("IEND", ""), "a PNG with an unknown critical chunk"},
             {std::string(whole).replace(whole.size() - 20, 1, "\x01"), "a PNG whose CRC does not hold"},
             {std::string("\xff\xd8\xff\xe0", 4) + "EVIL", "the JPEG signature and a word"},
             {jpegText + "<html>", "a whole JPEG and a page after its end"},
             {jpegText.substr(0, jpegText.size() - 2), "a JPEG without its end"},
             {std::string("\xff\xd8\xff\xd9", 4), "a JPEG of no frame"},
         }) {
        const auto reply = Put(tiles, Priya, "osm/1/0/0", vt::Convert::ToBase64String(bytes));
        EXPECT_NE(FaultOf(reply).find("bad_request: The tile's bytes are not one whole PNG or JPEG image"),
                  std::string::npos)
            << why << ": " << reply.substr(0, 300);
        EXPECT_FALSE(KeptTiles::IsWholeImage(Bytes(bytes))) << why;
    }
    EXPECT_EQ(Kept(), 0);
    EXPECT_TRUE(KeptTiles::IsWholeImage(png));
    EXPECT_TRUE(KeptTiles::IsWholeImage(jpeg));
    EXPECT_TRUE(KeptTiles::IsWholeImage(AerialTiles::NeutralTile()));
}

// One user's put is that user's alone, and no put replaces a tile the install draws.
TEST_F(TileStore, OneUsersPutIsNeitherAnotherUsersTileNorADrawnOne) {
    Vantrel::Install::TileStoreRelay tiles{store};
    const std::string drawnKey = "usgs-aerials-2/12/700/1630";
    const auto drawn = Get(tiles, Dana, drawnKey);
    ASSERT_TRUE(drawn);
    const auto priyas = Base64(vt::testing::NoisePng(32, 3));
    const auto refused = Put(tiles, Priya, drawnKey, priyas);
    EXPECT_NE(FaultOf(refused).find("The install draws the aerial tiles itself"), std::string::npos) << refused;
    EXPECT_EQ(Get(tiles, Dana, drawnKey), drawn);
    EXPECT_EQ(Get(tiles, Priya, drawnKey), drawn);

    for (const std::string key : {"aerial/12/700/1630", "osm/12/700/1630"}) {
        EXPECT_EQ(FaultOf(Put(tiles, Priya, key, priyas)), "") << key;
        EXPECT_EQ(Get(tiles, Priya, key), priyas) << key;
        EXPECT_EQ(Get(tiles, Dana, key), std::nullopt) << key << ": Dana's map reads Priya's tile";
    }
    // Dana keeps her own under the same key; each reads back their own.
    const auto danas = Base64(vt::testing::NoisePng(32, 4));
    EXPECT_EQ(FaultOf(Put(tiles, Dana, "aerial/12/700/1630", danas)), "");
    EXPECT_EQ(Get(tiles, Dana, "aerial/12/700/1630"), danas);
    EXPECT_EQ(Get(tiles, Priya, "aerial/12/700/1630"), priyas);
}

// Past a bound the oldest tiles put go first: the owner's own past theirs, anyone's past the total.
TEST_F(TileStore, WhatItKeepsStaysWithinItsBoundsTheOldestPutGoingFirst) {
    const auto tile = [](int index) { return Base64(vt::testing::NoisePng(64, 100 + index)); };
    const auto size = static_cast<int64_t>(tile(0).size() + std::string("osm/9/0/00").size());
    // Noise compresses to nothing: the tiles differ in size by a few bytes at most.
    const auto slack = size / 2;
    Vantrel::Install::TileStoreRelay tiles{store,
                                           KeptTiles::Bounds{.PerOwner = 4 * size + slack, .Total = 6 * size + slack}};
    const auto key = [](int index) { return "osm/9/0/" + std::to_string(10 + index); };
    for (int index = 0; index < 10; ++index)
        ASSERT_EQ(FaultOf(Put(tiles, Priya, key(index), tile(index))), "");
    EXPECT_EQ(Kept("priya"), 4);
    for (int index = 0; index < 6; ++index)
        EXPECT_EQ(Get(tiles, Priya, key(index)), std::nullopt) << index;
    for (int index = 6; index < 10; ++index)
        EXPECT_EQ(Get(tiles, Priya, key(index)), tile(index)) << index;

    // A tile put again is the newest: Priya's oldest after it go first.
    ASSERT_EQ(FaultOf(Put(tiles, Priya, key(6), tile(6))), "");
    ASSERT_EQ(FaultOf(Put(tiles, Priya, key(10), tile(10))), "");
    EXPECT_EQ(Get(tiles, Priya, key(7)), std::nullopt);
    EXPECT_EQ(Get(tiles, Priya, key(6)), tile(6));

    // Dana's three take the total past its bound: Priya's oldest go, none of Dana's.
    for (int index = 20; index < 23; ++index)
        ASSERT_EQ(FaultOf(Put(tiles, Dana, key(index), tile(index))), "");
    EXPECT_EQ(Kept("dana"), 3);
    EXPECT_EQ(Kept(), 6);
    EXPECT_EQ(Get(tiles, Priya, key(8)), std::nullopt);
    EXPECT_EQ(Get(tiles, Priya, key(10)), tile(10));
    EXPECT_LE(store.Read([](InstallStore::Session& s) { return KeptTiles::Held(s); }), 6 * size + slack);
}

// A kept tile whose text the file lost or changed is answered as none, and a drawn one is drawn again;
// tiles an older build kept among the records are let go when the store is brought up to date.
TEST_F(TileStore, ADamagedTileIsAnsweredAsNoneAndTheRecordsTilesAreLetGo) {
    Vantrel::Install::TileStoreRelay tiles{store};
    const auto png = Base64(vt::testing::NoisePng(32));
    // A tile the install drew (no geometry is loaded here, so it stands in for one); drawn again, it is the
    // neutral tile.
    const std::string drawnKey = "usgs-aerials-2/1/0/0";
    const auto neutral = Base64(AerialTiles::NeutralTile());
    for (const char* damage : {"UPDATE tile SET base64 = substr(base64, 1, length(base64) / 2)",
                               "UPDATE tile SET base64 = base64 || 'AAAA'", "UPDATE tile SET base64 = 42",
                               "UPDATE tile SET base64 = 'not base64!'"}) {
        ASSERT_EQ(FaultOf(Put(tiles, Priya, "osm/1/0/0", png)), "");
        store.Write([&](InstallStore::Session& s) { KeptTiles::Keep(s, KeptTiles::Install, drawnKey, png, {}); });
        ASSERT_EQ(Get(tiles, Priya, drawnKey), png);
        store.Write([&](InstallStore::Session& s) { s.Execute(damage); });
        EXPECT_EQ(Get(tiles, Priya, "osm/1/0/0"), std::nullopt) << damage;
        EXPECT_EQ(Get(tiles, Priya, drawnKey), neutral) << damage;
    }

    store.Write([&](InstallStore::Session& s) {
        s.Put("tile", "osm/1/0/0", "\"" + png + "\"");
        KeptTiles::MakeTables(s);
    });
    EXPECT_EQ(store.Read([](InstallStore::Session& s) { return s.Count("tile"); }), 0);
}

// A PNG's image data inflates to exactly the rows its header gives (each row its filter byte and its
// pixels, each pass of an interlaced one its own rows), however it is cut into chunks: one that inflates
// to more, however much more, or to less, or has more after its stream, is no whole image and is refused
// before it is decoded.
TEST_F(TileStore, APngsImageDataInflatesToExactlyItsRows) {
    Vantrel::Install::TileStoreRelay tiles{store};
    const auto rows = [](size_t count, size_t bytes) { return std::string(count * (1 + bytes), '\0'); };
    struct Case {
        std::string Png;
        bool Whole;
        const char* Why;
    };
    const std::vector<Case> cases{
        {MadePng(16, 16, 8, 6, false, rows(16, 64)), true, "16 rows of 16 RGBA pixels"},
        {MadePng(16, 16, 8, 6, false, rows(16, 64), 7), true, "the same in chunks of 7 bytes"},
        // Adam7's seven passes of a 16-pixel square: 18 + 18 + 34 + 68 + 132 + 264 + 520 bytes.
        {MadePng(16, 16, 8, 6, true, std::string(1054, '\0')), true, "the same interlaced"},
        {MadePng(13, 7, 1, 3, false, rows(7, 2)), true, "13 pixels of 1 bit a row, from a palette"},
        {MadePng(5, 3, 16, 0, false, rows(3, 10)), true, "5 pixels of 16-bit grey a row"},
        {MadePng(16, 16, 8, 6, false, rows(16, 64) + std::string(1, '\0')), false, "one byte more than its rows"},
        {MadePng(16, 16, 8, 6, false, rows(16, 64).substr(1)), false, "one byte fewer than its rows"},
        {MadePng(16, 16, 8, 6, true, rows(16, 64)), false, "the rows of a plain image, interlaced"},
        {MadePng(16, 16, 8, 6, false, rows(16, 64), size_t{1} << 20, "after"), false, "bytes after its stream"},
        // 4 MiB of rows in a file of 64 KiB that inflates to sixteen times that.
        {MadePng(1024, 1024, 8, 6, false, std::string(size_t{64} << 20, '\0')), false, "a bomb of 64 MiB"},
    };
    for (const auto& [png, whole, why] : cases) {
        EXPECT_EQ(KeptTiles::IsWholeImage(Bytes(png)), whole) << why;
        const auto reply = Put(tiles, Priya, "osm/9/0/0", vt::Convert::ToBase64String(png));
        if (whole) {
            EXPECT_EQ(FaultOf(reply), "") << why;
        } else {
            EXPECT_NE(FaultOf(reply).find("bad_request: The tile's bytes are not one whole PNG or JPEG image"),
                      std::string::npos)
                << why << ": " << reply.substr(0, 300);
        }
        store.Write([](InstallStore::Session& s) { s.Execute("DELETE FROM tile"); });
    }
}

// An aerial tile's zoom is one of the map's, and its column and row within it; anything else is refused
// with the sentence that says so, and nothing is drawn.
TEST_F(TileStore, AnAerialTileOutsideTheTileSchemeIsRefused) {
    Vantrel::Install::TileStoreRelay tiles{store, {}};
    for (const std::string key :
         {"usgs-aerials-2/-1/0/0", "usgs-aerials-2/99/0/0", "usgs-aerials-2/2147483647/0/0",
          "usgs-aerials-2/2147483648/0/0", "usgs-aerials-2/2/4/0", "usgs-aerials-2/2/0/-1"}) {
        SCOPED_TRACE(key);
        const auto fault = FaultOf(Call(tiles, Dana, "GetAsync", R"({"key":")" + key + R"("})"));
        EXPECT_NE(fault.find("bad_request: The aerial tile '" + key +
                             "' is not a tile of the map: its zoom must be 0 to 22"),
                  std::string::npos)
            << fault;
    }
    // A user's own tile, put or read, is held to the scheme's zooms too.
    const auto png = Base64(vt::testing::NoisePng(32));
    const std::string refused =
        "bad_request: The tile key names no tile of the map: its zoom must be 0 to 30";
    for (const std::string key : {"osm/-1/0/0", "osm/99/0/0", "osm/2147483647/0/0",
                                  "osm/99999999999999999999/0/0", "osm/2/4/0", "osm/2/0/-1"}) {
        SCOPED_TRACE(key);
        EXPECT_NE(FaultOf(Put(tiles, Priya, key, png)).find(refused), std::string::npos);
        EXPECT_NE(FaultOf(Call(tiles, Priya, "GetAsync", R"({"key":")" + key + R"("})")).find(refused),
                  std::string::npos);
    }
    EXPECT_EQ(Kept(), 0);
    EXPECT_EQ(FaultOf(Put(tiles, Priya, "osm/30/1073741823/0", png)), "");
}

// Tiles are drawn and checked a few at a time: one that finds every place taken, and as many waiting as
// may wait, is refused at once with a sentence, while a tile drawn before and a user's own are answered
// as ever; once a place is free the tile is drawn, and a tile that waited for a place gets one.
TEST_F(TileStore, TilesAreDrawnAndCheckedAFewAtATime) {
    using Vantrel::Install::TileWork;
    const auto work = std::make_shared<TileWork>(TileWork::Places{.AtOnce = 1, .Waiting = 0});
    Vantrel::Install::TileStoreRelay tiles{store, {}, work};
    const auto png = Base64(vt::testing::NoisePng(32));
    const std::string drawn = "usgs-aerials-2/12/700/1630";
    const std::string toDraw = R"({"key":"usgs-aerials-2/12/701/1630"})";
    store.Write([&](InstallStore::Session& s) { KeptTiles::Keep(s, KeptTiles::Install, drawn, png, {}); });
    ASSERT_EQ(FaultOf(Put(tiles, Priya, "osm/9/0/0", png)), "");

    const std::string busy = "refused: The install is drawing and checking as many map tiles as it can at once";
    auto held = work->Enter();
    EXPECT_NE(FaultOf(Call(tiles, Dana, "GetAsync", toDraw)).find(busy), std::string::npos);
    EXPECT_NE(FaultOf(Put(tiles, Priya, "osm/9/0/1", png)).find(busy), std::string::npos);
    EXPECT_EQ(Get(tiles, Priya, drawn), png);
    EXPECT_EQ(Get(tiles, Priya, "osm/9/0/0"), png);
    // The refusal names the busy type, which the map's tile cache reads as "ask again later", never as a
    // missing tile to fetch elsewhere.
    const auto refused = vt::json::Parse(Call(tiles, Dana, "GetAsync", toDraw));
    EXPECT_EQ(refused.GetProperty("fault").GetProperty("type").GetString(),
              Vantrel::Application::TileStoreBusyException::FullName);
    held.reset();
    EXPECT_EQ(Get(tiles, Dana, "usgs-aerials-2/12/701/1630"), Base64(AerialTiles::NeutralTile()));
    EXPECT_EQ(FaultOf(Put(tiles, Priya, "osm/9/0/1", png)), "");

    // With a place to wait in, a tile waits for the place held and is drawn once it is free.
    const auto queue = std::make_shared<TileWork>(TileWork::Places{.AtOnce = 1, .Waiting = 1});
    Vantrel::Install::TileStoreRelay waiting{store, {}, queue};
    held = queue->Enter();
    std::string waited;
    std::thread caller([&] { waited = Call(waiting, Dana, "GetAsync", toDraw); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    held.reset();
    caller.join();
    EXPECT_EQ(FaultOf(waited), "") << waited;
}

} // namespace
