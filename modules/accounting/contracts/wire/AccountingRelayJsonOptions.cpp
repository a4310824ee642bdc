/*
 * Returns the shared relay JSON options unchanged, so accounting messages and relay messages
 * follow one set of rules.
 */
#include "Accounting/Application/AccountingRelayJsonOptions.h"

#include "Application/Relay/RelayJsonOptions.h"

namespace Vantrel::Accounting::Application {

const vt::json::SerializerOptions& AccountingRelayJsonOptions() {
    return ::Vantrel::Application::Relay::RelayJsonOptions();
}

} // namespace Vantrel::Accounting::Application
