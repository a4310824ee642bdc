#include "Install/AccountingRelay.h"

#include "relay/accounting/Serve.h"

namespace Vantrel::Install {

AccountingRelay::AccountingRelay(InstallStore& store, Clock clock)
    : ModuleRelay(store, std::move(clock)), m_kept(store, [this] { return Today(); }) {
    Relay::Accounting::ServeDocumentPorts(*this, m_dispatch);
    Relay::Accounting::ServePartyPorts(*this, m_dispatch);
    Relay::Accounting::ServeLedgerPorts(*this, m_dispatch);
    Relay::Accounting::ServeBookPorts(*this, m_dispatch);
    Relay::Accounting::ServeSettlementPorts(*this, m_dispatch);
    Relay::Accounting::ServePricingPorts(*this, m_dispatch);
    // Its numbers are amounts, rates and quantities.
    m_dispatch.BoundNumbers();
    // Its records are every user's: each text is held to what its field needs.
    m_dispatch.BoundTexts();
}

} // namespace Vantrel::Install
