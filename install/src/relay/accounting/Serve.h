#pragma once

// The groups of accounting ports the install serves, one source file each.

namespace Vantrel::Install {
class AccountingRelay;
class RelayDispatch;
} // namespace Vantrel::Install

namespace Vantrel::Install::Relay::Accounting {

// Invoices and bills, their queries and commands.
void ServeDocumentPorts(AccountingRelay& relay, RelayDispatch& dispatch);
// Organisations and contacts.
void ServePartyPorts(AccountingRelay& relay, RelayDispatch& dispatch);
// The chart of accounts and the journal.
void ServeLedgerPorts(AccountingRelay& relay, RelayDispatch& dispatch);
// The book as a whole: periods, dashboard, reports, reconciliation, settings and sample ledgers.
void ServeBookPorts(AccountingRelay& relay, RelayDispatch& dispatch);
// Receipts, payments and offsets.
void ServeSettlementPorts(AccountingRelay& relay, RelayDispatch& dispatch);
// Charge codes and tariffs.
void ServePricingPorts(AccountingRelay& relay, RelayDispatch& dispatch);

} // namespace Vantrel::Install::Relay::Accounting
