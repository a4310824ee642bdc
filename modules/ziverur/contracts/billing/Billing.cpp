/*
 * Decides whether picked charge lines can share an invoice and answers with the first refusal that
 * applies, or with nothing. The list overload unwraps its items and goes through the span
 * overload, so both follow the same checks. The row predicates are phrased as failures, so one
 * matching row is enough to refuse the whole pick.
 */
#include "Ziverur/Application/Billing.h"

#include "Ziverur/Application/RecordLists.h"

#include <algorithm>

namespace Vantrel::Ziverur::Application {

namespace {

bool IsNotPending(const BillingRow& row) {
    return row.Charge.State != ChargeState::Pending;
}

bool IsNotIncome(const BillingRow& row) {
    return row.Charge.Direction != ChargeDirection::Income;
}

bool HasNoCustomer(const BillingRow& row) {
    return row.CustomerOrganizationId.empty();
}

// Ordinal and case-sensitive: the install keys organisations by exact id, so "acme" and "ACME" are two
// customers and would need two invoices.
bool HasSeveralCustomers(std::span<const BillingRow> picked) {
    // Needs at least one row, which the empty check in Refusal ensures. A single row has nothing
    // to compare with and gives false.
    const auto& first = picked.front().CustomerOrganizationId;
    return std::any_of(picked.begin() + 1, picked.end(),
                       [&first](const BillingRow& row) { return row.CustomerOrganizationId != first; });
}

} // namespace

std::string BillingRow::From() const {
    return Charge.OwnerRef;
}

bool BillingOutcome::Raised() const {
    return InvoiceId.has_value() && !Refusal.has_value();
}

std::optional<std::string> BillingRules::Refusal(std::span<const BillingRow> picked) {
    if (picked.empty()) return "Pick the pending charges to bill.";
    // An invoiced expense fails this check and the next, and gets this sentence.
    if (std::any_of(picked.begin(), picked.end(), IsNotPending))
        return "An invoiced line is Accounting's now; only pending lines can be billed.";
    if (std::any_of(picked.begin(), picked.end(), IsNotIncome))
        return "An expense is what you pay, not what the customer pays. Untick it: only income lines go on "
               "an invoice.";
    // Has to precede the customer comparison: two rows with empty ids would compare as equal there
    // and pass as one customer.
    if (std::any_of(picked.begin(), picked.end(), HasNoCustomer))
        return "A picked line's record has no customer to invoice.";
    if (HasSeveralCustomers(picked))
        return "These lines belong to more than one customer. An invoice goes to one customer.";
    return std::nullopt;
}

std::optional<std::string> BillingRules::Refusal(const vt::ReadOnlyList<BillingRow>& picked) {
    return Refusal(RequiredItems(picked, "picked"));
}

} // namespace Vantrel::Ziverur::Application
