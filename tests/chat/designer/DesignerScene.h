#pragma once

// The scene the designer's element tests drive: a root panel over a raster surface, frames advanced by
// hand, input through the scene, and a switch between the two themes for the golden pictures.

#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include "Toolkit/Core/Theme.h"

#include <memory>

namespace Vantrel::Workflows::Ui::Testing {

template <int W, int H> class DesignerScene : public Vantrel::Testing::RootPanelScene {
protected:
    static constexpr int Width = W;
    static constexpr int Height = H;

    DesignerScene() : RootPanelScene(W, H) {}

    template <class T> std::shared_ptr<T> Add(std::shared_ptr<T> element, Gfx::Rect bounds) {
        element->SetBounds(bounds);
        root->Children().Add(element);
        return element;
    }
    // Enough frames for hover fades and self-measuring children to settle.
    void Settle() {
        for (int i = 0; i < 4; ++i) Frame(0.5f);
    }
    void UseTheme(bool dark) { scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light()); }
    Gfx::Color Pixel(float x, float y) { return surface->PixelAt(static_cast<int>(x), static_cast<int>(y)); }
    int CountOf(Gfx::Rect area, Gfx::Color color) {
        int count = 0;
        for (int y = static_cast<int>(area.Top); y < static_cast<int>(area.Bottom); ++y)
            for (int x = static_cast<int>(area.Left); x < static_cast<int>(area.Right); ++x)
                count += surface->PixelAt(x, y) == color;
        return count;
    }
    // Pixels in the area that differ from the colour at its top-left corner.
    int Ink(Gfx::Rect area) {
        const Gfx::Color ground = Pixel(area.Left, area.Top);
        const int all = static_cast<int>(area.Width()) * static_cast<int>(area.Height());
        return all - CountOf(area, ground);
    }
    const ColorTokens& Colors() const { return scene->Theme().Colors; }
    void Drag(Gfx::Point from, Gfx::Point to, KeyModifiers modifiers = KeyModifiers::None) {
        scene->PointerMove(from);
        scene->PointerDown({from.X, from.Y, 0, modifiers});
        scene->PointerMove({(from.X + to.X) / 2, (from.Y + to.Y) / 2});
        scene->PointerMove(to);
        scene->PointerUp({to.X, to.Y, 0, modifiers});
    }
};

} // namespace Vantrel::Workflows::Ui::Testing
