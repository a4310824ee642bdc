#pragma once

// Vendor bills as the install hands them to the client: roster rows, a bill opened in full and the
// answers of the bill commands, with the display words of a bill's status and kind.

#include "Accounting/Application/Settlement/DocumentLine.h"

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Accounting::Application::Documents {

VT_DEFINE_ENUM(BillStatus, int32_t, "Vantrel.Accounting.Application.Documents.BillStatus",
               (ToApprove, Approved, Scheduled, Paid))

VT_DEFINE_ENUM(BillKind, int32_t, "Vantrel.Accounting.Application.Documents.BillKind",
               (Invoice, Credit, Expense))

// One vendor bill as a roster row.
struct BillSummary {
    // The key by which commands name the bill.
    std::string Number;
    // The vendor's id.
    std::string Vendor;
    vt::DateOnly Due;
    vt::Decimal Amount;
    BillStatus Status = BillStatus::ToApprove;
    BillKind Kind = BillKind::Invoice;
    // Whether the bill's document is attached.
    bool HasDocument = false;
    // Set after construction; never null.
    std::string VendorName;
    // What payments and offsets have settled of it so far; absent from an install that does not say,
    // whose bills are taken as settled only once they are Paid.
    std::optional<vt::Decimal> Paid;

    // VendorName when it is not empty, else Vendor.
    std::string VendorLabel() const;
    // To approve, with its document attached.
    bool CanApprove() const;
    bool CanSchedule() const;
    // The due date against today: "in 14 days", "tomorrow", "today", "1 day late", "5 days late".
    std::string DueIn(const vt::DateOnly& today) const;
    // What is still open on it: nothing once Paid, else the Amount less what is Paid, never below 0.
    vt::Decimal Outstanding() const;
    // What it adds to the vendor's payable: its outstanding amount, a credit note's taken off.
    vt::Decimal ToPay() const;
};
VT_RECORD(BillSummary, "Vantrel.Accounting.Application.Documents.BillSummary",
          (Number, Vendor, Due, Amount, Status, Kind, HasDocument, VendorName, Paid),
          (VendorLabel, CanApprove, CanSchedule))

struct BillDetail {
    BillSummary Summary;
    vt::ReadOnlyList<Settlement::DocumentLine> Lines;
};
VT_RECORD(BillDetail, "Vantrel.Accounting.Application.Documents.BillDetail", (Summary, Lines), ())

struct BillCreateOutcome {
    std::optional<BillDetail> Created;
    std::optional<std::string> Refusal;
};
VT_RECORD(BillCreateOutcome, "Vantrel.Accounting.Application.Documents.BillCreateOutcome", (Created, Refusal),
          ())

// The answer to committing a pay run: its number, or the install's sentence.
struct PayRunOutcome {
    std::optional<std::string> Number;
    std::optional<std::string> Refusal;
};
VT_RECORD(PayRunOutcome, "Vantrel.Accounting.Application.Documents.PayRunOutcome", (Number, Refusal), ())

// Display words of a bill's status and kind; a value outside the enumeration gives its number.
class BillWords final {
public:
    BillWords() = delete;
    static std::string Of(BillStatus status);
    static std::string Of(BillKind kind);
};

} // namespace Vantrel::Accounting::Application::Documents
