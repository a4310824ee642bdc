/*
 * Creates a client for the account, asks it for its model names and disposes it before handing on
 * either the names or the failure.
 */
#include "Chat/Runtime/Application/ClientModelProbe.h"

namespace Vantrel::Chat::Application {

using Vantrel::Chat::Storage::ProviderAccount;

ClientModelProbe::ClientModelProbe(std::shared_ptr<IModelClientFactory> factory)
    : m_factory(std::move(factory)) {}

vt::Task<vt::ReadOnlyList<std::string>>
ClientModelProbe::ListModelsAsync(ProviderAccount account, std::optional<std::string> apiKey,
                                  vt::CancellationToken cancellation) {
    if (!m_factory) co_return vt::ReadOnlyList<std::string>::Empty();
    auto client = m_factory->Create(account, apiKey);
    // The failure is held back rather than thrown from the handler, so the one Dispose call below
    // runs on both paths and the original exception still reaches the caller.
    std::exception_ptr failure;
    std::vector<std::string> names;
    try {
        names = co_await client->ListModelsAsync(cancellation);
    } catch (...) {
        failure = std::current_exception();
    }
    client->Dispose();
    if (failure) std::rethrow_exception(failure);
    co_return vt::ReadOnlyList<std::string>(std::move(names));
}

} // namespace Vantrel::Chat::Application
