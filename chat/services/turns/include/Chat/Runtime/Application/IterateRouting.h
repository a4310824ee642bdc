#pragma once

// Recognises "/iterate " in the last user message and hands it to the loop; everything else passes to
// the inner streamer unchanged. A command without a goal answers with its usage and never reaches the
// agent.

#include "Chat/Runtime/Application/ChatStreamer.h"
#include "Chat/Runtime/Application/IterateLoop.h"

#include <memory>

namespace Vantrel::Chat::Application {

class IterateRouting final {
public:
    IterateRouting() = delete;

    static ChatStreamer Wrap(std::shared_ptr<const IterateLoop> loop, ChatStreamer inner);
};

} // namespace Vantrel::Chat::Application
