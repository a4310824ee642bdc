/*
 * Drives the raster tile layer through a map view with fake tile sources and checks what it
 * fetches, keeps, cancels and paints. Frames move everything along: a frame starts loads, pool
 * threads answer them, and later frames show what arrived, so the tests run frames in a loop with
 * short sleeps until the in-flight count reaches zero. One source answers at once with red tiles
 * or errors; the other leaves its fetches open until they are cancelled. Both are called from pool
 * threads, so what they record sits behind a mutex or in atomics.
 */
#include "MapTestSupport.h"

#include "Toolkit/Maps/RasterTileLayer.h"

#include "Gfx/Image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

using namespace Vantrel;
using namespace Vantrel::Maps;
using namespace Vantrel::Maps::Testing;

namespace {

// Pixels are written blue, green, red, alpha, with a row stride of 256 × 4 = 1024 bytes. Alpha is
// 255, so a drawn tile hides what lies under it and a test can compare exact colours.
std::vector<uint8_t> SolidPng(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> bgra(256 * 256 * 4);
    for (size_t i = 0; i < bgra.size(); i += 4) {
        bgra[i] = b;
        bgra[i + 1] = g;
        bgra[i + 2] = r;
        bgra[i + 3] = 255;
    }
    return Gfx::Image::FromPixels(256, 256, bgra, 256 * 4)->EncodePng();
}

// Red tiles for every coordinate, or failures while Failing is set; counts fetches per tile and
// records the threads they ran on.
class Tiles final : public ITileSource {
public:
    std::atomic<bool> Failing{false};
    std::atomic<int> Fetches{0};
    std::mutex Lock;
    std::set<std::thread::id> Threads;
    std::vector<TileCoord> Asked;
    int32_t Max = 19;

    std::string Id() const override { return "red"; }
    std::optional<std::string> Attribution() const override { return "Red tiles"; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return Max; }
    int32_t MaxConcurrentFetches() const override { return 4; }
    vt::Task<TileBytes> FetchAsync(TileCoord coord, vt::CancellationToken) override {
        // Counted before the failure check, so a failed attempt counts as well; the retry test
        // compares these totals.
        ++Fetches;
        {
            // Fetches may overlap on several pool threads, and neither the set nor the vector can
            // take concurrent inserts. The lock ends before the answer is built.
            std::lock_guard guard(Lock);
            Threads.insert(std::this_thread::get_id());
            Asked.push_back(coord);
        }
        if (Failing)
            return vt::Task<TileBytes>::FromException(std::make_exception_ptr(std::runtime_error("down")));
        // Never destroyed: fetches the layer no longer waits for may still run on the pool while the
        // test program exits.
        static const auto& png = *new auto(SolidPng(255, 0, 0));
        return vt::Task<TileBytes>::FromResult(TileBytes{png});
    }
};

// A 400 by 300 view at zoom 5 over the red source. The unfiltered aerial preset with its opacity
// raised to 1 lets the tile colour reach the surface unchanged, which the exact pixel checks
// depend on.
struct TileScene : MapFixture {
    std::shared_ptr<Tiles> Source = std::make_shared<Tiles>();
    TileScene() : MapFixture(400, 300) {
        View->SetZoom(5);
        View->SetTileSource(Source);
        View->Tiles().Style = RasterTileStyle::Aerials();
        View->Tiles().Style.Opacity = 1;
    }
    // Frames until no load is in flight (loads run on the thread pool).
    void Settle(float dt = 0.5f) {
        // The frame comes before the check because a count of zero means nothing until a frame has
        // had the chance to start loads. The loop gives up after 400 rounds without failing, so
        // callers still assert on what they need.
        for (int i = 0; i < 400; ++i) {
            Frame(dt);
            if (View->Tiles().InFlightCount() == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One more frame after the count drops to zero, so the last arrivals are painted and their
        // fade moves on by dt.
        Frame(dt);
    }
};

TEST(RasterTileStyleTest, PresetsAndColourMatrix) {
    EXPECT_TRUE(RasterTileStyle::Streets().IsFiltered());
    EXPECT_FALSE(RasterTileStyle::Aerials().IsFiltered());
    EXPECT_EQ(0.35f, RasterTileStyle::Streets().GroundOpacity);
    // The matrix holds rows of five. Full gray repeats the luminance weights in each colour row:
    // m[0] and m[5] are red's share in the red and green outputs, m[11] is green's share in blue,
    // and m[18] leaves alpha alone.
    RasterTileStyle gray{1, 1, 1, 1, 1, 1};
    const auto m = gray.ColorMatrix();
    EXPECT_FLOAT_EQ(0.2126f, m[0]);
    EXPECT_FLOAT_EQ(0.2126f, m[5]);
    EXPECT_FLOAT_EQ(0.7152f, m[11]);
    EXPECT_EQ(1, m[18]);
    // Contrast turns about middle gray: the scale is 0.5 and the offset 0.5 × (1 − 0.5) = 0.25, so
    // an input of 0.5 gives 0.5 × 0.5 + 0.25 = 0.5 again.
    RasterTileStyle contrast{1, 0, 1, 0.5f, 1, 1};
    EXPECT_FLOAT_EQ(0.5f, contrast.ColorMatrix()[0]);
    EXPECT_FLOAT_EQ(0.25f, contrast.ColorMatrix()[4]);
}

TEST(RasterTileLayerTest, TileZoomRoundsHalvesToEvenAndClampsToTheSource) {
    RasterTileLayer layer;
    auto source = std::make_shared<Tiles>();
    layer.SetSource(source);
    // Both halves go to the even neighbour, 16.5 down to 16 and 3.5 up to 4. The last two cases
    // are held to the source's range of 0 to 19.
    EXPECT_EQ(16, layer.TileZoomFor(16.5));
    EXPECT_EQ(4, layer.TileZoomFor(3.5));
    EXPECT_EQ(19, layer.TileZoomFor(21));
    EXPECT_EQ(0, layer.TileZoomFor(-3));
}

TEST(RasterTileLayerTest, NullSourceDrawsNothingAndZeroSizeLeavesLoadsAlone) {
    MapFixture map;
    Gfx::Canvas& canvas = map.Surface->GetCanvas();
    EXPECT_FALSE(map.View->Tiles().Draw(*map.View, canvas));
    TileScene tiles;
    // The bounds are emptied before a frame has run, so no tile was asked for yet. Draw still
    // returns true because a source is set; false is the answer for having none.
    tiles.View->SetBounds({});
    EXPECT_TRUE(tiles.View->Tiles().Draw(*tiles.View, canvas));
    EXPECT_EQ(0, tiles.Source->Fetches.load());
}

TEST(RasterTileLayerTest, TilesLoadOffTheFrameThreadAndDrawTinted) {
    TileScene map;
    map.Settle();
    EXPECT_GT(map.Source->Fetches.load(), 0);
    EXPECT_FALSE(map.Source->Threads.contains(std::this_thread::get_id()));
    EXPECT_EQ(Gfx::Color::FromArgb(255, 255, 0, 0), map.Pixel(200, 150));
    // A gray style shows at once, from the tiles already held.
    map.View->Tiles().Style.Grayscale = 1;
    // A single frame, with no settling: the style is applied while drawing. Pure red becomes
    // 0.2126 × 255 ≈ 54 in each channel.
    map.Frame();
    const auto gray = map.Pixel(200, 150);
    EXPECT_EQ(gray.Red(), gray.Green());
    EXPECT_NEAR(54, gray.Red(), 2);
}

TEST(RasterTileLayerTest, MemoryCacheGrowsToTwiceTheWantedSet) {
    TileScene map;
    map.View->SetBounds(Gfx::Rect::FromXYWH(0, 0, 8000, 5000));
    // At 256 pixels a tile, 8000 × 5000 spans 31.25 by 19.5 tiles. The bound below takes 32 × 20 =
    // 640 wanted tiles, doubled to 1280.
    map.View->Tiles().Draw(*map.View, map.Surface->GetCanvas());
    // 33 columns by 21 rows at least.
    EXPECT_GE(map.View->Tiles().MemoryCapacity(), 2 * 32 * 20);
    // The hundreds of loads this view started finish before the test ends: pool threads still
    // decoding tiles while the test program exits could crash it after every test passed.
    map.Settle();
    map.View->Tiles().Reset();
}

TEST(RasterTileLayerTest, FailedTilesAreRetriedWithAGrowingWait) {
    TileScene map;
    map.Source->Failing = true;
    map.Settle(0.1f);
    const int first = map.Source->Fetches.load();
    ASSERT_GT(first, 0);
    // Within 10 s nothing is asked again.
    for (int i = 0; i < 90; ++i)
        map.Frame(0.1f);
    // The 90 frames add 9 s to the layer's clock, still short of the wait. The 1.5 s frame below
    // carries it past 10 s, and the source is mended before that so the retry succeeds.
    EXPECT_EQ(first, map.Source->Fetches.load());
    map.Source->Failing = false;
    map.Frame(1.5f);
    map.Settle(0.1f);
    // Past the fade-in of the arrivals.
    map.Frame(1);
    EXPECT_GT(map.Source->Fetches.load(), first);
    EXPECT_EQ(Gfx::Color::FromArgb(255, 255, 0, 0), map.Pixel(200, 150));
}

TEST(RasterTileLayerTest, PanningOutCancelsAndSameSourceKeepsImages) {
    TileScene map;
    map.Settle();
    const int fetched = map.Source->Fetches.load();
    // Handing over the same source object again must not empty the cache: the fetch count stays
    // put and the tile is still there a frame later.
    map.View->SetTileSource(map.Source);
    map.Frame();
    EXPECT_EQ(fetched, map.Source->Fetches.load());
    EXPECT_EQ(Gfx::Color::FromArgb(255, 255, 0, 0), map.Pixel(200, 150));
    // A coarser tile stands in for a finer one that is not there yet.
    map.View->SetZoom(7);
    map.View->Tiles().Update(0);
    auto& canvas = map.Surface->GetCanvas();
    // Wiped so that the red found below comes from this Draw and not from the earlier frame. At
    // zoom 7 a held zoom 5 tile is stretched four times in each direction.
    canvas.Clear(Gfx::Colors::Transparent);
    map.View->Tiles().Draw(*map.View, canvas);
    EXPECT_EQ(Gfx::Color::FromArgb(255, 255, 0, 0), map.Pixel(200, 150));
}

} // namespace

namespace {

// Fetches that never finish on their own; records each one's token.
class HangingTiles final : public ITileSource {
public:
    std::mutex Lock;
    std::vector<std::pair<TileCoord, vt::CancellationToken>> Fetches;
    std::vector<std::shared_ptr<vt::TaskCompletionSource<TileBytes>>> Answers;
    std::vector<vt::CancellationTokenRegistration> Registrations;
    std::string Id() const override { return "hanging"; }
    std::optional<std::string> Attribution() const override { return std::nullopt; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 19; }
    // An open fetch keeps its place until it is cancelled, so the limit must have room for the
    // tiles in view, or the test's wait for all of them would run out.
    int32_t MaxConcurrentFetches() const override { return 64; }
    vt::Task<TileBytes> FetchAsync(TileCoord coord, vt::CancellationToken token) override {
        auto answer = std::make_shared<vt::TaskCompletionSource<TileBytes>>();
        // Cancelling is what ends a fetch here. The callback holds the answer by shared pointer
        // and does not take Lock, so it can run on the cancelling thread without waiting for a
        // fetch being recorded.
        auto registration = token.Register([answer, token] { answer->TrySetCanceled(token); });
        std::lock_guard guard(Lock);
        Registrations.push_back(std::move(registration));
        Fetches.emplace_back(coord, token);
        Answers.push_back(answer);
        return answer->Task();
    }
    size_t Count() {
        std::lock_guard guard(Lock);
        return Fetches.size();
    }
};

TEST(RasterTileLayerTest, TilesPannedOutOfViewAreCancelledAndAskedAgainOnReturn) {
    MapFixture map;
    map.View->SetZoom(8);
    auto source = std::make_shared<HangingTiles>();
    map.View->SetTileSource(source);
    map.Frame();
    // A load counts as in flight before its fetch has reached the source, so this waits up to 200
    // × 2 ms for the two counts to meet.
    for (int i = 0; i < 200 && source->Count() < size_t(map.View->Tiles().InFlightCount()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto first = source->Count();
    ASSERT_GT(first, 0u);
    map.View->PanBy(4000, 0);
    // The frame after the pan is where the layer finds its wanted tiles changed; 4000 pixels is
    // more than 15 tiles of 256.
    map.Frame();
    {
        std::lock_guard guard(source->Lock);
        for (size_t i = 0; i < first; ++i)
            EXPECT_TRUE(source->Fetches[i].second.IsCancellationRequested());
    }
    // The far tiles may have been cancelled before their fetch started; count from here.
    const auto far = source->Count();
    map.View->PanBy(-4000, 0);
    for (int i = 0; i < 200 && source->Count() < far + first; ++i) {
        map.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(source->Count(), far + first);
    // The open fetches would not end by themselves, so the source is taken away and a frame lets
    // the layer act on it before the fixture goes.
    map.View->SetTileSource(nullptr);
    map.Frame();
}

} // namespace
