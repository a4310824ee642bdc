#pragma once

// The handlers in the Vantrel::Install namespace reach the relay kit's helpers unqualified.

#include "relay/RelayKit.h"

namespace Vantrel::Install {
using namespace Relay;
} // namespace Vantrel::Install
