#pragma once

// The book's statements (profit and loss, balance sheet, trial balance), computed by the install for
// one period on one basis, with the rules the reports screen applies: when a comparative column can be
// offered, and the report as plain text lines.

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Accounting::Application::Books {

VT_DEFINE_ENUM(ReportStatement, int32_t, "Vantrel.Accounting.Application.Books.ReportStatement",
               (ProfitAndLoss, BalanceSheet, TrialBalance))

VT_DEFINE_ENUM(ReportBasis, int32_t, "Vantrel.Accounting.Application.Books.ReportBasis", (Accrual, Cash))

// One line of a statement: an account, a heading or a total.
struct ReportLine {
    std::string Label;
    vt::Decimal Amount;
    // The account the line stands for, or none.
    std::optional<std::string> AccountCode;
    // Nesting level; 0 for the outermost lines.
    int32_t Depth = 0;
    bool IsTotal = false;

    // The line opens to the account behind it: it has an account and is not a total.
    bool IsDrillable() const { return AccountCode.has_value() && !IsTotal; }
};
VT_RECORD(ReportLine, "Vantrel.Accounting.Application.Books.ReportLine",
          (Label, Amount, AccountCode, Depth, IsTotal), (IsDrillable))

struct Report {
    ReportStatement Statement = ReportStatement::ProfitAndLoss;
    // The period's label.
    std::string Period;
    ReportBasis Basis = ReportBasis::Accrual;
    vt::DateOnly From;
    vt::DateOnly To;
    vt::ReadOnlyList<ReportLine> Lines;
    // The comparative column's lines; none when the report was run without one.
    vt::ReadOnlyList<ReportLine> Comparative;

    // "Profit and loss", "Balance sheet", "Trial balance", else the statement's number.
    std::string StatementName() const;
    // "Profit and loss · Aug 2026 · Cash basis · 1 Aug 2026 to 31 Aug 2026" in the current culture.
    std::string BasisLine() const;
};
VT_RECORD(Report, "Vantrel.Accounting.Application.Books.Report",
          (Statement, Period, Basis, From, To, Lines, Comparative), (StatementName, BasisLine))

// Whether a comparative column can be offered, and why not when it cannot.
struct ComparativeOffer {
    std::optional<std::string> Reason;
    bool Available = false;
};
VT_RECORD(ComparativeOffer, "Vantrel.Accounting.Application.Books.ComparativeOffer", (Reason, Available), ())

class ReportRules final {
public:
    ReportRules() = delete;

    // A trial balance never has one; otherwise it needs a period before the report's.
    static ComparativeOffer ComparativeState(ReportStatement statement, bool hasPriorPeriod);
    // The basis line, then each line as 2 × depth spaces, its label, a tab and its amount "N2" in the
    // current culture. The comparative column is left out.
    static vt::ReadOnlyList<std::string> Export(const Report& report);
};

} // namespace Vantrel::Accounting::Application::Books
