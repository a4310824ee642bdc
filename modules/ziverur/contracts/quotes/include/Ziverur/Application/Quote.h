#pragma once

// A quote: a commercial offer to a customer organisation, either a price sheet (prices only) or a quote
// for containers on a lane. Beside it: the editor's save command and the install's answer to a save or
// a status move.

#include "Ziverur/Application/ChargeLineInput.h"
#include "Ziverur/Application/QuoteContainer.h"
#include "Ziverur/Application/QuoteKind.h"
#include "Ziverur/Application/RecordParty.h"

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct Quote {
    // The quote's key in every quote operation.
    std::string Ref;
    // The customer's own reference for the quote.
    std::string CustomerRef;
    QuoteKind Kind{};
    // Empty when no customer is chosen.
    std::string CustomerOrganizationId;
    std::optional<vt::DateOnly> ValidUntil;
    // The lane's code; null for an ad hoc quote without a lane.
    std::optional<std::string> LaneCode;
    // The container size quoted; empty when none is chosen.
    std::string Equipment;
    // 0 when the customer did not say.
    int32_t ContainersExpected = 0;
    QuoteStatus Status = QuoteStatus::Draft;
    // Null until a booking is made from the quote.
    std::optional<std::string> BookingRef;
    // Null on a quote that was never stored; the editor sends it back as it read it.
    std::optional<vt::DateTimeOffset> ChangedAt;
    vt::ReadOnlyList<RecordParty> Parties;
    // The user who owns the quote, as the install records it.
    std::optional<std::string> OwnerObjectId;

    // Parties, or an empty list when there are none; never null, so screens iterate it directly.
    vt::ReadOnlyList<RecordParty> PartyList() const;
};
VT_RECORD(Quote, "Vantrel.Ziverur.Application.Quote",
          (Ref, CustomerRef, Kind, CustomerOrganizationId, ValidUntil, LaneCode, Equipment,
           ContainersExpected, Status, BookingRef, ChangedAt, Parties, OwnerObjectId),
          (PartyList))

// The quote save command: the quote as edited with its container and charge lines.
struct QuoteSave {
    Application::Quote Quote;
    // True for a quote that was not loaded from the install; false updates the quote with the same Ref.
    bool Create = false;
    // In the editor's order.
    vt::ReadOnlyList<QuoteContainerLine> Containers;
    vt::ReadOnlyList<ChargeLineInput> Charges;
};
VT_RECORD(QuoteSave, "Vantrel.Ziverur.Application.QuoteSave", (Quote, Create, Containers, Charges), ())

// The install's answer to a save or a status move.
struct QuoteSaved {
    // The quote as the install now holds it; null when nothing was stored.
    std::optional<Application::Quote> Quote;
    std::optional<std::string> Refusal;

    // True exactly when a quote came back, whatever Refusal says.
    bool Stored() const;
};
VT_RECORD(QuoteSaved, "Vantrel.Ziverur.Application.QuoteSaved", (Quote, Refusal), (Stored))

} // namespace Vantrel::Ziverur::Application
