#pragma once

// The accounting client's entry into the service container: one relay client per accounting port, all
// over the one shared relay client. The relay clients are the only implementation of the ports.

#include "Application/Relay/RelayClient.h"

#include "vt/services.h"

#include <memory>

namespace Vantrel::Accounting::Application {

class AccountingClientRegistration final {
public:
    AccountingClientRegistration() = delete;

    // Registers the 27 port clients (AccountingRelayRegistration::AddRelayedAccountingPorts), each a
    // ready singleton under its port. A missing relay client throws ArgumentNullException ("relay").
    // Returns `services`.
    static vt::ServiceCollection&
    AddAccountingClient(vt::ServiceCollection& services,
                        std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay);
};

} // namespace Vantrel::Accounting::Application
