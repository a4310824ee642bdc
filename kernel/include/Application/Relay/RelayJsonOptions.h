#pragma once

// The JSON options of the relay's wire form, which every module's records travel with: the strict
// profile (camel-case names matched exactly, nulls written, compact, numbers only as numbers, enums as
// integers, no comments or trailing commas, depth 64, the default escaping), with members the client
// does not know skipped so the install may add some. Fixed and read-only once built.

#include "vt/json_options.h"

namespace Vantrel::Application::Relay {

const vt::json::SerializerOptions& RelayJsonOptions();

} // namespace Vantrel::Application::Relay
