/*
 * Answers accounting calls named by port, method and contract: the constructor hands six groups of
 * ports the one dispatcher, and both call methods go through it.
 */
#include "Install/AccountingRelay.h"

#include "relay/accounting/Serve.h"

namespace Carrowen::Install {

AccountingRelay::AccountingRelay(ZiverurRelay& ziverur) : m_ziverur(ziverur) {
    // The members are already built when this body runs, so each group can be given both the relay
    // and its dispatcher.
    Relay::Accounting::ServeDocumentPorts(*this, m_dispatch);
    Relay::Accounting::ServePartyPorts(*this, m_dispatch);
    Relay::Accounting::ServeLedgerPorts(*this, m_dispatch);
    Relay::Accounting::ServeBookPorts(*this, m_dispatch);
    Relay::Accounting::ServeSettlementPorts(*this, m_dispatch);
    Relay::Accounting::ServePricingPorts(*this, m_dispatch);
}

std::string AccountingRelay::Call(std::string_view port, std::string_view method, std::string_view contract,
                                  const vt::json::Value& args) {
    // Copies the shared text, so the reply must not be null; Reply avoids the copy.
    return *Reply(port, method, contract, args);
}

std::shared_ptr<const std::string> AccountingRelay::Reply(std::string_view port, std::string_view method,
                                                          std::string_view contract,
                                                          const vt::json::Value& args) {
    return m_dispatch.Reply(port, method, contract, args);
}

} // namespace Carrowen::Install
