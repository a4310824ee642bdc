#pragma once

// Customer invoices as the install hands them to the client: roster rows, an invoice opened in full,
// its last delivery, the roster's totals and the answers of the invoice commands.

#include "Accounting/Application/Settlement/DocumentLine.h"

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Accounting::Application::Documents {

using Settlement::DocumentLine;

VT_DEFINE_ENUM(InvoiceStatus, int32_t, "Vantrel.Accounting.Application.Documents.InvoiceStatus",
               (Draft, Sent, Paid, Void))

// The roster filter of the invoice queries.
VT_DEFINE_ENUM(InvoiceFilter, int32_t, "Vantrel.Accounting.Application.Documents.InvoiceFilter",
               (All, Draft, Sent, Overdue, Paid))

// One invoice as a roster row.
struct InvoiceSummary {
    // The key by which commands name the invoice.
    std::string Number;
    // The customer's id.
    std::string Customer;
    vt::DateOnly Issued;
    vt::DateOnly Due;
    vt::Decimal Amount;
    // What is still unpaid.
    vt::Decimal Outstanding;
    InvoiceStatus Status = InvoiceStatus::Draft;
    // Set after construction; never null (a null given reads as empty).
    std::string CustomerName;

    // CustomerName when it is not empty, else Customer.
    std::string CustomerLabel() const;
    // The word on the status chip: "Overdue" for a sent invoice due before today, else the status.
    std::string Chip(const vt::DateOnly& today) const;
};
VT_RECORD(InvoiceSummary, "Vantrel.Accounting.Application.Documents.InvoiceSummary",
          (Number, Customer, Issued, Due, Amount, Outstanding, Status, CustomerName), (CustomerLabel))

// One delivery of an invoice.
struct InvoiceDelivery {
    vt::DateTimeOffset At;
    // The address it went to.
    std::string To;
    // Whether the delivery channel accepted it.
    bool Accepted = false;
    std::string Detail;
};
VT_RECORD(InvoiceDelivery, "Vantrel.Accounting.Application.Documents.InvoiceDelivery",
          (At, To, Accepted, Detail), ())

// An invoice opened in full; also the answer to recording a payment.
struct InvoiceDetail {
    InvoiceSummary Summary;
    vt::ReadOnlyList<DocumentLine> Lines;
    // Set after construction: the invoice's last delivery.
    std::optional<InvoiceDelivery> Delivery;
    // Set after construction: the id of the contact the invoice is sent to, as the draft was saved with
    // it; none when it goes to the customer's primary contact.
    std::optional<std::string> SendsTo;
};
VT_RECORD(InvoiceDetail, "Vantrel.Accounting.Application.Documents.InvoiceDetail",
          (Summary, Lines, Delivery, SendsTo), ())

// Figures over all invoices.
struct InvoiceTotals {
    vt::Decimal Outstanding;
    int32_t OverdueCount = 0;
    vt::Decimal OverdueValue;
};
VT_RECORD(InvoiceTotals, "Vantrel.Accounting.Application.Documents.InvoiceTotals",
          (Outstanding, OverdueCount, OverdueValue), ())

// The answer to creating or updating a draft: the stored invoice, or the install's sentence.
struct InvoiceCreateOutcome {
    std::optional<InvoiceDetail> Created;
    std::optional<std::string> Refusal;
};
VT_RECORD(InvoiceCreateOutcome, "Vantrel.Accounting.Application.Documents.InvoiceCreateOutcome",
          (Created, Refusal), ())

struct InvoiceVoidResult {
    std::optional<InvoiceDetail> Invoice;
    std::optional<std::string> Refusal;
};
VT_RECORD(InvoiceVoidResult, "Vantrel.Accounting.Application.Documents.InvoiceVoidResult", (Invoice, Refusal),
          ())

struct DeliveryOutcome {
    bool Accepted = false;
    std::optional<std::string> Detail;
};
VT_RECORD(DeliveryOutcome, "Vantrel.Accounting.Application.Documents.DeliveryOutcome", (Accepted, Detail), ())

// The answer to sending one invoice.
struct InvoiceSendResult {
    std::optional<InvoiceDetail> Invoice;
    std::optional<DeliveryOutcome> Outcome;
};
VT_RECORD(InvoiceSendResult, "Vantrel.Accounting.Application.Documents.InvoiceSendResult", (Invoice, Outcome),
          ())

// One invoice a bulk send refused, with its sentence.
struct InvoiceSendRefusal {
    std::string Number;
    std::string Why;
};
VT_RECORD(InvoiceSendRefusal, "Vantrel.Accounting.Application.Documents.InvoiceSendRefusal", (Number, Why),
          ())

// The answer to sending several invoices: the numbers sent and those refused.
struct InvoiceBulkSendResult {
    vt::ReadOnlyList<std::string> Sent;
    vt::ReadOnlyList<InvoiceSendRefusal> Refused;
};
VT_RECORD(InvoiceBulkSendResult, "Vantrel.Accounting.Application.Documents.InvoiceBulkSendResult",
          (Sent, Refused), ())

} // namespace Vantrel::Accounting::Application::Documents
