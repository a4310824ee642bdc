/*
 * Pins down the tile coordinate type, the source that has no tiles, and two caches: one in memory
 * that counts images, one on disk that counts bytes. The disk tests run in a fixture that gives
 * each test its own temporary folder. They compare the cache's running total with the files really
 * present, because eviction works from that total. Most expected totals are small sums of the
 * sizes written, so a changed eviction order shows up as a wrong number or a missing path.
 */
#include "Toolkit/Geography/ITileSource.h"
#include "Toolkit/Maps/TileDiskCache.h"
#include "Toolkit/Maps/TileMemoryCache.h"

#include "Gfx/Image.h"

#include "TempDirectory.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <unordered_set>
#include <vector>

using namespace Vantrel;
using namespace Vantrel::Maps;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<Gfx::Image> Pixel() {
    const uint8_t bgra[4] = {0, 0, 255, 255};
    return Gfx::Image::FromPixels(1, 1, bgra, 4);
}

// The fill value tells payloads of equal size apart, so a read that returned another tile's bytes
// would fail the comparison.
std::vector<uint8_t> Bytes(size_t count, uint8_t fill = 7) {
    return std::vector<uint8_t>(count, fill);
}

TEST(TileCoord, PrintsZxyAndHashesByValue) {
    EXPECT_EQ((TileCoord{12, 1143, 1753}).ToString(), "12/1143/1753");
    EXPECT_EQ((TileCoord{-1, 2, -3}).ToString(), "-1/2/-3");
    EXPECT_EQ((TileCoord{1, 2, 3}), (TileCoord{1, 2, 3}));
    EXPECT_EQ((TileCoord{1, 2, 3}).GetHashCode(), (TileCoord{1, 2, 3}).GetHashCode());
    // The two entries swap their last two numbers, so an equality that ignored the order would
    // leave one entry. A mere hash collision would still give two.
    std::unordered_set<TileCoord, TileCoordHash> set{{1, 2, 3}, {1, 3, 2}};
    EXPECT_EQ(set.size(), 2u);
}

TEST(NullTileSource, HasNoTilesAndIsShared) {
    const auto& none = NullTileSource::Instance();
    EXPECT_EQ(none, NullTileSource::Instance());
    EXPECT_EQ(none->Id(), "none");
    EXPECT_EQ(none->MaxConcurrentFetches(), 6);
    auto task = none->FetchAsync({3, 1, 1});
    // The task must be finished already on return, so a caller never waits for this source.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.GetResult().has_value());
}

TEST(TileMemoryCache, EvictsTheLeastRecentlyUsed) {
    TileMemoryCache cache(2);
    auto a = Pixel();
    auto b = Pixel();
    auto c = Pixel();
    cache.Add({1, 0, 0}, a);
    cache.Add({1, 1, 0}, b);
    // This read is part of the setup as well as a check: it makes 1/0/0 the most recently used, so
    // the third Add evicts 1/1/0 although 1/0/0 was added first.
    EXPECT_EQ(cache.TryGet({1, 0, 0}), a);
    cache.Add({1, 1, 1}, c);
    EXPECT_EQ(cache.TryGet({1, 1, 0}), nullptr);
    EXPECT_EQ(cache.TryGet({1, 0, 0}), a);
    EXPECT_EQ(cache.TryGet({1, 1, 1}), c);
    // The cache let go of the evicted image.
    EXPECT_EQ(b.use_count(), 1);
    // The same image again for its coordinate stays.
    cache.Add({1, 0, 0}, a);
    EXPECT_EQ(cache.TryGet({1, 0, 0}), a);
    EXPECT_EQ(cache.Count(), 2);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    // A capacity of 0 is raised to 1.
    EXPECT_EQ(TileMemoryCache(0).Capacity(), 1);
}

class TileDiskCacheTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory m_temp;
    // A subfolder that the fixture does not create, so the cache has to make it when it first
    // writes.
    fs::path Root() const { return m_temp / "tiles"; }
};

TEST_F(TileDiskCacheTest, KeepsTheNewestTilesWithinTheCapacity) {
    TileDiskCache cache(Root().string(), 1000);
    // 1001 bytes can never fit into 1000, so the tile is not stored at all.
    cache.Write("usgs-aerials-2", {1, 0, 0}, Bytes(1001));
    EXPECT_FALSE(fs::exists(cache.PathOf("usgs-aerials-2", {1, 0, 0})));

    cache.Write("usgs-aerials-2", {1, 0, 0}, Bytes(400, 1));
    cache.Write("usgs-aerials-2", {1, 0, 1}, Bytes(400, 2));
    // The third tile brings the total to 1200, so the oldest one goes and 800 bytes remain.
    cache.Write("usgs-aerials-2", {1, 1, 0}, Bytes(400, 3));
    EXPECT_FALSE(cache.TryRead("usgs-aerials-2", {1, 0, 0}));
    EXPECT_FALSE(fs::exists(cache.PathOf("usgs-aerials-2", {1, 0, 0})));
    EXPECT_EQ(cache.TryRead("usgs-aerials-2", {1, 0, 1}), Bytes(400, 2));
    EXPECT_EQ(cache.TotalBytes(), 800);
    EXPECT_EQ(cache.PathOf("usgs-aerials-2", {12, 1143, 1753}),
              Root() / "usgs-aerials-2" / "12" / "1143" / "1753.tile");

    // One tile that needs nearly all the room evicts until it fits, and never itself.
    cache.Write("usgs-aerials-2", {2, 0, 0}, Bytes(1000, 4));
    // 800 + 1000 = 1800, so both 400-byte tiles have to go: 1400, then 1000, which is exactly the
    // limit and allowed.
    EXPECT_EQ(cache.TotalBytes(), 1000);
    EXPECT_EQ(cache.TryRead("usgs-aerials-2", {2, 0, 0}), Bytes(1000, 4));
    // No partial file is left behind.
    for (const auto& entry : fs::recursive_directory_iterator(Root()))
        EXPECT_FALSE(entry.path().string().ends_with(".part")) << entry.path();
}

TEST_F(TileDiskCacheTest, AFileDeletedByHandIsAMissAndIsIndexedAgainOnWrite) {
    TileDiskCache cache(Root().string(), 10'000);
    cache.Write("s", {3, 1, 1}, Bytes(10));
    // The file vanishes behind the cache's back while its 10 bytes are still counted. The failed
    // read below is what drops the entry, so the total is checked only after it.
    fs::remove(cache.PathOf("s", {3, 1, 1}));
    EXPECT_FALSE(cache.TryRead("s", {3, 1, 1}));
    EXPECT_EQ(cache.TotalBytes(), 0);
    cache.Write("s", {3, 1, 1}, Bytes(12));
    EXPECT_EQ(cache.TryRead("s", {3, 1, 1}), Bytes(12));
}

TEST_F(TileDiskCacheTest, ALaterRunFindsEarlierFilesOldestFirstAndClearsStalePartials) {
    {
        TileDiskCache first(Root().string(), 10'000);
        first.Write("s", {1, 0, 0}, Bytes(300, 1));
        first.Write("s", {1, 0, 1}, Bytes(300, 2));
        first.Write("s", {1, 1, 0}, Bytes(300, 3));
    }
    // Write times decide the order a later scan sees: make the first tile the oldest.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    // Used only to work out paths. Its limit of 1 byte shows that opening a cache evicts nothing:
    // if it did, the files would be gone and setting their times would throw.
    TileDiskCache probe(Root().string(), 1);
    fs::last_write_time(probe.PathOf("s", {1, 0, 0}), old);
    fs::last_write_time(probe.PathOf("s", {1, 1, 0}), old + std::chrono::minutes(5));
    // A crash left a partial file long ago, and one is being written right now by someone else.
    const auto stale = Root() / "s" / "1" / "0" / "9.tile.0123.part";
    // Same kind of name as the stale one but with a current write time, so only age can decide
    // which partial file is cleared.
    const auto fresh = Root() / "s" / "1" / "0" / "8.tile.4567.part";
    std::ofstream(stale) << "x";
    std::ofstream(fresh) << "x";
    fs::last_write_time(stale, old);

    TileDiskCache second(Root().string(), 700);
    EXPECT_EQ(second.TryRead("s", {1, 0, 1}), Bytes(300, 2));
    // All three tiles of 300 bytes are still counted, above the limit of 700: scanning and reading
    // do not trim, a write does.
    EXPECT_EQ(second.TotalBytes(), 900);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    // Oldest written first out: 1/0/0, then 1/1/0 (1/0/1 was read, so it is recent).
    second.Write("s", {2, 0, 0}, Bytes(100));
    EXPECT_FALSE(fs::exists(second.PathOf("s", {1, 0, 0})));
    EXPECT_TRUE(fs::exists(second.PathOf("s", {1, 1, 0})));
    // 900 + 100 = 1000, and dropping the 300 bytes of 1/0/0 gives exactly 700, so eviction stops
    // there.
    EXPECT_EQ(second.TotalBytes(), 700);
    second.Write("s", {2, 0, 1}, Bytes(100));
    EXPECT_FALSE(fs::exists(second.PathOf("s", {1, 1, 0})));
    EXPECT_TRUE(fs::exists(second.PathOf("s", {1, 0, 1})));
    // 700 + 100 = 800, and without 1/1/0 it is 500: the 300 bytes that were read plus two new
    // tiles of 100.
    EXPECT_EQ(second.TotalBytes(), 500);
}

TEST_F(TileDiskCacheTest, SourceIdsStayInsideTheirFolder) {
    EXPECT_EQ(TileDiskCache::Safe("usgs-aerials-2"), "usgs-aerials-2");
    EXPECT_EQ(TileDiskCache::Safe("a.b"), "a_b");
    EXPECT_EQ(TileDiskCache::Safe(""), "_");
    // Each dot and slash becomes one underscore, six here, so no path separator or parent step
    // survives.
    EXPECT_EQ(TileDiskCache::Safe("../../etc"), "______etc");
    TileDiskCache cache(Root().string(), 10'000);
    const auto path = cache.PathOf("../x/..", {1, 2, 3});
    // Normalising resolves any parent steps first, and rfind from position 0 then works as a
    // "starts with" test.
    EXPECT_EQ(path.lexically_normal().string().rfind(Root().string(), 0), 0u) << path;
    EXPECT_THROW(TileDiskCache("  ", 10), vt::ArgumentException);
}

TEST_F(TileDiskCacheTest, WritersOnSeveralThreadsKeepTheIndexWhole) {
    // Room for 50 tiles, while the threads write 8 × 40 = 320 different ones, so evictions run in
    // the middle of other threads' writes and reads.
    TileDiskCache cache(Root().string(), 50 * 100);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 40; ++i) {
                cache.Write("s", {5, t, i}, Bytes(100, static_cast<uint8_t>(i)));
                (void)cache.TryRead("s", {5, t, i / 2});
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_LE(cache.TotalBytes(), 50 * 100);
    // Every regular file is summed, partial ones included, so a leftover file or a lost index
    // entry breaks the equality below.
    int64_t onDisk = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Root()))
        if (entry.is_regular_file()) onDisk += static_cast<int64_t>(entry.file_size());
    EXPECT_EQ(onDisk, cache.TotalBytes());
}

} // namespace
