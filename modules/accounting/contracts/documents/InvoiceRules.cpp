/*
 * Decides from an invoice's status and outstanding amount which actions are open, and turns
 * payment terms into a due date. The State methods keep nothing between calls and do not call one
 * another; each one returns ActionState::Allow or a Refuse carrying its sentence. The order of the
 * tests picks the sentence when several reasons apply. A new status falls into the default
 * branches, which allow in SendState and VoidState but refuse in DeleteState.
 */
#include "Accounting/Application/Documents/InvoiceRules.h"

#include "vt/culture.h"
#include "vt/datetime.h"
#include "vt/number_parse.h"
#include "vt/text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Application::Documents {

namespace {

constexpr const char* CorrectedByCreditNote = "A sent invoice is corrected by credit note, not by editing.";
// Shared by VoidState and DeleteState, so a paid invoice gives the same advice whichever action is
// tried.
constexpr const char* PaidReversedByCreditNote = "A paid invoice is reversed by credit note.";

} // namespace

std::optional<vt::DateOnly> InvoiceRules::DueOn(std::string_view terms, const vt::DateOnly& issued) {
    const std::string trimmed = vt::text::Trim(terms);
    if (vt::text::EqualsIgnoreCase(trimmed, "Due on receipt")) return issued;
    if (vt::text::EqualsIgnoreCase(trimmed, "End of month")) {
        // The month's length is taken for the issue year, so leap years come out right: issued 10
        // February 2024 gives 29 February 2024.
        return vt::DateOnly(issued.Year(), issued.Month(), vt::DateTime::DaysInMonth(issued.Year(), issued.Month()));
    }
    // Empty pieces are dropped so that extra spaces between the words do not upset the count of
    // two below. "Net30" is one piece and "Net 30 days" three, and both give none.
    std::vector<std::string> pieces;
    for (auto& piece : vt::text::Split(trimmed, ' '))
        if (!piece.empty()) pieces.push_back(std::move(piece));
    if (pieces.size() != 2 || !vt::text::EqualsIgnoreCase(pieces[0], "Net")) return std::nullopt;
    // Text that is not a whole 32-bit number gives none. The integer style admits a sign, so "Net
    // -5" parses and is turned away by the next test, while "Net 0" passes and gives the issue
    // date.
    auto days = vt::Int32::TryParse(pieces[1], vt::NumberStyles::Integer, vt::CultureInfo::CurrentCulture());
    if (!days || *days < 0) return std::nullopt;
    // A due date past the last date a date holds is no due date at all.
    if (static_cast<int64_t>(issued.DayNumber()) + *days > vt::DateOnly::MaxValue().DayNumber())
        return std::nullopt;
    // The day count is known to fit here, because the test above added it in 64 bits, where a very
    // large count cannot wrap round to a small one.
    return issued.AddDays(*days);
}

ActionState InvoiceRules::EditState(const InvoiceSummary& invoice) {
    if (invoice.Status == InvoiceStatus::Draft) return ActionState::Allow();
    return ActionState::Refuse(CorrectedByCreditNote);
}

ActionState InvoiceRules::SendState(const InvoiceSummary& invoice) {
    switch (invoice.Status) {
    case InvoiceStatus::Paid:
        return ActionState::Refuse(
            "A paid invoice is settled: there is nothing left to ask the customer for.");
    case InvoiceStatus::Void:
        return ActionState::Refuse("A void invoice is kept for the record and is not sent.");
    // Draft and Sent both land here, so an invoice already sent may be sent again.
    default:
        return ActionState::Allow();
    }
}

ActionState InvoiceRules::RecordPaymentState(const InvoiceSummary& invoice) {
    if (invoice.Status == InvoiceStatus::Void) return ActionState::Refuse("A void invoice takes no payment.");
    // The amount decides, not the Paid status; an outstanding amount below zero is refused just as
    // zero is.
    if (invoice.Outstanding <= vt::Decimal()) return ActionState::Refuse("Nothing outstanding.");
    return ActionState::Allow();
}

ActionState InvoiceRules::VoidState(const InvoiceSummary& invoice) {
    switch (invoice.Status) {
    case InvoiceStatus::Draft:
        return ActionState::Refuse("A draft is deleted instead.");
    case InvoiceStatus::Paid:
        return ActionState::Refuse(PaidReversedByCreditNote);
    case InvoiceStatus::Void:
        return ActionState::Refuse("This invoice is already void.");
    // Of the named statuses only Sent is left, which is the one DeleteState sends here with its
    // advice to void.
    default:
        return ActionState::Allow();
    }
}

ActionState InvoiceRules::DeleteState(const InvoiceSummary& invoice) {
    switch (invoice.Status) {
    case InvoiceStatus::Draft:
        return ActionState::Allow();
    case InvoiceStatus::Sent:
        return ActionState::Refuse("Only a draft can be deleted; void it instead.");
    case InvoiceStatus::Paid:
        return ActionState::Refuse(PaidReversedByCreditNote);
    default:
        return ActionState::Refuse("A void invoice is kept for the record.");
    }
}

} // namespace Vantrel::Accounting::Application::Documents
