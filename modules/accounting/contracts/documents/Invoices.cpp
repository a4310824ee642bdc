/*
 * Chooses the words a roster row shows for an invoice's customer and status.
 */
#include "Accounting/Application/Documents/Invoices.h"

namespace Vantrel::Accounting::Application::Documents {

std::string InvoiceSummary::CustomerLabel() const {
    return CustomerName.empty() ? Customer : CustomerName;
}

std::string InvoiceSummary::Chip(const vt::DateOnly& today) const {
    // The comparison is strict, so a sent invoice due today still reads "Sent", and a draft past
    // its date stays "Draft".
    if (Status == InvoiceStatus::Sent && Due < today) return "Overdue";
    return vt::EnumName(Status);
}

} // namespace Vantrel::Accounting::Application::Documents
