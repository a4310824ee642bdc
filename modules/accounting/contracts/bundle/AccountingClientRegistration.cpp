/*
 * Checks the relay client, then leaves registering the ports to AccountingRelayRegistration.
 */
#include "Accounting/Application/AccountingClientRegistration.h"

#include "Accounting/Application/AccountingRelayRegistration.h"

#include "vt/exception.h"

#include <utility>

namespace Vantrel::Accounting::Application {

vt::ServiceCollection& AccountingClientRegistration::AddAccountingClient(
    vt::ServiceCollection& services, std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay) {
    // Runs before the pointer is moved on, so a null relay throws with nothing registered.
    vt::ArgumentException::ThrowIfNull(relay, "relay");
    return AccountingRelayRegistration::AddRelayedAccountingPorts(services, std::move(relay));
}

} // namespace Vantrel::Accounting::Application
