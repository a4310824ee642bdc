/*
 * Derives the figures of settlement records from their lines and allocations on every call,
 * caching nothing. A document hands its lists to Outstanding, while an offset sums its two
 * allocation lists through SumOfAllocations, which the bank settlements share.
 */
#include "Accounting/Application/Settlement/SettlementRecords.h"

#include "Accounting/Application/Settlement/SettlementRules.h"

#include <algorithm>
#include <vector>

namespace Vantrel::Accounting::Application::Settlement {

vt::Decimal SumOfAllocations(const vt::ReadOnlyList<Allocation>& allocations) {
    vt::Decimal sum;
    for (const auto& allocation : allocations)
        sum += allocation.Amount;
    return sum;
}

vt::Decimal SettleableDocument::Face() const {
    return Outstanding::Face(Lines.Vector());
}

vt::Decimal SettleableDocument::Remaining() const {
    return Outstanding::OfDocument(Lines.Vector(), Allocations.Vector());
}

bool SettleableDocument::IsOpen() const {
    return Remaining() > vt::Decimal();
}

vt::ReadOnlyList<LineAmount> SettleableDocument::OpenLines() const {
    std::vector<LineAmount> open;
    // Allocations against the document as a whole are not taken off here: a single line of 100
    // with 100 set against the document stays listed although IsOpen is false.
    for (auto& line : Outstanding::OfLines(Lines.Vector(), Allocations.Vector())) {
        if (line.Amount > vt::Decimal()) open.push_back(std::move(line));
    }
    return vt::ReadOnlyList<LineAmount>(std::move(open));
}

vt::Decimal OffsettablePair::Offsettable() const {
    return Receivable < Payable ? Receivable : Payable;
}

bool OffsettablePair::CanOffset() const {
    return Offsettable() > vt::Decimal();
}

std::optional<std::string> OffsettablePair::Refusal() const {
    const vt::Decimal zero;
    if (CanOffset()) return std::nullopt;
    // At least one side is at or below 0 by now. Testing both together first leaves the last
    // return to the case where only Payable has nothing open.
    if (Receivable <= zero && Payable <= zero) return "Neither role has anything open.";
    if (Receivable <= zero) return "Nothing is owed to you \u2014 an offset needs both sides.";
    return "Nothing is owed by you \u2014 an offset needs both sides.";
}

vt::Decimal Offset::Available() const {
    return SumOfAllocations(Funding);
}

vt::Decimal Offset::Spent() const {
    return SumOfAllocations(Applied);
}

vt::Decimal Offset::Unapplied() const {
    return Available() - Spent();
}

} // namespace Vantrel::Accounting::Application::Settlement
