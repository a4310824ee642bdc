/*
 * Holds the home shell for the host, refusing a null one at construction; loading has nothing to
 * do and completes at once.
 */
#include "Desktop/HomeHostedModule.h"

#include "vt/exception.h"

namespace Vantrel::Desktop {

HomeHostedModule::HomeHostedModule(std::shared_ptr<HomeShell> home) : m_home(std::move(home)) {
    vt::ArgumentException::ThrowIfNull(m_home, "home");
}

vt::Task<> HomeHostedModule::LoadAsync(vt::CancellationToken) {
    return vt::Task<>::CompletedTask();
}

} // namespace Vantrel::Desktop
