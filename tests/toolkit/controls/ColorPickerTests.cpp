/*
 * Drives a ColorPicker with simulated pointer input and checks the hue, saturation, value and ARGB
 * colour it reports. The fixture's pickers push the colours they raise into one shared `changes`
 * list, which lets a test count notifications or show that there were none. Tests ask the picker
 * for its strip and square after a frame has run, so pointer positions follow the layout rather
 * than fixed numbers.
 */
#include "OverlayTestScene.h"

#include "Toolkit/Controls/ColorPicker.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vantrel;

namespace {

class ColorPickerTest : public Vantrel::Testing::OverlayScene {
protected:
    // The rectangle is given as left, top, right and bottom, so the default picker is 228 by 160.
    // With two pickers in a test, an entry in `changes` does not tell which one raised it.
    std::shared_ptr<ColorPicker> AddPicker(Gfx::Rect bounds = {20, 20, 248, 180}) {
        auto picker = std::make_shared<ColorPicker>();
        picker->SetBounds(bounds);
        picker->ColorChanged.Add([this](const Gfx::Color& c) { changes.push_back(c.Argb); });
        AddToRoot(picker);
        Frame();
        return picker;
    }
    // The release repeats the point of the move, so a drag has two distinct positions: where it
    // was pressed and where it ended.
    void Drag(Gfx::Point from, Gfx::Point to) {
        scene->PointerDown({from.X, from.Y, 0});
        scene->PointerMove(to);
        scene->PointerUp({to.X, to.Y, 0});
    }

    std::vector<uint32_t> changes;
};

TEST_F(ColorPickerTest, ConvertsBetweenColourAndHsv) {
    auto picker = AddPicker();
    EXPECT_EQ(picker->Color().Argb, 0xFFFF0000u);
    struct Case {
        float Hue, Saturation, Value;
        uint32_t Argb;
    };
    // Channels are truncated, not rounded: at hue 60, saturation 0.5 and value 1, blue is 0.5 *
    // 255 = 127.5 and becomes 0x7F. Hue 360 gives the same red as hue 0. In the last case the
    // channels lie between 127.44 and 127.5, so all three truncate to an even grey.
    const Case cases[] = {{0, 1, 1, 0xFFFF0000},           {120, 1, 1, 0xFF00FF00},
                          {240, 1, 1, 0xFF0000FF},         {360, 1, 1, 0xFFFF0000},
                          {60, 0.5f, 1, 0xFFFFFF7F},       {300, 1, 0.5f, 0xFF7F007F},
                          {200, 0.0005f, 0.5f, 0xFF7F7F7F}};
    for (const auto& c : cases)
        EXPECT_EQ(ColorPicker::FromHsv(c.Hue, c.Saturation, c.Value).Argb, c.Argb) << c.Hue;

    // Reading back loses at most one step per channel to truncation, never the alpha's opacity.
    for (uint32_t argb : {0x80336699u, 0xFF10E0A0u, 0x00FFFFFFu, 0xFFC04000u}) {
        picker->SetColor(argb);
        const auto back = picker->Color();
        const Gfx::Color in(argb);
        EXPECT_EQ(back.Alpha(), 255);
        // Each pair of bounds admits a difference of 0 or 1: a red of 0x33 may come back as 0x33
        // or 0x32, but never higher.
        EXPECT_LE(in.Red() - back.Red(), 1) << std::hex << argb;
        EXPECT_GE(in.Red() - back.Red(), 0) << std::hex << argb;
        EXPECT_LE(in.Green() - back.Green(), 1) << std::hex << argb;
        EXPECT_GE(in.Green() - back.Green(), 0) << std::hex << argb;
        EXPECT_LE(in.Blue() - back.Blue(), 1) << std::hex << argb;
        EXPECT_GE(in.Blue() - back.Blue(), 0) << std::hex << argb;
    }
    picker->SetColor(0xFF808080);
    EXPECT_FLOAT_EQ(picker->Hue(), 0);
    EXPECT_FLOAT_EQ(picker->Saturation(), 0);
    // None of the five SetColor calls raised ColorChanged; setting the colour from code is silent.
    EXPECT_TRUE(changes.empty());
}

TEST_F(ColorPickerTest, DraggingTheStripAndSquareClampsToTheirEdges) {
    auto picker = AddPicker();
    const auto strip = picker->HueRect();
    scene->PointerDown({strip.Left, strip.Top, 0});
    EXPECT_EQ(picker->Drag(), ColorPicker::DragMode::Strip);
    EXPECT_FLOAT_EQ(picker->Hue(), 0);
    // The drag goes on outside the strip, and 50 px below its end the hue stops at 360. The colour
    // is red at both ends, so Hue() has to be checked as well.
    scene->PointerMove({strip.CenterX(), strip.Bottom + 50});
    scene->PointerUp({strip.CenterX(), strip.Bottom + 50, 0});
    EXPECT_FLOAT_EQ(picker->Hue(), 360);
    EXPECT_EQ(picker->Color().Argb, 0xFFFF0000u);
    EXPECT_EQ(picker->Drag(), ColorPicker::DragMode::None);

    changes.clear();
    const auto square = picker->SvRect();
    const float x = square.Left + square.Width() / 4;
    // y = 290 lies below the square, so value clamps to 0 while saturation still follows x, a
    // quarter of the way across. The colour is then black whatever the saturation.
    Drag({square.CenterX(), square.CenterY()}, {x, 290});
    EXPECT_FLOAT_EQ(picker->Value(), 0);
    EXPECT_NEAR(picker->Saturation(), 0.25f, 1e-5f);
    EXPECT_EQ(picker->Color().Argb, 0xFF000000u);
    // One change for the press and one for the move; releasing at the same point adds none.
    EXPECT_EQ(changes.size(), 2u);

    // A move without a press does nothing; the gap belongs to the square.
    scene->PointerMove({square.Left, square.Top});
    EXPECT_FLOAT_EQ(picker->Value(), 0);
    scene->PointerDown({square.Right + 5, square.Top, 0});
    EXPECT_EQ(picker->Drag(), ColorPicker::DragMode::Square);
    scene->PointerUp({square.Right + 5, square.Top, 0});
    EXPECT_FLOAT_EQ(picker->Saturation(), 1);
    EXPECT_FLOAT_EQ(picker->Value(), 1);
}

TEST_F(ColorPickerTest, DisabledPickerIgnoresPressesAndMatchesGolden) {
    auto active = AddPicker({20, 20, 188, 160});
    active->SetColor(0xFF3080C0);
    auto disabled = AddPicker({210, 20, 378, 160});
    disabled->SetIsEnabled(false);
    Frame();
    const auto square = disabled->SvRect();
    Click(square.CenterX(), square.CenterY());
    // Covers both pickers, since they share the list: the SetColor on the active one and the click
    // on the disabled one both leave it empty.
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(disabled->Color().Argb, 0xFFFF0000u);
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/colorpicker-states"));
}

} // namespace
