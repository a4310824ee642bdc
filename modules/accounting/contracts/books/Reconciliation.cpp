/*
 * Derives a reconciliation's totals from its lines and builds changed copies of it when a match is
 * accepted or undone. Nothing is cached: Difference sums the matched lines again on each call, so
 * a copy with other matches needs no total updated. Accept and Undo go through one copying helper
 * and leave the reconciliation they were given unchanged.
 */
#include "Accounting/Application/Books/Reconciliation.h"

#include "vt/culture.h"
#include "vt/format.h"

#include <vector>

namespace Vantrel::Accounting::Application::Books {

vt::Decimal Reconciliation::Matched() const {
    vt::Decimal matched;
    for (const auto& line : Lines) {
        // Presence decides, not the text of the id. With 100.00 and -30.00 matched and 50.00
        // unmatched, the sum is 70.00.
        if (line.MatchedEntryId) matched += line.Amount;
    }
    return matched;
}

vt::Decimal Reconciliation::Difference() const {
    return StatementBalance - Matched();
}

std::string Reconciliation::FinishLabel() const {
    const auto difference = Difference();
    if (difference.IsZero()) return "Finish";
    return "Finish \u00B7 " +
           vt::ToString(vt::Decimal::Abs(difference), "N2", vt::CultureInfo::CurrentCulture()) + " out";
}

namespace {

// A copy of the reconciliation whose lines with that id take `matched`.
Reconciliation WithMatch(const Reconciliation& reconciliation, std::string_view bankLineId,
                         const std::optional<std::string>& matched) {
    std::vector<BankLine> lines(reconciliation.Lines.begin(), reconciliation.Lines.end());
    for (auto& line : lines) {
        // The loop doesn't stop at the first hit, so lines sharing an id change together; an
        // unknown id yields a copy with the same matches.
        if (line.Id == bankLineId) line.MatchedEntryId = matched;
    }
    auto copy = reconciliation;
    copy.Lines = vt::ReadOnlyList<BankLine>(std::move(lines));
    return copy;
}

} // namespace

Reconciliation ReconcileRules::Accept(const Reconciliation& reconciliation, const MatchProposal& proposal) {
    return WithMatch(reconciliation, proposal.BankLineId, proposal.EntryId);
}

Reconciliation ReconcileRules::Undo(const Reconciliation& reconciliation, std::string_view bankLineId) {
    return WithMatch(reconciliation, bankLineId, std::nullopt);
}

vt::ReadOnlyList<BankLineMatch> ReconcileRules::Matches(const Reconciliation& reconciliation) {
    std::vector<BankLineMatch> matches;
    for (const auto& line : reconciliation.Lines) {
        if (line.MatchedEntryId) matches.push_back({line.Id, *line.MatchedEntryId});
    }
    return vt::ReadOnlyList<BankLineMatch>(std::move(matches));
}

} // namespace Vantrel::Accounting::Application::Books
