// The data side of the maps: projecting a frame's worth of vertices, reading a large GeoJSON geometry,
// and a disk-cache hit that is read and decoded as the tile layer does.

#include "FrameTimes.h"

#include "Toolkit/Geography/GeoJson.h"
#include "Toolkit/Maps/TileDiskCache.h"
#include "Toolkit/Geography/WebMercator.h"

#include "Gfx/Image.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace Vantrel;
using namespace Vantrel::Maps;

namespace {

// Points come from a fixed seed, so every run projects the same 200,000 positions, and the time
// covers arithmetic alone.
void ProjectVertices(benchmark::State& state) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lat(24, 31);
    std::uniform_real_distribution<double> lon(-87, -80);
    std::vector<GeoPoint> points(200'000);
    for (auto& point : points)
        point = {lat(random), lon(random)};
    // Zoom is the same for every point, so the world size is worked out once, outside the timed
    // part.
    const double size = WebMercator::WorldSize(11.3);
    bench::MeasureFrames(state, [&] {
        double sum = 0;
        for (const auto& point : points) {
            const auto p = WebMercator::ProjectAt(point, size);
            sum += p.X + p.Y;
        }
        // Handing over the sum keeps the compiler from dropping the projection loop as unused
        // work.
        benchmark::DoNotOptimize(sum);
    });
}
BENCHMARK(ProjectVertices)->Unit(benchmark::kMillisecond);

// Length is checked only between polygons, so the text ends somewhat past the size asked, by at
// most about one polygon of 200 points.
std::string LargeMultiPolygon(size_t bytes) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> jitter(-0.01, 0.01);
    std::string text = R"({"type":"MultiPolygon","coordinates":[)";
    bool firstPolygon = true;
    while (text.size() < bytes) {
        if (!firstPolygon) text += ',';
        firstPolygon = false;
        text += "[[";
        for (int i = 0; i < 200; ++i) {
            if (i) text += ',';
            // GeoJSON puts longitude first. std::to_string writes six decimals, so each number has
            // a steady length.
            text += "[" + std::to_string(-80.123456 + jitter(random)) + "," +
                    std::to_string(25.654321 + jitter(random)) + "]";
        }
        text += "]]";
    }
    return text + "]}";
}

void ReadGeoJson10MB(benchmark::State& state) {
    const auto text = LargeMultiPolygon(10u << 20);
    bench::MeasureFrames(state, [&] { benchmark::DoNotOptimize(GeoJson::Parse(text)); });
    // Counts the real text length, not the 10 MB asked for, because the generator overshoots.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(ReadGeoJson10MB)->Unit(benchmark::kMillisecond);

void DiskCacheHit(benchmark::State& state) {
    const auto root = std::filesystem::temp_directory_path() / "carrowen-bench-tiles";
    // Clears what an interrupted run may have left, so the cache starts from an empty folder.
    std::filesystem::remove_all(root);
    std::vector<uint8_t> pixels(256 * 256 * 4);
    std::mt19937 random(3);
    for (auto& byte : pixels)
        byte = static_cast<uint8_t>(random() & 0x3F);
    // Every fourth byte is alpha; 255 overwrites the noise there and makes the tile opaque.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    const auto png = Gfx::Image::FromPixels(256, 256, pixels, 256 * 4)->EncodePng();
    TileDiskCache cache(root.string(), 512u << 20);
    for (int x = 0; x < 64; ++x)
        cache.Write("usgs-aerials-2", {12, x, 1753}, png);
    int x = 0;
    bench::MeasureFrames(state, [&] {
        // Cycles through x 0 to 63 (step 64 reads 0 again), exactly the keys written above; change
        // both loops together.
        const auto bytes = cache.TryRead("usgs-aerials-2", {12, x++ % 64, 1753});
        benchmark::DoNotOptimize(Gfx::Image::Decode(*bytes));
    });
    std::filesystem::remove_all(root);
}
BENCHMARK(DiskCacheHit)->Unit(benchmark::kMillisecond);

} // namespace
