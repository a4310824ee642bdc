// ---- Stand-in for the data-factory module's registrations (see ModuleStubs/DataFactoryStub.h) -------
#include "Desktop/ModuleStubs/DataFactoryStub.h"

#include "Desktop/ModuleStubs/PlaceholderModule.h"

#include "vt/exception.h"

namespace Vantrel::Desktop::ModuleStubs {

namespace {

class DataFactoryModuleStub final : public PlaceholderModule, public IAcceleratorSource {
public:
    DataFactoryModuleStub() : PlaceholderModule("datafactory", "Data Factory", IconGlyph::Database) {}
    // The designer's shortcuts come with its screens.
    bool HandleAccelerator(const KeyEvent&) override { return false; }
};

} // namespace

vt::ServiceCollection& AddDataFactoryModule(vt::ServiceCollection& services) {
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, DataFactoryModuleStub>(
        vt::ServiceLifetime::Singleton,
        [](vt::IServiceProvider&) { return std::make_shared<DataFactoryModuleStub>(); });
    return services;
}

} // namespace Vantrel::Desktop::ModuleStubs
