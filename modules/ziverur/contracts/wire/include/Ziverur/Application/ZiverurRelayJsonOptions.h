#pragma once

// The ziverur wire form's JSON options, behind the registry ZiverurRelayJson: member names in camel
// case matched exactly, nulls written, compact, numbers only as numbers, enums as integers, unknown
// members skipped, no comments or trailing commas, depth 64, the default web-safe escaping.
// Fixed and read-only once built.

#include "vt/json_options.h"

namespace Vantrel::Ziverur::Application {

const vt::json::SerializerOptions& ZiverurRelayJsonOptions();

} // namespace Vantrel::Ziverur::Application
