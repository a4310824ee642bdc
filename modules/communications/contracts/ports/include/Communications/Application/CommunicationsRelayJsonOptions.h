#pragma once

// The communications wire form, behind the registry CommunicationsRelayJson: member names in camel
// case matched exactly, nulls written, compact, enums as numbers, unknown members skipped.

#include "vt/json_options.h"

namespace Vantrel::Communications::Application {

const vt::json::SerializerOptions& CommunicationsRelayJsonOptions();

} // namespace Vantrel::Communications::Application
