/*
 * Works out what a bill row shows and permits from its own fields and the date passed in, changing
 * nothing. The money methods form a chain: ToPay only signs what Outstanding returns, so a change
 * to the floor or the Paid case there reaches both. The Of overloads turn status and kind into
 * words through vt::EnumLabel.
 */
#include "Accounting/Application/Documents/Bills.h"

#include "vt/enum.h"

#include <cstdint>
#include <string>

namespace Vantrel::Accounting::Application::Documents {

std::string BillSummary::VendorLabel() const {
    return VendorName.empty() ? Vendor : VendorName;
}

bool BillSummary::CanApprove() const {
    return Status == BillStatus::ToApprove && HasDocument;
}

bool BillSummary::CanSchedule() const {
    return Status == BillStatus::Approved;
}

std::string BillSummary::DueIn(const vt::DateOnly& today) const {
    // The cast makes the subtraction 64-bit, so the negation at the end cannot overflow. Due on
    // day 105 with today at 100 gives 5, "in 5 days"; due on day 95 gives -5, "5 days late".
    const int64_t days = static_cast<int64_t>(Due.DayNumber()) - today.DayNumber();
    if (days >= 2) return "in " + std::to_string(days) + " days";
    if (days == 1) return "tomorrow";
    if (days == 0) return "today";
    if (days == -1) return "1 day late";
    return std::to_string(-days) + " days late";
}

vt::Decimal BillSummary::Outstanding() const {
    // Status is tested first because a Paid bill may carry no settled amount, and would otherwise
    // show its whole Amount as open.
    if (Status == BillStatus::Paid) return vt::Decimal();
    const auto open = Amount - Paid.value_or(vt::Decimal());
    // A bill of 100 with 120 settled comes to -20 and is reported as 0.
    return open > vt::Decimal() ? open : vt::Decimal();
}

vt::Decimal BillSummary::ToPay() const {
    const auto open = Outstanding();
    return Kind == BillKind::Credit ? -open : open;
}

std::string BillWords::Of(BillStatus status) {
    return vt::EnumLabel(status, {{BillStatus::ToApprove, "To approve"},
                                  {BillStatus::Approved, "Approved"},
                                  {BillStatus::Scheduled, "Scheduled"},
                                  {BillStatus::Paid, "Paid"}});
}

std::string BillWords::Of(BillKind kind) {
    return vt::EnumLabel(
        kind,
        {{BillKind::Invoice, "Invoice"}, {BillKind::Credit, "Credit note"}, {BillKind::Expense, "Expense"}});
}

} // namespace Vantrel::Accounting::Application::Documents
