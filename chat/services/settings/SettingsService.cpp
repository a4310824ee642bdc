/*
 * Serialises settings saves through a gate and lets a queued save skip its write once a newer one
 * has been requested.
 */
#include "Chat/Runtime/Application/SettingsService.h"

#include "vt/exception.h"

namespace Vantrel::Chat::Application {

SettingsService::SettingsService(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store)
    : m_store(std::move(store)) {
    vt::ArgumentNullException::ThrowIfNull(m_store.get(), "store");
}

vt::Task<> SettingsService::SaveAsync(Vantrel::Chat::Storage::ChatSettingsData settings,
                                      vt::CancellationToken cancellation) {
    // Numbered before waiting: if saves 2 and 3 queue behind 1, save 2 finds the counter at 3 and
    // skips.
    const int64_t ticket = ++m_saves;
    co_await m_gate.WaitAsync(cancellation);
    std::exception_ptr failure;
    try {
        if (m_saves.load() == ticket) co_await m_store->SaveSettingsAsync(std::move(settings), cancellation);
    } catch (...) {
        // Held until the gate is released, so a failed write cannot block later saves.
        failure = std::current_exception();
    }
    m_gate.Release();
    if (failure) std::rethrow_exception(failure);
}

} // namespace Vantrel::Chat::Application
