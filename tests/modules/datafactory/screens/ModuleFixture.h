#pragma once

// A data factory composed for a test: over the store reads its status line and navigation start from
// and the services the test fills, in a temporary folder, on a 1280 × 820 scene.

#include "ScreenFakes.h"
#include "TempDirectory.h"

#include "DataFactory/Presentation/DataFactoryHostedModule.h"

#include "TestSupport/TestControls.h"
#include "Toolkit/Core/UiScene.h"

#include <memory>
#include <optional>
#include <string>

namespace datafactory_screen_tests {

struct ComposedModule {
    vt::testing::TempDirectory Temp;
    std::shared_ptr<Vantrel::UiScene> Scene = std::make_shared<Vantrel::UiScene>();
    // What the module is composed over when a test brings none of its own: pipelines and linked
    // services that read empty until the test fills them, and services the test wires its pages into.
    std::shared_ptr<FakePipelineReads> PipelineReads = std::make_shared<FakePipelineReads>();
    std::shared_ptr<FakeServiceReads> ServiceReads = std::make_shared<FakeServiceReads>();
    std::shared_ptr<Vantrel::DataFactory::DataFactoryServices> ModuleServices =
        std::make_shared<Vantrel::DataFactory::DataFactoryServices>();
    std::shared_ptr<Vantrel::DataFactory::Presentation::DataFactoryHostedModule> Hosted;

    // Makes the module in the temporary folder, neither shown nor loaded.
    void Make(std::shared_ptr<IPipelineStoreReads> pipelines,
              std::shared_ptr<ILinkedServiceStoreReads> services,
              std::shared_ptr<Vantrel::DataFactory::DataFactoryServices> ports,
              std::shared_ptr<IAlertCommands> alertCommands = nullptr) {
        using namespace Vantrel::DataFactory;
        using namespace Vantrel::DataFactory::Presentation;
        Hosted = std::make_shared<DataFactoryHostedModule>(
            std::make_shared<DataFactoryAppOptions>(
                DataFactoryAppOptions{.DataDir = (Temp.Path() / "df").string()}),
            std::move(pipelines), std::move(services), std::move(ports), Vantrel::Testing::TestControls(),
            std::nullopt, nullptr, std::move(alertCommands));
    }
    void Make() { Make(PipelineReads, ServiceReads, ModuleServices); }

    // Makes, shows and loads the module; with a destination, opens it and lets its reads settle.
    void Compose(std::shared_ptr<IPipelineStoreReads> pipelines,
                 std::shared_ptr<ILinkedServiceStoreReads> services,
                 std::shared_ptr<Vantrel::DataFactory::DataFactoryServices> ports,
                 const std::optional<std::string>& destination = std::nullopt) {
        Make(std::move(pipelines), std::move(services), std::move(ports));
        Hosted->Shell()->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        Scene->SetRoot(Hosted->Shell());
        Hosted->App()->SetScene(Scene);
        Hosted->LoadAsync().GetResult();
        if (!destination) return;
        Hosted->App()->Shell()->SelectDestination(*destination);
        Settle();
    }
    void Compose(const std::optional<std::string>& destination = std::nullopt) {
        Compose(PipelineReads, ServiceReads, ModuleServices, destination);
    }

    Vantrel::DataFactory::Presentation::DataFactoryApp& App() { return *Hosted->App(); }
    void Settle() { App().PendingWork()->WhenIdleAsync().GetResult(); }
    std::shared_ptr<Vantrel::UiElement> TopDialog() {
        return Scene->Dialogs().empty() ? nullptr : Scene->Dialogs().back().Element;
    }
};

// A module composed over one page's fakes (their Service put in the module's services at `Slot`) and
// opened at the fakes' Destination; View() is the module's page that shows them.
template <class PageFakes, auto Slot, auto ViewOf> struct PageModule : ComposedModule {
    PageFakes Fakes;

    PageModule() {
        (*ModuleServices).*Slot = Fakes.Service;
        Compose(PageFakes::Destination);
    }
    auto& View() { return *(App().*ViewOf)(); }
};

} // namespace datafactory_screen_tests
