// The aerial tiles the install draws from its geometry: what lands where on a tile, which keys are
// tiles, which are refused, what the store keeps, and the tile road as the client's relay reads it.
#include "TestSupport/InstallSession.h"
#include "TempDirectory.h"
#include "TileImages.h"

#include "Install/AerialTiles.h"
#include "Install/MapGeometry.h"
#include "Install/StoreUpgrades.h"

#include "Gfx/Image.h"
#include "Application/Screens/TileCacheRelay.h"
#include "Toolkit/Geography/WebMercator.h"

#include "vt/encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace StoreUpgrades = Vantrel::Install::StoreUpgrades;
using Vantrel::Install::AerialTiles;
using Vantrel::Install::InstallStore;
using Vantrel::Install::KeptTiles;
using Vantrel::Install::MapGeometry;
using Vantrel::Gfx::Color;
using Vantrel::Maps::TileCoord;
using Vantrel::Maps::WebMercator;

// A street-level tile in Los Angeles County, the fixture's geometry is placed by its pixels.
constexpr TileCoord Street{.Z = 14, .X = 2825, .Y = 6555};

// A point of the harbour tile, given as a pixel of it, in degrees.
Vantrel::Maps::GeoPoint At(double x, double y) {
    return WebMercator::Unproject(Street.X * 256.0 + x, Street.Y * 256.0 + y, Street.Z);
}

std::string Position(double x, double y) {
    const auto point = At(x, y);
    return "[" + std::to_string(point.Longitude) + "," + std::to_string(point.Latitude) + "]";
}

// A polygon over the pixels (left, top) to (right, bottom) of the harbour tile.
std::string Square(double left, double top, double right, double bottom) {
    return R"({"type":"Polygon","coordinates":[[)" + Position(left, top) + "," + Position(right, top) + "," +
           Position(right, bottom) + "," + Position(left, bottom) + "," + Position(left, top) + "]]}";
}

// One row of the geometry file whose box is the pixels' box.
std::string Feature(const std::string& layer, const std::string& klass, const std::string& id, double left,
                    double top, double right, double bottom, const std::string& geometry) {
    const auto northWest = At(left, top);
    const auto southEast = At(right, bottom);
    return layer + "\t" + klass + "\t" + id + "\t" + id + "\t0\t22\t" + std::to_string(northWest.Longitude) +
           "\t" + std::to_string(southEast.Latitude) + "\t" + std::to_string(southEast.Longitude) + "\t" +
           std::to_string(northWest.Latitude) + "\t" + geometry + "\t{}\t1\n";
}

// Land over the whole tile, water over its left half, a highway across it at row 200, a building in
// the right half, and a water feature whose geometry cannot be read over the right half.
std::string StreetFile() {
    return "layer\tclass\tid\tname\tmin_zoom\tmax_"
           "zoom\twest\tsouth\teast\tnorth\tgeometry\tproperties\tdemo\n" +
           Feature("county", "", "06037", -50, -50, 306, 306, Square(-50, -50, 306, 306)) +
           Feature("water", "", "bay", -10, -10, 128, 266, Square(-10, -10, 128, 266)) +
           Feature("water", "", "broken", 128, 0, 256, 256, R"({"type":"Polygon","coordinates":[[1]]})") +
           Feature("road", "primary", "i-710", -10, 200, 266, 200,
                   R"({"type":"LineString","coordinates":[)" + Position(-10, 200) + "," + Position(266, 200) +
                       "]}") +
           Feature("building", "", "shed", 160, 40, 220, 100, Square(160, 40, 220, 100));
}

struct Geometry {
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};

    Geometry() { store.RunUpgrades(StoreUpgrades::Only({StoreUpgrades::GeometryTables, StoreUpgrades::TileTables})); }
    explicit Geometry(const std::string& file) : Geometry() {
        const auto folder = temp.Path() / "geometry";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "features.tsv", std::ios::binary) << file;
        EXPECT_TRUE(MapGeometry::Refresh(store, folder));
    }
    std::shared_ptr<Vantrel::Gfx::Image> Drawn(TileCoord tile) {
        auto png = store.Read([&](InstallStore::Session& s) { return AerialTiles::Draw(s, tile); });
        return png ? Vantrel::Gfx::Image::Decode(*png) : nullptr;
    }
};

std::shared_ptr<Vantrel::Gfx::Image> Decoded(const std::string& stored) {
    // The stored answer is a JSON string of Base64.
    EXPECT_GE(stored.size(), 2u);
    return Vantrel::Gfx::Image::Decode(vt::Convert::FromBase64String(stored.substr(1, stored.size() - 2)));
}

TEST(AerialTiles, ATileShowsLandWaterRoadsAndBuildingsWhereTheGeometryLies) {
    Geometry geometry(StreetFile());
    const auto tile = geometry.Drawn(Street);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->Width(), AerialTiles::TileSize);
    EXPECT_EQ(tile->Height(), AerialTiles::TileSize);
    const struct {
        int X, Y;
        uint32_t Colour;
        const char* What;
    } cases[] = {
        {60, 60, AerialTiles::WaterColour, "the bay"},
        {60, 200, AerialTiles::RoadColour, "the highway over the bay"},
        {230, 200, AerialTiles::RoadColour, "the highway over land"},
        {190, 70, AerialTiles::BuildingColour, "the building"},
        {230, 150, AerialTiles::LandColour, "land, where the broken water feature was left out"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tile->PixelAt(c.X, c.Y), Color(c.Colour)) << c.What;
}

TEST(AerialTiles, ATileAwayFromTheGeometryIsTheNeutralTile) {
    Geometry geometry(StreetFile());
    EXPECT_EQ(geometry.Drawn(TileCoord{.Z = 14, .X = 100, .Y = 100}), nullptr);
    const auto neutral = Vantrel::Gfx::Image::Decode(AerialTiles::NeutralTile());
    EXPECT_EQ(neutral->Width(), AerialTiles::TileSize);
    EXPECT_EQ(neutral->PixelAt(128, 128), Color(AerialTiles::NeutralColour));
}

TEST(AerialTiles, OnlyKeysOfTheAerialSourceAreTilesAndTheyMustLieInTheScheme) {
    EXPECT_EQ(AerialTiles::TileOf("usgs-aerials-2/14/2825/6555"), Street);
    EXPECT_EQ(AerialTiles::TileOf("usgs-aerials-2/0/0/0"), (TileCoord{0, 0, 0}));
    EXPECT_EQ(AerialTiles::TileOf("usgs-aerials-2/22/4194303/4194303"), (TileCoord{22, 4194303, 4194303}));
    EXPECT_EQ(AerialTiles::TileOf("other-source/14/2825/6555"), std::nullopt);
    EXPECT_EQ(AerialTiles::TileOf("usgs-aerials-20/1/0/0"), std::nullopt);
    for (const auto* key :
         {"usgs-aerials-2/3/8/0", "usgs-aerials-2/3/0/8", "usgs-aerials-2/23/0/0", "usgs-aerials-2/-1/0/0",
          "usgs-aerials-2/3/-1/0", "usgs-aerials-2/3/1", "usgs-aerials-2/3/1/2/4", "usgs-aerials-2/a/b/c",
          "usgs-aerials-2/3/1/", "usgs-aerials-2/99999999999/0/0"}) {
        SCOPED_TRACE(key);
        try {
            AerialTiles::TileOf(key);
            ADD_FAILURE() << "not refused";
        } catch (const Vantrel::Application::Relay::RelayException& refused) {
            EXPECT_EQ(refused.Fault().Code, "bad_request");
            EXPECT_NE(refused.Fault().Message.find("is not a tile of the map"), std::string::npos);
        }
    }
}

TEST(AerialTiles, ADrawnTileIsKeptAndAnsweredFromTheStoreTheNeutralOneIsNot) {
    Geometry geometry(StreetFile());
    const std::string key = "usgs-aerials-2/14/2825/6555";
    const auto answer = AerialTiles::Answer(geometry.store, key, Street);
    EXPECT_EQ(Decoded(answer)->PixelAt(60, 60), Color(AerialTiles::WaterColour));
    const auto kept = geometry.store.Read(
        [&](InstallStore::Session& s) { return KeptTiles::Get(s, KeptTiles::Install, key); });
    ASSERT_TRUE(kept);
    EXPECT_EQ("\"" + *kept + "\"", answer);

    // A tile the store holds is answered as it is, not drawn again.
    const auto other = vt::Convert::ToBase64String(std::span<const uint8_t>(AerialTiles::NeutralTile()));
    geometry.store.Write([&](InstallStore::Session& s) { KeptTiles::Keep(s, KeptTiles::Install, key, other, {}); });
    EXPECT_EQ(AerialTiles::Answer(geometry.store, key, Street), "\"" + other + "\"");

    const std::string away = "usgs-aerials-2/14/100/100";
    EXPECT_EQ(AerialTiles::Answer(geometry.store, away, TileCoord{14, 100, 100}), "\"" + other + "\"");
    EXPECT_EQ(geometry.store.Read([&](InstallStore::Session& s) { return KeptTiles::Get(s, KeptTiles::Install, away); }),
              std::nullopt);
}

// The demo geometry itself: the Long Beach harbour at zoom 12 shows its water and its highways, the middle of
// the country shows nothing.
TEST(AerialTiles, TheDemoMetrosAreDrawnFromTheDemoGeometry) {
    Geometry geometry;
    ASSERT_TRUE(MapGeometry::Refresh(
        geometry.store, std::filesystem::path(CARROWEN_INSTALL_PROGRAM).parent_path() / "geometry"));
    // How many pixels of a tile have the colour.
    const auto count = [&](TileCoord coord, uint32_t colour) {
        const auto tile = geometry.Drawn(coord);
        int pixels = 0;
        for (int y = 0; tile && y < AerialTiles::TileSize; ++y)
            for (int x = 0; x < AerialTiles::TileSize; ++x)
                pixels += tile->PixelAt(x, y) == Color(colour);
        return pixels;
    };
    EXPECT_GT(count(TileCoord{.Z = 12, .X = 703, .Y = 1640}, AerialTiles::WaterColour), 5000)
        << "San Pedro Bay";
    EXPECT_GT(count(TileCoord{.Z = 12, .X = 703, .Y = 1639}, AerialTiles::RoadColour), 200)
        << "I-710 and I-405";
    EXPECT_EQ(geometry.Drawn(TileCoord{.Z = 12, .X = 933, .Y = 1573}), nullptr)
        << "Kansas holds no demo data";
}

// The tile road as the client's aerial source reads it: the install's tile store over the relay.
TEST(AerialTiles, TheInstallAnswersTheAerialTileRoadOverTheRelay) {
    using namespace vt::testing::install;
    vt::testing::TempDirectory temp;
    InstallProcess install{temp.Path() / "install"};
    Vantrel::Application::TileCacheRelay::RelayTileStore tiles(Relay(install, SignIn(install).Access));
    const auto bytes = tiles.GetAsync("usgs-aerials-2/12/703/1640").GetResult();
    ASSERT_TRUE(bytes);
    const auto tile = Vantrel::Gfx::Image::Decode(*bytes);
    EXPECT_EQ(tile->Width(), AerialTiles::TileSize);
    EXPECT_NE(*bytes, AerialTiles::NeutralTile());
    EXPECT_EQ(tiles.GetAsync("usgs-aerials-2/12/933/1573").GetResult(), AerialTiles::NeutralTile());
    EXPECT_EQ(FaultCode([&] { tiles.GetAsync("usgs-aerials-2/3/9/0").GetResult(); }), "bad_request");
    EXPECT_EQ(tiles.GetAsync("another-source/3/1/1").GetResult(), std::nullopt) << "other tiles stay as kept";

    // A tile the map keeps comes back as it was put, whatever its Base64 holds ('+' nearly always).
    const auto png = vt::testing::NoisePng(64);
    ASSERT_NE(vt::testing::Base64(png).find('+'), std::string::npos);
    tiles.PutAsync("another-source/3/1/1", png).GetResult();
    EXPECT_EQ(tiles.GetAsync("another-source/3/1/1").GetResult(), png);
    // No map's put replaces a drawn tile.
    EXPECT_EQ(FaultCode([&] { tiles.PutAsync("usgs-aerials-2/12/703/1640", png).GetResult(); }), "bad_request");
    EXPECT_EQ(tiles.GetAsync("usgs-aerials-2/12/703/1640").GetResult(), bytes);
}

} // namespace
