#pragma once

// The open bank reconciliation: one row per statement line, matched, proposed for a match or
// unexplained, the rows scrolling between the heading and the footer so that every line can be reached
// however many the statement has. Accepting and undoing change only the page's copy; Finish sends the matches to the
// install, Abandon drops them. Matches made here and not yet finished are the user's work, so the
// page says whether it holds any and the module's reload leaves such a page alone.

#include "Accounting/Application/Books/Reconciliation.h"
#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IReconcileCommands.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/BookPage.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class ReconcilePage final : public BookPage {
public:
    ReconcilePage(std::shared_ptr<IReconcileCommands> commands,
                  std::shared_ptr<IAccountingHostServices> host);

    vt::Event<> Finished;
    // The install refused Finish: the module reads the reconciliation again.
    vt::Event<> Refused;

    void SetPermissions(std::shared_ptr<IAccountingPermissions> value) { m_permissions = std::move(value); }

    // A reconciliation as the install holds it: what the page shows from now on, and what its own
    // matches are compared with.
    void Show(const Reconciliation& reconciliation, const vt::ReadOnlyList<MatchProposal>& proposals);
    void ShowNothingOpen();
    // True while the matches on the page differ from those the install last gave it (never on a
    // finished reconciliation, whose matches are the install's).
    bool HasUnfinishedMatches() const;
    vt::Task<> FinishAsync();
    vt::Task<> AbandonAsync();
    // The row's action: "Undo", "Accept" or "Create entry"; nothing without a reconciliation.
    void Act(size_t row);

    // The unexplained amount as the page writes it: "N2", except that an amount too small to show in
    // two decimals is written with all its digits, so that it never reads as nothing left to explain.
    static std::string Unexplained(const Reconciliation& reconciliation);
    static std::string FinishLabel(const Reconciliation& reconciliation);

    const std::optional<Reconciliation>& Shown() const { return m_reconciliation; }
    const std::shared_ptr<TextBlock>& Subtitle() const { return m_subtitle; }
    const std::shared_ptr<TextBlock>& Heading() const { return m_heading; }
    const std::shared_ptr<TextBlock>& Explanation() const { return m_explanation; }
    const std::shared_ptr<TextBlock>& Status() const { return m_status; }
    const std::shared_ptr<Button>& FinishButton() const { return m_finish; }
    const std::shared_ptr<Button>& AbandonButton() const { return m_abandon; }
    // Per bank line: its label and its action button.
    using Row = std::pair<std::shared_ptr<TextBlock>, std::shared_ptr<Button>>;
    const std::vector<Row>& Rows() const { return m_rows; }
    // The statement lines' window between the heading and the footer: the wheel scrolls it, and a
    // line's action that takes the keyboard is scrolled into it.
    const std::shared_ptr<ScrollView>& LinesView() const { return m_linesView; }

    void Update(float dt) override;
    void Layout() override;

private:
    void Rebuild();
    void ClearRows();
    bool Allowed() const;

    std::shared_ptr<IReconcileCommands> m_commands;
    std::shared_ptr<IAccountingHostServices> m_host;
    std::shared_ptr<IAccountingPermissions> m_permissions;
    std::optional<Reconciliation> m_reconciliation;
    // The install's matches of the reconciliation shown, as it gave them.
    vt::ReadOnlyList<Application::Books::BankLineMatch> m_committed;
    vt::ReadOnlyList<MatchProposal> m_proposals;
    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<TextBlock> m_subtitle;
    std::shared_ptr<TextBlock> m_heading;
    std::shared_ptr<TextBlock> m_explanation;
    std::shared_ptr<TextBlock> m_status;
    std::shared_ptr<Button> m_finish;
    std::shared_ptr<Button> m_abandon;
    std::vector<Row> m_rows;
    std::shared_ptr<Panel> m_lines;
    std::shared_ptr<ScrollView> m_linesView;
    std::weak_ptr<UiElement> m_lastFocused;
};

} // namespace Vantrel::Accounting::Presentation
