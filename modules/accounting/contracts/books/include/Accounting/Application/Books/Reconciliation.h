#pragma once

// Bank reconciliation: each line of a statement is matched to the journal entry that accounts for it;
// the client accepts and undoes the install's proposals on an immutable value and sends the matches
// when the matched lines add up to the statement balance.

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/record.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Accounting::Application::Books {

// One line of the bank statement, signed as on the statement.
struct BankLine {
    std::string Id;
    vt::DateOnly Date;
    std::string Description;
    vt::Decimal Amount;
    // The journal entry matched to the line; none while unmatched (an empty id is a match).
    std::optional<std::string> MatchedEntryId;

    bool IsMatched() const { return MatchedEntryId.has_value(); }
};
VT_RECORD(BankLine, "Vantrel.Accounting.Application.Books.BankLine",
          (Id, Date, Description, Amount, MatchedEntryId), (IsMatched))

// The install's suggestion for one bank line.
struct MatchProposal {
    std::string BankLineId;
    std::string EntryId;
    std::string EntryDescription;
    vt::Decimal Amount;
    std::string Why;
};
VT_RECORD(MatchProposal, "Vantrel.Accounting.Application.Books.MatchProposal",
          (BankLineId, EntryId, EntryDescription, Amount, Why), ())

struct Reconciliation {
    std::string Id;
    // The bank account's code in the chart.
    std::string AccountCode;
    // The statement's period, as display text.
    std::string Period;
    vt::Decimal StatementBalance;
    vt::ReadOnlyList<BankLine> Lines;
    // Set after construction: the install holds it finished, its matches committed; nothing on it can
    // be matched or undone any more.
    bool IsFinished = false;

    // The sum of the matched lines' amounts.
    vt::Decimal Matched() const;
    // StatementBalance − Matched.
    vt::Decimal Difference() const;
    bool CanFinish() const { return Difference().IsZero(); }
    // "Finish", or "Finish · 1,234.50 out" with the difference unsigned, "N2" in the current culture.
    // A difference that rounds to 0.00 still keeps the reconciliation from finishing.
    std::string FinishLabel() const;
};
VT_RECORD(Reconciliation, "Vantrel.Accounting.Application.Books.Reconciliation",
          (Id, AccountCode, Period, StatementBalance, Lines, IsFinished),
          (Matched, Difference, CanFinish, FinishLabel))

// One match, in the form in which finishing sends it.
struct BankLineMatch {
    std::string BankLineId;
    std::string EntryId;
};
VT_RECORD(BankLineMatch, "Vantrel.Accounting.Application.Books.BankLineMatch", (BankLineId, EntryId), ())

class ReconcileRules final {
public:
    ReconcileRules() = delete;

    // Every line with the proposal's bank line id is matched to its entry (a matched line is matched
    // again); nothing is refused.
    static Reconciliation Accept(const Reconciliation& reconciliation, const MatchProposal& proposal);
    // Every line with that id is unmatched.
    static Reconciliation Undo(const Reconciliation& reconciliation, std::string_view bankLineId);
    // One match per matched line, in statement order.
    static vt::ReadOnlyList<BankLineMatch> Matches(const Reconciliation& reconciliation);
};

} // namespace Vantrel::Accounting::Application::Books
