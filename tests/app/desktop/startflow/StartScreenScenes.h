#pragma once

// The start screen in each step of the flow, as the drawing and golden tests set it up: the flow is
// driven to the step with fakes (changes applied at once), and the screen is the root of a scene over
// a raster surface at 1x.

#include "StartFlowFakes.h"

#include "Desktop/InstallEnvironments.h"
#include "Desktop/StartScreen.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include <functional>
#include <memory>
#include <string>

namespace startflow_tests {

struct ScreenStep {
    const char* name;
    bool withFinder;
    // Drives the flow to the step.
    std::function<void(FlowWorld&, InstallStart&)> drive;
};

inline std::vector<ScreenStep> ScreenSteps() {
    return {
        {"busy", false, [](FlowWorld&, InstallStart&) {}},
        {"find-companies", true, [](FlowWorld&, InstallStart& flow) { flow.BeginAsync().Wait(); }},
        {"connect", false, [](FlowWorld&, InstallStart& flow) { flow.BeginAsync().Wait(); }},
        {"connect-failed", false,
         [](FlowWorld&, InstallStart& flow) {
             flow.ConnectAsync(std::string("nowhere.example.com")).Wait();
         }},
        {"choose-company", true,
         [](FlowWorld& w, InstallStart& flow) {
             w.Save("a.example.com", "Alpha");
             InstallConnectionStore::Forget(w.options);
             w.finder->Cached = true;
             w.web->Companies(R"([{"name":"Beta","host":"b.example.com"}])");
             flow.BeginAsync().Wait();
         }},
        {"sign-in", false,
         [](FlowWorld& w, InstallStart& flow) {
             w.Save("a.example.com", "Alpha");
             flow.BeginAsync().Wait();
         }},
        {"refused", false,
         [](FlowWorld& w, InstallStart& flow) {
             w.Save("a.example.com", "Alpha");
             w.SessionOf("a.example.com")->Cached = true;
             w.SessionOf("a.example.com")->Token = Jwt(R"({"roles":[]})");
             flow.BeginAsync().Wait();
         }},
        {"choose-environment", false,
         [](FlowWorld& w, InstallStart& flow) {
             w.Save("a.example.com", "Alpha");
             w.SessionOf("a.example.com")->Cached = true;
             w.web->Environments("a.example.com", R"([{"name":"prod"},{"name":"test"}])");
             flow.BeginAsync().Wait();
         }},
        {"opening", false,
         [](FlowWorld& w, InstallStart& flow) {
             w.Save("a.example.com", "Alpha");
             w.SessionOf("a.example.com")->Cached = true;
             flow.BeginAsync().Wait();
         }},
        {"failed", false,
         [](FlowWorld& w, InstallStart& flow) {
             w.Save("a.example.com", "Alpha");
             w.SessionOf("a.example.com")->Cached = true;
             flow.BeginAsync().Wait();
             flow.CouldNotOpen(std::make_exception_ptr(vt::InvalidOperationException("The relay refused.")));
         }},
    };
}

// A start screen in a scene over a 480 × 420 raster surface, dark theme.
struct ScreenScene {
    static constexpr int Width = 480;
    static constexpr int Height = 420;

    FlowWorld world;
    std::shared_ptr<InstallStart> flow;
    std::shared_ptr<StartScreen> screen;
    std::shared_ptr<Vantrel::UiScene> scene = std::make_shared<Vantrel::UiScene>();
    std::unique_ptr<Vantrel::Gfx::Surface> surface = Vantrel::Gfx::Surface::MakeRaster(Width, Height);

    explicit ScreenScene(const ScreenStep& step) {
        flow = world.Flow(step.withFinder);
        screen = std::make_shared<StartScreen>("Carrowen", flow);
        step.drive(world, *flow);
        scene->SetClearColor(scene->Theme().Colors.AppBackground);
        scene->SetRoot(screen);
        screen->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
        // Enough frames for entrance and hover fades to settle.
        for (int i = 0; i < 4; ++i)
            scene->Render(surface->GetCanvas(), 0.3f);
    }
};

} // namespace startflow_tests
