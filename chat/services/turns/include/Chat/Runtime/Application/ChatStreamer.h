#pragma once

// One link of a chat pane's chain: from a request and a cancellation token to the streamed answer.
// Wrappers (history reduction, grounding, the chat commands) take one streamer and give another.

#include "Chat/Data/ChatDelta.h"
#include "Chat/Data/ChatMessage.h"

#include "vt/async_generator.h"
#include "vt/cancellation.h"

#include <functional>

namespace Vantrel::Chat::Application {

using ChatStreamer = std::function<vt::AsyncGenerator<Vantrel::Chat::ChatDelta>(Vantrel::Chat::ChatRequest,
                                                                                vt::CancellationToken)>;

} // namespace Vantrel::Chat::Application
