// ---- Stand-in for the modules' agent toolsets (see ModuleStubs/AgentToolsStub.h) --------------------
#include "Desktop/ModuleStubs/AgentToolsStub.h"

namespace Vantrel::Desktop::ModuleStubs {

namespace {

// These empty types are never constructed. Each serves only as the implementation type that tells
// one module's toolset registration from another's.
struct AccountingToolsetStub {};
struct CommunicationsToolsetStub {};
struct DataFactoryToolsetStub {};

// Every factory makes the same AgentToolset type, so Impl has to differ for each module. The name
// is captured by value because the factory can run long after this call's argument is gone.
template <class Impl> vt::ServiceCollection& AddToolset(vt::ServiceCollection& services, std::string module) {
    return services.TryAddEnumerable<AgentToolset, Impl>(
        vt::ServiceLifetime::Singleton,
        [module](vt::IServiceProvider&) { return std::make_shared<AgentToolset>(AgentToolset{module}); });
}

} // namespace

vt::ServiceCollection& AddAccountingAgentTools(vt::ServiceCollection& services) {
    return AddToolset<AccountingToolsetStub>(services, "accounting");
}

vt::ServiceCollection& AddCommunicationsAgentTools(vt::ServiceCollection& services) {
    return AddToolset<CommunicationsToolsetStub>(services, "communications");
}

vt::ServiceCollection& AddDataFactoryAgentTools(vt::ServiceCollection& services) {
    return AddToolset<DataFactoryToolsetStub>(services, "datafactory");
}

} // namespace Vantrel::Desktop::ModuleStubs
