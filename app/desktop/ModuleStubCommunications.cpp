// ---- Stand-in for the communications module's screens (see ModuleStubs/CommunicationsStub.h) --------
#include "Desktop/ModuleStubs/CommunicationsStub.h"

#include "Desktop/HostServiceNames.h"
#include "Desktop/ModuleStubs/PlaceholderModule.h"

namespace Vantrel::Desktop::ModuleStubs {

namespace {

// Uses the same "communications" key as the settings stub below and the toolset added by
// AddCommunicationsAgentTools, so a change of key has to be made in all three.
class CommunicationsModuleStub final : public PlaceholderModule {
public:
    CommunicationsModuleStub() : PlaceholderModule("communications", "Communications", IconGlyph::Chat) {}
};

class CommunicationsSettingsStub final : public PlaceholderSettingsContributor {
public:
    CommunicationsSettingsStub() : PlaceholderSettingsContributor("communications") {}
};

} // namespace

// Makes two separate registrations, one for the hosted module and one for its settings. The agent
// toolset is not among them and needs its own call to AddCommunicationsAgentTools.
vt::ServiceCollection& AddCommunicationsModule(vt::ServiceCollection& services) {
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, CommunicationsModuleStub>(
        vt::ServiceLifetime::Singleton,
        [](vt::IServiceProvider&) { return std::make_shared<CommunicationsModuleStub>(); });
    services.TryAddEnumerable<Settings::ISettingsContributor, CommunicationsSettingsStub>(
        vt::ServiceLifetime::Singleton,
        [](vt::IServiceProvider&) { return std::make_shared<CommunicationsSettingsStub>(); });
    return services;
}

} // namespace Vantrel::Desktop::ModuleStubs
