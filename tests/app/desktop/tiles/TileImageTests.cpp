#include "Application/Screens/CachedTileSource.h"
#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Gfx/Surface.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Vantrel::Application::CachedTileSource;
namespace Gfx = Vantrel::Gfx;

std::vector<uint8_t> Png(int width, int height) {
    auto surface = Gfx::Surface::MakeRaster(width, height);
    surface->GetCanvas().Clear(Gfx::Color(0xFF336699));
    return surface->EncodePng();
}

uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// A small PNG whose header claims another size, its checksum made right: what a hostile tile server
// sends to make the client allocate and inflate a huge image from a few bytes.
std::vector<uint8_t> PngClaiming(int width, int height) {
    auto bytes = Png(4, 4);
    // Signature (8), IHDR length (4) and type (4), then width and height; the CRC covers type and data.
    PutBigEndian(bytes, 16, static_cast<uint32_t>(width));
    PutBigEndian(bytes, 20, static_cast<uint32_t>(height));
    PutBigEndian(bytes, 29, Crc32(bytes.data() + 12, 17));
    return bytes;
}

TEST(TileImage, ImagesLargerThanATileAreRefusedFromTheirHeader) {
    EXPECT_TRUE(CachedTileSource::IsTileImage(Png(256, 256)));
    EXPECT_TRUE(CachedTileSource::IsTileImage(Png(1024, 1024)));
    EXPECT_FALSE(CachedTileSource::IsTileImage(Png(1025, 4)));
    EXPECT_FALSE(CachedTileSource::IsTileImage(Png(4, 1025)));

    const auto claiming = PngClaiming(8192, 8192);
    EXPECT_FALSE(CachedTileSource::IsTileImage(claiming));
    // The decoder refuses it for its size, read from the header, not for pixels it tried to decode.
    Gfx::ImageDecodeLimits limits;
    limits.MaxDimension = CachedTileSource::MaxTileSide;
    try {
        (void)Gfx::Image::Decode(claiming, limits);
        ADD_FAILURE() << "decoded";
    } catch (const vt::InvalidDataException& error) {
        EXPECT_EQ(error.Message(),
                  "The PNG image is 8192 × 8192 pixels, more than the limit of 1024 pixels a "
                  "side and 67108864 pixels in all.");
    }
}

} // namespace
