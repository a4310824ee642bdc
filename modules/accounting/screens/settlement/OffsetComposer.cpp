/*
 * Composes an offset for one organisation: amounts taken from its receivable lines form a pool,
 * and its cost lines spend that pool. Picking an organisation raises Working with a LoadAsync
 * task, which splits the open documents into the two sides and hands them to SetLines. Clicks on
 * rows change the applied amounts through Fund and Apply, and those changes end in Rebuild, which
 * redraws rows, totals and the Post button from the two line vectors. Posting leaves as
 * PostRequested; its handler has to call Finished to release the form, and the way the post ended
 * decides whether the offset's id is kept.
 */
#include "Accounting/Presentation/OffsetComposer.h"

#include "Accounting/Application/Settlement/SettlementRules.h"
#include "Accounting/Presentation/AccountingText.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Markup/Entity/RecordFormGrid.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextOf.h"

#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/guid.h"

#include <algorithm>
#include <set>

namespace Vantrel::Accounting::Presentation {

namespace {

std::shared_ptr<Button> MakeButton(const char* label, ButtonVariant variant) {
    auto button = std::make_shared<Button>();
    button->SetText(label);
    button->SetVariant(variant);
    return button;
}

// Any tick other than 0 or 1 draws as a full one, so the function has a text for every value.
const char* Mark(int32_t tick) {
    return tick == 0 ? "[ ]" : tick == 1 ? "[-]" : "[x]";
}

// The UTC date, not the local one: at 23:30 in a zone five hours behind UTC this is already the
// next day.
vt::DateOnly TodayUtc() {
    return vt::DateOnly::FromDateTime(vt::DateTime::UtcNow());
}

// No lines give zero, which the totals and the room left in the pool rely on.
vt::Decimal Sum(const std::vector<OffsetLine>& lines) {
    vt::Decimal sum;
    for (const auto& line : lines)
        sum = sum + line.Applied;
    return sum;
}

} // namespace

OffsetComposer::OffsetComposer(std::shared_ptr<IAccountingHostServices> host)
    : m_host(std::move(host)), m_picker(std::make_shared<ComboBox>()),
      m_receivableHeading(TextOf({}, 11, true)), m_costHeading(TextOf({}, 11, true)),
      m_summary(TextOf({}, 12.5f, false)), m_note(TextOf({}, 11.5f, false)),
      m_fundAll(MakeButton("Fund every line", ButtonVariant::Subtle)),
      m_applyAll(MakeButton("Apply down the lines", ButtonVariant::Subtle)),
      m_post(MakeButton("Post offset", ButtonVariant::Primary)),
      m_cancel(MakeButton("Cancel", ButtonVariant::Subtle)) {
    m_receivableHeading->SetText("RECEIVABLE \u2014 FUNDS THE OFFSET");
    m_costHeading->SetText("COST \u2014 SPENDS THE POOL");
    m_picker->SetPlaceholder("Organization");
    // The handler also runs while the picker is being refilled; m_filling keeps that from starting
    // a load. A cleared selection gives an empty id and loads nothing, so the lines shown stay
    // until something else replaces them.
    m_picker->SelectionChanged.Add([this](int32_t) {
        if (m_filling) return;
        if (auto chosen = OrganizationId(); !chosen.empty()) Working.Raise(LoadAsync(chosen));
    });
    m_fundAll->Clicked.Add([this] { FundAll(); });
    m_applyAll->Clicked.Add([this] { ApplyAll(); });
    m_post->Clicked.Add([this] { PostClicked(); });
    m_cancel->Clicked.Add([this] { Cancelled.Raise(); });
    for (const auto& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_picker, m_receivableHeading, m_costHeading, m_summary, m_note, m_fundAll, m_applyAll, m_post,
             m_cancel})
        Children().Add(child);
    // Comes last because it writes to the headings' siblings and ends in Layout, which places
    // every control made above.
    Rebuild();
}

// Stores the ports without loading, so call it before an organisation is chosen. Without documents
// a load ends early; without bills every open document lands on the receivable side.
void OffsetComposer::SetSource(std::shared_ptr<Application::ISettlementStoreReads> documents,
                               std::shared_ptr<Application::IBillQueries> bills) {
    m_documents = std::move(documents);
    m_bills = std::move(bills);
}

// The picker knows only positions; the id is looked up at the same position in m_organizationIds.
// No selection (-1) or a position past the list gives an empty string, which callers take as "none
// chosen".
std::string OffsetComposer::OrganizationId() const {
    const auto index = m_picker->SelectedIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_organizationIds.size()) return {};
    return m_organizationIds[static_cast<size_t>(index)];
}

void OffsetComposer::SetOrganizations(const std::vector<std::string>& ids,
                                      const std::optional<std::string>& chosen) {
    std::vector<Choice> choices;
    for (const auto& id : ids)
        choices.push_back({id, id});
    SetOrganizationChoices(choices, chosen);
}

void OffsetComposer::SetOrganizationChoices(const std::vector<Choice>& organizations,
                                            const std::optional<std::string>& chosen) {
    // Held over the clearing, the refill and the selection, so that a chosen organisation is
    // loaded once, by the explicit raise below, and not a second time by the picker's handler.
    m_filling = true;
    m_organizationIds.clear();
    m_picker->Items().clear();
    for (const auto& organization : organizations) {
        // Both lists grow together, one entry each, because OrganizationId maps a picker position
        // straight to an id. An organisation without a name is shown by its id.
        m_organizationIds.push_back(organization.Id);
        m_picker->Items().push_back(organization.Name.empty() ? organization.Id : organization.Name);
    }
    const auto& ids = m_organizationIds;
    // No choice, or a choice that is not in the list, ends as ids.end(): the picker is set to -1
    // and the sides are emptied below.
    const auto found = chosen ? std::ranges::find(ids, *chosen) : ids.end();
    m_picker->SetSelectedIndex(found == ids.end() ? -1 : static_cast<int32_t>(found - ids.begin()));
    m_filling = false;
    if (found != ids.end()) {
        Working.Raise(LoadAsync(*found));
        return;
    }
    // No organisation chosen: the lines of one shown before are not this offset's.
    ++m_loads;
    // The counter raised above makes a load still under way stale, so it cannot fill the emptied
    // sides afterwards.
    m_pendingId.reset();
    SetLines({}, {});
}

vt::Task<> OffsetComposer::LoadAsync(std::string organizationId) {
    // Keeps the composer alive across the awaits, even if its owner lets go of it meanwhile.
    auto self = shared_from_this();
    // Each load takes the next number and compares it after its awaits. If A is picked as load 1
    // and B as load 2, a late answer for A finds 1 != 2 and is dropped.
    const auto load = ++m_loads;
    if (!m_documents) co_return;
    auto documents = co_await m_documents->OpenDocumentsAsync(organizationId);
    // The open documents of both sides come as one list: the bills among them are the cost side.
    std::set<std::string> bills;
    // Bill numbers are matched against document ids below, so the split holds only where a bill's
    // Number equals the Id of its open document.
    if (m_bills)
        for (const auto& bill : co_await m_bills->RosterAsync(std::nullopt, ""))
            bills.insert(bill.Number);
    // The members and controls are touched only after this switch to the frame dispatcher; the
    // staleness check follows it so that nothing can come between the check and the fill.
    co_await FrameSwitchAwaitable(m_dispatcher);
    if (load != m_loads) co_return;
    std::vector<OffsetLine> receivable, cost;
    for (const auto& document : documents) {
        auto& side = bills.contains(document.Id) ? cost : receivable;
        // Each open line becomes its own row with nothing applied; a document with three open
        // lines gives three.
        for (const auto& open : document.OpenLines())
            side.push_back(OffsetLine{document.Id, open.Line, open.Amount, vt::Decimal()});
    }
    // Other lines are another offset: the id of the one composed so far is not carried over.
    m_pendingId.reset();
    SetLines(std::move(receivable), std::move(cost));
}

void OffsetComposer::SetLines(std::vector<OffsetLine> receivable, std::vector<OffsetLine> cost) {
    m_receivable = std::move(receivable);
    m_cost = std::move(cost);
    Rebuild();
}

// The pool: what the receivable lines are set to fund, not what they have open.
vt::Decimal OffsetComposer::Available() const {
    return Sum(m_receivable);
}

vt::Decimal OffsetComposer::Applied() const {
    return Sum(m_cost);
}

// Judges the offset as it would be posted now, under a placeholder id that is never sent. Rebuild
// calls this on every change to decide whether Post is enabled.
std::optional<std::string> OffsetComposer::Refusal() const {
    return OffsetPool::Refuse(Build("preview"));
}

// A positive m_collapseWidth stands in for the real width, so the arrangement can be decided by a
// width other than the composer's own.
bool OffsetComposer::SideBySide() const {
    const float width = m_collapseWidth > 0 ? m_collapseWidth : Bounds().Width();
    return Markup::RecordFormGrid::ColumnsFor(width) > 2;
}

// Keeps the amount between zero and what is open: with 100 open, 130 funds 100 and -5 funds 0.
// Cost lines are not adjusted when the pool shrinks.
void OffsetComposer::Fund(size_t line, const vt::Decimal& amount) {
    if (line >= m_receivable.size()) return;
    auto& target = m_receivable[line];
    auto funded = std::min(amount, target.Open);
    target.Applied = funded < vt::Decimal() ? vt::Decimal() : funded;
    Rebuild();
}

void OffsetComposer::Apply(size_t line, const vt::Decimal& amount) {
    if (line >= m_cost.size()) return;
    auto& target = m_cost[line];
    // The line's own amount is given back before the room is measured. With 100 available and 80
    // applied, 30 of it here, the room is 100 - (80 - 30) = 50. Without that, raising a line would
    // count its old amount twice.
    auto room = Available() - (Applied() - target.Applied);
    // The room is negative when funding was lowered after costs were applied.
    if (room < vt::Decimal()) room = vt::Decimal();
    target.Applied = OffsetPool::Take(std::min(amount, target.Open), room);
    Rebuild();
}

void OffsetComposer::FundAll() {
    for (auto& line : m_receivable)
        line.Applied = line.Open;
    Rebuild();
}

void OffsetComposer::ApplyAll() {
    std::vector<LineAmount> open;
    for (auto& line : m_cost) {
        // Cleared first, so a line that the spread does not reach ends at zero instead of keeping
        // an earlier amount. Available reads only the receivable side and is not changed by this.
        line.Applied = vt::Decimal();
        open.push_back({line.Line, line.Open});
    }
    for (const auto& spread : Spread::Down(open, Available()))
        for (auto& line : m_cost)
            if (line.Line.Id == spread.Line.Id) line.Applied = spread.Amount;
    Rebuild();
}

void OffsetComposer::ToggleReceivable(size_t line) {
    if (line >= m_receivable.size()) return;
    // A partly funded line counts as ticked: the first click clears it, the next funds it in full.
    Fund(line, m_receivable[line].Applied > vt::Decimal() ? vt::Decimal() : m_receivable[line].Open);
}

void OffsetComposer::ToggleCost(size_t line) {
    if (line >= m_cost.size()) return;
    // Asks for the whole open amount; Apply cuts it down to what the pool still has room for.
    Apply(line, m_cost[line].Applied > vt::Decimal() ? vt::Decimal() : m_cost[line].Open);
}

Allocation OffsetComposer::Allocate(const std::string& id, const OffsetLine& line) const {
    // Built from the offset, document and line ids, so the same offset sent again carries the same
    // allocation ids. Offset "ab12cd34", document "B7" and line "2" give "ab12cd34-B7-2".
    return Allocation{.Id = id + "-" + line.DocumentId + "-" + line.Line.Id,
                      .SettlementId = id,
                      .Kind = SettlementKind::Offset,
                      .DocumentId = line.DocumentId,
                      .LineId = line.Line.Id,
                      .Amount = line.Applied,
                      .At = TodayUtc()};
}

// Lines with nothing applied are left out, so an untouched composer gives an offset with both
// lists empty.
Offset OffsetComposer::Build(const std::string& id) const {
    std::vector<Allocation> funding, applied;
    for (const auto& line : m_receivable)
        if (line.Applied > vt::Decimal()) funding.push_back(Allocate(id, line));
    for (const auto& line : m_cost)
        if (line.Applied > vt::Decimal()) applied.push_back(Allocate(id, line));
    return Offset{.Id = id,
                  .OrganizationId = OrganizationId(),
                  .At = TodayUtc(),
                  .Funding = vt::ReadOnlyList<Allocation>(std::move(funding)),
                  .Applied = vt::ReadOnlyList<Allocation>(std::move(applied))};
}

void OffsetComposer::PostClicked() {
    // Stops a second click from raising a second request before Finished is called.
    if (m_posting) return;
    // An offset without its organisation would only be refused by the install.
    if (OrganizationId().empty()) {
        m_host->Notify(NoOrganization, 2);
        return;
    }
    // Made once and kept over refused attempts, until Finished drops it or other lines are set.
    // The id is the first 8 of the 32 hex digits.
    if (!m_pendingId) m_pendingId = vt::Guid::NewGuid().ToString("N").substr(0, 8);
    auto offset = Build(*m_pendingId);
    if (auto refusal = OffsetPool::Refuse(offset)) {
        m_host->Notify(*refusal, 2);
        return;
    }
    // Set before Rebuild, which then disables Post and shows the posting text, and before the
    // raise, so a handler that calls Finished at once still leaves the form released.
    m_posting = true;
    Rebuild();
    PostRequested.Raise(std::move(offset));
}

void OffsetComposer::Finished(OffsetPostEnd end) {
    m_posting = false;
    // A failure may have posted all the same: the same id sent again is refused rather than posted twice.
    if (end != OffsetPostEnd::Failed) m_pendingId.reset();
    // The amounts are zeroed at once, because the reload that brings the new open lines finishes
    // later and the posted amounts must not stay on offer until then.
    if (end == OffsetPostEnd::Posted) {
        for (auto& line : m_receivable)
            line.Applied = vt::Decimal();
        for (auto& line : m_cost)
            line.Applied = vt::Decimal();
        if (const auto organization = OrganizationId(); !organization.empty())
            Working.Raise(LoadAsync(organization));
    }
    Rebuild();
}

// Adds the row to the children as well as returning it; Rebuild keeps the pointer so that it can
// take the row out again.
std::shared_ptr<Button> OffsetComposer::Row(const std::string& text, std::function<void()> toggle) {
    auto row = std::make_shared<Button>();
    row->SetVariant(ButtonVariant::Subtle);
    row->SetFontSize(13);
    row->SetContentAlignment(Alignment::Start);
    row->SetText(text);
    row->Clicked.Add(std::move(toggle));
    Children().Add(row);
    return row;
}

void OffsetComposer::Rebuild() {
    // Old rows leave the children before the vectors forget them; otherwise they would stay on the
    // panel with no way to find them.
    for (const auto& row : m_receivableRows)
        Children().Remove(row);
    for (const auto& row : m_costRows)
        Children().Remove(row);
    m_receivableRows.clear();
    m_costRows.clear();
    const auto Money = [](const vt::Decimal& amount) { return AccountingText::Money(amount); };
    for (size_t i = 0; i < m_receivable.size(); ++i) {
        const auto& line = m_receivable[i];
        m_receivableRows.push_back(Row(std::string(Mark(line.Tick())) + "  " + line.Line.Description +
                                           "   owed " + Money(line.Open) + "   funds " + Money(line.Applied),
                                       [this, i] { ToggleReceivable(i); }));
    }
    for (size_t i = 0; i < m_cost.size(); ++i) {
        const auto& line = m_cost[i];
        m_costRows.push_back(Row(std::string(Mark(line.Tick())) + "  " + line.Line.Description + "   cost " +
                                     Money(line.Open) + "   applied " + Money(line.Applied) + "   balance " +
                                     Money(line.Balance()),
                                 [this, i] { ToggleCost(i); }));
    }
    const auto applied = Applied();
    m_summary->SetText("Available " + Money(Available()) + "   \u00b7   Applied " + Money(applied) +
                       "   \u00b7   Unapplied " + Money(Unapplied()));
    m_note->SetText(applied > vt::Decimal()
                        ? "Posts " + Money(applied) + " through " + ControlAccount +
                              " Contra settlement control \u2014 payable debits the control, the control "
                              "credits receivable. Nothing moves through the bank."
                        : std::string());
    // A refusal takes precedence over the posting text. Either one disables Post and becomes its
    // tooltip; with neither, the tooltip is cleared.
    auto refusal = Refusal();
    if (!refusal && m_posting) refusal = "Posting\u2026";
    m_post->SetIsEnabled(!refusal);
    m_post->SetTooltip(refusal);
    // Has to follow the note's text, since Layout sizes the footer by whether the note is empty.
    Layout();
}

void OffsetComposer::Layout() {
    const auto b = Bounds();
    std::vector<UiElement*> children;
    for (const auto& child : Children())
        children.push_back(child.get());
    // Without an area every child gets empty bounds, so none keeps a place from an earlier layout.
    if (b.Width() <= 0 || b.Height() <= 0) {
        for (auto* child : children)
            child->SetBounds({});
        Panel::Layout();
        return;
    }
    const float w = b.Width() - 32;
    const float x0 = b.Left + 16;
    m_picker->SetBounds(Gfx::Rect::FromXYWH(x0, b.Top + 16, std::min(280.0f, w), 28));
    const float footer = m_note->Text().empty() ? 44 : 74;
    const float top = b.Top + 60;
    const float bottom = b.Bottom - footer - 16;
    Gfx::Rect receivable, cost;
    if (SideBySide()) {
        // Two equal columns with a gap of 12: a composer 832 wide has w = 800 and columns of 394.
        const float side = (w - 12) / 2;
        receivable = Gfx::Rect::FromLTRB(x0, top, x0 + side, bottom);
        cost = Gfx::Rect::FromLTRB(x0 + side + 12, top, x0 + 2 * side + 12, bottom);
    } else {
        const float middle = top + (bottom - top) / 2;
        receivable = Gfx::Rect::FromLTRB(x0, top, x0 + w, middle);
        cost = Gfx::Rect::FromLTRB(x0, middle + 12, x0 + w, bottom);
    }
    auto side = [](const Gfx::Rect& area, TextBlock& heading, Button& action,
                   const std::vector<std::shared_ptr<Button>>& rows) {
        heading.SetBounds(Gfx::Rect::FromXYWH(area.Left, area.Top, area.Width(), 14));
        action.SetBounds(Gfx::Rect::FromXYWH(area.Right - 180, area.Top - 4, 180, 24));
        float y = area.Top + 22;
        for (const auto& row : rows) {
            // Rows that do not fit whole are hidden, not scrolled. In an area 100 high rows start
            // at 22 and 52; the third, at 82, would need 112.
            row->SetBounds(y + 30 <= area.Bottom ? Gfx::Rect::FromXYWH(area.Left, y, area.Width(), 28)
                                                 : Gfx::Rect{});
            y += 30;
        }
    };
    side(receivable, *m_receivableHeading, *m_fundAll, m_receivableRows);
    side(cost, *m_costHeading, *m_applyAll, m_costRows);
    // The buttons take 120 + 12 + 88 = 220 at the right, so 260 leaves 40 clear beside the text; a
    // narrow panel gives zero rather than a negative width.
    const float textWidth = std::max(0.0f, w - 260);
    m_summary->SetBounds(Gfx::Rect::FromXYWH(x0, b.Bottom - footer + 4, textWidth, 18));
    m_note->SetBounds(m_note->Text().empty()
                          ? Gfx::Rect{}
                          : Gfx::Rect::FromXYWH(x0, b.Bottom - footer + 26, textWidth, 40));
    m_post->SetBounds(Gfx::Rect::FromXYWH(b.Right - 16 - 120, b.Bottom - footer + 6, 120, 28));
    m_cancel->SetBounds(Gfx::Rect::FromXYWH(b.Right - 16 - 120 - 12 - 88, b.Bottom - footer + 6, 88, 28));
    Panel::Layout();
}

} // namespace Vantrel::Accounting::Presentation
