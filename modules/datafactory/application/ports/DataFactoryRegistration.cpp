/*
 * Fills the service container in two steps: the ports that talk over a relay, and the services
 * that stand on such ports. The services go in as factories that take the provider, so their ports
 * are looked up when a service is built and not when it is registered. The two steps can therefore
 * run in either order, provided the ports are there by the first resolve. Each service is a
 * singleton, and one registered earlier is kept.
 */
#include "DataFactory/Application/DataFactoryRegistration.h"

#include "DataFactory/Application/AlertService.h"
#include "DataFactory/Application/DataFactoryRelayRegistration.h"
#include "DataFactory/Application/DatasetService.h"
#include "DataFactory/Application/HomeService.h"
#include "DataFactory/Application/LinkedServiceService.h"
#include "DataFactory/Application/MonitoringService.h"
#include "DataFactory/Application/NotebookService.h"
#include "DataFactory/Application/PipelineGraphService.h"
#include "DataFactory/Application/PipelineService.h"
#include "DataFactory/Application/TriggerService.h"

#include "vt/exception.h"

#include <vector>

namespace Vantrel::DataFactory::Application {

vt::ServiceCollection& DataFactoryRegistration::AddDataFactoryClient(
    vt::ServiceCollection& services, std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay) {
    // Checked before the relay is moved on, so a missing one fails here during setup and not later
    // inside a port.
    vt::ArgumentException::ThrowIfNull(relay, "relay");
    return DataFactoryRelayRegistration::AddRelayedDatafactoryPorts(services, std::move(relay));
}

vt::ServiceCollection& DataFactoryRegistration::AddDataFactoryViews(vt::ServiceCollection& services) {
    using P = vt::IServiceProvider;
    services.TryAddSingleton<DatasetFormatRegistry>([](P& provider) {
        // The list starts as a copy of the built-in formats, so the additions below leave the
        // shared set untouched. Both BuiltIn calls must refer to the same container, because their
        // iterators form one range.
        std::vector<DatasetFormat> formats(DatasetFormatRegistry::BuiltIn().begin(),
                                           DatasetFormatRegistry::BuiltIn().end());
        // Modules add formats by registering DatasetFormatEntry services. They are gathered when
        // the registry is built, so an entry has to be registered before then, and they follow the
        // built-in ones in the list.
        for (const auto& entry : provider.GetServices<DatasetFormatEntry>())
            formats.push_back(entry->Format);
        return std::make_shared<DatasetFormatRegistry>(std::move(formats));
    });
    services.TryAddSingleton<DatasetService>([](P& provider) {
        return std::make_shared<DatasetService>(provider.GetRequiredService<IDatasetStoreReads>(),
                                                provider.GetRequiredService<DatasetFormatRegistry>());
    });
    services.TryAddSingleton<LinkedServiceService>([](P& provider) {
        return std::make_shared<LinkedServiceService>(provider.GetRequiredService<ILinkedServiceStoreReads>(),
                                                      provider.GetRequiredService<ILinkedServiceCommands>());
    });
    services.TryAddSingleton<MonitoringService>([](P& provider) {
        return std::make_shared<MonitoringService>(provider.GetRequiredService<IMonitoringStoreReads>(),
                                                   provider.GetRequiredService<IAlertStoreReads>());
    });
    services.TryAddSingleton<RunRequests>([](P& provider) {
        return std::make_shared<RunRequests>(provider.GetRequiredService<IRunStarter>());
    });
    services.TryAddSingleton<NotebookService>([](P& provider) {
        return std::make_shared<NotebookService>(provider.GetRequiredService<INotebookStore>());
    });
    services.TryAddSingleton<PipelineService>([](P& provider) {
        return std::make_shared<PipelineService>(provider.GetRequiredService<IPipelineStoreReads>(),
                                                 provider.GetRequiredService<IPipelineCommands>());
    });
    // Graph edits go out through the same IPipelineCommands port that PipelineService uses, but
    // the reads come from a port of their own.
    services.TryAddSingleton<PipelineGraphService>([](P& provider) {
        return std::make_shared<PipelineGraphService>(provider.GetRequiredService<IPipelineGraphStoreReads>(),
                                                      provider.GetRequiredService<IPipelineCommands>());
    });
    // The dataset reads are optional, hence GetService where the other ports are required. Without
    // them the service still works, and WatchesAsync answers a change-feed trigger with a sentence
    // saying there is no catalogue.
    services.TryAddSingleton<TriggerService>([](P& provider) {
        return std::make_shared<TriggerService>(provider.GetRequiredService<ITriggerStoreReads>(),
                                                provider.GetRequiredService<ITriggerCommands>(),
                                                provider.GetService<IDatasetStoreReads>());
    });
    services.TryAddSingleton<AlertService>([](P& provider) {
        return std::make_shared<AlertService>(provider.GetRequiredService<IAlertStoreReads>());
    });
    // Built from other services and not from ports, so resolving it also builds those three, and a
    // port missing from any of them surfaces here too.
    services.TryAddSingleton<HomeService>([](P& provider) {
        return std::make_shared<HomeService>(provider.GetRequiredService<MonitoringService>(),
                                             provider.GetRequiredService<TriggerService>(),
                                             provider.GetRequiredService<AlertService>());
    });
    return services;
}

} // namespace Vantrel::DataFactory::Application
