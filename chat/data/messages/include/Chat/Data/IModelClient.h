#pragma once

// The client of one chat-model account: streams a turn's answer as it arrives. Hosts supply model
// clients through the model-client factory; the desktop composition supplies none.

#include "Chat/Data/ChatDelta.h"

#include "vt/async_generator.h"
#include "vt/cancellation.h"
#include "vt/disposable.h"
#include "vt/task.h"

#include <string>
#include <vector>

namespace Vantrel::Chat {

class IModelClient : public virtual vt::IDisposable {
public:
    virtual ~IModelClient() = default;
    virtual vt::AsyncGenerator<ChatDelta> StreamAsync(ChatRequest request,
                                                      vt::CancellationToken cancellation = {}) = 0;
    // The model names the account offers; a client that cannot tell offers none.
    virtual vt::Task<std::vector<std::string>> ListModelsAsync(vt::CancellationToken cancellation = {});
};

} // namespace Vantrel::Chat
