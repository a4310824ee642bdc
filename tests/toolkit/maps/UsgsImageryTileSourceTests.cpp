/*
 * Checks how the USGS imagery source builds addresses, judges answers and limits a fetch. Tests
 * that fetch register their routes on a loopback server, then call Source(), which starts that
 * server and points a real HTTP client at it. The answers are small generated PNGs whose share of
 * red rows steers the false-colour check. Tile coordinates are given as zoom, column, row, while
 * the cached tile paths put the row before the column, so the routes look swapped against the
 * fetches.
 */
#include "Toolkit/Maps/UsgsImageryTileSource.h"

#include "Gfx/Image.h"

#include "LoopbackHttpServer.h"

#include "vt/exception.h"
#include "vt/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace Vantrel;
using namespace Vantrel::Maps;

namespace {

// A 16 × 16 picture whose first `redRows` rows are strong red and the rest grey.
std::string Picture(int redRows, uint8_t alpha = 255) {
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &pixels[(y * 16 + x) * 4];
            const bool red = y < redRows;
            // Premultiplied BGRA.
            p[0] = static_cast<uint8_t>((red ? 20 : 120) * alpha / 255);
            p[1] = static_cast<uint8_t>((red ? 20 : 120) * alpha / 255);
            p[2] = static_cast<uint8_t>((red ? 230 : 120) * alpha / 255);
            // The colours were scaled by alpha above, so with alpha 0 all four bytes are 0 and
            // even a "red" row is fully transparent.
            p[3] = alpha;
        }
    // Tests compare a fetched body with a second call of this function, so the same picture must
    // encode to the same bytes each time.
    const auto png = Gfx::Image::FromPixels(16, 16, pixels, 16 * 4)->EncodePng();
    return std::string(png.begin(), png.end());
}

std::vector<uint8_t> AsBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

class UsgsSourceTest : public ::testing::Test {
protected:
    void SetUp() override {}
    // The address needs the server's port, so the server is started here before the address is
    // built. The flag keeps a second call in one test from starting it again.
    UsgsImageryTileSource Source() {
        if (!m_started) {
            m_server.Start();
            m_started = true;
        }
        const auto base = "http://127.0.0.1:" + std::to_string(m_server.Port());
        return UsgsImageryTileSource(std::make_shared<vt::http::HttpClient>(), base + "/export",
                                     base + "/tile");
    }

    vt::testing::LoopbackHttpServer m_server;
    bool m_started = false;
};

TEST(UsgsImageryTileSource, AddressesCachedAndExportedTiles) {
    UsgsImageryTileSource source(std::make_shared<vt::http::HttpClient>(), "https://x.test/export",
                                 "https://x.test/tile/");
    // A missing final slash is added to the export address, and the one already present on the
    // tile address is not doubled in the next check.
    EXPECT_EQ(source.Endpoint(), "https://x.test/export/");
    // Up to zoom 16 the cached tile is addressed, as zoom/row/column: column 100, row 200 becomes
    // 16/200/100.
    EXPECT_EQ(source.TileUri({16, 100, 200}), "https://x.test/tile/16/200/100");
    // Above zoom 16 the address asks for an export by bounding box. Tile 17/0/0 is the top left
    // corner of the Web Mercator square: 40075016.686 m / 131072 tiles = 305.748 m, so the box
    // runs from -20037508.343 to -20037202.595 in x and ends at 20037508.343 in y.
    EXPECT_EQ(source.TileUri({17, 0, 0}),
              "https://x.test/export/exportImage?bbox=-20037508.343,20037202.595,-20037202.595,20037508.343"
              "&bboxSR=3857&imageSR=3857&size=256,256&format=jpgpng&f=image");
    EXPECT_EQ(source.Id(), "usgs-aerials-2");
    EXPECT_EQ(source.MaxZoom(), 19);
    EXPECT_EQ(source.MaxConcurrentFetches(), 12);
    EXPECT_THROW(UsgsImageryTileSource(nullptr, "a", "b"), vt::ArgumentNullException);
    EXPECT_THROW(UsgsImageryTileSource(std::make_shared<vt::http::HttpClient>(), " ", "b"),
                 vt::ArgumentException);
    EXPECT_THROW(UsgsImageryTileSource(std::make_shared<vt::http::HttpClient>(), "a", ""),
                 vt::ArgumentException);
}

TEST(UsgsImageryTileSource, FalseColourShareCountsStrongRedsAmongOpaqueSamples) {
    EXPECT_DOUBLE_EQ(UsgsImageryTileSource::FalseColourShare(AsBytes(Picture(0))), 0);
    EXPECT_DOUBLE_EQ(UsgsImageryTileSource::FalseColourShare(AsBytes(Picture(8))), 0.5);
    // Every row is red but nothing is opaque, so there are no samples to count and the share is 0,
    // not a division by zero.
    EXPECT_DOUBLE_EQ(UsgsImageryTileSource::FalseColourShare(AsBytes(Picture(16, 0))), 0);
    EXPECT_DOUBLE_EQ(UsgsImageryTileSource::FalseColourShare(AsBytes("not an image")), 0);
    // A picture far beyond a tile's size is not decoded at all.
    std::vector<uint8_t> wide(2048 * 4 * 4, 255);
    const auto big = Gfx::Image::FromPixels(2048, 4, wide, 2048 * 4)->EncodePng();
    EXPECT_DOUBLE_EQ(UsgsImageryTileSource::FalseColourShare(big), 0);
}

TEST_F(UsgsSourceTest, AnswersByStatusAndMediaType) {
    m_server.Map("GET", "/tile/3/2/1", [](const auto&, auto& out) {
        out.Body = Picture(0);
        out.ContentType = "image/png";
    });
    // A 404 and a 204 both mean "no tile here" and give an empty result, while the 500 below is an
    // error and throws.
    m_server.Map("GET", "/tile/3/2/2", [](const auto&, auto& out) { out.Status = 404; });
    m_server.Map("GET", "/tile/3/2/3", [](const auto&, auto& out) { out.Status = 204; });
    m_server.Map("GET", "/tile/3/2/4", [](const auto&, auto& out) { out.Status = 500; });
    m_server.Map("GET", "/tile/3/2/5", [](const auto&, auto& out) {
        // Holds two control characters and a byte that is not valid UTF-8, to check how a server's
        // text is quoted in an error.
        out.Body = "<html>\x01\x02 maintenance \xff</html>";
        out.ContentType = "text/html";
    });
    auto source = Source();
    EXPECT_EQ(source.FetchAsync({3, 1, 2}).GetResult(), AsBytes(Picture(0)));
    EXPECT_FALSE(source.FetchAsync({3, 2, 2}).GetResult());
    EXPECT_FALSE(source.FetchAsync({3, 3, 2}).GetResult());
    EXPECT_THROW(source.FetchAsync({3, 4, 2}).GetResult(), vt::HttpRequestException);
    try {
        // The message names the tile in coordinate order, 3/5/2, although the request went to
        // 3/2/5.
        source.FetchAsync({3, 5, 2}).GetResult();
        FAIL() << "an HTML page is not a tile";
    } catch (const vt::Exception& e) {
        // Control characters and invalid bytes from the server never reach the sentence as they are.
        EXPECT_EQ(e.Message().rfind(
                      "USGS answered tile 3/5/2 with text/html, not an image: <html> maintenance ", 0),
                  0u)
            << e.Message();
        EXPECT_EQ(e.Message().find('\x01'), std::string::npos);
    }
}

TEST_F(UsgsSourceTest, RetriesFalseColourAboveZoom16AndKeepsTheLeastRed) {
    std::atomic<int> calls{0};
    std::atomic<bool> plain{false};
    std::vector<std::string> targets;
    std::mutex lock;
    // Sampled every fourth row: 50 % red, then 25 %, then 50 % again; the second answer is kept.
    m_server.Map("GET", "/export/exportImage", [&](const vt::testing::LoopbackRequest& in, auto& out) {
        {
            std::lock_guard guard(lock);
            targets.push_back(in.Target);
        }
        const int call = calls++;
        // Rows 0, 4, 8 and 12 are sampled. Five red rows cover rows 0 and 4 (50 %), three cover
        // only row 0 (25 %), and eight cover rows 0 and 4 again.
        out.Body = plain ? Picture(0) : Picture(call == 0 ? 5 : call == 1 ? 3 : 8);
        out.ContentType = "image/png";
    });
    auto source = Source();
    const auto bytes = source.FetchAsync({17, 0, 0}).GetResult();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, AsBytes(Picture(3)));
    // One request and two retries. The assertion also guards the indexing below.
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_TRUE(targets[1].ends_with("&attempt=1"));
    EXPECT_TRUE(targets[2].ends_with("&attempt=2"));

    // No red at all: no retry.
    calls = 0;
    plain = true;
    EXPECT_TRUE(source.FetchAsync({18, 0, 0}).GetResult());
    EXPECT_EQ(calls, 1);
}

TEST_F(UsgsSourceTest, CapsTheBodyAndTimesOutAStalledServer) {
    m_server.Map("GET", "/tile/4/1/1", [](const auto&, vt::testing::LoopbackResponse& out) {
        out.ContentType = "image/png";
        out.Stream = [](const std::function<bool(std::string_view)>& write) {
            const std::string chunk(256 * 1024, 'x');
            // Offers 64 × 256 KiB = 16 MiB, so the source's cap must lie below that. The loop ends
            // early once a write reports failure.
            for (int i = 0; i < 64; ++i)
                if (!write(chunk)) return;
        };
    });
    m_server.Map("GET", "/tile/4/2/2", [](const auto&, vt::testing::LoopbackResponse& out) {
        out.ContentType = "image/png";
        out.Stream = [](const std::function<bool(std::string_view)>& write) {
            // The answer begins and then stalls for far longer than the 200 ms limit, so the limit
            // has to cover reading the body too.
            write("x");
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        };
    });
    auto source = Source();
    EXPECT_THROW(source.FetchAsync({4, 1, 1}).GetResult(), vt::InvalidDataException);
    // Set only after the large body was fetched, so that the first check fails on size and not on
    // time.
    source.SetRequestTimeout(vt::TimeSpan::FromMilliseconds(200));
    EXPECT_THROW(source.FetchAsync({4, 2, 2}).GetResult(), vt::TimeoutException);
}

} // namespace
