#pragma once

// What the quotes list shows: one row per quote with the figures the install computed, and the charges
// of one quote split into its own and those moved away to another record.

#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/Quote.h"

#include "vt/collections.h"
#include "vt/decimal.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>

namespace Vantrel::Ziverur::Application {

// Every member is the install's; the client computes none of them.
struct QuoteRow {
    Application::Quote Quote;
    // Null when the install does not find the quote's customer among the organisations.
    std::optional<OrganizationSummary> Customer;
    // Null when the quote has no lane or its lane is gone.
    std::optional<Application::Lane> Lane;
    int32_t ChargeCount = 0;
    // Charge items not yet invoiced.
    int32_t PendingCount = 0;
    vt::Decimal Value;
    vt::Decimal NotYetInvoiced;
    int32_t ContainerLines = 0;
    // The quote's ValidUntil has passed.
    bool PastValid = false;
};
VT_RECORD(QuoteRow, "Vantrel.Ziverur.Application.QuoteRow",
          (Quote, Customer, Lane, ChargeCount, PendingCount, Value, NotYetInvoiced, ContainerLines,
           PastValid),
          ())

struct QuoteCharges {
    // The charges that belong to the quote.
    vt::ReadOnlyList<Charge> Own;
    // Charges moved from the quote to another record; their MovedFrom names the quote.
    vt::ReadOnlyList<Charge> MovedAway;
};
VT_RECORD(QuoteCharges, "Vantrel.Ziverur.Application.QuoteCharges", (Own, MovedAway), ())

} // namespace Vantrel::Ziverur::Application
