// The install's tile store as the maps reach it over the relay: every image it takes comes back byte for
// byte, only whole images are taken, each user's tiles are that user's and the drawn aerial tiles the
// install's, and what it keeps stays within its bounds, the oldest put going first.
#include "TempDirectory.h"
#include "TileImages.h"

#include "Install/AerialTiles.h"
#include "Install/KeptTiles.h"
#include "Install/ModuleRelays.h"
#include "Install/StoreUpgrades.h"

#include "vt/encoding.h"
#include "vt/json.h"
#include "vt/json_writer.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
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

} // namespace
