#pragma once

// A stored charge line of a quote, booking or order, as the install returns it. A line bills the
// customer (income) or pays a driver or subcontractor (expense), for the whole record (header) or for
// one of its container lines.

#include "vt/collections.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(ChargeOwnerKind, int32_t, "Vantrel.Ziverur.Application.ChargeOwnerKind",
               (Quote, Booking, Order))

VT_DEFINE_ENUM(ChargeScope, int32_t, "Vantrel.Ziverur.Application.ChargeScope", (Header, PerContainer))

VT_DEFINE_ENUM(ChargeDirection, int32_t, "Vantrel.Ziverur.Application.ChargeDirection", (Income, Expense))

VT_DEFINE_ENUM(ChargeState, int32_t, "Vantrel.Ziverur.Application.ChargeState", (Pending, Invoiced))

struct Charge {
    std::string Id;
    ChargeOwnerKind OwnerKind{};
    std::string OwnerRef;
    int32_t Line = 0;
    std::string ChargeCodeId;
    ChargeScope Scope{};
    ChargeDirection Direction{};
    vt::Decimal Amount;
    ChargeState State = ChargeState::Pending;
    // "Unrated" (or a text starting with it) when rating did not set the rate; "Rated by <rate id>"
    // for a line priced by a picked rate.
    std::string Provenance = "Unrated";
    std::optional<std::string> MovedFrom;
    std::string Description;
    vt::Decimal Qty = vt::Decimal(1);
    std::string Unit;
    vt::Decimal Rate;
    std::optional<std::string> InvoiceId;
    std::string PayeeId;
    std::string ContainerLineId;

    // Income less expense, exact; 0 for no lines.
    static vt::Decimal Net(std::span<const Charge> charges);
    // The same over a record's list; a null list is refused with an argument-null error ("charges").
    static vt::Decimal Net(const vt::ReadOnlyList<Charge>& charges);
    static vt::Decimal Net(const std::vector<Charge>& charges) {
        return Net(std::span<const Charge>(charges));
    }
};
VT_RECORD(Charge, "Vantrel.Ziverur.Application.Charge",
          (Id, OwnerKind, OwnerRef, Line, ChargeCodeId, Scope, Direction, Amount, State, Provenance,
           MovedFrom, Description, Qty, Unit, Rate, InvoiceId, PayeeId, ContainerLineId),
          ())

} // namespace Vantrel::Ziverur::Application
