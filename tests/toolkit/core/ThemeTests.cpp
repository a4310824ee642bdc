#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/Elevation.h"
#include "Gfx/Canvas.h"
#include "Gfx/FontManager.h"
#include "Gfx/Surface.h"
#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace Vantrel;

TEST(ThemeTests, TheDefaultIsOneDarkSet) {
    const auto& first = ThemeData::Default();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ThemeData::Default(), first);
    EXPECT_FALSE(first->IsLight);
    EXPECT_EQ(first->Colors.AppBackground, ThemeData::Dark()->Colors.AppBackground);
}

TEST(ThemeTests, DarkAndLightTokenValues) {
    auto dark = ThemeData::Dark();
    auto light = ThemeData::Light();
    EXPECT_FALSE(dark->IsLight);
    EXPECT_TRUE(light->IsLight);
    EXPECT_EQ(dark->Colors.AppBackground, Gfx::Color(0xFF1E1F22));
    EXPECT_EQ(light->Colors.AppBackground, Gfx::Color(0xFFF5F5F7));
    EXPECT_EQ(dark->Colors.Selection, Gfx::Color(0x602E6FEF));
    EXPECT_EQ(light->Colors.Backdrop, Gfx::Color(0x55000000));
    EXPECT_EQ(light->Colors.StatusMismatch, Gfx::Color(0xFF7A5CC0));
    EXPECT_EQ(dark->Shadows.Level4.KeyColor, Gfx::Color(0x66000000));
    EXPECT_EQ(light->Shadows.Level4.AmbientColor, Gfx::Color(0x33000000));
    EXPECT_FLOAT_EQ(light->Shadows.Level3.KeyBlur, 16);
    EXPECT_FLOAT_EQ(dark->Shadows.Level4.AmbientBlur, 8);
    // Everything but colours and shadows is the same in both sets.
    EXPECT_FLOAT_EQ(light->Motion.Dialog(), dark->Motion.Dialog());
    EXPECT_FLOAT_EQ(light->CornerRadius.Large, 10);
    EXPECT_FLOAT_EQ(light->Spacing.XLarge, 24);
    EXPECT_FLOAT_EQ(light->Typography.TitleLargeSize, 24);
    EXPECT_FLOAT_EQ(dark->Interaction.PressedOpacity, 0.12f);
    EXPECT_EQ(ColorTokens::Names().size(), 27u);
    EXPECT_EQ(dark->Colors.TryGet("AccentHover"), Gfx::Color(0xFF2C69E2));
    EXPECT_FALSE(dark->Colors.TryGet("Nope").has_value());
}

TEST(ThemeTests, MotionDurationsOverridesAndReduction) {
    MotionTokens motion;
    EXPECT_FLOAT_EQ(motion.StateChange(), 0.1f);
    EXPECT_FLOAT_EQ(motion.Menu(), 0.18f);
    EXPECT_FLOAT_EQ(motion.Pane(), 0.18f);
    EXPECT_FLOAT_EQ(motion.Dialog(), 0.25f);
    EXPECT_FALSE(motion.IsReduced());
    motion.SetMenuOverride(0.5f);
    EXPECT_FLOAT_EQ(motion.Menu(), 0.5f);

    auto none = MotionTokens::None();
    EXPECT_FLOAT_EQ(none.Dialog(), 0);
    EXPECT_TRUE(none.IsReduced());
    // Zeroing the four named durations alone is not enough: the long base duration still counts.
    MotionTokens overridden;
    overridden.SetStateChangeOverride(0.0f);
    overridden.SetMenuOverride(0.0f);
    overridden.SetPaneOverride(0.0f);
    overridden.SetDialogOverride(0.0f);
    EXPECT_FALSE(overridden.IsReduced());
}

TEST(ThemeTests, LerpClampsAndTruncates) {
    EXPECT_EQ(Animation::Lerp(0xFF000000, 0xFFFFFFFF, 0.5f), Gfx::Color(0xFF7F7F7F));
    EXPECT_EQ(Animation::Lerp(0xFF102030, 0xFFFFFFFF, -1), Gfx::Color(0xFF102030));
    EXPECT_EQ(Animation::Lerp(0xFF102030, 0x00FFFFFF, 2), Gfx::Color(0x00FFFFFF));
    EXPECT_FLOAT_EQ(Easing::EmphasizedDecelerate(0.5f), 1 - 0.03125f);
    EXPECT_FLOAT_EQ(Animation::Approach(10, 0, 0.1f, 0), 0);
}

TEST(ThemeTests, FontsComeFromTheTypographyTokens) {
    auto theme = ThemeData::Dark();
    auto& type = theme->Typography;
    ASSERT_NE(type.Regular, nullptr);
    ASSERT_NE(type.Mono, nullptr);
    type.Scale = 2;
    auto font = type.Font(13);
    EXPECT_FLOAT_EQ(font.Size(), 26);
    EXPECT_EQ(font.Edging(), Gfx::FontEdging::SubpixelAntialias);
    EXPECT_EQ(font.Hinting(), Gfx::FontHinting::Slight);
    EXPECT_TRUE(font.Subpixel());
    EXPECT_EQ(type.MonoFont(10).GetTypeface(), type.Mono);
    // Without the preferred UI families the system default typeface is used, never a near match.
    auto resolved = FontDefaults::Resolve({"No Such Family Anywhere"}, Gfx::FontStyle::Normal());
    EXPECT_EQ(resolved, Gfx::FontManager::Default().DefaultTypeface(Gfx::FontStyle::Normal()));
    EXPECT_TRUE(type.Mono->IsFixedPitch() || type.Mono == type.Regular);
}

// The largest difference of one channel between two surfaces of one size.
int LargestDifference(Gfx::Surface& a, Gfx::Surface& b) {
    int largest = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const auto p = a.PixelAt(x, y), q = b.PixelAt(x, y);
            for (int d : {p.Alpha() - q.Alpha(), p.Red() - q.Red(), p.Green() - q.Green(), p.Blue() - q.Blue()})
                largest = std::max(largest, std::abs(d));
        }
    return largest;
}

TEST(ThemeTests, KeptShadowsAndSurfacesDrawWhatIsDrawnStraight) {
    // Drawn once a shape is drawn straight; drawn again it comes from a kept image, which must give
    // the same pixels wherever the shape lands (whole and part pixels, scaled, clipped).
    struct Case {
        Gfx::Rect Rect;
        float Scale;
        bool Clip;
    };
    const Case cases[] = {
        {{30, 30, 130, 90}, 1, false},
        {{30.5f, 31.25f, 130.5f, 91.25f}, 1, false},
        {{20, 20, 80, 60}, 1.5f, false},
        {{20.25f, 20, 100.25f, 90}, 2, false},
        {{32, 30, 132, 90}, 1, true},
        {{-20, 150, 80, 210}, 1, false},
    };
    const auto theme = ThemeData::Dark();
    const auto& shadow = theme->Shadows.Level2;
    for (const auto& c : cases) {
        auto draw = [&](Gfx::Surface& surface) {
            auto& canvas = surface.GetCanvas();
            canvas.Clear(0xFFF0F0F0);
            canvas.Save();
            canvas.Scale(c.Scale, c.Scale);
            if (c.Clip) canvas.ClipRect({0, 0, 90, 200});
            Elevation::DrawShadow(canvas, c.Rect, 8, shadow);
            Elevation::DrawSurface(canvas, c.Rect, 8, 0xFF2A2D33, Gfx::Color(0xFF50545C), 1);
            canvas.Restore();
        };
        auto straight = Gfx::Surface::MakeRaster(240, 240);
        auto kept = Gfx::Surface::MakeRaster(240, 240);
        draw(*straight);
        draw(*kept);
        EXPECT_LE(LargestDifference(*straight, *kept), 2) << c.Rect.Left << " " << c.Scale;
    }
}

TEST(ThemeTests, ShadowsOfADashboardsCardsAreBlurredOnlyWhileFirstDrawnAtAnyDensity) {
    // Four large cards as a dashboard shows them: the first frame blurs their shadows, the second
    // keeps them, and from then on a frame blurs nothing, however many device pixels a card covers.
    const auto theme = ThemeData::Default();
    const Gfx::Rect cards[] = {{12, 64, 634, 490}, {646, 64, 1268, 490}, {12, 502, 634, 808}, {646, 502, 1268, 808}};
    for (float density : {1.0f, 1.5f, 2.0f}) {
        auto surface = Gfx::Surface::MakeRaster(int(1280 * density), int(820 * density), density);
        surface->DrawInBands(1);
        auto frame = [&] {
            auto& canvas = surface->GetCanvas();
            canvas.Clear(0xFFF0F0F0);
            canvas.Save();
            canvas.Scale(density, density);
            for (const auto& card : cards) {
                Elevation::DrawShadow(canvas, card, 8, theme->Shadows.Level1);
                Elevation::DrawSurface(canvas, card, 8, 0xFFFFFFFF, Gfx::Color(0xFFE0E0E0), 1);
            }
            canvas.Restore();
        };
        frame();
        frame();
        const auto made = Gfx::Canvas::BlurredMasksMade();
        frame();
        frame();
        EXPECT_EQ(Gfx::Canvas::BlurredMasksMade(), made) << density;
    }
}

TEST(ThemeTests, ShadowDrawsBelowTheRectangle) {
    auto surface = Gfx::Surface::MakeRaster(100, 100);
    auto& canvas = surface->GetCanvas();
    canvas.Clear(0xFFFFFFFF);
    Elevation::DrawShadow(canvas, {30, 30, 70, 70}, 6, ThemeData::Dark()->Shadows.Level4);
    // The key shadow is cast downwards: darker under the box than above it.
    EXPECT_LT(surface->PixelAt(50, 80).Red(), surface->PixelAt(50, 22).Red());
    // Under the rectangle's edge, where its antialiased border shows what lies beneath, the shadow is
    // drawn; under its body, which the element's fill covers, it is not.
    EXPECT_LT(surface->PixelAt(31, 50).Red(), 255);
    EXPECT_EQ(surface->PixelAt(50, 50).Red(), 255);
}
