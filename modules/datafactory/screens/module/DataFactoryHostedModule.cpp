/*
 * Ties the data factory screens to a host: one part wraps a DataFactoryApp as a hosted module, the
 * other registers what that module is built from. Resolving the module pulls in the options, the
 * store reads and the bundled services, and the constructor composes the app from them at once.
 * Loading is a separate, later step that goes straight to the app. Resolving the bundle also
 * resolves the run activity, whose factory starts its periodic reading, so that work begins with
 * construction and not with LoadAsync.
 */
#include "DataFactory/Presentation/DataFactoryHostedModule.h"

#include "DataFactory/Application/DataFactoryRegistration.h"
#include "DataFactory/Application/RunHistoryActivity.h"
#include "Markup/Entity/ModuleComposition.h"
#include "Toolkit/Core/FrameDispatcher.h"

#include "vt/exception.h"

namespace Vantrel::DataFactory::Presentation {

using namespace Application;

DataFactoryHostedModule::DataFactoryHostedModule(std::shared_ptr<const DataFactoryAppOptions> options,
                                                 std::shared_ptr<IPipelineStoreReads> pipelines,
                                                 std::shared_ptr<ILinkedServiceStoreReads> linkedServices,
                                                 std::shared_ptr<const DataFactoryServices> services,
                                                 std::shared_ptr<Markup::ControlRegistry> controls,
                                                 std::optional<ShellDescription> description,
                                                 std::shared_ptr<FrameDispatcher> dispatcher,
                                                 std::shared_ptr<IAlertCommands> alertCommands) {
    // These checks must stay ahead of the composition below, which dereferences options and
    // services. The description, dispatcher and alert commands are left unchecked because they are
    // optional; without alert commands the app has no alerts page.
    vt::ArgumentException::ThrowIfNull(options, "options");
    vt::ArgumentException::ThrowIfNull(pipelines, "pipelines");
    vt::ArgumentException::ThrowIfNull(linkedServices, "linkedServices");
    vt::ArgumentException::ThrowIfNull(services, "services");
    vt::ArgumentException::ThrowIfNull(controls, "registry");
    // Options and services are copied by value, so the app keeps its own set of pointers to the
    // same underlying services, while the other arguments are moved and are empty afterwards. The
    // designated initializers have to follow the order in which Parts declares its fields.
    m_app =
        std::make_shared<DataFactoryApp>(DataFactoryApp::Parts{.Options = *options,
                                                               .PipelineReads = std::move(pipelines),
                                                               .ServiceReads = std::move(linkedServices),
                                                               .Services = *services,
                                                               .Controls = std::move(controls),
                                                               .Description = std::move(description),
                                                               .Dispatcher = std::move(dispatcher),
                                                               .AlertCommands = std::move(alertCommands)});
}

// Hands back the app's own task without awaiting it, so the outcome and the cancellation are the
// app's.
vt::Task<> DataFactoryHostedModule::LoadAsync(vt::CancellationToken cancellation) {
    return m_app->LoadAsync(cancellation);
}

vt::ServiceCollection& AddDataFactoryModule(vt::ServiceCollection& services) {
    DataFactoryRegistration::AddDataFactoryViews(services);
    using P = vt::IServiceProvider;
    // The install's run history advances as runs go; reading it every few seconds is the live feed.
    services.TryAddSingleton<IRunActivity>([](P& provider) {
        // Held as the concrete type because Start is called on it before it is returned as the
        // interface.
        auto activity =
            std::make_shared<RunHistoryActivity>(provider.GetRequiredService<IMonitoringStoreReads>());
        // A host may register its own clock; with none, the system clock paces the reads.
        auto clock = provider.GetService<vt::TimeProvider>();
        activity->Start(clock ? *clock : vt::TimeProvider::System(),
                        vt::TimeSpan::FromSeconds(RunHistoryActivity::PeriodSeconds));
        // The cast shares ownership with the started object, so no second activity is created.
        return std::static_pointer_cast<IRunActivity>(activity);
    });
    services.TryAddSingleton<DataFactoryServices>([](P& provider) {
        // Runs alone is looked up as optional and may be null; a missing registration for any
        // other member is an error here.
        return std::make_shared<DataFactoryServices>(
            DataFactoryServices{.Pipelines = provider.GetRequiredService<PipelineService>(),
                                .Graphs = provider.GetRequiredService<PipelineGraphService>(),
                                .Datasets = provider.GetRequiredService<DatasetService>(),
                                .LinkedServices = provider.GetRequiredService<LinkedServiceService>(),
                                .Triggers = provider.GetRequiredService<TriggerService>(),
                                .Alerts = provider.GetRequiredService<AlertService>(),
                                .Monitoring = provider.GetRequiredService<MonitoringService>(),
                                .Home = provider.GetRequiredService<HomeService>(),
                                .Notebooks = provider.GetRequiredService<NotebookService>(),
                                .Starter = provider.GetRequiredService<IRunStarter>(),
                                .Runs = provider.GetService<IRunActivity>()});
    });
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, DataFactoryHostedModule>(
        vt::ServiceLifetime::Singleton, [](P& provider) {
            // No shell description is passed from here, and a host without a frame dispatcher or
            // alert commands still gets a module.
            return std::make_shared<DataFactoryHostedModule>(
                provider.GetRequiredService<DataFactoryAppOptions>(),
                provider.GetRequiredService<IPipelineStoreReads>(),
                provider.GetRequiredService<ILinkedServiceStoreReads>(),
                provider.GetRequiredService<DataFactoryServices>(),
                provider.GetRequiredService<Markup::ControlRegistry>(), std::nullopt,
                provider.GetService<FrameDispatcher>(), provider.GetService<IAlertCommands>());
        });
    // The two messages tell apart the ways a lookup of the module by its own type can go wrong:
    // more than one registered, or none.
    return Markup::AddModuleAsItself<Vantrel::Application::IHostedModule, DataFactoryHostedModule>(
        services, "Two data factory modules are registered.", "No data factory module is registered.");
}

} // namespace Vantrel::DataFactory::Presentation
