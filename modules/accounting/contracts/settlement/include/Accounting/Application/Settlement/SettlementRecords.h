#pragma once

// The records in which settlement travels: a document as settlement sees it, an organisation on the
// offsets roster, a receipt, a payment, an offset and the answer of a settlement command. Amounts are
// exact decimals; every sum starts from 0 and adds in list order.

#include "Accounting/Application/Settlement/DocumentLine.h"

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Accounting::Application::Settlement {

// An invoice or bill as settlement sees it: its lines and every allocation made against it.
struct SettleableDocument {
    std::string Id;
    // The customer or vendor.
    std::string OrganizationId;
    vt::ReadOnlyList<DocumentLine> Lines;
    vt::ReadOnlyList<Allocation> Allocations;

    // The sum of the lines' amounts.
    vt::Decimal Face() const;
    // What is still open on the whole document; never below 0.
    vt::Decimal Remaining() const;
    bool IsOpen() const;
    // Each line with what is still open on it, keeping the lines with more than 0 open; a new list
    // each time it is read.
    vt::ReadOnlyList<LineAmount> OpenLines() const;
};
VT_RECORD(SettleableDocument, "Vantrel.Accounting.Application.Settlement.SettleableDocument",
          (Id, OrganizationId, Lines, Allocations), (Face, Remaining, IsOpen, OpenLines))

// One organisation on the offsets roster, with what is open on each side of it.
struct OffsettablePair {
    std::string OrganizationId;
    std::string Name;
    // What the organisation owes (open on the customer side).
    vt::Decimal Receivable;
    // What is owed to the organisation (open on the vendor side).
    vt::Decimal Payable;

    // The smaller of the two sides.
    vt::Decimal Offsettable() const;
    bool CanOffset() const;
    // Why the organisation cannot be offset; none when it can.
    std::optional<std::string> Refusal() const;
};
VT_RECORD(OffsettablePair, "Vantrel.Accounting.Application.Settlement.OffsettablePair",
          (OrganizationId, Name, Receivable, Payable), (Offsettable, CanOffset, Refusal))

// The exact sum of the allocations' amounts, in list order from 0.
vt::Decimal SumOfAllocations(const vt::ReadOnlyList<Allocation>& allocations);

// Money that moved through the bank: received from a customer (a receipt) or paid to a vendor (a
// payment), with how it was set against invoices or bills. The two are records of their own: a receipt
// never equals a payment with the same members.
template <SettlementKind Kind> struct BankSettlement {
    std::string Id;
    // The customer of a receipt, the vendor of a payment.
    std::string OrganizationId;
    vt::Decimal Amount;
    // The ledger account code of the bank account the money went into or left.
    std::string BankAccountCode;
    vt::DateOnly At;
    vt::ReadOnlyList<Allocation> Allocations;
    // Set after construction.
    bool IsReversed = false;
    // The organisation's name as the install resolved it when it answered; none from an install that
    // does not say.
    std::optional<std::string> OrganizationName;

    vt::Decimal Allocated() const { return SumOfAllocations(Allocations); }
    // The name when there is one, else the id.
    const std::string& PartyLabel() const {
        return OrganizationName && !OrganizationName->empty() ? *OrganizationName : OrganizationId;
    }
    // Amount − Allocated, not limited at 0.
    vt::Decimal OnAccount() const { return Amount - Allocated(); }
};

// Both kinds are described alike: the same members, printed and written in the same order.
#define VANTREL_ACCOUNTING_BANK_SETTLEMENT_RECORD(Type, FullNameText)                                        \
    VT_RECORD(Type, FullNameText,                                                                            \
              (Id, OrganizationId, Amount, BankAccountCode, At, Allocations, IsReversed, OrganizationName),  \
              (Allocated, OnAccount))                                                                        \
    VT_RECORD_ORDER(Type, (Id, OrganizationId, Amount, BankAccountCode, At, Allocations, Allocated,          \
                           OnAccount, IsReversed, OrganizationName))

using Receipt = BankSettlement<SettlementKind::Receipt>;
VANTREL_ACCOUNTING_BANK_SETTLEMENT_RECORD(Receipt, "Vantrel.Accounting.Application.Settlement.Receipt")

using Payment = BankSettlement<SettlementKind::Payment>;
VANTREL_ACCOUNTING_BANK_SETTLEMENT_RECORD(Payment, "Vantrel.Accounting.Application.Settlement.Payment")
#undef VANTREL_ACCOUNTING_BANK_SETTLEMENT_RECORD

// What one organisation owes settled against what is owed to it, with no money through the bank.
struct Offset {
    std::string Id;
    // The organisation on both sides.
    std::string OrganizationId;
    vt::DateOnly At;
    // The receivable side: the lines that fund the offset.
    vt::ReadOnlyList<Allocation> Funding;
    // The cost side: the lines the offset pays.
    vt::ReadOnlyList<Allocation> Applied;
    bool IsReversed = false;

    vt::Decimal Available() const;
    vt::Decimal Spent() const;
    // Available − Spent, not limited at 0.
    vt::Decimal Unapplied() const;
};
VT_RECORD(Offset, "Vantrel.Accounting.Application.Settlement.Offset",
          (Id, OrganizationId, At, Funding, Applied, IsReversed), (Available, Spent, Unapplied))
VT_RECORD_ORDER(Offset, (Id, OrganizationId, At, Funding, Applied, Available, Spent, Unapplied, IsReversed))

// The answer of a settlement command: the settlement as the install stored it, or its refusal.
template <class T> struct SettlementOutcome {
    std::optional<T> Saved;
    std::optional<std::string> Refusal;

    bool Posted() const { return Saved.has_value(); }
};
VT_RECORD(SettlementOutcome<Offset>,
          "Vantrel.Accounting.Application.Settlement.SettlementOutcome`1[[Vantrel.Accounting.Application."
          "Settlement.Offset]]",
          (Saved, Refusal), (Posted))
VT_RECORD(SettlementOutcome<Receipt>,
          "Vantrel.Accounting.Application.Settlement.SettlementOutcome`1[[Vantrel.Accounting.Application."
          "Settlement.Receipt]]",
          (Saved, Refusal), (Posted))
VT_RECORD(SettlementOutcome<Payment>,
          "Vantrel.Accounting.Application.Settlement.SettlementOutcome`1[[Vantrel.Accounting.Application."
          "Settlement.Payment]]",
          (Saved, Refusal), (Posted))

} // namespace Vantrel::Accounting::Application::Settlement
