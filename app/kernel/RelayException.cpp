#include "Vantrel/Application/Relay/RelayException.h"

namespace Vantrel::Application::Relay {

RelayException::RelayException(RelayFault fault)
    : vt::Exception(fault.Code + ": " + fault.Message), m_fault(std::move(fault)) {}

} // namespace Vantrel::Application::Relay
