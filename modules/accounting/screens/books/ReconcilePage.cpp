/*
 * Shows one bank reconciliation at a time and lets the user match its statement lines before
 * committing them. Show stores a copy of the reconciliation with its proposals, and Rebuild turns
 * that copy into rows; a click goes through Act, which swaps in a changed copy and rebuilds.
 * Matches stay in the page until FinishAsync sends them, while m_committed holds the set last
 * known to be with the install, so HasUnfinishedMatches can compare the two. A row's number is
 * also its statement line's index, and the async methods await FrameSwitchAwaitable before they
 * change the page's state.
 */
#include "Accounting/Presentation/ReconcilePage.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/PageParts.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/ColorTokens.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/culture.h"
#include "vt/format.h"

#include <algorithm>

namespace Vantrel::Accounting::Presentation {

namespace {

// Compares in order, so the same pairs in another order count as different, as do lists of
// different length.
bool SameMatches(const vt::ReadOnlyList<BankLineMatch>& a, const vt::ReadOnlyList<BankLineMatch>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.BankLineId == y.BankLineId && x.EntryId == y.EntryId;
    });
}

constexpr float RowStep = 44;
constexpr float RowHeight = 38;
constexpr float ActionWidth = 120;

// The statement lines, one row each from the top of their own bounds: the label at the left, centred
// on its row, the action at the right.
class StatementLines final : public Panel {
public:
    // Keeps a reference to the page's row vector, so rows added or cleared there count at the next
    // Layout; the vector must outlive this panel's use.
    explicit StatementLines(const std::vector<ReconcilePage::Row>& rows) : m_rows(rows) {}

    float HeightOfRows() const { return static_cast<float>(m_rows.size()) * RowStep; }

    void Layout() override {
        const auto b = Bounds();
        float y = b.Top;
        for (const auto& [label, action] : m_rows) {
            const float labelWidth = std::max(0.0f, b.Width() - ActionWidth - 8);
            label->SetBounds(Gfx::Rect::FromXYWH(b.Left, y, labelWidth, RowHeight));
            label->Layout();
            // The label's own Layout may change its bounds, so the height is read back after it. A
            // label 20 high then sits (38 - 20) / 2 = 9 below the row's top; the action, 28 high,
            // is centred by its fixed offset of 5.
            const float height = std::min(label->Bounds().Height(), RowHeight);
            label->SetBounds(Gfx::Rect::FromXYWH(b.Left, y + (RowHeight - height) / 2, labelWidth, height));
            action->SetBounds(Gfx::Rect::FromXYWH(b.Right - ActionWidth, y + 5, ActionWidth, 28));
            y += RowStep;
        }
        Panel::Layout();
    }

private:
    const std::vector<ReconcilePage::Row>& m_rows;
};

// The first proposal for a line wins. The pointer leads into the caller's list and is good only
// until that list is replaced; null means nothing was proposed.
const MatchProposal* ProposalFor(const vt::ReadOnlyList<MatchProposal>& proposals, const BankLine& line) {
    for (const auto& proposal : proposals)
        if (proposal.BankLineId == line.Id) return &proposal;
    return nullptr;
}

} // namespace

ReconcilePage::ReconcilePage(std::shared_ptr<IReconcileCommands> commands,
                             std::shared_ptr<IAccountingHostServices> host)
    : m_commands(std::move(commands)), m_host(std::move(host)),
      m_title(PageParts::Text(18, true, "Reconcile")), m_subtitle(PageParts::Text(13, false)),
      m_heading(PageParts::Text(14, true)), m_explanation(PageParts::Text(13, false)),
      m_status(PageParts::Text(13, false)), m_finish(PageParts::Action("Finish", ButtonVariant::Primary)),
      m_abandon(PageParts::Action("Abandon", ButtonVariant::Subtle)) {
    m_finish->Clicked.Add([this] { Working.Raise(FinishAsync()); });
    m_abandon->Clicked.Add([this] { Working.Raise(AbandonAsync()); });
    m_lines = std::make_shared<StatementLines>(m_rows);
    m_linesView = std::make_shared<ScrollView>();
    // The inset reserves the bar's width inside the view, and Layout widens the view by the same
    // amount, so the rows keep the page's text width with the bar beside them.
    m_linesView->SetContentInsetRight(ScrollView::BarWidth);
    m_linesView->SetContent(m_lines);
    for (const auto& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_title, m_subtitle, m_heading, m_explanation, m_linesView, m_status, m_finish, m_abandon})
        Children().Add(child);
    // Has to come last: it clears the rows and lays the page out, which needs m_lines, m_linesView
    // and the texts in place.
    ShowNothingOpen();
}

// The amount still out, without its sign. A difference of -0.004 becomes 0.004 with scale 3, so it
// is formatted as N3 and keeps its three places; 0.005 rounds away from zero to 0.01 and keeps the
// ordinary money text.
std::string ReconcilePage::Unexplained(const Reconciliation& reconciliation) {
    const auto left = vt::Decimal::Abs(reconciliation.Difference());
    auto text = AccountingText::Money(left);
    // 0.004 out rounds to "0.00", which beside a Finish that cannot run reads as a contradiction.
    if (!left.IsZero() && vt::Decimal::Round(left, 2, vt::MidpointRounding::AwayFromZero).IsZero())
        text = vt::ToString(left, "N" + std::to_string(left.Scale()), vt::CultureInfo::CurrentCulture());
    return text;
}

std::string ReconcilePage::FinishLabel(const Reconciliation& reconciliation) {
    if (reconciliation.CanFinish()) return "Finish";
    return "Finish \u00B7 " + Unexplained(reconciliation) + " out";
}

// The reconciliation, its committed matches and the proposals are dropped together, so
// HasUnfinishedMatches is false afterwards.
void ReconcilePage::ShowNothingOpen() {
    m_reconciliation.reset();
    m_committed = {};
    m_proposals = {};
    ClearRows();
    m_subtitle->SetText("");
    m_heading->SetText("Nothing to reconcile.");
    m_heading->SetIsVisible(true);
    m_explanation->SetText(
        "A reconciliation opens when a bank account has a statement for a period. Its lines "
        "are matched here, and Finish commits the session.");
    m_explanation->SetIsVisible(true);
    m_status->SetText("");
    m_finish->SetText("Finish");
    m_finish->SetIsEnabled(false);
    m_finish->SetTooltip(std::nullopt);
    m_abandon->SetIsEnabled(false);
    Layout();
}

// What arrives is taken as what the install holds, so its matches become the new baseline. Matches
// made on the page but not yet finished are lost here; a caller can ask HasUnfinishedMatches
// first.
void ReconcilePage::Show(const Reconciliation& reconciliation,
                         const vt::ReadOnlyList<MatchProposal>& proposals) {
    m_reconciliation = reconciliation;
    m_committed = ReconcileRules::Matches(reconciliation);
    m_proposals = proposals;
    Rebuild();
}

bool ReconcilePage::HasUnfinishedMatches() const {
    return m_reconciliation && !SameMatches(ReconcileRules::Matches(*m_reconciliation), m_committed);
}

bool ReconcilePage::Allowed() const {
    return AccountingPermissions::Allows(m_permissions, AccountingActions::FinishReconciliation);
}

void ReconcilePage::ClearRows() {
    m_lines->Children().Clear();
    m_rows.clear();
}

// Needs an open reconciliation, since it dereferences m_reconciliation without asking: Show sets
// it first and Act checks for it.
void ReconcilePage::Rebuild() {
    const auto& reconciliation = *m_reconciliation;
    const bool finished = reconciliation.IsFinished;
    m_subtitle->SetText(reconciliation.AccountCode + " \u00B7 " + reconciliation.Period +
                        (finished ? " \u00B7 finished" : ""));
    // The row whose action has the keyboard keeps it across the rebuild, so that matching line after
    // line by the keyboard never starts over from the top.
    const auto scene = Scene();
    // Found before ClearRows, while the old buttons are still there to compare with the focus; a
    // row number outlasts the rebuild, a button does not.
    std::optional<size_t> focusedRow;
    for (size_t row = 0; scene && row < m_rows.size(); ++row)
        if (m_rows[row].second == scene->Focused()) focusedRow = row;
    const bool visibly = scene && scene->IsFocusVisible();
    ClearRows();
    m_heading->SetText("This statement has no bank lines.");
    m_heading->SetIsVisible(reconciliation.Lines.empty());
    m_explanation->SetIsVisible(false);
    // A finished reconciliation is kept as the install holds it: there is nothing left to abandon.
    m_abandon->SetIsEnabled(!finished);
    for (const auto& line : reconciliation.Lines) {
        // Text runs its spaces together: the parts of a line are set apart by dots.
        auto text = AccountingText::Day(line.Date, "d MMM") + " \u00B7 " + line.Description + " \u00B7 " +
                    AccountingText::Money(line.Amount);
        std::shared_ptr<Button> action;
        // An existing match wins over a proposal, so a matched line offers Undo and shows its
        // proposal again once undone. Act tests in this same order, and the two must change
        // together.
        if (line.MatchedEntryId) {
            text += " \u00B7 \u2713 matched";
            action = PageParts::Action("Undo", ButtonVariant::Subtle);
        } else if (const auto* proposal = ProposalFor(m_proposals, line)) {
            text += " \u2192 " + proposal->EntryDescription + " (" + proposal->Why + ")";
            action = PageParts::Action("Accept", ButtonVariant::Secondary);
        } else {
            action = PageParts::Action("Create entry", ButtonVariant::Secondary);
        }
        // A statement line is read, not pressed: it is text in the body's own colour, never a
        // disabled control's faint one.
        auto label = TextOf(TextRole::Body, std::move(text), &ColorTokens::Text);
        // Its matches are committed: no line offers what the install would refuse.
        action->SetIsVisible(!finished);
        action->SetIsEnabled(!finished);
        // Taken before the row is added, so it equals the line's index in Lines, which is how Act
        // uses it.
        const size_t row = m_rows.size();
        action->Clicked.Add([this, row] { Act(row); });
        m_lines->Children().Add(label);
        m_lines->Children().Add(action);
        m_rows.emplace_back(std::move(label), std::move(action));
    }
    const bool allowed = Allowed();
    m_finish->SetText(finished ? "Finished" : FinishLabel(reconciliation));
    // Finish needs an unfinished session, the permission and an explained difference at once. The
    // tooltip speaks for the missing permission alone, as the label already shows an amount that
    // is out.
    m_finish->SetIsEnabled(!finished && allowed && reconciliation.CanFinish());
    m_finish->SetTooltip(allowed || finished ? std::nullopt
                                             : std::optional<std::string>(AccountingPermissions::Refusal(
                                                   AccountingActions::FinishReconciliation)));
    if (finished)
        m_status->SetText(reconciliation.AccountCode + " is reconciled for " + reconciliation.Period + ".");
    else
        m_status->SetText(reconciliation.CanFinish() ? "Everything is explained."
                                                     : Unexplained(reconciliation) + " still unexplained");
    Layout();
    // Comes after Layout, when the new rows have been placed. focusedRow is set only when there
    // was a scene, so scene needs no second check; the range test covers a statement with fewer
    // lines than before.
    if (focusedRow && *focusedRow < m_rows.size()) {
        const auto& action = m_rows[*focusedRow].second;
        if (visibly)
            scene->SetFocusVisibly(action);
        else
            scene->SetFocus(action);
    }
}

void ReconcilePage::Act(size_t row) {
    if (!m_reconciliation || m_reconciliation->IsFinished || row >= m_reconciliation->Lines.size()) return;
    // line and proposal point into the page's current state. The new copy is built in full before
    // the assignment replaces the old one, after which line must not be read again.
    const auto& line = m_reconciliation->Lines[row];
    if (line.MatchedEntryId) {
        m_reconciliation = ReconcileRules::Undo(*m_reconciliation, line.Id);
    } else if (const auto* proposal = ProposalFor(m_proposals, line)) {
        m_reconciliation = ReconcileRules::Accept(*m_reconciliation, *proposal);
    }
    Rebuild();
}

vt::Task<> ReconcilePage::FinishAsync() {
    if (!m_reconciliation || m_reconciliation->IsFinished) co_return;
    // Works from its own copy: the page may open another reconciliation or change a match during
    // the wait, and the messages and committed matches have to be about what was sent.
    const auto finishing = *m_reconciliation;
    auto request = m_commands->FinishAsync(finishing.Id, ReconcileRules::Matches(finishing));
    const auto refusal = co_await std::move(request);
    if (refusal) {
        m_host->Notify(*refusal, 2);
        // The install may hold it otherwise than the page does (finished elsewhere): it is read again,
        // and what the install holds finished replaces the page's matches.
        co_await FrameSwitchAwaitable(m_dispatcher);
        Refused.Raise();
        co_return;
    }
    m_host->Notify(finishing.AccountCode + " reconciled for " + finishing.Period + ".", 1);
    // Matches changed during the wait still differ from the ones sent, so they go on counting as
    // unfinished.
    co_await FrameSwitchAwaitable(m_dispatcher);
    // The install now holds these matches: they are no longer the page's alone.
    if (m_reconciliation && m_reconciliation->Id == finishing.Id)
        m_committed = ReconcileRules::Matches(finishing);
    Finished.Raise();
}

// Sends nothing to the install: once the user confirms, dropping the page's state is the whole of
// it.
vt::Task<> ReconcilePage::AbandonAsync() {
    const bool abandon = co_await m_host->ConfirmAsync(
        "Abandon this reconciliation?",
        "Nothing has been written \u2014 the matches are only in this session.", "Abandon");
    if (!abandon) co_return;
    co_await FrameSwitchAwaitable(m_dispatcher);
    ShowNothingOpen();
}

void ReconcilePage::Update(float dt) {
    BookPage::Update(dt);
    // Tab walks the rows' actions: one that takes the keyboard out of sight is scrolled into view.
    const auto scene = Scene();
    const auto focused = scene ? scene->Focused() : nullptr;
    // Goes on only when the focus has moved. m_lastFocused is weak, so it keeps no button alive
    // after a rebuild, and the new button in the same row counts as a new focus.
    if (!focused || focused == m_lastFocused.lock()) return;
    for (const auto& [label, action] : m_rows)
        if (action == focused) {
            // Not laid out yet: the next frame places it.
            if (action->Bounds().Width() <= 0) return;
            m_lastFocused = focused;
            const auto row = action->Bounds();
            // The action begins 5 below its row's top, so taking 5 off gives the whole row: an
            // action at 49 brings 44 to 82 into view.
            m_linesView->ScrollIntoView(Gfx::Rect::FromLTRB(row.Left, row.Top - 5, row.Right, row.Top - 5 + RowHeight));
            return;
        }
    // Other controls are remembered too, so coming back from one to the same row scrolls to it
    // again.
    m_lastFocused = focused;
}

void ReconcilePage::Layout() {
    const auto b = Bounds();
    const float w = std::max(0.0f, b.Width() - 32);
    if (w <= 0 || b.Height() <= 0) {
        for (const auto& child : Children())
            child->SetBounds({});
        Panel::Layout();
        return;
    }
    const float x0 = b.Left + 16;
    m_title->SetBounds(Gfx::Rect::FromXYWH(x0, b.Top + 16, w, 24));
    m_subtitle->SetBounds(Gfx::Rect::FromXYWH(x0, b.Top + 42, w, 18));
    float y = b.Top + 72;
    const float textWidth = std::min(560.0f, w);
    if (m_heading->IsVisible()) {
        m_heading->SetBounds(Gfx::Rect::FromXYWH(x0, y, textWidth, 22));
        y += 26;
    } else {
        m_heading->SetBounds({});
    }
    // y does not move past the explanation, although the list starts at the same height: the
    // explanation shows only when nothing is open, and then there are no rows.
    m_explanation->SetBounds(m_explanation->IsVisible() ? Gfx::Rect::FromXYWH(x0, y, textWidth, 40)
                                                        : Gfx::Rect{});
    // The rows scroll in the room between the heading and the footer; the footer and its Finish stay put.
    const float linesBottom = std::max(y, b.Bottom - 54);
    const float scrollWidth = w + ScrollView::BarWidth;
    m_linesView->SetBounds(Gfx::Rect::FromXYWH(x0, y, scrollWidth, linesBottom - y));
    // The cast holds because the constructor puts a StatementLines into m_lines. The panel gets
    // its full height, 440 for 10 rows, even where that passes the page's bottom; the scroll view
    // shows a part of it.
    m_lines->SetBounds(Gfx::Rect::FromXYWH(x0, y, w, static_cast<const StatementLines&>(*m_lines).HeightOfRows()));
    m_status->SetBounds(Gfx::Rect::FromXYWH(x0, b.Bottom - 30, std::max(0.0f, w - 220), 20));
    m_finish->SetBounds(Gfx::Rect::FromXYWH(x0 + w - 150, b.Bottom - 34, 150, 28));
    m_abandon->SetBounds(Gfx::Rect::FromXYWH(x0 + w - 150 - 8 - 96, b.Bottom - 34, 96, 28));
    Panel::Layout();
}

} // namespace Vantrel::Accounting::Presentation
