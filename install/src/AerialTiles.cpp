/*
 * Draws map tiles as PNG images from the install's own county, water, road and building features,
 * and answers them as quoted base64 text. TileOf turns a request key into checked tile
 * coordinates, which the drawing relies on being in range. Answer then looks for a kept copy, and
 * on a miss has Draw paint the tile and keeps the result under the key. Within Draw, one TileFrame
 * serves both to choose the features by their box and to place their points on the canvas.
 */
#include "Install/AerialTiles.h"

#include "Install/MapGeometry.h"
#include "Install/RelayDispatch.h"

#include "Gfx/Canvas.h"
#include "Gfx/Paint.h"
#include "Gfx/Path.h"
#include "Gfx/Surface.h"
#include "Toolkit/Geography/GeoJson.h"
#include "Toolkit/Geography/WebMercator.h"

#include "vt/encoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>

namespace Vantrel::Install {

namespace {

using Vantrel::Application::GeoBounds;
using Vantrel::Application::GeometryFeature;
using Vantrel::Maps::GeoPoint;
using Vantrel::Maps::TileCoord;
using Vantrel::Maps::WebMercator;
using Session = InstallStore::Session;

// A road's width on the ground by class; a thin one still shows as one pixel.
struct RoadClass {
    std::string_view Name;
    double Metres;
};
// Draw pairs these with its road lists by index, and paints them in this order.
constexpr std::array<RoadClass, 3> RoadClasses{{{"local", 9}, {"secondary", 16}, {"primary", 28}}};

// The tile's square in degrees and the world-pixel origin its drawing is placed from.
struct TileFrame {
    GeoBounds Box;
    double WorldSize = 0;
    double Left = 0;
    double Top = 0;

    // World pixels count rightwards and downwards, so the top left corner gives west and north and
    // the bottom right one gives south and east. Tile column 3 starts at three times TileSize.
    explicit TileFrame(TileCoord tile) {
        const double zoom = tile.Z;
        WorldSize = WebMercator::WorldSize(zoom);
        Left = double(tile.X) * AerialTiles::TileSize;
        Top = double(tile.Y) * AerialTiles::TileSize;
        const auto northWest = WebMercator::Unproject(Left, Top, zoom);
        const auto southEast =
            WebMercator::Unproject(Left + AerialTiles::TileSize, Top + AerialTiles::TileSize, zoom);
        Box = GeoBounds{.West = northWest.Longitude,
                        .South = southEast.Latitude,
                        .East = southEast.Longitude,
                        .North = northWest.Latitude};
    }

    // Adds one ring or line as a contour of its own. An empty list adds nothing, and is not closed
    // either, since that would act on whatever contour the path already held.
    void Add(Vantrel::Gfx::Path& path, const std::vector<GeoPoint>& points, bool close) const {
        bool first = true;
        for (const auto& point : points) {
            const auto pixel = WebMercator::ProjectAt(point, WorldSize);
            // The origin is taken off while the numbers are still doubles. Between 2^27 and 2^28
            // neighbouring floats lie 16 apart, so casting first would shift points by whole
            // pixels at deep zooms.
            const auto x = static_cast<float>(pixel.X - Left);
            const auto y = static_cast<float>(pixel.Y - Top);
            if (first)
                path.MoveTo(x, y);
            else
                path.LineTo(x, y);
            first = false;
        }
        if (close && !first) path.Close();
    }
};

// One layer's features as one path: polygons' rings (holes by the even-odd rule) or lines. A feature
// whose geometry cannot be read is left out; the rest of the tile still draws.
Vantrel::Gfx::Path PathOf(const std::vector<GeometryFeature>& features, const TileFrame& frame,
                          bool polygons) {
    Vantrel::Gfx::Path path;
    path.SetFillType(Vantrel::Gfx::PathFillType::EvenOdd);
    for (const auto& feature : features) {
        Vantrel::Maps::GeoShape shape;
        try {
            shape = Vantrel::Maps::GeoJson::Parse(feature.GeometryJson);
        } catch (const std::exception&) {
            continue;
        }
        if (polygons) {
            for (const auto& polygon : shape.Polygons)
                for (const auto& ring : polygon)
                    frame.Add(path, ring, true);
        } else {
            for (const auto& line : shape.Lines)
                frame.Add(path, line, false);
        }
    }
    return path;
}

std::vector<GeometryFeature> Features(const Session& session, std::string_view layer, std::string_view klass,
                                      const TileFrame& frame, TileCoord tile) {
    return MapGeometry::InBox(session, layer, klass, frame.Box, tile.Z);
}

// Base64 holds no character a JSON string must escape.
std::string Quoted(std::string_view base64) {
    return "\"" + std::string(base64) + "\"";
}
std::string Quoted(const std::vector<uint8_t>& png) {
    return Quoted(vt::Convert::ToBase64String(std::span<const uint8_t>(png)));
}

// Takes the text only when all of it is one number that fits: "12a" stops before the end, and an
// empty or overflowing text fails too. A minus sign is accepted, so TileOf checks for negatives
// itself.
std::optional<int32_t> Number(std::string_view text) {
    int32_t value = 0;
    const auto* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

} // namespace

// A key without this source's prefix gives nullopt, while one that has the prefix but names no
// valid tile throws. The parts are read as zoom, column, row.
std::optional<TileCoord> AerialTiles::TileOf(std::string_view key) {
    const auto prefix = std::string(SourceId) + "/";
    if (!key.starts_with(prefix)) return std::nullopt;
    const auto rest = key.substr(prefix.size());
    std::array<std::optional<int32_t>, 3> parts;
    size_t start = 0;
    for (size_t index = 0; index < parts.size(); ++index) {
        // The last part runs to the end of the key, so "5/3/7/1" leaves "7/1" for the row, which
        // Number refuses. With "5/3" no second slash is found, the loop stops, and the missing
        // parts are refused below.
        const auto end = index + 1 < parts.size() ? rest.find('/', start) : rest.size();
        if (end == std::string_view::npos) break;
        parts[index] = Number(rest.substr(start, end - start));
        start = end + 1;
    }
    const auto refused = [&key] {
        return BadRequest("The aerial tile '" + std::string(key) +
                          "' is not a tile of the map: its zoom must be 0 to " + std::to_string(MaxZoom) +
                          " and its column and row 0 to one less than 2 to the power of the zoom.");
    };
    if (!parts[0] || !parts[1] || !parts[2]) throw refused();
    const TileCoord tile{.Z = *parts[0], .X = *parts[1], .Y = *parts[2]};
    // Shifting right by the zoom leaves zero just when the value is below 2 to that power: at zoom
    // 3, 7 passes and 8 gives 1. The zoom's own range is tested first, because a negative shift is
    // undefined.
    if (tile.Z < 0 || tile.Z > MaxZoom || tile.X < 0 || tile.Y < 0 || (int64_t{tile.X} >> tile.Z) != 0 ||
        (int64_t{tile.Y} >> tile.Z) != 0)
        throw refused();
    return tile;
}

const std::vector<uint8_t>& AerialTiles::NeutralTile() {
    // Drawn and encoded once, on first use; C++ makes that initialisation thread-safe, and the
    // returned reference stays valid until the program's static objects are destroyed.
    static const std::vector<uint8_t> neutral = [] {
        auto surface = Vantrel::Gfx::Surface::MakeRaster(TileSize, TileSize);
        surface->GetCanvas().Clear(Vantrel::Gfx::Color(NeutralColour));
        return surface->EncodePng();
    }();
    return neutral;
}

// Gives nullopt when no layer has a feature in the tile's box, so that the caller can tell an
// empty tile from a drawn one. Otherwise later layers cover earlier ones: land, water, roads, then
// buildings.
std::optional<std::vector<uint8_t>> AerialTiles::Draw(const Session& session, TileCoord tile) {
    const TileFrame frame(tile);
    const auto land = Features(session, "county", "", frame, tile);
    const auto water = Features(session, "water", "", frame, tile);
    const auto buildings = Features(session, "building", "", frame, tile);
    std::array<std::vector<GeometryFeature>, RoadClasses.size()> roads;
    bool any = !land.empty() || !water.empty() || !buildings.empty();
    for (size_t index = 0; index < RoadClasses.size(); ++index) {
        roads[index] = Features(session, "road", RoadClasses[index].Name, frame, tile);
        any = any || !roads[index].empty();
    }
    // Decided before the surface is made, so an empty tile costs only the queries.
    if (!any) return std::nullopt;

    auto surface = Vantrel::Gfx::Surface::MakeRaster(TileSize, TileSize);
    auto& canvas = surface->GetCanvas();
    canvas.Clear(Vantrel::Gfx::Color(NeutralColour));
    canvas.DrawPath(PathOf(land, frame, true), Vantrel::Gfx::Paint(Vantrel::Gfx::Color(LandColour)));
    canvas.DrawPath(PathOf(water, frame, true), Vantrel::Gfx::Paint(Vantrel::Gfx::Color(WaterColour)));
    // The tile's middle latitude sets the ground size of a pixel; a tile is too small for it to vary.
    const double metresPerPixel =
        WebMercator::MetresPerPixel((frame.Box.North + frame.Box.South) / 2, double(tile.Z));
    for (size_t index = 0; index < RoadClasses.size(); ++index) {
        // At 4 metres per pixel a primary road is 28 / 4 = 7 pixels wide; at 20 a local one would
        // be 0.45 and is raised to 1.
        auto paint = Vantrel::Gfx::Paint::MakeStroke(
            Vantrel::Gfx::Color(RoadColour),
            static_cast<float>(std::max(1.0, RoadClasses[index].Metres / metresPerPixel)));
        // Round ends let roads stored as separate lines meet without a notch at the joint.
        paint.StrokeCap = Vantrel::Gfx::StrokeCap::Round;
        paint.StrokeJoin = Vantrel::Gfx::StrokeJoin::Round;
        canvas.DrawPath(PathOf(roads[index], frame, false), paint);
    }
    canvas.DrawPath(PathOf(buildings, frame, true), Vantrel::Gfx::Paint(Vantrel::Gfx::Color(BuildingColour)));
    return surface->EncodePng();
}

// The key and the tile must name the same square, since the picture is drawn from one and kept
// under the other. Reading, drawing and keeping are separate store calls, so two callers that both
// miss may each draw the tile and keep it.
std::string AerialTiles::Answer(InstallStore& store, std::string_view key, TileCoord tile,
                               const KeptTiles::Bounds& bounds) {
    if (auto kept = store.Read([&](Session& session) { return KeptTiles::Get(session, KeptTiles::Install, key); }))
        return Quoted(*kept);
    auto drawn = store.Read([&](Session& session) { return Draw(session, tile); });
    // The neutral picture is not kept under the key, so a tile that is empty now is queried again
    // next time and shows features added since.
    if (!drawn) return Quoted(NeutralTile());
    auto base64 = vt::Convert::ToBase64String(std::span<const uint8_t>(*drawn));
    // Kept as base64 text, the same form that is quoted for this answer, so a later hit needs no
    // drawing or encoding.
    store.Write([&](Session& session) { KeptTiles::Keep(session, KeptTiles::Install, key, base64, bounds); });
    return Quoted(base64);
}

} // namespace Vantrel::Install
