#pragma once

// The data-factory wire form's JSON options, behind the registry DataFactoryRelayJson: member names in
// camel case matched exactly, nulls written, compact, numbers only as numbers, enums as integers,
// unknown members skipped. Fixed and read-only once built.

#include "vt/json_options.h"

namespace Vantrel::DataFactory::Application {

const vt::json::SerializerOptions& DataFactoryRelayJsonOptions();

} // namespace Vantrel::DataFactory::Application
