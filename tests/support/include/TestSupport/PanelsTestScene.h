#pragma once

// The scene the card, expander, scroll view and small-control tests drive: a plain root panel over a
// raster surface, frames advanced by hand, and input through the scene's own entry points.

#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Testing {

// A leaf that fills its bounds with one colour and counts what reaches it.
class Swatch : public UiElement {
public:
    explicit Swatch(Gfx::Color fill = 0xFF00C000, Gfx::Rect bounds = {}) : Fill(fill) {
        if (bounds.Width() != 0 || bounds.Height() != 0) SetBounds(bounds);
    }
    Gfx::Color Fill;
    int Clicks = 0;
    int Scrolls = 0;
    bool HandlesScroll = false;
    void OnDraw(Gfx::Canvas& canvas) override { canvas.DrawRect(Bounds(), Gfx::Paint(Fill, false)); }
    void OnClick() override { ++Clicks; }
    bool OnScroll(float, float) override {
        ++Scrolls;
        return HandlesScroll;
    }
};

class PanelsScene : public RootPanelScene {
protected:
    static constexpr int Width = 400;
    static constexpr int Height = 300;

    PanelsScene() : RootPanelScene(Width, Height) {}

    // Long enough for every hover fade and pane animation to finish.
    void Settle() {
        for (int i = 0; i < 4; ++i)
            Frame(0.5f);
    }
    template <class T> std::shared_ptr<T> Add(std::shared_ptr<T> element, Gfx::Rect bounds = {}) {
        if (bounds.Width() != 0 || bounds.Height() != 0) element->SetBounds(bounds);
        root->Children().Add(element);
        return element;
    }
    Gfx::Color Pixel(float x, float y) { return surface->PixelAt(static_cast<int>(x), static_cast<int>(y)); }
    // Pixels in the rectangle that differ from the colour.
    int CountOther(Gfx::Rect area, Gfx::Color color) {
        int count = 0;
        for (int y = static_cast<int>(area.Top); y < static_cast<int>(area.Bottom); ++y)
            for (int x = static_cast<int>(area.Left); x < static_cast<int>(area.Right); ++x)
                count += surface->PixelAt(x, y) != color;
        return count;
    }
    int CountOf(Gfx::Rect area, Gfx::Color color) {
        const int all = static_cast<int>(area.Width()) * static_cast<int>(area.Height());
        return all - CountOther(area, color);
    }
    const ColorTokens& Colors() const { return scene->Theme().Colors; }
};

} // namespace Vantrel::Testing
