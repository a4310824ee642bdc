#pragma once

// A scene for the popup, dialog, toast, tooltip and button tests: a plain root panel over a raster
// surface, frames advanced by hand, and input through the scene's own entry points.

#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include <memory>

namespace Vantrel::Testing {

class OverlayScene : public RootPanelScene {
protected:
    static constexpr float Width = 400;
    static constexpr float Height = 300;

    OverlayScene() : RootPanelScene(static_cast<int>(Width), static_cast<int>(Height)) {}

    // Enough frames for every entrance and state fade to finish.
    void Settle() {
        for (int i = 0; i < 4; ++i)
            Frame(0.3f);
    }
    template <class T> std::shared_ptr<T> AddToRoot(std::shared_ptr<T> element) {
        root->Children().Add(element);
        return element;
    }
};

} // namespace Vantrel::Testing
