#pragma once

#include "vt/exception.h"

namespace Vantrel::Monitor::Application {

// The install refused a fault or a retention change; the message is the install's sentence.
VT_EXCEPTION(FaultRefusedException, vt::Exception, "Vantrel.Monitor.Application.FaultRefusedException")

} // namespace Vantrel::Monitor::Application
