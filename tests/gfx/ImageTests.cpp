/*
 * Checks images from encoded bytes or raw pixels through decoding, drawing with filters, colour
 * changes and sharing with a surface. A small generated checkerboard serves as a source whose
 * pixel values are known, while JPEG samples are read from the test data folder. Bad input is
 * expected to raise typed exceptions whose messages name the problem, and decode limits are tried
 * one at a time. The last test follows how long a surface's pixels stay in use by an image and by
 * drawing that is still pending.
 */
#include "TestSupport/GoldenImage.h"

#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Gfx/Surface.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace Vantrel::Gfx;

namespace {

std::shared_ptr<Image> Checker(int size, int cell) {
    std::vector<std::uint8_t> pixels(std::size_t(size) * std::size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The cell that holds (0, 0) is black. With size 4 and cell 2, pixel (2, 0) gives 1 +
            // 0, which is odd, so the top right cell is white.
            bool dark = ((x / cell) + (y / cell)) % 2 == 0;
            // Rows are packed without padding, which matches the stride of size × 4 handed over
            // below. The colour bytes are equal, so their order does not matter here.
            std::uint8_t* p = &pixels[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
            p[0] = dark ? 0 : 255;
            p[1] = dark ? 0 : 255;
            p[2] = dark ? 0 : 255;
            p[3] = 255;
        }
    return Image::FromPixels(size, size, pixels, std::size_t(size) * 4);
}

TEST(ImageTest, PngRoundTripKeepsPixelsIncludingAlpha) {
    auto surface = Surface::MakeRaster(8, 4);
    Canvas& canvas = surface->GetCanvas();
    canvas.DrawRect(Rect::FromLTRB(0, 0, 4, 4), Paint(Color(0xFF336699u), false));
    canvas.DrawRect(Rect::FromLTRB(4, 0, 8, 4), Paint(Color(0x80FF0000u), false));
    auto png = surface->EncodePng();
    auto image = Image::Decode(png);
    ASSERT_EQ(image->Width(), 8);
    ASSERT_EQ(image->Height(), 4);
    EXPECT_EQ(image->PixelAt(1, 1), Color(0xFF336699u));
    Color half = image->PixelAt(6, 2);
    EXPECT_EQ(half.Alpha(), 0x80);
    // The half-transparent red may be off by one from rounding, while the opaque colour above must
    // come back exactly.
    EXPECT_NEAR(half.Red(), 255, 1);
    // Encoding the unchanged surface again must give the same bytes, so a PNG can be compared as a
    // whole.
    EXPECT_EQ(surface->Snapshot()->EncodePng(), png);
}

TEST(ImageTest, DecodesJpeg) {
    auto bytes = Testing::ReadFileBytes(std::string(CARROWEN_TEST_DATA_DIR) + "/gfx/data/two-tone.jpg");
    ASSERT_FALSE(bytes.empty());
    auto image = Image::Decode(bytes);
    EXPECT_EQ(image->Width(), 32);
    EXPECT_EQ(image->Height(), 16);
    Color left = image->PixelAt(4, 8), right = image->PixelAt(28, 8);
    EXPECT_EQ(left.Alpha(), 255);
    // JPEG is lossy, so the colours are compared with a tolerance of 6 at points near the left and
    // right edges.
    EXPECT_NEAR(left.Red(), 200, 6);
    EXPECT_NEAR(right.Blue(), 220, 6);
}

// A progressive JPEG's scans are bounded: the last scan of a real file given again and again makes a
// small file whose every scan is another pass over the image.
TEST(ImageTest, AProgressiveJpegOfTooManyScansIsRefused) {
    const auto jpeg =
        Testing::ReadFileBytes(std::string(CARROWEN_TEST_DATA_DIR) + "/gfx/data/progressive.jpg");
    ASSERT_GT(jpeg.size(), 4u);
    const std::vector<std::uint8_t> sos = {0xFF, 0xDA};
    // FF DA is the marker that starts a scan, and the last two bytes of the file are its end
    // marker. The search runs from the back and stops short of those two, so the copied scan can
    // be repeated and the end marker put back once.
    const auto last = std::find_end(jpeg.begin(), jpeg.end() - 2, sos.begin(), sos.end());
    ASSERT_NE(last, jpeg.end() - 2);
    const std::vector<std::uint8_t> scan(last, jpeg.end() - 2);
    const auto repeated = [&](int times) {
        // The copies go between the file's own scans and its end marker, so the result remains a
        // well-formed sequence of scans.
        std::vector<std::uint8_t> bytes(jpeg.begin(), jpeg.end() - 2);
        for (int i = 0; i < times; ++i)
            bytes.insert(bytes.end(), scan.begin(), scan.end());
        bytes.insert(bytes.end(), jpeg.end() - 2, jpeg.end());
        return bytes;
    };
    const auto image = Image::Decode(jpeg);
    EXPECT_EQ(image->Width(), 256);
    EXPECT_EQ(image->Height(), 256);
    // Within the bound the extra scans are read; past it the decode stops and says why.
    EXPECT_EQ(Image::Decode(repeated(50))->Width(), 256);
    // The file's own scans count towards the 100 as well, so 91 more are enough to pass it. The
    // 5000 copies show that the decoder reaches the same refusal however long the file is.
    for (const int times : {91, 5000}) {
        SCOPED_TRACE(times);
        try {
            Image::Decode(repeated(times));
            ADD_FAILURE() << "no error";
        } catch (const vt::InvalidDataException& e) {
            EXPECT_EQ(e.Message(), "The JPEG image could not be read: it holds more than 100 scans.");
        }
    }
    ImageDecodeLimits fewer;
    // The unchanged file is refused under a bound of 5, so callers can set a stricter bound than
    // the default.
    fewer.MaxJpegScans = 5;
    EXPECT_THROW(Image::Decode(jpeg, fewer), vt::InvalidDataException);
}

TEST(ImageTest, BadBytesGiveAClearError) {
    auto png = Checker(4, 2)->EncodePng();
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2));
    std::vector<std::uint8_t> corrupt = png;
    // A PNG begins with an 8-byte signature and a 25-byte header chunk and ends with a 12-byte end
    // chunk. The damage lies between them, so the bytes are still recognised as a PNG and the
    // error must come from reading the content.
    for (std::size_t i = 40; i < corrupt.size() - 12; ++i)
        corrupt[i] ^= 0x5A;
    auto jpeg = Testing::ReadFileBytes(std::string(CARROWEN_TEST_DATA_DIR) + "/gfx/data/two-tone.jpg");
    std::vector<std::uint8_t> badJpeg(jpeg.begin(), jpeg.begin() + 40);
    std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // The messages are compared in part only. For the text, the four bytes in the expected message
    // are the codes of h, e, l and l, so an unknown format is reported by how it starts.
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"text", text, "neither PNG nor JPEG: it starts with the bytes 68 65 6C 6C"},
        {"truncated png", truncated, "PNG image"},
        {"corrupt png", corrupt, "PNG image"},
        {"truncated jpeg", badJpeg, "JPEG image could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Image::Decode(c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const vt::InvalidDataException& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
    }
    ImageDecodeLimits limits;
    // The JPEG is 32 wide, so a limit of 16 refuses it although its height of 16 would fit.
    limits.MaxDimension = 16;
    EXPECT_THROW(Image::Decode(jpeg, limits), vt::InvalidDataException);
    // Resetting the limits leaves the byte bound as the only changed one, so the next refusal
    // cannot come from the dimension.
    limits = {};
    limits.MaxBytes = 10;
    EXPECT_THROW(Image::Decode(png, limits), vt::InvalidDataException);
}

TEST(ImageTest, ScaledDrawingFiltersAndMipmapsAverageFineDetail) {
    auto image = Checker(64, 1); // one-pixel checkerboard: averages to mid grey
    auto surface = Surface::MakeRaster(16, 16);
    Canvas& canvas = surface->GetCanvas();
    canvas.DrawImageRect(*image, Rect::FromLTRB(0, 0, 8, 8), SamplingOptions::LinearMipmapLinear());
    Color shrunk = surface->PixelAt(4, 4);
    // Shrinking 64 to 8 puts 8 × 8 source pixels behind one target pixel, half of them white, for
    // an average of 127.5. Sampling a few neighbours alone could miss that balance.
    EXPECT_NEAR(shrunk.Red(), 128, 8);
    // Enlarging with linear filtering blends neighbours; nearest keeps hard steps.
    auto two = Checker(2, 1);
    canvas.Clear(Colors::White);
    canvas.DrawImageRect(*two, Rect::FromLTRB(0, 0, 16, 16), SamplingOptions::Linear());
    EXPECT_EQ(surface->PixelAt(0, 0).Red(), 0);
    // The centre of pixel 8 maps to 8.5 / 8 = 1.06 in the source, between the texel centres 0.5
    // and 1.5. That weighs white by about 0.56, for a value near 143, well inside the two bounds.
    EXPECT_GT(surface->PixelAt(8, 1).Red(), 20);
    EXPECT_LT(surface->PixelAt(8, 1).Red(), 235);
    canvas.DrawImageRect(*two, Rect::FromLTRB(0, 0, 16, 16), SamplingOptions{});
    // Nearest sampling switches between pixels 7 and 8, where the source position passes 1.
    EXPECT_EQ(surface->PixelAt(7, 1).Red(), 0);
    EXPECT_EQ(surface->PixelAt(8, 1).Red(), 255);
}

TEST(ImageTest, SourceRectAndTintColourFilter) {
    auto image = Checker(4, 2);
    auto surface = Surface::MakeRaster(8, 8);
    Canvas& canvas = surface->GetCanvas();
    // The top right cell (white) stretched over the whole surface.
    canvas.DrawImageRect(*image, Rect::FromLTRB(2, 0, 4, 2), Rect::FromLTRB(0, 0, 8, 8));
    EXPECT_EQ(surface->PixelAt(4, 4), Colors::White);
    Paint tint;
    // The filter keeps its own colour wherever the image is opaque, so even the black cell at (0,
    // 0) turns green. The image is 4 wide, so (6, 6) lies outside it and stays transparent.
    tint.ColorFilter = ColorFilter{0xFF00FF00u, BlendMode::SrcIn};
    canvas.Clear(Colors::Transparent);
    canvas.DrawImage(*image, 0, 0, {}, &tint);
    EXPECT_EQ(surface->PixelAt(0, 0), Color(0xFF00FF00u));
    EXPECT_EQ(surface->PixelAt(6, 6), Colors::Transparent);
}

TEST(ImageTest, FromPixelsChecksItsArguments) {
    std::vector<std::uint8_t> few(10);
    EXPECT_THROW(Image::FromPixels(0, 1, few, 4), vt::ArgumentOutOfRangeException);
    // Four rows of 16 bytes need 64, and only 10 are given. In the next call the stride of 8 is
    // shorter than a row of four pixels, which takes 16.
    EXPECT_THROW(Image::FromPixels(4, 4, few, 16), vt::ArgumentException);
    EXPECT_THROW(Image::FromPixels(4, 1, few, 8), vt::ArgumentException);
}

} // namespace

TEST(ImageTest, ColorMatrixMapsStraightColoursAndKeepsTransparency) {
    // Opaque red, half-transparent green, transparent.
    const std::uint8_t bgra[12] = {0, 0, 255, 255, 0, 128, 0, 128, 0, 0, 0, 0};
    auto image = Image::FromPixels(3, 1, bgra, 12);
    // Grayscale by equal weights, then halve brightness; alpha kept.
    std::array<float, 20> gray{};
    // The matrix has four rows of five: three colour weights, an alpha weight and an offset. Each
    // weight is 1/6, so full red gives 255 / 6 = 42.5 in red, green and blue alike. Entry 18
    // carries alpha over unchanged.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            gray[size_t(row * 5 + col)] = 0.5f / 3;
    gray[18] = 1;
    auto filtered = image->WithColorMatrix(gray);
    const auto red = filtered->PixelAt(0, 0);
    EXPECT_EQ(255, red.Alpha());
    EXPECT_NEAR(42, red.Red(), 2);
    EXPECT_EQ(red.Red(), red.Green());
    const auto green = filtered->PixelAt(1, 0);
    EXPECT_NEAR(128, green.Alpha(), 1);
    // The green is stored as 128 under an alpha of 128, which is full green once the alpha is
    // divided out, so it also maps to about 42 and not to 21.
    EXPECT_NEAR(42, green.Green(), 3);
    EXPECT_EQ(0, filtered->PixelAt(2, 0).Alpha());
    // A translation lifts every channel.
    std::array<float, 20> lift{};
    lift[0] = lift[6] = lift[12] = lift[18] = 1;
    // Entries 4, 9 and 14 are the offsets, with 1 standing for full brightness: red stops at 255
    // and green rises from 0 to about 128.
    lift[4] = lift[9] = lift[14] = 0.5f;
    const auto lifted = image->WithColorMatrix(lift)->PixelAt(0, 0);
    EXPECT_EQ(255, lifted.Red());
    EXPECT_NEAR(128, lifted.Green(), 1);
}

// A surface's shared image shows its pixels as they are, and the surface counts who holds them: the
// image while it lives, and a banded canvas's drawing of it until the bands draw it.
TEST(ImageTest, ASharedImageShowsTheSurfaceAndIsCountedWhileHeld) {
    auto source = Surface::MakeRaster(8, 8);
    EXPECT_EQ(source->PixelHolders(), 0);
    auto shared = source->ShareAsImage();
    EXPECT_EQ(source->PixelHolders(), 1);
    // Drawing after the image was made must show in it, which proves that the image reads the
    // surface's pixels and holds no copy. The flush comes before the read so that the clear has
    // reached them.
    source->GetCanvas().Clear(Color(0xFF336699));
    source->Flush();
    EXPECT_EQ(shared->PixelAt(3, 3), Color(0xFF336699));

    auto target = Surface::MakeRaster(8, 32);
    // More than one band is needed here, since the count of 2 below depends on the draw being kept
    // until the flush.
    ASSERT_GT(target->DrawInBands(2), 1);
    target->GetCanvas().DrawImage(*shared, 0, 0);
    EXPECT_EQ(source->PixelHolders(), 2);
    target->Flush();
    EXPECT_EQ(source->PixelHolders(), 1);
    EXPECT_EQ(target->PixelAt(7, 7), Color(0xFF336699));
    // The draw let go of its hold at the flush, so dropping the image brings the count back to
    // zero.
    shared.reset();
    EXPECT_EQ(source->PixelHolders(), 0);
}
