#pragma once

// What the invoice screens ask before they call a command: whether an action is open and, when it is
// not, the one sentence the user sees; and the due date that payment terms give.

#include "Accounting/Application/Documents/Invoices.h"

#include "vt/date_only.h"
#include "vt/record.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Accounting::Application::Documents {

// An action's state: allowed, or refused with one sentence. Screens use Allowed as the command's
// enabled flag and Why as its disabled reason.
struct ActionState {
    bool Allowed = false;
    std::optional<std::string> Why;

    static ActionState Allow() { return {true, std::nullopt}; }
    static ActionState Refuse(std::string why) { return {false, std::move(why)}; }
};
VT_RECORD(ActionState, "Vantrel.Accounting.Application.Documents.ActionState", (Allowed, Why), ())

class InvoiceRules final {
public:
    InvoiceRules() = delete;

    // "Due on receipt" (the issue date), "End of month" (the last day of the issue month) or "Net n"
    // (n ≥ 0 days after issue), trimmed and without regard to case; none for anything else, and none
    // when the date would pass the last date a date holds.
    static std::optional<vt::DateOnly> DueOn(std::string_view terms, const vt::DateOnly& issued);

    static ActionState EditState(const InvoiceSummary& invoice);
    static ActionState SendState(const InvoiceSummary& invoice);
    static ActionState RecordPaymentState(const InvoiceSummary& invoice);
    static ActionState VoidState(const InvoiceSummary& invoice);
    static ActionState DeleteState(const InvoiceSummary& invoice);
};

} // namespace Vantrel::Accounting::Application::Documents
