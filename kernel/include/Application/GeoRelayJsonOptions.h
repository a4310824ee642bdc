#pragma once

// The tile ports' JSON options, behind the registry GeoRelayJson. They travel with the ziverur
// module's relay options: camelCase names matched exactly, unknown members skipped, enums as numbers.

#include "vt/json_options.h"

namespace Vantrel::Application {

const vt::json::SerializerOptions& GeoRelayJsonOptions();

} // namespace Vantrel::Application
