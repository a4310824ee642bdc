#pragma once

// One financial statement of the book for one period: profit and loss, balance sheet or trial
// balance, on the accrual or the cash basis, optionally beside the period before. Every change of
// choice is an event the module turns into a requery; the page itself only shows what it is given.
// The choices always describe the report on show, so a reload that shows another report moves them.

#include "Accounting/Application/Books/Report.h"
#include "Accounting/Application/Dashboard/Dashboard.h"
#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IReportQueries.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Markup/Entity/ShownAgainWatch.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Controls/ToggleButton.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class ReportsPage final : public Panel {
public:
    ReportsPage(std::shared_ptr<IReportQueries> queries, std::shared_ptr<IAccountingHostServices> host);

    // The statement, the basis, the comparison or the period was changed by the user.
    vt::Event<> FilterChanged;
    // A showing of the page begins while it holds a report run before: the module runs the report again
    // for the same choices.
    vt::Event<> ShownAgain;

    void SetFrame(std::shared_ptr<FrameDispatcher> value) { m_dispatcher = std::move(value); }

    // The periods, newest first; the label chosen now stays chosen while it is still among them.
    void SetPeriods(const vt::ReadOnlyList<AccountingPeriod>& periods);
    // Runs the report for the current choices; only the newest of overlapping runs is shown.
    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    void Show(const Report& report, bool hasPriorPeriod);
    void Drill(const std::string& accountCode);
    void Export();

    ReportStatement SelectedStatement() const;
    ReportBasis SelectedBasis() const;
    bool HasPriorPeriod() const;
    // A row's text: three spaces a level and the label. Its amounts stand apart, right-aligned in a
    // column of their own (the prior period's in a second one).
    static std::string RowText(const ReportLine& line);
    // Whether the line heads a group: it has no account, is not a total, and the line after it is one
    // of its group (deeper than it) or the group's total at its own depth. A line the book computes
    // (the balance sheet's earnings to date) is none, though it has no account either.
    static bool IsHeading(const ReportLine& line, const ReportLine* next);
    // A line's amount as "N2"; empty for a group's heading, whose figure is its total line's.
    static std::string AmountText(const ReportLine& line, const vt::Decimal& amount, bool heading);

    const std::optional<Report>& Shown() const { return m_report; }
    const std::vector<std::string>& PeriodLabels() const { return m_periodLabels; }
    const std::optional<std::string>& CompareRefusal() const { return m_refusal; }
    const std::shared_ptr<TabControl>& Statements() const { return m_statements; }
    const std::shared_ptr<ComboBox>& Periods() const { return m_periods; }
    const std::shared_ptr<SegmentedControl>& Basis() const { return m_basis; }
    const std::shared_ptr<ToggleButton>& Compare() const { return m_compare; }
    const std::shared_ptr<Button>& ExportButton() const { return m_export; }
    const std::shared_ptr<TextBlock>& BasisLine() const { return m_basisLine; }
    const std::vector<std::shared_ptr<Button>>& Rows() const { return m_rows; }
    // Row i's amount and prior amount (the latter empty without a comparison).
    const std::vector<std::shared_ptr<TextBlock>>& Amounts() const { return m_amounts; }
    const std::vector<std::shared_ptr<TextBlock>>& PriorAmounts() const { return m_priors; }

    void Layout() override;
    void Update(float dt) override;

private:
    void Changed();
    // Sets the choices to those of the report on show without raising a change.
    void Reflect(const Report& report);

    std::shared_ptr<IReportQueries> m_queries;
    std::shared_ptr<IAccountingHostServices> m_host;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    std::optional<Report> m_report;
    std::vector<std::string> m_periodLabels;
    std::optional<std::string> m_refusal;
    bool m_suppress = false;
    uint64_t m_runs = 0;
    std::shared_ptr<TabControl> m_statements;
    std::shared_ptr<ComboBox> m_periods;
    std::shared_ptr<SegmentedControl> m_basis;
    std::shared_ptr<ToggleButton> m_compare;
    std::shared_ptr<Button> m_export;
    std::shared_ptr<TextBlock> m_basisLine;
    std::vector<std::shared_ptr<Button>> m_rows;
    std::vector<std::shared_ptr<TextBlock>> m_amounts;
    std::vector<std::shared_ptr<TextBlock>> m_priors;
    Markup::ShownAgainWatch m_shownAgain;
};

} // namespace Vantrel::Accounting::Presentation
