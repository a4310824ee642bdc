#include "Application/Relay/RelayException.h"

namespace Vantrel::Application::Relay {

RelayException::RelayException(RelayFault fault, std::exception_ptr inner)
    : vt::Exception(fault.Code + ": " + fault.Message, inner), m_fault(std::move(fault)) {}

} // namespace Vantrel::Application::Relay
