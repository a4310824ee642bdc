#pragma once

// The handlers in the Carrowen::Install namespace reach the relay kit's helpers unqualified.

#include "relay/RelayKit.h"

namespace Carrowen::Install {
using namespace Relay;
} // namespace Carrowen::Install
