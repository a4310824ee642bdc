#include "Accounting/Application/Documents/Bills.h"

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
    const int64_t days = static_cast<int64_t>(Due.DayNumber()) - today.DayNumber();
    if (days >= 2) return "in " + std::to_string(days) + " days";
    if (days == 1) return "tomorrow";
    if (days == 0) return "today";
    if (days == -1) return "1 day late";
    return std::to_string(-days) + " days late";
}

std::string BillWords::Of(BillStatus status) {
    switch (status) {
    case BillStatus::ToApprove:
        return "To approve";
    case BillStatus::Approved:
        return "Approved";
    case BillStatus::Scheduled:
        return "Scheduled";
    case BillStatus::Paid:
        return "Paid";
    }
    return std::to_string(static_cast<int32_t>(status));
}

std::string BillWords::Of(BillKind kind) {
    switch (kind) {
    case BillKind::Invoice:
        return "Invoice";
    case BillKind::Credit:
        return "Credit note";
    case BillKind::Expense:
        return "Expense";
    }
    return std::to_string(static_cast<int32_t>(kind));
}

} // namespace Vantrel::Accounting::Application::Documents
