/*
 * Exercises the Icon and Image elements by drawing them on small surfaces and reading pixels back.
 * Icon tests follow the choice of colour from theme, own colour and enabled state. Image tests
 * cover the placement arithmetic, the clipping, and the way a source name becomes a bitmap through
 * the scene's asset loader. The loader fixture logs each request, so caching shows as the length
 * of that log.
 */
#include "IconTestSupport.h"

#include "Gfx/Image.h"
#include "Toolkit/Controls/Icon.h"
#include "Toolkit/Controls/Image.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include <string>
#include <vector>

namespace Vantrel {
namespace {

// The colour at the middle of a Circle icon, which is one filled dot in every drawing mode.
Gfx::Color DrawnColor(Icon& icon) {
    // A fresh surface for each call, so the colour drawn before cannot show through. The icon's
    // bounds and glyph are overwritten, while its colour and enabled state are left for the caller
    // to set.
    auto surface = Testing::MakeSurface(20, 20);
    icon.SetBounds(Gfx::Rect::FromXYWH(0, 0, 20, 20));
    icon.SetGlyph(IconGlyph::Circle);
    icon.OnDraw(surface->GetCanvas());
    return surface->PixelAt(10, 10);
}

TEST(IconElementTest, DefaultsLeavePointerInputToTheControlBelow) {
    Icon icon;
    EXPECT_EQ(icon.Glyph(), IconGlyph::None);
    EXPECT_FALSE(icon.Color());
    EXPECT_FLOAT_EQ(icon.StrokeWidth(), 1.6f);
    EXPECT_FALSE(icon.IsHitTestVisible());
}

TEST(IconElementTest, ColourFollowsTheThemeUnlessSetAndDisabledAlwaysWins) {
    const auto& colors = ThemeData::Default()->Colors;
    Icon icon;
    EXPECT_EQ(DrawnColor(icon), colors.Text);
    icon.SetColor(Gfx::Color(0xFF3366CC));
    EXPECT_EQ(DrawnColor(icon), Gfx::Color(0xFF3366CC));
    icon.SetIsEnabled(false);
    EXPECT_EQ(DrawnColor(icon), colors.TextDisabled);
    // Taking the colour away while disabled must not bring the theme's normal text colour back.
    icon.SetColor(std::nullopt);
    EXPECT_EQ(DrawnColor(icon), colors.TextDisabled);
}

// A w × h image of one opaque colour.
std::shared_ptr<Gfx::Image> SolidImage(int w, int h, Gfx::Color color) {
    // Width and height are widened before multiplying, so the byte count is not computed in int.
    // Four bytes make a pixel.
    std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // The bytes go blue, green, red, alpha. Alpha is fixed at opaque whatever the given colour
        // carries.
        pixels[i] = color.Blue();
        pixels[i + 1] = color.Green();
        pixels[i + 2] = color.Red();
        pixels[i + 3] = 0xFF;
    }
    return Gfx::Image::FromPixels(w, h, pixels, std::size_t(w) * 4);
}

TEST(IconImageTest, StretchModesPlaceTheImageInTheBounds) {
    struct Case {
        Stretch Mode;
        Gfx::Rect Expected;
    };
    // For a 100 x 50 image in 200 x 200 the side scales are 2 and 4. Uniform takes 2, giving 200 x
    // 100 with (200 - 100) / 2 = 50 above. UniformToFill takes 4, giving 400 x 200 that overhangs
    // 100 on either side. None keeps the size and centres it at 50, 75.
    const Case cases[] = {
        {Stretch::Uniform, Gfx::Rect::FromXYWH(0, 50, 200, 100)},
        {Stretch::UniformToFill, Gfx::Rect::FromXYWH(-100, 0, 400, 200)},
        {Stretch::None, Gfx::Rect::FromXYWH(50, 75, 100, 50)},
        {Stretch::Fill, Gfx::Rect::FromXYWH(0, 0, 200, 200)},
    };
    Image image;
    EXPECT_EQ(image.Stretch(), Stretch::Uniform);
    image.SetBounds(Gfx::Rect::FromXYWH(0, 0, 200, 200));
    for (const auto& c : cases) {
        image.SetStretch(c.Mode);
        EXPECT_EQ(image.Destination(100, 50), c.Expected) << vt::EnumName(c.Mode);
    }
    // A zero side in the image or in the bounds gives no rectangle at all, so callers have to test
    // the result before using it.
    EXPECT_FALSE(image.Destination(0, 50));
    EXPECT_FALSE(image.Destination(100, 0));
    image.SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 200));
    EXPECT_FALSE(image.Destination(100, 50));
}

TEST(IconImageTest, DrawsTheBitmapClippedToTheBoundsOrTheRoundedPicture) {
    const Gfx::Color red = 0xFFE02020;
    Image image;
    image.SetBitmap(SolidImage(100, 50, red));
    image.SetBounds(Gfx::Rect::FromXYWH(10, 10, 200, 200));

    image.SetStretch(Stretch::UniformToFill);
    // Filling scales the picture to 400 x 200, from x = -90 to 310. It would cover the pixel at 5,
    // 100 if the clip to the bounds, which start at 10, were missing.
    auto filled = Testing::MakeSurface(220, 220);
    image.OnDraw(filled->GetCanvas());
    EXPECT_EQ(filled->PixelAt(11, 11), red);
    EXPECT_EQ(filled->PixelAt(5, 100).Alpha(), 0) << "the overflow is clipped to the bounds";
    // The saves made for the clip have been restored, so elements drawn later on this canvas are
    // not clipped by it.
    EXPECT_EQ(filled->GetCanvas().SaveCount(), 1);

    // Letter-boxed at top 60 (10 + 50) to 160: the corners of that picture are round.
    image.SetStretch(Stretch::Uniform);
    image.SetCornerRadius(8);
    auto rounded = Testing::MakeSurface(220, 220);
    image.OnDraw(rounded->GetCanvas());
    EXPECT_EQ(rounded->PixelAt(110, 100), red);
    EXPECT_EQ(rounded->PixelAt(10, 60).Alpha(), 0) << "the picture's corner is cut";
    // 20 pixels below the picture's top, well past the 8-pixel radius, the left edge is straight
    // again and filled.
    EXPECT_EQ(rounded->PixelAt(12, 80), red);
    EXPECT_EQ(rounded->PixelAt(110, 40).Alpha(), 0) << "nothing above the letter-boxed picture";
}

class LoaderCountingTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_shared<UiScene>();
        image = std::make_shared<Image>();
        image->SetBounds(Gfx::Rect::FromXYWH(0, 0, 40, 40));
        scene->SetRoot(image);
        // Logs the name before answering, so failed lookups count as requests too. One name
        // resolves to null; the others give a small green image.
        scene->SetAssetLoader([this](const std::string& source) -> std::shared_ptr<Gfx::Image> {
            asked.push_back(source);
            return source == "missing.png" ? nullptr : SolidImage(4, 4, 0xFF00FF00);
        });
    }
    void Frame() { scene->Render(surface->GetCanvas(), 0.016f); }

    std::unique_ptr<Gfx::Surface> surface = Testing::MakeSurface(40, 40);
    std::shared_ptr<UiScene> scene;
    std::shared_ptr<Image> image;
    std::vector<std::string> asked;
};

TEST_F(LoaderCountingTest, EachDistinctSourceIsResolvedOnce) {
    image->SetSource("a.png");
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(asked, (std::vector<std::string>{"a.png"}));
    EXPECT_EQ(surface->PixelAt(20, 20), Gfx::Color(0xFF00FF00));

    image->SetSource("b.png");
    Frame();
    image->SetSource("a.png");
    Frame();
    // One result is kept, for the current source. Going back to a.png asks the loader a third
    // time, even though it was loaded before.
    EXPECT_EQ(asked, (std::vector<std::string>{"a.png", "b.png", "a.png"}));

    // A source that resolves to nothing is remembered as nothing.
    image->SetSource("missing.png");
    Frame();
    Frame();
    EXPECT_FALSE(image->Resolved());
    // Two frames and a direct call to Resolved add a single request, 3 + 1 = 4. Without
    // remembering the failure, a missing file would be looked for in each frame.
    EXPECT_EQ(asked.size(), 4u);

    // A bitmap wins without touching the cache; an empty source clears it.
    auto bitmap = SolidImage(2, 2, 0xFF0000FF);
    image->SetBitmap(bitmap);
    EXPECT_EQ(image->Resolved(), bitmap);
    image->SetBitmap(nullptr);
    EXPECT_FALSE(image->Resolved());
    EXPECT_EQ(asked.size(), 4u);
    image->SetSource(std::string());
    EXPECT_FALSE(image->Resolved());
    image->SetSource("missing.png");
    EXPECT_FALSE(image->Resolved());
    // Clearing the source dropped the remembered failure, so the same name is asked for once more,
    // 4 + 1 = 5.
    EXPECT_EQ(asked.size(), 5u);
}

TEST(IconImageTest, WithoutASceneTheSourceResolvesToNothing) {
    Image image;
    // The loader belongs to the scene, so an image outside one has nobody to ask and must cope
    // with that quietly.
    image.SetSource("a.png");
    EXPECT_FALSE(image.Resolved());
}

} // namespace
} // namespace Vantrel
