/*
 * The default model listing ignores its token and completes with an empty list.
 */
#include "Chat/Data/IModelClient.h"

namespace Vantrel::Chat {

vt::Task<std::vector<std::string>> IModelClient::ListModelsAsync(vt::CancellationToken) {
    co_return std::vector<std::string>();
}

} // namespace Vantrel::Chat
