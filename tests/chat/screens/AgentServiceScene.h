#pragma once

// A scene of 1024 x 700 over the chat services on a local cache in a temporary folder: the agents page
// and the agent editor tests answer their events with the real agent service, as their host does.

#include "TestSupport/ServiceFixture.h"

#include "Chat/Runtime/Application/AgentService.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"

#include <memory>

namespace chat_tests {

class AgentServiceScene : public ServiceTest {
protected:
    void SetUp() override {
        scene = std::make_shared<Vantrel::UiScene>();
        root = std::make_shared<Vantrel::Panel>();
        root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1024, 700));
        scene->SetRoot(root);
        surface = Vantrel::Gfx::Surface::MakeRaster(1024, 700);
    }

    void Frame() { scene->Render(surface->GetCanvas(), 0.016f); }
    void Click(float x, float y) {
        scene->PointerDown({x, y, 0});
        scene->PointerUp({x, y, 0});
    }

    Vantrel::Chat::Application::AgentService agents{store, mirror, clock};
    std::shared_ptr<Vantrel::UiScene> scene;
    std::shared_ptr<Vantrel::Panel> root;
    std::unique_ptr<Vantrel::Gfx::Surface> surface;
};

} // namespace chat_tests
