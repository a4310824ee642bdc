#pragma once

// The base of the control test scenes: a plain root panel of a given size over a raster surface of the
// same size, in the dark theme (the scene's own set, ThemeData::Default), with frames advanced by hand and
// input through the scene's own entry points.

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace Vantrel::Testing {

class RootPanelScene : public ::testing::Test {
protected:
    RootPanelScene(int width, int height) : m_width(width), m_height(height) {}

    void SetUp() override {
        scene = std::make_shared<UiScene>();
        root = std::make_shared<Panel>();
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, static_cast<float>(m_width), static_cast<float>(m_height)));
        scene->SetRoot(root);
        surface = Gfx::Surface::MakeRaster(m_width, m_height);
    }
    void Frame(float dt = 0.016f) { scene->Render(surface->GetCanvas(), dt); }
    void Click(float x, float y, int32_t button = 0) {
        scene->PointerDown({x, y, button});
        scene->PointerUp({x, y, button});
    }

    std::shared_ptr<UiScene> scene;
    std::shared_ptr<Panel> root;
    std::unique_ptr<Gfx::Surface> surface;

private:
    int m_width;
    int m_height;
};

} // namespace Vantrel::Testing
