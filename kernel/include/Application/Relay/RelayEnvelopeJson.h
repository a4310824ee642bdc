#pragma once

// The JSON options of the relay envelope (RelayCall, RelayReply, RelayFault), shared by reading and
// writing: camelCase names matched exactly, nulls left out, compact, InstallRole by name (numbers are
// read too).

#include "vt/json_options.h"

#include <cstddef>

namespace Vantrel::Application::Relay {

const vt::json::SerializerOptions& RelayEnvelopeJson();

// The largest reply body the transport reads; a bigger one counts as no usable reply.
inline constexpr std::size_t MaxReplyBytes = 64 * 1024 * 1024;

} // namespace Vantrel::Application::Relay
