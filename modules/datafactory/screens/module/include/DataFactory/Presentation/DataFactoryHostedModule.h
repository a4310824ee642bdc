#pragma once

// The data factory as the host sees it: key "datafactory", its shell, and a load that reads the status
// line. Its registration adds the module's services and the module once.

#include "DataFactory/Presentation/DataFactoryApp.h"
#include "Application/Screens/IHostedModule.h"

#include "vt/services.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::DataFactory::Presentation {

class DataFactoryHostedModule final : public Vantrel::Application::IHostedModule {
public:
    static constexpr std::string_view FullName = "Vantrel.DataFactory.DataFactoryHostedModule";

    // Missing options, pipelines, linked services or services: ArgumentNullException naming them, in
    // that order. Composes the app at once.
    DataFactoryHostedModule(std::shared_ptr<const DataFactoryAppOptions> options,
                            std::shared_ptr<Application::IPipelineStoreReads> pipelines,
                            std::shared_ptr<Application::ILinkedServiceStoreReads> linkedServices,
                            std::shared_ptr<const DataFactoryServices> services,
                            std::shared_ptr<Markup::ControlRegistry> controls,
                            std::optional<ShellDescription> description = std::nullopt,
                            std::shared_ptr<FrameDispatcher> dispatcher = nullptr,
                            std::shared_ptr<Application::IAlertCommands> alertCommands = nullptr);

    std::string Key() const override { return "datafactory"; }
    std::string Label() const override { return "Data Factory"; }
    IconGlyph Glyph() const override { return IconGlyph::ConveyorBelt; }
    std::shared_ptr<UiElement> Shell() const override { return m_app->Shell(); }
    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {}) override;

    const std::shared_ptr<DataFactoryApp>& App() const { return m_app; }

private:
    std::shared_ptr<DataFactoryApp> m_app;
};

// The module's services (AddDataFactoryViews), the services record, and the module once among the
// hosted modules, also resolvable as itself. A missing collection: ArgumentNullException ("services").
vt::ServiceCollection& AddDataFactoryModule(vt::ServiceCollection& services);

} // namespace Vantrel::DataFactory::Presentation
