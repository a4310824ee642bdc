#pragma once

// The accounting wire form's JSON options, behind the registry AccountingRelayJson: member names in
// camel case matched exactly, every member written (nulls included), compact, numbers only as
// numbers, enums as integers, unknown members skipped, no comments or trailing commas, depth 64, the
// default web-safe escaping. Fixed and read-only once built.

#include "vt/json_options.h"

namespace Vantrel::Accounting::Application {

const vt::json::SerializerOptions& AccountingRelayJsonOptions();

} // namespace Vantrel::Accounting::Application
