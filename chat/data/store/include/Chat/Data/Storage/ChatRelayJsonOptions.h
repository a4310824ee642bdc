#pragma once

// The chat store's wire form on the relay (behind the registry ChatRelayJson): the cache files' member
// names in camel case, matched exactly, nulls written, compact, enums as numbers.

#include "vt/json_options.h"

namespace Vantrel::Chat::Storage {

const vt::json::SerializerOptions& ChatRelayJsonOptions();

} // namespace Vantrel::Chat::Storage
