#pragma once

// Billing: the pending charge lines offered for an invoice, the answer to raising one, and the check
// that the picked lines can go on a single invoice to a single customer.

#include "Ziverur/Application/Charge.h"

#include "vt/collections.h"
#include "vt/decimal.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Application {

// One charge line offered for billing, with the customer it would be invoiced to.
struct BillingRow {
    Application::Charge Charge;
    // The customer of the quote, booking or order that owns the line; empty when that record has none.
    std::string CustomerOrganizationId;
    std::string CustomerRef;
    std::string Code;
    std::string CustomerName;
    std::string CodeName;

    // The reference of the record the line belongs to (the line's OwnerRef).
    std::string From() const;
};
VT_RECORD(BillingRow, "Vantrel.Ziverur.Application.BillingRow",
          (Charge, CustomerOrganizationId, CustomerRef, Code, CustomerName, CodeName), (From))

// The install's answer to raising an invoice from picked charge lines.
struct BillingOutcome {
    // The draft invoice in accounting; null when none was raised.
    std::optional<std::string> InvoiceId;
    int32_t Count = 0;
    vt::Decimal Net;
    // References of the records whose lines went on the invoice.
    vt::ReadOnlyList<std::string> Records;
    std::optional<std::string> Refusal;

    // An invoice came back and nothing was refused; an answer carrying both counts as not raised.
    bool Raised() const;
};
VT_RECORD(BillingOutcome, "Vantrel.Ziverur.Application.BillingOutcome",
          (InvoiceId, Count, Net, Records, Refusal), (Raised))

class BillingRules final {
public:
    BillingRules() = delete;

    // None when the picked rows can be billed together, else the sentence that says why not. Each check
    // looks at every row before the next one runs, so an earlier check always wins.
    static std::optional<std::string> Refusal(std::span<const BillingRow> picked);
    // The same over a list that crossed the wire; a null list is refused with an argument-null error
    // ("picked").
    static std::optional<std::string> Refusal(const vt::ReadOnlyList<BillingRow>& picked);
    static std::optional<std::string> Refusal(const std::vector<BillingRow>& picked) {
        return Refusal(std::span<const BillingRow>(picked));
    }
};

} // namespace Vantrel::Ziverur::Application
