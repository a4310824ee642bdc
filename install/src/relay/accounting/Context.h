#pragma once

// The context every accounting handler reaches: the relay (today, the clock, kept answers) and the store.

#include "Install/AccountingRelay.h"

#include "relay/accounting/Book.h"

#include "vt/text.h"

namespace Vantrel::Install::Relay::Accounting {

class BookContext {
public:
    explicit BookContext(AccountingRelay& relay) : m_relay(relay), m_store(relay.Store()) {}

protected:
    vt::DateOnly Today() const { return m_relay.Today(); }

    // The answer that make() gives, kept until the store or the day moves on.
    template <class R, class Make> RelayAnswer<R> Kept(std::string_view name, Make&& make) {
        return RelayAnswer<R>::Written(m_relay.KeptEnvelope(
            std::string(name), [&] { return RelayDispatch::EnvelopeOf<R>(make(), Wire()); }));
    }

    AccountingRelay& m_relay;
    InstallStore& m_store;
};

// Whether a search text (trimmed; empty matches everything) is found in any of the texts, ignoring case.
bool Matches(std::string_view query, std::initializer_list<std::string_view> texts);

} // namespace Vantrel::Install::Relay::Accounting
