#pragma once

// A scene for the popup, dialog, toast, tooltip and button tests: a plain root panel over a raster
// surface, frames advanced by hand, and input through the scene's own entry points.

#include "../../gfx/GoldenImage.h"

#include <Vantrel/Gfx/Canvas.h>
#include <Vantrel/Gfx/Surface.h>
#include <Vantrel/Panel.h>
#include <Vantrel/Theme.h>
#include <Vantrel/UiScene.h>

#include <gtest/gtest.h>

#include <memory>

namespace Vantrel::Testing {

class OverlayScene : public ::testing::Test {
protected:
    static constexpr float Width = 400;
    static constexpr float Height = 300;

    void SetUp() override {
        Theme::SetCurrent(ThemeData::Dark());
        scene = std::make_shared<UiScene>();
        root = std::make_shared<Panel>();
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, Height));
        scene->SetRoot(root);
        surface = Gfx::Surface::MakeRaster(static_cast<int>(Width), static_cast<int>(Height));
    }
    void TearDown() override { Theme::SetCurrent(ThemeData::Dark()); }

    void Frame(float dt = 0.016f) { scene->Render(surface->GetCanvas(), dt); }
    // Enough frames for every entrance and state fade to finish.
    void Settle() {
        for (int i = 0; i < 4; ++i)
            Frame(0.3f);
    }
    void Click(float x, float y, int32_t button = 0) {
        scene->PointerDown({x, y, button});
        scene->PointerUp({x, y, button});
    }
    template <class T> std::shared_ptr<T> AddToRoot(std::shared_ptr<T> element) {
        root->Children().Add(element);
        return element;
    }

    std::shared_ptr<UiScene> scene;
    std::shared_ptr<Panel> root;
    std::unique_ptr<Gfx::Surface> surface;
};

} // namespace Vantrel::Testing
