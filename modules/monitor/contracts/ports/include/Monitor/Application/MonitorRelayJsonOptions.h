#pragma once

// The monitor's wire form, behind the registry MonitorRelayJson: member names in camel case matched
// exactly, nulls written, compact, enums as numbers, unknown members skipped. Fixed once built.

#include "vt/json_options.h"

namespace Vantrel::Monitor::Application {

const vt::json::SerializerOptions& MonitorRelayJsonOptions();

} // namespace Vantrel::Monitor::Application
